// The exports the report catalogue starts by name: workbooks for the user's
// spreadsheet program, and the workbook every one of them fills.
//
// A workbook export asks for its file (ChooseOutputFile), fills one
// workbook object of its own (ExcelBook) cell by cell, and saves and opens
// it at the end (CloseExcelBook). Nothing reaches the chosen file before the
// save, which replaces an old file only when the new one is complete. A name
// ending in ".xls" gets a workbook of the older format: written as the
// others beside it and converted by the office suite at the close.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/office/converter.h"
#include "platform/text/types.h"

namespace tav::office {
class Workbook;
class NewWorkbook;
}  // namespace tav::office

namespace tav::reports {

// The workbook one export fills. Rows and columns count from 1.
class ExcelBook {
 public:
  ExcelBook();
  ~ExcelBook();
  ExcelBook(const ExcelBook&) = delete;
  ExcelBook& operator=(const ExcelBook&) = delete;

  // A number shown whole (places 0, format "0") or with two decimals
  // (places 2, format "0.00"), rounded as shown, halves away from zero. A
  // value that shows as zero gives no cell, as the exports' pictures show
  // zero as blank. `format` replaces the spreadsheet format the places give.
  void number(int row, int column, double value, int places = 0, std::string_view format = {});
  // Text as it is, never taken for a number or a formula; blank gives no cell.
  void text(int row, int column, std::string_view text);
  // A formula ("=D5-B5") with the value it has now.
  void formula(int row, int column, std::string_view formula, double value);

  // The last row and column of an older-format (.xls) sheet.
  static constexpr int kXlsLastRow = 65536;
  static constexpr int kXlsLastColumn = 256;

  // A cell was refused (past the sheet's last row): the export stops
  // writing, and the user is told when the workbook is closed.
  bool failed() const { return failed_; }
  // The user broke the export off (Cancel): the workbook holds what was
  // written until then, and is said to when it is closed.
  void brokenOff() { brokenOff_ = true; }
  bool isOpen() const { return book_ != nullptr; }
  const std::string& target() const { return target_; }
  // The new workbook of an export without a template (its chart), else null.
  tav::office::NewWorkbook* newWorkbook() const { return fresh_; }

 private:
  friend bool OpenExcelBook(std::string_view, Str<200>&, ExcelBook&);
  friend bool CloseExcelBook(ExcelBook&);
  void refused(std::string why);
  bool fits(int row, int column);
  // An older-format workbook: written in `work_` (which outlives the
  // workbook), converted by `how_`.
  std::unique_ptr<tav::office::WorkDirectory> work_;
  tav::office::Conversion how_;
  bool older_ = false;
  std::unique_ptr<tav::office::Workbook> book_;
  tav::office::NewWorkbook* fresh_ = nullptr;
  std::string target_;
  std::string refusal_;
  bool failed_ = false;
  bool brokenOff_ = false;
};

// The save dialog "Velg file" with `filter` ("Excelfiler|*.xlsx|Alle
// filer|*.*"), starting at `file` and leaving the choice there. True when a
// name was chosen that can be written; false when the user cancelled or it
// cannot be (the user has been told). An existing file is left as it is:
// the writer replaces it when its new file is complete.
bool ChooseOutputFile(std::string_view filter, Str<200>& file);

// Asks for the workbook's name (starting at `target`, which receives the
// choice) and prepares `book` from the template `templatePath` (blank: a new
// empty workbook). A template of the program's own that is missing is made
// again; a missing ".xls" one is the program's own ".xlsx". False, with
// nothing written, when the user cancelled, the file or template cannot be
// used, or the office suite an older format needs is not there (the user
// has been told).
bool OpenExcelBook(std::string_view templatePath, Str<200>& target, ExcelBook& book);

// The cell's item "R<row>C<column>", every digit kept (R10000C1).
std::string MakeCellRef(int row, int column);

// Saves the workbook under its chosen name and opens it for the user (one
// broken off, by Cancel or by a refused cell, is said to hold only part of
// the export first). False when it could not be saved (the user has been
// told; the old file stays).
bool CloseExcelBook(ExcelBook& book);

// The exports, started by RunRapport with the report catalogue's criteria
// in the thread's variables (Thr_Oppdrag_Nr, THR_OPPDRAG_NR2, GLO_KONTO_NR).
void ExportProsjektrapport();
void ExportOkonomi();
void ExportFakturaoversikt1();
void ExportFakturaoversikt2();
void ExportBudsjettPerioder();

// Registers the exports by name, for RunRapport.
void RegisterReportExports();

}  // namespace tav::reports
