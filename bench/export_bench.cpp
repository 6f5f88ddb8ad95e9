// The invoice-line overview over 200,000 invoice lines (100 projects of 200
// invoices of 10 lines), headless: the export's time beside a plain SQLite
// query of the same joined rows in the same run, and the process's peak
// memory. Goal: under 5 s, within 4x of the plain query, under 200 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "dictionary/shared.h"
#include "framework/ui_messages.h"
#include "platform/os/document.h"
#include "platform/store/error.h"
#include "platform/store/file.h"
#include "platform/thread/thread.h"
#include "platform/ui/headless.h"
#include "reports/exports.h"
#include "run.h"

namespace {

namespace fs = std::filesystem;
namespace dict = tav::dict;
namespace st = tav::store;
using namespace tav::dict;

// 100 x 200 x 10 gives the 200,000 invoice lines, and every count below is built on these three.
constexpr int kProjects = 100, kInvoices = 200, kLines = 10;

void Must(const char* what) {
  if (st::errorCode() == 0) return;
  std::fprintf(stderr, "report_bench: %s failed: %d %s\n", what, st::errorCode(), st::errorText().c_str());
  std::exit(1);
}

double peakMegabytes() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  // Linux gives ru_maxrss in kilobytes, hence the division. It is the highest point of the
  // process's whole life, so a run that also builds the data set includes that work.
  return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

// Every file in one directory; the data set is made once and kept.
std::string DataSet() {
  const std::string dir = tav::bench::benchDir("exports");
  // The names live in process globals, so they are set on every run, also when the files already
  // exist. That is why this comes before the check for the marker.
  for (int i = 0; i < dict::FileCount; ++i) dict::FileNameOf(i) = dir + "\\" + dict::DeclOf(i).diskName;
  DAT.clear();
  DAT.DATASETT_NAVN = "Bench";
  DAT.DATAKATALOG = dir;
  DAT.DOKUMENTFILER = dir;
  tav::dict::PutDatasettInForce();
  GLO_PROGRAMPATH = dir;
  GLO_XLSX = 1;
  if (fs::exists(dir + "/complete")) return dir;
  for (int i = 0; i < dict::FileCount; ++i) {
    dict::FileOf(i).create();
    Must("create");
    dict::FileOf(i).open();
    Must("open");
  }
  st::begin({&OPP, &PRO, &BUD, &KON, &K_P, &FAK, &F_L}, 30);
  for (int p = 0; p < kProjects; ++p) {
    char nr[16];
    // Gives 24001001 for the first project and 24100001 for the last.
    std::snprintf(nr, sizeof nr, "24%03d001", p + 1);
    OPP.clear();
    OPP.OPPDRAG_NR = nr;
    OPP.STED = "Sted";
    OPP.SAK = "Sak";
    OPP.add();
    PRO.clear();
    PRO.OPPDRAG_NR = nr;
    PRO.KTO_MVA_INN = "2710";
    PRO.add();
    for (int k = 0; k < kLines; ++k) {
      BUD.clear();
      BUD.OPPDRAG_NR = nr;
      // Accounts 2710 and 1010 to 1090. The invoice lines below use the same expression, so each
      // finds its budget line in the join.
      BUD.KONTO_NR = k == 0 ? "2710" : std::to_string(1000 + k * 10);
      BUD.KONTO_TEKST = "Budsjettpost for grunnarbeider";
      BUD.add();
    }
    for (int c = 1; c <= 5; ++c) {
      K_P.clear();
      K_P.OPPDRAG_NR = nr;
      K_P.KONTR_P_NR = std::to_string(c);
      K_P.KONTR_PART = "Bygg & Anlegg AS";
      K_P.add();
      KON.clear();
      KON.OPPDRAG_NR = nr;
      KON.KONTRAKT_NR = c;
      // Party and contract share a number, so the join by way of the contract reaches the same
      // party as the number on the invoice.
      KON.KONTR_P_NR = std::to_string(c);
      KON.TEKST = "Grunnarbeider, graving og sprengning";
      KON.add();
    }
    for (int b = 1; b <= kInvoices; ++b) {
      FAK.clear();
      FAK.OPPDRAG_NR = nr;
      FAK.BILAG_NR = b;
      // Cycles through the five contracts: invoice 4 goes to 5 and invoice 5 to 1.
      FAK.KONTRAKT_NR = b % 5 + 1;
      FAK.KONTR_P_NR = std::to_string(b % 5 + 1);
      // Unique over all projects as long as kInvoices stays below 1,000: p = 3, b = 7 gives
      // F-3007.
      FAK.FAKT_NR = "F-" + std::to_string(p * 1000 + b);
      FAK.TEKST = "Faktura etter avtale";
      FAK.AAR = "2024";
      FAK.PERIODE = b % 12 + 1;
      FAK.FAKT_DATO = 81000 + b;
      // Always 30 above the invoice date.
      FAK.FORFALL_DATO = 81030 + b;
      FAK.add();
      for (int k = 0; k < kLines; ++k) {
        F_L.clear();
        F_L.OPPDRAG_NR = nr;
        F_L.BILAG_NR = b;
        F_L.KONTO_NR = k == 0 ? "2710" : std::to_string(1000 + k * 10);
        // With 200 invoices the sum peaks at 6,353, so the remainder never wraps. Amounts run from
        // 31.25 to 6,353.25.
        F_L.BELOP = (b * 31 + k * 17) % 9000 + 0.25;
        F_L.add();
      }
    }
    Must("add");
  }
  st::commit();
  Must("commit");
  for (int i = 0; i < dict::FileCount; ++i) dict::FileOf(i).close();
  // Made only after the commit and the closing of the files. If it can't be created, the next run
  // builds the data set again.
  std::FILE* f = std::fopen((dir + "/complete").c_str(), "w");
  if (f) std::fclose(f);
  return dir;
}

void InvoiceLineOverview(benchmark::State& state) {
  const std::string dir = DataSet();
  tav::framework::UiMessages messages;
  // Both services are locals of this function, so the globals are set back to null before it
  // returns.
  dict::SetMessageService(&messages);
  tav::os::RecordingDocumentService documents;
  tav::os::setDocumentService(&documents);
  tav::ui::headless::Driver drv(std::chrono::seconds(60));
  // Registered before the export's thread starts, so that it applies when that thread ends.
  tav::thread::onThreadEnd(st::releaseThreadConnection);
  tav::bench::Timing t;
  int64_t rows = 0;
  for (auto _ : state) {
    const auto t0 = tav::bench::Clock::now();
    tav::ThreadId id = tav::START([] {
      Thr_Oppdrag_Nr = "";
      THR_OPPDRAG_NR2 = "";
      tav::reports::ExportFakturaoversikt2();
    });
    // Plays the user's part: the export asks for a file name, gets one, and then shows a progress
    // window that is ticked until it closes. The title waited for must match the export's own.
    auto d = drv.waitDialog();
    drv.answerDialog(d, dir + "/Fakturaoversikt2.xlsx");
    auto w = drv.waitWindow("Processing Records");
    while (drv.isOpen(w)) drv.tick(w);
    tav::thread::join(id, std::chrono::seconds(120));
    // Covers the thread's start, the dialog, the ticking and the join, not just the writing of
    // rows.
    t.list += tav::bench::since(t0);

    const auto t1 = tav::bench::Clock::now();
    sqlite3* db = tav::bench::openPlain(dir);
    sqlite3_stmt* s = nullptr;
    // The left joins keep an invoice line even where a joined row is missing, so the count follows
    // Fakt_L.
    sqlite3_prepare_v2(db,
                       "SELECT l.OPPDRAG_NR, l.BILAG_NR, l.KONTO_NR, l.ENDRING_NR, b.KONTO_TEKST, f.FAKT_NR, f.AAR, "
                       "f.PERIODE, f.FAKT_DATO, f.FORFALL_DATO, f.BET_DATO, f.TEKST, f.KONTR_P_NR, kp.KONTR_PART, "
                       "f.KONTRAKT_NR, k.TEKST, p.KTO_MVA_INN, l.BELOP FROM Fakt_L l "
                       "LEFT JOIN Budsjett b ON b.OPPDRAG_NR = l.OPPDRAG_NR AND b.KONTO_NR = l.KONTO_NR "
                       "LEFT JOIN Faktura f ON f.OPPDRAG_NR = l.OPPDRAG_NR AND f.BILAG_NR = l.BILAG_NR "
                       "LEFT JOIN Kontrakt k ON k.OPPDRAG_NR = f.OPPDRAG_NR AND k.KONTRAKT_NR = f.KONTRAKT_NR "
                       "LEFT JOIN Kontr_P kp ON kp.OPPDRAG_NR = k.OPPDRAG_NR AND kp.KONTR_P_NR = k.KONTR_P_NR "
                       "LEFT JOIN Prosjekt p ON p.OPPDRAG_NR = l.OPPDRAG_NR "
                       "ORDER BY l.OPPDRAG_NR, l.BILAG_NR, l.KONTO_NR, l.ENDRING_NR, l.MVAKODE",
                       -1, &s, nullptr);
    // Reset for each pass, so the counter shows one query's rows and not a running sum.
    rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      // Fetches every column as text and keeps the compiler from dropping the reads, so that the
      // plain side pays for its values too.
      for (int c = 0; c < sqlite3_column_count(s); ++c) benchmark::DoNotOptimize(sqlite3_column_text(s, c));
      ++rows;
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    // Opening the database, preparing the query and closing again are all part of the plain time.
    t.plain += tav::bench::since(t1);
    ++t.n;
  }
  tav::bench::report(state, t, "export_ms");
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["peak_MB"] = peakMegabytes();
  dict::SetMessageService(nullptr);
  tav::os::setDocumentService(nullptr);
}
BENCHMARK(InvoiceLineOverview)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return tav::bench::BenchMain(argc, argv); }
