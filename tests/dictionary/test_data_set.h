// A throw-away data set for the dictionary's tests.
//
// Makes a temporary directory with a data set's three directories and the
// program directory, and points the file-name variables of all 39 files into
// it the way the program names them (directory, a backslash, the disk name).
// On destruction it closes this thread's files and connection and removes
// the directory.
#pragma once

#include <string>

#include "dictionary/messages.h"
#include "platform/store/decl.h"

namespace tav::dict::testing {

class TestDataSet {
 public:
  TestDataSet();
  ~TestDataSet();
  TestDataSet(const TestDataSet&) = delete;
  TestDataSet& operator=(const TestDataSet&) = delete;

  const std::string& root() const { return root_; }
  std::string dir(tav::store::Directory d) const;
  // The database file of a directory, for a test that reaches past the store.
  std::string database(tav::store::Directory d) const;

 private:
  std::string root_;
};

// Points FileName_<Label> of every file under `root`.
void SetTestFileNames(const std::string& root);

// Runs `sql` on a directory's database through a connection of its own.
// Returns "" or SQLite's message.
std::string RunSql(const std::string& database, const std::string& sql);

// Installs a HeadlessMessages for a test's life and puts the default back.
class ScriptedMessages {
 public:
  ScriptedMessages() { SetMessageService(&m); }
  ~ScriptedMessages() { SetMessageService(nullptr); }
  HeadlessMessages m;
};

}  // namespace tav::dict::testing
