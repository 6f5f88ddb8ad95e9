// The economy overview of the current project for the chosen period, by account.
#include "reports/okonomi_variants.h"
#include "reports/printed.h"

namespace tav::reports {

void ReportOkonomiPeriode() { RunOkonomiReport(OkonomiPeriodeReport(false)); }

}  // namespace tav::reports
