/*
 * Reads the records that belong to the invoice in FAK and writes its shared columns and heading.
 * JoinInvoice comes before InvoiceColumns, which takes the party name and contract text from the
 * buffers it fills.
 */
#include "reports/invoice_columns.h"

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "platform/store/error.h"
#include "platform/text/picture.h"
#include "reports/export_common.h"

namespace tav::reports {

using namespace tav::dict;
namespace st = tav::store;

namespace {

std::string DateText(int32_t date) { return std::string(clipView(formatPicture("@d05.B", date))); }

std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  // The check for an all-blank text comes first, since substr at npos would throw.
  return b == std::string::npos ? std::string() : std::string(clipView(s.substr(b)));
}

}  // namespace

void JoinInvoice() {
  KON.OPPDRAG_NR = FAK.OPPDRAG_NR;
  KON.KONTRAKT_NR = FAK.KONTRAKT_NR;
  KON.get(KON.KONTR_KEY);
  if (st::errorCode() != 0) KON.clear();
  // The party's key is taken from the contract, so KON must be read first. A missing contract
  // leaves a blank OPPDRAG_NR, and K_P is then cleared whatever the lookup found.
  K_P.OPPDRAG_NR = KON.OPPDRAG_NR;
  K_P.KONTR_P_NR = KON.KONTR_P_NR;
  K_P.get(K_P.KONTR_P_KEY);
  if (st::errorCode() != 0 || KON.OPPDRAG_NR.blank()) K_P.clear();
  PRO.OPPDRAG_NR = FAK.OPPDRAG_NR;
  PRO.get(PRO.PROSJEKT_KEY);
  if (st::errorCode() != 0) PRO.clear();
}

void InvoiceColumns(ExcelBook& book, int row, int c) {
  book.text(row, c, FAK.FAKT_NR.clip());
  // Trimmed removes the picture's leading blanks, so year 2024 and period 3 read "2024-3".
  book.text(row, c + 1, FAK.AAR.clip() + "-" + Trimmed(formatPicture("@n2B", FAK.PERIODE)));
  book.text(row, c + 2, DateText(FAK.FAKT_DATO));
  book.text(row, c + 3, DateText(FAK.FORFALL_DATO));
  book.text(row, c + 4, DateText(FAK.BET_DATO));
  book.text(row, c + 5, FAK.TEKST.clip());
  // The party number is the invoice's own, but the name comes through the contract: without a
  // contract the number stands alone.
  book.text(row, c + 6, FAK.KONTR_P_NR.clip());
  book.text(row, c + 7, K_P.KONTR_PART.clip());
  book.number(row, c + 8, FAK.KONTRAKT_NR);
  book.text(row, c + 9, KON.TEKST.clip());
}

void InvoiceHeading(ExcelBook& book) {
  book.text(1, 1, OrganisationName());
  book.text(2, 1, "Oppdrag: " + Thr_Oppdrag_Nr.clip() + " - " + THR_OPPDRAG_NR2.clip());
  book.text(2, 15, "Utskrevet " + TodayText());
}

}  // namespace tav::reports
