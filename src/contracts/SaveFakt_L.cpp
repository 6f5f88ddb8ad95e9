#include <cstring>
#include <string>

#include "budget/upkeep.h"
#include "contracts/contracts.h"
#include "platform/store/error.h"

namespace tav::contracts {

using namespace tav::budget;

namespace {

// The OK checks of the invoice-line form, run again inside the transaction
// so that what the upkeep posts to is there when it is posted.
bool CheckFakt_L(int request, const dict::Fakt_LRecord& line, const dict::Fakt_LRecord& old) {
  if (request == 3) return true;
  if (request == 2 && (!SameKey(line.OPPDRAG_NR, old.OPPDRAG_NR) || line.BILAG_NR != old.BILAG_NR)) {
    Say("Fakturalinjen kan ikke flyttes til en annen faktura!");
    return false;
  }
  FAK.OPPDRAG_NR = line.OPPDRAG_NR;
  FAK.BILAG_NR = line.BILAG_NR.get();
  if (!Probe(FAK, FAK.FAKT_KEY)) {
    if (!UpkeepFailed()) Say("Fakturaen finnes IKKE!");
    return false;
  }
  K_L.OPPDRAG_NR = line.OPPDRAG_NR;
  K_L.KONTRAKT_NR = line.KONTRAKT_NR.get();
  K_L.KONTO_NR = line.KONTO_NR;
  K_L.ENDRING_NR = line.ENDRING_NR.get();
  if (!Probe(K_L, K_L.KONTR_L_KEY)) {
    if (!UpkeepFailed()) Say("Kontraktlinjeposten finnes IKKE!");
    return false;
  }
  // Every line of an invoice is booked on the invoice's contract; the
  // contract's invoiced amount is the sum of its invoices.
  if (line.KONTRAKT_NR != FAK.KONTRAKT_NR) {
    Say("Kontraktlinjen tilhører ikke fakturaens kontrakt!");
    return false;
  }
  if (line.ENDRING_NR != 0) {
    END.OPPDRAG_NR = line.OPPDRAG_NR;
    END.ENDRING_NR = line.ENDRING_NR.get();
    if (!Probe(END, END.ENDRING_KEY)) {
      if (!UpkeepFailed()) Say("Endringen finnes IKKE!");
      return false;
    }
  }
  return true;
}

}  // namespace

SaveResult SaveFakt_L(int request, const dict::Fakt_LRecord& old) {
  const dict::Fakt_LRecord line = F_L;
  // The line as stored, once the save has read it: what its upkeep takes out.
  dict::Fakt_LRecord was = old;
  SaveSteps s;
  s.request = request;
  s.file = dict::File_Fakt_L;
  s.moreFiles = {dict::File_Endring, dict::File_Kontrakt};
  s.old = &old;
  s.stored = &was;
  s.unchanged = std::memcmp(&line, &old, sizeof line) == 0;
  s.duplicateText = [&] {
    // Which unique key refused the line: the first, or the fourth.
    F_L.get(F_L.FAKT_L_KEY);
    const bool first = tav::store::errorCode() == 0;
    static_cast<dict::Fakt_LRecord&>(F_L) = line;
    return std::string(first ? "Nøkkel på Oppdrag_nr, Bilag_nr, Konto_nr mm" : "F_L:Fakt_L_Key_4");
  };
  s.check = [&] { return CheckFakt_L(request, line, was); };
  s.after = [&] { UpdateTotalsFakt_L(request, line, was); };
  SaveResult r = RunSave(s);
  if (r.response == 1 && request != 3) {
    static_cast<dict::Fakt_LRecord&>(F_L) = line;
    F_L.get(F_L.FAKT_L_KEY);
  }
  return r;
}

}  // namespace tav::contracts
