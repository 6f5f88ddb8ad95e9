#include "platform/ui/qt/tree.h"

#include <QPainter>
#include <cstdlib>

namespace tav::ui::qt {
namespace {

constexpr int kStep = 18;  // pixels per level
constexpr int kBox = 9;    // the box's side
constexpr int kMaxLevel = 31;

int depth(int level) { return std::min(std::abs(level), kMaxLevel); }

}  // namespace

TreeDelegate::TreeDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TreeDelegate::setLevels(const std::vector<int>& levels) {
  levels_ = levels;
  goesOn_.assign(levels.size(), 0);
  // From the bottom up: a level's line goes on below a row when a later row
  // of that level follows before any shallower one.
  uint32_t seen = 0;
  for (size_t i = levels.size(); i-- > 0;) {
    const int d = depth(levels[i]);
    goesOn_[i] = seen;
    seen |= 1u << d;
    seen &= (2u << d) - 1;  // deeper lines end at this row
  }
}

QRect TreeDelegate::boxRect(const QRect& cell, int level) {
  const int cx = cell.left() + depth(level) * kStep + kStep / 2;
  const int cy = cell.top() + cell.height() / 2;
  return QRect(cx - kBox / 2, cy - kBox / 2, kBox, kBox);
}

QSize TreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  const int row = index.row();
  const int d = row < static_cast<int>(levels_.size()) ? depth(levels_[row]) : 0;
  return QSize(s.width() + (d + 1) * kStep, s.height());
}

void TreeDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int row = index.row();
  if (row >= static_cast<int>(levels_.size())) {
    QStyledItemDelegate::paint(p, option, index);
    return;
  }
  const QRect cell = option.rect;
  const int d = depth(levels_[row]);
  const int cy = cell.top() + cell.height() / 2;
  p->save();
  QPen dots(option.palette.color(QPalette::Mid));
  dots.setStyle(Qt::DotLine);
  p->setPen(dots);
  auto x = [&](int level) { return cell.left() + level * kStep + kStep / 2; };
  // The lines of the levels above that go on past this row.
  for (int k = 1; k < d; ++k)
    if (goesOn_[row] & (1u << k)) p->drawLine(x(k - 1), cell.top(), x(k - 1), cell.bottom());
  if (d > 0) {
    // Joined to the row above; on down when a row of this level follows.
    p->drawLine(x(d - 1), cell.top(), x(d - 1), (goesOn_[row] & (1u << d)) ? cell.bottom() : cy);
    p->drawLine(x(d - 1), cy, x(d) + kStep / 2, cy);
  }
  const Box b = box(row);
  if (b != Box::None) {
    const QRect r = boxRect(cell, levels_[row]);
    if (b == Box::Open) p->drawLine(r.center().x(), r.bottom(), r.center().x(), cell.bottom());
    p->setPen(option.palette.color(QPalette::Dark));
    p->fillRect(r, option.palette.color(QPalette::Base));
    p->drawRect(r);
    p->setPen(option.palette.color(QPalette::Text));
    p->drawLine(r.left() + 2, r.center().y(), r.right() - 2, r.center().y());
    if (b == Box::Closed) p->drawLine(r.center().x(), r.top() + 2, r.center().x(), r.bottom() - 2);
  }
  p->restore();
  QStyleOptionViewItem text(option);
  text.rect.setLeft(cell.left() + (d + 1) * kStep + 2);
  QStyledItemDelegate::paint(p, text, index);
}

}  // namespace tav::ui::qt
