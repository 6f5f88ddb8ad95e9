#include <vector>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "contracts/contracts.h"

namespace tav::contracts {

using namespace tav::budget;

namespace {

struct Types {
  bool inn = false, ut = false, inv = false;
  void add(const dict::BudsjettRecord& b) {
    inn = inn || b.AVG_MVA_INN;
    ut = ut || b.AVG_MVA_UT;
    inv = inv || b.AVG_INV;
  }
  bool has(std::string_view type) const {
    return type == kMvaInn ? inn : type == kMvaUt ? ut : type == kInvAvg && inv;
  }
};

// The invoice's lines, read once: the postings below read other files.
std::vector<dict::Fakt_LRecord> Lines(const Str<8>& project, int bilagNr) {
  std::vector<dict::Fakt_LRecord> lines;
  F_L.clear(-1);
  F_L.OPPDRAG_NR = project;
  F_L.BILAG_NR = bilagNr;
  F_L.setAt(F_L.FAKT_L_KEY);
  while (Next(F_L) && SameKey(F_L.OPPDRAG_NR, project) && F_L.BILAG_NR == bilagNr)
    lines.push_back(F_L);
  return lines;
}

// The types flagged on any budget line of the invoice's lines: each of
// those lines feeds the VAT lines of its own budget line's types.
Types FlaggedTypes(const std::vector<dict::Fakt_LRecord>& lines) {
  Types t;
  for (const auto& l : lines) {
    BUD.OPPDRAG_NR = l.OPPDRAG_NR;
    BUD.KONTO_NR = l.KONTO_NR;
    if (Probe(BUD, BUD.BUDSJETT_KEY)) t.add(BUD);
  }
  return t;
}

// MovePeriodeFaktura: the lines' amounts leave the old period's rows for
// the new period's.
void MovePeriodeFaktura(const dict::FakturaRecord& invoice, const dict::FakturaRecord& old,
                        const dict::ProsjektRecord& pro) {
  const auto lines = Lines(old.OPPDRAG_NR, old.BILAG_NR);
  for (const auto& l : lines) {
    EnsurePeriode(old.OPPDRAG_NR, l.KONTO_NR, old.AAR, old.PERIODE, -l.BELOP,
                  PeriodeMelding::Faktura);
    EnsurePeriode(old.OPPDRAG_NR, l.KONTO_NR, invoice.AAR, invoice.PERIODE, l.BELOP,
                  PeriodeMelding::Faktura);
  }
  const Types t = FlaggedTypes(lines);
  for (std::string_view type : {kMvaInn, kMvaUt, kInvAvg})
    if (t.has(type))
      UpdateMvaPeriode(type, KontoForType(pro, type), old.AAR.clip(), old.PERIODE,
                       old.OPPDRAG_NR.clip());
  for (std::string_view type : {kMvaInn, kMvaUt, kInvAvg})
    if (t.has(type))
      UpdateMvaPeriode(type, KontoForType(pro, type), invoice.AAR.clip(), invoice.PERIODE,
                       old.OPPDRAG_NR.clip());
}

// ReverseTotalsFaktura: every line, the automatic VAT lines included, is
// taken out of every total it feeds. A line whose budget line is missing is
// in no budget line's totals, so there is nothing to take out there (an
// invoice VAT line may exist without a VAT budget line).
void ReverseTotalsFaktura(const dict::FakturaRecord& old, const dict::ProsjektRecord& pro, bool hasProject) {
  const auto lines = Lines(old.OPPDRAG_NR, old.BILAG_NR);
  Types t;
  for (const auto& l : lines) {
    const double b = l.BELOP;
    if (pro.PERIODISERT_BUDSJETT)
      EnsurePeriode(old.OPPDRAG_NR, l.KONTO_NR, old.AAR, old.PERIODE, -b, PeriodeMelding::Faktura);
    if (old.KONTRAKT_NR != 0) {
      KON.OPPDRAG_NR = old.OPPDRAG_NR;
      KON.KONTRAKT_NR = old.KONTRAKT_NR.get();
      if (!Fetch(KON, KON.KONTR_KEY)) return;
      KON.FAKTURERT -= b;
      if (!Put(KON)) return;
      K_L.OPPDRAG_NR = old.OPPDRAG_NR;
      K_L.KONTRAKT_NR = old.KONTRAKT_NR.get();
      K_L.KONTO_NR = l.KONTO_NR;
      K_L.ENDRING_NR = l.ENDRING_NR.get();
      if (!Fetch(K_L, K_L.KONTR_L_KEY)) return;
      K_L.FAKTURERT -= b;
      if (!Put(K_L)) return;
    }
    BUD.OPPDRAG_NR = old.OPPDRAG_NR;
    BUD.KONTO_NR = l.KONTO_NR;
    int64_t dF = 0;
    if (Probe(BUD, BUD.BUDSJETT_KEY)) {
      t.add(BUD);
      const long long was = CalcForventet();
      BUD.FAKTURERT -= b;
      const int32_t before = BUD.FORVENTET;
      if (!StoreCalcForventet(was)) return;
      if (!Put(BUD)) return;
      dF = static_cast<int64_t>(BUD.FORVENTET.get()) - before;
    }
    if (UpkeepFailed()) return;
    if (!hasProject) continue;
    PRO.OPPDRAG_NR = old.OPPDRAG_NR;
    if (!Fetch(PRO, PRO.PROSJEKT_KEY)) return;
    PRO.FAKTURA -= b;
    if (!AddLong(PRO.FORVENTET, dF, "Pro:Forventet") || !Put(PRO)) return;
  }
  if (UpkeepFailed() || !hasProject) return;
  for (std::string_view type : {kMvaInn, kMvaUt, kInvAvg})
    if (t.has(type)) UpdateMvaBudsjett(type, KontoForType(pro, type), old.OPPDRAG_NR.clip());
  if (pro.PERIODISERT_BUDSJETT)
    for (std::string_view type : {kMvaInn, kMvaUt, kInvAvg})
      if (t.has(type))
        UpdateMvaPeriode(type, KontoForType(pro, type), old.AAR.clip(), old.PERIODE,
                         old.OPPDRAG_NR.clip());
  ReconcileReserveSilent(old.OPPDRAG_NR.clip());
}

}  // namespace

void UpdateTotalsFaktura(int request, const dict::FakturaRecord& invoice,
                         const dict::FakturaRecord& old) {
  if (UpkeepFailed()) return;
  const dict::FakturaRecord& n = request == 3 ? old : invoice;
  // Invoices may be filed under a number without a project record (the
  // browses list them and open the form on them): such an invoice feeds no
  // project totals, and there are no project periods or VAT accounts to keep.
  PRO.OPPDRAG_NR = n.OPPDRAG_NR;
  const bool hasProject = Probe(PRO, PRO.PROSJEKT_KEY);
  if (UpkeepFailed()) return;
  if (!hasProject) PRO.clear();
  const dict::ProsjektRecord pro = PRO;

  if (request == 3) {
    ReverseTotalsFaktura(old, pro, hasProject);
    return;
  }
  // The final-invoice mark closes or reopens the contract.
  if (invoice.SLUTTFAKTURA != old.SLUTTFAKTURA) {
    KON.OPPDRAG_NR = invoice.OPPDRAG_NR;
    KON.KONTRAKT_NR = invoice.KONTRAKT_NR.get();
    if (Probe(KON, KON.KONTR_KEY)) {
      if (invoice.SLUTTFAKTURA) {
        KON.AVSL_DATO = invoice.FAKT_DATO.get();
        KON.OVERTATT = invoice.FAKT_DATO.get();
      } else {
        KON.AVSL_DATO = 0;
      }
      Put(KON);
    }
  }
  if (request == 2 && pro.PERIODISERT_BUDSJETT &&
      (!(invoice.AAR.raw() == old.AAR.raw()) || invoice.PERIODE != old.PERIODE))
    MovePeriodeFaktura(invoice, old, pro);
}

}  // namespace tav::contracts
