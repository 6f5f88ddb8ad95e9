#include <cmath>
#include <string>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "platform/store/error.h"

namespace tav::budget {

// The three sums are whole numbers truncated toward zero after each line:
// the running sum plus the line's exact product, not the product alone.
void UpdateMvaBudsjett(std::string_view type, std::string_view konto, std::string_view project) {
  if (UpkeepFailed()) return;
  dict::OpenFiles files{dict::File_Budsjett, dict::File_Konto_Pl, dict::File_Prosjekt};
  PRO.OPPDRAG_NR = project;
  if (!Probe(PRO, PRO.PROSJEKT_KEY)) {
    if (!UpkeepFailed()) Say("Kan ikke lese prosjektpost!");
    return;
  }
  if (!PRO.AUTO_AVG_BUDSJ || clipView(konto).empty()) return;
  const dict::ProsjektRecord pro = PRO;
  KeepBuffer keep(BUD);

  double s1 = 0, s2 = 0, s3 = 0;
  BUD.clear();
  BUD.OPPDRAG_NR = project;
  BUD.setAt(BUD.BUDSJETT_KEY);
  while (Next(BUD) && SameKey(BUD.OPPDRAG_NR.rawClip(), toCp1252(project))) {
    if (IsMvaKonto(pro, BUD.KONTO_NR) || !FeedsType(BUD, type)) continue;
    const double r = BUD.AVG_MVA_SATS;
    if (type == kMvaUt) {
      const double s = BUD.ANDEL_MVA_UT;
      s1 = std::trunc(s1 - BUD.BUDSJETT_1 * r / 100 * s / 100);
      s2 = std::trunc(s2 - BUD.BUDSJETT_2 * r / 100 * s / 100);
      s3 = std::trunc(s3 - BUD.FORVENTET * r / 100 * s / 100);
    } else {
      s1 = std::trunc(s1 + BUD.BUDSJETT_1 * r / 100);
      s2 = std::trunc(s2 + BUD.BUDSJETT_2 * r / 100);
      s3 = std::trunc(s3 + BUD.FORVENTET * r / 100);
    }
  }
  if (UpkeepFailed()) return;

  BUD.clear();
  BUD.OPPDRAG_NR = project;
  BUD.KONTO_NR = konto;
  const bool found = Probe(BUD, BUD.BUDSJETT_KEY);
  if (UpkeepFailed()) return;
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
  if (!StoreLong(BUD.BUDSJETT_1, s1, TotalName("Bud:Budsjett_1", BUD.KONTO_NR)) ||
      !StoreLong(BUD.BUDSJETT_2, s2, TotalName("Bud:Budsjett_2", BUD.KONTO_NR)) ||
      !StoreLong(BUD.FORVENTET, s3, TotalName("Bud:Forventet", BUD.KONTO_NR)))
    return;
  BUD.GODKJ_DATO = today;
  BUD.GODKJ_DATO_2 = today;
  BUD.REG_DATO = today;
  BUD.REG_IDENT = Ident();
  if (found ? !Put(BUD) : !Append(BUD)) return;

  PRO.OPPDRAG_NR = project;
  if (!Fetch(PRO, PRO.PROSJEKT_KEY)) return;
  if (!AddLong(PRO.BUDSJETT, static_cast<int64_t>(BUD.BUDSJETT_2.get()) - old2, "Pro:Budsjett") ||
      !AddLong(PRO.FORVENTET, static_cast<int64_t>(BUD.FORVENTET.get()) - oldF, "Pro:Forventet"))
    return;
  Put(PRO);
}

void UpdateMvaBudsjett(std::string_view type, std::string_view konto) {
  UpdateMvaBudsjett(type, konto, dict::Thr_Oppdrag_Nr.clip());
}

}  // namespace tav::budget
