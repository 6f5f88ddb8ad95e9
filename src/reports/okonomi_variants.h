// The declarations of the economy overviews, one per kind of report.
#pragma once

#include "reports/okonomi.h"

namespace tav::reports {

// By account with contract lines split (RAPPORT02), or by account group
// with running group totals (RAPPORT03).
OkonomiReport OkonomiKontoReport(bool kontogruppe);
// For the chosen period (RAPPORT12), or by account group (RAPPORT10).
OkonomiReport OkonomiPeriodeReport(bool kontogruppe);

}  // namespace tav::reports
