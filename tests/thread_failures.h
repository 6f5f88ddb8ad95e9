// A procedure that ended by an error (a list row the model refused, a
// misused control) fails its test even when the test saw nothing of it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/thread/thread.h"

namespace tav::testing {

class ThreadFailures {
 public:
  // Threads failed so far belong to earlier tests.
  void start() { before_ = tav::thread::failures(); }
  // Fails the test for each thread that ended by an error since start().
  void check() const {
    for (const auto& [t, why] : tav::thread::failures())
      if (!before_.count(t)) ADD_FAILURE() << "thread " << t << " ended by an error: " << why;
  }

 private:
  std::map<tav::ThreadId, std::string> before_;
};

}  // namespace tav::testing
