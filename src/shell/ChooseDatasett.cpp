/*
 * Offers the first data set in key order that names all three of its main directories, and leaves
 * it in the shared DAT buffer when the user answers yes.
 */
#include "dictionary/files.h"
#include "platform/store/error.h"
#include "platform/ui/services.h"
#include "shell/frame.h"

namespace tav::shell {

using namespace tav::dict;

void ChooseDatasett() {
  const DatasettRecord before = DAT;
  bool found = false;
  DAT.clear();
  DAT.set(DAT.DATASETT_KEY);
  for (;;) {
    DAT.next();
    if (tav::store::errorCode() != tav::store::NoError) break;
    if (!DAT.DATAKATALOG.blank() && !DAT.FELLESFILER.blank() && !DAT.OPPDRAGFILER.blank()) {
      found = true;
      break;
    }
  }
  if (found && ui::message("Ingen gyldig datasett er valgt.|Vil du bruke datasettet " + DAT.DATASETT_NAVN.clip() + "?",
                           "Datasett", ui::Icon::Question, ui::Button::Yes + ui::Button::No,
                           ui::Button::Yes) == ui::Button::Yes)
    return;
  // Nothing usable found, or the offer declined: the caller gets DAT's record back unchanged.
  static_cast<DatasettRecord&>(DAT) = before;
}

}  // namespace tav::shell
