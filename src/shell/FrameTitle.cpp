#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/shared.h"
#include "platform/store/error.h"
#include "shell/frame.h"

namespace tav::shell {

using namespace tav::dict;

std::string FrameTitle() {
  OPP.OPPDRAG_NR = GLO_OPPDRAG_NR.get();
  OPP.get(OPP.OPPDRAG_KEY1);
  // A number that names no assignment shows with blank place and case.
  if (tav::store::errorCode() != tav::store::NoError) OPP.clear();
  return "Lumo Fenvald [" + DatasettInForce().DATASETT_NAVN.clip() + ": " + GLO_OPPDRAG_NR.clip() + "-" + OPP.STED.clip() +
         ", " + OPP.SAK.clip() + "]";
}

}  // namespace tav::shell
