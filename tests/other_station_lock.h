// Another station holding a data set's database locked, as a process that
// has begun an exclusive transaction does; this process's wait for a lock is
// shortened meanwhile, so whatever meets the lock gives up at once.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/store/file.h"

namespace tav::testing {

class OtherStationLock {
 public:
  explicit OtherStationLock(const std::string& database, int waitMillis = 20)
      : was_(tav::store::setLockWait(waitMillis)) {
    EXPECT_EQ(sqlite3_open(database.c_str(), &db_), SQLITE_OK);
    // Until what this process is doing with the database is done.
    sqlite3_busy_timeout(db_, 5000);
  }
  ~OtherStationLock() {
    sqlite3_close(db_);
    tav::store::setLockWait(was_);
  }
  OtherStationLock(const OtherStationLock&) = delete;
  OtherStationLock& operator=(const OtherStationLock&) = delete;

  void hold() { exec("BEGIN EXCLUSIVE"); }
  void release() { exec("ROLLBACK"); }

 private:
  void exec(const char* sql) {
    ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
  }
  sqlite3* db_ = nullptr;
  int was_;
};

}  // namespace tav::testing
