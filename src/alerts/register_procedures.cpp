/*
 * Makes six procedures startable by name, each under a string spelled like its function, so
 * RegisterAlertsProcedures must run before anything asks for one of them by that string.
 */
#include "alerts/alerts.h"
#include "framework/procedures.h"

namespace tav::alerts {

void RegisterAlertsProcedures() {
  tav::framework::RegisterProcedure("BrowseVarsel", BrowseVarsel);
  tav::framework::RegisterProcedure("FormVarsel", FormVarsel);
  tav::framework::RegisterProcedure("FormVarsel_L", FormVarsel_L);
  tav::framework::RegisterProcedure("BrowseVarsel_Type", BrowseVarsel_Type);
  tav::framework::RegisterProcedure("FormVarsel_Type", FormVarsel_Type);
  tav::framework::RegisterProcedure("BrowseEndring_Type", BrowseEndring_Type);
}

}  // namespace tav::alerts
