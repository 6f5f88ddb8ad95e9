// File operations over the table of the file's directory database.
//
// The current record is the one last read (next, previous, get, reget) or
// written (add, put). get() and reget() do not move a walk. put() and erase()
// with no current record report 33, the same code as a read past the end:
// there is no record to act on.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>
#include <map>
#include <unistd.h>

#include "platform/store/error.h"
#include "platform/store/internal.h"
#include "platform/store/seams.h"

namespace tav::store {
namespace {

// lock()/unlock() arbitrate between the files of this process only: a table
// locked by one File instance cannot be locked by another until unlocked or
// closed. Other processes are kept consistent by transactions instead.
std::mutex gLocksMutex;
std::map<std::string, const File*> gLocks;

int execIn(Connection* c, const std::string& sql) {
  return sqlite3_exec(c->db, sql.c_str(), nullptr, nullptr, nullptr);
}

// The text of a CREATE statement with the object placed in `alias`.
std::string inSchema(const std::string& sql, const std::string& alias) {
  size_t at = sql.find(" TABLE ");
  if (at == std::string::npos) at = sql.find(" INDEX ");
  at += 7;
  return sql.substr(0, at) + quoted(alias) + "." + sql.substr(at);
}

struct Schema {
  bool table = false;
  std::string tableSql;
  std::map<std::string, std::string> indexes;  // upper-case name -> sql
};

std::string upperAscii(std::string s) {
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  return s;
}

// What the database holds for the table; false with the error state set
// when it cannot be read.
bool readSchema(Connection* c, const std::string& alias, const char* label, Schema& s) {
  const std::string sql = "SELECT type, name, sql FROM " + quoted(alias) +
                          ".sqlite_master WHERE tbl_name = ? COLLATE NOCASE";
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(c->db, sql.c_str(), -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(st, 1, label, -1, SQLITE_STATIC);
    for (rc = c->firstStep(st); rc == SQLITE_ROW; rc = sqlite3_step(st)) {
      const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      const std::string t = type ? type : "";
      if (t == "table") {
        s.table = true;
        s.tableSql = text ? text : "";
      } else if (t == "index" && name) {
        s.indexes[upperAscii(name)] = text ? text : "";
      }
    }
  }
  if (rc != SQLITE_DONE) {
    sqlError(c, rc, label);
    sqlite3_finalize(st);
    return false;
  }
  sqlite3_finalize(st);
  return true;
}

// 0 when the table and its keys are those declared; else the code, with the
// error state set.
int check(Connection* c, const std::string& alias, const Layout& l) {
  const char* label = l.decl->label;
  // The cookie is read before the schema: a change made between the two
  // leaves the cookie kept older than the change, and the next open checks.
  const std::string key = alias + "." + label;
  int64_t cookie = 0;
  int rc = SQLITE_OK;
  const bool known = c->schemaCookie(alias, cookie, &rc);
  // Another station's lock, waited out by this read, would be waited out
  // again by the schema's: the open meets it once.
  if (const int e = rc & 0xff; !known && (e == SQLITE_BUSY || e == SQLITE_LOCKED)) {
    sqlError(c, rc, label);
    return errorCode();
  }
  if (known) {
    const auto it = c->checked.find(key);
    if (it != c->checked.end() && it->second == cookie) return 0;
  }
  Schema s;
  if (!readSchema(c, alias, label, s)) return errorCode();
  if (!s.table) {
    setError(NoFileErr, label);
    return NoFileErr;
  }
  if (s.tableSql != l.tableSql) {
    setError(BadFileErr, label, "", "The table's columns differ from the declaration");
    return BadFileErr;
  }
  for (const KeyLayout& k : l.keys) {
    auto it = s.indexes.find(upperAscii(k.indexName));
    if (it == s.indexes.end() || it->second != k.indexSql) {
      setError(BadKeyErr, label, "", std::string("Key ") + k.decl->name + " must be rebuilt");
      return BadKeyErr;
    }
  }
  if (known) c->checked[key] = cookie;
  return 0;
}

// The check as one read: in a read batch, inside its transaction, so that
// the files a window opens together take the database's locks once.
int verify(Connection* c, const std::string& alias, const Layout& l) {
  bool began = false;
  if (!c->beginRead(began, false)) return errorCode();
  const int rc = check(c, alias, l);
  c->endRead(began);
  return rc;
}

// A connection ready for the file's directory, or null with the error set.
struct Target {
  Connection* conn = nullptr;
  std::string dir;
  std::string alias;
};

bool target(File& f, bool create, bool writes, Target& t) {
  const Layout& l = *f.impl().layout;
  if (!l.error.empty()) {
    setError(BadFileErr, f.label(), "", l.error);
    return false;
  }
  const std::string p = f.path();
  if (p.empty()) {
    setError(NoFileErr, f.label(), "", "The file has no name");
    return false;
  }
  t.dir = directoryOf(p);
  workingIn(directoryState(t.dir));
  if (::access(t.dir.c_str(), F_OK) != 0) {
    setError(NoFileErr, f.label(), "", "No directory " + t.dir);
    return false;
  }
  if (!create) {
    const std::string db = databasePath(t.dir);
    if (!fileExists(db)) {
      setError(NoFileErr, f.label());
      return false;
    }
    if (::access(db.c_str(), R_OK | W_OK) != 0) {
      setError(NoAccessErr, f.label());
      return false;
    }
  }
  t.conn = connection(t.dir);
  if (!t.conn) return false;
  // Create and build change the schema. An open only reads it: attaching a
  // directory ends the batch's transaction, else the check is one more read.
  if (writes) t.conn->endBatch();
  t.alias = t.conn->attach(t.dir, create, f.label());
  return !t.alias.empty();
}

// Forgets the statements of a table whose schema this connection changed.
void dropHandle(Connection* c, const std::string& alias, const Layout& l) {
  c->tables.erase(alias + "." + l.decl->label);
  c->checked.erase(alias + "." + l.decl->label);
  ++c->generation;
  noteChange();
}

// After a put or erase matched no row: 89 when the record is there with
// another revision, or is gone while watched; 35 when it is gone.
void missed(File& f, TableHandle* th, bool watched) {
  File::Impl& im = f.impl();
  sqlite3_stmt* st = th->fileStmt(S_RevById);
  if (!st) return;
  sqlite3_bind_int64(st, 1, im.curId);
  const int rc = th->conn->firstStep(st);
  sqlite3_reset(st);
  if (rc == SQLITE_ROW || watched)
    setError(RecordChangedErr, f.label());
  else if (rc == SQLITE_DONE)
    setError(RecNotFoundErr, f.label());
  else
    sqlError(th->conn, rc, f.label());
}

// ---- known versions ---------------------------------------------------------------

constexpr size_t kKnownPerFile = 16;

// Brings an entry up to date with the end of the transaction that last
// changed it: committed, it stays; rolled back, it is the version before.
// False when the entry is to be dropped.
bool settle(Known& k, uint64_t openTxn) {
  if (k.txn == 0 || k.txn == openTxn) return true;
  if (wasRolledBack(k.txn)) {
    if (!k.hadPrev) return false;
    k.rev = k.prevRev;
    k.rec.swap(k.prevRec);
    k.memo.swap(k.prevMemo);
    k.present = true;
  }
  k.txn = 0;
  k.hadPrev = false;
  k.prevRec.clear();
  k.prevMemo.clear();
  return true;
}

uint64_t openTxnOf(TableHandle* th) { return th ? th->conn->openTxn() : 0; }

// The entry of `id`, settled (present or erased); null when there is none.
Known* entryOf(File::Impl& im, int64_t id, uint64_t openTxn) {
  const auto it = std::find_if(im.known.begin(), im.known.end(),
                               [id](const Known& k) { return k.id == id; });
  if (it == im.known.end()) return nullptr;
  if (!settle(*it, openTxn)) {
    im.known.erase(it);
    return nullptr;
  }
  return &*it;
}

// The entry of `id`, settled; null when this station knows no version.
Known* findKnown(File::Impl& im, int64_t id, uint64_t openTxn) {
  Known* k = entryOf(im, id, openTxn);
  if (!k || !k->present) return nullptr;
  k->used = ++im.knownClock;
  return k;
}

// Records the version `rev` of `id`, as the record buffer now holds it
// (present) or as gone (erased by this station).
void setKnown(File& f, int64_t id, int64_t rev, bool present, uint64_t openTxn) {
  File::Impl& im = f.impl();
  Known* k = entryOf(im, id, openTxn);
  if (!present && openTxn == 0) {
    // Erased outside a transaction: no rollback can bring it back.
    if (k) im.known.erase(im.known.begin() + (k - im.known.data()));
    return;
  }
  if (!k) {
    if (im.known.size() >= kKnownPerFile) {
      auto oldest = std::min_element(im.known.begin(), im.known.end(),
                                     [](const Known& a, const Known& b) { return a.used < b.used; });
      im.known.erase(oldest);
    }
    k = &im.known.emplace_back();
    k->id = id;
    k->present = false;  // nothing known before: a rollback drops it
  }
  if (openTxn != 0 && k->txn != openTxn) {
    // The first change inside this transaction keeps what it replaces.
    k->hadPrev = k->present;
    k->prevRev = k->rev;
    k->prevRec = k->rec;
    k->prevMemo = k->memo;
    k->txn = openTxn;
  }
  k->rev = rev;
  k->present = present;
  if (present) {
    k->rec.assign(static_cast<const char*>(f.record()), f.decl().recordSize);
    if (f.memo() && f.decl().memoSize)
      k->memo.assign(f.memo(), f.decl().memoSize);
    else
      k->memo.clear();
  }
  k->used = ++im.knownClock;
}

}  // namespace

// A read of a record has just set curId and curRev: with the watch armed it
// becomes the version this station knows.
void noteKey(File& f) {
  File::Impl& im = f.impl();
  im.curKey.clear();
  const FileDecl& d = f.decl();
  if (d.keyCount == 0) return;
  const KeyDecl& k = d.keys[0];
  for (int i = 0; i < k.componentCount; ++i) {
    const FieldDecl& c = d.fields[k.components[i]];
    im.curKey.append(static_cast<const char*>(f.record()) + c.offset, c.size);
  }
}

void noteRead(File& f, TableHandle* th, bool whole) {
  File::Impl& im = f.impl();
  if (whole)
    noteKey(f);
  else
    im.curKey.clear();
  // What a station read of the data as last committed is not the version
  // its next write is judged against.
  if (!im.watchArmed || (th && th->conn->committedView)) return;
  im.watchArmed = false;
  setKnown(f, im.curId, im.curRev, true, openTxnOf(th));
}

// The open file's table through the calling thread's connection.
TableHandle* handle(File& f) {
  File::Impl& im = f.impl();
  workingIn(im.where);
  if (!im.open) {
    setError(NotOpenErr, f.label());
    return nullptr;
  }
  Connection* c = connection(im.dir);
  if (!c) return nullptr;
  if (im.th && im.connSerial == c->serial && im.connGeneration == c->generation) return im.th;
  const std::string alias = c->attach(im.dir, false, f.label());
  if (alias.empty()) return nullptr;
  im.th = c->table(alias, *im.layout);
  im.connSerial = c->serial;
  im.connGeneration = c->generation;
  return im.th;
}

bool validKey(File& f, const Key& key) {
  if (&key.file().decl() != &f.decl() || key.index() < 0 ||
      key.index() >= static_cast<int>(f.impl().layout->keys.size())) {
    setError(FileSystemErr, f.label(), "", "The key does not belong to the file");
    return false;
  }
  return true;
}

// Gives up what an open told other stations.
static void unshare(File::Impl& im) {
  if (im.exclusiveFd >= 0) {
    unlockExclusive(im.exclusiveFd);
    im.exclusiveFd = -1;
  } else {
    unmarkOpen(im.dir, im.layout->decl->label);
  }
}

// ---- construction -------------------------------------------------------------

File::File(const FileDecl& decl, void* record, char* memo, FileName* name)
    : decl_(decl), record_(record), memo_(memo), name_(name), impl_(std::make_unique<Impl>()) {
  impl_->layout = &layoutOf(decl);
  impl_->shared = decl.shared;
  impl_->cursor.anchor.assign(decl.recordSize, ' ');
  registerName(name);
}

File::~File() {
  // Never touches the connection: at thread end it may already be closed.
  if (impl_->open) unshare(*impl_);
  if (impl_->locked) {
    std::lock_guard<std::mutex> g(gLocksMutex);
    for (auto it = gLocks.begin(); it != gLocks.end(); ++it)
      if (it->second == this) {
        gLocks.erase(it);
        break;
      }
  }
  unregisterName(name_);
}

std::string File::path() const { return name_ ? name_->clip() : std::string(); }

// ---- file ---------------------------------------------------------------------

void File::open() { openAs(false); }

void File::openExclusive() { openAs(true); }

void File::openAs(bool exclusive) {
  Guard g(*impl_);
  if (impl_->open) {
    setError(IsOpenErr, label());
    return;
  }
  Target t;
  if (!target(*this, false, false, t)) return;
  if (verify(t.conn, t.alias, *impl_->layout) != 0) return;
  Impl& im = *impl_;
  if (exclusive) {
    im.exclusiveFd = lockExclusive(t.dir, label());
    if (im.exclusiveFd < 0) {
      setError(NoAccessErr, label(), "", "The file is open elsewhere");
      return;
    }
  } else {
    markOpen(t.dir, label());
  }
  // Versions known of another database's records say nothing of this one's
  // (the same positions hold other records there).
  if (im.dir != t.dir) im.known.clear();
  im.open = true;
  im.dir = t.dir;
  im.where = directoryState(t.dir);
  succeededIn(im.where);  // its table was read
  im.th = nullptr;
  im.curId = im.curRev = 0;
  im.watchArmed = false;
  im.cursor.state = Cursor::State::None;
  im.cursor.reset();
  clearError();
}

void File::close() {
  Guard g(*impl_);
  Impl& im = *impl_;
  if (!im.open) {
    clearError();
    return;
  }
  if (im.streaming) flush();
  if (im.locked) unlock();
  unshare(im);
  im.open = false;
  im.th = nullptr;
  im.curId = 0;
  im.watchArmed = false;
  im.cursor.state = Cursor::State::None;
  im.cursor.reset();
  clearError();
}

bool File::isOpen() const {
  Guard g(*impl_);
  return impl_->open;
}

void File::create() { createAs(false); }

void File::createMissing() { createAs(true); }

void File::createAs(bool onlyMissing) {
  Guard g(*impl_);
  Target t;
  if (!target(*this, true, true, t)) return;
  const Layout& l = *impl_->layout;
  Connection* c = t.conn;
  // One unit: the table and its keys appear together or not at all,
  // inside a transaction as well as outside one.
  Unit unit(c, "tav_create");
  int rc = unit.began();
  // Only missing: nothing dropped, and a table or key already there stays
  // as it is (the next open judges it).
  const auto make = [onlyMissing](std::string sql) {
    if (!onlyMissing) return sql;
    for (const char* head : {"CREATE TABLE ", "CREATE UNIQUE INDEX ", "CREATE INDEX "})
      if (sql.rfind(head, 0) == 0) return sql.insert(std::strlen(head), "IF NOT EXISTS ");
    return sql;
  };
  if (rc == SQLITE_OK && !onlyMissing)
    rc = execIn(c, "DROP TABLE IF EXISTS " + quoted(t.alias) + "." + quoted(label()));
  if (rc == SQLITE_OK) rc = execIn(c, make(inSchema(l.tableSql, t.alias)));
  for (size_t k = 0; rc == SQLITE_OK && k < l.keys.size(); ++k)
    rc = execIn(c, make(inSchema(l.keys[k].indexSql, t.alias)));
  if (rc == SQLITE_OK) rc = unit.end();
  dropHandle(c, t.alias, l);
  if (rc != SQLITE_OK) {
    sqlError(c, rc, label());
    return;
  }
  impl_->curId = 0;
  impl_->cursor.state = Cursor::State::None;
  impl_->cursor.reset();
  clearError();
}

void File::build() {
  Guard g(*impl_);
  Target t;
  if (!target(*this, false, true, t)) return;
  const Layout& l = *impl_->layout;
  Connection* c = t.conn;
  Schema s;
  if (!readSchema(c, t.alias, label(), s)) return;
  if (!s.table) {
    setError(NoFileErr, label());
    return;
  }
  if (s.tableSql != l.tableSql) {
    setError(BadFileErr, label(), "", "The table's columns differ from the declaration");
    return;
  }
  Unit unit(c, "tav_build");
  int rc = unit.began();
  for (size_t k = 0; rc == SQLITE_OK && k < l.keys.size(); ++k) {
    const KeyLayout& kl = l.keys[k];
    const std::string name = quoted(t.alias) + "." + quoted(kl.indexName);
    auto it = s.indexes.find(upperAscii(kl.indexName));
    if (it != s.indexes.end() && it->second == kl.indexSql) {
      rc = execIn(c, "REINDEX " + name);
    } else {
      rc = execIn(c, "DROP INDEX IF EXISTS " + name);
      if (rc == SQLITE_OK) rc = execIn(c, inSchema(kl.indexSql, t.alias));
    }
  }
  if (rc == SQLITE_OK) rc = unit.end();
  dropHandle(c, t.alias, l);
  if (rc != SQLITE_OK) {
    sqlError(c, rc, label());
    return;
  }
  clearError();
}

void File::send(std::string_view) {
  // The driver commands the program sends ("Recover=10") have nothing to do
  // here: a crashed writer's journal is rolled back by the next reader.
  clearError();
}

uint64_t File::records() {
  const uint64_t n = [&]() -> uint64_t {
  Guard g(*impl_);
  TableHandle* th = handle(*this);
  if (!th) return 0;
  sqlite3_stmt* st = th->fileStmt(S_Count);
  if (!st) return 0;
  bool began = false;
  if (!th->conn->beginRead(began, false)) return 0;
  const int rc = th->conn->firstStep(st);
  const uint64_t n = rc == SQLITE_ROW ? static_cast<uint64_t>(sqlite3_column_int64(st, 0)) : 0;
  if (rc != SQLITE_ROW) sqlError(th->conn, rc, label());
  sqlite3_reset(st);
  th->conn->endRead(began);
  if (rc == SQLITE_ROW) {
    clearError();
    succeededIn(impl_->where);
  }
  return n;
  }();
  readEnded();
  return n;
}

// ---- buffer ---------------------------------------------------------------------

void File::clear(int how) {
  Guard g(*impl_);
  auto* rec = static_cast<char*>(record_);
  for (int i = 0; i < decl_.fieldCount; ++i) {
    const FieldDecl& f = decl_.fields[i];
    char* p = rec + f.offset;
    switch (f.type) {
      case FieldType::Group: break;  // its members cover it
      case FieldType::String: std::memset(p, how > 0 ? 0xFF : ' ', f.size); break;
      case FieldType::Byte: *p = static_cast<char>(how > 0 ? 0xFF : 0); break;
      case FieldType::Short: {
        const int16_t v = how > 0 ? INT16_MAX : how < 0 ? INT16_MIN : 0;
        std::memcpy(p, &v, 2);
        break;
      }
      case FieldType::Long: {
        const int32_t v = how > 0 ? INT32_MAX : how < 0 ? INT32_MIN : 0;
        std::memcpy(p, &v, 4);
        break;
      }
      case FieldType::Real: {
        const double v = how > 0 ? DBL_MAX : how < 0 ? -DBL_MAX : 0.0;
        std::memcpy(p, &v, 8);
        break;
      }
    }
  }
  if (memo_ && decl_.memoSize) std::memset(memo_, ' ', decl_.memoSize);
  clearError();
}

// ---- reading --------------------------------------------------------------------

void File::get(const Key& key) {
  [&] {
  Guard g(*impl_);
  if (!validKey(*this, key)) return;
  TableHandle* th = handle(*this);
  if (!th) return;
  const Layout& l = *impl_->layout;
  sqlite3_stmt* st = th->walkStmt(key.index(), W_Get);
  if (!st) return;
  bool began = false;
  if (!th->conn->beginRead(began, false)) return;
  bindKey(st, 1, l, l.keys[key.index()], static_cast<const char*>(record_),
          th->conn->scratchFor(l.textBytes));
  const int rc = th->conn->firstStep(st);
  if (rc == SQLITE_ROW) {
    readRecord(st, l, static_cast<char*>(record_), memo_);
    impl_->curId = sqlite3_column_int64(st, 0);
    impl_->curRev = sqlite3_column_int64(st, 1);
    noteRead(*this, th);
    clearError();
    succeededIn(impl_->where);
  } else if (rc == SQLITE_DONE) {
    impl_->watchArmed = false;
    setError(RecNotFoundErr, label());
    succeededIn(impl_->where);
  } else {
    sqlError(th->conn, rc, label());
  }
  sqlite3_reset(st);
  th->conn->endRead(began);
  }();
  readEnded();
}

Position File::position() const {
  Guard g(*impl_);
  return impl_->curId;
}

std::string File::keyRead() const {
  Guard g(*impl_);
  return impl_->curKey;
}

void File::reget(Position pos) {
  [&] {
  Guard g(*impl_);
  TableHandle* th = handle(*this);
  if (!th) return;
  sqlite3_stmt* st = th->fileStmt(S_ById);
  if (!st) return;
  bool began = false;
  if (!th->conn->beginRead(began, false)) return;
  sqlite3_bind_int64(st, 1, pos);
  const int rc = th->conn->firstStep(st);
  if (rc == SQLITE_ROW) {
    readRecord(st, *impl_->layout, static_cast<char*>(record_), memo_);
    impl_->curId = pos;
    impl_->curRev = sqlite3_column_int64(st, 1);
    noteRead(*this, th);
    clearError();
    succeededIn(impl_->where);
  } else if (rc == SQLITE_DONE) {
    impl_->watchArmed = false;
    setError(RecNotFoundErr, label());
    succeededIn(impl_->where);
  } else {
    sqlError(th->conn, rc, label());
  }
  sqlite3_reset(st);
  th->conn->endRead(began);
  }();
  readEnded();
}

void File::setCurrent(Position pos, std::string key) {
  Guard g(*impl_);
  impl_->curId = pos;
  impl_->curRev = 0;
  impl_->watchArmed = false;
  impl_->curKey = std::move(key);
  clearError();
}

File::Current File::current() const {
  Guard g(*impl_);
  return {impl_->curId, impl_->curRev, impl_->watchArmed, impl_->curKey};
}

void File::restoreCurrent(const Current& c) {
  Guard g(*impl_);
  impl_->curId = c.pos;
  impl_->curRev = c.rev;
  impl_->watchArmed = c.watchArmed;
  impl_->curKey = c.key;
}

Hold::Hold(File& f) : m_(f.impl().shared ? &f.impl().mu : nullptr) {
  if (m_) lockShared(*m_);
}

Hold::~Hold() {
  if (m_) m_->unlock();
}

void File::watch() {
  Guard g(*impl_);
  impl_->watchArmed = true;
  clearError();
}

bool File::known(Position pos, void* rec, char* memo) const {
  Guard g(*impl_);
  Connection* c = currentConnection();
  const Known* k = findKnown(*impl_, pos, c ? c->openTxn() : 0);
  if (!k) return false;
  std::memcpy(rec, k->rec.data(), k->rec.size());
  if (memo && !k->memo.empty()) std::memcpy(memo, k->memo.data(), k->memo.size());
  return true;
}

// ---- writing --------------------------------------------------------------------

void File::add() {
  Guard g(*impl_);
  TableHandle* th = handle(*this);
  if (!th) return;
  const Layout& l = *impl_->layout;
  Connection* c = th->conn;
  c->endBatch();
  sqlite3_stmt* st = th->fileStmt(S_Insert);
  if (!st) return;
  bindRecord(st, 1, l, static_cast<const char*>(record_), memo_, c->scratchFor(l.textBytes));
  const int rc = c->firstStep(st);
  noteChange();
  impl_->watchArmed = false;
  if (rc == SQLITE_DONE) {
    impl_->curId = sqlite3_last_insert_rowid(c->db);
    impl_->curRev = 1;
    noteKey(*this);
    clearError();
    succeededIn(impl_->where);
  } else {
    sqlError(c, rc, label());
  }
  sqlite3_reset(st);
}

namespace {

// put() and putRead(): `against` is the revision the row must still have
// (0: not checked).
void putChecked(File& f, TableHandle* th, int64_t against) {
  File::Impl& im = f.impl();
  const Layout& l = *im.layout;
  Connection* c = th->conn;
  const uint64_t txn = c->openTxn();
  // The version this write replaces is the known one when the row still has
  // it; only then does the write move the known version on.
  const Known* k = findKnown(im, im.curId, txn);
  const int64_t knownRev = k ? k->rev : 0;
  sqlite3_stmt* st = th->fileStmt(against ? S_UpdateWatched : S_Update);
  if (!st) return;
  int p = bindRecord(st, 1, l, static_cast<const char*>(f.record()), f.memo(),
                     c->scratchFor(l.textBytes));
  sqlite3_bind_int64(st, p++, im.curId);
  if (against) sqlite3_bind_int64(st, p, against);
  int rc = c->firstStep(st);
  noteChange();
  int64_t rev = 0;
  if (rc == SQLITE_ROW) {
    rev = sqlite3_column_int64(st, 0);
    rc = sqlite3_step(st);  // RETURNING finishes its row before the change is done
  }
  if (rc != SQLITE_DONE) {
    sqlError(c, rc, f.label());
    sqlite3_reset(st);
    return;
  }
  succeededIn(im.where);
  const bool changed = sqlite3_changes(c->db) > 0;
  sqlite3_reset(st);
  if (!changed) {
    missed(f, th, against != 0);
    return;
  }
  im.curRev = rev;
  noteKey(f);
  if (k && knownRev == rev - 1) setKnown(f, im.curId, rev, true, txn);
  clearError();
}

// A delete and the note of its position are one unit: committed apart,
// another station's add could take the freed position between the two (or a
// kill could leave it free), and a station still holding that position
// would then reach the new record through it.
void eraseChecked(File& f, TableHandle* th, int64_t against) {
  File::Impl& im = f.impl();
  Connection* c = th->conn;
  sqlite3_stmt* st = th->fileStmt(against ? S_DeleteWatched : S_Delete);
  if (!st) return;
  sqlite3_stmt* top = th->fileStmt(S_NoteTop);  // null: the database keeps no positions
  if (!top && c->hasPositions(th->alias)) return;  // could not be prepared: error set
  Unit unit(c, "tav_erase");
  if (unit.began() != SQLITE_OK) {
    sqlError(c, unit.began(), f.label());
    return;
  }
  sqlite3_bind_int64(st, 1, im.curId);
  if (against) sqlite3_bind_int64(st, 2, against);
  const int rc = c->firstStep(st);
  noteChange();
  if (rc != SQLITE_DONE) {
    sqlError(c, rc, f.label());
    sqlite3_reset(st);
    unit.undo();
    return;
  }
  const bool changed = sqlite3_changes(c->db) > 0;
  sqlite3_reset(st);
  if (!changed) {
    unit.undo();
    succeededIn(f.impl().where);
    missed(f, th, against != 0);
    return;
  }
  atSeam(Moment::Erased, f.label());
  // The position is never given to another record.
  if (top) {
    sqlite3_bind_int64(top, 1, im.curId);
    const int trc = sqlite3_step(top);
    sqlite3_reset(top);
    if (trc != SQLITE_DONE) {
      sqlError(c, trc, f.label());
      unit.undo();
      return;
    }
  }
  if (const int erc = unit.end(); erc != SQLITE_OK) {
    sqlError(c, erc, f.label());
    return;
  }
  succeededIn(f.impl().where);
  setKnown(f, im.curId, 0, false, c->openTxn());
  im.curId = 0;
  im.curKey.clear();
  clearError();
}

// The record to write: 33 when there is none.
TableHandle* writable(File& f) {
  TableHandle* th = handle(f);
  if (!th) return nullptr;
  th->conn->endBatch();
  f.impl().watchArmed = false;
  if (f.impl().curId == 0) {
    setError(NoRecErr, f.label());
    return nullptr;
  }
  return th;
}

int64_t knownRevOf(File& f, TableHandle* th) {
  const Known* k = findKnown(f.impl(), f.impl().curId, th->conn->openTxn());
  return k ? k->rev : 0;
}

}  // namespace

void File::put() {
  Guard g(*impl_);
  if (TableHandle* th = writable(*this)) putChecked(*this, th, knownRevOf(*this, th));
}

void File::putRead() {
  Guard g(*impl_);
  if (TableHandle* th = writable(*this)) putChecked(*this, th, impl_->curRev);
}

void File::erase() {
  Guard g(*impl_);
  if (TableHandle* th = writable(*this)) eraseChecked(*this, th, knownRevOf(*this, th));
}

void File::eraseRead() {
  Guard g(*impl_);
  if (TableHandle* th = writable(*this)) eraseChecked(*this, th, impl_->curRev);
}

// ---- bulk and locking -------------------------------------------------------------

void File::lock() {
  Guard g(*impl_);
  if (!impl_->open) {
    setError(NotOpenErr, label());
    return;
  }
  std::lock_guard<std::mutex> lg(gLocksMutex);
  auto [it, fresh] = gLocks.try_emplace(databasePath(impl_->dir) + "\n" + label(), this);
  if (!fresh && it->second != this) {
    workingIn(nullptr);  // held by a thread of the program: no other station's
    setError(IsLockedErr, label());
    return;
  }
  impl_->locked = true;
  clearError();
}

void File::unlock() {
  Guard g(*impl_);
  if (impl_->locked) {
    std::lock_guard<std::mutex> lg(gLocksMutex);
    auto it = gLocks.find(databasePath(impl_->dir) + "\n" + label());
    if (it != gLocks.end() && it->second == this) gLocks.erase(it);
    impl_->locked = false;
  }
  clearError();
}

void File::stream() {
  Guard g(*impl_);
  if (!impl_->open) {
    setError(NotOpenErr, label());
    return;
  }
  beginStream(*this);
}

void File::flush() {
  Guard g(*impl_);
  endStream(*this);
}

}  // namespace tav::store
