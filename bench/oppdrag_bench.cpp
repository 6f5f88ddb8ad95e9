// The global assignments table over 10,000 assignments, headless, beside
// plain SQLite reading the same rows:
//   OpenAtCurrent  the table started as the project form's look-up until its
//                  first page, at the program's current project (in the
//                  middle of the file); against a prepared SELECT of one
//                  page of assignments from that number.
//   PageDown       one page-down in the open table; against the SELECT of
//                  the page after the last number shown.
//   FilterOne      a filter text that one assignment matches (its address)
//                  typed into the open table until that one row shows;
//                  against a SELECT that searches the same columns.
// The assignments are written once into $TMPDIR/tavrik-bench/oppdrag and
// kept for later runs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "bench.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/requests.h"
#include "framework/ui_messages.h"
#include "platform/store/error.h"
#include "platform/thread/thread.h"
#include "platform/ui/headless.h"
#include "projects/around_project.h"
#include "shell/core/paths.h"
#include "run.h"

namespace {

namespace st = tav::store;
namespace ui = tav::ui;
namespace fw = tav::framework;
using namespace tav::dict;
using tav::bench::benchDir;
using tav::bench::Clock;
using tav::bench::nameFiles;
using tav::bench::report;
using tav::bench::since;
using tav::bench::Timing;

// Measures the assignments browse and equivalent SQL side by side on one stored data set. Each
// benchmark first makes sure of the data, sets the globals, opens the browse through Screen and
// prepares the SQL in Plain; its loop then times the two in turn into one Timing, which report()
// receives. Checks on row counts and contents stop a run whose two sides no longer show what is
// expected.
constexpr int kRecords = 10'000;

// yynnneee, as the assignments are numbered.
std::string nr(int i) {
  // The fixed width makes text order equal number order, which the SQL comparisons and the paging
  // rely on. nr(5000) is "15000001" and nr(9999) is "19999001".
  char b[16];
  std::snprintf(b, sizeof b, "%02d%03d%03d", 10 + i / 1000, i % 1000, 1);
  return b;
}

bool fixture(const std::string& dir) {
  nameFiles(dir);
  OpenDataFile(OPP);
  // The record count is the only test for reuse, so changed field values below do not reach a set
  // already stored; it has to be deleted first.
  if (OPP.records() == static_cast<uint64_t>(kRecords)) return true;
  std::fprintf(stderr, "oppdrag_bench: writing %d assignments in %s (kept for later runs)\n", kRecords, dir.c_str());
  OPP.create();
  OPP.open();
  // All records go into one transaction, so a failed add rolls back the whole set and no partial
  // one is taken up by a later run.
  st::begin({&OPP}, 30);
  for (int i = 0; i < kRecords; ++i) {
    OPP.clear();
    OPP.OPPDRAG_NR = nr(i);
    OPP.STED = "Sted " + std::to_string(i % 97);
    OPP.SAK = "Sak nummer " + std::to_string(i);
    // The closing B ends the number, so a search for "gate 777b" does not also hit "Gate 7777B".
    OPP.ADRESSE = "Gate " + std::to_string(i) + "B";
    OPP.SAKSBEH = "VEVOZU";
    OPP.FERDIG_DATO = i % 3 == 0 ? 80000 : 0;
    OPP.add();
    if (st::errorCode() != 0) {
      st::rollback();
      return false;
    }
  }
  st::commit();
  return st::errorCode() == 0;
}

// Owns the connection and its three statements. Paging works through last, which run() leaves at
// the final number of the page it read and next() continues from.
struct Plain {
  sqlite3* db = nullptr;
  sqlite3_stmt* from = nullptr;
  sqlite3_stmt* after = nullptr;
  sqlite3_stmt* search = nullptr;
  std::string last;
  int page = 12;
  static constexpr const char* kCols =
      "SELECT \"OPPDRAG_NR\",\"STED\",\"SAK\",\"FERDIG_DATO\" FROM \"Oppdrag\" ";
  explicit Plain(const std::string& dir, int rows) : page(rows) {
    db = tav::bench::openPlain(dir);
    const std::string lim = " ORDER BY \"OPPDRAG_NR\" LIMIT " + std::to_string(page);
    sqlite3_prepare_v2(db, (std::string(kCols) + "WHERE \"OPPDRAG_NR\">=?" + lim).c_str(), -1, &from, nullptr);
    sqlite3_prepare_v2(db, (std::string(kCols) + "WHERE \"OPPDRAG_NR\">?" + lim).c_str(), -1, &after, nullptr);
    // Both sides are upper-cased, so case does not matter for ASCII letters. A single hit stays
    // below the limit, so SQLite has to go through the whole table before it is done.
    sqlite3_prepare_v2(db,
                       (std::string(kCols) +
                        "WHERE instr(upper(\"OPPDRAG_NR\"||\"STED\"||\"SAK\"||\"ADRESSE\"||\"POSTNUMMER\"||"
                        "\"TELEFON\"||\"OPPDRAG_ART\"||\"KUNDE_NR\"||\"KONTONR\"||\"KONTAKTPERS\"||\"SAKSBEH\"||"
                        "\"REG_IDENT\"), upper(?)) > 0" + lim)
                           .c_str(),
                       -1, &search, nullptr);
  }
  ~Plain() {
    sqlite3_finalize(from);
    sqlite3_finalize(after);
    sqlite3_finalize(search);
    sqlite3_close(db);
  }
  int run(sqlite3_stmt* s) {
    int rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      // Fetching the columns makes SQLite produce every value as text, so the plain side pays for
      // reading the rows and not just for finding them.
      for (int c = 0; c < 4; ++c) sqlite3_column_text(s, c);
      last = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      ++rows;
    }
    // A statement must be reset before it can be bound again. When no row came, last keeps its
    // earlier value.
    sqlite3_reset(s);
    return rows;
  }
  int at(const std::string& n) {
    sqlite3_bind_text(from, 1, n.c_str(), -1, SQLITE_TRANSIENT);
    return run(from);
  }
  int next() {
    // SQLITE_TRANSIENT makes SQLite take its own copy. That is needed here, since run() overwrites
    // last while the statement is still stepping.
    sqlite3_bind_text(after, 1, last.c_str(), -1, SQLITE_TRANSIENT);
    return run(after);
  }
  int find(const std::string& text) {
    sqlite3_bind_text(search, 1, text.c_str(), -1, SQLITE_TRANSIENT);
    return run(search);
  }
};

struct Screen {
  fw::UiMessages boxes;
  ui::headless::Driver drv{std::chrono::seconds(60)};
  Screen() { SetMessageService(&boxes); }
  ~Screen() { SetMessageService(nullptr); }
  ui::WindowHandle open() {
    tav::START([] {
      // Set inside the lambda, so that the thread running the browse sets its own request before
      // the browse starts.
      Thr_Request = fw::kSelect;
      tav::projects::BrowseOppdrag();
    });
    return drv.waitWindow("Tabell globale oppdrag");
  }
  void close(ui::WindowHandle w) {
    drv.press(w, "CLOSE");
    // Waiting here keeps the next open() from meeting the old window under the same caption.
    drv.waitClosed(w);
  }
};

const std::string kCurrent = nr(kRecords / 2);

void OpenAtCurrent(benchmark::State& state) {
  const std::string dir = benchDir("oppdrag");
  if (!fixture(dir)) return state.SkipWithError("the assignments could not be stored");
  GLO_OPPDRAG_NR = kCurrent;
  GLO_IKKEAVSLUTTET = 0;
  Screen screen;
  auto w = screen.open();
  // A first, untimed opening tells how many rows the list shows, and the SQL page gets the same
  // size so that both sides read equally much.
  const int rows = static_cast<int>(screen.drv.rows(w, "BROWSE_1").size());
  screen.close(w);
  Plain plain(dir, rows);
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (plain.at(kCurrent) != rows) return state.SkipWithError("plain: no page");
    t.plain += since(t0);
    t0 = Clock::now();
    w = screen.open();
    t.list += since(t0);
    // The current project must be the top row, as it is in the SQL page that starts with >= the
    // same number.
    if (screen.drv.rows(w, "BROWSE_1").front()[0] != kCurrent) return state.SkipWithError("list: not at current");
    state.PauseTiming();
    screen.close(w);
    state.ResumeTiming();
    ++t.n;
  }
  report(state, t, "list_ms");
}

void PageDown(benchmark::State& state) {
  const std::string dir = benchDir("oppdrag");
  if (!fixture(dir)) return state.SkipWithError("the assignments could not be stored");
  GLO_OPPDRAG_NR = nr(0);
  GLO_IKKEAVSLUTTET = 0;
  Screen screen;
  const auto w = screen.open();
  const int rows = static_cast<int>(screen.drv.rows(w, "BROWSE_1").size());
  Plain plain(dir, rows);
  // Reads the first page only to set last. With 12 rows it becomes "10011001", and the first
  // next() starts at "10012001", level with the list's first page-down.
  plain.at(nr(0));
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    // A short page means the end of the table: both sides go back to the top and the round counts
    // in neither time nor t.n. With 12 rows, 200 rounds reach only record 2412, so this matters
    // for taller lists or more iterations.
    if (plain.next() != rows) {
      state.PauseTiming();
      plain.at(nr(0));
      screen.drv.scroll(w, "BROWSE_1", ui::Ev::ScrollTop);
      state.ResumeTiming();
      continue;
    }
    t.plain += since(t0);
    t0 = Clock::now();
    screen.drv.scroll(w, "BROWSE_1", ui::Ev::PageDown);
    t.list += since(t0);
    ++t.n;
  }
  screen.close(w);
  report(state, t, "list_ms");
}

void FilterOne(benchmark::State& state) {
  const std::string dir = benchDir("oppdrag");
  if (!fixture(dir)) return state.SkipWithError("the assignments could not be stored");
  GLO_OPPDRAG_NR = nr(0);
  GLO_IKKEAVSLUTTET = 0;
  Screen screen;
  const auto w = screen.open();
  // The page size need not match the list here, but it must exceed one, or a second match would go
  // unnoticed.
  Plain plain(dir, 12);
  const std::string text = "gate 7777b";
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (plain.find(text) != 1) return state.SkipWithError("plain: not one");
    t.plain += since(t0);
    t0 = Clock::now();
    screen.drv.set(w, "LOC_FILTER", text);
    t.list += since(t0);
    if (screen.drv.rows(w, "BROWSE_1").size() != 1) return state.SkipWithError("list: not one");
    // The filter is put back outside the timing, so each round types its text into the list in the
    // same state.
    state.PauseTiming();
    screen.drv.set(w, "LOC_FILTER", "");
    state.ResumeTiming();
    ++t.n;
  }
  screen.close(w);
  report(state, t, "list_ms");
}

BENCHMARK(OpenAtCurrent)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(PageDown)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(FilterOne)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  // Registered before any browse is started, so that each thread gives back its store connection
  // when it ends.
  tav::thread::onThreadEnd(st::releaseThreadConnection);
  benchmark::Initialize(&argc, argv);
  const int errors = tav::bench::RunBenchmarks();
  benchmark::Shutdown();
  return errors > 0 ? 1 : 0;
}
