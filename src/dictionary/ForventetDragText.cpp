/*
 * Turns a Forventet record into a ForventetDrag, every value written as text in its own field.
 */
#include <string>

#include "dictionary/files.h"
#include "dictionary/globals.h"

namespace tav::dict {

ForventetDrag ForventetDragText(const ForventetRecord& rec) {
  ForventetDrag d;
  d.clear();
  // Only the first 4 of the account's 8 characters are taken: 2112001 gives 2112.
  d.KONTO_NR.setRaw(rec.KONTO_NR.raw().substr(0, 4));
  // The remainder keeps it to one digit.
  d.ENDRING = std::to_string(rec.ENDRING.get() % 10);
  d.ENDRING_NR = std::to_string(rec.ENDRING_NR.get());
  d.KONTRAKT = std::to_string(rec.KONTRAKT.get() % 10);
  d.KONTRAKT_NR = std::to_string(rec.KONTRAKT_NR.get());  // cut to its 4 places
  d.BELOP = std::to_string(rec.BELOP.get());
  return d;
}

}  // namespace tav::dict
