#include <string>

#include "dictionary/messages.h"
#include "dictionary/open.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"

namespace tav::dict {

namespace {

namespace st = tav::store;

// A step that met another station's lock past the wait, while a window of
// the program holds unsaved input: the open is refused rather than the
// program ended. Asked when the lock is met, not before: the wait is long
// enough for a form to open meanwhile.
bool Refused() { return st::errorCode() == st::IsLockedErr && UnsavedInput::held(); }

// Opens the file, repairing what can be repaired. Failures that cannot be
// repaired end the program here, but for a refused step and the error
// still left after the last open (a lock that outlasted "Recover=10" among
// them): false, with the thread's error state describing it.
bool OpenRepaired(st::File& file) {
  const std::string path = file.path();

  {
    // A lock is met at once here, as the file driver reports it: the wait
    // is the recovery "Recover=10" asks for before the second open, so an
    // open waits out another station's lock once.
    const st::LockMetAtOnce atOnce;
    file.open();
  }
  if (st::errorCode() == st::IsLockedErr) {
    // The driver's answer does not matter; the second open tells.
    file.send("Recover=10");
    file.open();
  }

  switch (st::errorCode()) {
    case st::NoError:
    case st::IsOpenErr:
      return true;
    case st::NoFileErr:
      // Only a missing file: should the open have taken a failure for "no
      // file", what the file holds stays.
      file.createMissing();
      if (st::errorCode() != st::NoError) {
        if (Refused()) return false;
        ShowWarningText(4, path);  // ends the program
      }
      file.open();
      if (st::errorCode() != st::NoError && st::errorCode() != st::IsOpenErr) {
        if (Refused()) return false;
        ShowWarningText(5, path);  // ends the program
      }
      return true;
    case st::BadFileErr:
      ShowWarningText(1, path);  // ends the program
      return true;
    case st::BadKeyErr:
      ShowWarningText(2, path);  // No ends the program
      file.build();
      if (st::errorCode() != st::NoError) {
        if (Refused()) return false;
        ShowWarningText(3, path);  // ends the program
      }
      file.open();
      break;
    default:
      break;
  }
  return st::errorCode() == st::NoError || st::errorCode() == st::IsOpenErr;
}

}  // namespace

bool TryOpenDataFile(st::File& file) {
  if (OpenRepaired(file)) return true;
  if (Refused()) return false;
  ShowWarningText(30, file.path());
  Messages().halt("Disk Error");
  // The halt is a virtual call: compilers do not take its promise never to
  // return, and a service that broke it would leave the file unopened.
  return false;
}

bool OpenDataFile(st::File& file) {
  if (TryOpenDataFile(file)) return true;
  const st::KeptError lock;
  ShowWarningText(30, file.path());
  lock.restore();
  RefusedOpen();
  return false;
}

}  // namespace tav::dict
