// What the program makes for a moment of its own work, beside the user's
// files or in the temporary directory: a conversion's work directory, a
// file written under a temporary name before it replaces its target, the
// converter's process running there. Its maker removes it when done. One
// whose procedure the program ends without waiting for it (the user ended
// the program over it, a halt) never will, and the program removes it on
// its way out. Nothing is removed by its name alone: another running
// program may be using one named like it.
#pragma once

#include <string>

namespace tav::os {

// Holds `path` (a file, or a directory with what is in it) as work in
// progress for the object's life.
class WorkPath {
 public:
  explicit WorkPath(std::string path);
  ~WorkPath();
  WorkPath(const WorkPath&) = delete;
  WorkPath& operator=(const WorkPath&) = delete;

 private:
  std::string path_;
};

// Holds a process group (a program and what it started) at work for the
// object's life, which its maker ends before it reaps it.
class WorkProcess {
 public:
  explicit WorkProcess(int group);
  ~WorkProcess();
  WorkProcess(const WorkProcess&) = delete;
  WorkProcess& operator=(const WorkProcess&) = delete;

 private:
  int group_;
};

// Ends every process still held and removes every path still held: the
// program's last step over procedures that did not end. What they hold
// afterwards is theirs again.
void removeWorkLeft();

}  // namespace tav::os
