#include "platform/os/print_text.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/os/printer.h"

extern char** environ;

namespace tav::os {
namespace {

// Writes all of `s` to `fd`; false when the reader went away.
bool writeAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

class SpoolerPrinter : public TextPrinter {
 public:
  bool printText(const TextPrintJob& job, std::string& error) override {
    std::vector<std::string> args = spoolerArgv(currentPrinterName(), job.title);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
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
      error = std::string(argv[0]) + ": " + std::strerror(rc);
      return false;
    }
    std::string text;
    for (const std::string& l : job.lines) text += l + "\n";
    // A spooler that ends early must not end the program with SIGPIPE.
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    const bool written = writeAll(fds[1], text);
    ::close(fds[1]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Take a pending SIGPIPE of our own write before the old mask returns.
    timespec none{0, 0};
    while (sigtimedwait(&pipe, nullptr, &none) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      error = std::string(argv[0]) + " " +
              (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status)) : std::string("failed"));
      return false;
    }
    return true;
  }
};

SpoolerPrinter spooler;
std::atomic<TextPrinter*> installed{nullptr};

}  // namespace

std::vector<std::string> spoolerArgv(const std::string& printer, const std::string& title) {
  std::vector<std::string> args{"lp"};
  if (!printer.empty()) args.insert(args.end(), {"-d", printer});
  if (!title.empty()) args.insert(args.end(), {"-t", title});
  return args;
}

TextPrinter& textPrinter() {
  TextPrinter* p = installed.load();
  return p ? *p : spooler;
}

void setTextPrinter(TextPrinter* printer) { installed.store(printer); }

bool RecordingTextPrinter::printText(const TextPrintJob& job, std::string& /*error*/) {
  std::lock_guard<std::mutex> g(m_);
  jobs_.push_back(job);
  return true;
}

std::vector<TextPrintJob> RecordingTextPrinter::jobs() const {
  std::lock_guard<std::mutex> g(m_);
  return jobs_;
}

}  // namespace tav::os
