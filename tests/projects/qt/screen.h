// What the projects' screen tests share: a data set in a folder of its own
// and the Qt screen a procedure's windows appear on.
#pragma once

#include <QWidget>
#include <filesystem>
#include <string>

#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "framework/ui_messages.h"
#include "platform/store/file.h"
#include "platform/thread/thread.h"
#include "platform/ui/backend.h"
#include "platform/ui/qt/backend.h"
#include "data_set.h"
#include "qt_offscreen.h"
#include "shell/core/paths.h"

namespace tav::testing {

// The Qt backend and message service for the test's scope, taken down again
// however the test leaves it. Declare it before any Started procedure so the
// procedure has ended before the backend goes.
class QtScreen {
 public:
  QtScreen() {
    tav::thread::onThreadEnd(tav::store::releaseThreadConnection);
    tav::ui::setBackend(&backend_);
    tav::dict::SetMessageService(&messages_);
  }
  ~QtScreen() {
    tav::dict::SetMessageService(nullptr);
    tav::ui::setBackend(nullptr);
  }
  QtScreen(const QtScreen&) = delete;
  QtScreen& operator=(const QtScreen&) = delete;

  // The visible window captioned `caption`, once it is up; null when it
  // never came.
  QWidget* Shown(const std::string& caption) {
    const QString title = QString::fromStdString(caption);
    QWidget* found = nullptr;
    spinUntil([&] {
      for (tav::ui::WindowHandle h : backend_.windows())
        if (QWidget* w = backend_.widget(h); w && w->windowTitle() == title && w->isVisible()) found = w;
      return found != nullptr;
    });
    return found;
  }

 private:
  QApplication& app_ = app();  // before the backend, which needs it
  tav::ui::qt::QtBackend backend_;
  tav::framework::UiMessages messages_;
};

}  // namespace tav::testing
