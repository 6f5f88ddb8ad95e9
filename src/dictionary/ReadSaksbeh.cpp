/*
 * Looks up one SBH record under the shared buffer's hold and copies it out; a failed lookup gives
 * a cleared copy and keeps the store's error for the caller.
 */
#include "dictionary/shared.h"
#include "platform/store/error.h"

namespace tav::dict {

namespace st = tav::store;

bool ReadSaksbeh(const Str<10>& ident, SaksbehRecord& out) {
  Hold h(SBH);
  SBH.IDENT = ident;
  SBH.get(SBH.SAKSBEH_KEY);
  const bool found = st::errorCode() == st::NoError;
  if (!found) {
    const st::KeptError e;
    SBH.clear();
    e.restore();
  }
  out = SBH;
  return found;
}

}  // namespace tav::dict
