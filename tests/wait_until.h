// Waiting in a test for what another thread or process brings about: on a
// condition, polled, with a give-up far past what any machine, however busy,
// needs; a test never waits a fixed time.
#pragma once

#include <chrono>
#include <thread>

namespace tav::testing {

inline constexpr std::chrono::seconds kGiveUp{30};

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
