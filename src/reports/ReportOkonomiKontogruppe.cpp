// The economy overview of the current project by account group, each group's line a running total from the project's start.
#include "reports/okonomi_variants.h"
#include "reports/printed.h"

namespace tav::reports {

void ReportOkonomiKontogruppe() { RunOkonomiReport(OkonomiKontoReport(true)); }

}  // namespace tav::reports
