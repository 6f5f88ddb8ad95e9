#include <mutex>

#include "dictionary/open.h"
#include "platform/store/read_batch.h"

namespace tav::dict {

namespace {

thread_local int32_t perThread[FileCount] = {};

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

void OpenCounted(int file) {
  if (SharedCounter* c = sharedCounter(file)) {
    std::unique_lock<std::mutex> g(c->m, std::try_to_lock);
    if (!g.owns_lock()) {
      // The holder may be creating or rebuilding the file: it must not wait
      // for this thread's read locks.
      tav::store::pauseReadBatch();
      g.lock();
    }
    if (c->n == 0) OpenDataFile(FileOf(file));
    ++c->n;
    return;
  }
  if (perThread[file] == 0) OpenDataFile(FileOf(file));
  ++perThread[file];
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
  // Each open checks its table's schema: one read transaction for them all.
  tav::store::ReadBatch reads;
  int done = 0;
  try {
    for (; done < count_; ++done) OpenCounted(files_[done]);
  } catch (...) {
    for (int i = 0; i < done; ++i) CloseCounted(files_[i]);
    throw;
  }
  opened_ = true;
}

void OpenFiles::close() {
  if (!opened_) return;
  opened_ = false;
  for (int i = 0; i < count_; ++i) CloseCounted(files_[i]);
}

}  // namespace tav::dict
