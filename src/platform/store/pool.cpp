// Connections kept between threads.
//
// Every procedure runs on a thread of its own and every thread reads through
// its own connection; opening one, attaching the databases (SQLite reads
// each schema) and preparing the statements cost a window's first show more
// than its reads. So a thread's connection goes to this pool when the thread
// ends, and the next thread takes it.
//
// What a connection carries from one owner to the next is only what any
// thread would build the same: the attached databases, their prepared
// statements, and the tables found as declared at each schema cookie (an
// open checks the cookie is still that). Everything else is its owner's and
// is gone before it is pooled:
//   - a transaction of the program's still open: the connection is not
//     pooled but closed, which keeps stream() writes and rolls back the rest,
//     as at every thread's end;
//   - a read batch's transaction: ended;
//   - statements left stepping or bound to the owner's texts: reset, cleared;
//   - what files and walks cached of the connection (statement handles, rows
//     read ahead) is keyed on its serial, and the taker gives it a new one;
//   - the error state and the read-batch depth are the thread's, not the
//     connection's.
// A directory may have been renamed, replaced or removed while the
// connection waited: an attached database whose directory no longer names
// the file it opened is detached before the connection is handed out (the
// taker attaches the directory afresh), and a connection whose main database
// is gone is closed. A connection never crosses a fork: the pool belongs to
// the process that filled it.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/store/file.h"
#include "platform/store/internal.h"

namespace tav::store {
namespace {

// Enough for the windows that open and close at once; a connection holds a
// few file descriptors and its statements.
constexpr size_t kPoolSize = 4;

struct Pool {
  std::mutex mu;
  pid_t pid = 0;
  std::vector<Connection*> idle;  // the most recently pooled last
  bool gone = false;
  ~Pool() {
    std::lock_guard<std::mutex> g(mu);
    gone = true;
    if (pid == ::getpid())
      for (Connection* c : idle) delete c;
    idle.clear();
  }
};

Pool& pool() {
  static Pool p;
  return p;
}

// Drops what of its attached databases no longer is what their directories
// name. False when the connection cannot be used at all.
bool stillValid(Connection* c) {
  if (!c->mainPath.empty() && fileIdOf(c->mainPath) != c->mainId) return false;
  for (size_t i = 0; i < c->attached.size();) {
    const auto [dir, alias] = c->attached[i];
    const auto it = c->fileIds.find(alias);
    const auto now = fileIdOf(databasePath(dir));
    if (it != c->fileIds.end() && now == it->second && now.second != 0) {
      ++i;
      continue;
    }
    c->forget(alias);
    const std::string sql = "DETACH DATABASE " + quoted(alias);
    if (sqlite3_exec(c->db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    c->attached.erase(c->attached.begin() + static_cast<std::ptrdiff_t>(i));
    c->fileIds.erase(alias);
    c->withPositions.erase(std::remove(c->withPositions.begin(), c->withPositions.end(), alias),
                           c->withPositions.end());
  }
  return true;
}

}  // namespace

std::pair<uint64_t, uint64_t> fileIdOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {0, 0};
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

bool offerToPool(Connection* c) {
  if (!c || !c->db) return false;
  c->endBatch();
  if (c->sqlOpen()) return false;  // the owner's transaction: closing ends it
  for (sqlite3_stmt* s = sqlite3_next_stmt(c->db, nullptr); s; s = sqlite3_next_stmt(c->db, s)) {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
  if (c->sqlOpen()) return false;
  c->txn = 0;
  c->streamTxn = false;
  c->streamers = 0;
  c->batchTxn = false;
  c->batchReads = 0;
  Pool& p = pool();
  std::lock_guard<std::mutex> g(p.mu);
  if (p.gone) return false;
  if (p.pid != ::getpid()) {
    p.idle.clear();  // a parent's connections: never touched here
    p.pid = ::getpid();
  }
  if (p.idle.size() >= kPoolSize) {
    delete p.idle.front();
    p.idle.erase(p.idle.begin());
  }
  p.idle.push_back(c);
  return true;
}

Connection* takeFromPool(const std::string& dir) {
  Pool& p = pool();
  Connection* got = nullptr;
  {
    std::lock_guard<std::mutex> g(p.mu);
    if (p.gone || p.pid != ::getpid() || p.idle.empty()) return nullptr;
    // One whose main database lies beside `dir` if there is one (a thread
    // then uses what it would have opened), else the most recently pooled.
    const std::string main = dir + "/Tavrik-main.db";
    auto it = std::find_if(p.idle.rbegin(), p.idle.rend(),
                           [&](Connection* c) { return c->mainPath == main; });
    auto at = it != p.idle.rend() ? std::prev(it.base()) : std::prev(p.idle.end());
    got = *at;
    p.idle.erase(at);
  }
  // Checked outside the lock: it asks the file-system.
  if (!stillValid(got)) {
    delete got;
    return nullptr;
  }
  return got;
}

int pooledConnections() {
  Pool& p = pool();
  std::lock_guard<std::mutex> g(p.mu);
  return p.pid == ::getpid() ? static_cast<int>(p.idle.size()) : 0;
}

void closePooledConnections() {
  Pool& p = pool();
  std::vector<Connection*> idle;
  {
    std::lock_guard<std::mutex> g(p.mu);
    if (p.pid == ::getpid()) idle.swap(p.idle);
    p.idle.clear();
  }
  for (Connection* c : idle) delete c;
}

}  // namespace tav::store
