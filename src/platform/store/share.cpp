// Who has a file open, as other threads and other processes see it.
//
// A file open anywhere holds a shared lock on one byte of the lock file
// beside its database ("Tavrik-open.lock"); the byte is chosen by the file's
// label. An exclusive open takes a write lock on that byte through an open
// file description of its own, so it fails while any thread of this process
// or any other process on the machine has the file open. The locks are open
// file description locks: unlike process-wide record locks, two descriptions
// of one process conflict, and closing one never drops another's lock. The
// system drops a dead process's locks, so a crash leaves nothing behind.
//
// One description per directory and label serves all of this process's
// opens of that file (a count), so open files cost no descriptor each.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/store/internal.h"

namespace tav::store {
namespace {

struct Mark {
  int count = 0;
  int fd = -1;
  bool locked = false;
};

// Never destroyed: files of threads still ending at program exit close
// after static destructors have run.
std::mutex& marksMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::map<std::string, Mark>& marks() {
  static auto* m = new std::map<std::string, Mark>;
  return *m;
}

std::string lockPath(const std::string& dir) { return dir + "/Tavrik-open.lock"; }

// The byte of a label: the same for every process, whatever letter case the
// label is spelt in. A 62-bit hash keeps unrelated labels apart.
off_t byteOf(const char* label) {
  uint64_t h = 14695981039346656037ull;
  for (const char* p = label; *p; ++p) {
    h ^= static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(*p)));
    h *= 1099511628211ull;
  }
  return static_cast<off_t>(h & 0x3FFFFFFFFFFFFFFFull);
}

bool lockByte(int fd, const char* label, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byteOf(label);
  fl.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

int openLockFile(const std::string& dir) {
  const std::string p = lockPath(dir);
  int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  return fd;
}

}  // namespace

void markOpen(const std::string& dir, const char* label) {
  std::lock_guard<std::mutex> g(marksMutex());
  Mark& m = marks()[dir + "\n" + label];
  ++m.count;
  if (m.fd < 0) m.fd = openLockFile(dir);
  // Held exclusively elsewhere (a file being packed): the open goes on, as
  // the database itself keeps the pack and this station apart; the lock is
  // taken at a later open.
  if (m.fd >= 0 && !m.locked) m.locked = lockByte(m.fd, label, F_RDLCK);
}

void unmarkOpen(const std::string& dir, const char* label) {
  std::lock_guard<std::mutex> g(marksMutex());
  auto it = marks().find(dir + "\n" + label);
  if (it == marks().end()) return;
  if (--it->second.count > 0) return;
  if (it->second.fd >= 0) ::close(it->second.fd);
  marks().erase(it);
}

int lockExclusive(const std::string& dir, const char* label) {
  const int fd = openLockFile(dir);
  if (fd < 0) return -1;
  if (!lockByte(fd, label, F_WRLCK)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void unlockExclusive(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace tav::store
