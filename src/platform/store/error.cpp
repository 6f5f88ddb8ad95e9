// The per-thread error state of the store.
#include "platform/store/error.h"

#include <utility>

#include "platform/store/internal.h"

namespace tav::store {
namespace {

struct ErrorState {
  int code = 0;
  std::string text;
  std::string fileCode;
  std::string fileText;
  std::string file;
  DirectoryLocks* lock = nullptr;  // where a lock (IsLockedErr) was met, when known
};

thread_local ErrorState tError;
thread_local DirectoryLocks* tWorkingIn = nullptr;

struct FailedReads {
  unsigned count = 0;
  ErrorState last;
  ReadFailureHook hook = nullptr;
};
thread_local FailedReads tFailed;

}  // namespace

int errorCode() { return tError.code; }
const std::string& errorText() { return tError.text; }
const std::string& fileErrorCode() { return tError.fileCode; }
const std::string& fileErrorText() { return tError.fileText; }
const std::string& errorFile() { return tError.file; }

void setError(int code, const std::string& file, const std::string& fileCode,
              const std::string& fileText) {
  tError.code = code;
  tError.text = standardErrorText(code);
  tError.file = file;
  tError.fileCode = fileCode;
  tError.fileText = fileText;
  tError.lock = code == IsLockedErr ? tWorkingIn : nullptr;
  // A failure may be shown to the user, who takes their time: not with the
  // read locks of a batch held. The end of a walk and a key not found are
  // what reads expect.
  if (code != NoError && code != NoRecErr && code != RecNotFoundErr) endThreadBatch();
}

KeptError::KeptError()
    : code_(tError.code), file_(tError.file), fileCode_(tError.fileCode), fileText_(tError.fileText),
      lock_(tError.lock) {}

void KeptError::restore() const {
  if (code_ == NoError) {
    clearError();
    return;
  }
  setError(code_, file_, fileCode_, fileText_);
  tError.lock = lock_;
}

void workingIn(DirectoryLocks* d) { tWorkingIn = d; }

void lockMetIn(DirectoryLocks* d) {
  if (tError.code == IsLockedErr) tError.lock = d;
}

LockPlace lockPlace() { return tError.code == IsLockedErr ? tError.lock : nullptr; }

void lockTold(LockPlace where) {
  if (where) where->lockTold.store(true, std::memory_order_relaxed);
}

bool toldBefore(LockPlace where) { return where && where->lockTold.load(std::memory_order_relaxed); }

unsigned failedReads() { return tFailed.count; }

void recallFailedRead() {
  const ErrorState& e = tFailed.last;
  setError(e.code, e.file, e.fileCode, e.fileText);
  tError.lock = e.lock;
}

ReadFailureHook setReadFailureHook(ReadFailureHook hook) { return std::exchange(tFailed.hook, hook); }

void readEnded() {
  const int code = tError.code;
  if (code == NoError || code == NoRecErr || code == RecNotFoundErr) return;
  ++tFailed.count;
  tFailed.last = tError;
  if (tFailed.hook) tFailed.hook();
}

void clearError() {
  // Called after every successful operation, so it must cost next to
  // nothing when the state is already clear.
  if (tError.code == 0 && tError.file.empty() && tError.fileCode.empty()) return;
  tError.code = 0;
  tError.text.clear();
  tError.file.clear();
  tError.fileCode.clear();
  tError.fileText.clear();
  tError.lock = nullptr;
}

std::string standardErrorText(int code) {
  switch (code) {
    case NoError: return "";
    case NoFileErr: return "File Not Found";
    case NoAccessErr: return "Access Denied";
    case IsLockedErr: return "File Is Locked";
    case NoRecErr: return "Record Not Available";
    case RecNotFoundErr: return "Record Not Found";
    case NotOpenErr: return "File Not Open";
    case DupKeyErr: return "Creates Duplicate Key";
    case BadKeyErr: return "Keys Must Be Rebuilt";
    case BadFileErr: return "File Does Not Match Its Declaration";
    case IsOpenErr: return "File Already Open";
    case RecordChangedErr: return "Record Changed By Another Station";
    case FileSystemErr: return "File System Error";
  }
  return "Error " + std::to_string(code);
}

}  // namespace tav::store
