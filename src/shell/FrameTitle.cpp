#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/shared.h"
#include "platform/store/error.h"
#include "shell/frame.h"

namespace tav::shell {

using namespace tav::dict;

std::string FrameTitle(bool* complete) {
  // What the frame thread last read for the title, per number.
  thread_local std::string readNr, readPlace, readCase;
  const std::string nr = GLO_OPPDRAG_NR.clip();
  const unsigned failedBefore = tav::store::failedReads();
  OPP.OPPDRAG_NR = GLO_OPPDRAG_NR.get();
  OPP.get(OPP.OPPDRAG_KEY1);
  const bool refused = tav::store::failedReads() != failedBefore;
  const bool known = nr == readNr;
  if (complete) *complete = !refused || known;
  if (!refused) {
    // A number that names no assignment shows with blank place and case.
    if (tav::store::errorCode() != tav::store::NoError) OPP.clear();
    readNr = nr;
    readPlace = OPP.STED.clip();
    readCase = OPP.SAK.clip();
  } else if (!known) {
    return "Lumo Fenvald [" + DatasettInForce().DATASETT_NAVN.clip() + ": " + nr + "-, ]";
  }
  return "Lumo Fenvald [" + DatasettInForce().DATASETT_NAVN.clip() + ": " + nr + "-" + readPlace + ", " + readCase + "]";
}

}  // namespace tav::shell
