/*
 * Saves a contract and guards its deletion. SaveKontrakt fills a SaveSteps with callbacks and
 * leaves the sequence to RunSave: the check refuses a move to another project or a deletion while
 * invoices or expected changes remain, and the before step either reverses the contract's totals
 * or recomputes its sums. The callbacks work through the shared file buffers, so the record being
 * saved is kept in a local copy and put back into KON.
 */
#include <string>

#include "budget/upkeep.h"
#include "contracts/contracts.h"
#include "dictionary/integrity.h"

namespace tav::contracts {

using namespace tav::budget;

// True means the deletion must stop. Clearing to the lowest values places the read ahead of the
// contract's first invoice, so one Next is enough to tell. When Next finds nothing, UpkeepFailed
// separates a failed read, which also stops the deletion, from the plain end of the file.
bool CheckDeleteKontraktFaktura(const dict::KontraktRecord& k) {
  FAK.clear(-1);
  FAK.OPPDRAG_NR = k.OPPDRAG_NR;
  FAK.KONTRAKT_NR = k.KONTRAKT_NR.get();
  FAK.setAt(FAK.FAKT_KEY3);
  if (!Next(FAK)) return UpkeepFailed();
  if (!SameKey(FAK.OPPDRAG_NR, k.OPPDRAG_NR) || FAK.KONTRAKT_NR != k.KONTRAKT_NR) return false;
  Say("Obs! Det er registrert fakturaer til denne kontrakt!|Disse må slettes slettet før "
      "kontrakten slettes!",
      Said::Problem, "Advarsel");
  return true;
}

// Answers as the invoice guard does, with true for stop, but looks for expected changes by their
// contract key.
bool CheckDeleteKontraktForventet(const dict::KontraktRecord& k) {
  FOR.clear(-1);
  FOR.OPPDRAG_NR = k.OPPDRAG_NR;
  FOR.KONTRAKT_NR = k.KONTRAKT_NR.get();
  FOR.setAt(FOR.FORVENTET_KEY4);
  if (!Next(FOR)) return UpkeepFailed();
  if (!SameKey(FOR.OPPDRAG_NR, k.OPPDRAG_NR) || FOR.KONTRAKT_NR != k.KONTRAKT_NR) return false;
  Say("Obs! Det er registrert forventet endring til denne kontrakt!|Disse må slettes slettet før "
      "kontrakten slettes!",
      Said::Problem, "Advarsel");
  return true;
}

namespace {

// KON:SUM is the sum of the contract's lines and KON:FAKTURERT the sum of
// its invoices; the contract form's display totals are not written over
// them.
void Totals(dict::KontraktRecord& k, const Str<8>& project, int nr) {
  double sum = 0, invoiced = 0;
  K_L.clear(-1);
  K_L.OPPDRAG_NR = project;
  K_L.KONTRAKT_NR = nr;
  K_L.setAt(K_L.KONTR_L_KEY);
  while (Next(K_L) && SameKey(K_L.OPPDRAG_NR, project) && K_L.KONTRAKT_NR == nr) sum += K_L.BELOP;
  FAK.clear(-1);
  FAK.OPPDRAG_NR = project;
  FAK.KONTRAKT_NR = nr;
  FAK.setAt(FAK.FAKT_KEY3);
  while (Next(FAK) && SameKey(FAK.OPPDRAG_NR, project) && FAK.KONTRAKT_NR == nr)
    invoiced += FAK.SUM;
  // The sums go into the caller's record, not into KON; the caller must copy it there before the
  // write.
  k.SUM = sum;
  k.FAKTURERT = invoiced;
}

}  // namespace

SaveResult SaveKontrakt(int request, const dict::KontraktRecord& old) {
  dict::KontraktRecord kontrakt = KON;
  // The snapshot reads the link values from KON, so the old record stands there for the call and
  // the edited one is put back at once.
  if (request == 2) {
    static_cast<dict::KontraktRecord&>(KON) = old;
    dict::SnapshotLinksKontrakt();
    static_cast<dict::KontraktRecord&>(KON) = kontrakt;
  }
  // The contract as stored, once the save has read it.
  dict::KontraktRecord was = old;
  SaveSteps s;
  s.request = request;
  s.file = dict::File_Kontrakt;
  s.added = &old;
  s.old = &old;
  s.stored = &was;
  s.record = &kontrakt;
  s.duplicateText = [] { return std::string("Primærnøkkel på oppdrag og kontrakt"); };
  s.check = [&] {
    // The second guard runs only if the first finds nothing, so the user gets one message at a
    // time.
    if (request == 3) return !CheckDeleteKontraktFaktura(was) && !CheckDeleteKontraktForventet(was);
    if (request == 2 && !SameKey(kontrakt.OPPDRAG_NR, was.OPPDRAG_NR)) {
      Say("Kontrakten kan ikke flyttes til et annet prosjekt!");
      return false;
    }
    return true;
  };
  s.before = [&] {
    if (request == 3) {
      ReverseTotalsKontrakt(was);
      return;
    }
    // On a change the lines and invoices are still filed under the stored number. If 12 is being
    // changed to 15, the sums must be sought under 12; a search under 15 would miss them.
    const dict::KontraktRecord& at = request == 2 ? was : kontrakt;
    Totals(kontrakt, at.OPPDRAG_NR, at.KONTRAKT_NR);
    static_cast<dict::KontraktRecord&>(KON) = kontrakt;
  };
  SaveResult r = RunSave(s);
  // The upkeep may have left something else in KON, so the saved record is put back and read again
  // by its key. After a deletion there is nothing to read.
  if (r.response == 1 && request != 3) {
    static_cast<dict::KontraktRecord&>(KON) = kontrakt;
    KON.get(KON.KONTR_KEY);
  }
  return r;
}

}  // namespace tav::contracts
