// The budget table on one project of 2,000 budget lines and 50 periods
// (100,000 period rows, 100,000 invoice lines), beside a smaller project;
// headless, each step beside plain SQLite reading the same rows:
//   OpenTable    the table started on its thread until its first page, its
//                totals over every line and the totals check are done;
//                against a page of lines and the SUMs of the same columns.
//   ResetAll     the table regaining the focus after a save elsewhere
//                (GLO_OPPDATERBUDSJETT): the lines and every total read
//                again (the lists of the other tabs when they are shown).
//   NextProject  "Neste Prosjekt" from the small project onto the large one.
//   PeriodChosen the invoice lines of the highlighted line for a chosen
//                period ("&Fakturert"); against one join over the same rows.
//   TotalsCheck  back on "&Budsjett" from the comment tab: the lines' totals
//                checked against the project's stored ones (not postponed);
//                against the project and a SUM of the same columns.
// The data set is built once and kept in $TMPDIR/tavrik-bench/budget.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench.h"
#include "budget/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/ui_messages.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/thread/thread.h"
#include "platform/ui/headless.h"
#include "shell/core/paths.h"
#include "run.h"

namespace {

namespace st = tav::store;
namespace ui = tav::ui;
using namespace tav::dict;
using tav::bench::benchDir;
using tav::bench::Clock;
using tav::bench::nameFiles;
using tav::bench::ok;
using tav::bench::drain;
using tav::bench::report;
using tav::bench::since;
using tav::bench::Timing;

// Drives the budget table's window without a display, on a thread of its own, and times it against
// plain SQLite in the same pass. Each benchmark calls fixture, then sets up a Plain reader and a
// Screen, which starts the window and passes it presses, tab choices and values. Some input
// travels through globals such as GLO_OPPDRAG_NR, which must be set before the step that uses
// them. Four of the five benchmarks compare the window's row count after the clock is read, so a
// step that shows the wrong number of rows ends the run.
constexpr int kLines = 2000;
constexpr int kPeriods = 50;  // 2020/1 .. 2024/2
const char* const kSmall = "P0000000";
const char* const kLarge = "P0000001";
// The same 14 stands as the LIMIT of Plain's page query and is expected of BROWSE_1, so all three
// change together.
constexpr int kPage = 14;

// Account i as four digits: 0 gives "1000" and 1999 gives "2999". The equal width makes text order
// follow number order, so konto(0) is the first line.
std::string konto(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d", 1000 + i);
  return b;
}

const std::initializer_list<st::File*> kFiles = {&PRO, &OPP, &BUD, &B_P, &FAK, &F_L, &FOR, &K_L, &KON, &K_P, &END};

// Stores a project and its budget lines with totals that agree, as the totals check needs. For the
// large one BUDSJETT is 2,000 * 1,000 = 2,000,000 and FAKTURA is 2,000 * 50 * 10 = 1,000,000,
// spread as 500 on each line. The line count also decides the invoiced amounts: a count other than
// kLines gets 0.
bool project(const char* nr, int lines) {
  OPP.clear();
  OPP.OPPDRAG_NR = nr;
  OPP.STED = "Bench";
  OPP.add();
  PRO.clear();
  PRO.OPPDRAG_NR = nr;
  PRO.PERIODISERT_BUDSJETT = 1;
  PRO.ANTALL_PERIODER = 12;
  PRO.PLANLEGGING_STARTER = tav::Date(1, 1, 2020);
  PRO.GJENNOMF_AVSLUTTES = tav::Date(2, 15, 2024);
  PRO.BUDSJETT = lines * 1000;
  PRO.FAKTURA = lines == kLines ? lines * kPeriods * 10.0 : 0.0;
  PRO.add();
  if (!ok("project")) return false;
  for (int i = 0; i < lines; ++i) {
    BUD.clear();
    BUD.OPPDRAG_NR = nr;
    BUD.KONTO_NR = konto(i);
    BUD.KONTO_TEKST = "Konto " + konto(i);
    BUD.BUDSJETT_1 = BUD.BUDSJETT_2 = 1000;
    BUD.FAKTURERT = lines == kLines ? kPeriods * 10.0 : 0.0;
    BUD.add();
    if (!ok("line")) return false;
  }
  return true;
}

bool fixture(const std::string& dir) {
  nameFiles(dir);
  for (st::File* f : kFiles) OpenDataFile(*f);
  // The invoice lines tell a finished build: 2,000 * 50 = 100,000. One that stopped after the
  // first commit in the loop holds 20,000 and is made again.
  if (F_L.records() == static_cast<uint64_t>(kLines) * kPeriods) return true;
  std::fprintf(stderr, "budget_bench: building the data set in %s (kept for later runs)\n", dir.c_str());
  for (st::File* f : kFiles) {
    f->create();
    f->open();
  }
  st::begin(kFiles, 60);
  if (!project(kSmall, 1) || !project(kLarge, kLines)) return false;
  for (int p = 0; p < kPeriods; ++p) {
    // Twelve periods make a year: p = 12 is 2021/1 and the last, p = 49, is 2024/2.
    const int year = 2020 + p / 12, period = p % 12 + 1;
    FAK.clear();
    FAK.OPPDRAG_NR = kLarge;
    FAK.BILAG_NR = p + 1;
    FAK.AAR = std::to_string(year);
    FAK.PERIODE = period;
    FAK.SUM = kLines * 10.0;
    FAK.add();
    for (int i = 0; i < kLines; ++i) {
      F_L.clear();
      F_L.OPPDRAG_NR = kLarge;
      F_L.BILAG_NR = p + 1;
      F_L.KONTO_NR = konto(i);
      F_L.BELOP = 10;
      F_L.add();
      B_P.clear();
      B_P.OPPDRAG_NR = kLarge;
      B_P.KONTO_NR = konto(i);
      B_P.AAR = std::to_string(year);
      B_P.PERIODE = period;
      // The 50 periods add up to what project stored on the line: 50 * 20 = 1,000 for BUDSJETT_2
      // and 50 * 10 = 500 for FAKTURERT. A change to either amount has to be made in both places.
      B_P.BUDSJETT_2 = 20;
      B_P.FAKTURERT = 10;
      B_P.add();
      if (!ok("period rows")) return false;
    }
    // Ten periods add 10 * (1 + 2,000 + 2,000) = 40,010 rows to a transaction. The one begun after
    // p = 49 stays empty until the commit below the loop.
    if (p % 10 == 9) {
      st::commit();
      st::begin(kFiles, 60);
    }
  }
  st::commit();
  return ok("commit");
}

struct Plain {
  sqlite3* db = nullptr;
  sqlite3_stmt *page = nullptr, *sums = nullptr, *pro = nullptr, *invoices = nullptr;
  explicit Plain(const std::string& dir) {
    db = tav::bench::openPlain(dir);
    auto prep = [&](const std::string& sql, sqlite3_stmt** s) { tav::bench::prepare(db, sql, s); };
    prep("SELECT * FROM \"Budsjett\" WHERE \"OPPDRAG_NR\"=? ORDER BY \"OPPDRAG_NR\",\"KONTO_NR\" LIMIT 14", &page);
    prep("SELECT sum(\"BUDSJETT_1\"),sum(\"BUDSJETT_2\"),sum(\"KONTRAKT\"),sum(\"FORVENTET\"),sum(\"FAKTURERT\"),"
         "sum(\"KONTRAKT\"+\"FORVENTET\") FROM \"Budsjett\" WHERE \"OPPDRAG_NR\"=?",
         &sums);
    prep("SELECT * FROM \"Prosjekt\" WHERE \"OPPDRAG_NR\"=?", &pro);
    prep("SELECT l.*, f.* FROM \"Fakt_L\" l JOIN \"Faktura\" f ON f.\"OPPDRAG_NR\"=l.\"OPPDRAG_NR\" AND "
         "f.\"BILAG_NR\"=l.\"BILAG_NR\" WHERE l.\"OPPDRAG_NR\"=? AND l.\"KONTO_NR\"=? AND f.\"AAR\"=? AND "
         "f.\"PERIODE\"=?",
         &invoices);
  }
  ~Plain() {
    for (sqlite3_stmt* s : {page, sums, pro, invoices}) sqlite3_finalize(s);
    sqlite3_close(db);
  }
  // Returns the rows of the first page: 14 for kLarge, 1 for kSmall. `nr` is bound without a copy,
  // which works because drain steps all three statements to their end before the return, and
  // resets them for the next bind.
  int table(const char* nr) {
    for (sqlite3_stmt* s : {page, sums, pro}) sqlite3_bind_text(s, 1, nr, -1, SQLITE_STATIC);
    drain(pro);
    drain(sums);
    return drain(page);
  }
  // Reads the first account's invoice lines for one period. The fixture has one invoice per period
  // with one line per account, so a stored period gives 1. The account is bound with a copy
  // because k ends with this call while the statement keeps its binding.
  int period(const std::string& aar, int periode) {
    sqlite3_bind_text(invoices, 1, kLarge, -1, SQLITE_STATIC);
    const std::string k = konto(0);
    sqlite3_bind_text(invoices, 2, k.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(invoices, 3, aar.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(invoices, 4, periode);
    return drain(invoices);
  }
};

struct Screen {
  tav::framework::UiMessages boxes;
  ui::headless::Driver drv{std::chrono::seconds(60)};
  Screen() { SetMessageService(&boxes); }
  // Runs before the members are destroyed, so the message service lets go of boxes while it still
  // exists.
  ~Screen() { SetMessageService(nullptr); }
  // The started function takes no argument, so the project number is put in GLO_OPPDRAG_NR before
  // the thread starts.
  ui::WindowHandle open(const char* nr) {
    GLO_OPPDRAG_NR = nr;
    tav::START([] { tav::budget::BrowseBudsjett(); });
    return drv.waitWindow("Tabell Budsjett");
  }
  // Waits until the window is gone, so that a later open does not meet the old one under the same
  // title.
  void close(ui::WindowHandle w) {
    drv.press(w, "CLOSE");
    drv.waitClosed(w);
  }
  bool shows(ui::WindowHandle w, size_t rows) { return drv.rows(w, "BROWSE_1").size() == rows; }
};

void OpenTable(benchmark::State& state) {
  const std::string dir = benchDir("budget");
  if (!fixture(dir)) return state.SkipWithError("the data set could not be stored");
  Plain plain(dir);
  Screen screen;
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (plain.table(kLarge) != kPage) return state.SkipWithError("plain: no lines");
    t.plain += since(t0);
    t0 = Clock::now();
    const auto w = screen.open(kLarge);
    t.list += since(t0);
    if (!screen.shows(w, kPage)) return state.SkipWithError("window: no page");
    // Pausing affects only the library's time; t adds just the spans between its own clock reads.
    state.PauseTiming();
    screen.close(w);
    state.ResumeTiming();
    ++t.n;
  }
  report(state, t, "window_ms");
}

void ResetAll(benchmark::State& state) {
  const std::string dir = benchDir("budget");
  if (!fixture(dir)) return state.SkipWithError("the data set could not be stored");
  Plain plain(dir);
  Screen screen;
  const auto w = screen.open(kLarge);
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    plain.table(kLarge);
    plain.period("2020", 1);
    t.plain += since(t0);
    // Raised anew on each pass, since the window is expected to take it down when it reads again;
    // the test after the loop checks the last one.
    GLO_OPPDATERBUDSJETT = 1;
    t0 = Clock::now();
    screen.drv.activate(w);
    t.list += since(t0);
    ++t.n;
  }
  if (GLO_OPPDATERBUDSJETT.load() != 0) return state.SkipWithError("window: the flag was not taken");
  screen.close(w);
  report(state, t, "window_ms");
}

void NextProject(benchmark::State& state) {
  const std::string dir = benchDir("budget");
  if (!fixture(dir)) return state.SkipWithError("the data set could not be stored");
  Plain plain(dir);
  Screen screen;
  const auto w = screen.open(kSmall);
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    plain.table(kLarge);
    t.plain += since(t0);
    t0 = Clock::now();
    screen.drv.press(w, "NESTE");
    t.list += since(t0);
    if (!screen.shows(w, kPage)) return state.SkipWithError("window: not on the large project");
    state.PauseTiming();
    // Goes back to the one-line project, so that 14 rows on the next pass show that NESTE did
    // move.
    screen.drv.press(w, "FORRIGE");
    state.ResumeTiming();
    ++t.n;
  }
  screen.close(w);
  report(state, t, "window_ms");
}

void PeriodChosen(benchmark::State& state) {
  const std::string dir = benchDir("budget");
  if (!fixture(dir)) return state.SkipWithError("the data set could not be stored");
  Plain plain(dir);
  Screen screen;
  const auto w = screen.open(kLarge);
  screen.drv.chooseTab(w, "TAB_FAKTURERT");
  Timing t;
  int p = 0;
  for (auto _ : state) {
    const int year = 2020 + p / 12, period = p % 12 + 1;
    // 7 and 50 share no factor, so 50 passes take each period once: 2020/1, 2020/8, 2021/3 and so
    // on.
    p = (p + 7) % kPeriods;
    auto t0 = Clock::now();
    if (plain.period(std::to_string(year), period) != 1) return state.SkipWithError("plain: no invoice line");
    t.plain += since(t0);
    t0 = Clock::now();
    screen.drv.set(w, "LOC_PERIODE_VALG", std::to_string(year) + "/" + std::to_string(period));
    t.list += since(t0);
    if (screen.drv.rows(w, "LIST_F_L").size() != 1) return state.SkipWithError("window: not one invoice line");
    ++t.n;
  }
  screen.close(w);
  report(state, t, "window_ms");
}

void TotalsCheck(benchmark::State& state) {
  const std::string dir = benchDir("budget");
  if (!fixture(dir)) return state.SkipWithError("the data set could not be stored");
  Plain plain(dir);
  Screen screen;
  const auto w = screen.open(kLarge);
  Timing t;
  for (auto _ : state) {
    state.PauseTiming();
    // The tab has to be left before choosing it counts as a return, and GLO_KONTROLLERT goes back
    // to 0 so that each pass starts from the same state.
    screen.drv.chooseTab(w, "TAB_KOMMENTAR");
    GLO_KONTROLLERT = 0;
    state.ResumeTiming();
    auto t0 = Clock::now();
    plain.table(kLarge);
    t.plain += since(t0);
    t0 = Clock::now();
    screen.drv.chooseTab(w, "TAB_BUDSJETT");
    t.list += since(t0);
    // The data set's totals agree: a check that finds a difference asks.
    if (!screen.shows(w, kPage)) return state.SkipWithError("window: no page");
    ++t.n;
  }
  screen.close(w);
  report(state, t, "window_ms");
}

}  // namespace

// Real time is used because the window works on another thread, whose work the main thread's CPU
// time would leave out.
BENCHMARK(OpenTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(ResetAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(NextProject)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(PeriodChosen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);
BENCHMARK(TotalsCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

int main(int argc, char** argv) {
  // Registered before a benchmark starts a window thread, so that the hook is in place when the
  // first of them ends.
  tav::thread::onThreadEnd(st::releaseThreadConnection);
  benchmark::Initialize(&argc, argv);
  const int errors = tav::bench::RunBenchmarks();
  benchmark::Shutdown();
  return errors > 0 ? 1 : 0;
}
