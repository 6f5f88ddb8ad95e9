// Keys and clicks as the window system hands them over: each at once, with
// nothing the event loop holds (the procedures' answers) handled before the
// next, so what comes after the first act is certain to come ahead of its
// answer.
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <vector>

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

inline void burst(QWindow* w, const std::vector<Stroke>& keys) {
  for (const Stroke& s : keys) {
    qt_handleKeyEvent(w, QEvent::KeyPress, s.key, s.mods, s.text);
    qt_handleKeyEvent(w, QEvent::KeyRelease, s.key, s.mods, s.text);
  }
}

// A left click (two: a double click) on `at` in `w`.
inline void click(QWidget* w, QPoint at, bool twice = false) {
  QWindow* win = w->window()->windowHandle();
  const QPointF local = w->mapTo(w->window(), at);
  const QPointF global = w->mapToGlobal(at);
  static ulong time = 1000;
  time += 1000;  // never a double click with the click before
  qt_handleMouseEvent(win, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, time);
  qt_handleMouseEvent(win, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, time + 10);
  if (!twice) return;
  qt_handleMouseEvent(win, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, time + 20);
  qt_handleMouseEvent(win, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonDblClick, {}, time + 20);
  qt_handleMouseEvent(win, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, time + 30);
}

}  // namespace tav::testing
