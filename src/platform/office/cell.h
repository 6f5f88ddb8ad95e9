// Naming the cells of a worksheet.
//
// Rows and columns count from 1, as the business code counts them. A sheet
// has kLastRow rows and kLastColumn columns; nothing beyond them can be named,
// and the names are never cut short: row 10000 is "A10000", not "A1000".
#pragma once

#include <string>

namespace tav::office {

inline constexpr int kLastRow = 1048576;
inline constexpr int kLastColumn = 16384;

// The column's letters: 1 "A", 26 "Z", 27 "AA", 16384 "XFD". Empty for a
// column outside 1..kLastColumn.
std::string columnName(int column);

// The cell's name in A1 style: (5, 2) "B5", (10000, 27) "AA10000". Empty for
// a cell outside the sheet.
std::string cellName(int row, int column);

}  // namespace tav::office
