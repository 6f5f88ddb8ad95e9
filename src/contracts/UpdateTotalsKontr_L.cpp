#include <algorithm>
#include <vector>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "contracts/contracts.h"

namespace tav::contracts {

using namespace tav::budget;

namespace {

struct Posting {
  bool forventetChanged = false;

  void contract(const dict::Kontr_LRecord& l, double d) {
    KON.OPPDRAG_NR = l.OPPDRAG_NR;
    KON.KONTRAKT_NR = l.KONTRAKT_NR.get();
    if (!Fetch(KON, KON.KONTR_KEY)) return;
    KON.SUM += d;
    Put(KON);
  }

  // Budget line: contracted and invoiced amounts, step R (the automatic
  // expected amount) and the project's totals.
  void budget(const Str<8>& project, const Str<8>& konto, double kontrakt, double fakturert) {
    BUD.OPPDRAG_NR = project;
    BUD.KONTO_NR = konto;
    if (!Fetch(BUD, BUD.BUDSJETT_KEY)) return;
    const long long was = CalcForventet();
    BUD.KONTRAKT += kontrakt;
    BUD.FAKTURERT += fakturert;
    const int32_t before = BUD.FORVENTET;
    if (!StoreCalcForventet(was)) return;
    if (!Put(BUD)) return;
    const int64_t dF = static_cast<int64_t>(BUD.FORVENTET.get()) - before;
    if (dF != 0) forventetChanged = true;
    PRO.OPPDRAG_NR = project;
    if (!Fetch(PRO, PRO.PROSJEKT_KEY)) return;
    PRO.KONTRAKT += kontrakt;
    if (!AddLong(PRO.FORVENTET, dF, "Pro:Forventet")) return;
    Put(PRO);
  }
};

// Step S: the change order of a change line (K_L:ENDRING set) is marked as
// ordered when it was not. With `always`, the date is set also when the
// order had one (the first save that gives a line its change number).
void StampEndring(const dict::Kontr_LRecord& l, bool always) {
  if (l.ENDRING_NR == 0 || (!always && !l.ENDRING)) return;
  END.OPPDRAG_NR = l.OPPDRAG_NR;
  END.ENDRING_NR = l.ENDRING_NR.get();
  if (!Probe(END, END.ENDRING_KEY)) return;
  if (!always && END.BESTILT_DATO != 0) return;
  END.BESTILT_DATO = Today();
  Put(END);
}

dict::BudsjettRecord BudgetLine(const Str<8>& project, const Str<8>& konto) {
  BUD.OPPDRAG_NR = project;
  BUD.KONTO_NR = konto;
  if (!Probe(BUD, BUD.BUDSJETT_KEY)) BUD.clear();
  return BUD;
}

// The invoice lines that moved with a contract line to another account (the
// update entry has given them the line's new key).
std::vector<dict::Fakt_LRecord> MovedLines(const dict::Kontr_LRecord& line) {
  std::vector<dict::Fakt_LRecord> moved;
  F_L.clear(-1);
  F_L.OPPDRAG_NR = line.OPPDRAG_NR;
  F_L.KONTRAKT_NR = line.KONTRAKT_NR.get();
  F_L.KONTO_NR = line.KONTO_NR;
  F_L.ENDRING_NR = line.ENDRING_NR.get();
  F_L.setAt(F_L.FAKT_L_KEY_3);
  while (Next(F_L) && SameKey(F_L.OPPDRAG_NR, line.OPPDRAG_NR) &&
         F_L.KONTRAKT_NR == line.KONTRAKT_NR && SameKey(F_L.KONTO_NR, line.KONTO_NR) &&
         F_L.ENDRING_NR == line.ENDRING_NR)
    moved.push_back(F_L);
  return moved;
}

// They leave the period rows of the old account for those of the new one.
// Returns the periods touched: an accrued amount kept automatically may have
// changed there, and the VAT period rows must follow.
std::vector<Periode> MovePeriods(const std::vector<dict::Fakt_LRecord>& moved,
                                 const dict::Kontr_LRecord& old) {
  std::vector<Periode> touched;
  for (const auto& l : moved) {
    FAK.OPPDRAG_NR = l.OPPDRAG_NR;
    FAK.BILAG_NR = l.BILAG_NR.get();
    if (!Fetch(FAK, FAK.FAKT_KEY)) break;
    const dict::FakturaRecord fak = FAK;
    EnsurePeriode(l.OPPDRAG_NR, old.KONTO_NR, fak.AAR, fak.PERIODE, -l.BELOP,
                  PeriodeMelding::Fakt_L);
    EnsurePeriode(l.OPPDRAG_NR, l.KONTO_NR, fak.AAR, fak.PERIODE, l.BELOP,
                  PeriodeMelding::Fakt_L);
    const Periode at{fak.AAR.clip(), static_cast<int>(fak.PERIODE.get())};
    if (std::find(touched.begin(), touched.end(), at) == touched.end()) touched.push_back(at);
  }
  return touched;
}

}  // namespace

// The contract's and budget line's invoiced amounts follow the invoice
// lines (and the invoices) that make them up: a contract line brings none
// when it is added and takes none away when it is deleted (it cannot be
// while it has invoice lines); when it moves to another account its invoice
// lines move with it, and so do their amounts.
void UpdateTotalsKontr_L(int request, const dict::Kontr_LRecord& line,
                         const dict::Kontr_LRecord& old) {
  if (UpkeepFailed()) return;
  const dict::Kontr_LRecord& n = request == 3 ? old : line;
  PRO.OPPDRAG_NR = n.OPPDRAG_NR;
  if (!Fetch(PRO, PRO.PROSJEKT_KEY)) return;
  const dict::ProsjektRecord pro = PRO;
  const dict::BudsjettRecord oldBudget = BudgetLine(old.OPPDRAG_NR, old.KONTO_NR);

  Posting p;
  std::vector<dict::Fakt_LRecord> moved;  // invoice lines that changed account
  std::vector<Periode> perioder;           // the periods they left and entered
  const double nb = line.BELOP, ob = old.BELOP;
  switch (request) {
    case 1:
      p.contract(line, nb);
      p.budget(line.OPPDRAG_NR, line.KONTO_NR, nb, 0);
      StampEndring(line, false);
      break;
    case 2:
      p.contract(line, nb - ob);
      if (!(line.KONTO_NR == old.KONTO_NR)) {
        p.budget(old.OPPDRAG_NR, old.KONTO_NR, -ob, -old.FAKTURERT);
        p.budget(line.OPPDRAG_NR, line.KONTO_NR, nb, line.FAKTURERT);
        moved = MovedLines(line);
        if (pro.PERIODISERT_BUDSJETT) perioder = MovePeriods(moved, old);
      } else if (nb != ob) {
        p.budget(line.OPPDRAG_NR, line.KONTO_NR, nb - ob, 0);
      }
      StampEndring(line, false);
      break;
    case 3:
      p.contract(old, -ob);
      p.budget(old.OPPDRAG_NR, old.KONTO_NR, -ob, 0);
      break;
  }
  if (UpkeepFailed()) return;

  // PostMvaKontr_L: each type flagged on the line's budget line now or on the
  // old one.
  const dict::BudsjettRecord now = BudgetLine(n.OPPDRAG_NR, n.KONTO_NR);
  for (std::string_view type : {kMvaInn, kMvaUt, kInvAvg})
    if (FeedsType(now, type) || FeedsType(oldBudget, type))
      UpdateMvaKontrakt(n.OPPDRAG_NR.clip(), type, KontoForType(pro, type), n.KONTRAKT_NR);
  // The invoices whose lines moved to another budget line take the VAT of
  // their lines' new budget line.
  std::vector<int> invoices;
  for (const auto& l : moved)
    if (std::find(invoices.begin(), invoices.end(), l.BILAG_NR.get()) == invoices.end())
      invoices.push_back(l.BILAG_NR);
  for (int bilag : invoices)
    for (std::string_view type : {kMvaInn, kMvaUt, kInvAvg})
      if (FeedsType(now, type) || FeedsType(oldBudget, type))
        UpdateMvaFaktura(n.OPPDRAG_NR.clip(), type, KontoForType(pro, type), bilag,
                         n.KONTRAKT_NR);
  if (p.forventetChanged)
    for (std::string_view type : {kMvaInn, kMvaUt, kInvAvg})
      if (FeedsType(now, type) || FeedsType(oldBudget, type))
        UpdateMvaBudsjett(type, KontoForType(pro, type), n.OPPDRAG_NR.clip());
  for (const Periode& at : perioder)
    for (std::string_view type : {kMvaInn, kMvaUt, kInvAvg})
      if (FeedsType(now, type) || FeedsType(oldBudget, type))
        UpdateMvaPeriode(type, KontoForType(pro, type), at.aar, at.periode,
                         n.OPPDRAG_NR.clip());
  ReconcileReserveSilent(n.OPPDRAG_NR.clip());

  // The first save that gives a line a change number marks the change order
  // as ordered today (said once the save is committed).
  if (request != 3 && old.ENDRING_NR == 0 && line.ENDRING_NR != 0 && !UpkeepFailed()) {
    END.OPPDRAG_NR = line.OPPDRAG_NR;
    END.ENDRING_NR = line.ENDRING_NR.get();
    if (Probe(END, END.ENDRING_KEY)) {
      Say("Endringen blir markert som bestilt", Said::Done, "", dict::Icon::None);
      StampEndring(line, true);
    }
  }
}

}  // namespace tav::contracts
