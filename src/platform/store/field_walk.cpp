// Walks that read part of each record: a total over a range of thousands of
// records needs one or two fields of each, while a whole record (tens of
// text columns, each converted to the code page, and its memo) costs most
// of the walk. The statements are the walk's own with a shorter select
// list, so the rows come in the same order and the range ends at the same
// record; the walk key's columns are always read, for the walk continues
// from them and a list checks its range on them.
#include <algorithm>

#include "platform/store/error.h"
#include "platform/store/internal.h"

namespace tav::store {

void File::readOnly(std::span<const Bytes> fields) {
  Guard g(*impl_);
  Cursor& cu = impl_->cursor;
  const Layout& l = *impl_->layout;
  std::vector<int> cols;
  for (size_t i = 0; i < l.cols.size(); ++i) {
    const Column& c = l.cols[i];
    for (const Bytes& b : fields)
      if (b.offset < size_t{c.offset} + c.size && size_t{c.offset} < b.offset + b.size) {
        cols.push_back(static_cast<int>(i));
        break;
      }
  }
  cu.only = std::move(cols);
  cu.only.push_back(-1);  // set even when nothing named is stored: the key alone
  cu.count = cu.pos = 0;  // rows read ahead the other way are not served
}

void File::readAll() {
  Guard g(*impl_);
  Cursor& cu = impl_->cursor;
  if (cu.only.empty()) return;
  cu.only.clear();
  cu.count = cu.pos = 0;
}

std::vector<int> partColumns(const Layout& l, int key, const std::vector<int>& only) {
  std::vector<int> cols;
  for (int c : only)
    if (c >= 0) cols.push_back(c);
  if (key >= 0) cols.insert(cols.end(), l.keys[key].cols.begin(), l.keys[key].cols.end());
  std::sort(cols.begin(), cols.end());
  cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
  return cols;
}

sqlite3_stmt* partWalkStmt(TableHandle* th, int key, WalkStmt kind, const std::vector<int>& cols) {
  sqlite3_stmt* whole = th->walkStmt(key, kind);
  if (!whole) return nullptr;
  const Layout& l = *th->layout;
  std::string list = "\"_id\",\"_rev\"";
  for (int c : cols) list += "," + quoted(l.cols[c].name);
  // The whole-record statement with its select list replaced.
  const std::string full = sqlite3_sql(whole);
  const std::string head = "SELECT " + l.selectList;
  if (full.compare(0, head.size(), head) != 0) {
    setError(FileSystemErr, l.decl->label, "", "A walk statement of unexpected form");
    return nullptr;
  }
  const std::string sql = "SELECT " + list + full.substr(head.size());
  auto& st = th->partStmts[sql];
  if (!st) {
    const int rc = sqlite3_prepare_v3(th->conn->db, sql.c_str(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) {
      th->partStmts.erase(sql);
      sqlError(th->conn, rc, l.decl->label);
      return nullptr;
    }
  }
  return st;
}

}  // namespace tav::store
