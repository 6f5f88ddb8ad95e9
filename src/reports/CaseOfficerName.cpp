/*
 * Finds a case officer's name by ident, or gives empty text if the read fails.
 */
#include "reports/letters.h"
#include "reports/run_rapport.h"

namespace tav::reports {

std::string CaseOfficerName(std::string_view ident) {
  return ReadReportSaksbeh(ident) ? ReportSaksbeh().NAVN.clip() : std::string();
}

}  // namespace tav::reports
