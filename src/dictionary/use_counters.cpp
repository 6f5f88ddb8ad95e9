#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/open.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"
#include "platform/store/read_batch.h"

namespace tav::dict {

namespace st = tav::store;

namespace {

thread_local int32_t perThread[FileCount] = {};
// Windows of the program that hold it, on every thread: a halt ends them all.
std::atomic<int> unsavedInput{0};
// The same windows by thread, with their captions.
struct HeldInput {
  const UnsavedInput* mark;
  ThreadId thread;
  std::string window;
};
std::mutex heldM;
std::vector<HeldInput> heldInput;  // guarded by heldM

struct SharedCounter {
  std::mutex m;
  int32_t n = 0;
};
SharedCounter sharedCounters[2];  // Saksbeh, Datasett

SharedCounter* sharedCounter(int file) {
  if (file == File_Saksbeh) return &sharedCounters[0];
  if (file == File_Datasett) return &sharedCounters[1];
  return nullptr;
}

}  // namespace

UnsavedInput::UnsavedInput(bool held, std::string window) : held_(held) {
  if (!held_) return;
  ++unsavedInput;
  std::lock_guard<std::mutex> g(heldM);
  heldInput.push_back({this, THREAD(), std::move(window)});
}

UnsavedInput::~UnsavedInput() {
  if (!held_) return;
  --unsavedInput;
  std::lock_guard<std::mutex> g(heldM);
  std::erase_if(heldInput, [this](const HeldInput& h) { return h.mark == this; });
}

bool UnsavedInput::held() { return unsavedInput > 0; }

std::vector<std::string> UnsavedInput::heldBy(ThreadId thread) {
  std::vector<std::string> out;
  std::lock_guard<std::mutex> g(heldM);
  for (const HeldInput& h : heldInput)
    if (h.thread == thread && !h.window.empty() && std::find(out.begin(), out.end(), h.window) == out.end())
      out.push_back(h.window);
  return out;
}

namespace {
thread_local RefusedOpenHook refusedOpenHook = nullptr;
}  // namespace

RefusedOpenHook SetRefusedOpenHook(RefusedOpenHook hook) { return std::exchange(refusedOpenHook, hook); }

void RefusedOpen() {
  if (refusedOpenHook) refusedOpenHook();
}

bool OpenCounted(int file) {
  if (SharedCounter* c = sharedCounter(file)) {
    std::unique_lock<std::mutex> g(c->m, std::try_to_lock);
    if (!g.owns_lock()) {
      // The holder may be creating or rebuilding the file: it must not wait
      // for this thread's read locks.
      tav::store::pauseReadBatch();
      g.lock();
    }
    if (c->n == 0 && !TryOpenDataFile(FileOf(file))) return false;
    ++c->n;
    return true;
  }
  // A file its thread counts open may have been closed under it: its
  // re-open after a pack, refused for another station's lock, left it so.
  // Its next user opens it again rather than read a closed file.
  const bool closed = perThread[file] == 0 || !FileOf(file).isOpen();
  if (closed && !TryOpenDataFile(FileOf(file))) return false;
  ++perThread[file];
  return true;
}

void CloseCounted(int file) {
  if (SharedCounter* c = sharedCounter(file)) {
    std::lock_guard<std::mutex> g(c->m);
    if (c->n > 0 && --c->n == 0) FileOf(file).close();
    return;
  }
  if (perThread[file] > 0 && --perThread[file] == 0) FileOf(file).close();
}

int32_t UseCount(int file) {
  if (SharedCounter* c = sharedCounter(file)) {
    std::lock_guard<std::mutex> g(c->m);
    return c->n;
  }
  return perThread[file];
}

OpenFiles::OpenFiles(std::initializer_list<int> files) {
  for (int f : files)
    if (count_ < FileCount) files_[count_++] = f;
  open();
}

OpenFiles::OpenFiles(const int* files, int count) {
  for (int i = 0; i < count && count_ < FileCount; ++i) files_[count_++] = files[i];
  open();
}

OpenFiles::~OpenFiles() { close(); }

void OpenFiles::open() {
  int done = 0;  // the files counted
  {
    // Each open checks its table's schema: one read transaction for them all.
    tav::store::ReadBatch reads;
    try {
      while (done < count_ && OpenCounted(files_[done])) ++done;
    } catch (...) {
      for (int i = 0; i < done; ++i) CloseCounted(files_[i]);
      throw;
    }
  }
  if (done == count_) {
    opened_ = true;
    return;
  }
  // files_[done] stayed locked. It is said with nothing counted and no read
  // lock held: the user takes their time, and another thread may open the
  // shared files meanwhile.
  // The error state is kept over the close steps that clear it.
  const st::KeptError lock;
  for (int i = 0; i < done; ++i) CloseCounted(files_[i]);
  lock.restore();
  ShowWarningText(30, FileOf(files_[done]).path());
  lock.restore();
  RefusedOpen();
}

void OpenFiles::close() {
  if (!opened_) return;
  opened_ = false;
  for (int i = 0; i < count_; ++i) CloseCounted(files_[i]);
}

}  // namespace tav::dict
