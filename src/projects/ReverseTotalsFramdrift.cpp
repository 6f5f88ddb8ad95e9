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
// cascade deletes them with everything below them. Each invoice line is
// taken out and deleted at once, so its invoice's upkeep does not take it
// out a second time; the invoices, the expected changes and the contract
// itself follow through their own upkeep.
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
    std::vector<std::pair<Fakt_LRecord, tav::store::Position>> lines;
    F_L.clear(-1);
    F_L.OPPDRAG_NR = k.OPPDRAG_NR;
    F_L.KONTRAKT_NR = k.KONTRAKT_NR.get();
    F_L.setAt(F_L.FAKT_L_KEY_3);
    while (Next(F_L) && SameKey(F_L.OPPDRAG_NR, k.OPPDRAG_NR) && F_L.KONTRAKT_NR == k.KONTRAKT_NR)
      lines.emplace_back(F_L, F_L.position());
    for (const auto& [line, at] : lines) {
      tav::contracts::UpdateTotalsFakt_L(3, line, line);
      if (UpkeepFailed()) return;
      F_L.reget(at);
      if (tav::store::errorCode() != tav::store::NoError) {
        NoteFailure();
        return;
      }
      if (!Erase(F_L)) return;
    }

    std::vector<FakturaRecord> invoices;
    FAK.clear(-1);
    FAK.OPPDRAG_NR = k.OPPDRAG_NR;
    FAK.KONTRAKT_NR = k.KONTRAKT_NR.get();
    FAK.setAt(FAK.FAKT_KEY3);
    while (Next(FAK) && SameKey(FAK.OPPDRAG_NR, k.OPPDRAG_NR) && FAK.KONTRAKT_NR == k.KONTRAKT_NR)
      invoices.push_back(FAK);
    for (const FakturaRecord& f : invoices) tav::contracts::UpdateTotalsFaktura(3, f, f);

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
