#include "budget/upkeep.h"
#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/open.h"
#include "platform/store/error.h"

namespace tav::contracts {

using namespace tav::dict;

// Called from a party's form while a contract form below it on the thread
// holds its own contract in the same buffer: that record is put back.
bool ExistsKontrakt(std::string_view project, std::string_view party) {
  OpenFiles opened{File_Kontrakt};
  // Refused for a lock (said; an act has stopped): the guard holds.
  if (!opened.opened()) return true;
  const KontraktRecord kept = KON;
  const std::string memo = KON.KOMMENTAR.clip();
  KON.clear();
  KON.OPPDRAG_NR = project;
  KON.KONTR_P_NR = party;
  KON.setAt(KON.KONTR_KEY2);
  KON.next();
  Str<8> p;
  p = project;
  Str<15> k;
  k = party;
  const bool found = tav::store::errorCode() == tav::store::NoError && KON.OPPDRAG_NR.clip() == p.clip() &&
                     KON.KONTR_P_NR.clip() == k.clip();
  static_cast<KontraktRecord&>(KON) = kept;
  KON.KOMMENTAR = memo;
  return found;
}

}  // namespace tav::contracts
