// A record's columns into a statement's parameters and back out of its rows.
#include <cstring>

#include "platform/store/internal.h"

namespace tav::store {
namespace {

int64_t intOf(const Column& c, const char* f) {
  switch (c.type) {
    case FieldType::Byte: return static_cast<unsigned char>(*f);
    case FieldType::Short: {
      int16_t v;
      std::memcpy(&v, f, 2);
      return v;
    }
    default: {
      int32_t v;
      std::memcpy(&v, f, 4);
      return v;
    }
  }
}

void setInt(const Column& c, char* f, int64_t v) {
  // Keeps the low bytes, as a store into a narrower number does.
  switch (c.type) {
    case FieldType::Byte: *f = static_cast<char>(static_cast<uint8_t>(v)); break;
    case FieldType::Short: {
      const auto s = static_cast<int16_t>(static_cast<uint16_t>(v));
      std::memcpy(f, &s, 2);
      break;
    }
    default: {
      const auto l = static_cast<int32_t>(static_cast<uint32_t>(v));
      std::memcpy(f, &l, 4);
      break;
    }
  }
}

}  // namespace

// Binds one column's value from the record; text goes to `out`, which must
// stay untouched until the statement is reset.
void bindColumn(sqlite3_stmt* st, int p, const Column& c, const char* rec, char*& out) {
  const char* f = rec + c.offset;
  switch (c.kind) {
    case ColKind::Text: {
      const size_t n = toUtf8Clipped(f, c.size, out);
      sqlite3_bind_text(st, p, out, static_cast<int>(n), SQLITE_STATIC);
      out += n;
      break;
    }
    case ColKind::Integer: sqlite3_bind_int64(st, p, intOf(c, f)); break;
    case ColKind::Real: {
      double d;
      std::memcpy(&d, f, 8);
      sqlite3_bind_double(st, p, d);
      break;
    }
  }
}

// Binds every column and the memo from parameter `p`; returns the next one.
int bindRecord(sqlite3_stmt* st, int p, const Layout& l, const char* rec, const char* memo,
               char* out) {
  for (const Column& c : l.cols) bindColumn(st, p++, c, rec, out);
  if (l.hasMemo) {
    const size_t n = memo ? toUtf8Clipped(memo, l.decl->memoSize, out) : 0;
    sqlite3_bind_text(st, p++, out, static_cast<int>(n), SQLITE_STATIC);
  }
  return p;
}

int bindKey(sqlite3_stmt* st, int p, const Layout& l, const KeyLayout& k, const char* rec,
            char* out) {
  for (int c : k.cols) bindColumn(st, p++, l.cols[c], rec, out);
  return p;
}

namespace {
void readColumn(sqlite3_stmt* st, int i, const Column& c, char* rec) {
  char* f = rec + c.offset;
  switch (c.kind) {
    case ColKind::Text: {
      const unsigned char* t = sqlite3_column_text(st, i);
      // NULL (a row written by another tool) reads as a blank field.
      if (t)
        toField(t, static_cast<size_t>(sqlite3_column_bytes(st, i)), f, c.size);
      else
        std::memset(f, ' ', c.size);
      break;
    }
    case ColKind::Integer: setInt(c, f, sqlite3_column_int64(st, i)); break;
    case ColKind::Real: {
      const double d = sqlite3_column_double(st, i);
      std::memcpy(f, &d, 8);
      break;
    }
  }
}
}  // namespace

// Reads a row of the select list into a record.
void readRow(sqlite3_stmt* st, const Layout& l, char* rec) {
  int i = 2;
  for (const Column& c : l.cols) readColumn(st, i++, c, rec);
}

void readColumns(sqlite3_stmt* st, const Layout& l, const std::vector<int>& cols, char* rec) {
  int i = 2;
  for (int c : cols) readColumn(st, i++, l.cols[c], rec);
}

// The memo column of a row: its UTF-8 text.
std::string_view memoText(sqlite3_stmt* st, const Layout& l) {
  const int i = 2 + static_cast<int>(l.cols.size());
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  return t ? std::string_view(t, static_cast<size_t>(sqlite3_column_bytes(st, i))) : std::string_view();
}

// Reads a row into the record and the memo buffer (when there is one).
void readRecord(sqlite3_stmt* st, const Layout& l, char* rec, char* memo) {
  readRow(st, l, rec);
  if (l.hasMemo && memo) {
    const std::string_view m = memoText(st, l);
    if (m.data())
      toField(reinterpret_cast<const unsigned char*>(m.data()), m.size(), memo, l.decl->memoSize);
    else
      std::memset(memo, ' ', l.decl->memoSize);
  }
}

}  // namespace tav::store
