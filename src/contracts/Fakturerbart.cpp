#include "contracts/windows.h"

namespace tav::contracts {

// A new line's own amount is not taken off: the figure is what the contract
// line had left before it.
double Fakturerbart(const dict::Kontr_LRecord& kl, double oldBelop, double belop, bool insert) {
  const double left = kl.BELOP.get() - kl.FAKTURERT.get();
  return insert ? left : left + oldBelop - belop;
}

}  // namespace tav::contracts
