// The economy overview of the current project by account: ordinary contract lines and change orders apart, a subtotal per first account character and the project's cost.
#include "reports/okonomi_variants.h"
#include "reports/printed.h"

namespace tav::reports {

void ReportOkonomi() { RunOkonomiReport(OkonomiKontoReport(false)); }

}  // namespace tav::reports
