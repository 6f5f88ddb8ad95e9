// Keyed record files.
//
// A File is one instance of a declared data file: a record buffer (the
// caller's byte-exact struct), an optional memo buffer, an open state and a
// current position. Per-thread files have one File per thread; shared files
// have one File for the program, and its operations serialise on a lock,
// which a Hold keeps over a sequence of them.
//
// Every operation sets the calling thread's error state (see error.h):
// 0 on success, or one of the legacy codes (2, 5, 32, 33, 35, 40, 46, 47, 52,
// 89, 90). No operation throws, except a read whose failure the thread's
// read-failure hook answers with an exception (error.h).
//
// Where a file lives: its name variable holds a full path, a directory and a
// disk name ("/x/data\Budsjett.TPS"; '/' and '\' both separate). All files of
// one directory are tables of one database in that directory; the table is
// the file's label. Every thread has one connection, with the databases of
// the directories it uses attached, so one transaction covers every write the
// thread makes until commit or rollback, across directories.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "platform/store/decl.h"
#include "platform/text/shared.h"
#include "platform/text/types.h"

namespace tav::store {

using FileName = Shared<Str<200>>;
// Where a record lies, for position()/reget(); 0 is no position.
using Position = int64_t;

class Key;
struct Cursor;

class File {
 public:
  // `record` points at recordSize bytes, `memo` at memoSize bytes (or null).
  File(const FileDecl& decl, void* record, char* memo, FileName* name);
  virtual ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  const FileDecl& decl() const { return decl_; }
  const char* label() const { return decl_.label; }
  void* record() { return record_; }
  const void* record() const { return record_; }
  char* memo() { return memo_; }
  // The path the next open or create uses.
  std::string path() const;

  // ---- file ----
  void open();          // 2 missing, 47 layout differs, 46 keys damaged, 52 already open
  // Opens with nobody else: 5 while any other instance has the file open, on
  // any thread of this process or in another process; others are not kept
  // from opening it meanwhile (the database keeps them apart). Otherwise as open().
  void openExclusive();
  void close();         // closing a closed file does nothing
  bool isOpen() const;
  void create();        // makes the table empty with its keys (drops what was there)
  // The same for a file that is missing only: a table already there is kept
  // with what it holds (an open that met a failure it took for "no file"
  // must never have its repair empty the file).
  void createMissing();
  void build();         // rebuilds every key
  void pack();          // rebuilds every key and gives the space of deleted
                        // records back (the whole database of the directory)
  void send(std::string_view command);  // driver command, e.g. "Recover=10"
  uint64_t records();   // number of records

  // ---- buffer ----
  // how = 0: text blank, numbers 0, memo blank. how = 1: highest values;
  // how = -1: lowest values (for starting key walks at an end).
  void clear(int how = 0);

  // ---- reading ----
  void set();                   // walk in record order from the start
  void set(const Key& key);     // walk `key` from its start (next) or end (previous)
  void setAt(const Key& key);   // walk `key` from the buffer's key values
  // Walk `key` on both sides of the record at `pos`, whose values the buffer
  // holds (a list row read earlier): next() reads the records after it,
  // previous() those before it, in the key's order; the record itself is not
  // read again. A list resumes its walk at a row this way without re-reading
  // the records between.
  void setAfter(const Key& key, Position pos);
  void next();                  // 33 past the end
  void previous();              // 33 before the start
  // Walks that read part of each record (a total over a long range). Until
  // readAll(), next() and previous() read only the stored fields that hold
  // the given bytes of the record, and the walk key's fields; the record's
  // other bytes and the memo keep what the buffer held. A read under watch()
  // reads the whole record as always. Every other read is unchanged.
  struct Bytes {
    size_t offset, size;
  };
  void readOnly(std::span<const Bytes> fields);
  void readAll();
  // Whether `key` has a record at or after the buffer's key values whose
  // first `prefix` components equal the buffer's: where a walk from setAt()
  // would stand, asked of the index alone. Reads no record: the buffer, the
  // current record and any walk stay as they were. Error state as a read
  // (no error whether or not there is one).
  bool exists(const Key& key, int prefix);
  void get(const Key& key);     // first record with the buffer's key values; 35 if none
  Position position() const;    // of the record last read or written
  // The values of the first key of that record as this station read (or
  // wrote) it, as bytes to compare; empty when not known (a part read,
  // setCurrent). A delete compares it with the record stored there.
  std::string keyRead() const;
  void reget(Position pos);     // read the record at pos again; 35 if gone
  // Makes the record at `pos` the current one without reading it: the
  // buffer stays as it is, and the next put() or erase() writes that record,
  // checked as they always are (89 or 35 when it is no longer there).
  // `key`: what keyRead() said when the record was read there, if known.
  void setCurrent(Position pos, std::string key = {});
  // Which record is current and what a write of it is checked against, as
  // a read left it: kept by work that may read other records of the file
  // (an act that a refused read stopped, a buffer kept across a call) and
  // put back with restoreCurrent(), so the next put() or erase() writes the
  // record the work found current, never one it read on its way.
  struct Current {
    Position pos = 0;
    int64_t rev = 0;
    bool watchArmed = false;
    std::string key;  // keyRead()
  };
  Current current() const;
  void restoreCurrent(const Current& c);

  // ---- the watch ----
  // Arms the watch: the next read of a record sets the version of it that
  // this station knows. Until then, and whatever else this station reads,
  // put() and erase() of that record are checked against that version (89
  // when another station changed or deleted it since); this station's own
  // successful writes of it move the version on. Positions and revisions
  // never repeat within a file, so a version names one state of one record.
  void watch();
  // The version of the record at `pos` this station knows, copied into
  // `rec` (recordSize bytes) and `memo` (memoSize bytes, or null); false
  // when it knows none (never watched, or forgotten: a station remembers a
  // few records per file).
  bool known(Position pos, void* rec, char* memo) const;

  // ---- writing ----
  void add();    // 40 on a duplicate unique key
  // Changes the record last read: checked against its known version when
  // there is one (89, or 35 when gone and never watched), otherwise not
  // checked at all; 40 on a duplicate key.
  void put();
  void erase();  // deletes the record last read; checked as put()
  // The same, checked against the record as last read instead: for writes
  // that read the record inside their own transaction (cascades, the upkeep
  // of stored totals), which must not depend on what a form of this station
  // watched earlier.
  void putRead();
  void eraseRead();
  // After erase, next() continues with the record that followed. After a put
  // that moves the record in the walk key, next() continues from the record's
  // old place.

  // ---- bulk and locking ----
  void lock();
  void unlock();
  void stream();  // many writes in a row: held in one transaction until flush
  void flush();

  // Internals shared with the implementation.
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  void openAs(bool exclusive);
  void createAs(bool onlyMissing);

  const FileDecl& decl_;
  void* record_;
  char* memo_;
  FileName* name_;
  std::unique_ptr<Impl> impl_;
};

// Keeps a file that every thread shares (a shared FileDecl) to the calling
// thread while it lives: another thread's calls on it, and its own holds,
// wait until it ends. Over a short sequence (set the key, read, copy the
// record out; a walk copying its rows) the buffer and the current record
// stay what this thread made them. Holds nest on one thread. For a
// per-thread file it does nothing. A thread that must wait first gives up
// its read batch, as every call on a shared file does. Never hold a file
// across a wait for the user, nor while opening or closing it.
class Hold {
 public:
  explicit Hold(File& f);
  ~Hold();
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  std::recursive_mutex* m_;
};

// A key of a file; held by the file's structure (BUD.BUDSJETT_KEY).
class Key {
 public:
  Key(File& file, int index) : file_(&file), index_(index) {}
  File& file() const { return *file_; }
  int index() const { return index_; }
  const KeyDecl& decl() const { return file_->decl().keys[index_]; }

 private:
  File* file_;
  int index_;
};

// ---- transactions (the calling thread's connection) ----
// Begins a transaction covering every write this thread makes until commit
// or rollback. Waits up to timeoutSeconds for other writers; 32 if it cannot.
// The files listed must have their name set; the store attaches their
// directories before it begins.
void begin(std::initializer_list<File*> files, int timeoutSeconds);
// The same with a list made at run time.
void begin(std::span<File* const> files, int timeoutSeconds);
void commit();
void rollback();  // with no transaction open, does nothing
bool inTransaction();

// Runs `read` with the calling thread's reads seeing the data as last
// committed, without the writes of the transaction open on the thread: what
// a total stood at before the save began. The reads go through a second
// connection of the thread's, made for the call and closed after it. It
// never waits: should the open transaction already hold the data
// exclusively, a read fails with 32. `read` must not write, begin a
// transaction or open a file. Without an open transaction, or inside
// another readCommitted, it just runs `read`. False (error set, `read` not
// run) when the second connection cannot be opened.
bool readCommitted(const std::function<void()>& read);

// How long a read or write waits for a lock another station (thread or
// process) holds before it gives up with 32: five seconds. Returns the wait
// it replaces; tests shorten it.
int setLockWait(int millis);
// For its life the calling thread's reads and writes meet another station's
// lock at once, without waiting it out: a step the caller tries again with
// the wait when it met one (an open before "Recover=10").
class LockMetAtOnce {
 public:
  LockMetAtOnce();
  ~LockMetAtOnce();
  LockMetAtOnce(const LockMetAtOnce&) = delete;
  LockMetAtOnce& operator=(const LockMetAtOnce&) = delete;
};

// Closes the calling thread's connection (thread end, tests).
void closeThreadConnection();
// At a thread's end: its connection goes to a small pool for the next thread
// to take, with its prepared statements, when nothing of this thread is left
// on it (no transaction, no read batch); otherwise it is closed as above.
void releaseThreadConnection();
// Connections waiting in the pool (tests).
int pooledConnections();
// Closes every pooled connection (before a process forks, tests).
void closePooledConnections();

}  // namespace tav::store
