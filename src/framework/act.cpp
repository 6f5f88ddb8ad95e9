/*
 * Turns a failed store read into an exception that ends the running act or refresh, and keeps
 * copies of the record buffers to undo its work. The thread-local state and the hooks nest like a
 * stack: a scope saves the outer value and its destructor restores it, so scopes must end in
 * reverse order. Destructors leave the buffers alone; the catcher calls putBack.
 */
#include "framework/act.h"

#include <cstring>
#include <utility>

#include "dictionary/files.h"
#include "dictionary/open.h"
#include "platform/store/error.h"
#include "platform/store/file.h"

namespace tav::framework {

namespace st = tav::store;

namespace {

thread_local Act* tAct = nullptr;
thread_local bool tOwnRefresh = false;

void readFailed() { Act::stopCurrent(false); }

void ownRefreshReadFailed() {
  if (st::errorCode() == st::IsLockedErr && st::toldBefore(st::lockPlace())) throw OwnRefreshStopped{};
}

}  // namespace

BufferImage::BufferImage() {
  kept_.reserve(tav::dict::FileCount);
  for (int i = 0; i < tav::dict::FileCount; ++i) {
    // Another thread's work lives in a shared buffer: never put back.
    st::File& f = tav::dict::FileOf(i);
    if (f.decl().shared) continue;
    const char* r = static_cast<const char*>(f.record());
    Kept k{i, std::vector<char>(r, r + f.decl().recordSize), {}, f.current()};
    // An empty memo marks a file without one, and putBack then skips it.
    if (f.memo() && f.decl().memoSize) k.memo.assign(f.memo(), f.memo() + f.decl().memoSize);
    kept_.push_back(std::move(k));
  }
}

void BufferImage::putBack() const {
  for (const Kept& k : kept_) {
    st::File& f = tav::dict::FileOf(k.file);
    std::memcpy(f.record(), k.rec.data(), k.rec.size());
    if (!k.memo.empty()) std::memcpy(f.memo(), k.memo.data(), k.memo.size());
    f.restoreCurrent(k.at);
  }
}

// Members initialise in declaration order, so the buffers are imaged before the hooks go in.
Act::Act()
    : outer_(tAct),
      hook_(st::setReadFailureHook(&readFailed)),
      refusedHook_(tav::dict::SetRefusedOpenHook(&StopActSaid)) {
  tAct = this;
}

Act::~Act() {
  tAct = outer_;
  st::setReadFailureHook(hook_);
  tav::dict::SetRefusedOpenHook(refusedHook_);
}

void Act::stopCurrent(bool said) {
  Act* a = tAct;
  if (!a || a->stopped_ || st::inTransaction()) return;
  a->stopped_ = true;
  throw ActStopped{said};
}

// An act's hooks stay installed, but with tAct null stopCurrent just returns, so a failed read
// goes back to its caller.
NoAct::NoAct() : outer_(tAct) { tAct = nullptr; }
NoAct::~NoAct() { tAct = outer_; }

bool InAct() { return tAct != nullptr; }

void StopActSaid() { Act::stopCurrent(true); }

bool FailedReadToldBefore() {
  st::recallFailedRead();
  return st::toldBefore(st::lockPlace());
}

OwnRefresh::OwnRefresh()
    : outer_(std::exchange(tOwnRefresh, true)), hook_(st::setReadFailureHook(&ownRefreshReadFailed)) {}
OwnRefresh::~OwnRefresh() {
  tOwnRefresh = outer_;
  st::setReadFailureHook(hook_);
}
bool InOwnRefresh() { return tOwnRefresh; }

}  // namespace tav::framework
