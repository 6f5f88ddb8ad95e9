/*
 * Writes one row per project in the chosen range to an Excel workbook: target, cost frame,
 * contracts, expected costs with and without a contract, invoiced and paid. ExportProsjektrapport
 * walks the projects and, for each, scans budget lines, expected costs and invoices into sums
 * before it writes the row. The scans share the global record buffers and one error code, so each
 * loop tests the code straight after its own next().
 */
#include <cmath>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "dictionary/shared.h"
#include "platform/store/error.h"
#include "platform/text/picture.h"
#include "platform/ui/services.h"
#include "reports/export_common.h"
#include "reports/exports.h"
#include "reports/office_templates.h"

namespace tav::reports {

using namespace tav::dict;
namespace st = tav::store;

namespace {

// An amount as the budget line's VAT makes it: input VAT added, then output
// VAT taken off, each step cut to whole kroner; in 64 bits, so a large
// project's sums are never wrapped.
long long VatAdjusted(double x) {
  // The order and the cut after each step both affect the result: 1000.50 at 25 percent with both
  // flags set becomes 1250, then 937. The rate and flags come from the BUD buffer, which must
  // still hold the line the amount belongs to.
  if (BUD.AVG_MVA_INN) x = std::trunc((BUD.AVG_MVA_SATS / 100 + 1) * x);
  if (BUD.AVG_MVA_UT) x = std::trunc((1 - BUD.AVG_MVA_SATS / 100) * x);
  return WholeOf(x);
}

double Whole(double v) { return std::stod(formatPicture("@n-_40", v)); }

}  // namespace

void ExportProsjektrapport() {
  OpenFiles files{File_Budsjett, File_Datasett, File_Faktura, File_Forventet, File_Kontrakt, File_Oppdrag, File_Prosjekt};
  if (!files.opened()) return;  // refused for a lock, said: no workbook
  const std::string templ = ExcelTemplate(kProsjektrapportTemplate);
  Str<200> ExcelOutputFile;
  ExcelOutputFile = DefaultBookName("Prosjektrapport");
  ExcelBook book;
  if (!OpenExcelBook(templ, ExcelOutputFile, book)) return;
  {
    ui::WaitCursor wait;
    book.text(1, 1, DatasettInForce().DATASETT_NAVN.clip());
    int row = 3;
    PRO.clear();
    PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
    PRO.setAt(PRO.PROSJEKT_KEY);
    // The scans inside leave their own error code behind; PRO.next() sets a new one before the
    // condition is tested, so they do not end this loop.
    for (PRO.next(); st::errorCode() == 0 && !book.failed(); PRO.next()) {
      if (PastLast(PRO.OPPDRAG_NR, THR_OPPDRAG_NR2)) break;
      OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
      OPP.get(OPP.OPPDRAG_KEY1);
      if (st::errorCode() != 0) OPP.clear();

      long long withContract = 0, withoutContract = 0;
      BUD.clear();
      BUD.OPPDRAG_NR = PRO.OPPDRAG_NR;
      BUD.setAt(BUD.BUDSJETT_KEY);
      for (BUD.next(); st::errorCode() == 0 && SameKey(BUD.OPPDRAG_NR, PRO.OPPDRAG_NR); BUD.next()) {
        // VatAdjusted works VAT into the amounts of the other accounts, so the VAT accounts' own
        // lines are left out of the sums.
        if (BUD.KONTO_NR == PRO.KTO_MVA_INN || BUD.KONTO_NR == PRO.KTO_MVA_UT) continue;
        // An amount on the budget line itself takes precedence: the account's FOR records are then
        // not read at all.
        if (BUD.FORVENTET != 0) {
          withoutContract += VatAdjusted(BUD.FORVENTET);
          continue;
        }
        FOR.clear();
        FOR.OPPDRAG_NR = BUD.OPPDRAG_NR;
        FOR.KONTO_NR = BUD.KONTO_NR;
        FOR.setAt(FOR.FORVENTET_KEY2);
        for (FOR.next(); st::errorCode() == 0 && SameKey(FOR.OPPDRAG_NR, BUD.OPPDRAG_NR) &&
                         SameKey(FOR.KONTO_NR, BUD.KONTO_NR);
             FOR.next()) {
          if (FOR.KONTRAKT_NR != 0)
            withContract += VatAdjusted(FOR.BELOP);
          else
            withoutContract += VatAdjusted(FOR.BELOP);
        }
      }

      double paid = 0;
      FAK.clear();
      FAK.OPPDRAG_NR = PRO.OPPDRAG_NR;
      FAK.setAt(FAK.FAKT_KEY);
      // Only invoices with a payment date count, and the sum is cut after each one: two of 100.60
      // give 100, then 200, not 201.
      for (FAK.next(); st::errorCode() == 0 && SameKey(FAK.OPPDRAG_NR, PRO.OPPDRAG_NR); FAK.next())
        if (FAK.BET_DATO != 0) paid = std::trunc(paid + FAK.SUM);

      ++row;
      const std::string r = std::to_string(row);
      book.text(row, 1, PRO.OPPDRAG_NR.clip() + "-" + OPP.STED.clip() + "/" + OPP.SAK.clip());
      book.number(row, 2, PRO.STYRINGSMAAL);
      // The number beside the formula is worked out here from the same fields as columns D and B,
      // so the formula and the value must be changed together.
      book.formula(row, 3, "=D" + r + "-B" + r, Whole(PRO.KOSTNADSRAMME) - Whole(PRO.STYRINGSMAAL));
      book.number(row, 4, PRO.KOSTNADSRAMME);
      book.number(row, 5, PRO.KONTRAKT);
      book.number(row, 6, static_cast<double>(withContract));
      book.number(row, 7, static_cast<double>(withoutContract));
      // Column 8 gets nothing from this code; the sum goes in column 9.
      book.formula(row, 9, "=E" + r + "+F" + r + "+G" + r, Whole(PRO.KONTRAKT) + static_cast<double>(withContract + withoutContract));
      book.number(row, 10, PRO.FAKTURA);
      book.number(row, 11, paid);
    }
  }
  CloseExcelBook(book);
}

}  // namespace tav::reports
