/*
 * Appends all SBH records to the list in key order under one hold; a read error returns false and
 * leaves the rows read so far.
 */
#include "dictionary/shared.h"
#include "platform/store/error.h"

namespace tav::dict {

namespace st = tav::store;

bool SaksbehRows(std::vector<SaksbehRecord>& out) {
  Hold h(SBH);
  SBH.set(SBH.SAKSBEH_KEY);
  for (;;) {
    SBH.next();
    if (st::errorCode() == st::NoRecErr) break;
    if (st::errorCode() != st::NoError) return false;
    out.push_back(SBH);
  }
  // Reaching the end is the normal way out, so its error code is removed.
  st::clearError();
  return true;
}

}  // namespace tav::dict
