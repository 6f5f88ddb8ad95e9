/*
 * Gives a test its own data set on disk and takes it away again. The constructor makes a uniquely
 * named root, a subdirectory per directory kind, and then points the file-name variables there, so
 * a test must build the data set before it opens files. RunSql works beside the store, on a
 * separate SQLite connection.
 */
#include "test_data_set.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>

#include "dictionary/files.h"
#include "platform/store/file.h"
#include "wait_until.h"

namespace tav::dict::testing {

namespace fs = std::filesystem;
using tav::store::Directory;

namespace {
const char* subdir(Directory d) {
  switch (d) {
    case Directory::Data:
      return "data";
    case Directory::Common:
      return "common";
    case Directory::Assignment:
      return "oppdrag";
    case Directory::Program:
      return "program";
  }
  return "data";
}
}  // namespace

TestDataSet::TestDataSet() {
  // Memory-backed when the machine has it: the cascades commit record by
  // record, and a disk would make every test pay for each sync.
  std::error_code ec;
  fs::path base =
      fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string tmpl = (base / "tavrik-dict-XXXXXX").string();
  // mkdtemp replaces the six X's inside tmpl itself, so the unique path is read back from tmpl
  // afterwards.
  if (!mkdtemp(tmpl.data())) abort();
  root_ = tmpl;
  for (auto d : {Directory::Data, Directory::Common, Directory::Assignment, Directory::Program})
    fs::create_directories(dir(d));
  SetTestFileNames(root_);
}

TestDataSet::~TestDataSet() {
  // The order matters: pending work is dropped first, then files and connection are closed, and
  // only then is the directory under them deleted.
  tav::store::rollback();
  for (int i = 0; i < FileCount; ++i) FileOf(i).close();
  tav::store::closeThreadConnection();
  std::error_code ec;
  fs::remove_all(root_, ec);
}

std::string TestDataSet::dir(Directory d) const { return root_ + "/" + subdir(d); }

std::string TestDataSet::database(Directory d) const { return dir(d) + "/Tavrik.db"; }

void SetTestFileNames(const std::string& root) {
  for (int i = 0; i < FileCount; ++i) {
    const auto& decl = DeclOf(i);
    // With root /t, a Data file whose disk name is A.TPS becomes /t/data\A.TPS.
    FileNameOf(i) = root + "/" + subdir(decl.directory) + "\\" + decl.diskName;
  }
}

std::string RunSql(const std::string& database, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) {
    result = sqlite3_errmsg(db);
  } else {
    sqlite3_busy_timeout(db, tav::testing::kGiveUpMs);
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      result = err ? err : "failed";
      sqlite3_free(err);
    }
  }
  // SQLite normally hands out a handle even when opening fails, so both paths close it.
  sqlite3_close(db);
  return result;
}

}  // namespace tav::dict::testing
