// Private to the store: how a declared file maps onto an SQLite table, the
// per-thread connection, and the state behind a File.
//
// Mapping. A directory is one database, "<dir>/Tavrik.db". A file is the table
// named by its label, with the columns
//   _id   INTEGER PRIMARY KEY   the record's position (stable across VACUUM)
//   _rev  INTEGER               bumped by every write; what watch() compares
//   one column per stored field (see isColumn), in record order
//   the memo, named after it, when the file has one
// Text is UTF-8 with trailing blanks clipped. Key text columns are declared
// COLLATE TAVNOCASE, so every comparison SQLite makes on them (index order,
// WHERE, ORDER BY) is the keys' case-insensitive order. A key is an index
// named by the key; unless the key keeps empty records it is partial, with
// the condition that not every component is blank or zero.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/store/decl.h"
#include "platform/store/error.h"
#include "platform/store/file.h"

namespace tav::store {

inline constexpr const char* kDatabaseName = "Tavrik.db";
inline constexpr const char* kCollation = "TAVNOCASE";
// How long a statement waits for another station's lock before giving up
// (setLockWait() in file.h).
int busyMillis();
struct Connection;
// How long the connection's next statements wait for another station's
// lock, in milliseconds (0: not at all).
void waitForLocks(Connection* c, int millis);

// ---- layout -----------------------------------------------------------------

enum class ColKind : uint8_t { Text, Integer, Real };

struct Column {
  std::string name;
  ColKind kind;
  FieldType type;  // Byte, Short or Long for Integer columns
  uint16_t offset;
  uint16_t size;
  bool collated;   // a key component: declared COLLATE TAVNOCASE
};

struct KeyLayout {
  const KeyDecl* decl;
  std::vector<int> cols;  // indexes into Layout::cols, in key order
  std::string indexName;  // the key's name; see layout.cpp for the one exception
  std::string emptyCond;  // NOT ("A" = '' AND "B" = 0); empty when the key keeps them
  std::string indexSql;   // CREATE INDEX text as the database keeps it
};

struct Layout {
  const FileDecl* decl;
  std::vector<Column> cols;  // the stored fields, in record order
  bool hasMemo = false;
  std::string memoName;
  std::vector<KeyLayout> keys;
  std::string tableSql;      // CREATE TABLE text as the database keeps it
  std::string selectList;    // "_id","_rev",fields...,memo
  size_t textBytes = 0;      // UTF-8 room for every text of a record, memo included
  std::string error;         // why the declaration cannot be stored ("" when it can)
};

// Built once per declaration and kept for the program's life.
const Layout& layoutOf(const FileDecl& decl);

// SQL quoting of an identifier.
std::string quoted(std::string_view name);

// ---- text -------------------------------------------------------------------

// Windows-1252 bytes to UTF-8 with trailing blanks (and NULs) clipped. `out`
// must have room for 3 * n bytes. Returns the bytes written.
size_t toUtf8Clipped(const char* in, size_t n, char* out);
// UTF-8 into Windows-1252, at most `width` bytes; returns the bytes written.
// A character the code page lacks becomes '?'.
size_t toCodePage(const unsigned char* in, size_t n, char* out, size_t width);
// The same into a fixed-width field, padded with spaces.
void toField(const unsigned char* in, size_t n, char* out, size_t width);
// The keys' collation: Windows-1252 order of the upper-cased text, as if both
// sides were padded with blanks to the same width.
int collate(void*, int n1, const void* p1, int n2, const void* p2);

// ---- connection -------------------------------------------------------------

enum FileStmt : int {
  S_Insert, S_Update, S_UpdateWatched, S_Delete, S_DeleteWatched, S_ById, S_RevById, S_Count,
  S_NoteTop, S_FileStmts
};

// Each database keeps, per table, the highest position a deleted record had,
// so that an add never takes a position a record once had: a station that
// still holds that position (a list row, a form's record) must never reach
// another record through it. Data sets made before this table existed get it
// when they are first attached.
inline constexpr const char* kPositionsTable = "_tav_positions";
enum WalkStmt : int {
  W_First, W_Last, W_After, W_Before, W_SameAfter, W_SameBefore, W_AfterRow, W_BeforeRow,
  W_AtOrAfter, W_AtOrBefore, W_Get, W_WalkStmts
};

struct Connection;

// A table as seen through one connection: its qualified name and prepared
// statements (made on first use, kept until the connection closes or the
// table's database is detached).
struct TableHandle {
  Connection* conn;
  const Layout* layout;
  std::string alias;
  std::string qname;  // "d1"."Budsjett"
  std::vector<sqlite3_stmt*> stmts;
  // Walk statements reading part of the record (field_walk.cpp), by their SQL.
  std::unordered_map<std::string, sqlite3_stmt*> partStmts;
  // File::exists statements (probe.cpp), by key and prefix length.
  std::unordered_map<int, sqlite3_stmt*> probeStmts;

  ~TableHandle();
  sqlite3_stmt* fileStmt(FileStmt kind);
  // key = -1: record order.
  sqlite3_stmt* walkStmt(int key, WalkStmt kind);
  void finalizeAll();

 private:
  sqlite3_stmt* prepare(size_t slot, const std::string& sql);
};

struct Connection {
  sqlite3* db = nullptr;
  int busyMillis = 0;       // the wait its statements were last given
  int lockWait = 0;         // what they wait now (a transaction's begin may wait its own)
  uint64_t serial = 0;      // unique for the process's life
  uint64_t generation = 0;  // bumped when databases are detached
  std::string mainPath;
  // Attached databases, in the order attached: directory -> alias.
  std::vector<std::pair<std::string, std::string>> attached;
  // The file each alias and the main database opened, as (device, inode):
  // how a pooled connection finds a directory renamed or replaced since.
  std::unordered_map<std::string, std::pair<uint64_t, uint64_t>> fileIds;
  std::pair<uint64_t, uint64_t> mainId{0, 0};
  int nextAlias = 1;
  std::unordered_map<std::string, std::unique_ptr<TableHandle>> tables;  // alias.label
  std::vector<char> scratch;  // UTF-8 texts bound with SQLITE_STATIC
  // Aliases whose database has the positions table (see kPositionsTable).
  std::vector<std::string> withPositions;
  // The transaction open on this connection (0: none): what a station's
  // known versions changed inside it are undone by, should it roll back.
  uint64_t txn = 0;
  sqlite3_stmt* beginStmt = nullptr;
  sqlite3_stmt* commitStmt = nullptr;
  bool streamTxn = false;     // the open transaction was begun by stream()
  int streamers = 0;
  // The open transaction is a read batch's (see read_batch.h): begun by a
  // read, holding only read locks, never the program's to commit or roll back.
  bool batchTxn = false;
  // A readCommitted connection: it never waits for a lock, and its reads
  // never set a station's known version of a record.
  bool committedView = false;
  int batchReads = 0;
  int64_t batchEnds = 0;      // steady-clock nanoseconds
  // Tables whose schema an open found as declared, by "alias.label", with
  // their database's schema cookie then. SQLite bumps the cookie with every
  // change to a database's schema, whoever makes it; while it is the same,
  // the check would read the same again.
  std::unordered_map<std::string, int64_t> checked;
  // "PRAGMA alias.schema_version", by alias.
  std::unordered_map<std::string, sqlite3_stmt*> cookieStmts;

  ~Connection();
  // Alias of the directory's database, attaching it if needed; "" on failure
  // (error state set). Never creates a database unless `create`.
  std::string attach(const std::string& dir, bool create, const char* label);
  const std::string* aliasOf(const std::string& dir) const;
  TableHandle* table(const std::string& alias, const Layout& layout);
  // Whether SQLite has a transaction open, a read batch's included.
  bool sqlOpen() const { return db && !sqlite3_get_autocommit(db); }
  // Whether a transaction of the program's (begin, stream) is open.
  bool inTransaction() const { return sqlOpen() && !batchTxn; }
  bool hasPositions(const std::string& alias) const;
  // False (error set) when the database could take the positions table but
  // the probe or the create failed (another station's lock).
  bool ensurePositions(const std::string& alias, const char* label);
  // Detaches an attached database and drops what was kept of it.
  void detach(const std::string& alias);
  // The serial of the open transaction, 0 when none is open.
  uint64_t openTxn() const { return inTransaction() ? txn : 0; }
  // Around every read outside the program's transactions. With `several`
  // statements, a read transaction around them when none is open. In a read
  // batch, the batch's transaction (begun when none is open, begun anew when
  // its bound has passed). False (error set) when it cannot begin. endRead()
  // ends only what beginRead began, and the batch's transaction at its bound.
  bool beginRead(bool& began, bool several = true);
  void endRead(bool began);
  // Ends the read batch's transaction, when one is open: before any write,
  // attach or transaction of the program's, and at the batch's end.
  void endBatch();
  // The first step of a statement. One that lost a race of recoveries
  // (recoveryRaced) did nothing, having failed before it read or wrote, and
  // is stepped again, unless SQLite ended the transaction it ran in.
  int firstStep(sqlite3_stmt* st);
  // The schema cookie of an attached database; false when it cannot be
  // read (with the read's SQLite code in `rc`, when given).
  bool schemaCookie(const std::string& alias, int64_t& cookie, int* rc = nullptr);
  // Drops what the connection kept of a database it is detaching.
  void forget(const std::string& alias);
  char* scratchFor(size_t bytes) {
    if (scratch.size() < bytes) scratch.resize(bytes);
    return scratch.data();
  }
};

// Counts every change made through any connection of the process (writes,
// commits, rollbacks). A walk's read-ahead rows are good only while it stands
// still: a thread never reads a record older than the last change another
// thread of the program made before the read.
extern std::atomic<uint64_t> gChanges;
inline void noteChange() { gChanges.fetch_add(1, std::memory_order_release); }
inline uint64_t changes() { return gChanges.load(std::memory_order_acquire); }

// The calling thread's connection; opened on first use, with its main
// database placed beside `dir` when it must be opened. Null (error state set)
// when it cannot be opened or the thread is ending.
Connection* connection(const std::string& dir);
// The calling thread's connection if it is open.
Connection* currentConnection();

// A thread's connection outlives the thread in a small pool (pool.cpp), so a
// window's thread does not open the databases and prepare its statements
// afresh. offerToPool() takes a connection only when nothing of its owner is
// left on it (false: the caller closes it); takeFromPool() gives one whose
// databases are still the files their directories name, or null.
bool offerToPool(Connection* c);
Connection* takeFromPool(const std::string& dir);
// (device, inode) of a path; (0, 0) when there is no such file.
std::pair<uint64_t, uint64_t> fileIdOf(const std::string& path);

// ---- where a lock was met (error.h) ------------------------------------------

// One per directory the program has used, for the program's life.
struct DirectoryLocks {
  std::atomic<bool> lockTold{false};
};
DirectoryLocks* directoryState(const std::string& dir);
// The directory the thread's current operation works in: a lock it meets
// (setError with IsLockedErr) is that directory's. Null: not known.
void workingIn(DirectoryLocks* d);
// The thread's error, a lock, was met in `d` (after the fact).
void lockMetIn(DirectoryLocks* d);
// A statement read or wrote in `d` successfully: a lock told there is over.
// Costs one relaxed load when nothing was told.
inline void succeededIn(DirectoryLocks* d) {
  if (d && d->lockTold.load(std::memory_order_relaxed)) d->lockTold.store(false, std::memory_order_relaxed);
}

// A station killed in the commit of a transaction over several databases
// leaves a journal in each and a super-journal. The first read of each
// database rolls its journal back; when two stations recover two of them at
// once, whichever finishes last deletes the super-journal, and SQLite's
// recovery that finds it gone between looking and opening or deleting it
// answers "cannot open" or a failed delete, although it has rolled its own
// database back already. True for those answers: the statement that met
// them did nothing, and tried again (at most kRecoveryTries in all) it finds
// the database recovered. A statement over several databases (a begin takes
// them all) may meet one such race for each, and a station killed meanwhile
// leaves another: the tries are enough for many, and still few. A database
// that cannot be opened for longer (the process out of file handles) fails
// every try alike.
bool recoveryRaced(int rc);
constexpr int kRecoveryTries = 10;
// Runs `step` (an SQLite call that answers a result code) and again while
// it lost such a race, at most kRecoveryTries in all, and while `again()`
// says a try may still be made.
template <class Step, class Again>
int afterRecoveries(Step step, Again again) {
  int rc = step();
  for (int tries = 1; recoveryRaced(rc) && tries < kRecoveryTries && again(); ++tries) rc = step();
  return rc;
}
template <class Step>
int afterRecoveries(Step step) {
  return afterRecoveries(step, [] { return true; });
}

// Sets the error state from an SQLite failure. A lock another station held
// past the wait (SQLITE_BUSY, SQLITE_LOCKED) is 32 on every path: the user
// learns that the data is held, not that the disk failed.
void sqlError(Connection* c, int rc, const char* label);

// ---- file paths ---------------------------------------------------------------

// The directory of a file path: the part before the last '/' or '\',
// normalised ('\' becomes '/', doubled separators collapse, no trailing one)
// and made absolute and canonical when it exists. "." when there is none.
std::string directoryOf(std::string_view path);
std::string databasePath(const std::string& dir);
bool fileExists(const std::string& path);

// Every file-name variable of a live File, for begin() to attach.
void registerName(FileName* name);
void unregisterName(FileName* name);
std::vector<std::string> registeredPaths();

// ---- transactions ---------------------------------------------------------------

// A new transaction serial, unique for the process's life.
uint64_t newTxn();
// Whether transaction `txn` ended in a rollback (known versions changed in
// it are then taken back).
void noteRolledBack(uint64_t txn);
bool wasRolledBack(uint64_t txn);

// A unit of writes the store makes on its own: a delete with the note of
// its position, a table made with its keys, keys rebuilt. Inside the
// program's transaction it is a savepoint of it, and that transaction's end
// decides. Outside one it is a transaction of its own, and it never
// outlives the call that opened it: end() commits it; a commit that fails
// (another station reading past the wait keeps SQLite's transaction open),
// a failed step, undo() and the destructor roll it back completely. So
// whatever SQLite answered, when the call returns the connection is in no
// transaction and holds no lock, and none of the unit's writes is stored.
class Unit {
 public:
  Unit(Connection* c, const char* name);
  ~Unit() { undo(); }
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  // SQLite's answer to the unit's begin; nothing to end unless SQLITE_OK.
  int began() const { return began_; }
  // Commits (releases the savepoint); SQLite's code. On a failure the unit
  // is still open, for the caller to take SQLite's message before undo()
  // or the destructor rolls it back.
  int end();
  void undo();

 private:
  Connection* c_;
  std::string name_;
  bool own_;          // outside the program's transaction
  bool open_ = false;
  int began_;
};

// stream() and flush() of one file: the first opens a transaction when none
// is open, and the flush of the last streaming file commits it.
void beginStream(File& f);
void endStream(File& f);

// ---- a File's state -----------------------------------------------------------

struct Cursor {
  enum class State : uint8_t { None, Start, At, After };
  State state = State::None;
  int key = -1;               // -1: record order
  std::vector<char> anchor;   // record bytes: the setAt values or the row last read
  int64_t anchorId = 0;
  // Rows read ahead in one direction from the anchor: their records end to
  // end, and their memos (clipped, Windows-1252) in one text.
  std::vector<char> rows;
  std::vector<int64_t> ids, revs;
  std::vector<uint32_t> memoAt, memoLen;
  std::string memos;
  int count = 0;
  int pos = 0;
  int limit = 0;              // rows asked for by the last fetch
  int capacity = 0;           // rows the batch can hold
  bool forward = true;
  uint64_t connSerial = 0;    // connection and change count at the fetch
  uint64_t changes = 0;
  // The columns a walk reads (File::readOnly; empty: all), ascending, and
  // whether the rows read ahead hold only those.
  std::vector<int> only;
  bool partRows = false;
  std::vector<int> partCols;  // what the rows read ahead hold (partColumns)

  void reset() {
    count = pos = 0;
    limit = 0;
  }
};

// The version of a record this station (this File instance) last read under
// watch or last wrote itself: what a checked write is compared with. Only a
// read made after watch() sets it; this station's own successful write of
// the record moves it on; no other read moves it. A change made inside a
// transaction keeps the version it replaced until the transaction is known to
// have committed, so a rollback takes it back.
struct Known {
  int64_t id = 0;
  int64_t rev = 0;
  bool present = true;   // false: this station erased it (inside `txn`)
  std::string rec, memo;
  uint64_t txn = 0;      // the transaction that set it; 0 once settled
  bool hadPrev = false;  // the version before `txn` (when there was one)
  int64_t prevRev = 0;
  std::string prevRec, prevMemo;
  uint64_t used = 0;
};

struct File::Impl {
  const Layout* layout;
  bool shared;
  std::recursive_mutex mu;  // shared files only
  bool open = false;
  std::string dir;          // the open database's directory
  // Statement cache of the last connection used.
  uint64_t connSerial = 0;
  uint64_t connGeneration = 0;
  TableHandle* th = nullptr;
  // The current record: the last read or written.
  int64_t curId = 0;
  int64_t curRev = 0;
  bool watchArmed = false;  // the next read of a record sets its known version
  // The bytes of the first key's values of the current record as this
  // station last read or wrote it whole; empty when not known.
  std::string curKey;
  std::vector<Known> known; // a few records, least recently used dropped
  uint64_t knownClock = 0;
  DirectoryLocks* where = nullptr;  // dir's state (error.h)
  bool streaming = false;
  bool locked = false;
  int exclusiveFd = -1;     // the lock of an exclusive open (share.cpp)
  Cursor cursor;
};

// ---- who has a file open (share.cpp) ----------------------------------------

// A shared open of the file `label` in `dir`, seen by every thread and process.
void markOpen(const std::string& dir, const char* label);
void unmarkOpen(const std::string& dir, const char* label);
// The lock of an exclusive open, or -1 while the file is open anywhere else.
int lockExclusive(const std::string& dir, const char* label);
void unlockExclusive(int fd);

// Whether a read batch is live on the calling thread.
bool batching();
// Ends the calling thread's read batch transaction, if any.
void endThreadBatch();

// The lock of a shared file, as every call and every Hold on it takes it: a
// thread that must wait for the file first gives up its read batch's locks,
// as the holder may be about to commit and would wait for them.
inline void lockShared(std::recursive_mutex& m) {
  if (!m.try_lock()) {
    endThreadBatch();
    m.lock();
  }
}

// Locks a shared file for one operation; per-thread files need no lock.
class Guard {
 public:
  explicit Guard(File::Impl& i) : m_(i.shared ? &i.mu : nullptr) {
    if (m_) lockShared(*m_);
  }
  ~Guard() {
    if (m_) m_->unlock();
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  std::recursive_mutex* m_;
};

// The open file's table through the calling thread's connection, attaching
// its directory when needed; null with the error state set.
TableHandle* handle(File& f);
// A read of a record has just set the file's current record: with the watch
// armed, that version becomes the one this station knows. `whole`: every
// column was read (not File::readOnly's part).
void noteRead(File& f, TableHandle* th, bool whole = true);
// The current record's first key, from the record buffer (see Impl::curKey).
void noteKey(File& f);
// The end of a public read, once its guard is released: counts a failed
// read and calls the thread's read-failure hook (which may throw).
void readEnded();
// False (error set) when the key is not one of the file's.
bool validKey(File& f, const Key& key);

// ---- rows ---------------------------------------------------------------------

// Binds one column's value from the record; text goes to `out`, which must
// stay untouched until the statement is reset.
void bindColumn(sqlite3_stmt* st, int p, const Column& c, const char* rec, char*& out);
// Binds every column and the memo from parameter `p`; returns the next one.
int bindRecord(sqlite3_stmt* st, int p, const Layout& l, const char* rec, const char* memo,
               char* out);
int bindKey(sqlite3_stmt* st, int p, const Layout& l, const KeyLayout& k, const char* rec,
            char* out);
// Reads a row of the select list into a record.
void readRow(sqlite3_stmt* st, const Layout& l, char* rec);
// Reads a row of "_id","_rev" and the columns `cols` (indexes into l.cols)
// into those columns of a record.
void readColumns(sqlite3_stmt* st, const Layout& l, const std::vector<int>& cols, char* rec);
// What a walk on `key` reads of a record for File::readOnly's columns
// `only`: those and the key's, ascending.
std::vector<int> partColumns(const Layout& l, int key, const std::vector<int>& only);
// The walk statement of `kind` reading "_id","_rev" and `cols`.
sqlite3_stmt* partWalkStmt(TableHandle* th, int key, WalkStmt kind, const std::vector<int>& cols);
// The memo column of a row: its UTF-8 text.
std::string_view memoText(sqlite3_stmt* st, const Layout& l);
// Reads a row into the record and the memo buffer (when there is one).
void readRecord(sqlite3_stmt* st, const Layout& l, char* rec, char* memo);

}  // namespace tav::store
