// Opening data files and the use counters.
//
// A file is opened for its first user and closed after its last. Each of the
// 37 per-thread files has a counter per thread, shared by every procedure of
// the thread (a form called from a list finds the list's files open and
// leaves them open). Saksbeh and Datasett have one instance for the program
// and so one counter each for all threads; a lock makes "test the counter,
// open, count" and "count down, close" one step each, so a thread never
// closes the file under another that has just counted it.
//
// A file that another station keeps locked past the wait cannot be opened.
// While no window of the program holds unsaved input, that ends the program
// as every unrepairable failure does. While one does (UnsavedInput, on any
// thread: a halt closes every thread), ending would lose what the user
// typed: the open fails instead, as an act that can be tried again, in
// whichever step met the lock (the open, the create of a missing file and
// its open, the key rebuild and its open). It is said once (warning 30), the
// counts taken are given back and the thread's error state is left at 32;
// the procedure that asked does not go on.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "dictionary/files.h"
#include "platform/thread/thread.h"

namespace tav::dict {

// Opens `file` for shared reading and writing, repairing what it can: a
// locked file gets "Recover=10" and one more try, a missing file is created
// empty, damaged keys are rebuilt when the user agrees. Anything that cannot
// be repaired ends the program after a standard warning; true: the file is
// open. False only while a window holds unsaved input, when a step met a
// lock past the wait: said with warning 30, the error state at 32.
bool OpenDataFile(tav::store::File& file);
// The same, except that a refused open says nothing: the caller says it
// once it has given back what it counted.
bool TryOpenDataFile(tav::store::File& file);

// Marks the program as having a window that holds unsaved input (an update
// form open for an insert or a change, a list row in editing, the settings
// window) for the object's life, when `held`. Counted across threads and
// nested windows, and kept per thread with the window's caption, so that
// another thread can say what a thread would lose.
class UnsavedInput {
 public:
  explicit UnsavedInput(bool held, std::string window = {});
  ~UnsavedInput();
  UnsavedInput(const UnsavedInput&) = delete;
  UnsavedInput& operator=(const UnsavedInput&) = delete;
  // Whether a window of the program, on any thread, holds unsaved input.
  static bool held();
  // The captions of the windows of thread `thread` that hold unsaved input
  // now, the oldest first, each once; a window without a caption is left out.
  static std::vector<std::string> heldBy(ThreadId thread);

 private:
  bool held_;
};

// Called on the thread right after an open was refused and said (warning
// 30), with the error state at 32, by OpenDataFile and OpenFiles alike. It
// may throw: a window's act stops there, as on a failed read, so nothing
// reads the closed file and takes it for an empty one. Returns the hook it
// replaces; nullptr for none.
using RefusedOpenHook = void (*)();
RefusedOpenHook SetRefusedOpenHook(RefusedOpenHook hook);
// Calls the thread's hook (after the refusal was said).
void RefusedOpen();

// The open step and close step for one file (FileIndex). Open: if the
// counter is 0, open the file (TryOpenDataFile); then count 1 up. False,
// with nothing counted and nothing said, when the file stayed locked while a
// window holds unsaved input. Close: count 1 down and close the
// file when it was the last user.
bool OpenCounted(int file);
void CloseCounted(int file);
// The counter of `file` as this thread sees it (program-wide for the two
// shared files).
int32_t UseCount(int file);

// A procedure's files: the open step on construction, the close step (in the
// same order) on destruction or close(). If the program ends in the middle of
// the open step, the files already counted are counted down again. A file
// that stayed locked while a window holds unsaved input (see above) is
// said with warning 30, the files already counted are counted down again,
// the error state is left at 32 and opened() is false: the caller stops.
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
