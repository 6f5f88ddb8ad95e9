/*
 * Tests whether an output file can be written, and writes one by way of a temporary file.
 * TestOutputFile looks at an old file's locks and permissions and then tries the directory with a
 * probe file. ReplaceFile makes its temporary file in the target's own directory, because a rename
 * replaces a file in one step only within one file system.
 */
#include "reports/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/os/paths.h"
#include "platform/os/work_paths.h"

namespace tav::reports {

namespace {

FileAccess denied() { return {Access::Denied, {}}; }
FileAccess failed(int err) { return {Access::Error, std::strerror(err)}; }

// Another program has the file open for writing: a spreadsheet program's
// lock file beside it, or a write lock on it.
bool locked(const std::filesystem::path& p) {
  std::error_code ec;
  // For "Rapport.xlsx" the lock file is ".~lock.Rapport.xlsx#" in the same directory.
  if (std::filesystem::exists(p.parent_path() / (".~lock." + p.filename().string() + "#"), ec)) return true;
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that cannot be opened for reading counts as not locked here; the open for writing in
  // TestOutputFile then gives the reason.
  if (fd < 0) return false;
  struct flock l {};
  l.l_type = F_WRLCK;
  l.l_whence = SEEK_SET;
  // F_GETLK takes no lock: it overwrites `l` with a conflicting one, or sets F_UNLCK when there is
  // none.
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
    // Opened without O_CREAT or O_TRUNC, so the test leaves the contents alone.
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
bool ReplaceFile(const std::string& name, const std::string& bytes, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path p(tav::os::nativePath(name));
  std::string temp = (p.parent_path().empty() ? fs::path(".") : p.parent_path()).string() + "/.tavrik-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  const tav::os::WorkPath held(temp);
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so the loop goes on from `done`; after an error
    // `done` stays short and `written` becomes false.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // Readable by others, as the files other programs read usually are.
  const bool written = done == bytes.size() && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
  // Kept before close can change errno. The message uses it when writing failed, and the fresh
  // errno when the rename did.
  const int err = errno;
  ::close(fd);
  if (!written || ::rename(temp.c_str(), p.c_str()) != 0) {
    *error = std::strerror(written ? errno : err);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace tav::reports
