// Whether a key has a record in a range, asked of its index alone: a tree of
// thousands of closed cases asks this once per case, and a walk would pay
// for its read-ahead rows, their conversion and its cursor on every leap.
#include <algorithm>
#include <string>

#include "platform/store/error.h"
#include "platform/store/internal.h"

namespace tav::store {
namespace {

// SELECT 1 ... LIMIT 1 with the prefix's components equal and the rest at or
// after the bound; the key's index condition repeated, so SQLite sees that
// its partial index covers the query and answers from the index.
sqlite3_stmt* probeStmt(TableHandle* th, int key, int prefix) {
  const int slot = key * 64 + prefix;
  if (auto it = th->probeStmts.find(slot); it != th->probeStmts.end()) return it->second;
  const Layout& l = *th->layout;
  const KeyLayout& k = l.keys[key];
  std::string sql = "SELECT 1 FROM " + th->qname + " WHERE ";
  std::string cond = k.emptyCond;
  std::string rest, params;
  for (size_t i = 0; i < k.cols.size(); ++i) {
    const std::string n = quoted(l.cols[k.cols[i]].name);
    if (static_cast<int>(i) < prefix) {
      cond += (cond.empty() ? "" : " AND ") + n + "=?";
    } else {
      rest += (rest.empty() ? "" : ",") + n;
      params += params.empty() ? "?" : ",?";
    }
  }
  if (!rest.empty()) {
    const bool several = static_cast<int>(k.cols.size()) - prefix > 1;
    cond += (cond.empty() ? "" : " AND ") +
            (several ? "(" + rest + ")>=(" + params + ")" : rest + ">=" + params);
  }
  sql += cond + " LIMIT 1";
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v3(th->conn->db, sql.c_str(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &st, nullptr);
  if (rc != SQLITE_OK) {
    sqlError(th->conn, rc, l.decl->label);
    return nullptr;
  }
  th->probeStmts.emplace(slot, st);
  return st;
}

}  // namespace

bool File::exists(const Key& key, int prefix) {
  const bool found = [&] {
  Guard g(*impl_);
  if (!validKey(*this, key)) return false;
  TableHandle* th = handle(*this);
  if (!th) return false;
  const Layout& l = *impl_->layout;
  const KeyLayout& k = l.keys[key.index()];
  prefix = std::clamp(prefix, 0, static_cast<int>(k.cols.size()));
  sqlite3_stmt* st = probeStmt(th, key.index(), prefix);
  if (!st) return false;
  bool began = false;
  if (!th->conn->beginRead(began, false)) return false;
  // The placeholders come in the key's order: the prefix, then the bound.
  bindKey(st, 1, l, k, static_cast<const char*>(record_), th->conn->scratchFor(l.textBytes));
  const int rc = th->conn->firstStep(st);
  sqlite3_reset(st);
  bool found = false;
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
    found = rc == SQLITE_ROW;
    clearError();
    succeededIn(impl_->where);
  } else {
    sqlError(th->conn, rc, label());
  }
  th->conn->endRead(began);
  return found;
  }();
  readEnded();
  return found;
}

}  // namespace tav::store
