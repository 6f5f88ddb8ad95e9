/*
 * Packs an expected change into the short text fields of a drag record.
 */
#include <string>

#include "changes/windows.h"

namespace tav::changes {

dict::ForventetDrag ForventetDragText(const dict::ForventetRecord& rec) {
  dict::ForventetDrag d;
  d.clear();
  d.KONTO_NR.setRaw(rec.KONTO_NR.raw().substr(0, 4));
  // The remainder by ten keeps the flag to a single digit.
  d.ENDRING = std::to_string(rec.ENDRING.get() % 10);
  d.ENDRING_NR = std::to_string(rec.ENDRING_NR.get());
  d.KONTRAKT = std::to_string(rec.KONTRAKT.get() % 10);
  d.KONTRAKT_NR = std::to_string(rec.KONTRAKT_NR.get());  // cut to its 4 places
  d.BELOP = std::to_string(rec.BELOP.get());
  return d;
}

}  // namespace tav::changes
