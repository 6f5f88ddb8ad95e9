/*
 * Enters the windows of expected changes and change orders, and the transfer to a contract line,
 * in the procedure registry, each under the exact string callers must use.
 */
#include "changes/transfer.h"
#include "changes/windows.h"
#include "framework/procedures.h"

namespace tav::changes {

void RegisterChangesProcedures() {
  namespace fw = tav::framework;
  fw::RegisterProcedure("FormForventet", FormForventet);
  fw::RegisterProcedure("BrowseForventet", BrowseForventet);
  fw::RegisterProcedure("SelectEndring", SelectEndring);
  fw::RegisterProcedure("BrowseEndring", BrowseEndring);
  fw::RegisterProcedure("FormEndring", FormEndring);
  fw::RegisterProcedure("TransferForventet", TransferForventet);
}

}  // namespace tav::changes
