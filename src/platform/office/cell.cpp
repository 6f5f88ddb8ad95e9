/*
 * Builds cell names from 1-based numbers; cellName relies on columnName to check the column.
 */
#include "platform/office/cell.h"

#include <algorithm>

namespace tav::office {

std::string columnName(int column) {
  if (column < 1 || column > kLastColumn) return {};
  std::string s;
  // No letter stands for zero, hence c - 1: 28 gives B, then 27 / 26 = 1 gives A, reversed below
  // to AB.
  for (int c = column; c > 0; c = (c - 1) / 26) s += static_cast<char>('A' + (c - 1) % 26);
  std::reverse(s.begin(), s.end());
  return s;
}

std::string cellName(int row, int column) {
  if (row < 1 || row > kLastRow) return {};
  std::string s = columnName(column);
  // Without this, a column off the sheet would yield a bare row number.
  if (s.empty()) return {};
  return s + std::to_string(row);
}

}  // namespace tav::office
