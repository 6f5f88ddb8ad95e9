// Transactions of the calling thread's connection.
//
// A transaction is one SQLite transaction over every database the connection
// has attached, so it covers every write the thread makes, in any directory,
// and commits them atomically (the rollback journal with a super-journal; see
// connection.cpp). A database cannot be attached inside a transaction, so
// begin() first attaches the directories of the files it is given and of
// every file name the program has set: files that cascades open during the
// transaction are then already there.
#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "platform/store/error.h"
#include "platform/store/internal.h"

namespace tav::store {

namespace {
std::atomic<uint64_t> gTxnSerial{0};
std::mutex gRolledBackMutex;
std::unordered_set<uint64_t> gRolledBack;
}  // namespace

uint64_t newTxn() { return gTxnSerial.fetch_add(1) + 1; }

void noteRolledBack(uint64_t txn) {
  if (txn == 0) return;
  std::lock_guard<std::mutex> g(gRolledBackMutex);
  gRolledBack.insert(txn);
}

bool wasRolledBack(uint64_t txn) {
  std::lock_guard<std::mutex> g(gRolledBackMutex);
  return gRolledBack.count(txn) != 0;
}

namespace {

int exec(Connection* c, const char* sql) { return sqlite3_exec(c->db, sql, nullptr, nullptr, nullptr); }

// Attaches `own` (a failure there fails the call) and then every directory
// named by a file-name variable (failures there are left for the files
// themselves to report when they are used).
bool attachAll(Connection* c, const std::vector<std::string>& own) {
  // Directories already attached cost nothing: every save begins here, so
  // the file-system is asked only about directories not seen before.
  for (const std::string& dir : own) {
    if (c->aliasOf(dir) || !fileExists(databasePath(dir))) continue;
    workingIn(directoryState(dir));
    if (c->attach(dir, false, nullptr).empty()) return false;
  }
  std::vector<std::string> dirs;
  for (const std::string& p : registeredPaths()) dirs.push_back(directoryOf(p));
  std::sort(dirs.begin(), dirs.end());
  dirs.erase(std::unique(dirs.begin(), dirs.end()), dirs.end());
  for (const std::string& dir : dirs)
    if (!c->aliasOf(dir) && fileExists(databasePath(dir))) c->attach(dir, false, nullptr);
  return true;
}

int beginImmediate(Connection* c, int millis) {
  workingIn(nullptr);
  waitForLocks(c, millis);
  // Beginning takes every attached database's lock, and may be the read
  // that recovers what a killed station left: a lost race began nothing.
  const int rc = afterRecoveries([c] { return exec(c, "BEGIN IMMEDIATE"); });
  waitForLocks(c, c->busyMillis);
  if (rc == SQLITE_OK) c->txn = newTxn();
  return rc;
}

// A transaction refused for a lock covers every attached directory: the
// one whose database cannot even be read is where another station writes.
// A lock held against writers only leaves reads free, and nowhere to name.
void placeLock(Connection* c) {
  if (errorCode() != IsLockedErr) return;
  waitForLocks(c, 0);
  for (const auto& [dir, alias] : c->attached) {
    int64_t cookie = 0;
    if (!c->schemaCookie(alias, cookie)) {
      lockMetIn(directoryState(dir));
      break;
    }
  }
  waitForLocks(c, c->busyMillis);
}

// Ends the connection's transaction rolled back, whoever began it: the
// known versions changed in it are taken back. SQLite's code.
int rollbackWhole(Connection* c) {
  const int rc = c->sqlOpen() ? exec(c, "ROLLBACK") : SQLITE_OK;
  noteChange();
  noteRolledBack(c->txn);
  c->txn = 0;
  c->streamTxn = false;
  c->streamers = 0;
  return rc;
}

}  // namespace

void begin(std::initializer_list<File*> files, int timeoutSeconds) {
  begin(std::span<File* const>(files.begin(), files.size()), timeoutSeconds);
}

void begin(std::span<File* const> files, int timeoutSeconds) {
  workingIn(nullptr);
  std::vector<std::string> own;
  for (File* f : files) {
    if (!f) continue;
    const std::string p = f->path();
    if (!p.empty()) own.push_back(directoryOf(p));
  }
  Connection* c = currentConnection();
  if (!c) {
    std::string where = ".";
    if (!own.empty()) {
      where = own.front();
    } else {
      const auto names = registeredPaths();
      if (!names.empty()) where = directoryOf(names.front());
    }
    c = connection(where);
    if (!c) return;
  }
  c->endBatch();
  if (c->inTransaction()) {
    if (!c->streamTxn) {
      setError(FileSystemErr, "", "", "A transaction is already active");
      return;
    }
    // Streamed writes are not the new transaction's to roll back. Their
    // commit refused, they go whole, told: kept open, the transaction would
    // keep every other station out of its directories.
    const int rc = exec(c, "COMMIT");
    if (rc != SQLITE_OK) {
      sqlError(c, rc, nullptr);
      rollbackWhole(c);
      return;
    }
    noteChange();
    c->streamTxn = false;
    c->streamers = 0;
    c->txn = 0;
  }
  if (!attachAll(c, own)) return;
  const int rc = beginImmediate(c, std::max(timeoutSeconds, 0) * 1000);
  if (rc != SQLITE_OK) {
    sqlError(c, rc, nullptr);
    placeLock(c);
    return;
  }
  clearError();
}

void commit() {
  workingIn(nullptr);  // a busy commit waited on readers, of any directory
  Connection* c = currentConnection();
  if (c) c->endBatch();
  if (!c || !c->inTransaction()) {
    setError(FileSystemErr, "", "", "No transaction is active");
    return;
  }
  // A busy commit leaves the transaction open: the caller rolls it back.
  const int rc = exec(c, "COMMIT");
  if (rc != SQLITE_OK) {
    sqlError(c, rc, nullptr);
    return;
  }
  noteChange();
  c->streamTxn = false;
  c->streamers = 0;
  c->txn = 0;
  clearError();
}

void rollback() {
  Connection* c = currentConnection();
  if (c) c->endBatch();
  if (!c || !c->inTransaction()) {
    clearError();
    return;
  }
  const int rc = rollbackWhole(c);
  if (rc != SQLITE_OK) {
    sqlError(c, rc, nullptr);
    return;
  }
  clearError();
}

Unit::Unit(Connection* c, const char* name) : c_(c), name_(name) {
  c_->endBatch();
  own_ = !c_->inTransaction();
  began_ = exec(c_, own_ ? "BEGIN" : ("SAVEPOINT " + name_).c_str());
  open_ = began_ == SQLITE_OK;
}

int Unit::end() {
  if (!open_) return SQLITE_OK;
  const int rc = exec(c_, own_ ? "COMMIT" : ("RELEASE " + name_).c_str());
  if (rc != SQLITE_OK) return rc;
  open_ = false;
  noteChange();
  return SQLITE_OK;
}

void Unit::undo() {
  if (!open_) return;
  open_ = false;
  if (own_) {
    // Not ROLLBACK TO and RELEASE: that RELEASE is a commit again, which
    // the same reader refuses, and the transaction would stay open with
    // its pending lock, keeping every other station out of the directory.
    if (c_->sqlOpen()) exec(c_, "ROLLBACK");
  } else {
    exec(c_, ("ROLLBACK TO " + name_).c_str());
    exec(c_, ("RELEASE " + name_).c_str());
  }
  noteChange();
}

bool inTransaction() {
  Connection* c = currentConnection();
  return c && c->inTransaction();
}

void beginStream(File& f) {
  File::Impl& im = f.impl();
  if (im.streaming) {
    clearError();
    return;
  }
  Connection* c = connection(im.dir);
  if (!c) return;
  c->endBatch();
  if (!c->inTransaction()) {
    if (!attachAll(c, {im.dir})) return;
    const int rc = beginImmediate(c, c->busyMillis);
    if (rc != SQLITE_OK) {
      sqlError(c, rc, f.label());
      placeLock(c);
      return;
    }
    c->streamTxn = true;
    c->streamers = 0;
  }
  im.streaming = true;
  if (c->streamTxn) ++c->streamers;
  clearError();
}

void endStream(File& f) {
  File::Impl& im = f.impl();
  if (!im.streaming) {
    clearError();
    return;
  }
  im.streaming = false;
  workingIn(nullptr);
  Connection* c = currentConnection();
  if (c) c->endBatch();
  if (c && c->streamTxn && --c->streamers <= 0) {
    c->streamers = 0;
    if (c->inTransaction()) {
      // The stream's transaction is the store's own: a commit refused (a
      // reader past the wait) rolls it back whole, told, rather than leave
      // it open with its lock until the thread ends.
      const int rc = exec(c, "COMMIT");
      if (rc != SQLITE_OK) {
        sqlError(c, rc, f.label());
        rollbackWhole(c);
        return;
      }
      noteChange();
      c->txn = 0;
    }
    c->streamTxn = false;
  }
  clearError();
}

}  // namespace tav::store
