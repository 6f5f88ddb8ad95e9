#include "contracts/integrity_window.h"
#include "framework/procedures.h"

namespace tav::contracts {

void RegisterContractsProcedures() {
  // By name the window has no project to start from: both range fields blank.
  tav::framework::RegisterProcedure("TestIntegritet", [] { TestIntegritet(); });
}

}  // namespace tav::contracts
