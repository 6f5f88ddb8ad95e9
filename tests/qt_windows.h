// Finding a procedure's window on the Qt screen by its caption.
#pragma once

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "platform/ui/qt/backend.h"
#include "platform/ui/qt/list.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "qt_offscreen.h"

namespace tav::testing {

// The shown window captioned `title`, once it is there; 0 after the wait
// of spinUntil without it.
inline tav::ui::WindowHandle waitShown(tav::ui::qt::QtBackend& backend, const QString& title) {
  tav::ui::WindowHandle found = 0;
  spinUntil([&] {
    for (tav::ui::WindowHandle h : backend.windows())
      if (QWidget* w = backend.widget(h); w && w->windowTitle() == title && w->isVisible()) found = h;
    return found != 0;
  });
  return found;
}

// The same, as its widget (null without it).
inline QWidget* waitFor(tav::ui::qt::QtBackend& backend, const QString& title) {
  const tav::ui::WindowHandle h = waitShown(backend, title);
  return h ? backend.widget(h) : nullptr;
}

// The lists in sight in `w`: how many rows they show, and their texts, a
// cell's lines each on its own.
struct ShownRows {
  int rows = 0;
  QStringList texts;
};
inline ShownRows shownRows(QWidget* w) {
  ShownRows shown;
  for (auto* view : w->findChildren<tav::ui::qt::ListView*>()) {
    if (!view->isVisibleTo(w)) continue;
    const QAbstractItemModel* m = view->model();
    shown.rows += m->rowCount();
    for (int r = 0; r < m->rowCount(); ++r)
      for (int c = 0; c < m->columnCount(); ++c)
        for (const QString& line : m->index(r, c).data().toString().split('\n')) shown.texts << line.trimmed();
  }
  return shown;
}

// Waits until the lists in sight in `w` show `rows` rows (any number when
// negative), among them a text beginning with each of `expected`. Empty when
// they came; else what was missing after the wait of spinUntil, and what
// was shown.
inline std::string waitRows(QWidget* w, const QStringList& expected, int rows = -1) {
  QStringList missing;
  ShownRows shown;
  const bool came = spinUntil([&] {
    shown = shownRows(w);
    missing.clear();
    for (const QString& e : expected)
      if (std::none_of(shown.texts.begin(), shown.texts.end(), [&](const QString& t) { return t.startsWith(e); }))
        missing << e;
    return missing.isEmpty() && (rows < 0 || shown.rows == rows);
  });
  if (came) return {};
  return "missing [" + missing.join(", ").toStdString() + "], " + std::to_string(shown.rows) + " rows shown: " +
         shown.texts.join(" | ").toStdString();
}

// Room in `sub`'s area, outside it, at least `least` large: for another
// window beside it, or a click that must land outside it. `sub` goes to
// the area's top left; the room is the strip right of it, else the one
// below it, and when neither is that large `sub` gives up width for it. So
// a test places its windows within the area it has, whatever the screen.
inline QRect roomBeside(QMdiSubWindow* sub, QSize least, int gap = 10) {
  const QRect area = sub->mdiArea()->viewport()->rect();
  sub->move(area.topLeft());
  const auto right = [&] { return QRect(QPoint(sub->geometry().right() + 1 + gap, area.top()), area.bottomRight()); };
  const QRect below(QPoint(area.left(), sub->geometry().bottom() + 1 + gap), area.bottomRight());
  const auto holds = [&](const QRect& r) { return r.width() >= least.width() && r.height() >= least.height(); };
  if (holds(right())) return right();
  if (holds(below)) return below;
  sub->resize(std::max(1, area.width() - gap - least.width()), sub->height());
  return right();
}

// Whether a click at `at` in `w` reaches it (or a control in it), nothing
// of another window lying over it there.
inline bool reaches(QWidget* w, QPoint at) {
  QWidget* top = w->window();
  const QPoint p = w->mapTo(top, at);
  QWidget* hit = top->childAt(p);
  if (!hit && top->rect().contains(p)) hit = top;
  return hit && (hit == w || w->isAncestorOf(hit));
}

// The Qt screen with a frame on a thread of its own, shown before the
// constructor returns; the frame closes after whatever a derived class
// closed in its destructor. The frame is empty unless `dress` adds to it,
// and `seen` sees each event it takes.
//
// The backend goes last, and its windows still close then, activating and
// emitting as they go: whatever a callback captures (`dress`, `seen`, a
// connection to the backend, its widgets or the application) must outlive
// the screen, or the connection must have a context object that goes first
// (a member of the derived class, declared after the members it uses).
class FramedScreen {
 public:
  explicit FramedScreen(std::function<void(tav::ui::Window&)> dress = {},
                        std::function<void(tav::ui::Window&, const tav::ui::Event&)> seen = {}) {
    app();
    tav::ui::setBackend(&backend);
    frame_ = tav::START([dress = std::move(dress), seen = std::move(seen)] {
      tav::ui::Window w("Ramme");
      w.frame();
      if (dress) dress(w);
      while (auto ev = w.accept())
        if (seen) seen(w, *ev);
    });
    EXPECT_TRUE(spinUntil([&] { return backend.frame() && backend.frame()->isVisible(); }));
  }
  ~FramedScreen() {
    if (backend.frame()) backend.frame()->close();
    // The close box waits for the frame's answer to what came before it,
    // which the screen must go on showing meanwhile.
    EXPECT_TRUE(spinUntil([&] { return tav::thread::ended(frame_); }) && tav::thread::join(frame_, kGiveUp));
    tav::ui::setBackend(nullptr);
  }
  FramedScreen(const FramedScreen&) = delete;
  FramedScreen& operator=(const FramedScreen&) = delete;

  tav::ui::qt::QtBackend backend;

 private:
  tav::ThreadId frame_;
};

}  // namespace tav::testing
