#include "contracts/integrity_window.h"
#include "dictionary/globals.h"
#include "framework/procedures.h"

namespace tav::contracts {

void RegisterContractsProcedures() {
  // By name the window has no project to start from: both range fields blank.
  tav::framework::RegisterProcedure("TestIntegritet", [] { TestIntegritet(); });
  // From the budget table: its range starts and ends at the thread's project.
  tav::framework::RegisterProcedure("TestIntegritetProsjekt",
                                    [] { TestIntegritet(tav::dict::Thr_Oppdrag_Nr.clip()); });
}

}  // namespace tav::contracts
