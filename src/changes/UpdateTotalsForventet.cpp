#include "budget/budget.h"
#include "budget/upkeep.h"
#include "changes/changes.h"
#include "dictionary/globals.h"

namespace tav::changes {

using namespace tav::budget;

namespace {

struct Posting {
  Str<8> project;
  dict::ProsjektRecord pro{};
  bool flagged[3] = {false, false, false};  // types flagged on any line touched

  // The VAT step for a budget line just written.
  void vat(const dict::BudsjettRecord& b) {
    int i = 0;
    for (std::string_view type : {kMvaInn, kMvaUt, kInvAvg}) {
      if (FeedsType(b, type)) {
        flagged[i] = true;
        UpdateMvaBudsjett(type, KontoForType(pro, type), project.clip());
      }
      ++i;
    }
  }

  bool line(const Str<8>& konto) {
    BUD.OPPDRAG_NR = project;
    BUD.KONTO_NR = konto;
    return Fetch(BUD, BUD.BUDSJETT_KEY);
  }

  void projectAdd(int64_t d) {
    PRO.OPPDRAG_NR = project;
    if (!Fetch(PRO, PRO.PROSJEKT_KEY)) return;
    if (!AddLong(PRO.FORVENTET, d, "Pro:Forventet")) return;
    Put(PRO);
  }

  // Adding to the new line: the line takes the expected change, and its
  // automatic expected amount is switched off.
  void addTo(const Str<8>& konto, int32_t amount) {
    if (!line(konto)) return;
    if (!AddLong(BUD.FORVENTET, amount, TotalName("Bud:Forventet", konto))) return;
    BUD.FORV_ENDR = 0;
    if (!Put(BUD)) return;
    vat(BUD);
  }

  void takeFrom(const Str<8>& konto, int32_t amount) {
    if (!line(konto)) return;
    if (!AddLong(BUD.FORVENTET, -static_cast<int64_t>(amount), TotalName("Bud:Forventet", konto))) return;
    if (!Put(BUD)) return;
    vat(BUD);
  }
};

// The change-order stamp: a linked change order gets today as its ordered
// date when it has none.
void Stamp(const dict::ForventetRecord& rec) {
  if (!rec.ENDRING || rec.ENDRING_NR == 0) return;
  END.OPPDRAG_NR = rec.OPPDRAG_NR;
  END.ENDRING_NR = rec.ENDRING_NR.get();
  if (!Probe(END, END.ENDRING_KEY) || END.BESTILT_DATO != 0) return;
  END.BESTILT_DATO = Today();
  Put(END);
}

}  // namespace

void UpdateTotalsForventet(int request, const dict::ForventetRecord& rec,
                           const dict::ForventetRecord& old, bool replace) {
  if (UpkeepFailed()) return;
  Posting p;
  p.project = request == 3 ? old.OPPDRAG_NR : rec.OPPDRAG_NR;
  PRO.OPPDRAG_NR = p.project;
  if (!Fetch(PRO, PRO.PROSJEKT_KEY)) return;
  p.pro = PRO;

  // The budget line of the new account before the upkeep (the second VAT
  // pass compares against it).
  const Str<8>& konto = request == 3 ? old.KONTO_NR : rec.KONTO_NR;
  if (!p.line(konto)) return;
  const dict::BudsjettRecord before = BUD;

  // The amount registered on the line before its first expected change is
  // taken out of the line and the project, as it is stored.
  if (replace && ReplaceableForventet(request, rec, old) != 0 && p.line(konto)) {
    const int32_t registered = BUD.FORVENTET;
    BUD.FORVENTET = 0;
    if (!Put(BUD)) return;
    p.projectAdd(-static_cast<int64_t>(registered));
  }

  const int32_t nb = rec.BELOP, ob = old.BELOP;
  switch (request) {
    case 1:
      p.addTo(rec.KONTO_NR, nb);
      p.projectAdd(nb);
      Stamp(rec);
      break;
    case 2:
      if (rec.KONTO_NR == old.KONTO_NR) {
        if (!p.line(rec.KONTO_NR)) return;
        if (!AddLong(BUD.FORVENTET, static_cast<int64_t>(nb) - ob, TotalName("Bud:Forventet", rec.KONTO_NR)) ||
            !Put(BUD))
          return;
        p.vat(BUD);
      } else {
        p.addTo(rec.KONTO_NR, nb);
        p.takeFrom(old.KONTO_NR, ob);
      }
      p.projectAdd(static_cast<int64_t>(nb) - ob);
      Stamp(rec);
      break;
    case 3:
      p.takeFrom(old.KONTO_NR, ob);
      p.projectAdd(-static_cast<int64_t>(ob));
      break;
  }
  if (UpkeepFailed()) return;

  // Second VAT pass: the line's expected amount moved.
  BUD.OPPDRAG_NR = p.project;
  BUD.KONTO_NR = konto;
  if (!Probe(BUD, BUD.BUDSJETT_KEY)) return;
  if (BUD.FORVENTET != before.FORVENTET) {
    const dict::BudsjettRecord now = BUD;
    for (std::string_view type : {kMvaInn, kMvaUt, kInvAvg})
      if (FeedsType(now, type) || FeedsType(before, type))
        UpdateMvaBudsjett(type, KontoForType(p.pro, type), p.project.clip());
  }
  ReconcileReserveSilent(p.project.clip());
}

}  // namespace tav::changes
