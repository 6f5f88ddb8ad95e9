// Another station holding a directory's database past the store's wait:
// a connection of its own with an exclusive transaction, and the store's
// wait for a lock shortened so a refused read comes at once.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/store/file.h"
#include "platform/store/seams.h"
#include "platform/thread/thread.h"
#include "wait_until.h"

namespace tav::testing {

// A wait for the lock that no step of a test outlasts, however slow the
// machine: what meets the lock waits until the test releases it.
inline constexpr int kUntilReleased = static_cast<int>(std::chrono::milliseconds(kGiveUp).count());

class OtherStationLock {
 public:
  // `db` is the directory's Tavrik.db.
  explicit OtherStationLock(const std::string& db, int waitMillis = 20) : was_(tav::store::setLockWait(waitMillis)) {
    EXPECT_EQ(sqlite3_open(db.c_str(), &db_), SQLITE_OK);
    sqlite3_busy_timeout(db_, kUntilReleased);  // until the program's own reads are done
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
  // The store's wait from each thread's next read or write on: an act
  // refused at once, and the refresh after its message held until the
  // release (kUntilReleased), whatever the steps between take.
  void waitFor(int millis) { tav::store::setLockWait(millis); }

 private:
  int was_;
  sqlite3* db_ = nullptr;
  bool held_ = false;
};

// The reads and writes that began waiting out another station's lock, by
// thread (the store's seam): a test knows that a wait began, however short
// it was, without watching for it in time. A wait that begins where `hold`
// says so (asked on the waiting thread) is held there, as a wait outside
// the program, until release(): the test picks the one wait that must last
// while the others meet the lock at once. Made and ended while no store
// operation runs.
class LockWaitsSeen {
 public:
  explicit LockWaitsSeen(std::function<bool(tav::ThreadId)> hold = {}) {
    seen_->hold = std::move(hold);
    tav::store::setSeam([seen = seen_](tav::store::Moment m, const std::string&) {
      if (m != tav::store::Moment::WaitingOut) return;
      const tav::ThreadId self = tav::THREAD();
      std::unique_lock<std::mutex> g(seen->m);
      ++seen->by[self];
      if (seen->released || !seen->hold || !seen->hold(self)) return;
      ++seen->held[self];
      const tav::thread::WaitingOutside outside(true);
      seen->go.wait(g, [&] { return seen->released; });
    });
  }
  ~LockWaitsSeen() {
    release();
    tav::store::setSeam({});
  }
  LockWaitsSeen(const LockWaitsSeen&) = delete;
  LockWaitsSeen& operator=(const LockWaitsSeen&) = delete;

  // How many waits the thread began; how many of them were held.
  int count(tav::ThreadId t) const { return of(seen_->by, t); }
  int held(tav::ThreadId t) const { return of(seen_->held, t); }
  // Lets the held waits go on (to meet the lock, or find it gone), and holds no more.
  void release() {
    {
      std::lock_guard<std::mutex> g(seen_->m);
      seen_->released = true;
    }
    seen_->go.notify_all();
  }

 private:
  // Shared with the seam, which a thread may still be running as it is removed.
  struct Seen {
    mutable std::mutex m;
    std::condition_variable go;
    std::function<bool(tav::ThreadId)> hold;
    bool released = false;
    std::map<tav::ThreadId, int> by, held;
  };
  int of(const std::map<tav::ThreadId, int>& counts, tav::ThreadId t) const {
    std::lock_guard<std::mutex> g(seen_->m);
    auto it = counts.find(t);
    return it == counts.end() ? 0 : it->second;
  }
  std::shared_ptr<Seen> seen_ = std::make_shared<Seen>();
};

// What a read refused for another station's lock says, in a window that
// stays open.
inline std::string LockedRead(const std::string& file) {
  return "Error: (File Is Locked (32)) attempting to access a record from the " + file + " file.";
}

}  // namespace tav::testing
