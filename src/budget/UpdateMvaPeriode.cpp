#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <string>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"

namespace tav::budget {

namespace {
// The VAT of the period's other rows, truncated toward zero after each row:
// the approved budgets, the accrued and the produced amounts.
void SumMvaRows(std::string_view type, const Str<4>& aar, int periode,
                const dict::ProsjektRecord& pro, std::span<double> sums) {
  double b1 = 0, b2 = 0, pa = 0, pr = 0;
  B_P.clear();
  B_P.OPPDRAG_NR = pro.OPPDRAG_NR;
  B_P.AAR = aar;
  B_P.PERIODE = periode;
  B_P.setAt(B_P.BUDSJETT_PERIODER_KEY2);
  while (Next(B_P) && SameKey(B_P.OPPDRAG_NR, pro.OPPDRAG_NR) && SameKey(B_P.AAR, aar) &&
         B_P.PERIODE == periode) {
    if (IsMvaKonto(pro, B_P.KONTO_NR)) continue;
    BUD.OPPDRAG_NR = pro.OPPDRAG_NR;
    BUD.KONTO_NR = B_P.KONTO_NR;
    if (!Probe(BUD, BUD.BUDSJETT_KEY) || !FeedsType(BUD, type)) continue;
    const double r = BUD.AVG_MVA_SATS;
    if (type == kMvaUt) {
      const double s = BUD.ANDEL_MVA_UT;
      b1 = std::trunc(b1 - B_P.BUDSJETT_1 * r / 100 * s / 100);
      b2 = std::trunc(b2 - B_P.BUDSJETT_2 * r / 100 * s / 100);
      pa = std::trunc(pa - B_P.PAALOPT * r / 100 * s / 100);
      pr = std::trunc(pr - B_P.PRODUSERT * r / 100 * s / 100);
    } else {
      b1 = std::trunc(b1 + B_P.BUDSJETT_1 * r / 100);
      b2 = std::trunc(b2 + B_P.BUDSJETT_2 * r / 100);
      pa = std::trunc(pa + B_P.PAALOPT * r / 100);
      pr = std::trunc(pr + B_P.PRODUSERT * r / 100);
    }
  }
  sums[0] = b1;
  sums[1] = b2;
  sums[2] = pa;
  sums[3] = pr;
}

// SumMvaPeriode: the VAT of the period's other rows written to the VAT row.
// The row's invoiced amount is not written here: it is the sum of the
// invoice lines on the VAT account in the period (the VAT invoice lines),
// which their saves keep like any other row's, so the integrity test finds it
// as they left it.
void SumMvaPeriode(std::string_view type, const Str<8>& konto, const Str<4>& aar, int periode,
                   const dict::ProsjektRecord& pro) {
  double sums[4];
  SumMvaRows(type, aar, periode, pro, sums);
  if (UpkeepFailed()) return;
  const std::string names[4] = {TotalName("B_p:Budsjett_1", konto, aar, periode),
                                TotalName("B_p:Budsjett_2", konto, aar, periode),
                                TotalName("B_p:Paalopt", konto, aar, periode),
                                TotalName("B_p:Produsert", konto, aar, periode)};
  const auto locate = [&] {
    B_P.clear();
    B_P.OPPDRAG_NR = pro.OPPDRAG_NR;
    B_P.KONTO_NR = konto;
    B_P.AAR = aar;
    B_P.PERIODE = periode;
    return Probe(B_P, B_P.BUDSJETT_PERIODER_KEY1);
  };
  const bool found = locate();
  if (UpkeepFailed()) return;
  if (!found && sums[0] == 0 && sums[1] == 0) return;
  bool store[4];
  if (!JudgeSums(sums, names,
                 [&](std::span<double> was) { SumMvaRows(type, aar, periode, pro, was); }, store))
    return;
  // A sum kept as stored was judged by working it out on the rows as they
  // stood, walking them: the VAT row is found again.
  if (std::find(std::begin(store), std::end(store), false) != std::end(store)) {
    locate();
    if (UpkeepFailed()) return;
  }
  Long* const fields[4] = {&B_P.BUDSJETT_1, &B_P.BUDSJETT_2, &B_P.PAALOPT, &B_P.PRODUSERT};
  if (!StoreSums(fields, sums, names, store)) return;
  if (found)
    Put(B_P);
  else
    Append(B_P);
}
}  // namespace

void UpdateMvaPeriode(std::string_view type, std::string_view konto, std::string_view aar,
                      int periode, std::string_view project) {
  if (UpkeepFailed()) return;
  dict::OpenFiles files{dict::File_Budsjett, dict::File_Budsjett_Perioder, dict::File_Prosjekt};
  PRO.OPPDRAG_NR = project;
  if (!Probe(PRO, PRO.PROSJEKT_KEY)) {
    if (!UpkeepFailed()) Say("Kan ikke lese prosjektpost!");
    return;
  }
  if (!PRO.AUTO_AVG_BUDSJ || !PRO.PERIODISERT_BUDSJETT || clipView(konto).empty()) return;
  const dict::ProsjektRecord pro = PRO;
  KeepBuffer keep(B_P);
  Str<8> k;
  k = konto;
  Str<4> year;
  year = aar;  // the period file keeps the first four characters of a year
  SumMvaPeriode(type, k, year, periode, pro);
}

void UpdateMvaPeriode(std::string_view type, std::string_view konto, std::string_view aar,
                      int periode) {
  UpdateMvaPeriode(type, konto, aar, periode, dict::Thr_Oppdrag_Nr.clip());
}

}  // namespace tav::budget
