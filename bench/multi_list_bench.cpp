// A window with a parent list over 100,000 change orders and three child
// lists (expected changes, alert cases, contract lines) of 100 rows each
// that follow its highlighted row and sum their whole range, every list kept
// up to date; headless, beside plain SQLite reading the same rows:
//   FirstShow  the window started on its thread until every list shows its
//              first page and the sums are made; against the parent's first
//              page and, for its first row, each child's first page and sum.
//   NextParent one row down in the parent list until the children show the
//              next change order's rows and sums; against the same queries
//              for the next change order.
//   ResetAll   the window regaining the focus after a save elsewhere (the
//              program-wide flag set): every list read again; against the
//              parent's page and the children's pages and sums.
//   Bare*      the same three steps of the lists themselves, on this thread
//              with no window traffic (no thread start, no events, no
//              driver round trip): what the framework adds to the reads.
// The counters give both times and their ratio (window / plain). The data
// set is built once and kept in $TMPDIR/tavrik-bench/multi.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/browse.h"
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
namespace fw = tav::framework;
using namespace tav::dict;
using tav::bench::benchDir;
using tav::bench::Clock;
using tav::bench::nameFiles;
using tav::bench::ok;
using tav::bench::drain;
using tav::bench::report;
using tav::bench::since;
using tav::bench::Timing;

constexpr int kParents = 100'000;
// Makes 10 projects, each numbering its change orders from 1 to 10,000, which stays below the
// 32,767 a signed 16-bit number can hold.
constexpr int kPerProject = 10'000;  // change-order numbers are SHORT
constexpr int kChildren = 100;
// Fewer than kPerProject, so all of them belong to project 0. The benchmarks that check for full
// child lists must keep their highlighted row among these.
constexpr int kWithChildren = 64;  // the first change orders carry children
// The plain queries have their own LIMIT 10, which must change along with this.
constexpr int kPage = 10;

std::string project(int p) {
  char b[16];
  std::snprintf(b, sizeof b, "P%07d", p);
  return b;
}

bool fixture(const std::string& dir) {
  nameFiles(dir);
  for (st::File* f : std::initializer_list<st::File*>{&END, &FOR, &VAR, &K_L}) OpenDataFile(*f);
  // The number of change orders tells whether the set is complete. A build that stopped after its
  // first commit has 50,000 and is made again.
  if (END.records() == static_cast<uint64_t>(kParents)) return true;
  std::fprintf(stderr, "multi_list_bench: building %d change orders in %s (kept for later runs)\n", kParents,
               dir.c_str());
  for (st::File* f : std::initializer_list<st::File*>{&END, &FOR, &VAR, &K_L}) {
    f->create();
    f->open();
  }
  st::begin({&END, &FOR, &VAR, &K_L}, 30);
  for (int i = 0; i < kParents; ++i) {
    // Row 25,000 becomes project P0000002, change order 5001.
    const std::string p = project(i / kPerProject);
    const int nr = i % kPerProject + 1;
    END.clear();
    END.OPPDRAG_NR = p;
    END.ENDRING_NR = nr;
    END.TEKST = "Endring " + std::to_string(i);
    END.BELOP = i;
    END.add();
    if (!ok("add")) return false;
    if (i < kWithChildren) {
      for (int c = 1; c <= kChildren; ++c) {
        FOR.clear();
        FOR.OPPDRAG_NR = p;
        FOR.ENDRING_NR = nr;
        // Gives each change order its own hundred numbers: 1 to 100 for the first, 101 to 200 for
        // the second. They stay unique within the project.
        FOR.FORVENTET_NR = (nr - 1) * kChildren + c;
        FOR.KONTO_NR = std::to_string(2000 + c);
        FOR.BELOP = c;
        FOR.TEKST = "Forventet " + std::to_string(c);
        FOR.add();
        VAR.clear();
        VAR.OPPDRAG_NR = p;
        VAR.ENDRING_NR = nr;
        VAR.NR = (nr - 1) * kChildren + c;
        VAR.TEKST = "Varsel " + std::to_string(c);
        VAR.add();
        K_L.clear();
        K_L.OPPDRAG_NR = p;
        K_L.ENDRING_NR = nr;
        K_L.KONTRAKT_NR = c;
        K_L.KONTO_NR = std::to_string(2000 + c);
        K_L.BELOP = c * 10.0;
        K_L.add();
        if (!ok("add child")) return false;
      }
    }
    // Commits after rows 49,999 and 99,999, which limits the size of a transaction. A new one is
    // opened at once, also after the last row, and the commit below the loop ends it.
    if (i % 50'000 == 49'999) {
      st::commit();
      if (!ok("commit")) return false;
      st::begin({&END, &FOR, &VAR, &K_L}, 30);
    }
  }
  st::commit();
  return ok("commit");
}

// The stand-in window: every list kept up to date.
class Orders final : public fw::Browse {
 public:
  Orders() : Browse("Endringer bench", END) {
    files = {File_Endring, File_Forventet, File_Varsel, File_Kontr_L};
    ids = Ids::Plain();
    setsDataFileNames = false;
    addOrder({&END.ENDRING_KEY, 0, {}, false, true});
    lists().policy = fw::ListSet::Policy::EveryList;
    // The flag that ResetAll raises from outside the window.
    lists().refreshFlag = &GLO_OPPDATERPROSJEKT;
    // The order of these three calls matters: each takes the next slot in sums, and Plain lists
    // its tables in the same order.
    child(FOR, FOR.FORVENTET_KEY3, "FOR_LIST",
          [] {
            // Copies the highlighted change order's key into the child's record, which fixes the
            // range the child reads.
            FOR.OPPDRAG_NR = END.OPPDRAG_NR;
            FOR.ENDRING_NR = END.ENDRING_NR.get();
          },
          [] { return ui::Row{ui::Cell{FOR.KONTO_NR.clip()}, ui::Cell{FOR.TEKST.clip()}}; },
          [this] { sums[0] += FOR.BELOP; });
    child(VAR, VAR.VARSEL_E_KEY, "VAR_LIST",
          [] {
            VAR.OPPDRAG_NR = END.OPPDRAG_NR;
            VAR.ENDRING_NR = END.ENDRING_NR.get();
          },
          [] { return ui::Row{ui::Cell{std::to_string(VAR.NR.get())}, ui::Cell{VAR.TEKST.clip()}}; },
          [this] { sums[1] += 1; });
    child(K_L, K_L.KONTR_L_KEY3, "K_L_LIST",
          [] {
            K_L.OPPDRAG_NR = END.OPPDRAG_NR;
            K_L.ENDRING_NR = END.ENDRING_NR.get();
          },
          [] { return ui::Row{ui::Cell{K_L.KONTO_NR.clip()}, ui::Cell{std::to_string(K_L.BELOP.get())}}; },
          [this] { sums[2] += K_L.BELOP; });
  }
  double sums[3] = {0, 0, 0};

 private:
  template <class Tie, class Row, class Add>
  void child(st::File& f, const st::Key& key, const char* id, Tie tie, Row row, Add add) {
    fw::BrowseList& l = addList(f, id);
    l.ids = {id, "", "", ""};
    // The 2 goes with the two fields that every tie function sets, project and change order
    // number.
    l.addOrder({&key, 2});
    l.follows(list(), tie);
    l.formatRow = row;
    // Read before the list is appended, so the first child gets slot 0. A fourth child would need
    // a larger sums array.
    const int n = static_cast<int>(children.size());
    // Every reset walks the child's whole range, not just the page shown. The slot is zeroed
    // first, or the previous parent's sum would be carried along. The lambda refers to the list
    // itself, so the list has to outlive it.
    l.afterReset = [this, &l, n, add] {
      sums[n] = 0;
      l.walk(add);
    };
    children.push_back(&l);
  }
  void build(ui::Window& w) override {
    ui::ListFormat f;
    f.add({"Nr", 6}).add({"Tekst", 30});
    makeList(w.root(), f, kPage);
    auto& row = w.row();
    // Of these buttons the benchmark presses only CLOSE, from Screen::close.
    for (const char* b : {"SELECT", "INSERT", "CHANGE", "DELETE", "CLOSE"}) row.button(b, b);
    for (fw::BrowseList* l : children) {
      ui::ListFormat cf;
      cf.add({"A", 10}).add({"B", 30});
      l->makeList(w.root(), cf, kPage);
    }
  }
  ui::Row formatRow() override {
    return {ui::Cell{std::to_string(END.ENDRING_NR.get())}, ui::Cell{END.TEKST.clip()}};
  }
  std::vector<fw::BrowseList*> children;
};

// The plain program: a page of change orders, and a child's page and sum.
struct Plain {
  sqlite3* db = nullptr;
  sqlite3_stmt* parents = nullptr;
  sqlite3_stmt* pages[3] = {};
  sqlite3_stmt* sums[3] = {};
  int row = 0;
  explicit Plain(const std::string& dir) {
    db = tav::bench::openPlain(dir);
    auto prep = [&](const std::string& sql, sqlite3_stmt** s) { tav::bench::prepare(db, sql, s); };
    // Each query names its key's own condition, so SQLite walks that
    // (partial) index as the list does.
    prep("SELECT \"OPPDRAG_NR\",\"ENDRING_NR\",\"TEKST\" FROM \"Endring\" WHERE NOT (\"OPPDRAG_NR\" = '' AND "
         "\"ENDRING_NR\" = 0) ORDER BY \"OPPDRAG_NR\",\"ENDRING_NR\" LIMIT 10 OFFSET ?",
         &parents);
    // These arrays run in parallel: index i means the same table in all of them, and in pages and
    // sums too.
    const char* files[3] = {"Forventet", "Varsel", "Kontr_L"};
    const char* cols[3] = {"\"KONTO_NR\",\"TEKST\",\"FORVENTET_NR\"", "\"NR\",\"TEKST\"", "\"KONTO_NR\",\"BELOP\",\"KONTRAKT_NR\""};
    const char* order[3] = {"\"KONTO_NR\",\"FORVENTET_NR\"", "\"NR\"", "\"KONTRAKT_NR\",\"KONTO_NR\""};
    // The sums read the same rows the lists walk: every row of the range.
    const char* sum[3] = {"\"BELOP\"", "1", "\"BELOP\""};
    const char* key[3] = {
        "NOT (\"OPPDRAG_NR\" = '' AND \"ENDRING_NR\" = 0 AND \"KONTO_NR\" = '' AND \"FORVENTET_NR\" = 0)",
        "NOT (\"OPPDRAG_NR\" = '' AND \"ENDRING_NR\" = 0 AND \"NR\" = 0)",
        "NOT (\"OPPDRAG_NR\" = '' AND \"ENDRING_NR\" = 0 AND \"KONTRAKT_NR\" = 0 AND \"KONTO_NR\" = '')"};
    for (int i = 0; i < 3; ++i) {
      // Shared by the page and the sum query, so both cover the same range and take the same two
      // parameters: project first, then change order number.
      const std::string where =
          std::string(" FROM \"") + files[i] + "\" WHERE " + key[i] + " AND \"OPPDRAG_NR\"=? AND \"ENDRING_NR\"=?";
      prep(std::string("SELECT ") + cols[i] + where + " ORDER BY " + order[i] + " LIMIT 10", &pages[i]);
      prep(std::string("SELECT ") + sum[i] + where, &sums[i]);
    }
  }
  ~Plain() {
    // Statements go before the connection, because sqlite3_close refuses to close while any of
    // them is left.
    sqlite3_finalize(parents);
    for (int i = 0; i < 3; ++i) {
      sqlite3_finalize(pages[i]);
      sqlite3_finalize(sums[i]);
    }
    sqlite3_close(db);
  }
  // The parent's page from `first`, and the children of parent `at`.
  int show(int first, int at) {
    // The result is the number of child rows read, 30 when all three pages are full, which callers
    // compare with 3 * kPage. The parent's rows aren't counted.
    sqlite3_bind_int(parents, 1, first);
    drain(parents);
    const std::string p = project(at / kPerProject);
    int rows = 0;
    for (int i = 0; i < 3; ++i) {
      for (sqlite3_stmt* s : {pages[i], sums[i]}) {
        sqlite3_bind_text(s, 1, p.c_str(), -1, SQLITE_TRANSIENT);
        // Parents are counted from 0 but numbered from 1 within their project: parent 5 is change
        // order 6 of P0000000.
        sqlite3_bind_int(s, 2, at % kPerProject + 1);
      }
      rows += drain(pages[i]);
      double total = 0;
      while (sqlite3_step(sums[i]) == SQLITE_ROW) total += sqlite3_column_double(sums[i], 0);
      // SQLite takes new bindings only on a statement that has been reset, and the next call binds
      // this one again.
      sqlite3_reset(sums[i]);
      // The total isn't used for anything else, so this keeps the compiler from removing the
      // summing.
      benchmark::DoNotOptimize(total);
    }
    return rows;
  }
};

struct Screen {
  fw::UiMessages boxes;
  ui::headless::Driver drv{std::chrono::seconds(60)};
  Screen() { SetMessageService(&boxes); }
  ~Screen() { SetMessageService(nullptr); }
  ui::WindowHandle open() {
    // The window object lives on the stack of the thread that runs it. This thread reaches it only
    // through the driver's handle.
    tav::START([] {
      Orders o;
      o.run();
    });
    // Finds the window by title, so the text must equal the one Orders passes to Browse.
    return drv.waitWindow("Endringer bench");
  }
  void close(ui::WindowHandle w) {
    drv.press(w, "CLOSE");
    // Waits until the window is really gone, so the next open() can't find the old one under the
    // same title.
    drv.waitClosed(w);
  }
  bool full(ui::WindowHandle w) {
    for (const char* l : {"FOR_LIST", "VAR_LIST", "K_L_LIST"})
      if (drv.rows(w, l).size() != static_cast<size_t>(kPage)) return false;
    return drv.rows(w, "LIST").size() == static_cast<size_t>(kPage);
  }
};

void FirstShow(benchmark::State& state) {
  const std::string dir = benchDir("multi");
  if (!fixture(dir)) return state.SkipWithError("the change orders could not be stored");
  Plain plain(dir);
  Screen screen;
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (plain.show(0, 0) != 3 * kPage) return state.SkipWithError("plain: no children");
    t.plain += since(t0);
    t0 = Clock::now();
    const auto w = screen.open();
    t.list += since(t0);
    // Checked after the clock has been read, so the driver's row queries don't count as window
    // time.
    if (!screen.full(w)) return state.SkipWithError("window: lists not full");
    // Keeps the closing out of the library's own timing. The figures in t are measured separately
    // and leave it out anyway.
    state.PauseTiming();
    screen.close(w);
    state.ResumeTiming();
    ++t.n;
  }
  report(state, t, "window_ms");
}

void NextParent(benchmark::State& state) {
  const std::string dir = benchDir("multi");
  if (!fixture(dir)) return state.SkipWithError("the change orders could not be stored");
  Plain plain(dir);
  Screen screen;
  const auto w = screen.open();
  Timing t;
  int at = 0;
  for (auto _ : state) {
    // Goes back to the top before the highlight would leave the parents that have children, 0 to
    // 63. With 60 iterations from row 0 it isn't reached; it matters if the count is raised.
    if (at + 1 >= kWithChildren) {
      state.PauseTiming();
      screen.drv.key(w, "LIST", ui::Key::Home);
      at = 0;
      state.ResumeTiming();
    }
    ++at;
    auto t0 = Clock::now();
    // Follows the list as it scrolls, with the highlighted row at the bottom of the page: parent 9
    // still reads from 0, parent 12 reads rows 3 to 12.
    if (plain.show(at < kPage ? 0 : at - kPage + 1, at) != 3 * kPage) return state.SkipWithError("plain: no children");
    t.plain += since(t0);
    t0 = Clock::now();
    screen.drv.key(w, "LIST", ui::Key::Down);
    t.list += since(t0);
    ++t.n;
  }
  if (!screen.full(w)) return state.SkipWithError("window: lists not full");
  screen.close(w);
  report(state, t, "window_ms");
}

void ResetAll(benchmark::State& state) {
  const std::string dir = benchDir("multi");
  if (!fixture(dir)) return state.SkipWithError("the change orders could not be stored");
  Plain plain(dir);
  Screen screen;
  const auto w = screen.open();
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    plain.show(0, 0);
    t.plain += since(t0);
    // Raised before the clock starts, so the time covers only the activation and the reading it
    // sets off.
    GLO_OPPDATERPROSJEKT = 1;
    t0 = Clock::now();
    screen.drv.activate(w);
    t.list += since(t0);
    ++t.n;
  }
  // A flag still raised means the window didn't react to it, and the times would then say nothing
  // about a reset.
  if (GLO_OPPDATERPROSJEKT.load() != 0) return state.SkipWithError("window: the flag was not taken");
  screen.close(w);
  report(state, t, "window_ms");
}

// The lists of the window on this thread, with no window traffic.
struct BareLists {
  // The order of these members matters: the set is built on the window and the lists on the set,
  // and C++ initialises them in the order they are declared.
  ui::Window w{"Endringer bench"};
  fw::ListSet set{w};
  fw::BrowseList parent{set, END, "LIST"};
  fw::BrowseList forList{set, FOR, "FOR_LIST"}, varList{set, VAR, "VAR_LIST"}, klList{set, K_L, "K_L_LIST"};
  double sums[3] = {0, 0, 0};
  BareLists() {
    set.policy = fw::ListSet::Policy::EveryList;
    ui::ListFormat f;
    f.add({"Nr", 6}).add({"Tekst", 30});
    parent.addOrder({&END.ENDRING_KEY, 0, {}, false, true});
    parent.formatRow = [] {
      return ui::Row{ui::Cell{std::to_string(END.ENDRING_NR.get())}, ui::Cell{END.TEKST.clip()}};
    };
    parent.makeList(w.root(), f, kPage);
    // The slot in sums is passed by hand here, so each number must match the slot its own lambda
    // adds to.
    child(forList, FOR.FORVENTET_KEY3, 0,
          [] {
            FOR.OPPDRAG_NR = END.OPPDRAG_NR;
            FOR.ENDRING_NR = END.ENDRING_NR.get();
          },
          [] { return ui::Row{ui::Cell{FOR.KONTO_NR.clip()}, ui::Cell{FOR.TEKST.clip()}}; },
          [this] { sums[0] += FOR.BELOP; });
    child(varList, VAR.VARSEL_E_KEY, 1,
          [] {
            VAR.OPPDRAG_NR = END.OPPDRAG_NR;
            VAR.ENDRING_NR = END.ENDRING_NR.get();
          },
          [] { return ui::Row{ui::Cell{std::to_string(VAR.NR.get())}, ui::Cell{VAR.TEKST.clip()}}; },
          [this] { sums[1] += 1; });
    child(klList, K_L.KONTR_L_KEY3, 2,
          [] {
            K_L.OPPDRAG_NR = END.OPPDRAG_NR;
            K_L.ENDRING_NR = END.ENDRING_NR.get();
          },
          [] { return ui::Row{ui::Cell{K_L.KONTO_NR.clip()}, ui::Cell{std::to_string(K_L.BELOP.get())}}; },
          [this] { sums[2] += K_L.BELOP; });
  }
  template <class Tie, class Row, class Add>
  void child(fw::BrowseList& l, const st::Key& key, int n, Tie tie, Row row, Add add) {
    l.addOrder({&key, 2});
    l.follows(parent, tie);
    l.formatRow = row;
    // Same steps as in Orders, zero and then walk, so that the bare and the windowed times cover
    // the same reading.
    l.afterReset = [this, &l, n, add] {
      sums[n] = 0;
      l.walk(add);
    };
    ui::ListFormat cf;
    cf.add({"A", 10}).add({"B", 30});
    l.makeList(w.root(), cf, kPage);
  }
  bool full() {
    for (fw::BrowseList* l : {&parent, &forList, &varList, &klList})
      if (l->rows() != kPage) return false;
    return true;
  }
};

void BareFirstShow(benchmark::State& state) {
  const std::string dir = benchDir("multi");
  if (!fixture(dir)) return state.SkipWithError("the change orders could not be stored");
  Plain plain(dir);
  ui::headless::Driver drv;
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    plain.show(0, 0);
    t.plain += since(t0);
    state.PauseTiming();
    // New lists for every pass, so that each one starts with nothing loaded. They are built before
    // the clock is read and freed after the time has been added.
    auto lists = std::make_unique<BareLists>();
    state.ResumeTiming();
    t0 = Clock::now();
    lists->set.reset(true);
    t.list += since(t0);
    if (!lists->full()) return state.SkipWithError("bare: lists not full");
    ++t.n;
  }
  report(state, t, "window_ms");
}

void BareNextParent(benchmark::State& state) {
  const std::string dir = benchDir("multi");
  if (!fixture(dir)) return state.SkipWithError("the change orders could not be stored");
  Plain plain(dir);
  ui::headless::Driver drv;
  BareLists lists;
  lists.set.reset(true);
  Timing t;
  int at = 0;
  for (auto _ : state) {
    // Turns back after row 9, so the highlight stays on the first page and the plain side can
    // always read from 0. The parent never has to fetch another page here.
    if (at + 1 >= kPage) {
      state.PauseTiming();
      lists.parent.scroll(ui::Ev::ScrollTop);
      // Lets the children follow back to the first row outside the timed part, so the next step
      // again moves by just one parent.
      lists.set.reset(false);
      at = 0;
      state.ResumeTiming();
    }
    ++at;
    auto t0 = Clock::now();
    plain.show(0, at);
    t.plain += since(t0);
    t0 = Clock::now();
    lists.parent.scroll(ui::Ev::ScrollDown);
    // No event loop runs here, so the children follow the moved highlight only through this call.
    lists.set.reset(false);
    t.list += since(t0);
    ++t.n;
  }
  if (!lists.full()) return state.SkipWithError("bare: lists not full");
  report(state, t, "window_ms");
}

void BareResetAll(benchmark::State& state) {
  const std::string dir = benchDir("multi");
  if (!fixture(dir)) return state.SkipWithError("the change orders could not be stored");
  Plain plain(dir);
  ui::headless::Driver drv;
  BareLists lists;
  lists.set.reset(true);
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    plain.show(0, 0);
    t.plain += since(t0);
    t0 = Clock::now();
    // Stands in for the raised flag and the activation in ResetAll. Both calls are timed as one
    // step.
    lists.set.resetAll();
    lists.set.reset(true);
    t.list += since(t0);
    ++t.n;
  }
  if (!lists.full()) return state.SkipWithError("bare: lists not full");
  report(state, t, "window_ms");
}

}  // namespace

// The window's work runs on a thread of its own, and the CPU time of this thread would miss it, so
// the three windowed benchmarks go by wall-clock time. The bare ones do their work on this thread
// and don't need that.
BENCHMARK(FirstShow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK(NextParent)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);
BENCHMARK(ResetAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK(BareFirstShow)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BareNextParent)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BareResetAll)->Unit(benchmark::kMillisecond)->Iterations(100);

int main(int argc, char** argv) {
  // Set before any benchmark starts a window thread, so that it applies to all of them.
  tav::thread::onThreadEnd(st::releaseThreadConnection);
  benchmark::Initialize(&argc, argv);
  const int errors = tav::bench::RunBenchmarks();
  benchmark::Shutdown();
  // Any failed benchmark makes the process end with 1, so a calling script can tell.
  return errors > 0 ? 1 : 0;
}
