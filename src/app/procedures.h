// Every subsystem's procedures, made known by name. The frame's commands
// and the windows that start others find them here, so the program and the
// tests that run it whole register the same set.
#pragma once

#include "alerts/alerts.h"
#include "budget/windows.h"
#include "changes/windows.h"
#include "contracts/integrity_window.h"
#include "projects/projects.h"
#include "registers/registers.h"
#include "reports/exports.h"
#include "reports/run_rapport.h"
#include "shell/frame.h"

namespace tav::app {

inline void RegisterAllProcedures() {
  tav::shell::RegisterShellProcedures();
  tav::registers::RegisterRegisterProcedures();
  tav::contracts::RegisterContractsProcedures();
  tav::projects::RegisterProjectsProcedures();
  tav::budget::RegisterBudgetProcedures();
  tav::reports::RegisterReportPrintProcedures();
  tav::changes::RegisterChangesProcedures();
  tav::alerts::RegisterAlertsProcedures();
  tav::reports::RegisterReportExports();
}

}  // namespace tav::app
