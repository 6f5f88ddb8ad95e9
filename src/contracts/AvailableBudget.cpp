#include <cmath>

#include "contracts/windows.h"

namespace tav::contracts {

// Formed in floating point and truncated toward zero once: a fraction never
// turns a line over budget. Whole kroner in 64 bits: shown, never stored.
long long AvailableBudget(const dict::BudsjettRecord& bud, double oldBelop, double belop) {
  const double a = bud.FORV_ENDR != 0 ? bud.BUDSJETT_2.get() - bud.KONTRAKT.get()
                                      : bud.BUDSJETT_2.get() - (bud.FORVENTET.get() + bud.KONTRAKT.get());
  return WholeOf(a + oldBelop - belop);
}

}  // namespace tav::contracts
