// A list over 1,000,000 records, beside plain SQLite reading the same rows:
//   OpenFirstPage  the supplier browse started on its thread until its first
//                  page (8 rows, each with its postal place looked up) shows
//                  and its thumb table is built, headless; against a
//                  prepared SELECT of the first 8 suppliers by number joined
//                  to their postal places.
//   PageDown       one page-down in the open browse until the screen holds
//                  the next page; against the SELECT of the 8 suppliers
//                  after the last one shown.
//   ViewFirstPage, ViewPageDown  the same two steps of the page-loaded list
//                  alone (no thread, no window traffic).
// Each iteration runs the plain query and then the list's step; the counters
// give both times and their ratio (list time / plain time). The table is
// built once and kept in $TMPDIR/tavrik-bench/list for later runs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/page_list.h"
#include "framework/ui_messages.h"
#include "platform/store/error.h"
#include "platform/thread/thread.h"
#include "platform/ui/headless.h"
#include "registers/registers.h"
#include "shell/core/paths.h"
#include "run.h"

namespace {

namespace fs = std::filesystem;
namespace st = tav::store;
namespace ui = tav::ui;
namespace fw = tav::framework;
using namespace tav::dict;
using tav::bench::benchDir;
using tav::bench::Clock;
using tav::bench::nameFiles;
using tav::bench::ok;
using tav::bench::report;
using tav::bench::since;
using tav::bench::Timing;

constexpr int kRecords = 1'000'000;
constexpr int kPage = 8;  // the supplier list's design height

std::string nr(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "%07d", i);
  return b;
}

bool fixture(const std::string& dir) {
  nameFiles(dir);
  OpenDataFile(LEV);
  OpenDataFile(PAD);
  if (LEV.records() == static_cast<uint64_t>(kRecords)) return true;
  std::fprintf(stderr, "list_bench: building %d suppliers in %s (kept for later runs)\n", kRecords, dir.c_str());
  LEV.create();
  PAD.create();
  LEV.open();
  PAD.open();
  st::begin({&LEV, &PAD}, 30);
  for (int c = 0; c < 100; ++c) {
    PAD.clear();
    PAD.POSTNUMMER = nr(c * 97).substr(3);
    PAD.POSTADRESSE = "Sted " + std::to_string(c);
    PAD.add();
  }
  for (int i = 0; i < kRecords; ++i) {
    LEV.clear();
    LEV.LEVER_NR = nr(i);
    // Names in another order than the numbers.
    LEV.NAVN = "Leverandør " + std::to_string(static_cast<int64_t>(i) * 7919 % kRecords);
    LEV.ADRESSE = "Gate " + std::to_string(i % 300);
    LEV.POSTNR = nr((i % 100) * 97).substr(3);
    LEV.TELEFON = "22 00 00 00";
    LEV.EMAIL = "post@leverandor.no";
    LEV.add();
    if (!ok("add")) {
      st::rollback();
      return false;
    }
    if (i % 50'000 == 49'999) {
      st::commit();
      if (!ok("commit")) return false;
      st::begin({&LEV, &PAD}, 30);
    }
  }
  st::commit();
  return ok("commit");
}

// The plain program: the page's rows with their postal places, by number.
struct Plain {
  sqlite3* db = nullptr;
  sqlite3_stmt* first = nullptr;
  sqlite3_stmt* after = nullptr;
  std::string last;
  static constexpr const char* kCols =
      "SELECT l.\"LEVER_NR\",l.\"NAVN\",l.\"ADRESSE\",l.\"POSTNR\",p.\"POSTADRESSE\",l.\"TELEFON\","
      "l.\"TELEFAX\",l.\"EMAIL\",l.\"URL\",l.\"LOKAL_EMAIL\" FROM \"Lever\" l LEFT JOIN \"PostAdr\" p "
      "ON p.\"POSTNUMMER\"=l.\"POSTNR\" ";
  // The key's own condition, so SQLite walks its (partial) index.
  static constexpr const char* kWhere = "WHERE NOT (l.\"LEVER_NR\" = '')";
  explicit Plain(const std::string& dir) {
    db = tav::bench::openPlain(dir);
    sqlite3_prepare_v2(db, (std::string(kCols) + kWhere + " ORDER BY l.\"LEVER_NR\" LIMIT 8").c_str(), -1,
                       &first, nullptr);
    sqlite3_prepare_v2(
        db, (std::string(kCols) + kWhere + " AND l.\"LEVER_NR\">? ORDER BY l.\"LEVER_NR\" LIMIT 8").c_str(), -1, &after, nullptr);
  }
  ~Plain() {
    sqlite3_finalize(first);
    sqlite3_finalize(after);
    sqlite3_close(db);
  }
  int run(sqlite3_stmt* s) {
    int rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      for (int c = 0; c < 10; ++c) sqlite3_column_text(s, c);
      last = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      ++rows;
    }
    sqlite3_reset(s);
    return rows;
  }
  int firstPage() { return run(first); }
  int nextPage() {
    sqlite3_bind_text(after, 1, last.c_str(), -1, SQLITE_TRANSIENT);
    return run(after);
  }
};

// The browse on its thread, through the headless driver.
struct Screen {
  fw::UiMessages boxes;
  ui::headless::Driver drv{std::chrono::seconds(60)};
  Screen() { SetMessageService(&boxes); }
  ~Screen() { SetMessageService(nullptr); }
  ui::WindowHandle open() {
    tav::START(tav::registers::BrowseLeverand);
    return drv.waitWindow("Tabell Leverandører");
  }
  void close(ui::WindowHandle w) {
    drv.press(w, "CLOSE");
    drv.waitClosed(w);
  }
};

void OpenFirstPage(benchmark::State& state) {
  const std::string dir = benchDir("list");
  if (!fixture(dir)) return state.SkipWithError("the suppliers could not be stored");
  Plain plain(dir);
  Screen screen;
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (plain.firstPage() != kPage) return state.SkipWithError("plain: no page");
    t.plain += since(t0);
    t0 = Clock::now();
    const auto w = screen.open();
    t.list += since(t0);
    if (screen.drv.rows(w, "BROWSE_1").size() != kPage) return state.SkipWithError("list: no page");
    state.PauseTiming();
    screen.close(w);
    state.ResumeTiming();
    ++t.n;
  }
  report(state, t, "list_ms");
}

void PageDown(benchmark::State& state) {
  const std::string dir = benchDir("list");
  if (!fixture(dir)) return state.SkipWithError("the suppliers could not be stored");
  Plain plain(dir);
  plain.firstPage();
  Screen screen;
  const auto w = screen.open();
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (plain.nextPage() != kPage) return state.SkipWithError("plain: no page");
    t.plain += since(t0);
    t0 = Clock::now();
    screen.drv.scroll(w, "BROWSE_1", ui::Ev::PageDown);
    t.list += since(t0);
    ++t.n;
  }
  screen.close(w);
  report(state, t, "list_ms");
}

// The list's own steps, on this thread, with no window traffic.
struct Bare {
  ui::Window w{"Tabell"};
  fw::PageList list{w, "L", LEV};
  Bare() {
    ui::ListFormat f;
    f.add({"Nr", 15}).add({"Navn", 35}).add({"Poststed", 20});
    w.list("L", f, kPage);
    list.addOrder({&LEV.LEVER_KEY1, 0, {}, true, true});
    list.formatRow = [] {
      PAD.POSTNUMMER = LEV.POSTNR;
      PAD.get(PAD.POSTADR_KEY1);
      return ui::Row{ui::Cell{LEV.LEVER_NR.clip()}, ui::Cell{LEV.NAVN.clip()}, ui::Cell{PAD.POSTADRESSE.clip()}};
    };
  }
  void first() {
    list.clearPage(false);
    list.openView();
    list.refreshPage(fw::Refresh::FromTop);
    list.buildThumbTable();
  }
};

void ViewFirstPage(benchmark::State& state) {
  const std::string dir = benchDir("list");
  if (!fixture(dir)) return state.SkipWithError("the suppliers could not be stored");
  Plain plain(dir);
  ui::headless::Driver drv;  // the wait cursor's notices go somewhere
  Bare bare;
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    plain.firstPage();
    t.plain += since(t0);
    t0 = Clock::now();
    bare.first();
    t.list += since(t0);
    ++t.n;
  }
  report(state, t, "list_ms");
}

void ViewPageDown(benchmark::State& state) {
  const std::string dir = benchDir("list");
  if (!fixture(dir)) return state.SkipWithError("the suppliers could not be stored");
  Plain plain(dir);
  plain.firstPage();
  ui::headless::Driver drv;
  Bare bare;
  bare.first();
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    plain.nextPage();
    t.plain += since(t0);
    t0 = Clock::now();
    bare.list.scroll(ui::Ev::PageDown);
    t.list += since(t0);
    ++t.n;
  }
  report(state, t, "list_ms");
}

BENCHMARK(OpenFirstPage)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(PageDown)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(ViewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(ViewPageDown)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
  tav::thread::onThreadEnd(st::releaseThreadConnection);
  benchmark::Initialize(&argc, argv);
  const int errors = tav::bench::RunBenchmarks();
  benchmark::Shutdown();
  return errors > 0 ? 1 : 0;
}
