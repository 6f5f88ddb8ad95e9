#include <algorithm>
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

// The reserve's figures (r1, r2, rf): the financing less the sums of the
// project's other lines, held at 0 from below and converted by the reserve
// line's VAT flags. A project number with blank stage positions takes in the
// lines of every stage: the walk runs while the first L characters match.
void ReserveSums(std::string_view project, const dict::ProsjektRecord& pro,
                 const dict::BudsjettRecord& reserve, std::span<double> r) {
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
  const double fin = pro.FINANSIERT;
  r[0] = Convert(std::max(fin - s1, 0.0), reserve, pro.SATS_INV);
  r[1] = Convert(std::max(fin - s2, 0.0), reserve, pro.SATS_INV);
  r[2] = Convert(std::max(std::trunc(fin - skf), 0.0), reserve, pro.SATS_INV);
}

// CalcReserve.
void CalcReserve(std::string_view project, bool budsjett1, int32_t old1, int32_t old2,
                 int32_t oldF) {
  const dict::ProsjektRecord pro = PRO;
  const auto locate = [&] {
    BUD.clear();
    BUD.OPPDRAG_NR = project;
    BUD.KONTO_NR = pro.KTO_RESERVE;
    if (Probe(BUD, BUD.BUDSJETT_KEY)) return true;
    if (!UpkeepFailed()) Say("Det har oppstått en feil. Abryter funksjonen!| Ingen data er endret!");
    return false;
  };
  if (!locate()) return;
  const dict::BudsjettRecord reserve = BUD;
  double r[3];
  ReserveSums(project, pro, reserve, r);
  if (UpkeepFailed()) return;
  if (!budsjett1) r[0] = old1;
  const std::string names[3] = {TotalName("Bud:Budsjett_1", reserve.KONTO_NR),
                                TotalName("Bud:Budsjett_2", reserve.KONTO_NR),
                                TotalName("Bud:Forventet", reserve.KONTO_NR)};
  bool store[3];
  const auto before = [&](std::span<double> was) {
    PRO.OPPDRAG_NR = project;
    if (!Probe(PRO, PRO.PROSJEKT_KEY)) return;
    const dict::ProsjektRecord stood = PRO;
    ReserveSums(project, stood, reserve, was);
    if (!budsjett1) was[0] = old1;
  };
  if (!JudgeSums(r, names, before, store) || !locate()) return;
  // The line was zeroed for the VAT lines' sake: a figure kept is the one
  // stored before.
  BUD.BUDSJETT_1 = old1;
  BUD.BUDSJETT_2 = old2;
  BUD.FORVENTET = oldF;
  Long* const fields[3] = {&BUD.BUDSJETT_1, &BUD.BUDSJETT_2, &BUD.FORVENTET};
  if (!StoreSums(fields, r, names, store)) return;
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
