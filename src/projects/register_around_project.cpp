/*
 * Registers nine procedures with the framework under fixed names, so that they can be started by
 * name. The compiler checks the function but not the text beside it, so a renamed procedure needs
 * its string and its callers changed together.
 */
#include "framework/procedures.h"
#include "projects/around_project.h"

namespace tav::projects {

void RegisterAroundProjectProcedures() {
  tav::framework::RegisterProcedure("BrowseGruppetype", BrowseGruppetype);
  tav::framework::RegisterProcedure("FormGruppe", FormGruppe);
  tav::framework::RegisterProcedure("BrowseProsjektdeltaker", BrowseProsjektdeltaker);
  tav::framework::RegisterProcedure("FormProsjektdeltaker", FormProsjektdeltaker);
  tav::framework::RegisterProcedure("FormFramdrift", FormFramdrift);
  tav::framework::RegisterProcedure("SelectFramdrift", SelectFramdrift);
  tav::framework::RegisterProcedure("BrowseOppdr_a", BrowseOppdr_a);
  tav::framework::RegisterProcedure("BrowseOppdrag", BrowseOppdrag);
  tav::framework::RegisterProcedure("FormOppdrag", FormOppdrag);
}

}  // namespace tav::projects
