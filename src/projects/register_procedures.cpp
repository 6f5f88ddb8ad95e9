/*
 * Registers the project procedures by name, including those around a project, so one call here
 * covers both groups.
 */
#include "framework/procedures.h"
#include "projects/around_project.h"
#include "projects/projects.h"

namespace tav::projects {

void RegisterProjectsProcedures() {
  tav::framework::RegisterProcedure("SelectProsjekt", SelectProsjekt);
  tav::framework::RegisterProcedure("FormProsjekt", FormProsjekt);
  tav::framework::RegisterProcedure("FormMedarbeider", FormMedarbeider);
  tav::framework::RegisterProcedure("FormFinans", FormFinans);
  // Callers of this function need not register that group separately.
  RegisterAroundProjectProcedures();
  tav::framework::RegisterProcedure("BrowseProsjekt", BrowseProsjekt);
}

}  // namespace tav::projects
