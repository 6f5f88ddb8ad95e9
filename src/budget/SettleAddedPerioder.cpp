#include <cmath>
#include <optional>

#include "budget/budget.h"
#include "budget/save.h"
#include "budget/upkeep.h"
#include "dictionary/open.h"

namespace tav::budget {

void SettleAddedPerioder() {
  if (UpkeepFailed() || Upkeep().addedPerioder.empty()) return;
  dict::OpenFiles files{dict::File_Budsjett, dict::File_Budsjett_Perioder, dict::File_Fakt_L,
                        dict::File_Faktura, dict::File_Prosjekt};
  // The sums walk the invoice lines through the thread's buffers; the
  // caller's records are given back.
  KeepBuffer keepF_L(F_L), keepFak(FAK), keepBud(BUD), keepB_P(B_P), keepPro(PRO);
  const std::vector<AddedPeriode> rows = Upkeep().addedPerioder;
  // The rows of one save mostly share their project and account: the
  // account's invoice lines are summed, and the project read, once for them
  // (the loop writes period rows only, which change neither).
  std::optional<dict::ProsjektRecord> pro;
  std::optional<FakturertPerioder> sums;
  const AddedPeriode* summed = nullptr;
  for (const AddedPeriode& row : rows) {
    if (!summed || !SameKey(summed->project, row.project) || !SameKey(summed->konto, row.konto)) {
      sums = SumFakturertPerioder(row.project.clip(), row.konto.clip());
      summed = &row;
    }
    const double fakturert = sums->at(row.aar.clip(), row.periode);
    B_P.clear();
    B_P.OPPDRAG_NR = row.project;
    B_P.KONTO_NR = row.konto;
    B_P.AAR = row.aar;
    B_P.PERIODE = row.periode;
    if (!Fetch(B_P, B_P.BUDSJETT_PERIODER_KEY1)) return;
    B_P.FAKTURERT = fakturert;
    BUD.OPPDRAG_NR = row.project;
    BUD.KONTO_NR = row.konto;
    const bool line = Probe(BUD, BUD.BUDSJETT_KEY);
    const bool autoPaalopt = line && BUD.AUTO_PAALOPT;
    if (autoPaalopt &&
        !StoreLong(B_P.PAALOPT, fakturert, TotalName("B_p:Paalopt", row.konto, row.aar, row.periode)))
      return;
    if (!Put(B_P) || !autoPaalopt) continue;
    // The accrued amount feeds the period's VAT rows.
    const dict::BudsjettRecord bud = BUD;
    if (!pro || !SameKey(pro->OPPDRAG_NR, row.project)) {
      PRO.OPPDRAG_NR = row.project;
      if (!Fetch(PRO, PRO.PROSJEKT_KEY)) return;
      pro = PRO;
    }
    for (std::string_view type : {kMvaInn, kMvaUt, kInvAvg})
      if (FeedsType(bud, type))
        UpdateMvaPeriode(type, KontoForType(*pro, type), row.aar.clip(), row.periode, row.project.clip());
  }
}

}  // namespace tav::budget
