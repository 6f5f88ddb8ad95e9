// From a file's declaration to its table, columns and indexes.
#include <algorithm>
#include <map>
#include <mutex>

#include "platform/store/internal.h"

namespace tav::store {
namespace {

int columnAt(const Layout& l, int offset, int size) {
  for (size_t i = 0; i < l.cols.size(); ++i)
    if (l.cols[i].offset == offset && l.cols[i].size == size) return static_cast<int>(i);
  return -1;
}

// The columns of one key, in key order. Stored columns partition the record's
// bytes, so a component is either a column, a group of whole columns (its
// members, in order: comparing them one by one orders like the group's
// concatenated text, since every member is compared at its full width), or a
// member of a column stored whole. Members of a whole column must follow one
// another in the key until they cover it; only then do they stand for it.
bool keyColumns(const FileDecl& d, const KeyDecl& k, const Layout& l, std::vector<int>& out,
                std::string& why) {
  int pendingStart = -1, pendingEnd = -1;
  for (int i = 0; i < k.componentCount; ++i) {
    const int fi = k.components[i];
    if (fi < 0 || fi >= d.fieldCount) {
      why = std::string("key ") + k.name + " names no field";
      return false;
    }
    const FieldDecl& f = d.fields[fi];
    if (pendingStart < 0 && isColumn(d, fi)) {
      out.push_back(columnAt(l, f.offset, f.size));
      continue;
    }
    if (pendingStart < 0 && f.type == FieldType::Group) {
      for (size_t c = 0; c < l.cols.size(); ++c)
        if (l.cols[c].offset >= f.offset && l.cols[c].offset + l.cols[c].size <= f.offset + f.size)
          out.push_back(static_cast<int>(c));
      continue;
    }
    if (pendingStart < 0) {
      pendingStart = f.offset;
      pendingEnd = f.offset + f.size;
    } else if (f.offset == pendingEnd) {
      pendingEnd += f.size;
    } else {
      why = std::string("key ") + k.name + " uses part of a stored column";
      return false;
    }
    const int c = columnAt(l, pendingStart, pendingEnd - pendingStart);
    if (c >= 0) {
      out.push_back(c);
      pendingStart = pendingEnd = -1;
    }
  }
  if (pendingStart >= 0) {
    why = std::string("key ") + k.name + " uses part of a stored column";
    return false;
  }
  return true;
}

std::unique_ptr<Layout> build(const FileDecl& d) {
  auto l = std::make_unique<Layout>();
  l->decl = &d;
  for (int i = 0; i < d.fieldCount; ++i) {
    if (!isColumn(d, i)) continue;
    const FieldDecl& f = d.fields[i];
    Column c{f.name, ColKind::Text, f.type, f.offset, f.size, false};
    if (f.type == FieldType::Byte || f.type == FieldType::Short || f.type == FieldType::Long)
      c.kind = ColKind::Integer;
    else if (f.type == FieldType::Real)
      c.kind = ColKind::Real;
    if (c.kind == ColKind::Text) l->textBytes += 3u * f.size;
    l->cols.push_back(std::move(c));
  }
  if (d.memoName && d.memoSize > 0) {
    l->hasMemo = true;
    l->memoName = d.memoName;
    l->textBytes += 3u * d.memoSize;
  }

  for (int k = 0; k < d.keyCount; ++k) {
    KeyLayout kl{&d.keys[k], {}, {}, {}};
    if (!keyColumns(d, d.keys[k], *l, kl.cols, l->error)) return l;
    for (int c : kl.cols)
      if (l->cols[c].kind == ColKind::Text) l->cols[c].collated = true;
    l->keys.push_back(std::move(kl));
  }

  for (KeyLayout& kl : l->keys) {
    // Tables and indexes share one namespace in a database, with letter case
    // ignored. A key named like its own file (I_T:I_TYPE of I_Type) takes its
    // full name, prefix and colon, which no label can equal.
    kl.indexName = kl.decl->name;
    if (sqlite3_stricmp(kl.decl->name, d.label) == 0)
      kl.indexName = std::string(d.prefix) + ":" + kl.decl->name;
    std::string names, cond;
    for (size_t i = 0; i < kl.cols.size(); ++i) {
      const Column& c = l->cols[kl.cols[i]];
      if (i) names += ",", cond += " AND ";
      names += quoted(c.name);
      cond += quoted(c.name) + (c.kind == ColKind::Text ? " = ''" : " = 0");
    }
    if (!kl.decl->keepsEmpty) kl.emptyCond = "NOT (" + cond + ")";
    kl.indexSql = std::string("CREATE ") + (kl.decl->unique ? "UNIQUE " : "") + "INDEX " +
                  quoted(kl.indexName) + " ON " + quoted(d.label) + "(" + names + ")";
    if (!kl.emptyCond.empty()) kl.indexSql += " WHERE " + kl.emptyCond;
  }

  std::string t = "CREATE TABLE " + quoted(d.label) +
                  "(\"_id\" INTEGER PRIMARY KEY, \"_rev\" INTEGER NOT NULL DEFAULT 0";
  l->selectList = "\"_id\",\"_rev\"";
  for (const Column& c : l->cols) {
    t += ", " + quoted(c.name);
    switch (c.kind) {
      case ColKind::Text:
        t += " TEXT NOT NULL DEFAULT ''";
        if (c.collated) t += std::string(" COLLATE ") + kCollation;
        break;
      case ColKind::Integer: t += " INTEGER NOT NULL DEFAULT 0"; break;
      case ColKind::Real: t += " REAL NOT NULL DEFAULT 0"; break;
    }
    l->selectList += "," + quoted(c.name);
  }
  if (l->hasMemo) {
    t += ", " + quoted(l->memoName) + " TEXT NOT NULL DEFAULT ''";
    l->selectList += "," + quoted(l->memoName);
  }
  t += ")";
  l->tableSql = std::move(t);
  return l;
}

}  // namespace

std::string quoted(std::string_view name) {
  std::string s = "\"";
  for (char c : name) {
    if (c == '"') s += '"';
    s += c;
  }
  return s + "\"";
}

const Layout& layoutOf(const FileDecl& decl) {
  // Never destroyed, as the files that point into it may outlive exit().
  static auto* mu = new std::mutex;
  static auto* layouts = new std::map<const FileDecl*, std::unique_ptr<Layout>>;
  std::lock_guard<std::mutex> g(*mu);
  auto& l = (*layouts)[&decl];
  if (!l) l = build(decl);
  return *l;
}

}  // namespace tav::store
