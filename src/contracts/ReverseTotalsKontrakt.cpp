#include <vector>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "contracts/contracts.h"

namespace tav::contracts {

using namespace tav::budget;

// Every line of the contract, its VAT lines included, leaves the totals of
// its budget line and of the project before the contract and its lines are
// deleted. The contract's own sums and VAT lines go with it.
void ReverseTotalsKontrakt(const dict::KontraktRecord& old) {
  if (UpkeepFailed()) return;
  std::vector<dict::Kontr_LRecord> lines;
  K_L.clear(-1);
  K_L.OPPDRAG_NR = old.OPPDRAG_NR;
  K_L.KONTRAKT_NR = old.KONTRAKT_NR.get();
  K_L.setAt(K_L.KONTR_L_KEY);
  while (Next(K_L) && SameKey(K_L.OPPDRAG_NR, old.OPPDRAG_NR) &&
         K_L.KONTRAKT_NR == old.KONTRAKT_NR)
    lines.push_back(K_L);

  for (const auto& l : lines) {
    BUD.OPPDRAG_NR = l.OPPDRAG_NR;
    BUD.KONTO_NR = l.KONTO_NR;
    if (!Fetch(BUD, BUD.BUDSJETT_KEY)) return;
    const long long was = CalcForventet();
    BUD.FAKTURERT -= l.FAKTURERT;
    BUD.KONTRAKT -= l.BELOP;
    const int32_t before = BUD.FORVENTET;
    if (!StoreCalcForventet(was)) return;
    if (!Put(BUD)) return;
    const dict::BudsjettRecord bud = BUD;
    PRO.OPPDRAG_NR = l.OPPDRAG_NR;
    if (!Fetch(PRO, PRO.PROSJEKT_KEY)) return;
    if (!AddLong(PRO.FORVENTET, static_cast<int64_t>(BUD.FORVENTET.get()) - before, "Pro:Forventet")) return;
    PRO.FAKTURA -= l.FAKTURERT;
    PRO.KONTRAKT -= l.BELOP;
    if (!Put(PRO)) return;
    if (bud.FORVENTET != before) {
      const dict::ProsjektRecord pro = PRO;
      for (std::string_view type : {kMvaInn, kMvaUt, kInvAvg})
        if (FeedsType(bud, type))
          UpdateMvaBudsjett(type, KontoForType(pro, type), l.OPPDRAG_NR.clip());
    }
  }
  ReconcileReserveSilent(old.OPPDRAG_NR.clip());
}

}  // namespace tav::contracts
