#include "platform/store/seams.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace tav::store {

namespace {
std::atomic<bool> gSet{false};
std::mutex gMutex;
std::shared_ptr<const Seam> gSeam;
}  // namespace

void setSeam(Seam seam) {
  std::lock_guard<std::mutex> lock(gMutex);
  gSeam = seam ? std::make_shared<const Seam>(std::move(seam)) : nullptr;
  gSet.store(gSeam != nullptr, std::memory_order_relaxed);
}

void atSeam(Moment m, const std::string& where) {
  if (!gSet.load(std::memory_order_relaxed)) return;
  std::shared_ptr<const Seam> s;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    s = gSeam;
  }
  if (s) (*s)(m, where);  // outside the lock: a seam may block on another thread's moment
}

}  // namespace tav::store
