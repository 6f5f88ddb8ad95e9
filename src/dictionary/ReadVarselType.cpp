/*
 * Finds the type of the notice in V_L; after a failed read V_T is cleared, so the result is 0
 * days.
 */
#include "dictionary/alert_rules.h"
#include "dictionary/files.h"
#include "platform/store/error.h"

namespace tav::dict {

int32_t ReadVarselType() {
  V_T.STANDARD = V_L.STANDARD;
  V_T.TYPE = V_L.TYPE;
  V_T.get(V_T.VARSEL_T_KEY);
  if (tav::store::errorCode() != tav::store::NoError) V_T.clear();
  return V_T.VARSELDAGER;
}

}  // namespace tav::dict
