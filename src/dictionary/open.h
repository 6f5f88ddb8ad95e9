// Opening data files and the use counters.
//
// A file is opened for its first user and closed after its last. Each of the
// 37 per-thread files has a counter per thread, shared by every procedure of
// the thread (a form called from a list finds the list's files open and
// leaves them open). Saksbeh and Datasett have one instance for the program
// and so one counter each for all threads; a lock makes "test the counter,
// open, count" and "count down, close" one step each, so a thread never
// closes the file under another that has just counted it.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "dictionary/files.h"

namespace tav::dict {

// Opens `file` for shared reading and writing, repairing what it can: a
// locked file gets "Recover=10" and one more try, a missing file is created
// empty, damaged keys are rebuilt when the user agrees. Anything that cannot
// be repaired ends the program after a standard warning; on return the file
// is open.
void OpenDataFile(tav::store::File& file);

// The open step and close step for one file (FileIndex). Open: if the
// counter is 0, OpenDataFile; then count 1 up. Close: count 1 down and close
// the file when it was the last user.
void OpenCounted(int file);
void CloseCounted(int file);
// The counter of `file` as this thread sees it (program-wide for the two
// shared files).
int32_t UseCount(int file);

// A procedure's files: the open step on construction, the close step (in the
// same order) on destruction or close(). If the program ends in the middle of
// the open step, the files already counted are counted down again.
class OpenFiles {
 public:
  OpenFiles(std::initializer_list<int> files);
  // Files given at run time (`count` indexes at `files`).
  OpenFiles(const int* files, int count);
  ~OpenFiles();
  OpenFiles(const OpenFiles&) = delete;
  OpenFiles& operator=(const OpenFiles&) = delete;

  void close();
  bool opened() const { return opened_; }

 private:
  void open();
  int files_[FileCount];
  int count_ = 0;
  bool opened_ = false;
};

}  // namespace tav::dict
