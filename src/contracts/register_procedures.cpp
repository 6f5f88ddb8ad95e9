#include "contracts/integrity_window.h"
#include "dictionary/globals.h"
#include "contracts/windows.h"
#include "framework/procedures.h"

namespace tav::contracts {

void RegisterContractsProcedures() {
  // By name the window has no project to start from: both range fields blank.
  tav::framework::RegisterProcedure("TestIntegritet", [] { TestIntegritet(); });
  // From the budget table: its range starts and ends at the thread's project.
  tav::framework::RegisterProcedure("TestIntegritetProsjekt",
                                    [] { TestIntegritet(tav::dict::Thr_Oppdrag_Nr.clip()); });
  tav::framework::RegisterProcedure("FormKontrakt", FormKontrakt);
  tav::framework::RegisterProcedure("FormKontr_L", FormKontr_L);
  tav::framework::RegisterProcedure("FormKontr_P", FormKontr_P);
  tav::framework::RegisterProcedure("SelectKontr_P", SelectKontr_P);
  tav::framework::RegisterProcedure("FormFaktura", FormFaktura);
  tav::framework::RegisterProcedure("FormFakt_L", FormFakt_L);
  tav::framework::RegisterProcedure("SelectKontrakt", SelectKontrakt);
  tav::framework::RegisterProcedure("SelectKontr_L", SelectKontr_L);
  tav::framework::RegisterProcedure("BrowseKontrakt", BrowseKontrakt);
  tav::framework::RegisterProcedure("BrowseFaktura", BrowseFaktura);
  tav::framework::RegisterProcedure("BrowseKontr_P", BrowseKontr_P);
}

}  // namespace tav::contracts
