// The alert tree and the start-up check, beside plain SQLite reading the
// same rows in the same run:
//   TreeClosed   LoadVarselTree of a project with 2,000 cases (20,000
//                notices), every case closed: the cases and one probe per
//                case for a notice; against the same reads in SQL.
//   TreeAllOpen  the same with every case opened: all notices read and
//                their types looked up; against the same in SQL.
//   CheckOverdue the start-up check of a user with 100,000 open notices,
//                none due: each read with its type; against the same in SQL.
// The data set is built once and kept in $TMPDIR/tavrik-bench/alerts.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <set>
#include <string>

#include "alerts/alerts.h"
#include "bench.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "dictionary/open.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "shell/core/paths.h"
#include "shell/startup.h"
#include "run.h"

namespace {

namespace st = tav::store;
using namespace tav::dict;
using tav::bench::Clock;
using tav::bench::nameFiles;
using tav::bench::ok;
using tav::bench::report;
using tav::bench::since;
using tav::bench::Timing;

// Times the alert tree and the start-up notice check against hand-written SQL over one stored data
// set. Both benchmark bodies first call fixture, which fills global record buffers and adds them,
// then open a Plain reader on the same directory. A pass runs the system's call and the plain
// query in turn and adds their seconds to a Timing, which report turns into counters. The notices
// form two groups that the queries keep apart: kProject's belong to another user, and kUser's lie
// in other projects.
constexpr int kCases = 2'000, kPerCase = 10;
constexpr int kOpenNotices = 100'000;
const char* const kProject = "24001001";
const char* const kUser = "BENCH";

// Fills the shared V_L record and adds it. clear() comes first so that fields not set here,
// IVARETATT_DATO among them, carry nothing over from the notice before. Odd numbers get one type
// and even numbers the other; fixture stores both under NS 8405, so a type lookup finds its row.
void addNotice(const std::string& project, int caseNr, int nr, const char* user, int32_t frist) {
  V_L.clear();
  V_L.OPPDRAG_NR = project;
  V_L.NR = caseNr;
  V_L.VARSEL_NR = nr;
  V_L.ANSVARLIG = user;
  V_L.STANDARD = "NS 8405";
  V_L.TYPE = nr % 2 ? "Varsel om endring" : "Krav om vederlag";
  V_L.FRIST = frist;
  V_L.TEKST = "Varsel " + std::to_string(nr);
  V_L.add();
}

bool fixture(const std::string& dir) {
  nameFiles(dir);
  for (st::File* f : std::initializer_list<st::File*>{&VAR, &V_L, &V_T, &END, &PRO, &OPP, &KON})
    OpenDataFile(*f);
  // The notice count is the sign of a finished build: 2,000 * 10 + 100,000 = 120,000. A build that
  // stopped after its first commit holds 70,000 and is made again. Changing only texts, dates or
  // types below leaves the count alone, so the old directory has to be removed for such a change
  // to show.
  if (V_L.records() == static_cast<uint64_t>(kCases * kPerCase + kOpenNotices)) return true;
  std::fprintf(stderr, "alerts_bench: building the alerts in %s (kept for later runs)\n", dir.c_str());
  for (st::File* f : std::initializer_list<st::File*>{&VAR, &V_L, &V_T, &END, &PRO, &OPP, &KON}) {
    f->create();
    f->open();
  }
  // A notice is due once FRIST less its type's VARSELDAGER is no later than today. With 400 and 5
  // that happens 395 days after the build.
  const int32_t far = tav::Today() + 400;
  st::begin({&VAR, &V_L, &V_T, &PRO}, 30);
  for (const char* t : {"Varsel om endring", "Krav om vederlag"}) {
    V_T.clear();
    V_T.STANDARD = "NS 8405";
    V_T.TYPE = t;
    V_T.VARSELDAGER = 5;
    V_T.add();
  }
  PRO.clear();
  PRO.OPPDRAG_NR = kProject;
  PRO.add();
  for (int c = 1; c <= kCases; ++c) {
    VAR.clear();
    VAR.OPPDRAG_NR = kProject;
    VAR.NR = c;
    VAR.SAK_NR = "2025/" + std::to_string(c);
    VAR.TEKST = "Sak " + std::to_string(c);
    VAR.KONTRAKT_NR = c % 7;
    VAR.add();
    for (int n = 1; n <= kPerCase; ++n) addNotice(kProject, c, n, "ANNEN", far);
    if (!ok("add case")) return false;
  }
  // The user's open notices, in other projects' cases, none due.
  for (int i = 0; i < kOpenNotices; ++i) {
    // Gives each notice its own key: ten projects of 1,000 cases with ten notices. For i = 12345
    // the project is B0000001, the case 2345 / 10 + 1 = 235 and the notice 5 + 1 = 6.
    char p[16];
    std::snprintf(p, sizeof p, "B%07d", i / 10'000);
    addNotice(p, i % 10'000 / kPerCase + 1, i % kPerCase + 1, kUser, far);
    // True at i = 49,999 and 99,999. The transaction begun after the second one stays empty and is
    // closed by the commit below the loop.
    if (i % 50'000 == 49'999) {
      st::commit();
      if (!ok("commit")) return false;
      st::begin({&VAR, &V_L, &V_T, &PRO}, 30);
    }
  }
  st::commit();
  return ok("commit");
}

// Keeps the connection and five prepared statements for a whole benchmark, so preparing them stays
// outside the timed passes. The methods read columns by position, so a changed SELECT list must be
// followed there.
struct Plain {
  sqlite3* db = nullptr;
  sqlite3_stmt *cases = nullptr, *probe = nullptr, *notices = nullptr, *type = nullptr, *mine = nullptr;
  explicit Plain(const std::string& dir) {
    db = tav::bench::openPlain(dir);
    // Each query names its key's condition, so SQLite reads by the same
    // (partial) index the store does.
    sqlite3_prepare_v2(db,
                       "SELECT OPPDRAG_NR, NR, SAK_NR, KONTRAKT_NR, TEKST, IVARETATT_DATO, ENDRING_NR FROM Varsel "
                       "WHERE NOT (OPPDRAG_NR = '' AND NR = 0) AND OPPDRAG_NR = ?1 ORDER BY OPPDRAG_NR, NR",
                       -1, &cases, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT 1 FROM Varsel_L WHERE NOT (OPPDRAG_NR = '' AND NR = 0 AND VARSEL_NR = 0) "
                       "AND OPPDRAG_NR = ?1 AND NR = ?2 ORDER BY OPPDRAG_NR, NR, VARSEL_NR LIMIT 1",
                       -1, &probe, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT VARSEL_NR, TYPE, STANDARD, DATO, FRIST, IVARETATT_DATO, TEKST FROM Varsel_L "
                       "WHERE NOT (OPPDRAG_NR = '' AND NR = 0 AND VARSEL_NR = 0) "
                       "AND OPPDRAG_NR = ?1 AND NR = ?2 ORDER BY OPPDRAG_NR, NR, VARSEL_NR",
                       -1, &notices, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT VARSELDAGER FROM Varsel_Type WHERE NOT (STANDARD = '' AND TYPE = '') "
                       "AND STANDARD = ?1 AND TYPE = ?2",
                       -1, &type, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT OPPDRAG_NR, TYPE, STANDARD, FRIST, IVARETATT_DATO FROM Varsel_L "
                       "WHERE NOT (ANSVARLIG = '' AND IVARETATT_DATO = 0 AND OPPDRAG_NR = '' AND NR = 0 AND "
                       "VARSEL_NR = 0) AND ANSVARLIG = ?1 ORDER BY ANSVARLIG, IVARETATT_DATO, OPPDRAG_NR, NR, "
                       "VARSEL_NR",
                       -1, &mine, nullptr);
  }
  ~Plain() {
    // Statements go before the connection, because sqlite3_close refuses while one is not
    // finalized.
    for (sqlite3_stmt* s : {cases, probe, notices, type, mine}) sqlite3_finalize(s);
    sqlite3_close(db);
  }
  // Reads VARSELDAGER for the notice that `from` stands on; std and typ are the positions of its
  // STANDARD and TYPE columns. The reset comes first because the statement may still stand on the
  // last lookup's row, where SQLite refuses a bind. A type without a row gives 0.
  int64_t typeDays(sqlite3_stmt* from, int std, int typ) {
    sqlite3_reset(type);
    sqlite3_bind_text(type, 1, reinterpret_cast<const char*>(sqlite3_column_text(from, std)), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(type, 2, reinterpret_cast<const char*>(sqlite3_column_text(from, typ)), -1, SQLITE_TRANSIENT);
    return sqlite3_step(type) == SQLITE_ROW ? sqlite3_column_int64(type, 0) : 0;
  }
  // Counts from 1, so this data gives 1 + 2,000 = 2,001 with the cases closed and 2,001 + 20,000 =
  // 22,001 with them open.
  int64_t tree(bool open) {
    int64_t rows = 1;
    sqlite3_reset(cases);
    sqlite3_bind_text(cases, 1, kProject, -1, SQLITE_STATIC);
    while (sqlite3_step(cases) == SQLITE_ROW) {
      ++rows;
      sqlite3_stmt* s = open ? notices : probe;
      sqlite3_reset(s);
      sqlite3_bind_text(s, 1, kProject, -1, SQLITE_STATIC);
      sqlite3_bind_int(s, 2, sqlite3_column_int(cases, 1));
      while (sqlite3_step(s) == SQLITE_ROW) {
        if (!open) break;
        rows += typeDays(s, 2, 1) >= 0;
      }
    }
    return rows;
  }
  int64_t overdue() {
    int64_t due = 0;
    sqlite3_reset(mine);
    sqlite3_bind_text(mine, 1, kUser, -1, SQLITE_STATIC);
    const int64_t today = tav::Today();
    // The type is looked up only when IVARETATT_DATO is 0, which holds for all 100,000 rows here.
    while (sqlite3_step(mine) == SQLITE_ROW)
      if (sqlite3_column_int64(mine, 4) == 0 && sqlite3_column_int64(mine, 3) - typeDays(mine, 2, 1) <= today) ++due;
    return due;
  }
};

void Tree(benchmark::State& state, bool open) {
  const std::string dir = tav::bench::benchDir("alerts");
  if (!fixture(dir)) {
    state.SkipWithError("fixture");
    return;
  }
  Plain plain(dir);
  Str<8> project;
  project = kProject;
  Timing t;
  size_t rows = 0;
  for (auto _ : state) {
    std::set<st::Position> opened;
    auto t0 = Clock::now();
    rows = tav::alerts::LoadVarselTree(project, 0, opened, open, tav::Today()).rows.size();
    t.list += since(t0);
    t0 = Clock::now();
    benchmark::DoNotOptimize(plain.tree(open));
    t.plain += since(t0);
    ++t.n;
  }
  state.counters["rows"] = static_cast<double>(rows);
  report(state, t, "tree_ms");
}

void BM_TreeClosed(benchmark::State& state) { Tree(state, false); }
void BM_TreeAllOpen(benchmark::State& state) { Tree(state, true); }

void BM_CheckOverdue(benchmark::State& state) {
  const std::string dir = tav::bench::benchDir("alerts");
  if (!fixture(dir)) {
    state.SkipWithError("fixture");
    return;
  }
  Plain plain(dir);
  HeadlessMessages quiet;
  SetMessageService(&quiet);
  // Has to be the ANSVARLIG that plain.overdue selects by, so that both sides check the same
  // notices.
  Glo_Ident = kUser;
  Timing t;
  for (auto _ : state) {
    bool alert = false, change = false;
    auto t0 = Clock::now();
    tav::shell::CheckOverdue(alert, change, nullptr);
    t.list += since(t0);
    t0 = Clock::now();
    benchmark::DoNotOptimize(plain.overdue());
    t.plain += since(t0);
    ++t.n;
    if (alert || !quiet.shown().empty()) state.SkipWithError("a notice was due");
  }
  // quiet is a local, so the service is taken away before it goes out of scope.
  SetMessageService(nullptr);
  report(state, t, "check_ms");
}

// The library's own time takes in the system and the plain reader together; the counters set by
// report tell them apart.
BENCHMARK(BM_TreeClosed)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TreeAllOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CheckOverdue)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return tav::bench::BenchMain(argc, argv); }
