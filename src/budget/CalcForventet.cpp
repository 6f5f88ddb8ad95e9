#include "budget/budget.h"
#include "platform/text/strfun.h"

namespace tav::budget {

// The comparisons are between the reals and the whole budget, exactly; only
// the amount that is returned is rounded (to whole kroner, halves away from
// zero, decimally), and in the first case the larger total is rounded before
// it is subtracted.
int32_t CalcForventet(int32_t budsjett2, double kontrakt, double fakturert) {
  const double b = budsjett2;
  if (fakturert < b && kontrakt < b) {
    const double larger = fakturert > kontrakt ? fakturert : kontrakt;
    return static_cast<int32_t>(b - roundTo(larger, 1));
  }
  if (kontrakt < fakturert) return static_cast<int32_t>(roundTo(fakturert - kontrakt, 1));
  return 0;
}

int32_t CalcForventet() {
  return CalcForventet(BUD.BUDSJETT_2, BUD.KONTRAKT, BUD.FAKTURERT);
}

}  // namespace tav::budget
