// The economy overview of the current project for the chosen period, by account group with each group's own total.
#include "reports/okonomi_variants.h"
#include "reports/printed.h"

namespace tav::reports {

void ReportOkonomiPeriodeKontogruppe() { RunOkonomiReport(OkonomiPeriodeReport(true)); }

}  // namespace tav::reports
