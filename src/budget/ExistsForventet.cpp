#include "budget/budget.h"
#include "budget/upkeep.h"
#include "dictionary/open.h"
#include "platform/store/error.h"

namespace tav::budget {

bool ExistsForventet(std::string_view konto, std::string_view project) {
  dict::OpenFiles files{dict::File_Forventet};
  // Refused for a lock (said; an act has stopped): a save fails with it.
  if (!files.opened()) {
    NoteFailure();
    return false;
  }
  FOR.clear();
  FOR.OPPDRAG_NR = project;
  FOR.KONTO_NR = konto;
  FOR.setAt(FOR.FORVENTET_KEY2);
  FOR.next();
  return tav::store::errorCode() == 0 && SameKey(FOR.OPPDRAG_NR.rawClip(), toCp1252(project)) &&
         SameKey(FOR.KONTO_NR.rawClip(), toCp1252(konto));
}

}  // namespace tav::budget
