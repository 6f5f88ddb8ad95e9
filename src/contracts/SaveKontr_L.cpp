#include <cstring>
#include <string>

#include "budget/upkeep.h"
#include "contracts/contracts.h"
#include "dictionary/integrity.h"
#include "platform/store/error.h"

namespace tav::contracts {

using namespace tav::budget;

bool CheckDeleteKontr_L(const dict::Kontr_LRecord& line) {
  F_L.clear(-1);
  F_L.OPPDRAG_NR = line.OPPDRAG_NR;
  F_L.KONTRAKT_NR = line.KONTRAKT_NR.get();
  F_L.KONTO_NR = line.KONTO_NR;
  F_L.ENDRING_NR = line.ENDRING_NR.get();
  F_L.setAt(F_L.FAKT_L_KEY_3);
  if (!Next(F_L)) return UpkeepFailed();
  if (!SameKey(F_L.OPPDRAG_NR, line.OPPDRAG_NR) || F_L.KONTRAKT_NR != line.KONTRAKT_NR ||
      !SameKey(F_L.KONTO_NR, line.KONTO_NR) || F_L.ENDRING_NR != line.ENDRING_NR)
    return false;
  Say("Obs! Det er registrert fakturalinjer til denne kontraktlinje!|Disse må slettes slettet før "
      "kontraktlinjen slettes!",
      Said::Problem, "Advarsel");
  return true;
}

namespace {

// The OK checks of the contract-line form and the delete guard, run again
// inside the transaction.
bool CheckKontr_L(int request, const dict::Kontr_LRecord& line, const dict::Kontr_LRecord& old) {
  if (request == 3) return !CheckDeleteKontr_L(old);
  if (request == 2 &&
      (!SameKey(line.OPPDRAG_NR, old.OPPDRAG_NR) || line.KONTRAKT_NR != old.KONTRAKT_NR)) {
    Say("Kontraktlinjen kan ikke flyttes til en annen kontrakt!");
    return false;
  }
  KON.OPPDRAG_NR = line.OPPDRAG_NR;
  KON.KONTRAKT_NR = line.KONTRAKT_NR.get();
  if (!Probe(KON, KON.KONTR_KEY)) {
    if (!UpkeepFailed()) Say("Angitt kontrakt finnes IKKE!");
    return false;
  }
  BUD.OPPDRAG_NR = line.OPPDRAG_NR;
  BUD.KONTO_NR = line.KONTO_NR;
  if (!Probe(BUD, BUD.BUDSJETT_KEY)) {
    if (!UpkeepFailed()) Say("Angitt budsjettkonto finnes IKKE!");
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

// A new line's invoiced amount is what the invoice lines of its key already
// hold (none, unless they outlived an earlier line of that key).
double Invoiced(const dict::Kontr_LRecord& line) {
  double sum = 0;
  F_L.clear(-1);
  F_L.OPPDRAG_NR = line.OPPDRAG_NR;
  F_L.KONTRAKT_NR = line.KONTRAKT_NR.get();
  F_L.KONTO_NR = line.KONTO_NR;
  F_L.ENDRING_NR = line.ENDRING_NR.get();
  F_L.setAt(F_L.FAKT_L_KEY_3);
  while (Next(F_L) && SameKey(F_L.OPPDRAG_NR, line.OPPDRAG_NR) &&
         F_L.KONTRAKT_NR == line.KONTRAKT_NR && SameKey(F_L.KONTO_NR, line.KONTO_NR) &&
         F_L.ENDRING_NR == line.ENDRING_NR)
    sum += F_L.BELOP;
  return sum;
}

}  // namespace

SaveResult SaveKontr_L(int request, const dict::Kontr_LRecord& old,
                       const changes::PendingForventet* transfer) {
  if (request != 1) transfer = nullptr;
  bool transferGone = false;
  dict::Kontr_LRecord line = K_L;
  // The update entry tells a moved line by the link values it had when the
  // form loaded it: the opening copy.
  if (request == 2) {
    static_cast<dict::Kontr_LRecord&>(K_L) = old;
    dict::SnapshotLinksKontr_L();
    static_cast<dict::Kontr_LRecord&>(K_L) = line;
  }
  // The line as stored, once the save has read it: what its upkeep takes out.
  dict::Kontr_LRecord was = old;
  SaveSteps s;
  s.request = request;
  s.file = dict::File_Kontr_L;
  s.moreFiles = {dict::File_Endring, dict::File_Kontrakt};
  s.old = &old;
  s.stored = &was;
  s.record = &line;
  s.unchanged = std::memcmp(&line, &old, sizeof line) == 0;
  s.duplicateText = [] { return std::string("Nøkkel på Oppdrag, kontrakt, konto og endring"); };
  s.check = [&] {
    if (!CheckKontr_L(request, line, was)) return false;
    transferGone = false;
    if (!transfer) return true;
    switch (changes::FindTransferred(*transfer)) {
      case changes::Transferred::Same:
        return true;
      case changes::Transferred::Gone:
        if (UpkeepFailed()) return false;
        transferGone = true;
        return true;
      case changes::Transferred::Changed:
        // The amount the line took over is no longer the expected one:
        // neither is saved, and the user starts again from what is stored.
        NoteFailure(tav::store::RecordChangedErr, "Forventet");
        Say("Forventet endring er endret av en annen bruker!");
        return false;
    }
    return false;
  };
  s.before = [&] {
    if (request != 1) return;
    line.FAKTURERT = Invoiced(line);
    static_cast<dict::Kontr_LRecord&>(K_L) = line;
  };
  s.after = [&] {
    UpdateTotalsKontr_L(request, line, was);
    if (!transfer || UpkeepFailed()) return;
    if (transferGone) {
      // Told only once the line is stored: the expected amount was not
      // there to take out.
      Say("Kan ikke slette forventetposten! Den kan allerede være slettet.", Said::Done);
      return;
    }
    if (!changes::DeleteTransferredForventet(*transfer) && !UpkeepFailed())
      NoteFailure(tav::store::RecordChangedErr, "Forventet");
  };
  s.abortText = [] { return "Transaksjonsfeil - " + Upkeep().text.substr(0, 32); };
  SaveResult r = RunSave(s);
  if (r.response == 1 && request != 3) {
    static_cast<dict::Kontr_LRecord&>(K_L) = line;
    K_L.get(K_L.KONTR_L_KEY);
  }
  return r;
}

}  // namespace tav::contracts
