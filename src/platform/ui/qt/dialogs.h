// Message boxes, popups and dialogs, shown without a nested event loop
// (internal to the Qt backend). Each answers through QtBackend::finish().
#pragma once

#include <QPoint>

#include "platform/ui/state.h"

class QWidget;

namespace tav::ui::qt {

class QtBackend;

// Each returns the window it showed.
QWidget* showMessage(QtBackend* b, const Request& r, QWidget* parent);
// The procedure's popup menu, at `at` on the screen (where the right-click
// or the Apps key it answers was made).
QWidget* showPopup(QtBackend* b, const Request& r, QWidget* parent, QPoint at);
QWidget* showFileDialog(QtBackend* b, const Request& r, QWidget* parent);
QWidget* showPrinterDialog(QtBackend* b, const Request& r, QWidget* parent);
QWidget* showCalendar(QtBackend* b, const Request& r, QWidget* parent);

}  // namespace tav::ui::qt
