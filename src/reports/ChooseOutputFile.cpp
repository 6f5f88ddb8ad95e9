#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/os/paths.h"
#include "platform/ui/services.h"
#include "reports/exports.h"

namespace tav::reports {

namespace {

enum class Access { Ok, Denied, Error };

struct Test {
  Access access = Access::Ok;
  std::string error;
};

Test denied() { return {Access::Denied, {}}; }
Test failed(int err) { return {Access::Error, std::strerror(err)}; }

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

// The file can be written where it lies: the writers put their new file
// beside it and rename it over the old one, so the directory must take a
// new file, and an old file must be free.
Test writable(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path p(tav::os::nativePath(name));
  std::error_code ec;
  const auto status = fs::status(p, ec);
  if (fs::exists(status)) {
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
  return {};
}

}  // namespace

bool ChooseOutputFile(std::string_view filter, Str<200>& file) {
  std::string chosen = tav::os::nativePath(file.clip());
  if (!ui::fileDialog("Velg file", chosen, filter, ui::FileMode::Save)) return false;
  file = chosen;
  const std::string name = file.clip();
  const Test t = writable(name);
  switch (t.access) {
    case Access::Ok: return true;
    case Access::Denied:
      ui::message("Ingen tilgang til " + name + "!|Fila kan allerede være åpen. ", "Advarsel!", ui::Icon::Exclamation);
      return false;
    case Access::Error:
      ui::message("Ingen tilgang til " + name + "!|Feil: " + t.error, "Advarsel!", ui::Icon::Exclamation);
      return false;
  }
  return false;
}

}  // namespace tav::reports
