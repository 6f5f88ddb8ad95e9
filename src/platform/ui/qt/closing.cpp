// The program's exit, or a halt, and what a thread waits on outside its
// windows: the request to close waits in the thread's mailbox, unread
// until that answer comes, so the screen gives the answer its user's
// Cancel or close box would give. A question the user must answer stays.
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "platform/ui/qt/backend.h"

namespace tav::ui::qt {

void QtBackend::closeThread(ThreadId thread) {
  QMetaObject::invokeMethod(this, [this, thread] { closeWaitedOn(thread); }, Qt::QueuedConnection);
}

void QtBackend::waitsOn(ThreadId t, QWidget* window) {
  outside_[t] = window;
  if (thread::closeRequested(t)) closeWaitedOn(t);
}

void QtBackend::closeWaitedOn(ThreadId t) {
  if (auto q = questions_.find(t); q != questions_.end() && q->second && q->second->isVisible()) {
    QWidget* box = q->second;
    if (qobject_cast<QMessageBox*>(box)) {
      // Its answer may keep a window, and that keeps the program.
      box->raise();
      box->activateWindow();
    } else {
      box->close();  // a dialog, the calendar: as Cancel
    }
  }
  if (auto o = outside_.find(t); o != outside_.end()) {
    const QPointer<QWidget> window = o->second;
    outside_.erase(o);
    if (window && window->isVisible()) window->close();
  }
}

}  // namespace tav::ui::qt
