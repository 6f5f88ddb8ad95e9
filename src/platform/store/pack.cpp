// Packing: every key rebuilt, then the free pages of the file's database
// given back to the file system.
#include "platform/store/error.h"
#include "platform/store/internal.h"

namespace tav::store {
namespace {

// Free pages of the database `alias`; -1 when it cannot be read.
int64_t freePages(Connection* c, const std::string& alias) {
  sqlite3_stmt* st = nullptr;
  const std::string sql = "PRAGMA " + quoted(alias) + ".freelist_count";
  if (sqlite3_prepare_v2(c->db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return -1;
  int64_t n = -1;
  if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return n;
}

}  // namespace

void File::pack() {
  build();
  if (errorCode() != NoError) return;
  const std::string dir = directoryOf(path());
  Connection* c = connection(dir);
  if (!c) return;
  c->endBatch();
  if (c->inTransaction()) {
    // VACUUM cannot run inside a transaction; the keys are rebuilt already.
    setError(FileSystemErr, label(), "", "A file cannot be packed inside a transaction");
    return;
  }
  const std::string alias = c->attach(dir, false, label());
  if (alias.empty()) return;
  // All files of a directory share one database: once it has been rewritten
  // it has no free pages, and packing its other files skips the rewrite.
  if (freePages(c, alias) != 0) {
    const int rc = sqlite3_exec(c->db, ("VACUUM " + quoted(alias)).c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      sqlError(c, rc, label());
      return;
    }
  }
  clearError();
}

}  // namespace tav::store
