#include "framework/procedures.h"
#include "projects/around_project.h"

namespace tav::projects {

void RegisterAroundProjectProcedures() {
  tav::framework::RegisterProcedure("BrowseGruppetype", BrowseGruppetype);
}

}  // namespace tav::projects
