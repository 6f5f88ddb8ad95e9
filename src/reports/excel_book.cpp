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
void ExcelBook::refused(std::string why) {
  if (failed_) return;
  failed_ = true;
  refusal_ = std::move(why);
}

// An older-format sheet ends sooner than the workbook written before the
// conversion: a cell past its end is refused, as one past the newer
// sheet's end is, rather than lost in the conversion.
bool ExcelBook::fits(int row, int column) {
  if (!older_ || (row <= kXlsLastRow && column <= kXlsLastColumn)) return true;
  refused((row > kXlsLastRow ? "Rad " + std::to_string(row) : "Kolonne " + std::to_string(column)) +
          " ligger utenfor arket: et regneark i Xls-format har høyst 65 536 rader og 256 kolonner.|Slå på «Excel "
          "Xlsx-format» på fanen «Innstillinger» i Rapporter for å få med hele rapporten.");
  return false;
}

void ExcelBook::number(int row, int column, double value, int places, std::string_view format) {
  if (!book_ || failed_) return;
  const double v = shown(value, places);
  if (v == 0 || !fits(row, column)) return;
  if (format.empty()) format = places > 0 ? "0.00" : "0";
  if (!book_->setNumber(row, column, v, format, office::Zero::NoCell)) refused(book_->error());
}

void ExcelBook::text(int row, int column, std::string_view value) {
  if (!book_ || failed_) return;
  const std::string_view t = clipView(value);
  if (t.empty() || !fits(row, column)) return;
  if (!book_->setText(row, column, t)) refused(book_->error());
}

void ExcelBook::formula(int row, int column, std::string_view formula, double value) {
  if (!book_ || failed_ || !fits(row, column)) return;
  if (!book_->setFormula(row, column, formula, shown(value, 2))) refused(book_->error());
}

}  // namespace tav::reports
