// Message boxes, popups and dialogs, shown without a nested event loop
// (internal to the Qt backend). Each answers through QtBackend::finish().
#pragma once

#include "platform/ui/state.h"

class QWidget;

namespace tav::ui::qt {

class QtBackend;

void showMessage(QtBackend* b, const Request& r, QWidget* parent);
void showPopup(QtBackend* b, const Request& r, QWidget* parent);
void showFileDialog(QtBackend* b, const Request& r, QWidget* parent);
void showPrinterDialog(QtBackend* b, const Request& r, QWidget* parent);
void showCalendar(QtBackend* b, const Request& r, QWidget* parent);

}  // namespace tav::ui::qt
