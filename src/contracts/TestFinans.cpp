/*
 * Adds up the project's finance lines in 64 bits and hands the total to run.store for the financed
 * amount in run.pro, which TestProsjekt later compares with the stored project and writes.
 */
#include "budget/upkeep.h"
#include "contracts/integrity_run.h"
#include "platform/store/error.h"

namespace tav::contracts {

bool TestFinans(IntegritetRun& run) {
  int64_t sum = 0;
  FIN.clear(-1);
  FIN.OPPDRAG_NR = run.pro.OPPDRAG_NR;
  FIN.setAt(FIN.FINANS_L_KEY);
  for (FIN.next(); tav::store::errorCode() == 0 && budget::SameKey(FIN.OPPDRAG_NR, run.pro.OPPDRAG_NR);
       FIN.next()) {
    run.show(2, "Kontrollerer Finans. Konto: " + FIN.KONTO.str());
    sum += FIN.BELOP;
  }
  if (tav::store::errorCode() != 0 && tav::store::errorCode() != tav::store::NoRecErr)
    return run.fail();
  run.store(run.pro.FINANSIERT, sum, "Pro:Finansiert");
  return true;
}

}  // namespace tav::contracts
