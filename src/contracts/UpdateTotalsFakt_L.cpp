#include "budget/budget.h"
#include "budget/upkeep.h"
#include "contracts/contracts.h"

namespace tav::contracts {

using namespace tav::budget;

namespace {

struct Posting {
  Str<8> project;
  Str<20> aar;  // the invoice's period
  int periode = 0;
  bool periodised = false;
  bool forventetChanged = false;

  // Period row R(account, d).
  void period(const Str<8>& konto, double d) {
    if (periodised) EnsurePeriode(project, konto, aar, periode, d, PeriodeMelding::Fakt_L);
  }

  // The invoice's sum and its contract's invoiced amount.
  void invoice(int bilagNr, double d) {
    FAK.OPPDRAG_NR = project;
    FAK.BILAG_NR = bilagNr;
    if (!Fetch(FAK, FAK.FAKT_KEY)) return;
    FAK.SUM += d;
    if (!Put(FAK)) return;
    KON.OPPDRAG_NR = project;
    KON.KONTRAKT_NR = FAK.KONTRAKT_NR.get();
    if (!Fetch(KON, KON.KONTR_KEY)) return;
    KON.FAKTURERT += d;
    Put(KON);
  }

  // The contract line's invoiced amount.
  void contractLine(const dict::Fakt_LRecord& l, double d) {
    K_L.OPPDRAG_NR = l.OPPDRAG_NR;
    K_L.KONTRAKT_NR = l.KONTRAKT_NR.get();
    K_L.KONTO_NR = l.KONTO_NR;
    K_L.ENDRING_NR = l.ENDRING_NR.get();
    if (!Fetch(K_L, K_L.KONTR_L_KEY)) return;
    K_L.FAKTURERT += d;
    Put(K_L);
  }

  // The budget line's invoiced amount, its automatic expected amount (E)
  // and the project's totals (P).
  void budget(const Str<8>& konto, double d) {
    BUD.OPPDRAG_NR = project;
    BUD.KONTO_NR = konto;
    if (!Fetch(BUD, BUD.BUDSJETT_KEY)) return;
    const long long was = CalcForventet();
    BUD.FAKTURERT += d;
    const int32_t before = BUD.FORVENTET;
    if (!StoreCalcForventet(was)) return;
    if (!Put(BUD)) return;
    const int64_t dF = static_cast<int64_t>(BUD.FORVENTET.get()) - before;
    if (dF != 0) forventetChanged = true;
    PRO.OPPDRAG_NR = project;
    if (!Fetch(PRO, PRO.PROSJEKT_KEY)) return;
    PRO.FAKTURA += d;
    if (!AddLong(PRO.FORVENTET, dF, "Pro:Forventet")) return;
    Put(PRO);
  }
};

// The budget line of (project, konto) as it stands now; cleared when missing.
dict::BudsjettRecord BudgetLine(const Str<8>& project, const Str<8>& konto) {
  BUD.OPPDRAG_NR = project;
  BUD.KONTO_NR = konto;
  if (!Probe(BUD, BUD.BUDSJETT_KEY)) BUD.clear();
  return BUD;
}

}  // namespace

void UpdateTotalsFakt_L(int request, const dict::Fakt_LRecord& line,
                        const dict::Fakt_LRecord& old) {
  if (UpkeepFailed()) return;
  const dict::Fakt_LRecord& n = request == 3 ? old : line;
  Posting p;
  p.project = n.OPPDRAG_NR;
  PRO.OPPDRAG_NR = p.project;
  if (!Fetch(PRO, PRO.PROSJEKT_KEY)) return;
  const dict::ProsjektRecord pro = PRO;
  p.periodised = pro.PERIODISERT_BUDSJETT;
  FAK.OPPDRAG_NR = p.project;
  FAK.BILAG_NR = n.BILAG_NR.get();
  if (!Fetch(FAK, FAK.FAKT_KEY)) return;
  p.aar = FAK.AAR;
  p.periode = FAK.PERIODE;

  // The old budget line, for the VAT types to recompute (an insert has none).
  dict::BudsjettRecord oldBudget{};
  if (request != 1) oldBudget = BudgetLine(old.OPPDRAG_NR, old.KONTO_NR);
  else {
    BUD.clear();
    oldBudget = BUD;
  }

  const double nb = line.BELOP, ob = old.BELOP;
  switch (request) {
    case 1:
      p.period(line.KONTO_NR, nb);
      p.invoice(line.BILAG_NR, nb);
      p.contractLine(line, nb);
      p.budget(line.KONTO_NR, nb);
      break;
    case 2:
      p.invoice(line.BILAG_NR, nb - ob);
      if (!(line.KONTO_NR == old.KONTO_NR) || line.ENDRING_NR != old.ENDRING_NR) {
        // The line moved to another contract line, perhaps another budget line.
        p.period(old.KONTO_NR, -ob);
        p.period(line.KONTO_NR, nb);
        p.contractLine(line, nb);
        p.budget(line.KONTO_NR, nb);
        p.contractLine(old, -ob);
        p.budget(old.KONTO_NR, -ob);
      } else if (nb != ob) {
        p.period(line.KONTO_NR, nb - ob);
        p.contractLine(line, nb - ob);
        p.budget(line.KONTO_NR, nb - ob);
      }
      break;
    case 3:
      p.period(old.KONTO_NR, -ob);
      p.invoice(old.BILAG_NR, -ob);
      p.contractLine(old, -ob);
      p.budget(old.KONTO_NR, -ob);
      break;
  }
  if (UpkeepFailed()) return;

  // The VAT lines, for each type flagged on the old budget line or on the
  // budget line of the saved line's account.
  const dict::BudsjettRecord now = BudgetLine(p.project, n.KONTO_NR);
  const bool recomputeBudget =
      p.forventetChanged || now.FORVENTET.get() != oldBudget.FORVENTET.get();
  for (std::string_view type : {kMvaInn, kMvaUt, kInvAvg})
    if (FeedsType(oldBudget, type) || FeedsType(now, type))
      UpdateMvaFaktura(p.project.clip(), type, KontoForType(pro, type), n.BILAG_NR, n.KONTRAKT_NR);
  if (recomputeBudget)
    for (std::string_view type : {kMvaInn, kMvaUt, kInvAvg})
      if (FeedsType(oldBudget, type) || FeedsType(now, type))
        UpdateMvaBudsjett(type, KontoForType(pro, type), p.project.clip());
  for (std::string_view type : {kMvaInn, kMvaUt, kInvAvg})
    if (FeedsType(oldBudget, type) || FeedsType(now, type))
      UpdateMvaPeriode(type, KontoForType(pro, type), p.aar.clip(), p.periode, p.project.clip());
  ReconcileReserveSilent(p.project.clip());
}

}  // namespace tav::contracts
