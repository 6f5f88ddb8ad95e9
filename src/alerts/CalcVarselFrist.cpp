/*
 * Sets the notice's deadline from its date and the type's period; without a result the deadline
 * stays unchanged.
 */
#include "alerts/alerts.h"
#include "dictionary/alert_rules.h"
#include "dictionary/files.h"

namespace tav::alerts {

using namespace tav::dict;

bool CalcVarselFrist() {
  const auto frist = VarselFrist(V_L.DATO, V_T.FRIST, V_T.FRISTTYPE.clip());
  if (!frist) return false;
  V_L.FRIST = *frist;
  return true;
}

}  // namespace tav::alerts
