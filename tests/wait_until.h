// Waiting in a test for what another thread or process brings about: on a
// condition, polled; a test never waits a fixed time. However busy the
// machine, a wait gives up only where the test's own time limit would stop
// it anyway (scripts/test gives each test 300 s), a little before, so the
// failure still names the condition that did not come.
#pragma once

#include <chrono>
#include <thread>

namespace tav::testing {

inline constexpr std::chrono::seconds kGiveUp{280};
inline constexpr int kGiveUpMs = static_cast<int>(std::chrono::milliseconds(kGiveUp).count());

// True once `cond` holds; false when it still does not after `giveUp`.
template <class Cond>
bool WaitUntil(Cond&& cond, std::chrono::milliseconds giveUp = kGiveUp) {
  const auto until = std::chrono::steady_clock::now() + giveUp;
  while (!cond()) {
    if (std::chrono::steady_clock::now() >= until) return cond();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace tav::testing
