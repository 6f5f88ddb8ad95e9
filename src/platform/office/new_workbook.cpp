// A new workbook written by libxlsxwriter, with an optional column chart.
#include <xlsxwriter.h>

#include <map>
#include <optional>

#include "platform/office/cell.h"
#include "platform/office/internal.h"
#include "platform/office/workbook.h"
#include "platform/os/paths.h"

namespace tav::office {

namespace {
// The chart ranges name the data sheet by this text, so the sheet and the series in write() have
// to use the same constant.
constexpr const char* kSheet = "Ark1";
constexpr const char* kChartSheet = "Diagram1";
}  // namespace

struct NewWorkbook::Impl {
  // Keyed by row, then column, both counted from 1. The map's order lets write() go down the sheet
  // whatever order the cells were put in, and a second value for a cell replaces the first.
  std::map<std::pair<int, int>, Cell> cells;
  std::optional<ColumnChart> chart;
};

NewWorkbook::NewWorkbook(std::string_view target)
    : Workbook(std::string(target)), impl_(std::make_unique<Impl>()) {}

NewWorkbook::~NewWorkbook() = default;

bool NewWorkbook::put(Cell&& cell) {
  // Copied out first, because the cell is moved into the map below.
  auto key = std::make_pair(cell.row, cell.column);
  if (cell.kind == Kind::Blank)
    impl_->cells.erase(key);
  else
    impl_->cells[key] = std::move(cell);
  return true;
}

bool NewWorkbook::addColumnChart(const ColumnChart& c) {
  if (impl_->chart) return fail("The workbook " + target() + " has a chart already");
  auto inRows = [](int r) { return r >= 1 && r <= kLastRow; };
  auto inColumns = [](int col) { return col >= 1 && col <= kLastColumn; };
  // Both ends are inclusive: a single series row (first equal to last) passes, while first 5 with
  // last 4 is refused as empty.
  if (!inRows(c.categoryRow) || !inRows(c.firstSeriesRow) || !inRows(c.lastSeriesRow) ||
      !inColumns(c.nameColumn) || !inColumns(c.firstColumn) || !inColumns(c.lastColumn) ||
      c.firstSeriesRow > c.lastSeriesRow || c.firstColumn > c.lastColumn)
    return fail("The chart's range is outside the sheet or empty");
  impl_->chart = c;
  return true;
}

bool NewWorkbook::write() {
  std::string error;
  detail::ReplacedFile file;
  // The target is untouched until commit(). On each early return below, the destructor of `file`
  // removes the temporary file.
  if (!file.begin(target(), &error)) return fail(error);

  std::string tmpdir = tav::os::tempDirectory();
  lxw_workbook_options options = {};
  options.tmpdir = tmpdir.data();
  lxw_workbook* wb = workbook_new_opt(file.tempPath().c_str(), &options);
  if (!wb) return fail(detail::message("Cannot write", target(), "out of memory"));
  lxw_worksheet* ws = workbook_add_worksheet(wb, kSheet);

  std::map<std::string, lxw_format*> formats;
  // One lxw_format is made per format code and shared by the cells that use it. An empty code
  // gives nullptr, which libxlsxwriter takes as the default format.
  auto formatOf = [&](const std::string& code) -> lxw_format* {
    if (code.empty()) return nullptr;
    lxw_format*& f = formats[code];
    if (!f) {
      f = workbook_add_format(wb);
      format_set_num_format(f, code.c_str());
    }
    return f;
  };
  // Only the first error is kept and the calls go on after it, since workbook_close() has to run
  // in any case to free the workbook.
  lxw_error first = LXW_NO_ERROR;
  auto note = [&](lxw_error e) {
    if (first == LXW_NO_ERROR) first = e;
  };
  for (const auto& [key, c] : impl_->cells) {
    // libxlsxwriter counts from 0, so cell (1, 1) goes to (0, 0), which is A1.
    auto r = static_cast<lxw_row_t>(c.row - 1);
    auto col = static_cast<lxw_col_t>(c.column - 1);
    switch (c.kind) {
      case Kind::Text: note(worksheet_write_string(ws, r, col, c.text.c_str(), nullptr)); break;
      case Kind::Number: note(worksheet_write_number(ws, r, col, c.number, formatOf(c.format))); break;
      case Kind::Formula:
        // The text is held without its equals sign: "SUM(A1:A3)" is passed on as "=SUM(A1:A3)".
        // The number is stored as the formula's result, shown by readers that do not calculate.
        note(worksheet_write_formula_num(ws, r, col, ("=" + c.text).c_str(), formatOf(c.format), c.number));
        break;
      case Kind::Blank: break;
    }
  }

  if (impl_->chart) {
    const ColumnChart& c = *impl_->chart;
    // The data sheet stays first: readers that take one sheet take that one.
    lxw_chartsheet* cs = workbook_add_chartsheet(wb, kChartSheet);
    lxw_chart* chart = workbook_add_chart(wb, LXW_CHART_COLUMN);
    auto row = [](int r) { return static_cast<lxw_row_t>(r - 1); };
    auto col = [](int k) { return static_cast<lxw_col_t>(k - 1); };
    // Each row is a series of its own: rows 2 to 4 give three. They share the categories of
    // categoryRow, and each takes its name from its own cell in nameColumn.
    for (int r = c.firstSeriesRow; r <= c.lastSeriesRow; ++r) {
      lxw_chart_series* s = chart_add_series(chart, nullptr, nullptr);
      chart_series_set_categories(s, kSheet, row(c.categoryRow), col(c.firstColumn), row(c.categoryRow),
                                  col(c.lastColumn));
      chart_series_set_values(s, kSheet, row(r), col(c.firstColumn), row(r), col(c.lastColumn));
      chart_series_set_name_range(s, kSheet, row(r), col(c.nameColumn));
    }
    note(chartsheet_set_chart(cs, chart));
  }

  lxw_error closed = workbook_close(wb);  // frees wb whatever it returns
  if (first == LXW_NO_ERROR) first = closed;
  if (first != LXW_NO_ERROR) return fail(detail::message("Cannot write", target(), lxw_strerror(first)));
  // Comes after the close, which writes the temporary file in full. A failed cell or close has
  // returned by now, so the target keeps its old contents.
  if (!file.commit(&error)) return fail(error);
  return true;
}

}  // namespace tav::office
