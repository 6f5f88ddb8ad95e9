// The record store beside plain SQLite on the same table:
//   KeyWalk   walking BUD:BUDSJETT_KEY over 1,000,000 budget lines with
//             set()/next() until 33, against a prepared SELECT of the same
//             columns ordered by the same index, stepped to the end;
//   Add100k   adding 100,000 budget lines in one transaction with add(),
//             against a prepared INSERT of the same columns in one
//             transaction.
// Each iteration runs the plain loop and then the store's, so both see the
// same machine state; the counters give both times and their ratio (store
// time / plain time). The walk's table is built once and kept in the temp
// directory ($TMPDIR or /tmp, "tavrik-bench/walk") for later runs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dictionary/files.h"
#include "platform/store/error.h"
#include "run.h"

namespace {

namespace fs = std::filesystem;
namespace store = tav::store;
using Clock = std::chrono::steady_clock;

constexpr int kWalkRecords = 1'000'000;
constexpr int kAddRecords = 100'000;
constexpr int kLinesPerProject = 40;

std::string benchDir(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  fs::path p = fs::path(tmp && *tmp ? tmp : "/tmp") / "tavrik-bench" / name;
  fs::create_directories(p);
  return p.string();
}

// The i-th budget line of the fixtures: 40 accounts per project, projects in
// number order, as a data set that grew project by project.
void makeRecord(int i) {
  static const char* const kAccounts[kLinesPerProject] = {
      "11", "12", "13", "14", "15", "21", "22", "23", "24", "25", "26", "27", "28", "29",
      "31", "32", "33", "36", "37", "41", "43", "44", "45", "52", "54", "56", "62", "71",
      "72", "73", "74", "76", "77", "81", "82", "83", "84", "85", "91", "95"};
  const int project = i / kLinesPerProject;
  const char* account = kAccounts[i % kLinesPerProject];
  char nr[16];
  std::snprintf(nr, sizeof nr, "%02d%03d%03d", 18 + project % 8, project / 8 % 999 + 1, project / 7992 + 1);
  BUD.clear();
  BUD.OPPDRAG_NR.setRaw(nr);
  BUD.KONTO_NR.setRaw(account);
  BUD.KTO_GRUPPE.setRaw(account[0] == '7' ? "2" : account[0] == '8' ? "3" : account[0] == '9' ? "4" : "1");
  BUD.KONTO_TEKST.setRaw("Budsjettpost");
  BUD.MVAKODE.setRaw("1");
  int32_t amount = static_cast<int32_t>((static_cast<uint32_t>(i) * 2654435761u) % 5000u + 1) * 1000;
  BUD.BUDSJETT_1 = amount;
  BUD.BUDSJETT_2 = amount;
  BUD.FORVENTET = amount;
  BUD.AVG_MVA_INN = 1;
  BUD.AVG_MVA_SATS = 25.0;
  BUD.FORV_ENDR = 1;
  BUD.GODKJ_DATO = 80000 + i % 3000;
  BUD.GODKJ_DATO_2 = 80000 + i % 3000;
  BUD.REG_DATO = 80000 + i % 3000;
  BUD.REG_IDENT.setRaw("BENCH");
}

bool ok(const char* what) {
  if (store::errorCode() == 0) return true;
  std::fprintf(stderr, "store_bench: %s failed: %d %s %s\n", what, store::errorCode(),
               store::errorText().c_str(), store::fileErrorText().c_str());
  return false;
}

// ---- plain SQLite -----------------------------------------------------------

// The keys' collation, for preparing statements over the store's tables on a
// connection of our own. A walk along an index never calls it.
int collateNoCase(void*, int n1, const void* p1, int n2, const void* p2) {
  auto a = static_cast<const unsigned char*>(p1);
  auto b = static_cast<const unsigned char*>(p2);
  int n = n1 > n2 ? n1 : n2;
  for (int i = 0; i < n; ++i) {
    unsigned char x = i < n1 ? a[i] : ' ', y = i < n2 ? b[i] : ' ';
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// One connection on one thread, as the store's own: no per-call mutex.
sqlite3* openPlain(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "store_bench: cannot open %s\n", path.c_str());
    std::exit(1);
  }
  sqlite3_create_collation_v2(db, "TAVNOCASE", SQLITE_UTF8, nullptr, collateNoCase, nullptr);
  return db;
}

void exec(sqlite3* db, const std::string& sql) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    std::fprintf(stderr, "store_bench: %s: %s\n", sql.c_str(), msg ? msg : "");
    std::exit(1);
  }
}

std::vector<std::string> column(sqlite3* db, const std::string& sql) {
  std::vector<std::string> out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "store_bench: %s: %s\n", sql.c_str(), sqlite3_errmsg(db));
    std::exit(1);
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    auto t = sqlite3_column_text(st, 0);
    out.push_back(t ? reinterpret_cast<const char*>(t) : "");
  }
  sqlite3_finalize(st);
  return out;
}

std::vector<std::string> columnsOf(sqlite3* db, const char* table) {
  std::vector<std::string> out;
  sqlite3_stmt* st = nullptr;
  std::string sql = std::string("PRAGMA table_info(\"") + table + "\")";
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) out.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  sqlite3_finalize(st);
  return out;
}

std::string joinQuoted(const std::vector<std::string>& names) {
  std::string s;
  for (const auto& n : names) s += (s.empty() ? "\"" : ",\"") + n + "\"";
  return s;
}

// The SELECT a plain program would write for the key walk: the table's
// columns, the key's columns in ORDER BY, and the key's partial-index
// condition so SQLite can walk the index.
std::string walkSql(sqlite3* db) {
  std::string index = column(db, "SELECT sql FROM sqlite_master WHERE type='index' AND name='BUDSJETT_KEY'").at(0);
  std::string where;
  if (auto w = index.find(" WHERE "); w != std::string::npos) where = index.substr(w);
  std::string cols = index.substr(index.find('(') + 1);
  cols = cols.substr(0, cols.find(')'));
  return "SELECT " + joinQuoted(columnsOf(db, "Budsjett")) + " FROM \"Budsjett\"" + where + " ORDER BY " + cols;
}

// What a plain program knows of its columns: the accessor each one needs.
enum class Get { Integer, Real, Text };
std::vector<Get> accessorsOf(sqlite3* db) {
  std::vector<Get> out;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA table_info(\"Budsjett\")", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    out.push_back(type.find("INT") != std::string::npos   ? Get::Integer
                  : type.find("REAL") != std::string::npos ? Get::Real
                                                           : Get::Text);
  }
  sqlite3_finalize(st);
  return out;
}

// Reads every column of the current row with the one call its type needs;
// text is copied out, as a caller that keeps it must.
int64_t readRow(sqlite3_stmt* st, const std::vector<Get>& get, char* buf) {
  int64_t sink = 0;
  const int n = static_cast<int>(get.size());
  for (int c = 0; c < n; ++c) {
    switch (get[c]) {
      case Get::Integer: sink += sqlite3_column_int64(st, c); break;
      case Get::Real: sink += static_cast<int64_t>(sqlite3_column_double(st, c)); break;
      case Get::Text: {
        const unsigned char* t = sqlite3_column_text(st, c);
        int bytes = sqlite3_column_bytes(st, c);
        std::memcpy(buf, t, static_cast<size_t>(bytes));
        sink += bytes;
        break;
      }
    }
  }
  return sink;
}

// ---- results ------------------------------------------------------------------

struct Result {
  double storeSeconds = 0, plainSeconds = 0;
  int64_t iterations = 0;
};
Result gWalk, gAdd;

void report(benchmark::State& state, const Result& r) {
  state.counters["store_ms"] = r.storeSeconds / r.iterations * 1e3;
  state.counters["plain_ms"] = r.plainSeconds / r.iterations * 1e3;
  state.counters["ratio"] = r.storeSeconds / r.plainSeconds;
}

// ---- the key walk -------------------------------------------------------------

// Opens the walk's table, building it when it is missing or incomplete.
bool walkFixture(const std::string& dir) {
  tav::dict::FileName_Budsjett = dir + "\\Budsjett.TPS";
  BUD.open();
  if (store::errorCode() == 0 && BUD.records() == static_cast<uint64_t>(kWalkRecords)) return true;
  BUD.close();
  std::fprintf(stderr, "store_bench: building %d budget lines in %s (kept for later runs)\n", kWalkRecords,
               dir.c_str());
  BUD.create();
  if (!ok("create")) return false;
  BUD.open();
  if (!ok("open")) return false;
  store::begin({&BUD}, 30);
  for (int i = 0; i < kWalkRecords; ++i) {
    makeRecord(i);
    BUD.add();
    if (!ok("add")) {
      store::rollback();
      return false;
    }
  }
  store::commit();
  return ok("commit");
}

void KeyWalk(benchmark::State& state) {
  const std::string dir = benchDir("walk");
  if (!walkFixture(dir)) {
    state.SkipWithError("the walk's table could not be built");
    return;
  }
  sqlite3* db = openPlain(dir + "/Tavrik.db", SQLITE_OPEN_READONLY);
  const std::string sql = walkSql(db);
  for (const auto& step : column(db, "EXPLAIN QUERY PLAN " + sql)) {
    if (step.find("TEMP B-TREE") != std::string::npos) {
      state.SkipWithError(("the plain walk does not follow the index: " + step).c_str());
      sqlite3_close(db);
      return;
    }
  }
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  const std::vector<Get> get = accessorsOf(db);
  static char buf[4096];
  Result r;
  for (auto _ : state) {
    auto t0 = Clock::now();
    int64_t plainRows = 0, sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      sink += readRow(st, get, buf);
      ++plainRows;
    }
    sqlite3_reset(st);
    auto t1 = Clock::now();

    int64_t storeRows = 0;
    BUD.clear();
    BUD.set(BUD.BUDSJETT_KEY);
    for (;;) {
      BUD.next();
      if (store::errorCode() != 0) break;
      sink += BUD.BUDSJETT_2;
      ++storeRows;
    }
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(sink);

    if (store::errorCode() != store::NoRecErr || storeRows != kWalkRecords || plainRows != kWalkRecords) {
      state.SkipWithError("a walk did not visit every record");
      break;
    }
    const double store_s = std::chrono::duration<double>(t2 - t1).count();
    r.plainSeconds += std::chrono::duration<double>(t1 - t0).count();
    r.storeSeconds += store_s;
    ++r.iterations;
    state.SetIterationTime(store_s);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  BUD.close();
  store::closeThreadConnection();
  if (r.iterations) {
    report(state, r);
    state.SetItemsProcessed(r.iterations * kWalkRecords);
    gWalk = r;
  }
}

// ---- adds in one transaction -------------------------------------------------

void Add100k(benchmark::State& state) {
  const std::string storeDir = benchDir("add/store");
  const std::string plainDir = benchDir("add/plain");
  tav::dict::FileName_Budsjett = storeDir + "\\Budsjett.TPS";
  BUD.close();
  BUD.create();
  if (!ok("create")) {
    state.SkipWithError("cannot create the table");
    return;
  }

  // The plain side gets the very table the store made: same columns,
  // collation and indexes.
  sqlite3* sdb = openPlain(storeDir + "/Tavrik.db", SQLITE_OPEN_READONLY);
  std::vector<std::string> schema = column(sdb, "SELECT sql FROM sqlite_master WHERE tbl_name='Budsjett' AND sql NOT NULL ORDER BY type DESC");
  std::vector<std::string> cols = columnsOf(sdb, "Budsjett");
  sqlite3_close(sdb);

  // Where each column's value lies in the record.
  const auto& decl = tav::dict::DeclOf(tav::dict::File_Budsjett);
  struct Bind {
    std::string name;
    int field;  // -1: _rev, -2: the memo
  };
  std::vector<Bind> binds;
  for (const auto& c : cols) {
    if (c == "_id") continue;
    Bind b{c, -1};
    if (c == "KOMMENTAR") b.field = -2;
    for (int f = 0; f < decl.fieldCount; ++f)
      if (c == decl.fields[f].name && store::isColumn(decl, f)) b.field = f;
    binds.push_back(b);
  }
  std::vector<std::string> names;
  std::string marks;
  for (const auto& b : binds) {
    names.push_back(b.name);
    marks += marks.empty() ? "?" : ",?";
  }
  const std::string insert = "INSERT INTO \"Budsjett\" (" + joinQuoted(names) + ") VALUES (" + marks + ")";
  const auto* rec = static_cast<const unsigned char*>(BUD.record());

  Result r;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(plainDir + "/Tavrik.db");
    sqlite3* db = openPlain(plainDir + "/Tavrik.db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    for (const auto& s : schema) exec(db, s);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr);
    BUD.close();
    BUD.create();
    BUD.open();
    if (!ok("recreate")) {
      state.SkipWithError("cannot recreate the table");
      break;
    }
    state.ResumeTiming();

    auto t0 = Clock::now();
    exec(db, "BEGIN");
    for (int i = 0; i < kAddRecords; ++i) {
      makeRecord(i);
      int p = 1;
      for (const auto& b : binds) {
        if (b.field == -1) {
          sqlite3_bind_int64(st, p++, 1);
        } else if (b.field == -2) {
          sqlite3_bind_text(st, p++, "", 0, SQLITE_STATIC);
        } else {
          const auto& f = decl.fields[b.field];
          const unsigned char* at = rec + f.offset;
          switch (f.type) {
            case store::FieldType::Byte: sqlite3_bind_int(st, p++, at[0]); break;
            case store::FieldType::Short: {
              int16_t v;
              std::memcpy(&v, at, 2);
              sqlite3_bind_int(st, p++, v);
              break;
            }
            case store::FieldType::Long: {
              int32_t v;
              std::memcpy(&v, at, 4);
              sqlite3_bind_int(st, p++, v);
              break;
            }
            case store::FieldType::Real: {
              double v;
              std::memcpy(&v, at, 8);
              sqlite3_bind_double(st, p++, v);
              break;
            }
            default: {  // text: the fixture is ASCII, so its bytes are UTF-8 already
              int n = f.size;
              while (n > 0 && at[n - 1] == ' ') --n;
              sqlite3_bind_text(st, p++, reinterpret_cast<const char*>(at), n, SQLITE_STATIC);
            }
          }
        }
      }
      if (sqlite3_step(st) != SQLITE_DONE) {
        std::fprintf(stderr, "store_bench: plain insert: %s\n", sqlite3_errmsg(db));
        std::exit(1);
      }
      sqlite3_reset(st);
    }
    exec(db, "COMMIT");
    auto t1 = Clock::now();

    store::begin({&BUD}, 30);
    bool good = ok("begin");
    for (int i = 0; good && i < kAddRecords; ++i) {
      makeRecord(i);
      BUD.add();
      good = ok("add");
    }
    store::commit();
    good = good && ok("commit");
    auto t2 = Clock::now();

    state.PauseTiming();
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.ResumeTiming();
    if (!good || BUD.records() != static_cast<uint64_t>(kAddRecords)) {
      state.SkipWithError("the store's adds failed");
      break;
    }
    const double store_s = std::chrono::duration<double>(t2 - t1).count();
    r.plainSeconds += std::chrono::duration<double>(t1 - t0).count();
    r.storeSeconds += store_s;
    ++r.iterations;
    state.SetIterationTime(store_s);
  }
  BUD.close();
  store::closeThreadConnection();
  if (r.iterations) {
    report(state, r);
    state.SetItemsProcessed(r.iterations * kAddRecords);
    gAdd = r;
  }
}

BENCHMARK(KeyWalk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Add100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void summary(const char* what, const Result& r, double goal) {
  if (!r.iterations) return;
  double ratio = r.storeSeconds / r.plainSeconds;
  std::printf("%-44s store %8.1f ms  plain %8.1f ms  ratio %.2f (goal %.1f: %s)\n", what,
              r.storeSeconds / r.iterations * 1e3, r.plainSeconds / r.iterations * 1e3, ratio, goal,
              ratio <= goal ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const int errors = tav::bench::RunBenchmarks();
  benchmark::Shutdown();
  std::printf("\n");
  summary("key walk over 1,000,000 records", gWalk, 1.5);
  summary("100,000 adds in one transaction", gAdd, 2.0);
  return errors > 0 ? 1 : 0;
}
