/*
 * Lets only the administrator ident pass; any other gets a message and false.
 */
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "shell/core/access.h"
#include "shell/core/paths.h"
#include "shell/reindex.h"

namespace tav::shell {

bool ReindexAuthorised() {
  using namespace tav::dict;
  // Runs before the ident test, so a refused call has set the names too.
  SetDataFileNames();
  if (Glo_Ident.get() == kAdministratorIdent) return true;
  Messages().message("Manglende autorisasjon!", "Du er ikke autorisert for tilgang til denne funksjonen!",
                     Icon::Information, Button_Ok, Button_Ok);
  return false;
}

}  // namespace tav::shell
