#include "changes/windows.h"
#include "framework/procedures.h"

namespace tav::changes {

void RegisterChangesProcedures() {
  namespace fw = tav::framework;
  fw::RegisterProcedure("FormForventet", FormForventet);
  fw::RegisterProcedure("BrowseForventet", BrowseForventet);
}

}  // namespace tav::changes
