#include <cmath>

#include "contracts/windows.h"

namespace tav::contracts {

// Formed in floating point and truncated toward zero once: a fraction never
// turns a line over budget. Whole kroner in 64 bits: shown, never stored.
// The expected amount less what leaves it is worked out here too, never in
// a LONG: two stored amounts apart may lie past its range.
long long AvailableBudget(const dict::BudsjettRecord& bud, double oldBelop, double belop, double leaving) {
  const double forventet = static_cast<double>(bud.FORVENTET.get()) - leaving;
  const double a = bud.FORV_ENDR != 0 ? bud.BUDSJETT_2.get() - bud.KONTRAKT.get()
                                      : bud.BUDSJETT_2.get() - (forventet + bud.KONTRAKT.get());
  return WholeOf(a + oldBelop - belop);
}

}  // namespace tav::contracts
