#include "dictionary/files.h"
#include "dictionary/messages.h"
#include "dictionary/open.h"
#include "platform/store/error.h"
#include "shell/core/access.h"

namespace tav::shell {

using namespace tav::dict;

uint8_t CheckAccess(std::string_view project, std::string_view ident, std::string_view right) {
  OpenFiles files{File_Medarbeider, File_Oppdrag, File_Prosjekt, File_Saksbeh};
  // A file another station keeps locked refuses the act; the open said why.
  if (!files.opened()) return 0;
  Str<8> prj;
  prj = project;
  Str<10> who;
  who = ident;
  Str<1> req;
  req = right;

  if (who == kAdministratorIdent) return 1;
  if (req != "S") {
    // The leader is the one in the thread's buffer: the caller has loaded
    // the project it works on.
    if (PRO.PROSJEKTLEDER == who) return 1;
    if (req != "P") {
      MED.OPPDRAG_NR = prj;
      MED.IDENT = who;
      MED.get(MED.MEDARBEIDER_KEY);
      if (tav::store::errorCode() == tav::store::NoError) return 1;
    }
  }

  const char* text = req == "S"   ? "Krav til å være Systemansvarlig"
                     : req == "P" ? "Krav til å være Prosjektansvarlig"
                                  : "Krav til å være Prosjektmedarbeider";
  Messages().message("Manglende autorisasjon!", text, Icon::Information, Button_Ok, Button_Ok);
  return 0;
}

}  // namespace tav::shell
