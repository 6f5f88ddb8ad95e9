/*
 * The part common to all workbooks: it checks and cleans what the caller gives and leaves storing
 * and writing to the derived class. Each setter runs check(), builds a Cell and hands it to put();
 * save() closes the workbook to further cells and calls write(). A cell refused here never reaches
 * put().
 */
#include "platform/office/workbook.h"

#include <cmath>

#include "platform/office/cell.h"
#include "platform/office/internal.h"
#include "platform/os/paths.h"

namespace tav::office {

Workbook::Workbook(std::string target) : target_(tav::os::nativePath(target)) {}

Workbook::~Workbook() = default;

// Returns false so that callers can refuse and report in one statement. A later success doesn't
// clear the message, so go by the return value, not by error().
bool Workbook::fail(std::string message) {
  error_ = std::move(message);
  return false;
}

bool Workbook::check(int row, int column) {
  if (saved_) return fail("The workbook " + target_ + " is saved already");
  if (row < 1 || row > kLastRow)
    return fail("Row " + std::to_string(row) + " is outside the sheet (rows 1 to " +
                std::to_string(kLastRow) + ")");
  if (column < 1 || column > kLastColumn)
    return fail("Column " + std::to_string(column) + " is outside the sheet (columns 1 to " +
                std::to_string(kLastColumn) + ")");
  return true;
}

bool Workbook::setText(int row, int column, std::string_view text) {
  if (!check(row, column)) return false;
  Cell c;
  c.row = row;
  c.column = column;
  c.text = detail::xmlClean(text);
  // Decided after cleaning: text made up only of dropped characters is Blank too.
  c.kind = c.text.empty() ? Kind::Blank : Kind::Text;
  return put(std::move(c));
}

bool Workbook::setNumber(int row, int column, double value, std::string_view format, Zero zero) {
  if (!check(row, column)) return false;
  if (!std::isfinite(value)) return fail("Cell " + cellName(row, column) + ": not a number");
  Cell c;
  c.row = row;
  c.column = column;
  // A Blank cell still goes to put(), which sees its position and format.
  c.kind = value == 0 && zero == Zero::NoCell ? Kind::Blank : Kind::Number;
  c.number = value == 0 ? 0 : value;  // no "-0"
  c.format = detail::xmlClean(format);
  return put(std::move(c));
}

bool Workbook::setFormula(int row, int column, std::string_view formula, double cached,
                          std::string_view format) {
  if (!check(row, column)) return false;
  // Only one '=' is removed: "=D5-B5" is kept as "D5-B5", and "=" alone ends up empty and is
  // refused below.
  if (!formula.empty() && formula[0] == '=') formula.remove_prefix(1);
  if (formula.empty()) return fail("Cell " + cellName(row, column) + ": empty formula");
  if (!std::isfinite(cached)) return fail("Cell " + cellName(row, column) + ": not a number");
  Cell c;
  c.row = row;
  c.column = column;
  c.kind = Kind::Formula;
  c.text = detail::xmlClean(formula);
  c.number = cached == 0 ? 0 : cached;
  c.format = detail::xmlClean(format);
  return put(std::move(c));
}

bool Workbook::save() {
  if (saved_) return fail("The workbook " + target_ + " is saved already");
  saved_ = true;  // one attempt: a failed save has used up the rows
  return write();
}

}  // namespace tav::office
