#include "framework/procedures.h"
#include "projects/projects.h"

namespace tav::projects {

void RegisterProjectsProcedures() {
  tav::framework::RegisterProcedure("SelectProsjekt", SelectProsjekt);
  tav::framework::RegisterProcedure("FormProsjekt", FormProsjekt);
  tav::framework::RegisterProcedure("FormMedarbeider", FormMedarbeider);
  tav::framework::RegisterProcedure("FormFinans", FormFinans);
  tav::framework::RegisterProcedure("BrowseProsjekt", BrowseProsjekt);
}

}  // namespace tav::projects
