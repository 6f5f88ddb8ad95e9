#include "platform/office/converter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/os/paths.h"

extern char** environ;

namespace tav::office {
namespace fs = std::filesystem;

namespace {

std::string trimmed(std::string_view s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

bool executable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string onPath(const std::string& program) {
  const char* env = std::getenv("PATH");
  std::stringstream dirs(env ? env : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const std::string p = dir + "/" + program;
    if (executable(p)) return p;
  }
  return {};
}

// The profile as the converter takes it: a file URL, every byte outside
// the unreserved ones escaped.
std::string fileUrl(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

// What the converter said last, for the message: its last line that is
// not a mere warning.
std::string lastWords(const std::string& log) {
  std::ifstream in(log);
  std::string line, last;
  while (std::getline(in, line)) {
    line = trimmed(line);
    if (!line.empty() && line.rfind("Warning:", 0) != 0) last = line;
  }
  return last;
}

// Starts the converter in a process group of its own, so that what it
// starts in turn can be ended with it, in `dir`. The program and `log` are
// absolute paths: the child is in `dir` before it opens or runs them. 0
// with *error when it cannot start.
pid_t spawn(const std::vector<std::string>& args, const std::string& dir, const std::string& log,
            std::string* error) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // It works in its own directory: the program's may be gone or anywhere.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    *error = args[0] + ": " + std::strerror(rc);
    return 0;
  }
  return pid;
}

// What the processes of a group are doing: the processor time (in clock
// ticks) they have used, with that of the children they have reaped, and
// whether one of them runs or waits its turn (or on the disk) now. A
// process a busy machine gives little time is still at work; one that
// waits on something else uses none.
struct Activity {
  long long ticks = 0;
  bool running = false;
};

Activity groupActivity(pid_t group) {
  Activity a;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    std::ifstream in(e.path() / "stat");
    std::string line;
    if (!std::getline(in, line)) continue;
    // After the command in parentheses: state, parent, group, and from the
    // 14th field on the user and system times, own and of reaped children.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 1));
    std::string state;
    long long parent = 0, pgrp = 0, skip = 0, utime = 0, stime = 0, cutime = 0, cstime = 0;
    fields >> state >> parent >> pgrp;
    if (!fields || pgrp != group) continue;
    if (state == "R" || state == "D") a.running = true;
    for (int i = 6; i <= 13; ++i) fields >> skip;
    if (fields >> utime >> stime >> cutime >> cstime) a.ticks += utime + stime + cutime + cstime;
  }
  return a;
}

// Waits for the converter while it works; once it has not been at work
// for `limit`, or has run ten times that in all, ends its process
// group, by the id of the process started here, which is not reaped before.
// *stalled says which.
bool waitOrEnd(pid_t pid, std::chrono::milliseconds limit, int* status, bool* stalled) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto worked = start, looked = start;
  long long ticks = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) return true;
    const auto now = Clock::now();
    if (now - looked >= std::chrono::milliseconds(100)) {
      looked = now;
      const Activity a = groupActivity(pid);
      if (a.running || a.ticks > ticks) worked = now;
      ticks = std::max(ticks, a.ticks);
    }
    *stalled = now - worked >= limit;
    if (*stalled || now - start >= 10 * limit) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {
  }
  return false;
}

// The one file the converter left in `dir` ending in ".<format>".
std::string outputIn(const std::string& dir, std::string_view format) {
  const std::string ending = "." + std::string(format);
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0 &&
        e.is_regular_file(ec) && e.file_size(ec) > 0)
      return e.path().string();
  }
  return {};
}

std::mutex oneAtATime;

// Another run of the program may convert with the same profile: the lock
// file beside the profile keeps those one at a time too. Released when the
// object goes, or with the process.
class ProfileLock {
 public:
  explicit ProfileLock(const std::string& profile) : fd_(::open((profile + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~ProfileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

 private:
  int fd_;
};

}  // namespace

std::string findConverter(std::string_view named, std::string* looked) {
  const std::string n = trimmed(tav::os::nativePath(named));
  if (!n.empty()) {
    *looked = n;
    if (n.find('/') != std::string::npos) return executable(n) ? n : std::string();
    return onPath(n);
  }
  *looked = "soffice";
  for (const char* p : {"soffice", "libreoffice"}) {
    std::string found = onPath(p);
    if (!found.empty()) return found;
  }
  return {};
}

ConvertResult convertFile(const Conversion& how, std::string_view source, std::string_view target,
                          std::string_view format) {
  std::lock_guard<std::mutex> g(oneAtATime);
  std::string error;
  auto work = WorkDirectory::beside(target, &error);
  if (!work) return {Converted::Failed, error};
  const std::string out = work->path() + "/out";
  const std::string log = work->path() + "/log";
  std::error_code ec;
  fs::create_directories(out, ec);
  fs::create_directories(tav::os::nativePath(how.profile), ec);
  std::string profile = tav::os::nativePath(how.profile);
  while (profile.size() > 1 && profile.back() == '/') profile.pop_back();
  const ProfileLock profileLock(profile);
  const std::string from = fs::absolute(tav::os::nativePath(source), ec).string();
  // The converter starts in the work directory (spawn), so nothing it is
  // handed may be relative to where this process stands: not the program,
  // not its output directory, not its log.
  const std::vector<std::string> args = {fs::absolute(tav::os::nativePath(how.program), ec).string(),
                                         "--headless",
                                         "--norestore",
                                         "-env:UserInstallation=" + fileUrl(fs::absolute(profile, ec).string()),
                                         "--convert-to",
                                         std::string(format),
                                         "--outdir",
                                         out,
                                         from};
  const pid_t pid = spawn(args, work->path(), log, &error);
  if (pid == 0) return {Converted::Failed, error};
  int status = 0;
  bool ended = false, stalled = false;
  {
    const tav::os::WorkProcess running(pid);
    ended = waitOrEnd(pid, how.limit, &status, &stalled);
  }
  if (!ended) return {Converted::TimedOut, {}, stalled};
  const std::string made = outputIn(out, format);
  if (made.empty()) {
    std::string said = lastWords(log);
    if (said.empty())
      said = WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status)) : std::string("ended by a signal");
    return {Converted::Failed, said};
  }
  if (::rename(made.c_str(), tav::os::nativePath(target).c_str()) != 0) return {Converted::Failed, std::strerror(errno)};
  return {Converted::Done, {}};
}

bool isZipPackage(std::string_view path) {
  std::ifstream in(tav::os::nativePath(path), std::ios::binary);
  char magic[4] = {};
  return in.read(magic, 4) && std::memcmp(magic, "PK\x03\x04", 4) == 0;
}

std::unique_ptr<WorkDirectory> WorkDirectory::beside(std::string_view file, std::string* error) {
  // Absolute, so that the converter, started in it, finds what lies in it.
  std::error_code ec;
  const fs::path p = fs::absolute(tav::os::nativePath(file), ec);
  if (ec) {
    *error = ec.message();
    return nullptr;
  }
  std::string templ = p.parent_path().string() + "/.tavrik-XXXXXX";
  if (!::mkdtemp(templ.data())) {
    *error = std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<WorkDirectory>(new WorkDirectory(templ));
}

WorkDirectory::~WorkDirectory() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace tav::office
