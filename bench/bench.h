// What the benchmarks share: where their kept data sets live, the plain
// SQLite reader's connection, and the list-beside-plain timing counters.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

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

// Seconds spent by the system (`list`) and by plain SQLite over `n` steps.
struct Timing {
  double list = 0, plain = 0;
  int64_t n = 0;
};

// Both times per step and their ratio (system / plain); `counter` names the
// system's time.
inline void report(benchmark::State& state, const Timing& t, const char* counter) {
  state.counters[counter] = t.list / t.n * 1e3;
  state.counters["plain_ms"] = t.plain / t.n * 1e3;
  state.counters["ratio"] = t.list / t.plain;
}

}  // namespace tav::bench
