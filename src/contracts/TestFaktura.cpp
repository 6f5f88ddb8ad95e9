#include <string>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "contracts/integrity_run.h"
#include "platform/store/error.h"
#include "platform/text/date.h"

namespace tav::contracts {

namespace st = tav::store;
using budget::SameKey;

namespace {

bool WalkEnded() {
  const int e = st::errorCode();
  return e == 0 || e == st::NoRecErr;
}

// The period row of the invoice line in F_L for its invoice in FAK. A
// missing row is added with zero amounts; TestBudsjett_Perioder gives it its
// invoiced amount.
void EnsurePeriodRow(IntegritetRun& run) {
  B_P.clear();
  B_P.OPPDRAG_NR = FAK.OPPDRAG_NR;
  B_P.KONTO_NR = F_L.KONTO_NR;
  B_P.AAR = FAK.AAR;
  B_P.PERIODE = FAK.PERIODE.get();
  B_P.get(B_P.BUDSJETT_PERIODER_KEY1);
  if (st::errorCode() == 0) return;
  run.correct("Legger til manglende B_p:Fakturert: " + F_L.KONTO_NR.str());
  B_P.clear();
  B_P.OPPDRAG_NR = FAK.OPPDRAG_NR;
  B_P.KONTO_NR = F_L.KONTO_NR;
  B_P.AAR = FAK.AAR;
  B_P.PERIODE = FAK.PERIODE.get();
  B_P.add();  // its failure does not break the run off
}

}  // namespace

bool TestFaktura(IntegritetRun& run) {
  const Str<8> project = run.pro.OPPDRAG_NR;
  if (!run.begin({&FAK, &F_L, &B_P})) return false;

  // 1. An invoice for every invoice line whose invoice is missing.
  int lastCreated = 0, lastFound = -1;
  bool anyFound = false;
  F_L.clear(-1);
  F_L.OPPDRAG_NR = project;
  F_L.setAt(F_L.FAKT_L_KEY);
  for (F_L.next(); st::errorCode() == 0 && SameKey(F_L.OPPDRAG_NR, project); F_L.next()) {
    const int bilag = F_L.BILAG_NR;
    run.show(2, "Kontrollerer Fakt_L for farløse. Bilag: " + std::to_string(bilag) +
                    " Konto: " + F_L.KONTO_NR.str());
    if (bilag == lastCreated || (anyFound && bilag == lastFound)) continue;
    FAK.OPPDRAG_NR = project;
    FAK.BILAG_NR = bilag;
    FAK.get(FAK.FAKT_KEY);
    if (st::errorCode() == 0) {
      anyFound = true;
      lastFound = bilag;
      continue;
    }
    FAK.clear();
    FAK.OPPDRAG_NR = project;
    FAK.BILAG_NR = bilag;
    FAK.TEKST = kIntegritetMarker;
    FAK.REG_DATO = budget::Today();
    FAK.REG_IDENT = budget::Ident();
    if (run.opt.kontrollerPeriode) {
      FAK.AAR = std::to_string(tav::Year(budget::Today()));
      FAK.PERIODE = budget::CalcPeriodeNr(run.pro.ANTALL_PERIODER, budget::Today());
    }
    FAK.add();
    if (st::errorCode() != 0) return run.fail();
    run.correct("Oppretter faktura" + std::to_string(bilag));
    lastCreated = bilag;
  }
  if (!WalkEnded()) return run.fail();

  // 2. The invoices' sums, the lines' contract numbers and the project's totals.
  double faktura = 0, innest = 0;
  FAK.clear(-1);
  FAK.OPPDRAG_NR = project;
  FAK.setAt(FAK.FAKT_KEY);
  for (FAK.next(); st::errorCode() == 0 && SameKey(FAK.OPPDRAG_NR, project); FAK.next()) {
    const int bilag = FAK.BILAG_NR;
    run.show(2, "Kontrollerer faktura: " + std::to_string(bilag) + " - " + FAK.TEKST.str());
    const double old = FAK.SUM;
    double sum = 0;
    F_L.clear(-1);
    F_L.OPPDRAG_NR = project;
    F_L.BILAG_NR = bilag;
    F_L.setAt(F_L.FAKT_L_KEY);
    for (F_L.next(); st::errorCode() == 0 && SameKey(F_L.OPPDRAG_NR, project) &&
                     F_L.BILAG_NR == bilag;
         F_L.next()) {
      run.show(3, "Kontrollerer fakturalinje-konto: " + F_L.KONTO_NR.str());
      if (F_L.KONTRAKT_NR != FAK.KONTRAKT_NR) {
        F_L.KONTRAKT_NR = FAK.KONTRAKT_NR.get();
        F_L.put();
        if (st::errorCode() != 0) return run.fail();
      }
      if (run.opt.kontrollerPeriode) EnsurePeriodRow(run);
      sum += F_L.BELOP;
    }
    if (!WalkEnded()) return run.fail();
    FAK.SUM = sum;
    faktura += sum;
    innest += FAK.INNEST;
    if (Differs(old, sum))
      run.correct("Korrigerer Fak:Sum Bilag:" + std::to_string(bilag) + " fra kr. " + Kr(old) +
                  " til kr. " + Kr(sum));
    FAK.put();
    if (st::errorCode() != 0) return run.fail();
  }
  if (!WalkEnded()) return run.fail();
  run.pro.FAKTURA = faktura;
  run.pro.INNESTAAENDE = innest;
  return run.commit();
}

}  // namespace tav::contracts
