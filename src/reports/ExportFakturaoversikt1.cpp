/*
 * Writes a workbook with one row per invoice for the projects from Thr_Oppdrag_Nr to
 * THR_OPPDRAG_NR2, splitting each invoice's lines into input VAT and the rest. The progress window
 * writes the headings and the first invoice when it opens, then up to 25 invoices a tick.
 * Thr_Response stays 2 unless the run ends as Done.
 */
#include <algorithm>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"
#include "platform/ui/progress.h"
#include "reports/export_common.h"
#include "reports/exports.h"
#include "reports/invoice_columns.h"
#include "reports/office_templates.h"

namespace tav::reports {

using namespace tav::dict;
namespace st = tav::store;

void ExportFakturaoversikt1() {
  Thr_Response = 2;
  Str<200> ExcelOutputFile;
  ExcelOutputFile = DefaultBookName("Fakturaoversikt1");
  ExcelBook book;
  if (!OpenExcelBook(ExcelTemplate(kFakturaoversikt1Template), ExcelOutputFile, book)) return;
  {
    OpenFiles files{File_Fakt_L, File_Faktura, File_Kontr_P, File_Kontrakt, File_Prosjekt};
    if (!files.opened()) return;  // refused for a lock, said: no workbook
    // Raised before each write, so the first invoice lands on row 5, below the headings.
    int row = 4;
    uint64_t read = 0;
    // At least 1, as the percentage divides by it. It counts the whole file while `read` counts
    // only the range, so a narrow range may jump from a low figure to 100.
    const uint64_t invoices = std::max<uint64_t>(1, FAK.records());
    // One invoice: its lines split into the amount before input VAT and the
    // input VAT; false at the end of the range.
    auto invoice = [&] {
      if (book.failed()) return false;
      FAK.next();
      // Error 33 is taken as the plain end of the file and ends the run without a warning; other
      // errors are shown first.
      if (st::errorCode() == 33) return false;
      if (st::errorCode() != 0) {
        ShowWarningText(35, "Prosjekt");
        return false;
      }
      if (PastLast(FAK.OPPDRAG_NR, THR_OPPDRAG_NR2)) return false;
      ++read;
      JoinInvoice();
      double before = 0, vat = 0;
      F_L.clear(-1);
      F_L.OPPDRAG_NR = FAK.OPPDRAG_NR;
      F_L.BILAG_NR = FAK.BILAG_NR;
      F_L.setAt(F_L.FAKT_L_KEY);
      for (F_L.next(); st::errorCode() == 0 && SameKey(F_L.OPPDRAG_NR, FAK.OPPDRAG_NR) && F_L.BILAG_NR == FAK.BILAG_NR;
           F_L.next()) {
        // Lines of 1000 on an ordinary account and 250 on the project's input VAT account give
        // 1000 in column 13 and 250 in column 14. Column 15 takes the invoice's own SUM and is not
        // added up from the lines.
        if (F_L.KONTO_NR == PRO.KTO_MVA_INN)
          vat += F_L.BELOP;
        else
          before += F_L.BELOP;
      }
      ++row;
      book.text(row, 1, FAK.OPPDRAG_NR.clip());
      book.number(row, 2, FAK.BILAG_NR, 0, kVoucherFormat);
      InvoiceColumns(book, row, 3);
      book.number(row, 13, before, 2);
      book.number(row, 14, vat, 2);
      book.number(row, 15, FAK.SUM, 2);
      return true;
    };
    ui::ProgressWindow progress("Processing Records");
    progress.text("Lager rapport").percentText("0% Completed");
    progress.onOpen([&] {
      InvoiceHeading(book);
      FAK.clear(-1);
      FAK.OPPDRAG_NR = Thr_Oppdrag_Nr;
      FAK.setAt(FAK.FAKT_KEY);
      return invoice();
    });
    const auto outcome = progress.run([&] {
      for (int i = 0; i < 25; ++i) {
        if (!invoice()) {
          progress.percent(100, "Process Completed");
          return false;
        }
      }
      progress.percent(static_cast<int>(std::min<uint64_t>(100, read * 100 / invoices)));
      return true;
    });
    if (outcome == ui::ProgressWindow::Outcome::Done) Thr_Response = 1;
    else book.brokenOff();
  }
  CloseExcelBook(book);
}

}  // namespace tav::reports
