/*
 * Writes one project's budget to an Excel workbook, a row per budget line with base contract,
 * changes and invoiced amounts apart, and the project's totals below. ExportOkonomi opens the
 * workbook, then the files, and drives an Okonomi object from a progress window. Heading() must
 * run before Lines(), since it places BUD ahead of the project's first line; each Lines() call
 * then goes on where the last one stopped. The record buffers PRO, OPP, BUD and K_L are shared
 * globals, so a read in one method changes what the next one sees.
 */
#include <algorithm>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"
#include "platform/text/picture.h"
#include "platform/ui/progress.h"
#include "reports/export_common.h"
#include "reports/exports.h"
#include "reports/office_templates.h"

namespace tav::reports {

using namespace tav::dict;
namespace st = tav::store;

namespace {

// Goes by way of text with two decimals, so the binary residue of a sum such as 0.1 + 0.2 is gone
// before the amount is subtracted from another.
double Cents(double v) { return std::stod(formatPicture("@n-_40.2", v)); }

class Okonomi {
 public:
  explicit Okonomi(ExcelBook& book) : book_(book) {}

  // The project of the report and its assignment, read afresh (cleared
  // when missing).
  static void ReadProject() {
    PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
    PRO.get(PRO.PROSJEKT_KEY);
    // The number is put back after the clear, so the heading still shows it and the assignment is
    // looked up even when the project record is missing.
    if (st::errorCode() != 0) {
      PRO.clear();
      PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
    }
    OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
    OPP.get(OPP.OPPDRAG_KEY1);
    if (st::errorCode() != 0) OPP.clear();
  }

  void Heading() {
    book_.text(1, 1, OrganisationName());
    book_.text(2, 1, "Oppdrag: " + PRO.OPPDRAG_NR.clip() + " - " + OPP.STED.clip() + "/" + OPP.SAK.clip());
    book_.text(2, 11, "Utskrevet " + TodayText());
    // Line() steps row_ before it writes, so the first budget line lands on row 5.
    row_ = 4;
    BUD.clear();
    BUD.OPPDRAG_NR = Thr_Oppdrag_Nr;
    BUD.setAt(BUD.BUDSJETT_KEY);
  }

  // Reads and writes up to `count` budget lines; false at the end.
  bool Lines(int count) {
    for (int i = 0; i < count; ++i) {
      if (book_.failed()) return false;
      BUD.next();
      // Code 33 is the ordinary end of the file and is passed over in silence; other errors are
      // told before the reading stops.
      if (st::errorCode() == 33) return false;
      if (st::errorCode() != 0) {
        ShowWarningText(35, "Oppdrag");
        return false;
      }
      if (!SameKey(BUD.OPPDRAG_NR, Thr_Oppdrag_Nr)) return false;
      ++read_;
      Line();
    }
    return true;
  }
  int Read() const { return read_; }

  // The project's totals below the rows written.
  void ProjectRow() {
    // Line() reads PRO again for its VAT accounts and clears it on failure, so the record is
    // fetched anew before its totals are written.
    ReadProject();
    const int row = ++row_;
    const double disposed = Cents(PRO.KONTRAKT + PRO.FORVENTET);
    book_.text(row, 2, "Prosjektkostnad");
    book_.number(row, 3, PRO.BUDSJETT);
    book_.number(row, 4, PRO.KONTRAKT, 2);
    book_.number(row, 6, PRO.FORVENTET);
    book_.number(row, 7, disposed);
    book_.number(row, 8, PRO.BUDSJETT - disposed);
    book_.number(row, 9, invoicedBase_, 2);
    book_.number(row, 10, invoicedChanges_, 2);
    book_.number(row, 11, PRO.FAKTURA, 2);
  }

 private:
  void Line() {
    // The line's project: its VAT accounts.
    PRO.OPPDRAG_NR = BUD.OPPDRAG_NR;
    PRO.get(PRO.PROSJEKT_KEY);
    if (st::errorCode() != 0) PRO.clear();

    double base = 0, changes = 0, invBase = 0, invChanges = 0;
    // Cleared first, so that only the assignment and account decide where the scan of contract
    // lines starts.
    K_L.clear();
    K_L.OPPDRAG_NR = BUD.OPPDRAG_NR;
    K_L.KONTO_NR = BUD.KONTO_NR;
    K_L.setAt(K_L.KONTR_L_KEY2);
    for (K_L.next(); st::errorCode() == 0 && SameKey(K_L.OPPDRAG_NR, BUD.OPPDRAG_NR) &&
                     SameKey(K_L.KONTO_NR, BUD.KONTO_NR);
         K_L.next()) {
      // Base lines end here; only change lines reach the VAT sums below.
      if (!K_L.ENDRING) {
        base += K_L.BELOP;
        invBase += K_L.FAKTURERT;
        continue;
      }
      changes += K_L.BELOP;
      invChanges += K_L.FAKTURERT;
      const double rate = BUD.AVG_MVA_SATS;
      if (rate == 0) continue;
      if (BUD.AVG_MVA_INN) {
        inChanges_ += K_L.BELOP * rate / 100;
        inInvoiced_ += K_L.FAKTURERT * rate / 100;
      }
      // Not an else: a budget line with both flags set adds the same VAT to the input and the
      // output sums.
      if (BUD.AVG_MVA_UT) {
        outChanges_ += K_L.BELOP * rate / 100;
        outInvoiced_ += K_L.FAKTURERT * rate / 100;
      }
    }
    // A VAT line shows the VAT of the change lines on the lines before it.
    if (BUD.KONTO_NR == PRO.KTO_MVA_INN) {
      // The VAT of the changes is moved out of the base column, so the two together still equal
      // the account's base lines. With change lines of 1000 at 25 percent, inChanges_ is 250, and
      // a VAT account with 1250 in base lines shows 1000 and 250.
      base -= inChanges_;
      changes = inChanges_;
      invChanges = inInvoiced_;
      invBase -= inInvoiced_;
    }
    if (BUD.KONTO_NR == PRO.KTO_MVA_UT) {
      base -= outChanges_;
      changes = outChanges_;
      invChanges = outInvoiced_;
      invBase -= outInvoiced_;
    }
    const double disposed = Cents(BUD.KONTRAKT + BUD.FORVENTET);
    const double deviation = Cents(BUD.BUDSJETT_2 - disposed);
    // Summed after the VAT shift, so the totals in columns 9 and 10 of the project's row agree
    // with the rows above it.
    invoicedBase_ += invBase;
    invoicedChanges_ += invChanges;

    const int row = ++row_;
    book_.text(row, 1, BUD.KONTO_NR.clip());
    book_.text(row, 2, BUD.KONTO_TEKST.clip());
    book_.number(row, 3, BUD.BUDSJETT_2);
    book_.number(row, 4, base, 2);
    book_.number(row, 5, changes);
    book_.number(row, 6, BUD.FORVENTET);
    book_.number(row, 7, disposed);
    book_.number(row, 8, deviation);
    book_.number(row, 9, invBase, 2);
    book_.number(row, 10, invChanges, 2);
    book_.number(row, 11, BUD.FAKTURERT, 2);
  }

  ExcelBook& book_;
  int row_ = 0;
  int read_ = 0;
  // These run across the whole report and are not reset between lines, so the order in which
  // budget lines are read affects the VAT rows.
  double inChanges_ = 0, inInvoiced_ = 0, outChanges_ = 0, outInvoiced_ = 0;
  double invoicedBase_ = 0, invoicedChanges_ = 0;
};

}  // namespace

void ExportOkonomi() {
  // Stays 2 on each early return and when the run is broken off; only a finished run sets it to 1.
  Thr_Response = 2;
  const std::string templ = ExcelTemplate(kOkonomiTemplate);
  Str<200> ExcelOutputFile;
  ExcelOutputFile = DefaultBookName("Økonomisk oversikt");
  ExcelBook book;
  if (!OpenExcelBook(templ, ExcelOutputFile, book)) return;
  {
    OpenFiles files{File_Budsjett, File_Fakt_L, File_Gruppetype, File_Kontr_L, File_Kunder, File_Oppdrag, File_Prosjekt};
    if (!files.opened()) return;  // refused for a lock, said: no workbook
    Okonomi report(book);
    ui::ProgressWindow progress("Processing Records");
    progress.text("Lager rapport").percentText("0% Completed");
    // Only scales the bar: after the first line and one round of 25 it shows 26 percent, and from
    // 100 lines on it is held at 100 until the end.
    constexpr int kLines = 100;  // taken as the number of lines to read
    progress.onOpen([&] {
      Okonomi::ReadProject();
      report.Heading();
      return report.Lines(1);
    });
    const auto outcome = progress.run([&] {
      const bool more = report.Lines(25);
      if (more)
        progress.percent(std::min(100, report.Read() * 100 / kLines));
      else
        progress.percent(100, "Process Completed");
      return more;
    });
    // Cancelled or not, the project's row goes below the rows written.
    report.ProjectRow();
    if (outcome == ui::ProgressWindow::Outcome::Done) Thr_Response = 1;
    else book.brokenOff();
  }
  CloseExcelBook(book);
}

}  // namespace tav::reports
