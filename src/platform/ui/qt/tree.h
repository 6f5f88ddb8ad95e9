// How a tree list draws its rows (internal to the Qt backend): the first
// column of a tree indents each row by its level, with the lines that join
// a row to the one above it and a box on every row that has rows under it.
#pragma once

#include <QStyledItemDelegate>
#include <cstdint>
#include <vector>

#include "platform/ui/state.h"

namespace tav::ui::qt {

class TreeDelegate final : public QStyledItemDelegate {
 public:
  explicit TreeDelegate(QObject* parent);
  // The rows' levels (negative: closed with rows under it).
  void setLevels(const std::vector<int>& levels);
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // What row `row` (0-based) shows in front of its text.
  using Box = TreeBox;
  Box box(int row) const { return treeBox(levels_, row + 1); }
  // Where the box of `row` is drawn within its cell `cell`.
  static QRect boxRect(const QRect& cell, int level);

 private:
  std::vector<int> levels_;
  // Per row: bit k set when the line of level k goes on below the row.
  std::vector<uint32_t> goesOn_;
};

}  // namespace tav::ui::qt
