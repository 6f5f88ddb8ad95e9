// The VAT types and the per-line VAT share shared by the contract, invoice
// and period VAT lines.
#include "budget/budget.h"
#include "platform/text/strfun.h"

namespace tav::budget {

// An amount of 1000 at rate 25 gives 250.00; for MVA-ut with a share of 40 it gives -100.00. The
// sign is applied after rounding.
double MvaShare(std::string_view type, double amount, double sats, double andelUt) {
  if (type == kMvaUt) return -roundTo(amount * sats / 100 * andelUt / 100, 0.01);
  return roundTo(amount * sats / 100, 0.01);
}

// The flags are independent, so one line can feed several types; an unknown type feeds none.
bool FeedsType(const dict::BudsjettRecord& bud, std::string_view type) {
  if (type == kMvaInn) return bud.AVG_MVA_INN != 0;
  if (type == kMvaUt) return bud.AVG_MVA_UT != 0;
  if (type == kInvAvg) return bud.AVG_INV != 0;
  return false;
}

// A blank result makes UpdateMvaBudsjett and UpdateMvaPeriode return without writing.
std::string KontoForType(const dict::ProsjektRecord& pro, std::string_view type) {
  if (type == kMvaInn) return pro.KTO_MVA_INN.str();
  if (type == kMvaUt) return pro.KTO_MVA_UT.str();
  if (type == kInvAvg) return pro.KTO_INV.str();
  return "";
}

bool IsMvaKonto(const dict::ProsjektRecord& pro, const Str<8>& konto) {
  return konto == pro.KTO_INV || konto == pro.KTO_MVA_UT || konto == pro.KTO_MVA_INN;
}

}  // namespace tav::budget
