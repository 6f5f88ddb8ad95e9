#include "budget/budget.h"
#include "budget/upkeep.h"
#include "dictionary/open.h"
#include "platform/store/error.h"

namespace tav::budget {

// Project and account compare as the key does (case ignored), so a line
// whose account differs only in case still keeps its budget line.
bool ExistsKontr_L(std::string_view konto, std::string_view project) {
  dict::OpenFiles files{dict::File_Kontr_L};
  // Refused for a lock (said; an act has stopped): a save fails with it.
  if (!files.opened()) {
    NoteFailure();
    return false;
  }
  K_L.clear();
  K_L.OPPDRAG_NR = project;
  K_L.KONTO_NR = konto;
  K_L.setAt(K_L.KONTR_L_KEY2);
  K_L.next();
  return tav::store::errorCode() == 0 && SameKey(K_L.OPPDRAG_NR.rawClip(), toCp1252(project)) &&
         SameKey(K_L.KONTO_NR.rawClip(), toCp1252(konto));
}

}  // namespace tav::budget
