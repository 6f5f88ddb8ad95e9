// Another station holding a directory's database past the store's wait:
// a connection of its own with an exclusive transaction, and the store's
// wait for a lock shortened so a refused read comes at once.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/store/file.h"

namespace tav::testing {

class OtherStationLock {
 public:
  // `db` is the directory's Tavrik.db.
  explicit OtherStationLock(const std::string& db, int waitMillis = 20) : was_(tav::store::setLockWait(waitMillis)) {
    EXPECT_EQ(sqlite3_open(db.c_str(), &db_), SQLITE_OK);
    sqlite3_busy_timeout(db_, 5000);  // until the program's own reads are done
  }
  ~OtherStationLock() {
    if (held_) release();
    sqlite3_close(db_);
    tav::store::setLockWait(was_);
  }
  OtherStationLock(const OtherStationLock&) = delete;
  OtherStationLock& operator=(const OtherStationLock&) = delete;

  void hold() {
    ASSERT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    held_ = true;
  }
  // As a station in the middle of its writes: this process still reads,
  // but whatever it writes (a table made, a key rebuilt) meets the lock.
  void holdWrites() {
    ASSERT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    held_ = true;
  }
  // As a tool reading the directory (a backup, a report tool): this
  // process reads and writes, but no commit of its goes through.
  void holdReads() {
    ASSERT_EQ(sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_);
    held_ = true;
  }
  void release() {
    ASSERT_EQ(sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    held_ = false;
  }

 private:
  int was_;
  sqlite3* db_ = nullptr;
  bool held_ = false;
};

// What a read refused for another station's lock says, in a window that
// stays open.
inline std::string LockedRead(const std::string& file) {
  return "Error: (File Is Locked (32)) attempting to access a record from the " + file + " file.";
}

}  // namespace tav::testing
