// What the benchmarks share: where their kept data sets live and how their
// files are named, the store's error check, the plain SQLite reader's
// connection and steps, and the list-beside-plain timing counters.
#pragma once

#include <benchmark/benchmark.h>
#include <errno.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/shared.h"
#include "platform/store/error.h"
#include "shell/core/paths.h"

namespace tav::bench {

using Clock = std::chrono::steady_clock;

// $TMPDIR/tavrik-bench/<name> (or under /tmp), made if missing; data sets
// built there are kept for later runs.
inline std::string benchDir(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  const std::filesystem::path p = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "tavrik-bench" / name;
  std::filesystem::create_directories(p);
  return p.string();
}

inline double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Names every file into `dir`, as a one-directory data set would.
inline void nameFiles(const std::string& dir) {
  using namespace tav::dict;
  DAT.clear();
  DAT.DATAKATALOG = dir;
  DAT.FELLESFILER = dir;
  DAT.OPPDRAGFILER = dir;
  tav::dict::PutDatasettInForce();
  GLO_PROGRAMPATH = dir;
  tav::shell::SetDataFileNames();
  FileName_Datasett = dir + "\\Datasett.tps";  // the frame's to set: never the current directory
}

// False, with the store's error told on stderr, when the last store call
// `what` failed.
inline bool ok(const char* what) {
  if (tav::store::errorCode() == 0) return true;
  std::fprintf(stderr, "%s: %s failed: %d %s\n", program_invocation_short_name, what, tav::store::errorCode(),
               tav::store::errorText().c_str());
  return false;
}

// The keys' case-blind order, enough for the plain reader's ASCII data: the
// tables declare it, so SQLite needs it to compare key columns at all.
inline int collateNoCase(void*, int n1, const void* p1, int n2, const void* p2) {
  auto a = static_cast<const unsigned char*>(p1);
  auto b = static_cast<const unsigned char*>(p2);
  for (int i = 0, n = n1 > n2 ? n1 : n2; i < n; ++i) {
    unsigned char x = i < n1 ? a[i] : ' ', y = i < n2 ? b[i] : ' ';
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// The data set's database in `dir`, read-only, for the plain reader.
inline sqlite3* openPlain(const std::string& dir) {
  sqlite3* db = nullptr;
  sqlite3_open_v2((dir + "/Tavrik.db").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_create_collation_v2(db, "TAVNOCASE", SQLITE_UTF8, nullptr, collateNoCase, nullptr);
  return db;
}

// `sql` prepared into `*s` on the plain reader's `db`; a query SQLite
// refuses is told on stderr (the step that uses it then finds no rows).
inline void prepare(sqlite3* db, const std::string& sql, sqlite3_stmt** s) {
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, s, nullptr) != SQLITE_OK)
    std::fprintf(stderr, "plain reader: %s\n", sqlite3_errmsg(db));
}

// Steps `s` to its end reading every column as text, as a list fills its
// rows, and resets it for the next bind; the rows read.
inline int drain(sqlite3_stmt* s) {
  int rows = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(s); ++c) sqlite3_column_text(s, c);
    ++rows;
  }
  sqlite3_reset(s);
  return rows;
}

inline double seconds(std::chrono::nanoseconds d) { return std::chrono::duration<double>(d).count(); }

// Seconds spent by the system (`list`) and by plain SQLite over `n` steps;
// `own`, when a bench sums it, is the window thread's own part of `list`
// (ui::headless::Driver::busy), the rest being the handoff between threads.
struct Timing {
  double list = 0, plain = 0, own = 0;
  int64_t n = 0;
};

// Both times per step and their ratio (system / plain); `counter` names the
// system's time. The window thread's own time and its ratio to plain when
// summed.
inline void report(benchmark::State& state, const Timing& t, const char* counter) {
  state.counters[counter] = t.list / t.n * 1e3;
  state.counters["plain_ms"] = t.plain / t.n * 1e3;
  state.counters["ratio"] = t.list / t.plain;
  if (t.own > 0) {
    state.counters["own_ms"] = t.own / t.n * 1e3;
    state.counters["own_ratio"] = t.own / t.plain;
  }
}

}  // namespace tav::bench
