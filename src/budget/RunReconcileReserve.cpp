#include <cmath>
#include <string>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "platform/store/error.h"

namespace tav::budget {

namespace {

// PostMvaReserve: the VAT lines the reserve line feeds, in the fixed order.
void PostMvaReserve(const dict::BudsjettRecord& reserve, std::string_view project) {
  const dict::ProsjektRecord pro = PRO;
  for (std::string_view type : {kMvaInn, kMvaUt, kInvAvg})
    if (FeedsType(reserve, type)) UpdateMvaBudsjett(type, KontoForType(pro, type), project);
}

// The reserve conversions are kept as the system has them: a reserve with
// output VAT is multiplied by (1 + rate), and the levy divides by the
// project's levy rate while the VAT uses the line's own rate.
double Convert(double x, const dict::BudsjettRecord& reserve, double satsInv) {
  if (x == 0) return 0;
  if (reserve.AVG_MVA_INN) x = std::trunc(x / (reserve.AVG_MVA_SATS / 100 + 1));
  if (reserve.AVG_MVA_UT) x = std::trunc((reserve.AVG_MVA_SATS / 100 + 1) * x);
  if (reserve.AVG_INV) x = std::trunc(x / (satsInv / 100 + 1));
  return x;
}

// CalcReserve. A project number with blank stage positions takes in the
// lines of every stage: the walk runs while the first L characters match.
void CalcReserve(std::string_view project, bool budsjett1, int32_t old1, int32_t old2,
                 int32_t oldF) {
  const dict::ProsjektRecord pro = PRO;
  const std::string prefix(clipView(toCp1252(project)));
  int64_t s1 = 0, s2 = 0;
  double skf = 0;
  BUD.clear();
  BUD.OPPDRAG_NR = project;
  BUD.setAt(BUD.BUDSJETT_KEY);
  while (Next(BUD) && SameKey(BUD.OPPDRAG_NR.raw().substr(0, prefix.size()), prefix)) {
    if (BUD.KONTO_NR == pro.KTO_RESERVE) continue;
    s1 += BUD.BUDSJETT_1;
    s2 += BUD.BUDSJETT_2;
    skf += BUD.KONTRAKT + BUD.FORVENTET;
  }
  if (UpkeepFailed()) return;
  const double fin = pro.FINANSIERT;
  double r1 = fin - s1, r2 = fin - s2, rf = std::trunc(fin - skf);
  if (r1 < 0) r1 = 0;
  if (r2 < 0) r2 = 0;
  if (rf < 0) rf = 0;

  BUD.clear();
  BUD.OPPDRAG_NR = project;
  BUD.KONTO_NR = pro.KTO_RESERVE;
  if (!Probe(BUD, BUD.BUDSJETT_KEY)) {
    if (!UpkeepFailed()) Say("Det har oppstått en feil. Abryter funksjonen!| Ingen data er endret!");
    return;
  }
  const dict::BudsjettRecord reserve = BUD;
  r1 = Convert(r1, reserve, pro.SATS_INV);
  r2 = Convert(r2, reserve, pro.SATS_INV);
  rf = Convert(rf, reserve, pro.SATS_INV);
  if (!StoreLong(BUD.BUDSJETT_1, budsjett1 ? r1 : old1, TotalName("Bud:Budsjett_1", BUD.KONTO_NR)) ||
      !StoreLong(BUD.BUDSJETT_2, r2, TotalName("Bud:Budsjett_2", BUD.KONTO_NR)) ||
      !StoreLong(BUD.FORVENTET, rf, TotalName("Bud:Forventet", BUD.KONTO_NR)))
    return;
  BUD.REG_DATO = Today();
  BUD.REG_IDENT = Ident();
  if (!Put(BUD)) return;
  const int32_t new2 = BUD.BUDSJETT_2, newF = BUD.FORVENTET;

  PRO.OPPDRAG_NR = project;
  if (!Fetch(PRO, PRO.PROSJEKT_KEY)) return;
  if (!AddLong(PRO.BUDSJETT, static_cast<int64_t>(new2) - old2, "Pro:Budsjett") ||
      !AddLong(PRO.FORVENTET, static_cast<int64_t>(newF) - oldF, "Pro:Forventet"))
    return;
  Put(PRO);
}

}  // namespace

bool RunReconcileReserve(std::string_view project, bool budsjett1) {
  if (UpkeepFailed()) return false;
  dict::OpenFiles files{dict::File_Budsjett, dict::File_Konto_Pl, dict::File_Oppdrag,
                        dict::File_Prosjekt};
  PRO.OPPDRAG_NR = project;
  if (!Probe(PRO, PRO.PROSJEKT_KEY)) {
    if (!UpkeepFailed()) Say("Kan ikke lese prosjektpost. Avbryter funksjonen!");
    return false;
  }
  if (PRO.KTO_RESERVE.blank()) {
    Say("Kontonummer for reserve ikke satt i Skjema prosjekt!");
    return false;
  }
  if (PRO.FINANSIERT == 0) {
    Say("Det er ikke registrert Finansiert i Tabell prosjekt!");
    return false;
  }
  const dict::ProsjektRecord pro = PRO;
  KeepBuffer keep(BUD);

  BUD.clear();
  BUD.OPPDRAG_NR = project;
  BUD.KONTO_NR = pro.KTO_RESERVE;
  const bool found = Probe(BUD, BUD.BUDSJETT_KEY);
  if (UpkeepFailed()) return false;
  if (!found) {
    BUD.clear();
    BUD.OPPDRAG_NR = project;
    BUD.KONTO_NR = pro.KTO_RESERVE;
    KPL.KONTO_NR = pro.KTO_RESERVE;
    KPL.get(KPL.KONTO_PL_KEY);
    if (tav::store::errorCode() == 0) BUD.KONTO_TEKST = KPL.KONTO_TEKST;
    BUD.KONTONUMMER_KOSTRA = pro.KONTONUMMER_KOSTRA;
    if (!pro.KTO_MVA_INN.blank() && pro.SATS_MVA != 0) {
      BUD.AVG_MVA_INN = 1;
      BUD.AVG_MVA_SATS = pro.SATS_MVA.get();
    }
    if (!pro.KTO_MVA_UT.blank() && pro.SATS_MVA != 0) {
      BUD.AVG_MVA_UT = 1;
      BUD.AVG_MVA_SATS = pro.SATS_MVA.get();
    }
    BUD.KTO_GRUPPE = CalcKontoGruppe(BUD.KONTO_NR.str());
    if (!Append(BUD)) return false;
  }
  const int32_t old1 = BUD.BUDSJETT_1, old2 = BUD.BUDSJETT_2, oldF = BUD.FORVENTET;
  BUD.BUDSJETT_1 = 0;
  BUD.BUDSJETT_2 = 0;
  BUD.FORVENTET = 0;
  if (!Put(BUD)) return false;
  const dict::BudsjettRecord reserve = BUD;

  PostMvaReserve(reserve, project);
  CalcReserve(project, budsjett1, old1, old2, oldF);
  PostMvaReserve(reserve, project);
  return !UpkeepFailed();
}

void ReconcileReserveSilent(std::string_view project) {
  if (UpkeepFailed()) return;
  dict::OpenFiles files{dict::File_Prosjekt};
  PRO.OPPDRAG_NR = project;
  if (!Probe(PRO, PRO.PROSJEKT_KEY)) return;
  if (!PRO.AUTO_RESERVE || PRO.KTO_RESERVE.blank() || PRO.FINANSIERT == 0) return;
  RunReconcileReserve(project, false);
}

}  // namespace tav::budget
