// The main project browse over 10,000 projects (300 made by the demo
// generator with their economy, the rest copies of their project and
// assignment records), headless, beside plain SQLite reading the same rows (Prosjekt joined with
// Oppdrag, in the same order, one page of the list's height):
//   OpenAtMiddle  the browse started on its thread at a project in the
//                 middle until its first page shows; against the page of
//                 projects from that number.
//   PageDown      one page-down in the open browse; against the next page.
//   Locator       one typed digit stepping the list to the first project of
//                 that digit; against the page from that digit.
//   FilterOne     a filter text found in one project of 10,000 accepted
//                 until the list shows it; against the same search by SQL.
//   OwnProjects, OneLeader  "Kun egne saker" checked, a leader chosen, until
//                 the list shows that leader's projects; against the page of
//                 that leader's projects.
//   BudgetTab     "&Budsjett" chosen for a project of 300 budget lines until
//                 its first page and the tab's totals show; against that page
//                 and the sums over the 300 lines.
// The counters give both times and their ratio (browse / plain). The data
// set is generated once and kept in $TMPDIR/tavrik-bench/prosjekt.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench.h"
#include "demo/demo.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "dictionary/shared.h"
#include "framework/ui_messages.h"
#include "platform/store/error.h"
#include "platform/thread/thread.h"
#include "platform/ui/headless.h"
#include "projects/projects.h"
#include "shell/core/paths.h"
#include "run.h"

namespace {

namespace fs = std::filesystem;
namespace st = tav::store;
namespace ui = tav::ui;
using namespace tav::dict;
using tav::bench::benchDir;
using tav::bench::Clock;
using tav::bench::report;
using tav::bench::seconds;
using tav::bench::since;
using tav::bench::Timing;

constexpr int kProjects = 10'000;
// Projects the demo generator makes with their whole economy (its saves run
// through the forms' entries and take minutes per thousand); the rest of the
// 10,000 are copies of them.
constexpr int kGenerated = 300;
constexpr int kBudgetLines = 300;
constexpr int kPage = 12;  // the project list's design height
const char* const kCaption = "Prosjekter i fenvaldet";

// What the runs need of the data set.
struct Set {
  std::string dir;
  std::string middle;    // the project in the middle of the number order
  std::string leader;    // its leader
  std::string other;     // another leader
  std::string budget;    // the project with 300 budget lines
};

void nameFiles(const std::string& dir) {
  DAT.clear();
  DAT.DATASETT_NAVN = "Demo";
  DAT.DATAKATALOG = dir + "/data";
  DAT.FELLESFILER = dir + "/felles";
  DAT.OPPDRAGFILER = dir + "/oppdrag";
  tav::dict::PutDatasettInForce();
  GLO_PROGRAMPATH = dir;
  tav::shell::SetDataFileNames();
}

// The generated projects copied under new numbers ("9" and a running
// number) until there are 10,000, each with its assignment: the project
// list's rows as the generator makes them.
bool copyProjects() {
  std::vector<std::pair<ProsjektRecord, OppdragRecord>> made;
  PRO.set(PRO.PROSJEKT_KEY);
  for (PRO.next(); st::errorCode() == 0; PRO.next()) made.push_back({PRO, {}});
  for (auto& [p, o] : made) {
    OPP.OPPDRAG_NR = p.OPPDRAG_NR;
    OPP.get(OPP.OPPDRAG_KEY1);
    if (st::errorCode() != 0) OPP.clear();
    o = OPP;
  }
  if (made.empty()) return false;
  st::begin({&PRO, &OPP}, 30);
  for (int n = static_cast<int>(made.size()), i = 0; n < kProjects; ++n, ++i) {
    char nr[16];
    std::snprintf(nr, sizeof nr, "9%07d", i);
    static_cast<ProsjektRecord&>(PRO) = made[i % made.size()].first;
    PRO.OPPDRAG_NR = nr;
    PRO.add();
    static_cast<OppdragRecord&>(OPP) = made[i % made.size()].second;
    OPP.OPPDRAG_NR = nr;
    OPP.add();
    if (st::errorCode() != 0) {
      st::rollback();
      return false;
    }
  }
  st::commit();
  return st::errorCode() == 0;
}

bool fixture(Set& s) {
  s.dir = benchDir("prosjekt");
  if (!fs::exists(s.dir + "/oppdrag/Tavrik.db")) {
    std::fprintf(stderr, "prosjekt_bench: generating %d projects in %s (kept for later runs)\n", kGenerated,
                 s.dir.c_str());
    tav::demo::Options o;
    o.dir = s.dir;
    o.projects = kGenerated;
    tav::demo::Summary summary;
    std::string error;
    if (!tav::demo::Generate(o, summary, error)) {
      std::fprintf(stderr, "prosjekt_bench: %s\n", error.c_str());
      return false;
    }
    for (int i = 0; i < FileCount; ++i) FileOf(i).close();
  }
  nameFiles(s.dir);
  OpenFiles files{File_Prosjekt, File_Oppdrag, File_Budsjett};
  if (PRO.records() < static_cast<uint64_t>(kProjects) && !copyProjects()) return false;
  std::vector<std::pair<std::string, std::string>> projects;
  PRO.set(PRO.PROSJEKT_KEY);
  for (PRO.next(); st::errorCode() == 0; PRO.next()) projects.emplace_back(PRO.OPPDRAG_NR.clip(), PRO.PROSJEKTLEDER.clip());
  if (projects.size() < kProjects) return false;
  s.middle = projects[projects.size() / 2].first;
  s.leader = projects[projects.size() / 2].second;
  for (auto& p : projects)
    if (!p.second.empty() && p.second != s.leader) s.other = p.second;
  s.budget = projects[projects.size() / 2 + 1].first;
  // The project of 300 lines: its generated lines, topped up once.
  int lines = 0;
  BUD.clear();
  BUD.OPPDRAG_NR = s.budget;
  BUD.setAt(BUD.BUDSJETT_KEY);
  for (BUD.next(); st::errorCode() == 0 && BUD.OPPDRAG_NR.clip() == s.budget; BUD.next()) ++lines;
  if (lines < kBudgetLines) {
    st::begin({&BUD}, 30);
    for (int i = 0; lines < kBudgetLines; ++i) {
      char konto[16];
      std::snprintf(konto, sizeof konto, "9%03d", i);
      BUD.clear();
      BUD.OPPDRAG_NR = s.budget;
      BUD.KONTO_NR = konto;
      BUD.KONTO_TEKST = "Benkekonto " + std::to_string(i);
      BUD.BUDSJETT_1 = BUD.BUDSJETT_2 = 1000 + i;
      BUD.add();
      if (st::errorCode() == 0) ++lines;
    }
    st::commit();
  }
  return true;
}

// The plain program: pages of projects with their assignments, and the
// budget tab's page and sums.
struct Plain {
  sqlite3* db = nullptr;
  sqlite3* data = nullptr;
  sqlite3_stmt *from = nullptr, *after = nullptr, *search = nullptr, *leader = nullptr, *budget = nullptr,
               *sums = nullptr;
  std::string last;
  static constexpr const char* kCols =
      "SELECT p.\"OPPDRAG_NR\",o.\"STED\",o.\"SAK\",p.\"BUDSJETT\",p.\"KONTRAKT\",p.\"FORVENTET\",p.\"FAKTURA\","
      "p.\"STAT_MENGDE\",o.\"FERDIG_DATO\",p.\"KOMMENTAR\" FROM \"Prosjekt\" p LEFT JOIN \"Oppdrag\" o "
      "ON o.\"OPPDRAG_NR\"=p.\"OPPDRAG_NR\" AND NOT (o.\"OPPDRAG_NR\" = '') ";
  explicit Plain(const std::string& dir) {
    db = tav::bench::openPlain(dir + "/oppdrag");
    data = tav::bench::openPlain(dir + "/data");
    using tav::bench::prepare;
    const std::string page = " ORDER BY p.\"OPPDRAG_NR\" LIMIT " + std::to_string(kPage);
    // The key's own condition, so SQLite walks its (partial) index.
    const std::string key = "NOT (p.\"OPPDRAG_NR\" = '') AND ";
    prepare(db, std::string(kCols) + "WHERE " + key + "p.\"OPPDRAG_NR\">=?" + page, &from);
    prepare(db, std::string(kCols) + "WHERE " + key + "p.\"OPPDRAG_NR\">?" + page, &after);
    prepare(db,
         std::string(kCols) +
             "WHERE NOT (p.\"OPPDRAG_NR\" = '') AND instr(upper(o.\"OPPDRAG_NR\"||o.\"STED\"||o.\"SAK\"||o.\"ADRESSE\"||o.\"POSTNUMMER\"||"
             "o.\"TELEFON\"||o.\"OPPDRAG_ART\"||o.\"KUNDE_NR\"||o.\"KONTONR\"||o.\"KONTAKTPERS\"||o.\"SAKSBEH\"),?)" +
             page,
         &search);
    prepare(db,
         std::string(kCols) + "WHERE NOT (p.\"PROSJEKTLEDER\" = '' AND p.\"OPPDRAG_NR\" = '') AND p.\"PROSJEKTLEDER\"=? ORDER BY p.\"PROSJEKTLEDER\",p.\"OPPDRAG_NR\" LIMIT " +
             std::to_string(kPage),
         &leader);
    prepare(data, "SELECT \"KONTO_NR\",\"KONTO_TEKST\",\"BUDSJETT_1\",\"BUDSJETT_2\",\"KONTRAKT\",\"FORVENTET\",\"FAKTURERT\" "
               "FROM \"Budsjett\" WHERE \"OPPDRAG_NR\"=? ORDER BY \"OPPDRAG_NR\",\"KONTO_NR\" LIMIT 10",
         &budget);
    prepare(data, "SELECT SUM(\"BUDSJETT_1\"),SUM(\"BUDSJETT_2\"),SUM(\"KONTRAKT\"),SUM(\"FORVENTET\"),"
               "SUM(\"FAKTURERT\") FROM \"Budsjett\" WHERE \"OPPDRAG_NR\"=?",
         &sums);
  }
  ~Plain() {
    for (sqlite3_stmt* s : {from, after, search, leader, budget, sums}) sqlite3_finalize(s);
    sqlite3_close(db);
    sqlite3_close(data);
  }
  int run(sqlite3_stmt* s, const std::string& bind) {
    sqlite3_bind_text(s, 1, bind.c_str(), -1, SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(s); ++c) sqlite3_column_text(s, c);
      last = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      ++rows;
    }
    sqlite3_reset(s);
    return rows;
  }
};

struct Screen {
  tav::framework::UiMessages boxes;
  ui::headless::Driver drv{std::chrono::seconds(120)};
  Screen() { SetMessageService(&boxes); }
  ~Screen() { SetMessageService(nullptr); }
  ui::WindowHandle open(const std::string& current) {
    GLO_OPPDRAG_NR = current;
    tav::START(tav::projects::BrowseProsjekt);
    return drv.waitWindow(kCaption);
  }
  void close(ui::WindowHandle w) {
    drv.press(w, "CLOSE");
    drv.waitClosed(w);
  }
};

bool setUp(benchmark::State& state, Set& s) {
  Glo_Ident = "VEVOZU";
  Glo_Prosjektleder = "";
  GLO_IKKEAVSLUTTET = 0;
  if (!fixture(s)) {
    state.SkipWithError("the demo data set could not be made");
    return false;
  }
  return true;
}

void OpenAtMiddle(benchmark::State& state) {
  Set s;
  if (!setUp(state, s)) return;
  Plain plain(s.dir);
  Screen screen;
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (plain.run(plain.from, s.middle) != kPage) return state.SkipWithError("plain: no page");
    t.plain += since(t0);
    t0 = Clock::now();
    const auto w = screen.open(s.middle);
    t.list += since(t0);
    t.own += seconds(screen.drv.busy(w));
    if (screen.drv.rows(w, "BROWSE_1").size() != kPage) return state.SkipWithError("browse: no page");
    state.PauseTiming();
    screen.close(w);
    state.ResumeTiming();
    ++t.n;
  }
  report(state, t, "browse_ms");
}

void PageDown(benchmark::State& state) {
  Set s;
  if (!setUp(state, s)) return;
  Plain plain(s.dir);
  Screen screen;
  const auto w = screen.open(s.middle);
  plain.run(plain.from, s.middle);
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (plain.run(plain.after, plain.last) == 0) {
      state.PauseTiming();
      screen.drv.scroll(w, "BROWSE_1", ui::Ev::ScrollTop);
      plain.run(plain.from, "");
      state.ResumeTiming();
      continue;
    }
    t.plain += since(t0);
    const auto busy0 = screen.drv.busy(w);
    t0 = Clock::now();
    screen.drv.scroll(w, "BROWSE_1", ui::Ev::PageDown);
    t.list += since(t0);
    t.own += seconds(screen.drv.busy(w) - busy0);
    ++t.n;
  }
  screen.close(w);
  report(state, t, "browse_ms");
}

void Locator(benchmark::State& state) {
  Set s;
  if (!setUp(state, s)) return;
  Plain plain(s.dir);
  Screen screen;
  const auto w = screen.open(s.middle);
  Timing t;
  int i = 0;
  for (auto _ : state) {
    const std::string digit = (i++ % 2) ? "1" : "2";
    auto t0 = Clock::now();
    plain.run(plain.from, digit);
    t.plain += since(t0);
    const auto busy0 = screen.drv.busy(w);
    t0 = Clock::now();
    screen.drv.type(w, "BROWSE_1", digit);
    t.list += since(t0);
    t.own += seconds(screen.drv.busy(w) - busy0);
    ++t.n;
  }
  screen.close(w);
  report(state, t, "browse_ms");
}

void FilterOne(benchmark::State& state) {
  Set s;
  if (!setUp(state, s)) return;
  Plain plain(s.dir);
  Screen screen;
  const auto w = screen.open(s.middle);
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (plain.run(plain.search, s.middle) != 1) return state.SkipWithError("plain: not one project");
    t.plain += since(t0);
    const auto busy0 = screen.drv.busy(w);
    t0 = Clock::now();
    screen.drv.set(w, "LOC_FILTER", s.middle);
    t.list += since(t0);
    t.own += seconds(screen.drv.busy(w) - busy0);
    if (screen.drv.rows(w, "BROWSE_1").size() != 1) return state.SkipWithError("browse: not one project");
    state.PauseTiming();
    screen.drv.set(w, "LOC_FILTER", "");
    state.ResumeTiming();
    ++t.n;
  }
  screen.close(w);
  report(state, t, "browse_ms");
}

// "Kun egne saker" (own = true) or the leader drop list, switched on
// (timed) and off again.
void LeaderState(benchmark::State& state, bool own) {
  Set s;
  if (!setUp(state, s)) return;
  Glo_Ident = s.leader;
  Plain plain(s.dir);
  Screen screen;
  const auto w = screen.open(s.middle);
  if (!own) screen.drv.set(w, "GLO_PROSJEKTLEDER", s.other);
  Timing t;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (plain.run(plain.leader, s.leader) == 0) return state.SkipWithError("plain: no projects of the leader");
    t.plain += since(t0);
    const auto busy0 = screen.drv.busy(w);
    t0 = Clock::now();
    if (own)
      screen.drv.check(w, "GLO_KUNEGNE", true);
    else
      screen.drv.set(w, "GLO_PROSJEKTLEDER", s.leader);
    t.list += since(t0);
    t.own += seconds(screen.drv.busy(w) - busy0);
    state.PauseTiming();
    if (own)
      screen.drv.check(w, "GLO_KUNEGNE", false);
    else
      screen.drv.set(w, "GLO_PROSJEKTLEDER", s.other);
    state.ResumeTiming();
    ++t.n;
  }
  screen.close(w);
  Glo_Prosjektleder = "";
  report(state, t, "browse_ms");
}
void OwnProjects(benchmark::State& state) { LeaderState(state, true); }
void OneLeader(benchmark::State& state) { LeaderState(state, false); }

void BudgetTab(benchmark::State& state) {
  Set s;
  if (!setUp(state, s)) return;
  Plain plain(s.dir);
  Screen screen;
  const auto w = screen.open(s.middle);
  Timing t;
  for (auto _ : state) {
    // Another project first, so the tab's lists are read for this one.
    state.PauseTiming();
    screen.drv.chooseTab(w, "TAB_PROSJEKT");
    const auto rows = screen.drv.rows(w, "BROWSE_1");
    int at = 0;
    for (size_t r = 0; r < rows.size(); ++r)
      if (rows[r][0] == s.budget) at = static_cast<int>(r) + 1;
    if (at < 2) return state.SkipWithError("browse: the project of 300 lines is not on the page");
    // The tab read for the neighbour, so this project's lines are read anew.
    screen.drv.choose(w, "BROWSE_1", at - 1);
    screen.drv.chooseTab(w, "TAB_BUDSJETT");
    screen.drv.chooseTab(w, "TAB_PROSJEKT");
    screen.drv.choose(w, "BROWSE_1", at);
    state.ResumeTiming();
    auto t0 = Clock::now();
    plain.run(plain.budget, s.budget);
    plain.run(plain.sums, s.budget);
    t.plain += since(t0);
    const auto busy0 = screen.drv.busy(w);
    t0 = Clock::now();
    screen.drv.chooseTab(w, "TAB_BUDSJETT");
    t.list += since(t0);
    t.own += seconds(screen.drv.busy(w) - busy0);
    if (screen.drv.rows(w, "BUD_LIST").empty()) return state.SkipWithError("browse: no budget lines");
    ++t.n;
  }
  screen.close(w);
  report(state, t, "browse_ms");
}

BENCHMARK(OpenAtMiddle)->Unit(benchmark::kMillisecond);
BENCHMARK(PageDown)->Unit(benchmark::kMillisecond);
BENCHMARK(Locator)->Unit(benchmark::kMillisecond);
BENCHMARK(FilterOne)->Unit(benchmark::kMillisecond);
BENCHMARK(OwnProjects)->Unit(benchmark::kMillisecond);
BENCHMARK(OneLeader)->Unit(benchmark::kMillisecond);
BENCHMARK(BudgetTab)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  tav::thread::onThreadEnd(st::releaseThreadConnection);
  benchmark::Initialize(&argc, argv);
  const int errors = tav::bench::RunBenchmarks();
  benchmark::Shutdown();
  return errors > 0 ? 1 : 0;
}
