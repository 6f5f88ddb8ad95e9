#include "budget/save.h"

#include <cstring>
#include <string>

#include "budget/upkeep.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "dictionary/open.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"

namespace tav::budget {

namespace st = tav::store;

const int kEconomyFiles[] = {
    dict::File_Budsjett, dict::File_Budsjett_Perioder, dict::File_Endring,
    dict::File_Fakt_L,   dict::File_Faktura,           dict::File_Forventet,
    dict::File_Konto_Pl, dict::File_Kontr_L,           dict::File_Kontrakt,
    dict::File_Oppdrag,  dict::File_Prosjekt,          dict::File_Varsel,
    dict::File_Varsel_L,
};
const int kEconomyFileCount = sizeof kEconomyFiles / sizeof kEconomyFiles[0];

namespace {

const char* const kAborted = "Transaksjonen er avbrudt! Forsøk igjen eller avbryt";

// Whether the record `added` (as its form added it) is on file under its
// primary key. The buffer is given back with that stored record as the one
// last read, so a put writes the buffer over it.
bool OnFile(File& f, const void* added) {
  const auto& d = f.decl();
  std::string rec(static_cast<const char*>(f.record()), d.recordSize), memo;
  if (f.memo() && d.memoSize) memo.assign(f.memo(), d.memoSize);
  int primary = 0;
  for (int i = 0; i < d.keyCount; ++i)
    if (d.keys[i].primary) primary = i;
  std::memcpy(f.record(), added, d.recordSize);
  f.get(Key(f, primary));
  const bool found = st::errorCode() == 0;
  std::memcpy(f.record(), rec.data(), rec.size());
  if (!memo.empty()) std::memcpy(f.memo(), memo.data(), memo.size());
  return found;
}

// Writes the record as the request says. 0 written; 1 failed (warned, rolled
// back); 2 changed by another station (warned, rolled back, re-read).
int Write(const SaveSteps& s) {
  File& f = dict::FileOf(s.file);
  switch (s.request) {
    case 1: {
      if (s.added && OnFile(f, s.added))
        f.put();
      else
        f.add();
      if (st::errorCode() == 0) return 0;
      const bool duplicate = st::errorCode() == st::DupKeyErr;
      dict::SaveErrorState();
      if (duplicate)
        dict::ShowWarningText(24, s.duplicateText ? s.duplicateText() : std::string());
      else
        dict::ShowWarning(14);
      return 1;
    }
    case 2:
      if (s.unchanged) return 0;
      return dict::UpdateCascade(s.file, 0);
    case 3:
      return dict::DeleteCascade(s.file);
  }
  return 1;
}

}  // namespace

SaveResult RunSave(const SaveSteps& s) {
  dict::OpenFiles files(kEconomyFiles, kEconomyFileCount);

  for (;;) {
    ResetUpkeep();
    DropSaid();
    st::begin({&BUD, &B_P, &END, &F_L, &FAK, &FOR, &KPL, &K_L, &KON, &OPP, &PRO, &VAR, &V_L}, 2);
    if (st::errorCode() != 0) {
      Say("Feil ved lagring av posten: " + std::string(clipView(st::errorText())) +
          "|Forsøk en gang til eller avbryt");
      return {};
    }

    if (s.check && !s.check()) {
      st::rollback();
      FlushSaid(false);
      return {};
    }
    if (s.before) s.before();
    if (!UpkeepFailed()) {
      const int written = Write(s);
      if (written != 0) {
        if (st::inTransaction()) st::rollback();
        FlushSaid(false);
        if (written == 2) return {2, true, false};
        int answer = 0;
        if (s.request == 2) answer = dict::ShowWarning(16);
        if (s.request == 3) answer = dict::ShowWarning(18);
        if (answer == dict::Button_Yes) continue;
        Say(kAborted);
        return {2, false, answer == dict::Button_No};
      }
      if (s.after) s.after();
    }
    if (UpkeepFailed()) {
      st::rollback();
      FlushSaid(false);
      Say(s.abortText ? s.abortText() : kAborted);
      return {};
    }
    st::commit();
    if (st::errorCode() != 0) {
      dict::SaveErrorState();
      FlushSaid(false);
      Say(kAborted);
      return {};
    }
    FlushSaid(true);
    dict::GLO_OPPDATERPROSJEKT = 1;
    dict::GLO_OPPDATERBUDSJETT = 1;
    return {1, false, false};
  }
}

}  // namespace tav::budget
