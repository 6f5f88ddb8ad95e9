#include "platform/os/program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

extern char** environ;

namespace tav::os {
namespace {

// Writes all of `s` to `fd` and closes it; false when the reader went away.
// A reader that ends early must not end this program with SIGPIPE, so the
// signal is held on this thread while writing.
bool writeAndClose(int fd, const std::string& s) {
  sigset_t pipe, old;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  bool ok = true;
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  // Take a pending SIGPIPE of our own write before the old mask returns.
  timespec none{0, 0};
  while (sigtimedwait(&pipe, nullptr, &none) > 0) {
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return ok;
}

int reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

class SystemProgramService : public ProgramService {
 public:
  bool start(const ProgramRequest& request, std::string& error) override {
    if (request.argv.empty() || request.argv[0].empty()) {
      error = "no program named";
      return false;
    }
    std::vector<std::string> args = request.argv;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Standard input: the request's text through a pipe, else nothing.
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      error = std::strerror(errno);
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (rc != 0) {
      ::close(fds[1]);
      error = args[0] + ": " + std::strerror(rc);
      return false;
    }
    if (!request.waitForExit) {
      // The program may outlive the request: feed and reap it on a thread of
      // its own, so the caller never waits and no zombie remains.
      std::thread([pid, fd = fds[1], input = request.input] {
        writeAndClose(fd, input);
        reap(pid);
      }).detach();
      return true;
    }
    const bool written = writeAndClose(fds[1], request.input);
    const int status = reap(pid);
    if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      error = args[0] + " " + (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status)) : std::string("failed"));
      return false;
    }
    return true;
  }
};

SystemProgramService systemService;
std::atomic<ProgramService*> installed{nullptr};

}  // namespace

ProgramService& programService() {
  ProgramService* s = installed.load();
  return s ? *s : systemService;
}

void setProgramService(ProgramService* service) { installed.store(service); }

bool startProgram(std::vector<std::string> argv, std::string* error) {
  std::string e;
  const bool ok = programService().start({std::move(argv), {}, false}, e);
  if (error) *error = std::move(e);
  return ok;
}

bool RecordingProgramService::start(const ProgramRequest& request, std::string& error) {
  std::lock_guard<std::mutex> g(m_);
  requests_.push_back(request);
  error = error_;
  return error_.empty();
}

std::vector<ProgramRequest> RecordingProgramService::requests() const {
  std::lock_guard<std::mutex> g(m_);
  return requests_;
}

void RecordingProgramService::fail(std::string error) {
  std::lock_guard<std::mutex> g(m_);
  error_ = std::move(error);
}

void RecordingProgramService::clear() {
  std::lock_guard<std::mutex> g(m_);
  requests_.clear();
  error_.clear();
}

}  // namespace tav::os
