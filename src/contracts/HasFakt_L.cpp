#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/open.h"
#include "platform/store/error.h"
#include "platform/text/strfun.h"

namespace tav::contracts {

using namespace tav::dict;

// Read into a record of its own: the caller's line buffer stays as it is.
bool HasFakt_L(std::string_view project, int bilagNr) {
  OpenFiles opened{File_Fakt_L};
  // Refused for a lock (said; an act has stopped): lines may be there.
  if (!opened.opened()) return true;
  const Fakt_LRecord kept = F_L;
  F_L.clear(-1);
  F_L.OPPDRAG_NR = project;
  F_L.BILAG_NR = bilagNr;
  F_L.setAt(F_L.FAKT_L_KEY);
  F_L.next();
  Str<8> p;
  p = project;
  const bool found = tav::store::errorCode() == tav::store::NoError &&
                     tav::upper(F_L.OPPDRAG_NR.clip()) == tav::upper(p.clip()) && F_L.BILAG_NR == bilagNr;
  static_cast<Fakt_LRecord&>(F_L) = kept;
  return found;
}

}  // namespace tav::contracts
