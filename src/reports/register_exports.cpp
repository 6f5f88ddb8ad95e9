#include "framework/procedures.h"
#include "reports/exports.h"

namespace tav::reports {

void RegisterReportExports() {
  namespace fw = tav::framework;
  fw::RegisterProcedure("ExportProsjektrapport", ExportProsjektrapport);
  fw::RegisterProcedure("ExportOkonomi", ExportOkonomi);
}

}  // namespace tav::reports
