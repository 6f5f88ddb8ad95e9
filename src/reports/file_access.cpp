#include "reports/file_access.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/os/paths.h"

namespace tav::reports {

namespace {

FileAccess denied() { return {Access::Denied, {}}; }
FileAccess failed(int err) { return {Access::Error, std::strerror(err)}; }

// Another program has the file open for writing: a spreadsheet program's
// lock file beside it, or a write lock on it.
bool locked(const std::filesystem::path& p) {
  std::error_code ec;
  if (std::filesystem::exists(p.parent_path() / (".~lock." + p.filename().string() + "#"), ec)) return true;
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock l {};
  l.l_type = F_WRLCK;
  l.l_whence = SEEK_SET;
  const bool held = ::fcntl(fd, F_GETLK, &l) == 0 && l.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

}  // namespace

FileAccess TestOutputFile(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path p(tav::os::nativePath(name));
  std::error_code ec;
  const auto status = fs::status(p, ec);
  const bool exists = fs::exists(status);
  if (exists) {
    if (fs::is_directory(status)) return failed(EISDIR);
    if (locked(p)) return denied();
    const int fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return errno == EACCES || errno == EPERM || errno == EROFS ? denied() : failed(errno);
    ::close(fd);
  }
  std::string probe = (p.parent_path().empty() ? fs::path(".") : p.parent_path()).string() + "/.tavrik-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return errno == EACCES || errno == EPERM || errno == EROFS ? denied() : failed(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return {Access::Ok, {}, exists};
}
}  // namespace tav::reports
