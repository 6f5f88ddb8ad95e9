/*
 * Puts the busy cursor on a window's widgets and keeps what each had in covered_. While a widget
 * is covered, eventFilter() catches a new cursor, stores it for lift() and puts the busy one back.
 */
#include "platform/ui/qt/busy_cover.h"

#include <QEvent>

namespace tav::ui::qt {

std::optional<QCursor> BusyCover::ownCursor(const QWidget* w) {
  // cursor() gives the inherited cursor when none is set, so only the attribute tells.
  if (!w->testAttribute(Qt::WA_SetCursor)) return std::nullopt;
  return w->cursor();
}

void BusyCover::cover(QWidget* root) {
  if (!root) return;
  add(root);
  for (QWidget* w : root->findChildren<QWidget*>())
    if (w->window() == root->window()) add(w);
}

void BusyCover::add(QWidget* w) {
  auto it = covered_.find(w);
  if (it != covered_.end() && it->second.widget) return;
  // A widget gone meanwhile may have left its address to this one.
  covered_[w] = Had{w, ownCursor(w)};
  w->installEventFilter(this);
  put(w);
}

void BusyCover::put(QWidget* w) {
  // setCursor() sends CursorChange at once; without the flag eventFilter() would record the busy
  // cursor as the widget's own.
  putting_ = true;
  w->setCursor(Qt::BusyCursor);
  putting_ = false;
}

void BusyCover::lift() {
  std::map<QWidget*, Had> all;
  all.swap(covered_);
  for (auto& [raw, had] : all) {
    QWidget* w = had.widget;
    if (!w) continue;
    w->removeEventFilter(this);
    if (had.own)
      w->setCursor(*had.own);
    else
      w->unsetCursor();
  }
}

bool BusyCover::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::CursorChange || putting_) return false;
  auto it = covered_.find(static_cast<QWidget*>(o));
  if (it == covered_.end() || it->second.widget.data() != o) return false;
  QWidget* w = it->second.widget;
  it->second.own = ownCursor(w);
  put(w);
  return false;
}

}  // namespace tav::ui::qt
