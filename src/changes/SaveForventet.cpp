/*
 * Saves one expected change in a single transaction by filling in a SaveSteps and handing it to
 * RunSave. The check step repeats the form's lookups and compares the stored amount with the one
 * agreed to; the after step posts the totals. The steps capture rec, was and question by
 * reference, so these must live until RunSave returns.
 */
#include <string>

#include "budget/upkeep.h"
#include "changes/changes.h"
#include "platform/store/error.h"

namespace tav::changes {

using namespace tav::budget;

namespace {

// The expected-change form's OK checks, run again inside the transaction.
bool CheckForventet(int request, const dict::ForventetRecord& rec,
                    const dict::ForventetRecord& old) {
  // A delete writes no links, so none are looked up.
  if (request == 3) return true;
  if (request == 2 && !SameKey(rec.OPPDRAG_NR, old.OPPDRAG_NR)) {
    Say("Forventet endring kan ikke flyttes til et annet prosjekt!");
    return false;
  }
  BUD.OPPDRAG_NR = rec.OPPDRAG_NR;
  BUD.KONTO_NR = rec.KONTO_NR;
  if (!Probe(BUD, BUD.BUDSJETT_KEY)) {
    // Probe is also false when the read itself failed; the record is called missing only when it
    // did not.
    if (!UpkeepFailed()) Say("Angitt budsjettkonto finnes IKKE!");
    return false;
  }
  if (rec.KONTRAKT_NR != 0) {
    KON.OPPDRAG_NR = rec.OPPDRAG_NR;
    KON.KONTRAKT_NR = rec.KONTRAKT_NR.get();
    if (!Probe(KON, KON.KONTR_KEY)) {
      if (!UpkeepFailed()) Say("Angitt kontrakt finnes IKKE!");
      return false;
    }
  }
  if (rec.ENDRING_NR != 0) {
    END.OPPDRAG_NR = rec.OPPDRAG_NR;
    END.ENDRING_NR = rec.ENDRING_NR.get();
    if (!Probe(END, END.ENDRING_KEY)) {
      if (!UpkeepFailed()) Say("Angitt endring finnes IKKE!");
      return false;
    }
  }
  return true;
}

}  // namespace

SaveResult SaveForventet(int request, const dict::ForventetRecord& old, bool replace) {
  ReplaceQuestion q;
  // With no amount given as shown, a Yes covers whatever the line holds.
  q.yes = replace;
  return SaveForventet(request, old, q);
}

SaveResult SaveForventet(int request, const dict::ForventetRecord& old, ReplaceQuestion& question) {
  question.askAgain.reset();
  // Copied because later reads reuse the FOR buffer.
  const dict::ForventetRecord rec = FOR;
  // The expected change as stored, once the save has read it: what its upkeep
  // takes out.
  dict::ForventetRecord was = old;
  SaveSteps s;
  s.request = request;
  s.file = dict::File_Forventet;
  s.moreFiles = {dict::File_Endring, dict::File_Kontrakt};
  s.flag = 1;
  s.added = &old;
  s.old = &old;
  s.stored = &was;
  s.duplicateText = [&] {
    // If a record with this number can be read, the number key clashed; otherwise the second key
    // did. The read overwrites the buffer, so rec is put back.
    FOR.get(FOR.FORVENTET_KEY);
    const bool first = tav::store::errorCode() == 0;
    static_cast<dict::ForventetRecord&>(FOR) = rec;
    return std::string(first ? "For:Forventet_Key" : "For:Forventet_Key2");
  };
  s.check = [&] {
    if (!CheckForventet(request, rec, was)) return false;
    // The replace question was answered on the line as the form read it;
    // another station may have changed the line's amount since.
    const int32_t stored = ReplaceableForventet(request, rec, was);
    if (UpkeepFailed()) return false;
    // A Yes to 5000 does not cover a stored 7000.
    const bool agreed = question.yes && (!question.shown || *question.shown == stored);
    if (stored != 0 && !agreed) {
      question.askAgain = stored;
      return false;
    }
    return true;
  };
  s.after = [&] { UpdateTotalsForventet(request, rec, was, question.yes); };
  s.abortText = [] { return std::string("Transaksjonen er avbrudt! Fors°k igjen eller avbryt"); };
  SaveResult r = RunSave(s);
  // After an insert or change, the key is primed from rec and the saved record read back for the
  // caller.
  if (r.response == 1 && request != 3) {
    static_cast<dict::ForventetRecord&>(FOR) = rec;
    FOR.get(FOR.FORVENTET_KEY);
  }
  return r;
}

}  // namespace tav::changes
