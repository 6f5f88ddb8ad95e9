// Whether a file the program is about to write can be written: the test
// the file dialogs' callers make before anything is written.
#pragma once

#include <string>

namespace tav::reports {

enum class Access {
  Ok,      // can be written
  Denied,  // in use by another program, or the directory takes no file
  Error,   // anything else; `error` says what
};

struct FileAccess {
  Access access = Access::Ok;
  std::string error;
  bool exists = false;  // a file of that name is there
};

// The file `name` ('\' or '/') can be written where it lies: writers put
// their new file beside it and rename it over the old one, so the
// directory must take a new file and an old file must be free (no
// spreadsheet or word processor's lock file beside it, no write lock).
FileAccess TestOutputFile(const std::string& name);

}  // namespace tav::reports

namespace tav::reports {

// Writes `bytes` as the file `name` ('\\' or '/'): into a new file beside
// it, renamed over the old one when complete, so a failure leaves the old
// file as it was and no half-written one. False with the reason in *error.
bool ReplaceFile(const std::string& name, const std::string& bytes, std::string* error);

}  // namespace tav::reports
