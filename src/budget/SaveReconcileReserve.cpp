/*
 * RunReconcileReserve begins no transaction of its own, so it runs inside RunWork here.
 */
#include "budget/budget.h"
#include "budget/save.h"

namespace tav::budget {

bool SaveReconcileReserve(std::string_view project, bool budsjett1) {
  return RunWork([&] { return RunReconcileReserve(project, budsjett1); });
}

}  // namespace tav::budget
