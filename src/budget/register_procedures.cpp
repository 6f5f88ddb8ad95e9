#include "budget/windows.h"
#include "framework/procedures.h"

namespace tav::budget {

void RegisterBudgetProcedures() {
  tav::framework::RegisterProcedure("FormBudjsett", FormBudjsett);
  tav::framework::RegisterProcedure("BrowseBudsjett", BrowseBudsjett);
  tav::framework::RegisterProcedure("ReconcileReserve", ReconcileReserve);
}

}  // namespace tav::budget
