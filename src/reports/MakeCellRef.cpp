/*
 * Gives a cell reference as text: row 3, column 5 becomes R3C5.
 */
#include "reports/exports.h"

namespace tav::reports {

std::string MakeCellRef(int row, int column) {
  return "R" + std::to_string(row) + "C" + std::to_string(column);
}

}  // namespace tav::reports
