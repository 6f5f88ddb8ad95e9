/*
 * Makes the exports and the change-order letter merge callable by name through the framework's
 * procedure register.
 */
#include "changes/letter.h"
#include "framework/procedures.h"
#include "reports/exports.h"
#include "reports/letters.h"
#include "reports/text_exports.h"

namespace tav::reports {

void RegisterReportExports() {
  namespace fw = tav::framework;
  fw::RegisterProcedure("ExportProsjektrapport", ExportProsjektrapport);
  fw::RegisterProcedure("ExportOkonomi", ExportOkonomi);
  fw::RegisterProcedure("ExportFakturaoversikt1", ExportFakturaoversikt1);
  fw::RegisterProcedure("ExportFakturaoversikt2", ExportFakturaoversikt2);
  fw::RegisterProcedure("ExportBudsjettPerioder", ExportBudsjettPerioder);
  fw::RegisterProcedure("ExportFlettefil", ExportFlettefil);
  fw::RegisterProcedure("ExportMSProject", ExportMSProject);
  // Wrapped because the merge takes an argument. The letter kind is read when the procedure is
  // called, not when it is registered; any value but 'H' or 'B' returns without doing anything.
  fw::RegisterProcedure("MergeEndringsbrev", [] {
    if (tav::changes::Thr_Endringsbrev == 'H' || tav::changes::Thr_Endringsbrev == 'B')
      MergeEndringsbrev(tav::changes::Thr_Endringsbrev);
  });
}

}  // namespace tav::reports
