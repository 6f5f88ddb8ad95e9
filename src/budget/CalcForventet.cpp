#include "budget/budget.h"
#include "budget/upkeep.h"
#include "platform/text/strfun.h"

namespace tav::budget {

// The comparisons are between the reals and the whole budget, exactly; only
// the amount that is returned is rounded (to whole kroner, halves away from
// zero, decimally), and in the first case the larger total is rounded before
// it is subtracted. The result is a whole number in 64 bits: a line far
// below or past its budget may give more than the expected amount can hold,
// which the caller checks before it stores it.
long long CalcForventet(int32_t budsjett2, double kontrakt, double fakturert) {
  const double b = budsjett2;
  if (fakturert < b && kontrakt < b) {
    const double larger = fakturert > kontrakt ? fakturert : kontrakt;
    return WholeOf(b - roundTo(larger, 1));
  }
  if (kontrakt < fakturert) return WholeOf(roundTo(fakturert - kontrakt, 1));
  return 0;
}

long long CalcForventet() {
  return CalcForventet(BUD.BUDSJETT_2, BUD.KONTRAKT, BUD.FAKTURERT);
}

bool StoreCalcForventet(long long was) {
  if (!BUD.FORV_ENDR) return !UpkeepFailed();
  return StoreSum(BUD.FORVENTET, static_cast<double>(CalcForventet()), static_cast<double>(was),
                  TotalName("Bud:Forventet", BUD.KONTO_NR));
}

}  // namespace tav::budget
