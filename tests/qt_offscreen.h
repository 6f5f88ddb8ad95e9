// The Qt application of a Qt test, on the offscreen platform unless the
// caller chose another, and a way to run its events until something holds.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <functional>

namespace tav::testing {

inline QApplication& app() {
  static int argc = 1;
  static char arg0[] = "tavrik_qt_test";
  static char* argv[] = {arg0, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

// Runs the GUI thread's events until `done`; false after `ms` without it.
inline bool spinUntil(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

}  // namespace tav::testing
