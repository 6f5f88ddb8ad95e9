// The Qt application of a Qt test, on the offscreen platform unless the
// caller chose another, and a way to run its events until something holds.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/thread/thread.h"
#include "wait_until.h"

namespace tav::testing {

inline QApplication& app() {
  static int argc = 1;
  static char arg0[] = "tavrik_qt_test";
  static char* argv[] = {arg0, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

// Runs the GUI thread's events until `done`; false after `ms` without it
// (by default the give-up of WaitUntil: only the test's own limit).
inline bool spinUntil(const std::function<bool()>& done, int ms = kGiveUpMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

// Runs the events until `holds` is true on two passes in a row, with the
// events that came between them handled: whatever a thread sent the screen
// before it came to hold has been shown. False as spinUntil.
inline bool spinUntilSteady(const std::function<bool()>& holds, int ms = kGiveUpMs) {
  int passes = 0;
  return spinUntil(
      [&] {
        passes = holds() ? passes + 1 : 0;
        return passes >= 2;
      },
      ms);
}

// Runs the events `rounds` times over without waiting for more: what was
// posted, and what that posts in turn (a view's layout put off to the next
// round, the scrolling it does), a few rounds deep. In place of a pause, it
// takes as many rounds on a loaded machine as on an idle one.
inline void runPosted(int rounds = 10) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Until the program is quiet: every procedure thread waits (for its user or
// outside the program), and the screen has handled all they sent it. What
// the program would still do after that comes of no input: a test that
// checks that nothing happened checks here.
inline bool waitQuiet(int ms = kGiveUpMs) {
  return spinUntilSteady(
      [] {
        for (tav::ThreadId t : tav::thread::running())
          if (!tav::thread::idle(t)) return false;
        return true;
      },
      ms);
}

// A procedure on its own thread that has ended before the test goes past
// wait() or leaves the scope. A thread still ending after its test returned
// would write into the test's stack or call a backend already destroyed.
class Started {
 public:
  explicit Started(std::function<void()> procedure) : id_(tav::START(std::move(procedure))) {}
  ~Started() {
    if (tav::thread::ended(id_)) return;
    tav::thread::requestClose(id_);
    wait();
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;
  // Ended is not gone: the thread still runs its end hooks and the
  // destructors of its thread-local data (Qt's among them), so it is joined
  // too; a process exiting under it crashes in Qt's teardown.
  bool wait(int ms = kGiveUpMs) {
    return spinUntil([this] { return tav::thread::ended(id_); }, ms) &&
           tav::thread::join(id_, std::chrono::milliseconds(ms));
  }

 private:
  tav::ThreadId id_;
};

// An empty build/artifacts/<name> for this run's pictures (and any data set
// kept beside them), so nothing from an earlier run is mistaken for new.
inline std::filesystem::path freshArtifacts(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(TAVRIK_ARTIFACTS) / name;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  return dir;
}

// Grabs `w` to the PNG `file`; false when there was nothing to grab or save.
inline bool grabTo(QWidget* w, const std::filesystem::path& file) {
  if (!w) return false;
  const QPixmap shot = w->grab();
  return !shot.isNull() && shot.save(QString::fromStdString(file.string()));
}

}  // namespace tav::testing
