#include <vector>

#include "budget/budget.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "platform/office/workbook.h"
#include "platform/store/error.h"
#include "platform/text/picture.h"
#include "reports/export_common.h"
#include "reports/exports.h"

namespace tav::reports {

using namespace tav::dict;
namespace st = tav::store;

namespace {

constexpr const char* kLabels[4] = {"Opprinnelig budsjett:", "Godkjent budsjett:", "Påløpt:", "Fakturert:"};

// The column heading of a period: its year as four characters, "-" and its
// number (none for period 0): "    -" for the blank first entry.
std::string PeriodHeading(const P_QRecord& p) {
  std::string n = formatPicture("@n_2B", p.PERIODE.get());
  n.erase(0, n.find_first_not_of(' ') == std::string::npos ? n.size() : n.find_first_not_of(' '));
  return p.AAR.str() + "-" + std::string(clipView(n));
}

// The sums of every period over the blocks written, as long as the list.
struct Sums {
  explicit Sums(size_t n) : initial(n), approved(n), accrued(n), invoiced(n) {}
  std::vector<double> initial, approved, accrued, invoiced;
};

}  // namespace

void ExportBudsjettPerioder() {
  OpenFiles files{File_Budsjett, File_Budsjett_Perioder, File_Datasett, File_Oppdrag, File_Prosjekt};
  if (!files.opened()) return;  // refused for a lock, said: no workbook
  tav::budget::FillPeriodeListe(Thr_Oppdrag_Nr.clip());
  const std::vector<P_QRecord> periods = P_Q.get();  // the list is the program's; this run keeps its own
  const Str<8> konto = GLO_KONTO_NR.get();
  Str<200> ExcelOutputFile;
  ExcelOutputFile = DefaultBookName("Budsjett_perioder");
  ExcelBook book;
  if (!OpenExcelBook("", ExcelOutputFile, book)) return;

  Sums sums(periods.size());
  const int lastColumn = 2 + static_cast<int>(periods.size());
  book.text(1, 1, OrganisationName());
  book.text(2, 1, "Oppdrag: " + Thr_Oppdrag_Nr.clip() + " - " + THR_OPPDRAG_NR2.clip());
  book.text(2, 15, "Utskrevet " + TodayText());
  int row = 2;

  auto labels = [&](int h) {
    for (int i = 0; i < 4; ++i) book.text(h + 1 + i, 2, kLabels[i]);
  };
  BUD.clear();
  BUD.OPPDRAG_NR = Thr_Oppdrag_Nr;
  BUD.KONTO_NR = konto;
  BUD.setAt(BUD.BUDSJETT_KEY);
  for (BUD.next(); st::errorCode() == 0 && !book.failed(); BUD.next()) {
    if (!SameKey(BUD.OPPDRAG_NR, Thr_Oppdrag_Nr)) break;
    if (!konto.blank() && !SameKey(BUD.KONTO_NR, konto)) break;
    const int h = row + 2;
    book.text(h, 1, "Budsjett kto: " + BUD.KONTO_NR.str());
    labels(h);
    for (size_t i = 0; i < periods.size(); ++i) {
      const int c = 3 + static_cast<int>(i);
      B_P.OPPDRAG_NR = BUD.OPPDRAG_NR;
      B_P.KONTO_NR = BUD.KONTO_NR;
      B_P.AAR = periods[i].AAR;
      B_P.PERIODE = periods[i].PERIODE.get();
      B_P.get(B_P.BUDSJETT_PERIODER_KEY1);
      if (st::errorCode() != 0) B_P.clear();
      book.text(h, c, PeriodHeading(periods[i]));
      book.number(h + 1, c, B_P.BUDSJETT_1);
      book.number(h + 2, c, B_P.BUDSJETT_2);
      book.number(h + 3, c, B_P.PAALOPT);
      book.number(h + 4, c, B_P.FAKTURERT);
      sums.initial[i] += B_P.BUDSJETT_1;
      sums.approved[i] += B_P.BUDSJETT_2;
      sums.accrued[i] += B_P.PAALOPT;
      sums.invoiced[i] += B_P.FAKTURERT;
    }
    // One account: its block drawn as a chart (nothing to draw without periods).
    if (!konto.blank() && !periods.empty() && book.newWorkbook())
      book.newWorkbook()->addColumnChart({h, h + 1, h + 4, 2, 3, lastColumn});
    // Three empty rows before the next block.
    row = h + 6;
  }
  if (konto.blank() && !book.failed()) {
    const int h = row + 2;
    book.text(h, 1, "Sum:");
    labels(h);
    for (size_t i = 0; i < periods.size(); ++i) {
      const int c = 3 + static_cast<int>(i);
      book.text(h, c, PeriodHeading(periods[i]));
      book.number(h + 1, c, sums.initial[i]);
      book.number(h + 2, c, sums.approved[i]);
      book.number(h + 3, c, sums.accrued[i]);
      book.number(h + 4, c, sums.invoiced[i]);
    }
  }
  CloseExcelBook(book);
}

}  // namespace tav::reports
