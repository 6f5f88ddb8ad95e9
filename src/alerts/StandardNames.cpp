/*
 * Walks the standards register in key order and appends each name to `out`. Names read before an
 * error stay in it, so the result must be checked.
 */
#include "alerts/alerts.h"
#include "dictionary/files.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"

namespace tav::alerts {

bool StandardNames(std::vector<std::string>& out) {
  namespace st = tav::store;
  using tav::dict::STD;
  STD.set(STD.STANDARD_KEY);
  for (;;) {
    STD.next();
    const int e = st::errorCode();
    if (e == st::NoRecErr) return true;
    if (e != st::NoError) {
      tav::dict::ShowWarningText(35, "Standard");
      return false;
    }
    out.push_back(STD.STANDARD.clip());
  }
}

}  // namespace tav::alerts
