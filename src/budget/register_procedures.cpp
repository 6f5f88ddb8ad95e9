/*
 * Registers the budget module's windows with the framework under text names. Registration has to
 * run before a window is asked for by name.
 */
#include "budget/windows.h"
#include "framework/procedures.h"

namespace tav::budget {

void RegisterBudgetProcedures() {
  // The name repeats the function's own spelling, and a lookup must use the same letters, so
  // changing one of these strings also means changing its users.
  tav::framework::RegisterProcedure("FormBudjsett", FormBudjsett);
  tav::framework::RegisterProcedure("BrowseBudsjett", BrowseBudsjett);
  tav::framework::RegisterProcedure("ReconcileReserve", ReconcileReserve);
  tav::framework::RegisterProcedure("BrowseKonto_Pl", BrowseKonto_Pl);
  tav::framework::RegisterProcedure("FormKonto_Pl", FormKonto_Pl);
  tav::framework::RegisterProcedure("SelectBudsjett", SelectBudsjett);
  tav::framework::RegisterProcedure("BrowseBudsjettKonto", BrowseBudsjettKonto);
  tav::framework::RegisterProcedure("BrowseKostrakonto", BrowseKostrakonto);
  tav::framework::RegisterProcedure("FormKostrakonto", FormKostrakonto);
  tav::framework::RegisterProcedure("BrowseKonto_gruppe", BrowseKonto_gruppe);
}

}  // namespace tav::budget
