/*
 * Rebuilds a project's automatic VAT budget line from the lines flagged for that VAT type. The
 * sums are worked out first, then judged, then stored on the VAT line, which is created when
 * missing. Last, the change in approved budget and expected amount is added to the project. BUD
 * and PRO serve as working buffers throughout, so the order of reads matters.
 */
#include <cmath>
#include <span>
#include <string>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "platform/store/error.h"

namespace tav::budget {

namespace {
// The VAT of type `type` of the project's budget lines: the approved budgets
// and the expected amount. Each is a whole number truncated toward zero
// after each line: the running sum plus the line's exact product, not the
// product alone.
void SumMvaLines(std::string_view type, std::string_view project, const dict::ProsjektRecord& pro,
                 std::span<double> sums) {
  double s1 = 0, s2 = 0, s3 = 0;
  BUD.clear();
  BUD.OPPDRAG_NR = project;
  BUD.setAt(BUD.BUDSJETT_KEY);
  while (Next(BUD) && SameKey(BUD.OPPDRAG_NR.rawClip(), toCp1252(project))) {
    // The VAT accounts are left out so that a VAT line never enters its own sum.
    if (IsMvaKonto(pro, BUD.KONTO_NR) || !FeedsType(BUD, type)) continue;
    const double r = BUD.AVG_MVA_SATS;
    if (type == kMvaUt) {
      const double s = BUD.ANDEL_MVA_UT;
      s1 = std::trunc(s1 - BUD.BUDSJETT_1 * r / 100 * s / 100);
      s2 = std::trunc(s2 - BUD.BUDSJETT_2 * r / 100 * s / 100);
      s3 = std::trunc(s3 - BUD.FORVENTET * r / 100 * s / 100);
    } else {
      // The order of adding and truncating shows when signs differ: at rate 25, a running sum of
      // 10 and a line of -2 give 9.5, stored as 9, while truncating the product alone would leave
      // 10.
      s1 = std::trunc(s1 + BUD.BUDSJETT_1 * r / 100);
      s2 = std::trunc(s2 + BUD.BUDSJETT_2 * r / 100);
      s3 = std::trunc(s3 + BUD.FORVENTET * r / 100);
    }
  }
  sums[0] = s1;
  sums[1] = s2;
  sums[2] = s3;
}
}  // namespace

void UpdateMvaBudsjett(std::string_view type, std::string_view konto, std::string_view project) {
  if (UpkeepFailed()) return;
  dict::OpenFiles files{dict::File_Budsjett, dict::File_Konto_Pl, dict::File_Prosjekt};
  PRO.OPPDRAG_NR = project;
  if (!Probe(PRO, PRO.PROSJEKT_KEY)) {
    // Said only when the project is missing; a read that failed has already marked the save.
    if (!UpkeepFailed()) Say("Kan ikke lese prosjektpost!");
    return;
  }
  if (!PRO.AUTO_AVG_BUDSJ || clipView(konto).empty()) return;
  const dict::ProsjektRecord pro = PRO;
  KeepBuffer keep(BUD);

  double sums[3];
  SumMvaLines(type, project, pro, sums);
  if (UpkeepFailed()) return;
  Str<8> k;
  k = konto;
  const std::string names[3] = {TotalName("Bud:Budsjett_1", k), TotalName("Bud:Budsjett_2", k),
                                TotalName("Bud:Forventet", k)};
  bool store[3];
  // Comes before the VAT line is located, because the callback walks BUD and would lose that
  // record.
  if (!JudgeSums(sums, names,
                 [&](std::span<double> was) { SumMvaLines(type, project, pro, was); }, store))
    return;

  BUD.clear();
  BUD.OPPDRAG_NR = project;
  BUD.KONTO_NR = konto;
  const bool found = Probe(BUD, BUD.BUDSJETT_KEY);
  if (UpkeepFailed()) return;
  // Taken before the new sums are stored, so the project receives only the difference; a new line
  // counts from 0.
  const int32_t old2 = found ? BUD.BUDSJETT_2.get() : 0;
  const int32_t oldF = found ? BUD.FORVENTET.get() : 0;
  if (!found) {
    BUD.clear();
    BUD.OPPDRAG_NR = project;
    BUD.KONTO_NR = konto;
    KPL.KONTO_NR = konto;
    KPL.get(KPL.KONTO_PL_KEY);
    if (tav::store::errorCode() == 0)
      BUD.KONTO_TEKST = KPL.KONTO_TEKST;
    else
      BUD.KONTO_TEKST = "** " + std::string(clipView(type)) + " **";
  }
  const int32_t today = Today();
  BUD.KTO_GRUPPE = "4";
  Long* const fields[3] = {&BUD.BUDSJETT_1, &BUD.BUDSJETT_2, &BUD.FORVENTET};
  if (!StoreSums(fields, sums, names, store)) return;
  BUD.GODKJ_DATO = today;
  BUD.GODKJ_DATO_2 = today;
  BUD.REG_DATO = today;
  BUD.REG_IDENT = Ident();
  if (found ? !Put(BUD) : !Append(BUD)) return;

  PRO.OPPDRAG_NR = project;
  if (!Fetch(PRO, PRO.PROSJEKT_KEY)) return;
  // A stored budget of 1000 that becomes 1200 adds 200 to the project. The subtraction is done in
  // 64 bits, so two 32-bit amounts cannot overflow it.
  if (!AddLong(PRO.BUDSJETT, static_cast<int64_t>(BUD.BUDSJETT_2.get()) - old2, "Pro:Budsjett") ||
      !AddLong(PRO.FORVENTET, static_cast<int64_t>(BUD.FORVENTET.get()) - oldF, "Pro:Forventet"))
    return;
  Put(PRO);
}

void UpdateMvaBudsjett(std::string_view type, std::string_view konto) {
  UpdateMvaBudsjett(type, konto, dict::Thr_Oppdrag_Nr.clip());
}

}  // namespace tav::budget
