#include "budget/save.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <initializer_list>
#include <string>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "dictionary/open.h"
#include "dictionary/relations.h"
#include "dictionary/warnings.h"
#include "platform/store/error.h"

namespace tav::budget {

namespace st = tav::store;

const int kEconomyFiles[] = {
    dict::File_Budsjett, dict::File_Budsjett_Perioder, dict::File_Fakt_L,
    dict::File_Faktura,  dict::File_Forventet,         dict::File_Konto_Pl,
    dict::File_Kontr_L,  dict::File_Oppdrag,           dict::File_Prosjekt,
};
const int kEconomyFileCount = sizeof kEconomyFiles / sizeof kEconomyFiles[0];

namespace {

const char* const kAborted = "Transaksjonen er avbrudt! Forsøk igjen eller avbryt";

struct KeptTotals {
  int file;
  std::initializer_list<const char*> fields;
};
const KeptTotals kKept[] = {
    {dict::File_Kontrakt, {"SUM", "FAKTURERT", "INNEST"}},
    {dict::File_Faktura, {"SUM"}},
    {dict::File_Kontr_L, {"FAKTURERT"}},
    {dict::File_Budsjett, {"KONTRAKT", "FAKTURERT"}},
    {dict::File_Budsjett_Perioder, {"FAKTURERT"}},
    {dict::File_Prosjekt,
     {"KONTRAKT", "FAKTURA", "INNESTAAENDE", "BUDSJETT", "FORVENTET", "FINANSIERT"}},
};

// A record's bytes and memo, as a station holds them.
struct Image {
  std::string rec, memo;
  static Image of(File& f) {
    Image i;
    i.rec.assign(static_cast<const char*>(f.record()), f.decl().recordSize);
    if (f.memo() && f.decl().memoSize) i.memo.assign(f.memo(), f.decl().memoSize);
    return i;
  }
  void into(File& f) const {
    std::memcpy(f.record(), rec.data(), rec.size());
    if (!memo.empty()) std::memcpy(f.memo(), memo.data(), memo.size());
  }
};

// Whether another station changed what a form's save writes: any field but
// the stored totals, or the memo when both sides have it.
bool EditedDiffer(int file, const File& f, const Image& a, const Image& b) {
  const auto& d = f.decl();
  for (int i = 0; i < d.fieldCount; ++i) {
    const auto& fd = d.fields[i];
    if (fd.type == st::FieldType::Group || IsKeptTotal(file, i)) continue;
    if (std::memcmp(a.rec.data() + fd.offset, b.rec.data() + fd.offset, fd.size) != 0) return true;
  }
  return !a.memo.empty() && !b.memo.empty() && a.memo != b.memo;
}

// The stored totals of `from` into the record `to`.
void KeepTotals(int file, const File& f, const std::string& from, char* to) {
  const auto& d = f.decl();
  for (int i = 0; i < d.fieldCount; ++i)
    if (IsKeptTotal(file, i)) std::memcpy(to + d.fields[i].offset, from.data() + d.fields[i].offset, d.fields[i].size);
}

// The position of the record `added` (by its primary key) when it is this
// station's own added record; 0 when there is none or it is another's.
st::Position OwnAdded(File& f, const void* added) {
  const auto& d = f.decl();
  const Image keep = Image::of(f);
  int primary = 0;
  for (int i = 0; i < d.keyCount; ++i)
    if (d.keys[i].primary) primary = i;
  std::memcpy(f.record(), added, d.recordSize);
  f.get(Key(f, primary));
  st::Position at = st::errorCode() == 0 ? f.position() : 0;
  if (at) {
    Image known;
    known.rec.resize(d.recordSize);
    known.memo.resize(keep.memo.size());
    if (!f.known(at, known.rec.data(), known.memo.empty() ? nullptr : known.memo.data())) at = -1;
  }
  keep.into(f);
  return at;
}

// What a save found of its record on file, inside its transaction.
enum class Found { Ok, Changed, Gone };

// Reads the record at `pos` inside the transaction and, for a change, judges
// it against the version the form started from (a delete takes the record
// as it stands). With no change, the buffer keeps the
// form's record with the stored totals, and the stored version becomes the
// one this station knows, so the write that follows is checked against it.
Found Stored(const SaveSteps& s, File& f, st::Position pos, const Image& base, Image& fresh) {
  const Image mine = Image::of(f);
  const std::string keyRead = f.keyRead();
  f.reget(pos);
  if (st::errorCode() != 0) {
    mine.into(f);
    return Found::Gone;
  }
  fresh = Image::of(f);
  if (s.request != 3 && EditedDiffer(s.file, f, fresh, base)) return Found::Changed;
  // A delete takes the record as it stands, but only the record the form
  // read: another key at its position is another record (or this one
  // moved by another station), never the user's to delete.
  if (s.request == 3 && !keyRead.empty() && f.keyRead() != keyRead) {
    mine.into(f);
    return Found::Changed;
  }
  f.watch();
  f.reget(pos);
  Image write = mine;
  KeepTotals(s.file, f, fresh.rec, write.rec.data());
  write.into(f);
  if (s.record) KeepTotals(s.file, f, fresh.rec, static_cast<char*>(s.record));
  if (s.stored) std::memcpy(s.stored, fresh.rec.data(), fresh.rec.size());
  return Found::Ok;
}

// Writes the record as the request says. 0 written; 1 failed (warned, rolled
// back); 2 changed by another station (warned, rolled back, re-read); 3 a
// new record's key is taken (warning 24 says all there is to say).
int Write(const SaveSteps& s, bool overOwn) {
  File& f = dict::FileOf(s.file);
  switch (s.request) {
    case 1: {
      if (overOwn)
        f.put();
      else
        f.add();
      if (st::errorCode() == 0) return 0;
      const bool duplicate = st::errorCode() == st::DupKeyErr;
      dict::SaveErrorState();
      if (duplicate) {
        dict::ShowWarningText(24, s.duplicateText ? s.duplicateText() : std::string());
        return 3;
      }
      dict::ShowWarning(14);
      return 1;
    }
    case 2:
      if (s.unchanged) return 0;
      return dict::UpdateCascade(s.file, s.flag);
    case 3:
      return dict::DeleteCascade(s.file);
  }
  return 1;
}

// After a write that failed (said): warning 16 or 18 asks to try again;
// any other answer is followed by the aborted message. The button pressed.
int AskAgain(int request) {
  int answer = 0;
  if (request == 2) answer = dict::ShowWarning(16);
  if (request == 3) answer = dict::ShowWarning(18);
  if (answer != dict::Button_Yes) Say(kAborted, Said::Problem, "", dict::Icon::None);
  return answer;
}

void ShowChanged(int flag) {
  if (flag)
    dict::ShowWarning(38);
  else
    dict::ShowWarningText(15, "Record Changed by Another Station");
}

// The files one save opens and its transaction joins: the economy's, the
// record's file with those its cascades reach (-1: none) and `more`, each
// once.
std::vector<int> SaveFiles(int file, const std::vector<int>& more) {
  std::vector<int> files(kEconomyFiles, kEconomyFiles + kEconomyFileCount);
  if (file >= 0) {
    files.push_back(file);
    for (int below : dict::FilesBelow(file, false)) files.push_back(below);
  }
  files.insert(files.end(), more.begin(), more.end());
  std::vector<int> once;
  for (int f : files)
    if (std::find(once.begin(), once.end(), f) == once.end()) once.push_back(f);
  return once;
}

std::vector<File*> Joined(const std::vector<int>& files) {
  std::vector<File*> joined;
  for (int i : files) joined.push_back(&dict::FileOf(i));
  return joined;
}

// Begins a save's transaction, its upkeep state and messages fresh; false
// (said) when the store refuses it.
bool Begin(const std::vector<File*>& files) {
  ResetUpkeep();
  DropSaid();
  st::begin(std::span<File* const>(files), 2);
  if (st::errorCode() == 0) return true;
  dict::ErrorTold();
  Say("Feil ved lagring av posten: " + std::string(clipView(st::errorText())) +
          "|Forsøk en gang til eller avbryt",
      Said::Problem, "", dict::Icon::None);
  return false;
}

// Ends the transaction unsaved; what the save said is dropped.
void Rollback() {
  if (st::inTransaction()) st::rollback();
  FlushSaid(false);
}

// Commits, then shows what the save said; false (said) when the commit fails.
bool Commit() {
  st::commit();
  if (st::errorCode() != 0) {
    dict::SaveErrorState();
    FlushSaid(false);
    Say(kAborted, Said::Problem, "", dict::Icon::None);
    return false;
  }
  FlushSaid(true);
  dict::GLO_OPPDATERPROSJEKT = 1;
  dict::GLO_OPPDATERBUDSJETT = 1;
  return true;
}

}  // namespace

bool IsKeptTotal(int file, int field) {
  for (const KeptTotals& k : kKept) {
    if (k.file != file) continue;
    const char* name = dict::FileOf(file).decl().fields[field].name;
    for (const char* t : k.fields)
      if (std::strcmp(t, name) == 0) return true;
  }
  return false;
}

SaveResult RunSave(const SaveSteps& s) {
  const std::vector<int> needed = SaveFiles(s.file, s.moreFiles);
  dict::OpenFiles files(needed.data(), static_cast<int>(needed.size()));
  if (!files.opened()) return {};  // a file locked by another station: said
  File& f = dict::FileOf(s.file);
  const std::vector<File*> joined = Joined(needed);

  // The version the form started from: what this station last read under
  // watch or wrote itself, or else the form's opening copy.
  st::Position pos = s.request == 1 ? 0 : f.position();
  Image base;
  base.rec.resize(f.decl().recordSize);
  base.memo.resize(f.memo() ? f.decl().memoSize : 0);
  const auto knownBase = [&](st::Position at) {
    if (f.known(at, base.rec.data(), base.memo.empty() ? nullptr : base.memo.data())) return;
    if (s.old) std::memcpy(base.rec.data(), s.old, base.rec.size());
    base.memo.clear();
  };
  if (pos) knownBase(pos);

  for (;;) {
    if (!Begin(joined)) return {};

    bool overOwn = false;
    Found found = Found::Ok;
    if (s.request == 1 && s.added) {
      const st::Position own = OwnAdded(f, s.added);
      if (own > 0) {
        overOwn = true;
        pos = own;
        knownBase(pos);
      } else if (dict::NumberedRecord::of(f)) {
        // The record the form added for its number is gone: written anew
        // it would stand under a parent another station deleted with it.
        found = Found::Gone;
      }
    }
    if (found == Found::Ok && pos && (s.request != 1 || overOwn)) {
      Image fresh;
      found = Stored(s, f, pos, base, fresh);
    }
    if (found == Found::Ok && s.request != 3 && s.othersUnchanged && !s.othersUnchanged())
      found = Found::Changed;
    if (found == Found::Gone || (found != Found::Ok && s.request == 3)) {
      // Nothing to show again: a record gone (or, for a delete, not the
      // record read) is a failed write, said as any failed write of its
      // kind is, and asked about as one (16, 18).
      Rollback();
      st::setError(found == Found::Gone ? st::RecNotFoundErr : st::RecordChangedErr, f.label());
      dict::SaveErrorState();
      dict::ShowWarningText(s.request == 1 ? 14 : s.request == 2 ? 15 : 17, f.label());
      const int answer = AskAgain(s.request);
      if (answer == dict::Button_Yes) continue;
      SaveResult failed{2, false, answer == dict::Button_No};
      failed.gone = found == Found::Gone && s.request != 3;
      return failed;
    }
    if (found != Found::Ok) {
      Rollback();
      ShowChanged(s.flag);
      // The other station's version, watched, for the form to show and
      // save again.
      if (pos && (s.request != 1 || overOwn)) {
        f.watch();
        f.reget(pos);
      }
      return {2, true, false};
    }

    if (s.check && !s.check()) {
      Rollback();
      return {};
    }
    if (s.before) s.before();
    if (!UpkeepFailed()) {
      const int written = Write(s, overOwn);
      if (written != 0) {
        Rollback();
        if (written == 2) return {2, true, false};
        if (written == 3) return {};
        const int answer = AskAgain(s.request);
        if (answer == dict::Button_Yes) continue;
        return {2, false, answer == dict::Button_No};
      }
      if (s.after) s.after();
      SettleAddedPerioder();
    }
    if (UpkeepFailed()) {
      Rollback();
      if (!Upkeep().refusal.empty())
        Say(Upkeep().refusal, Said::Problem, "Advarsel", dict::Icon::Exclamation);
      else
        Say(s.abortText ? s.abortText() : kAborted, Said::Problem, "", dict::Icon::None);
      return {};
    }
    if (!Commit()) return {};
    return {1, false, false};
  }
}

bool RunWork(const std::function<bool()>& work, const std::vector<int>& moreFiles) {
  const std::vector<int> needed = SaveFiles(-1, moreFiles);
  dict::OpenFiles files(needed.data(), static_cast<int>(needed.size()));
  if (!files.opened()) return false;  // a file locked by another station: said
  if (!Begin(Joined(needed))) return false;
  const bool done = work();
  if (done) SettleAddedPerioder();
  if (!done || UpkeepFailed()) {
    Rollback();
    if (!Upkeep().refusal.empty())
      Say(Upkeep().refusal, Said::Problem, "Advarsel", dict::Icon::Exclamation);
    else if (UpkeepFailed())
      Say(kAborted, Said::Problem, "", dict::Icon::None);
    return false;
  }
  return Commit();
}

}  // namespace tav::budget
