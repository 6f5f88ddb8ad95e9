// Workbooks (.xlsx) written by the program itself.
//
// A workbook is filled cell by cell, the way the exports address cells: by
// row and column counted from 1, with text, a number shown in a number format,
// or a formula with the value it had when written. Nothing reaches the target
// file before save(), and save() replaces it only when the new file is
// complete: a failure leaves no half-written file and the old target as it
// was. Paths may use '\' or '/'.
//
// Every call that can fail returns false and leaves a message in error(); a
// refused cell changes nothing, and the workbook can still be saved.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tav::office {

// What setNumber does with a zero: write the cell, or write no cell (a
// picture that shows zero as blank).
enum class Zero { Cell, NoCell };

class Workbook {
 public:
  virtual ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  // Text, kept as text whatever it looks like ("0100", "=A1", "12.03.24").
  // Characters XML cannot carry are dropped. Empty text writes no value.
  bool setText(int row, int column, std::string_view text);
  // A number shown in `format`, a spreadsheet number format such as "0" or
  // "0.00" (empty: General). The value is written as given, unrounded.
  bool setNumber(int row, int column, double value, std::string_view format = {},
                 Zero zero = Zero::Cell);
  // A formula in A1 style, with or without its leading '=' ("=D5-B5"), and
  // the value it had when written, which a reader shows until it computes
  // the formula again; the workbook asks for that on load.
  bool setFormula(int row, int column, std::string_view formula, double cached,
                  std::string_view format = {});

  // Writes the file. After save, successful or not, the workbook takes
  // nothing more.
  bool save();

  const std::string& error() const { return error_; }
  const std::string& target() const { return target_; }

 protected:
  enum class Kind { Blank, Text, Number, Formula };
  struct Cell {
    int row = 0;
    int column = 0;
    Kind kind = Kind::Blank;
    std::string text;    // text, or the formula without '='
    double number = 0;   // number, or the formula's value
    std::string format;  // number format; "" is General
  };

  explicit Workbook(std::string target);
  bool fail(std::string message);
  // A checked cell (inside the sheet, text clean, number finite).
  virtual bool put(Cell&& cell) = 0;
  virtual bool write() = 0;

 private:
  bool check(int row, int column);
  std::string target_;
  std::string error_;
  bool saved_ = false;
};

// A workbook made from a template: the template's first sheet gets the cells,
// every other part is kept as it is, except the calculation chain, which is
// dropped (the workbook is computed anew when opened). Rows reach the sheet
// as they are written, through a temporary file, so a large export never
// holds its sheet in memory: cells come row by row in ascending order (any
// order within a row); a cell for a row above the one being written is
// refused. A cell the template has already is replaced, keeping its style
// unless a number format is given; the template's other rows stay.
//
// nullptr with a message in *error when the template cannot be read or is no
// workbook. The template is only read, so a read-only one will do.
std::unique_ptr<Workbook> openTemplateWorkbook(std::string_view templatePath,
                                               std::string_view target, std::string* error);

// A new workbook with one sheet ("Ark1"), which may get a column chart of
// its own data on a chart sheet ("Diagram1") after it. It is held in memory
// until saved: for small workbooks; cells may come in any order.
class NewWorkbook : public Workbook {
 public:
  explicit NewWorkbook(std::string_view target);
  ~NewWorkbook() override;

  // Clustered columns: one series per row firstSeriesRow..lastSeriesRow,
  // named by the cell in nameColumn, with values in columns
  // firstColumn..lastColumn; the categories are categoryRow's cells over the
  // same columns. One chart per workbook.
  struct ColumnChart {
    int categoryRow = 0;
    int firstSeriesRow = 0;
    int lastSeriesRow = 0;
    int nameColumn = 0;
    int firstColumn = 0;
    int lastColumn = 0;
  };
  bool addColumnChart(const ColumnChart& chart);

 protected:
  bool put(Cell&& cell) override;
  bool write() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tav::office
