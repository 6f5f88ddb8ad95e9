// The per-thread connection: opening it, attaching the databases of
// directories, prepared statements, and mapping SQLite failures to codes.
//
// Where the main database lies. SQLite commits a transaction that changed
// several attached databases atomically only through a super-journal, and it
// writes one only when the connection's main database is a named file; the
// super-journal is created beside that file and the hot journal of every
// database names it. After a crash, recovery rolls a database back only if
// the super-journal still exists; if it is gone, the transaction counts as
// committed. So the main database must lie somewhere that outlives a crash
// and a reboot: it is "Tavrik-main.db" in the directory of the first database
// the connection uses (the temporary directory only when that one cannot be
// written). It is an empty database opened read-only: no table ever lives in
// it, and a read-only main takes no write lock when a transaction begins, so
// every connection of every process can share it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <sys/stat.h>

#include "platform/store/error.h"
#include "platform/store/internal.h"
#include "platform/store/seams.h"
#include "platform/thread/thread.h"
#include "platform/store/read_batch.h"

namespace tav::store {
namespace {

std::atomic<uint64_t> gSerial{0};

thread_local Connection* tConn = nullptr;
thread_local bool tEnded = false;

// Its destructor closes the thread's connection when the thread ends. Files
// of the thread never touch the connection from their destructors, so the
// order in which thread-local objects are destroyed does not matter.
struct Closer {
  ~Closer() {
    closeThreadConnection();
    tEnded = true;
  }
};
thread_local Closer tCloser;

std::string uriEscape(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string s;
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c <= ' ' || c >= 0x7F) {
      s += '%';
      s += hex[c >> 4];
      s += hex[c & 15];
    } else {
      s += static_cast<char>(c);
    }
  }
  return s;
}

bool touch(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::string mainPathFor(const std::string& dir) {
  std::string p = dir + "/Tavrik-main.db";
  if (touch(p)) return p;
  const char* tmp = std::getenv("TMPDIR");
  p = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavrik-main-" + std::to_string(::getuid()) + ".db";
  if (touch(p)) return p;
  return "";
}

// Never destroyed: a procedure thread still ending while the program exits
// unregisters its files' names after static destructors have run.
std::mutex& registryMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::map<FileName*, int>& registry() {
  static auto* r = new std::map<FileName*, int>;
  return *r;
}

}  // namespace

// ---- connection -------------------------------------------------------------

std::atomic<uint64_t> gChanges{0};

namespace {
std::atomic<int> gBusyMillis{5000};
thread_local int tAtOnce = 0;  // LockMetAtOnce scopes open on the thread

// A connection's statements wait as long as the store's wait says now.
Connection* waiting(Connection* c) {
  const int m = c->committedView || tAtOnce > 0 ? 0 : gBusyMillis.load(std::memory_order_relaxed);
  if (c->busyMillis != m) {
    waitForLocks(c, m);
    c->busyMillis = m;
  }
  return c;
}

// Another station's lock, waited out in growing steps as SQLite's own busy
// timeout does. Meanwhile the thread waits outside the program, not at
// work: the program's exit waits for it as for a thread waiting on its
// user, and never names it as one that neither ends nor waits.
int waitOutLock(void* arg, int count) {
  static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  static constexpr int kTotals[] = {0, 1, 3, 8, 18, 33, 53, 78, 103, 128, 178, 228};
  constexpr int kSteps = static_cast<int>(std::size(kDelays));
  const int limit = static_cast<const Connection*>(arg)->lockWait;
  int delay = kDelays[std::min(count, kSteps - 1)];
  const int prior = count < kSteps ? kTotals[count] : kTotals[kSteps - 1] + delay * (count - (kSteps - 1));
  if (prior + delay > limit) delay = limit - prior;
  if (delay <= 0) return 0;
  if (count == 0) atSeam(Moment::WaitingOut, "");
  const tav::thread::WaitingOutside outside(count == 0);
  sqlite3_sleep(delay);
  return 1;
}
}  // namespace

void waitForLocks(Connection* c, int millis) {
  c->lockWait = std::max(millis, 0);
  sqlite3_busy_handler(c->db, waitOutLock, c);
}

int busyMillis() { return gBusyMillis.load(std::memory_order_relaxed); }

int setLockWait(int millis) { return gBusyMillis.exchange(std::max(millis, 0)); }

// The thread's connection takes the new wait at once: its statements keep
// the wait they were given until the next file operation asks for it.
LockMetAtOnce::LockMetAtOnce() {
  ++tAtOnce;
  if (tConn) waiting(tConn);
}

LockMetAtOnce::~LockMetAtOnce() {
  --tAtOnce;
  if (tConn) waiting(tConn);
}

// A new connection whose main database is `mainPath` (":memory:" when empty);
// null with the error state set when it cannot be opened.
static Connection* openConnection(const std::string& mainPath) {
  auto c = std::make_unique<Connection>();
  c->serial = ++gSerial;
  c->mainPath = mainPath;
  const std::string uri =
      c->mainPath.empty() ? std::string(":memory:") : "file:" + uriEscape(c->mainPath) + "?mode=ro";
  int rc = sqlite3_open_v2(uri.c_str(), &c->db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                               SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(c->db, 1);
    c->busyMillis = busyMillis();
    waitForLocks(c.get(), c->busyMillis);
    sqlite3_limit(c->db, SQLITE_LIMIT_ATTACHED, 125);
    rc = sqlite3_create_collation_v2(c->db, kCollation, SQLITE_UTF8, nullptr, collate, nullptr);
  }
  if (rc != SQLITE_OK) {
    setError(FileSystemErr, "", std::to_string(rc),
             c->db ? sqlite3_errmsg(c->db) : sqlite3_errstr(rc));
    return nullptr;  // the destructor closes what was opened
  }
  if (!c->mainPath.empty()) c->mainId = fileIdOf(c->mainPath);
  return c.release();
}

Connection* currentConnection() { return tConn; }

Connection* connection(const std::string& dir) {
  if (tConn) return waiting(tConn);
  if (tEnded) {
    setError(FileSystemErr, "", "", "The thread has ended");
    return nullptr;
  }
  (void)&tCloser;  // constructs the closer on this thread
  if (Connection* p = takeFromPool(dir)) {
    // A new serial: what files and walks cached of its former owner's use
    // of it is not this thread's.
    p->serial = ++gSerial;
    tConn = p;
    return waiting(tConn);
  }
  Connection* c = openConnection(mainPathFor(dir));
  if (!c) return nullptr;
  tConn = c;
  return waiting(tConn);
}

bool readCommitted(const std::function<void()>& read) {
  Connection* own = tConn;
  if (!own || own->committedView || !own->inTransaction()) {
    read();
    return true;
  }
  // The thread's transaction holds the reserved lock of every database it
  // joined, so no other station commits while the view reads: it reads the
  // data as it stood when the transaction began.
  Connection* view = openConnection(own->mainPath);
  if (!view) return false;
  view->committedView = true;
  waitForLocks(view, 0);
  view->busyMillis = 0;
  sqlite3_exec(view->db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
  struct Back {
    Connection* own;
    Connection* view;
    ~Back() {
      view->endBatch();
      tConn = own;
      delete view;
    }
  } back{own, view};
  tConn = view;
  read();
  return true;
}

void closeThreadConnection() {
  Connection* c = tConn;
  tConn = nullptr;
  delete c;
}

void releaseThreadConnection() {
  Connection* c = tConn;
  tConn = nullptr;
  if (c && !offerToPool(c)) delete c;
}

Connection::~Connection() {
  if (!db) return;
  // Writes held back by stream() belong to the file, not to a transaction the
  // program could still roll back: keep them.
  if (streamTxn && inTransaction() &&
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
    noteChange();
  tables.clear();
  for (auto& [alias, st] : cookieStmts) sqlite3_finalize(st);
  sqlite3_finalize(beginStmt);
  sqlite3_finalize(commitStmt);
  sqlite3_close_v2(db);
}

namespace {
int64_t nowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

bool Connection::beginRead(bool& began, bool several) {
  began = false;
  if (batchTxn) {
    if (!sqlOpen()) batchTxn = false;  // SQLite ended it on an error
    // A thread that stopped between reads may have held it past the bound.
    else if (nowNanos() < batchEnds) return true;
    else endBatch();
  }
  if (inTransaction()) return true;
  const bool batch = batching();
  if (!several && !batch) return true;  // one statement is a transaction of its own
  if (!beginStmt) sqlite3_prepare_v3(db, "BEGIN", -1, SQLITE_PREPARE_PERSISTENT, &beginStmt, nullptr);
  if (!commitStmt) sqlite3_prepare_v3(db, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &commitStmt, nullptr);
  if (!beginStmt || !commitStmt) {
    sqlError(this, sqlite3_errcode(db), nullptr);
    return false;
  }
  const int rc = sqlite3_step(beginStmt);
  sqlite3_reset(beginStmt);
  if (rc != SQLITE_DONE) {
    sqlError(this, rc, nullptr);
    return false;
  }
  if (batch) {
    batchTxn = true;
    batchReads = 0;
    batchEnds = nowNanos() + int64_t{kReadBatchMillis} * 1'000'000;
  } else {
    began = true;
  }
  return true;
}

void Connection::endRead(bool began) {
  if (!began) {
    if (batchTxn && (++batchReads >= kReadBatchReads || nowNanos() >= batchEnds)) endBatch();
    return;
  }
  // Nothing was written: ending it cannot lose anything, only free the lock.
  if (sqlite3_step(commitStmt) != SQLITE_DONE)
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_reset(commitStmt);
}

void Connection::endBatch() {
  if (!batchTxn) return;
  batchTxn = false;
  if (!sqlOpen()) return;
  if (sqlite3_step(commitStmt) != SQLITE_DONE)
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_reset(commitStmt);
}

const std::string* Connection::aliasOf(const std::string& dir) const {
  for (const auto& [d, a] : attached)
    if (d == dir) return &a;
  return nullptr;
}

std::string Connection::attach(const std::string& dir, bool create, const char* label) {
  if (const std::string* a = aliasOf(dir)) return *a;
  const std::string file = databasePath(dir);
  if (!create && !fileExists(file)) {
    setError(NoFileErr, label);
    return "";
  }
  endBatch();  // a database cannot be attached inside a transaction
  if (inTransaction()) {
    setError(FileSystemErr, label, "",
             "The directory " + dir + " was not in use when the transaction began");
    return "";
  }
  const int limit = sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1);
  while (!attached.empty() && static_cast<int>(attached.size()) >= limit) {
    // The oldest goes; a file still using it attaches it again.
    const std::string old = attached.front().second;
    forget(old);
    const std::string sql = "DETACH DATABASE " + quoted(old);
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      sqlError(this, rc, label);
      return "";
    }
    attached.erase(attached.begin());
  }
  const std::string alias = "d" + std::to_string(nextAlias++);
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS ?", -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(st, 1, file.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, alias.c_str(), -1, SQLITE_TRANSIENT);
    // Attaching reads the schema: it may be the read that recovers what a
    // killed station left, and lose the race with another station's.
    rc = afterRecoveries(
        [st] {
          sqlite3_reset(st);
          return sqlite3_step(st);
        },
        [&file] { return fileExists(file) && ::access(file.c_str(), R_OK | W_OK) == 0; });
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) {
    const bool there = fileExists(file);
    if ((rc & 0xff) == SQLITE_CANTOPEN && (!there || ::access(file.c_str(), R_OK | W_OK) != 0)) {
      const bool denied = there || (::access(dir.c_str(), W_OK | X_OK) != 0 && errno == EACCES);
      setError(denied ? NoAccessErr : NoFileErr, label, std::to_string(rc), sqlite3_errmsg(db));
    } else {
      // A database that is there and may be opened but could not be now (the
      // process out of file handles) is a failure, never "no file": an open
      // answered so has its caller create the file, over what it holds.
      sqlError(this, rc, label);
    }
    sqlite3_finalize(st);
    return "";
  }
  sqlite3_finalize(st);
  attached.emplace_back(dir, alias);
  fileIds[alias] = fileIdOf(file);
  atSeam(Moment::Attached, dir);
  if (!ensurePositions(alias, label)) {
    // Attached without its positions, this connection would give a deleted
    // record's position to its next add for as long as it lives (a pooled
    // one, longer than its thread). So the directory is not attached: the
    // caller meets the failure (a lock, when another station was writing),
    // and the open that tries again attaches it anew.
    const KeptError failure;
    detach(alias);
    failure.restore();
    return "";
  }
  return alias;
}

void Connection::detach(const std::string& alias) {
  forget(alias);
  const std::string sql = "DETACH DATABASE " + quoted(alias);
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  for (auto it = attached.begin(); it != attached.end(); ++it)
    if (it->second == alias) {
      attached.erase(it);
      break;
    }
  fileIds.erase(alias);
  withPositions.erase(std::remove(withPositions.begin(), withPositions.end(), alias), withPositions.end());
}

void Connection::forget(const std::string& alias) {
  for (auto it = tables.begin(); it != tables.end();)
    it = it->second->alias == alias ? tables.erase(it) : std::next(it);
  ++generation;
  const std::string prefix = alias + ".";
  for (auto it = checked.begin(); it != checked.end();)
    it = it->first.compare(0, prefix.size(), prefix) == 0 ? checked.erase(it) : std::next(it);
  if (const auto it = cookieStmts.find(alias); it != cookieStmts.end()) {
    sqlite3_finalize(it->second);
    cookieStmts.erase(it);
  }
}

int Connection::firstStep(sqlite3_stmt* st) {
  const bool open = sqlOpen();
  return afterRecoveries(
      [st] {
        sqlite3_reset(st);
        return sqlite3_step(st);
      },
      [this, open] { return sqlOpen() == open; });
}

bool Connection::schemaCookie(const std::string& alias, int64_t& cookie, int* rc) {
  sqlite3_stmt*& st = cookieStmts[alias];
  if (!st) {
    const std::string sql = "PRAGMA " + quoted(alias) + ".schema_version";
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
        SQLITE_OK) {
      sqlite3_finalize(st);
      cookieStmts.erase(alias);
      return false;
    }
  }
  const int stepped = sqlite3_step(st);
  if (rc) *rc = stepped;
  const bool got = stepped == SQLITE_ROW;
  if (got) cookie = sqlite3_column_int64(st, 0);
  sqlite3_reset(st);
  return got;
}

bool Connection::hasPositions(const std::string& alias) const {
  return std::find(withPositions.begin(), withPositions.end(), alias) != withPositions.end();
}

// Gives a newly attached database its positions table when it has none.
// Only a database that cannot be written at all goes without it: one
// SQLite opened read-only, or whose create SQLite answers "read-only" (a
// directory where no journal can be made); nothing is deleted or added
// there. Any other failure is the attach's failure (false, error set):
// another station's lock, and a file that cannot be opened at the moment
// (the process out of file handles, a race of recoveries that outlasts its
// tries). Taken for "cannot", it would leave the connection giving
// positions again for as long as it lives.
bool Connection::ensurePositions(const std::string& alias, const char* label) {
  const std::string schema = quoted(alias) + ".sqlite_master";
  const std::string probe = "SELECT 1 FROM " + schema + " WHERE type='table' AND name='" +
                            kPositionsTable + "'";
  sqlite3_stmt* st = nullptr;
  // The first read of a directory just attached: it may be the one that
  // recovers what a station killed since left (firstStep).
  int rc = sqlite3_prepare_v2(db, probe.c_str(), -1, &st, nullptr);
  if (rc == SQLITE_OK) rc = firstStep(st);
  sqlite3_finalize(st);
  if (rc == SQLITE_DONE) {
    const std::string make = "CREATE TABLE IF NOT EXISTS " + quoted(alias) + "." +
                             quoted(kPositionsTable) +
                             "(\"label\" TEXT PRIMARY KEY, \"top\" INTEGER NOT NULL)";
    // A lost race of recoveries is no database that cannot take the table.
    rc = afterRecoveries([&] { return sqlite3_exec(db, make.c_str(), nullptr, nullptr, nullptr); });
    if (rc == SQLITE_OK) rc = SQLITE_ROW;
    if ((rc & 0xff) == SQLITE_READONLY || sqlite3_db_readonly(db, alias.c_str()) == 1) return true;
  }
  if (rc != SQLITE_ROW) {
    sqlError(this, rc, label);
    return false;
  }
  withPositions.push_back(alias);
  return true;
}

TableHandle* Connection::table(const std::string& alias, const Layout& layout) {
  auto& h = tables[alias + "." + layout.decl->label];
  if (!h) {
    h = std::make_unique<TableHandle>();
    h->conn = this;
    h->layout = &layout;
    h->alias = alias;
    h->qname = quoted(alias) + "." + quoted(layout.decl->label);
    h->stmts.assign(S_FileStmts + (layout.keys.size() + 1) * W_WalkStmts, nullptr);
  }
  return h.get();
}

// ---- statements -------------------------------------------------------------

TableHandle::~TableHandle() { finalizeAll(); }

void TableHandle::finalizeAll() {
  for (auto& s : stmts) {
    sqlite3_finalize(s);
    s = nullptr;
  }
  for (auto& [sql, s] : partStmts) sqlite3_finalize(s);
  partStmts.clear();
  for (auto& [slot, s] : probeStmts) sqlite3_finalize(s);
  probeStmts.clear();
}

sqlite3_stmt* TableHandle::prepare(size_t slot, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v3(conn->db, sql.c_str(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &st, nullptr);
  if (rc != SQLITE_OK) {
    sqlError(conn, rc, layout->decl->label);
    return nullptr;
  }
  stmts[slot] = st;
  return st;
}

sqlite3_stmt* TableHandle::fileStmt(FileStmt kind) {
  if (sqlite3_stmt* s = stmts[kind]) return s;
  const Layout& l = *layout;
  std::string sql;
  switch (kind) {
    case S_Insert: {
      std::string names = "\"_rev\"", values = "1";
      if (conn->hasPositions(alias)) {
        // Above every position the table has, and every one it ever had.
        names = "\"_id\"," + names;
        values = "max(coalesce((SELECT max(\"_id\") FROM " + qname + "),0),coalesce((SELECT \"top\" FROM " +
                 quoted(alias) + "." + quoted(kPositionsTable) + " WHERE \"label\"='" +
                 l.decl->label + "'),0))+1," + values;
      }
      for (const Column& c : l.cols) names += "," + quoted(c.name), values += ",?";
      if (l.hasMemo) names += "," + quoted(l.memoName), values += ",?";
      sql = "INSERT INTO " + qname + "(" + names + ") VALUES(" + values + ")";
      break;
    }
    case S_NoteTop:
      if (!conn->hasPositions(alias)) return nullptr;
      sql = "INSERT INTO " + quoted(alias) + "." + quoted(kPositionsTable) +
            "(\"label\",\"top\") VALUES('" + l.decl->label +
            "',?1) ON CONFLICT(\"label\") DO UPDATE SET \"top\"=max(\"top\",?1)";
      break;
    case S_Update:
    case S_UpdateWatched: {
      sql = "UPDATE " + qname + " SET \"_rev\"=\"_rev\"+1";
      for (const Column& c : l.cols) sql += "," + quoted(c.name) + "=?";
      if (l.hasMemo) sql += "," + quoted(l.memoName) + "=?";
      sql += " WHERE \"_id\"=?";
      if (kind == S_UpdateWatched) sql += " AND \"_rev\"=?";
      sql += " RETURNING \"_rev\"";
      break;
    }
    case S_Delete: sql = "DELETE FROM " + qname + " WHERE \"_id\"=?"; break;
    case S_DeleteWatched: sql = "DELETE FROM " + qname + " WHERE \"_id\"=? AND \"_rev\"=?"; break;
    case S_ById: sql = "SELECT " + l.selectList + " FROM " + qname + " WHERE \"_id\"=?"; break;
    case S_RevById: sql = "SELECT \"_rev\" FROM " + qname + " WHERE \"_id\"=?"; break;
    case S_Count: sql = "SELECT count(*) FROM " + qname; break;
    case S_FileStmts: return nullptr;
  }
  return prepare(kind, sql);
}

sqlite3_stmt* TableHandle::walkStmt(int key, WalkStmt kind) {
  const size_t slot = S_FileStmts + static_cast<size_t>(key + 1) * W_WalkStmts + kind;
  if (sqlite3_stmt* s = stmts[slot]) return s;
  const Layout& l = *layout;
  std::string sql = "SELECT " + l.selectList + " FROM " + qname;
  if (key < 0) {
    switch (kind) {
      case W_First: sql += " ORDER BY \"_id\""; break;
      case W_Last: sql += " ORDER BY \"_id\" DESC"; break;
      case W_After: sql += " WHERE \"_id\">? ORDER BY \"_id\""; break;
      case W_Before: sql += " WHERE \"_id\"<? ORDER BY \"_id\" DESC"; break;
      default: return nullptr;  // record order has no values to stand at
    }
    return prepare(slot, sql + " LIMIT ?");
  }
  const KeyLayout& k = l.keys[key];
  // Every query on a key repeats the key's index condition, so SQLite sees
  // that the partial index covers it and walks the index in order.
  std::string tuple, params, equal, asc, desc;
  for (size_t i = 0; i < k.cols.size(); ++i) {
    const std::string n = quoted(l.cols[k.cols[i]].name);
    if (i) tuple += ",", params += ",", equal += " AND ", asc += ",", desc += ",";
    tuple += n, params += "?", equal += n + "=?", asc += n, desc += n + " DESC";
  }
  const std::string rowTuple = tuple + ",\"_id\"", rowParams = params + ",?";
  if (k.cols.size() > 1) tuple = "(" + tuple + ")", params = "(" + params + ")";
  asc += ",\"_id\"";
  desc += ",\"_id\" DESC";
  std::string where = k.emptyCond.empty() ? " WHERE " : " WHERE " + k.emptyCond + " AND ";
  std::string all = k.emptyCond.empty() ? "" : " WHERE " + k.emptyCond;
  switch (kind) {
    case W_First: sql += all + " ORDER BY " + asc + " LIMIT ?"; break;
    case W_Last: sql += all + " ORDER BY " + desc + " LIMIT ?"; break;
    case W_After: sql += where + tuple + ">" + params + " ORDER BY " + asc + " LIMIT ?"; break;
    case W_Before: sql += where + tuple + "<" + params + " ORDER BY " + desc + " LIMIT ?"; break;
    case W_SameAfter:
      sql += where + equal + " AND \"_id\">? ORDER BY " + asc + " LIMIT ?";
      break;
    case W_SameBefore:
      sql += where + equal + " AND \"_id\"<? ORDER BY " + desc + " LIMIT ?";
      break;
    case W_AfterRow:
      sql += where + "(" + rowTuple + ")>(" + rowParams + ") ORDER BY " + asc + " LIMIT ?";
      break;
    case W_BeforeRow:
      sql += where + "(" + rowTuple + ")<(" + rowParams + ") ORDER BY " + desc + " LIMIT ?";
      break;
    case W_AtOrAfter: sql += where + tuple + ">=" + params + " ORDER BY " + asc + " LIMIT ?"; break;
    case W_AtOrBefore: sql += where + tuple + "<=" + params + " ORDER BY " + desc + " LIMIT ?"; break;
    case W_Get:
      // A unique key names one record at most; asking SQLite to order it
      // would make it sort through a temporary table on every read.
      sql += where + equal + (k.decl->unique ? std::string() : " ORDER BY " + asc) + " LIMIT 1";
      break;
    case W_WalkStmts: return nullptr;
  }
  return prepare(slot, sql);
}

// ---- errors -----------------------------------------------------------------

bool recoveryRaced(int rc) { return (rc & 0xff) == SQLITE_CANTOPEN || rc == SQLITE_IOERR_DELETE_NOENT; }

void sqlError(Connection* c, int rc, const char* label) {
  const std::string code = std::to_string(rc);
  const std::string text = c && c->db ? sqlite3_errmsg(c->db) : sqlite3_errstr(rc);
  const std::string file = label ? label : "";
  switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
      if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
        setError(DupKeyErr, file, code, text);
        return;
      }
      break;
    case SQLITE_CORRUPT:
      if (rc == SQLITE_CORRUPT_INDEX) {
        setError(BadKeyErr, file, code, text);
        return;
      }
      break;
    case SQLITE_NOTADB: setError(BadFileErr, file, code, text); return;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: setError(IsLockedErr, file, code, text); return;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: setError(NoAccessErr, file, code, text); return;
  }
  setError(FileSystemErr, file, code, text);
}

// ---- paths --------------------------------------------------------------------

std::string directoryOf(std::string_view path) {
  const size_t cut = path.find_last_of("/\\");
  if (cut == std::string_view::npos) return ".";
  std::string d;
  for (char ch : path.substr(0, cut)) {
    if (ch == '\\') ch = '/';
    if (ch == '/' && !d.empty() && d.back() == '/') continue;
    d += ch;
  }
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  if (d.empty()) d = "/";
  char buf[PATH_MAX];
  if (::realpath(d.c_str(), buf)) return buf;
  return d;
}

DirectoryLocks* directoryState(const std::string& dir) {
  // Never destroyed: a thread still ending at program exit may meet a lock.
  static auto* m = new std::mutex;
  static auto* states = new std::map<std::string, std::unique_ptr<DirectoryLocks>>;
  std::lock_guard<std::mutex> g(*m);
  std::unique_ptr<DirectoryLocks>& d = (*states)[dir];
  if (!d) d = std::make_unique<DirectoryLocks>();
  return d.get();
}

std::string databasePath(const std::string& dir) {
  return dir == "/" ? std::string("/") + kDatabaseName : dir + "/" + kDatabaseName;
}

bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void registerName(FileName* name) {
  if (!name) return;
  std::lock_guard<std::mutex> g(registryMutex());
  ++registry()[name];
}

void unregisterName(FileName* name) {
  if (!name) return;
  std::lock_guard<std::mutex> g(registryMutex());
  auto it = registry().find(name);
  if (it != registry().end() && --it->second == 0) registry().erase(it);
}

std::vector<std::string> registeredPaths() {
  // Read under the registry's lock: a name is unregistered before it dies.
  std::lock_guard<std::mutex> g(registryMutex());
  std::vector<std::string> paths;
  for (auto& [n, count] : registry()) {
    std::string p = n->clip();
    if (!p.empty()) paths.push_back(std::move(p));
  }
  return paths;
}

}  // namespace tav::store
