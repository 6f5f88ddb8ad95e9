// Finding a procedure's window on the Qt screen by its caption.
#pragma once

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QString>
#include <QWidget>
#include <chrono>

#include "platform/ui/qt/backend.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "qt_offscreen.h"

namespace tav::testing {

// The shown window captioned `title`, once it is there; null after the
// wait of spinUntil without it.
inline QWidget* waitFor(tav::ui::qt::QtBackend& backend, const QString& title) {
  QWidget* found = nullptr;
  spinUntil([&] {
    for (tav::ui::WindowHandle h : backend.windows())
      if (QWidget* w = backend.widget(h); w && w->windowTitle() == title && w->isVisible()) found = w;
    return found != nullptr;
  });
  return found;
}

// The Qt screen with an empty frame on a thread of its own, shown before
// the constructor returns; the frame closes after whatever a derived class
// closed in its destructor.
class FramedScreen {
 public:
  FramedScreen() {
    app();
    tav::ui::setBackend(&backend);
    frame_ = tav::START([] {
      tav::ui::Window w("Ramme");
      w.frame();
      while (auto ev = w.accept()) {
      }
    });
    EXPECT_TRUE(spinUntil([&] { return backend.frame() && backend.frame()->isVisible(); }));
  }
  ~FramedScreen() {
    if (backend.frame()) backend.frame()->close();
    EXPECT_TRUE(tav::thread::join(frame_, std::chrono::seconds(5)));
    tav::ui::setBackend(nullptr);
  }
  FramedScreen(const FramedScreen&) = delete;
  FramedScreen& operator=(const FramedScreen&) = delete;

  tav::ui::qt::QtBackend backend;

 private:
  tav::ThreadId frame_;
};

}  // namespace tav::testing
