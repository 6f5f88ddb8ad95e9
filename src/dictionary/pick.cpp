// A picker's choice in a shared file, handed to its caller as a copy.
#include <map>
#include <vector>

#include "dictionary/shared.h"

namespace tav::dict {

namespace {
// By the file's declaration: the shared structure and a thread's own
// structure of a file are one file.
thread_local std::map<const tav::store::FileDecl*, std::vector<char>> tPicked;
}  // namespace

void Pick(tav::store::File& f, const void* rec) {
  const size_t n = f.decl().recordSize;
  {
    Hold h(f);
    std::memmove(f.record(), rec, n);
  }
  const char* p = static_cast<const char*>(rec);
  tPicked[&f.decl()].assign(p, p + n);
}

void ForgetPick(const tav::store::File& f) { tPicked.erase(&f.decl()); }

const void* Picked(const tav::store::File& f) {
  auto it = tPicked.find(&f.decl());
  return it == tPicked.end() ? nullptr : it->second.data();
}

}  // namespace tav::dict
