// Message boxes, popups and dialogs, shown without a nested event loop
// (internal to the Qt backend). Each answers through QtBackend::finish().
#pragma once

#include "platform/ui/state.h"

class QWidget;

namespace tav::ui::qt {

class QtBackend;

// Each returns the window it showed.
QWidget* showMessage(QtBackend* b, const Request& r, QWidget* parent);
QWidget* showPopup(QtBackend* b, const Request& r, QWidget* parent);
QWidget* showFileDialog(QtBackend* b, const Request& r, QWidget* parent);
QWidget* showPrinterDialog(QtBackend* b, const Request& r, QWidget* parent);
QWidget* showCalendar(QtBackend* b, const Request& r, QWidget* parent);

}  // namespace tav::ui::qt
