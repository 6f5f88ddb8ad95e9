/*
 * Keeps one set of start-up options for the whole process; a mutex guards it, and readers get a
 * copy.
 */
#include <mutex>

#include "shell/frame.h"

namespace tav::shell {
namespace {

std::mutex gLock;
StartupOptions gOptions;

}  // namespace

void SetStartupOptions(StartupOptions options) {
  std::lock_guard<std::mutex> g(gLock);
  gOptions = std::move(options);
}

StartupOptions StartupOptionsInForce() {
  std::lock_guard<std::mutex> g(gLock);
  return gOptions;
}

}  // namespace tav::shell
