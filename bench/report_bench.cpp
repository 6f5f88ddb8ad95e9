// The printed reports up to their page model, headless, beside plain
// SQLite reading the same rows in the same run:
//   Tertial  the four-month report over 1,000 projects marked for it (each
//            with two financing lines, three phases and a description),
//            from OK in its options window to the pages handed to the
//            preview; against the assignments joined with their projects in
//            the report's order and each project's financing lines and phases.
//   Okonomi  the economy overview of one project with 2,000 budget lines
//            and 50,000 contract lines; against the budget lines and the
//            contract lines in the same order.
// The batches run without the progress window's timer (its on-screen pace
// is one batch per tick: 25 rows, 1,000 for the four-month report). The
// time per PDF page is print_bench's. The data set is built once and kept
// in $TMPDIR/tavrik-bench/reports.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "bench.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "dictionary/shared.h"
#include "framework/printed_report.h"
#include "framework/ui_messages.h"
#include "platform/print/preview.h"
#include "platform/store/error.h"
#include "platform/thread/thread.h"
#include "platform/ui/headless.h"
#include "reports/printed.h"
#include "shell/core/paths.h"
#include "run.h"

namespace {

namespace st = tav::store;
namespace fw = tav::framework;
namespace ui = tav::ui;
using namespace tav::dict;
using tav::bench::Clock;
using tav::bench::ok;
using tav::bench::report;
using tav::bench::since;
using tav::bench::Timing;

constexpr int kProjects = 1000;
constexpr int kBudgetLines = 2000;
constexpr int kContractLines = 50'000;
const char* kBig = "99000001";

std::string project(int p) {
  char b[16];
  std::snprintf(b, sizeof b, "24%06d", p);
  return b;
}

const std::string& dir() {
  static const std::string d = tav::bench::benchDir("reports");
  return d;
}

bool fixture() {
  DAT.clear();
  DAT.DATASETT_NAVN = "Bench";
  DAT.DATAKATALOG = dir();
  DAT.FELLESFILER = dir();
  DAT.OPPDRAGFILER = dir();
  tav::dict::PutDatasettInForce();
  GLO_PROGRAMPATH = dir();
  tav::shell::SetDataFileNames();
  const std::initializer_list<st::File*> files = {&OPP, &PRO, &FIN, &FRA, &BUD, &K_L};
  for (st::File* f : files) OpenDataFile(*f);
  if (K_L.records() == static_cast<uint64_t>(kContractLines)) return true;
  std::fprintf(stderr, "report_bench: building the data set in %s (kept for later runs)\n", dir().c_str());
  for (st::File* f : files) {
    f->create();
    f->open();
  }
  st::begin({&OPP, &PRO, &FIN, &FRA, &BUD, &K_L}, 30);
  for (int i = 0; i < kProjects; ++i) {
    const std::string p = project(i);
    OPP.clear();
    OPP.OPPDRAG_NR = p;
    OPP.OPPDRAG_ART = std::to_string(100 + i % 7);
    OPP.KONTONR = "K" + std::to_string(i % 13);
    OPP.STED = "Sted " + p;
    OPP.SAK = "Sak " + p;
    OPP.add();
    PRO.clear();
    PRO.OPPDRAG_NR = p;
    PRO.STATUSRAPPORT = 1;
    PRO.BUDSJETT = 1000000 + i;
    PRO.KONTRAKT = 500000.5;
    PRO.FORVENTET = 400000;
    PRO.FAKTURA = 250000.25;
    PRO.KOMMENTAR = "Et prosjekt med en beskrivelse som går over flere linjer i rapporten, slik at hver seksjon "
                    "får noen linjer tekst å bryte innenfor boksen på 115 millimeter.";
    PRO.add();
    for (int f = 1; f <= 2; ++f) {
      FIN.clear();
      FIN.OPPDRAG_NR = p;
      FIN.KONTO = "1";
      FIN.LNR = f;
      FIN.TEKST = "Bevilgning";
      FIN.BELOP = 1000000;
      FIN.add();
    }
    for (int f = 1; f <= 3; ++f) {
      FRA.clear();
      FRA.OPPDRAG_NR = p;
      FRA.FASE_NR = std::to_string(f);
      FRA.BESKRIVELSE = "Fase " + std::to_string(f);
      FRA.START = 45000 + f * 30;
      FRA.SLUTT = 45020 + f * 30;
      FRA.add();
    }
    if (!ok("add project")) return false;
  }
  for (int b = 0; b < kBudgetLines; ++b) {
    BUD.clear();
    BUD.OPPDRAG_NR = kBig;
    BUD.KONTO_NR = std::to_string(10000 + b);
    BUD.KONTO_TEKST = "Konto " + std::to_string(b);
    BUD.BUDSJETT_2 = 100000;
    BUD.KONTRAKT = 25 * 1000.0;
    BUD.add();
    for (int k = 0; k < kContractLines / kBudgetLines; ++k) {
      K_L.clear();
      K_L.OPPDRAG_NR = kBig;
      K_L.KONTRAKT_NR = k + 1;
      K_L.KONTO_NR = BUD.KONTO_NR;
      K_L.ENDRING = k % 5 == 0;
      K_L.ENDRING_NR = k % 5 == 0 ? k + 1 : 0;
      K_L.BELOP = 1000.0;
      K_L.FAKTURERT = 500.0;
      K_L.add();
    }
    if (!ok("add budget line")) return false;
  }
  st::commit();
  return ok("commit");
}

// The plain reader: a statement stepped to its end, the columns touched.
double stepAll(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  double s = 0;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return -1;
  while (sqlite3_step(st) == SQLITE_ROW) s += sqlite3_column_double(st, 0);
  sqlite3_finalize(st);
  return s;
}

void Tertial(benchmark::State& state) {
  if (!fixture()) return state.SkipWithError("fixture");
  fw::PrintedReport::withoutProgressWindow(true);
  tav::print::RecordingPreview previews;
  tav::framework::UiMessages boxes;
  SetMessageService(&boxes);
  ui::headless::Driver drv;
  GLO_PROSJEKTTYPE[0] = 1;
  GLO_PROSJEKTBESKRIVELSE[0] = "Alle";
  Glo_Prosjektfilter[0] = "Opp:Oppdrag_art[1] = '1'";
  sqlite3* db = tav::bench::openPlain(dir());
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    stepAll(db, "SELECT p.BUDSJETT FROM Oppdrag o JOIN Prosjekt p ON p.OPPDRAG_NR = o.OPPDRAG_NR "
                "ORDER BY o.OPPDRAG_ART, o.KONTONR, o.OPPDRAG_NR");
    for (int i = 0; i < kProjects; ++i) {
      stepAll(db, "SELECT BELOP FROM Finans WHERE OPPDRAG_NR = '" + project(i) + "' ORDER BY KONTO, LNR");
      stepAll(db, "SELECT START FROM Framdrift WHERE OPPDRAG_NR = '" + project(i) + "' ORDER BY FASE_NR");
    }
    t.plain += since(t0);
    auto id = tav::START(tav::reports::ReportTertial);
    auto w = drv.waitWindow("Tertialrapport");
    t0 = Clock::now();
    drv.press(w, "OK");
    tav::thread::join(id, std::chrono::seconds(120));
    t.list += since(t0);
    ++t.n;
  }
  sqlite3_close(db);
  if (previews.shown().size() != static_cast<size_t>(t.n)) state.SkipWithError("no preview");
  else state.counters["pages"] = static_cast<double>(previews.shown().back().document.pages.size());
  report(state, t, "report_ms");
  SetMessageService(nullptr);
}

void Okonomi(benchmark::State& state) {
  if (!fixture()) return state.SkipWithError("fixture");
  fw::PrintedReport::withoutProgressWindow(true);
  tav::print::RecordingPreview previews;
  sqlite3* db = tav::bench::openPlain(dir());
  Thr_Oppdrag_Nr = kBig;
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    stepAll(db, std::string("SELECT BUDSJETT_2 FROM Budsjett WHERE OPPDRAG_NR = '") + kBig + "' ORDER BY KONTO_NR");
    // The contract lines in the budget lines' order, in one pass (per
    // account look-ups cannot use the store's partial indexes here).
    stepAll(db, std::string("SELECT BELOP FROM Kontr_L WHERE OPPDRAG_NR = '") + kBig +
                    "' ORDER BY KONTO_NR, KONTRAKT_NR");
    t.plain += since(t0);
    t0 = Clock::now();
    tav::reports::ReportOkonomi();
    t.list += since(t0);
    ++t.n;
  }
  sqlite3_close(db);
  if (previews.shown().size() != static_cast<size_t>(t.n)) state.SkipWithError("no preview");
  report(state, t, "report_ms");
}

}  // namespace

BENCHMARK(Tertial)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Okonomi)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
  tav::thread::onThreadEnd(st::releaseThreadConnection);
  benchmark::Initialize(&argc, argv);
  const int errors = tav::bench::RunBenchmarks();
  benchmark::Shutdown();
  return errors > 0 ? 1 : 0;
}
