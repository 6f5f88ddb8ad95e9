// Keys and clicks as the window system hands them over: each at once, with
// nothing the event loop holds (the procedures' answers) handled before the
// next, so what comes after the first act is certain to come ahead of its
// answer. Each is stamped when it is made, on the clock the screen reads
// input's time stamps on (inputNow), or at a time given.
#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <algorithm>
#include <vector>

#include "input_clock.h"
#include "platform/ui/qt/shown.h"
#include "qt_offscreen.h"

namespace tav::testing {

struct Stroke {
  int key;
  Qt::KeyboardModifiers mods = {};
  QString text;
};

inline Stroke key(Qt::Key k, Qt::KeyboardModifiers mods = {}) { return {k, mods, {}}; }

// The characters of `typed` (digits, letters, '.', ' ') as keys.
inline std::vector<Stroke> chars(const QString& typed) {
  std::vector<Stroke> out;
  for (QChar c : typed) {
    int k = Qt::Key_Space;
    if (c.isDigit()) k = Qt::Key_0 + c.digitValue();
    else if (c.isLetter()) k = Qt::Key_A + (c.toUpper().unicode() - 'A');
    else if (c == '.') k = Qt::Key_Period;
    out.push_back({k, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c)});
  }
  return out;
}

inline std::vector<Stroke> operator+(std::vector<Stroke> a, const std::vector<Stroke>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline std::vector<Stroke> operator+(std::vector<Stroke> a, const Stroke& b) {
  a.push_back(b);
  return a;
}

// The keys, made now or at `stamp`.
inline void burst(QWindow* w, const std::vector<Stroke>& keys, unsigned long stamp = 0) {
  using System = QWindowSystemInterface;
  for (const Stroke& s : keys) {
    const unsigned long at = stamp ? stamp : inputNow();
    System::handleKeyEvent<System::SynchronousDelivery>(w, at, QEvent::KeyPress, s.key, s.mods, s.text);
    System::handleKeyEvent<System::SynchronousDelivery>(w, at, QEvent::KeyRelease, s.key, s.mods, s.text);
  }
}

// A left click (two: a double click) on `at` in `w`, made now or at `stamp`;
// with `button` another button's.
inline void click(QWidget* w, QPoint at, bool twice = false, unsigned long stamp = 0,
                  Qt::MouseButton button = Qt::LeftButton) {
  QWindow* win = w->window()->windowHandle();
  const QPointF local = w->mapTo(w->window(), at);
  const QPointF global = w->mapToGlobal(at);
  // Never a double click with the click before: past its interval.
  static unsigned long last = 0;
  unsigned long time = stamp ? stamp : inputNow();
  if (!stamp && last && !tav::ui::qt::stampedBefore(last + QApplication::doubleClickInterval() + 100, time))
    time = last + QApplication::doubleClickInterval() + 100;
  last = time + 30;
  qt_handleMouseEvent(win, local, global, button, button, QEvent::MouseButtonPress, {}, time);
  qt_handleMouseEvent(win, local, global, Qt::NoButton, button, QEvent::MouseButtonRelease, {}, time + 10);
  if (!twice) return;
  qt_handleMouseEvent(win, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, time + 20);
  qt_handleMouseEvent(win, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonDblClick, {}, time + 20);
  qt_handleMouseEvent(win, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, time + 30);
}

inline void rightClick(QWidget* w, QPoint at) { click(w, at, false, 0, Qt::RightButton); }

// The mouse moved to `at` in `w`, no button down.
inline void moveTo(QWidget* w, QPoint at) {
  qt_handleMouseEvent(w->window()->windowHandle(), w->mapTo(w->window(), at), w->mapToGlobal(at), Qt::NoButton,
                      Qt::NoButton, QEvent::MouseMove, {}, inputNow());
}

// The Apps key typed in `w`, as the X window system hands it over: the
// request for a popup menu where the focus is, then the key.
inline void appsKey(QWindow* w) {
  using System = QWindowSystemInterface;
  System::handleContextMenuEvent(w, false, {}, {}, {});
  System::flushWindowSystemEvents();
  burst(w, {Stroke{Qt::Key_Menu}});
}

}  // namespace tav::testing
