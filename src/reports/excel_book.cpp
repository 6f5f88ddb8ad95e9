#include <cmath>
#include <cstdlib>

#include "platform/office/workbook.h"
#include "platform/text/picture.h"
#include "reports/exports.h"

namespace tav::reports {

namespace {

// The value as the picture shows it: rounded decimally, halves away from
// zero (1.005 shows as 1.01 however the double lies).
double shown(double value, int places) {
  const std::string text = formatPicture(places > 0 ? "@n-_40.2" : "@n-_40", value);
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace

ExcelBook::ExcelBook() = default;
ExcelBook::~ExcelBook() = default;

// Told when the workbook is closed: the export may be holding its reads.
void ExcelBook::refused() {
  if (failed_) return;
  failed_ = true;
  refusal_ = book_->error();
}

void ExcelBook::number(int row, int column, double value, int places, std::string_view format) {
  if (!book_ || failed_) return;
  const double v = shown(value, places);
  if (v == 0) return;
  if (format.empty()) format = places > 0 ? "0.00" : "0";
  if (!book_->setNumber(row, column, v, format, office::Zero::NoCell)) refused();
}

void ExcelBook::text(int row, int column, std::string_view value) {
  if (!book_ || failed_) return;
  const std::string_view t = clipView(value);
  if (t.empty()) return;
  if (!book_->setText(row, column, t)) refused();
}

void ExcelBook::formula(int row, int column, std::string_view formula, double value) {
  if (!book_ || failed_) return;
  if (!book_->setFormula(row, column, formula, shown(value, 2))) refused();
}

}  // namespace tav::reports
