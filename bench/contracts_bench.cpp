// The invoice and contract browses on the economy's data set (1,000
// projects, 1,000,000 invoice lines) with one more project of 10,000
// invoices, headless, each step beside plain SQLite reading the same rows,
// joins and sums in the same run:
//   OpenFaktura*    the invoice browse started until its first page and
//                   "Beløp totalt:" show (a project of 100 invoices, and the
//                   large one); plain: the first page with its joins and the
//                   sum over the project.
//   PageDown        one page down in the large project; plain: the next page.
//   Range*          project, party, contract changed in the open browse;
//                   plain: the new range's first page and sum.
//   FilterNothing   a free-text filter matching nothing in the large
//                   project; plain: a scan of its invoices with their
//                   parties for the text.
//   OpenKontrakt    the contract browse to its first page with its sums.
//   SaveLine        an invoice line changed through FormFakt_L from the
//                   invoice browse until the browse shows the invoice's new
//                   line sum (median); plain: one transaction writing the
//                   same totals and reading the sum again.
// The data set is the economy's (economy_data.h, made here when no
// benchmark made it before), copied once into $TMPDIR/tavrik-bench/contracts
// with the large project added.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench.h"
#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "dictionary/open.h"
#include "dictionary/shared.h"
#include "economy_data.h"
#include "framework/ui_messages.h"
#include "platform/store/error.h"
#include "platform/thread/thread.h"
#include "platform/ui/headless.h"
#include "shell/core/paths.h"
#include "run.h"

namespace {

namespace fs = std::filesystem;
namespace st = tav::store;
namespace ui = tav::ui;
using namespace tav::dict;
using tav::bench::Clock;
using tav::bench::report;
using tav::bench::since;
using tav::bench::Timing;

constexpr const char* kLarge = "99001001";
constexpr const char* kSmall = "20002001";  // 100 invoices, periodised
constexpr const char* kOther = "20003001";
constexpr int kLargeInvoices = 10'000;
constexpr int kPage = 10;

using tav::bench::economy::Must;

// The economy's data set copied, with the large project added, named as the
// data set in force; `dir` is where. A failure ends the process.
void Fixture(std::string& dir) {
  dir = tav::bench::benchDir("contracts");
  const bool made = fs::exists(dir + "/complete");
  if (!made) {
    tav::bench::economy::Build();
    fs::remove_all(dir);
    fs::copy(tav::bench::economy::Dir(), dir, fs::copy_options::recursive);
    fs::remove(dir + "/complete");
  }
  DAT.clear();
  DAT.DATASETT_NAVN = "Bench";
  DAT.DATAKATALOG = dir + "/data";
  DAT.FELLESFILER = dir + "/felles";
  DAT.OPPDRAGFILER = dir + "/oppdrag";
  tav::dict::PutDatasettInForce();
  GLO_PROGRAMPATH = dir + "/program";
  GLO_TEMPPATH = dir + "/program";
  Glo_Ident = "VEVOZU";
  tav::shell::SetDataFileNames();
  if (made) return;
  OpenFiles files{File_Oppdrag, File_Prosjekt, File_Kontrakt, File_Kontr_P, File_Faktura};
  st::begin({&OPP, &PRO, &KON, &K_P, &FAK}, 30);
  OPP.clear();
  OPP.OPPDRAG_NR = kLarge;
  OPP.STED = "Stort prosjekt";
  OPP.add();
  Must("add Oppdrag");
  PRO.clear();
  PRO.OPPDRAG_NR = kLarge;
  double faktura = 0;
  for (int c = 1; c <= 5; ++c) {
    K_P.clear();
    K_P.OPPDRAG_NR = kLarge;
    K_P.KONTR_P_NR = "P" + std::to_string(c);
    K_P.KONTR_PART = "Entreprenør " + std::to_string(c) + " AS";
    K_P.add();
    Must("add Kontr_P");
    KON.clear();
    KON.OPPDRAG_NR = kLarge;
    KON.KONTRAKT_NR = c;
    KON.KONTR_P_NR = K_P.KONTR_P_NR;
    KON.TEKST = "Entreprise " + std::to_string(c);
    double invoiced = 0;
    for (int b = c; b <= kLargeInvoices; b += 5) invoiced += 1000 + b % 97;
    KON.FAKTURERT = invoiced;
    KON.add();
    Must("add Kontrakt");
    faktura += invoiced;
  }
  for (int b = 1; b <= kLargeInvoices; ++b) {
    const int c = (b - 1) % 5 + 1;
    FAK.clear();
    FAK.OPPDRAG_NR = kLarge;
    FAK.BILAG_NR = b;
    FAK.KONTRAKT_NR = c;
    FAK.KONTR_P_NR = "P" + std::to_string(c);
    FAK.TEKST = "Avdrag " + std::to_string(b);
    FAK.FAKT_NR = std::to_string(700000 + b);
    FAK.SUM = 1000 + b % 97;
    FAK.add();
    Must("add Faktura");
  }
  PRO.FAKTURA = faktura;
  PRO.add();
  Must("add Prosjekt");
  st::commit();
  Must("commit");
  std::FILE* f = std::fopen((dir + "/complete").c_str(), "w");
  if (f) std::fclose(f);
}

// Plain SQLite over the same database: per range (project; project and
// party; project and contract) a page with its joins and the range's sum.
struct Plain {
  sqlite3* db = nullptr;
  sqlite3_stmt *page[3] = {}, *sum[3] = {}, *scan = nullptr;
  explicit Plain(const std::string& dir) {
    db = tav::bench::openPlain(dir + "/data");
    const char* cols =
        "SELECT f.BILAG_NR, f.AAR, f.PERIODE, f.FAKT_NR, f.KONTR_P_NR, f.TEKST, f.FAKT_DATO, f.KONTRAKT_NR, "
        "f.INDEKS_DATO, f.INDEKS, f.SUM, f.SLUTTFAKTURA, p.KONTR_PART, k.TEKST FROM Faktura f "
        "LEFT JOIN Kontr_P p ON p.OPPDRAG_NR = f.OPPDRAG_NR AND p.KONTR_P_NR = f.KONTR_P_NR "
        "LEFT JOIN Kontrakt k ON k.OPPDRAG_NR = f.OPPDRAG_NR AND k.KONTRAKT_NR = f.KONTRAKT_NR WHERE ";
    // Each with the condition of the key's partial index, so SQLite uses it.
    const char* where[3] = {"f.OPPDRAG_NR = ?1 AND f.BILAG_NR > ?2 AND NOT (f.OPPDRAG_NR = '' AND f.BILAG_NR = 0) "
                            "ORDER BY f.OPPDRAG_NR, f.BILAG_NR LIMIT 10",
                            "f.OPPDRAG_NR = ?1 AND f.KONTR_P_NR = ?3 AND f.BILAG_NR > ?2 AND NOT (f.OPPDRAG_NR = '' "
                            "AND f.KONTR_P_NR = '' AND f.BILAG_NR = 0) "
                            "ORDER BY f.OPPDRAG_NR, f.KONTR_P_NR, f.BILAG_NR LIMIT 10",
                            "f.OPPDRAG_NR = ?1 AND f.KONTRAKT_NR = ?3 AND f.BILAG_NR > ?2 AND NOT (f.OPPDRAG_NR = '' "
                            "AND f.KONTRAKT_NR = 0 AND f.BILAG_NR = 0) "
                            "ORDER BY f.OPPDRAG_NR, f.KONTRAKT_NR, f.BILAG_NR LIMIT 10"};
    const char* sums[3] = {
        "SELECT SUM(SUM) FROM Faktura WHERE OPPDRAG_NR = ?1 AND NOT (OPPDRAG_NR = '' AND BILAG_NR = 0)",
        "SELECT SUM(SUM) FROM Faktura WHERE OPPDRAG_NR = ?1 AND KONTR_P_NR = ?2 AND NOT (OPPDRAG_NR = '' AND "
        "KONTR_P_NR = '' AND BILAG_NR = 0)",
        "SELECT SUM(SUM) FROM Faktura WHERE OPPDRAG_NR = ?1 AND KONTRAKT_NR = ?2 AND NOT (OPPDRAG_NR = '' AND "
        "KONTRAKT_NR = 0 AND BILAG_NR = 0)"};
    for (int i = 0; i < 3; ++i) {
      prepare(&page[i], (std::string(cols) + where[i]).c_str());
      prepare(&sum[i], sums[i]);
    }
    prepare(&scan,
            "SELECT count(*) FROM Faktura f LEFT JOIN Kontr_P p ON p.OPPDRAG_NR = f.OPPDRAG_NR AND "
            "p.KONTR_P_NR = f.KONTR_P_NR WHERE f.OPPDRAG_NR = ?1 AND NOT (f.OPPDRAG_NR = '' AND f.BILAG_NR = 0) AND (instr(upper(f.TEKST || f.FAKT_NR || "
            "f.KONTR_P_NR), ?2) > 0 OR instr(upper(IFNULL(p.KONTR_PART, '')), ?2) > 0)");
  }
  ~Plain() {
    for (int i = 0; i < 3; ++i) sqlite3_finalize(page[i]), sqlite3_finalize(sum[i]);
    sqlite3_finalize(scan);
    sqlite3_close(db);
  }
  void prepare(sqlite3_stmt** s, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, s, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "contracts_bench: %s\n", sqlite3_errmsg(db));
      std::exit(1);
    }
  }
  // A page from after voucher `after` and, with `total`, the range's sum.
  int firstPage(const char* nr, int after, const std::string& part = "", int kontrakt = 0, bool total = true) {
    const int k = !part.empty() ? 1 : kontrakt != 0 ? 2 : 0;
    sqlite3_stmt* p = page[k];
    sqlite3_bind_text(p, 1, nr, -1, SQLITE_STATIC);
    sqlite3_bind_int(p, 2, after);
    if (k == 1) sqlite3_bind_text(p, 3, part.c_str(), -1, SQLITE_TRANSIENT);
    if (k == 2) sqlite3_bind_int(p, 3, kontrakt);
    int rows = 0;
    while (sqlite3_step(p) == SQLITE_ROW) ++rows;
    sqlite3_reset(p);
    if (total) {
      sqlite3_stmt* s = sum[k];
      sqlite3_bind_text(s, 1, nr, -1, SQLITE_STATIC);
      if (k == 1) sqlite3_bind_text(s, 2, part.c_str(), -1, SQLITE_TRANSIENT);
      if (k == 2) sqlite3_bind_int(s, 2, kontrakt);
      double t = 0;
      while (sqlite3_step(s) == SQLITE_ROW) t += sqlite3_column_double(s, 0);
      sqlite3_reset(s);
      benchmark::DoNotOptimize(t);
    }
    return rows;
  }
  int filter(const char* nr, const char* text) {
    sqlite3_bind_text(scan, 1, nr, -1, SQLITE_STATIC);
    sqlite3_bind_text(scan, 2, text, -1, SQLITE_STATIC);
    int n = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) n += sqlite3_column_int(scan, 0);
    sqlite3_reset(scan);
    return n;
  }
};

struct Screen {
  tav::framework::UiMessages boxes;
  ui::headless::Driver drv{std::chrono::seconds(120)};
  Screen() { SetMessageService(&boxes); }
  ~Screen() { SetMessageService(nullptr); }
  ui::WindowHandle open(const char* nr, void (*browse)(), const char* caption) {
    GLO_OPPDRAG_NR = nr;
    tav::START([browse] { browse(); });
    return drv.waitWindow(caption);
  }
  void close(ui::WindowHandle w) {
    drv.press(w, "CLOSE");
    drv.waitClosed(w);
  }
};

void OpenFaktura(benchmark::State& state, const char* nr) {
  std::string dir;
  Fixture(dir);
  Plain plain(dir);
  Screen screen;
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (plain.firstPage(nr, 0) != kPage) return state.SkipWithError("plain: no page");
    t.plain += since(t0);
    t0 = Clock::now();
    const auto w = screen.open(nr, tav::contracts::BrowseFaktura, "Tabell Faktura");
    t.list += since(t0);
    if (screen.drv.rows(w, "BROWSE_1").empty()) return state.SkipWithError("window: no rows");
    state.PauseTiming();
    screen.close(w);
    state.ResumeTiming();
    ++t.n;
  }
  report(state, t, "window_ms");
}
void OpenFakturaSmall(benchmark::State& s) { OpenFaktura(s, kSmall); }
void OpenFakturaLarge(benchmark::State& s) { OpenFaktura(s, kLarge); }

void PageDown(benchmark::State& state) {
  std::string dir;
  Fixture(dir);
  Plain plain(dir);
  Screen screen;
  const auto w = screen.open(kLarge, tav::contracts::BrowseFaktura, "Tabell Faktura");
  Timing t;
  int after = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    plain.firstPage(kLarge, after, "", 0, false);
    t.plain += since(t0);
    after += kPage;
    t0 = Clock::now();
    screen.drv.key(w, "BROWSE_1", ui::Key::PgDn);
    t.list += since(t0);
    ++t.n;
  }
  screen.close(w);
  report(state, t, "window_ms");
}

// A range changed in the open browse, alternating between two values.
void Range(benchmark::State& state, const char* tab, const char* entry, const char* a, const char* b) {
  std::string dir;
  Fixture(dir);
  Plain plain(dir);
  Screen screen;
  const auto w = screen.open(kLarge, tav::contracts::BrowseFaktura, "Tabell Faktura");
  if (*tab) screen.drv.chooseTab(w, tab);
  Timing t;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    const char* v = flip ? a : b;
    auto t0 = Clock::now();
    if (entry == std::string("THR_OPPDRAG_NR"))
      plain.firstPage(v, 0);
    else if (entry == std::string("LOC_KONTR_P_NR"))
      plain.firstPage(kLarge, 0, v);
    else
      plain.firstPage(kLarge, 0, "", std::atoi(v));
    t.plain += since(t0);
    t0 = Clock::now();
    screen.drv.set(w, entry, v);
    t.list += since(t0);
    ++t.n;
  }
  screen.close(w);
  report(state, t, "window_ms");
}
void RangeProject(benchmark::State& s) { Range(s, "", "THR_OPPDRAG_NR", kLarge, kOther); }
void RangeParty(benchmark::State& s) { Range(s, "PARTTAB", "LOC_KONTR_P_NR", "P2", "P3"); }
void RangeContract(benchmark::State& s) { Range(s, "KONTRAKTTAB", "LOC_KONTRAKT_NR", "2", "3"); }

void FilterNothing(benchmark::State& state) {
  std::string dir;
  Fixture(dir);
  Plain plain(dir);
  Screen screen;
  const auto w = screen.open(kLarge, tav::contracts::BrowseFaktura, "Tabell Faktura");
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (plain.filter(kLarge, "INGENTING HER") != 0) return state.SkipWithError("plain: found something");
    t.plain += since(t0);
    t0 = Clock::now();
    screen.drv.set(w, "LOC_FILTER", "ingenting her");
    t.list += since(t0);
    if (!screen.drv.rows(w, "BROWSE_1").empty()) return state.SkipWithError("window: found something");
    state.PauseTiming();
    screen.drv.set(w, "LOC_FILTER", "");
    state.ResumeTiming();
    ++t.n;
  }
  screen.close(w);
  report(state, t, "window_ms");
}

void OpenKontrakt(benchmark::State& state) {
  std::string dir;
  Fixture(dir);
  Plain plain(dir);
  Screen screen;
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    plain.firstPage(kLarge, 0, "", 1);
    t.plain += since(t0);
    t0 = Clock::now();
    const auto w = screen.open(kLarge, tav::contracts::BrowseKontrakt, "Kontrakter");
    t.list += since(t0);
    if (screen.drv.rows(w, "BROWSE_1").empty()) return state.SkipWithError("window: no rows");
    state.PauseTiming();
    screen.close(w);
    state.ResumeTiming();
    ++t.n;
  }
  report(state, t, "window_ms");
}

// An invoice line of the small project changed through its form from the
// invoice browse until the browse shows the invoice's new line sum.
void SaveLine(benchmark::State& state) {
  std::string dir;
  Fixture(dir);
  sqlite3* db = nullptr;
  sqlite3_open_v2((dir + "/data/Tavrik.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_create_collation_v2(db, "TAVNOCASE", SQLITE_UTF8, nullptr, tav::bench::collateNoCase, nullptr);
  sqlite3_exec(db, ("ATTACH '" + dir + "/oppdrag/Tavrik.db' AS opp").c_str(), nullptr, nullptr, nullptr);
  Screen screen;
  const auto w = screen.open(kSmall, tav::contracts::BrowseFaktura, "Tabell Faktura");
  screen.drv.chooseTab(w, "LINJERTAB");
  std::vector<double> window, plain;
  int i = 0;
  for (auto _ : state) {
    const std::string amount = std::to_string(500 + (++i % 2) * 100);
    screen.drv.press(w, "CHANGE_LINJER");
    const auto f = screen.drv.waitWindow("Bilag nr: [1 - Avdrag 1]");
    screen.drv.set(f, "F_L_BELOP", amount);
    auto t0 = Clock::now();
    screen.drv.press(f, "OK");
    screen.drv.waitClosed(f);
    const std::string shown = screen.drv.value(w, "LOC_SUMFAKT_L");
    window.push_back(since(t0));
    benchmark::DoNotOptimize(shown);
    // Plain: the same rows written in one transaction, the sum read again.
    t0 = Clock::now();
    sqlite3_exec(db,
                 "BEGIN IMMEDIATE;"
                 "UPDATE Fakt_L SET BELOP = BELOP + 0 WHERE rowid = (SELECT rowid FROM Fakt_L WHERE OPPDRAG_NR = '20002001' AND BILAG_NR = 1 LIMIT 1);"
                 "UPDATE Faktura SET SUM = SUM + 0 WHERE OPPDRAG_NR = '20002001' AND BILAG_NR = 1;"
                 "UPDATE Kontr_L SET FAKTURERT = FAKTURERT + 0 WHERE OPPDRAG_NR = '20002001' AND KONTRAKT_NR = 1 AND KONTO_NR = (SELECT KONTO_NR FROM Fakt_L WHERE OPPDRAG_NR = '20002001' AND BILAG_NR = 1 LIMIT 1);"
                 "UPDATE Kontrakt SET FAKTURERT = FAKTURERT + 0 WHERE OPPDRAG_NR = '20002001' AND KONTRAKT_NR = 1;"
                 "UPDATE Budsjett SET FAKTURERT = FAKTURERT + 0 WHERE OPPDRAG_NR = '20002001' AND KONTO_NR = (SELECT KONTO_NR FROM Fakt_L WHERE OPPDRAG_NR = '20002001' AND BILAG_NR = 1 LIMIT 1);"
                 "UPDATE Budsjett_Perioder SET FAKTURERT = FAKTURERT + 0 WHERE rowid = (SELECT rowid FROM Budsjett_Perioder WHERE OPPDRAG_NR = '20002001' LIMIT 1);"
                 "UPDATE opp.Prosjekt SET FAKTURA = FAKTURA + 0 WHERE OPPDRAG_NR = '20002001';"
                 "SELECT SUM(BELOP) FROM Fakt_L WHERE OPPDRAG_NR = '20002001' AND BILAG_NR = 1;"
                 "COMMIT;",
                 nullptr, nullptr, nullptr);
    plain.push_back(since(t0));
    state.SetIterationTime(window.back());
  }
  screen.close(w);
  sqlite3_close(db);
  std::sort(window.begin(), window.end());
  std::sort(plain.begin(), plain.end());
  const double wm = window[window.size() / 2], pm = plain[plain.size() / 2];
  state.counters["window_ms"] = wm * 1e3;
  state.counters["plain_ms"] = pm * 1e3;
  state.counters["ratio"] = wm / pm;
}

}  // namespace

BENCHMARK(OpenFakturaSmall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(OpenFakturaLarge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(PageDown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(RangeProject)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(RangeParty)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(RangeContract)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(FilterNothing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(OpenKontrakt)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(SaveLine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

int main(int argc, char** argv) { return tav::bench::BenchMain(argc, argv); }
