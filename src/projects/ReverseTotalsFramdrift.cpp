#include <vector>

#include "budget/upkeep.h"
#include "changes/changes.h"
#include "platform/store/error.h"
#include "contracts/contracts.h"
#include "projects/around_project.h"

namespace tav::projects {

using namespace tav::budget;
using namespace tav::dict;

// The phase's contracts leave every stored total they feed before the
// cascade deletes them with everything below them: their invoices with
// their lines, any other line booked on them, their expected changes and
// the contract itself, each through the core's own upkeep.
void ReverseTotalsFramdrift(const FramdriftRecord& phase) {
  if (UpkeepFailed()) return;
  std::vector<KontraktRecord> contracts;
  KON.clear(-1);
  KON.OPPDRAG_NR = phase.OPPDRAG_NR;
  KON.FASE_NR = phase.FASE_NR;
  KON.setAt(KON.KONTR_KEY3);
  while (Next(KON) && SameKey(KON.OPPDRAG_NR, phase.OPPDRAG_NR) && SameKey(KON.FASE_NR, phase.FASE_NR))
    contracts.push_back(KON);

  for (const KontraktRecord& k : contracts) {
    // Each invoice of the contract with all its lines, its automatic VAT
    // lines included, as the invoice's own delete takes them out.
    std::vector<FakturaRecord> invoices;
    FAK.clear(-1);
    FAK.OPPDRAG_NR = k.OPPDRAG_NR;
    FAK.KONTRAKT_NR = k.KONTRAKT_NR.get();
    FAK.setAt(FAK.FAKT_KEY3);
    while (Next(FAK) && SameKey(FAK.OPPDRAG_NR, k.OPPDRAG_NR) && FAK.KONTRAKT_NR == k.KONTRAKT_NR)
      invoices.push_back(FAK);
    for (const FakturaRecord& f : invoices) tav::contracts::UpdateTotalsFaktura(3, f, f);
    if (UpkeepFailed()) return;

    // A line booked on this contract under another contract's invoice goes
    // with the contract too: taken out by itself, as read now.
    std::vector<tav::store::Position> stray;
    F_L.clear(-1);
    F_L.OPPDRAG_NR = k.OPPDRAG_NR;
    F_L.KONTRAKT_NR = k.KONTRAKT_NR.get();
    F_L.setAt(F_L.FAKT_L_KEY_3);
    while (Next(F_L) && SameKey(F_L.OPPDRAG_NR, k.OPPDRAG_NR) && F_L.KONTRAKT_NR == k.KONTRAKT_NR) {
      bool own = false;
      for (const FakturaRecord& f : invoices) own = own || f.BILAG_NR == F_L.BILAG_NR;
      if (!own) stray.push_back(F_L.position());
    }
    for (tav::store::Position at : stray) {
      F_L.reget(at);
      if (tav::store::errorCode() != tav::store::NoError) continue;  // gone with a VAT recount
      const Fakt_LRecord line = F_L;
      tav::contracts::UpdateTotalsFakt_L(3, line, line);
      if (UpkeepFailed()) return;
    }

    std::vector<ForventetRecord> expected;
    FOR.clear(-1);
    FOR.OPPDRAG_NR = k.OPPDRAG_NR;
    FOR.KONTRAKT_NR = k.KONTRAKT_NR.get();
    FOR.setAt(FOR.FORVENTET_KEY4);
    while (Next(FOR) && SameKey(FOR.OPPDRAG_NR, k.OPPDRAG_NR) && FOR.KONTRAKT_NR == k.KONTRAKT_NR)
      expected.push_back(FOR);
    for (const ForventetRecord& f : expected) tav::changes::UpdateTotalsForventet(3, f, f, false);

    tav::contracts::ReverseTotalsKontrakt(k);
    if (UpkeepFailed()) return;
  }
}

}  // namespace tav::projects
