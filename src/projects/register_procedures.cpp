#include "framework/procedures.h"
#include "projects/projects.h"

namespace tav::projects {

void RegisterProjectsProcedures() {
  tav::framework::RegisterProcedure("SelectProsjekt", SelectProsjekt);
  tav::framework::RegisterProcedure("FormProsjekt", FormProsjekt);
}

}  // namespace tav::projects
