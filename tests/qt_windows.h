// Finding a procedure's window on the Qt screen by its caption.
#pragma once

#include <QString>
#include <QWidget>

#include "platform/ui/qt/backend.h"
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

}  // namespace tav::testing
