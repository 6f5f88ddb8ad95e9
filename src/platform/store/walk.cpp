// Reading in walks: set, setAt, next, previous.
//
// Walks. A walk reads rows ahead in batches, in key order and then by _id, so
// records with equal keys come in the order they were added. The cursor keeps
// an anchor: the values given to setAt(), or the record bytes and _id of the
// row last returned, as read (not as the buffer holds them later). Each batch
// continues from the anchor, so a batch may be thrown away at any time; it is
// whenever any thread of the program changes data, so a walk never returns a
// record older than a change the program made before the read. Hence:
//   - after erase, next() returns the record that followed the erased one;
//   - after a put that moves the record in the walk key, next() continues
//     from the record's old place (a record moved forward is met again).
// A key walk never meets a record whose components in that key are all blank
// or zero, unless the key keeps such records.
#include <algorithm>
#include <cstring>

#include "platform/store/error.h"
#include "platform/store/internal.h"

namespace tav::store {
namespace {

// A walk reads 4 rows first, then 16, 64 ... up to what fits in the batch
// budget: short walks (the records of one project) read little ahead, long
// ones pay for a statement and a read transaction once per many rows. In a
// read batch or a transaction: 4, 8, 16 ...
constexpr int kFirstBatch = 4;
constexpr size_t kBatchBytes = 64 * 1024;
constexpr int kMaxBatch = 512;

// Steps `st` into the batch until it is full or the rows end.
bool readBatch(File& f, sqlite3_stmt* st, int max) {
  File::Impl& im = f.impl();
  Cursor& cu = im.cursor;
  const Layout& l = *im.layout;
  const size_t rec = f.decl().recordSize;
  int rc = SQLITE_DONE;
  bool first = true;
  while (cu.count < max && (rc = first ? im.th->conn->firstStep(st) : sqlite3_step(st)) == SQLITE_ROW) {
    first = false;
    char* row = cu.rows.data() + static_cast<size_t>(cu.count) * rec;
    if (cu.partRows)
      readColumns(st, l, cu.partCols, row);
    else
      readRow(st, l, row);
    cu.ids[cu.count] = sqlite3_column_int64(st, 0);
    cu.revs[cu.count] = sqlite3_column_int64(st, 1);
    if (l.hasMemo && !cu.partRows) {
      const std::string_view m = memoText(st, l);
      const size_t at = cu.memos.size();
      cu.memos.resize(at + std::min<size_t>(m.size(), l.decl->memoSize));
      const size_t n = toCodePage(reinterpret_cast<const unsigned char*>(m.data()), m.size(),
                                  cu.memos.data() + at, l.decl->memoSize);
      cu.memos.resize(at + n);
      cu.memoAt[cu.count] = static_cast<uint32_t>(at);
      cu.memoLen[cu.count] = static_cast<uint32_t>(n);
    }
    ++cu.count;
  }
  if (cu.count < max && rc != SQLITE_DONE) {
    sqlError(im.th->conn, rc, f.label());
    sqlite3_reset(st);
    return false;
  }
  // A statement left stepping would hold a read lock that stops writers.
  sqlite3_reset(st);
  return true;
}

// Fills the batch with the rows after (or before) the anchor.
bool fetch(File& f, TableHandle* th, bool forward) {
  File::Impl& im = f.impl();
  Cursor& cu = im.cursor;
  const Layout& l = *im.layout;
  Connection* c = th->conn;
  // Rows thrown away unread (a change, a turn) mean the walk is being
  // interleaved with writes: read one row at a time until it runs freely.
  const bool wasted = cu.pos < cu.count;
  cu.changes = changes();  // before reading: a change made meanwhile forces a new fetch
  if (cu.capacity == 0) {
    const size_t rec = f.decl().recordSize;
    cu.capacity = static_cast<int>(std::clamp<size_t>(kBatchBytes / rec, kFirstBatch, kMaxBatch));
    cu.rows.resize(static_cast<size_t>(cu.capacity) * rec);
    cu.ids.resize(cu.capacity);
    cu.revs.resize(cu.capacity);
    cu.memoAt.resize(cu.capacity);
    cu.memoLen.resize(cu.capacity);
  }
  // Where a statement takes no locks of its own (in a read batch or a
  // transaction) a walk grows its batches more slowly: a short range (the
  // lines of one account) then reads few rows past its end.
  const int grow = batching() || c->inTransaction() ? 2 : 4;
  cu.limit = wasted ? 1 : cu.limit == 0 ? kFirstBatch : std::min(cu.limit * grow, cu.capacity);
  cu.count = cu.pos = 0;
  cu.memos.clear();
  cu.forward = forward;
  char* out = c->scratchFor(l.textBytes);
  const int key = cu.key;
  const char* anchor = cu.anchor.data();
  const int max = cu.limit;
  // A read under watch sets the version this station knows: never partial.
  cu.partRows = !cu.only.empty() && !im.watchArmed;
  if (cu.partRows) cu.partCols = partColumns(l, key, cu.only);

  auto run = [&](WalkStmt kind, bool withKey, bool withId) {
    sqlite3_stmt* st = cu.partRows ? partWalkStmt(th, key, kind, cu.partCols) : th->walkStmt(key, kind);
    if (!st) return false;
    int p = 1;
    if (withKey) p = bindKey(st, p, l, l.keys[key], anchor, out);
    if (withId) sqlite3_bind_int64(st, p++, cu.anchorId);
    sqlite3_bind_int(st, p, max - cu.count);
    return readBatch(f, st, max);
  };

  // Equal values of a key that keeps duplicates are read in two statements.
  const bool several = cu.state == Cursor::State::After && key >= 0 && !l.keys[key].decl->unique;
  bool began = false;
  if (!c->beginRead(began, several)) return false;
  bool ok = true;
  switch (cu.state) {
    case Cursor::State::None: break;
    case Cursor::State::Start: ok = run(forward ? W_First : W_Last, false, false); break;
    case Cursor::State::At: ok = run(forward ? W_AtOrAfter : W_AtOrBefore, true, false); break;
    case Cursor::State::After:
      if (key < 0) {
        ok = run(forward ? W_After : W_Before, false, true);
      } else if (l.keys[key].decl->unique) {
        // SQLite seeks to the anchor's key values and steps over the rows
        // that equal them: at most a few in a unique key.
        ok = run(forward ? W_AfterRow : W_BeforeRow, true, true);
      } else {
        // Equal values may be many: the rest of them first (a seek to the
        // anchor's _id among them), then the greater keys, in one read.
        ok = run(forward ? W_SameAfter : W_SameBefore, true, true);
        if (ok && cu.count < max) ok = run(forward ? W_After : W_Before, true, false);
      }
      break;
  }
  c->endRead(began);
  cu.connSerial = c->serial;
  if (ok) succeededIn(im.where);
  return ok;
}

void walk(File& f, bool forward) {
  File::Impl& im = f.impl();
  Guard g(im);
  Cursor& cu = im.cursor;
  if (!im.open) {
    setError(NotOpenErr, f.label());
    return;
  }
  if (cu.state == Cursor::State::None) {
    setError(NoRecErr, f.label());
    return;
  }
  TableHandle* th = handle(f);
  if (!th) return;
  Connection* c = th->conn;
  if (!(cu.pos < cu.count && cu.forward == forward && cu.connSerial == c->serial &&
        cu.changes == changes() && !(cu.partRows && im.watchArmed))) {
    if (!fetch(f, th, forward)) return;
    if (cu.count == 0) {
      setError(NoRecErr, f.label());
      return;
    }
  }
  const size_t rec = f.decl().recordSize;
  const char* row = cu.rows.data() + static_cast<size_t>(cu.pos) * rec;
  if (cu.partRows) {
    // Only what was read: the other bytes in the batch are another row's.
    for (int i : cu.partCols) {
      const Column& col = im.layout->cols[i];
      std::memcpy(static_cast<char*>(f.record()) + col.offset, row + col.offset, col.size);
    }
  } else {
    std::memcpy(f.record(), row, rec);
  }
  if (im.layout->hasMemo && f.memo() && !cu.partRows) {
    const size_t n = cu.memoLen[cu.pos];
    std::memcpy(f.memo(), cu.memos.data() + cu.memoAt[cu.pos], n);
    std::memset(f.memo() + n, ' ', f.decl().memoSize - n);
  }
  std::memcpy(cu.anchor.data(), row, rec);
  cu.anchorId = cu.ids[cu.pos];
  cu.state = Cursor::State::After;
  im.curId = cu.ids[cu.pos];
  im.curRev = cu.revs[cu.pos];
  ++cu.pos;
  noteRead(f, th, !cu.partRows);
  clearError();
}

void startWalk(File& f, int key, Cursor::State state) {
  File::Impl& im = f.impl();
  Cursor& cu = im.cursor;
  if (!im.open) {
    setError(NotOpenErr, f.label());
    return;
  }
  cu.state = state;
  cu.key = key;
  cu.reset();
  if (state == Cursor::State::At) std::memcpy(cu.anchor.data(), f.record(), f.decl().recordSize);
  clearError();
}

}  // namespace

void File::set() {
  {
    Guard g(*impl_);
    startWalk(*this, -1, Cursor::State::Start);
  }
  readEnded();
}

void File::set(const Key& key) {
  {
    Guard g(*impl_);
    if (validKey(*this, key)) startWalk(*this, key.index(), Cursor::State::Start);
  }
  readEnded();
}

void File::setAt(const Key& key) {
  {
    Guard g(*impl_);
    if (validKey(*this, key)) startWalk(*this, key.index(), Cursor::State::At);
  }
  readEnded();
}

void File::setAfter(const Key& key, Position pos) {
  [&] {
    Guard g(*impl_);
    if (!validKey(*this, key)) return;
    startWalk(*this, key.index(), Cursor::State::After);
    if (errorCode() != NoError) return;
    // The anchor is what a read of the record would have left: its bytes and
    // its _id, so equal keys continue in _id order on either side.
    std::memcpy(impl_->cursor.anchor.data(), record(), decl().recordSize);
    impl_->cursor.anchorId = pos;
  }();
  readEnded();
}

void File::next() {
  walk(*this, true);
  readEnded();
}
void File::previous() {
  walk(*this, false);
  readEnded();
}

}  // namespace tav::store
