// The calling thread's error state after the last store operation.
#pragma once

#include <string>

namespace tav::store {

enum ErrorCodes : int {
  NoError = 0,
  NoFileErr = 2,         // file not found
  NoAccessErr = 5,       // access denied
  IsLockedErr = 32,      // file locked
  NoRecErr = 33,         // record not available (walk past an end)
  RecNotFoundErr = 35,   // record not found
  NotOpenErr = 37,       // operation on a file that is not open
  DupKeyErr = 40,        // duplicate key
  BadKeyErr = 46,        // keys invalid, rebuild needed
  BadFileErr = 47,       // file does not match its declaration
  IsOpenErr = 52,        // file already open
  RecordChangedErr = 89, // record changed by another connection
  FileSystemErr = 90,    // failure inside the driver: see fileErrorCode/Text
};

int errorCode();
const std::string& errorText();
// For code 90: the database's own code and message.
const std::string& fileErrorCode();
const std::string& fileErrorText();
// Label of the file of the last failed operation ("" when none).
const std::string& errorFile();

// Sets the state; the store calls this, and so may layers above it that
// report their own failures in the same terms.
void setError(int code, const std::string& file = "", const std::string& fileCode = "",
              const std::string& fileText = "");
void clearError();

// ---- another station's lock, told once ----
// A refusal for another station's lock (IsLockedErr) is met in one directory
// (one database), and the error state knows which. Once the user has been
// told of a lock of a directory, it counts as told until any thread of the
// program next reads or writes there successfully: a window that meets it
// again in a refresh of its own has nothing new to tell.
struct DirectoryLocks;
using LockPlace = DirectoryLocks*;
// The directory whose lock the thread's error reports; null when the error
// is no lock, or a lock whose directory cannot be told (a commit that waited
// on readers).
LockPlace lockPlace();
// The user has been told of a lock, at `where` when its directory is known.
void lockTold(LockPlace where);
// The lock at `where` has been told, and nothing was read or written in its
// directory since.
bool toldBefore(LockPlace where);

// The thread's error state as it is now, put back by restore() after work
// that changes it (a buffer cleared, a file closed, a record read again).
class KeptError {
 public:
  KeptError();
  void restore() const;

 private:
  int code_;
  std::string file_, fileCode_, fileText_;
  LockPlace lock_;
};

// ---- reads that failed ----
// A read fails when it ends in anything but its record, a record not found
// (35) or a walk's end (33): a lock another station held past the wait, a
// broken file. Such a read says nothing about the record, so the layers
// above must never take it for a missing one. Every read of the store
// (get, reget, the walks, exists, records) counts its failure on the
// calling thread and keeps that failure's error state.
unsigned failedReads();
// The error state of the last failed read back as the thread's error.
void recallFailedRead();
// Called on the reading thread right after a read failed, with the error
// state set and the store's own state settled: it may throw, and the
// exception leaves the read as the failure left it. Returns the hook it
// replaces; nullptr for none.
using ReadFailureHook = void (*)();
ReadFailureHook setReadFailureHook(ReadFailureHook hook);

// The standard text of a code ("Record Not Found" and the like).
std::string standardErrorText(int code);

}  // namespace tav::store
