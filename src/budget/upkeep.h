// The machinery the upkeep of stored totals runs on: the failure state of a
// save, record access that notes failures, and messages that wait for the
// transaction to end.
//
// A save is all or nothing. Its upkeep reads every record it changes by key
// inside the save's transaction, changes it and writes it back; the first
// failed read or write is kept in the thread's upkeep state and every later
// operation through these helpers is skipped, so the save rolls back with
// nothing half done. A record the upkeep must change that is missing is such
// a failure: a write never lands on whatever the buffer held.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "dictionary/files.h"
#include "dictionary/messages.h"
#include "platform/store/file.h"

namespace tav::budget {

using tav::store::File;
using tav::store::Key;

// ---- the failure state of the save running on this thread ----

// A period row the save added because it was missing: its key fields.
struct AddedPeriode {
  Str<8> project, konto;
  Str<4> aar;
  int periode = 0;
};

struct UpkeepState {
  bool failed = false;
  int code = 0;          // the store's error code
  std::string text;      // its text (cut to 32 characters where shown)
  std::string file;      // the label of the file
  std::string refusal;   // a refusal's own words, said in place of the abort
  std::string refusedTotal;  // the total a refusal of a value past its field names
  double refusedValue = 0;   // and that value
  std::vector<AddedPeriode> addedPerioder;
};

void ResetUpkeep();
bool UpkeepFailed();
const UpkeepState& Upkeep();
// Keeps the store's current error as the save's failure (the first one wins).
void NoteFailure();
// Keeps a failure the upkeep itself found (a missing record, a refusal).
void NoteFailure(int code, std::string_view file);
// Refuses the save with `text`, which the user is told in place of the
// transaction's abort once everything is rolled back.
void NoteRefusal(std::string_view text);

// Stores a whole-number total (`total` names it as the log does:
// "Pro:Budsjett"). A value outside what a LONG holds refuses the save with
// words that name the total and the limit, and the field keeps its value; a
// wrapped value is never written. A total changed by a difference starts
// from a stored value, always inside the range, so a change back toward it
// is never refused; a total worked out again from all its lines goes
// through JudgeSums.
// Whether a value may be stored in a total: false when the save failed
// before, or (refused as above) when the value does not fit.
bool LongAllowed(double value, bool fits, std::string_view total);
template <class V>
bool StoreLong(Long& field, V value, std::string_view total) {
  static_assert(std::is_arithmetic_v<V>);
  if (!LongAllowed(static_cast<double>(value), LongFits(value), total)) return false;
  field = value;  // a whole number as it is, a real truncated toward zero
  return true;
}
template <class T>
bool StoreLong(Long& field, const Num<T>& value, std::string_view total) {
  return StoreLong(field, value.get(), total);
}
// A group of totals worked out again from all their lines (`now`, named as
// StoreLong names them), judged before any of them is stored: `store` says
// which are, and false refuses the save. A sum that fits is stored. One past
// the range is judged against the same sum over the data as it stood before
// the save, which `before` works out (through the helpers below; run only for
// such a sum): no farther past the range than it was (data written before
// sums were checked), the total keeps its stored value and the save goes on,
// for the integrity test to report; otherwise the save is refused as
// StoreLong refuses it. A sum whose former value cannot be read is refused.
bool JudgeSums(std::span<const double> now, std::span<const std::string> names,
               const std::function<void(std::span<double>)>& before, std::span<bool> store);
// Stores each sum JudgeSums said to store into its field (`fields` in the
// order of the sums); the others keep what they hold. False when the save
// failed before.
bool StoreSums(std::span<Long* const> fields, std::span<const double> sums,
               std::span<const std::string> names, std::span<const bool> store);
// The same for one total worked out again from its own record's figures:
// `was` is what the same working out gave on them before this change.
// False when the save is refused (or failed before).
bool StoreSum(Long& field, double now, double was, std::string_view total);
// Within its scope on a thread, JudgeSums and StoreSum refuse every sum past the range
// (the integrity test, which logs what cannot be stored, judges no save).
class RefuseSumsPastRange {
 public:
  RefuseSumsPastRange();
  ~RefuseSumsPastRange();
  RefuseSumsPastRange(const RefuseSumsPastRange&) = delete;
  RefuseSumsPastRange& operator=(const RefuseSumsPastRange&) = delete;

 private:
  bool was_;
};

// A total's name with its budget line's account ("Bud:Forventet kto: 2300"),
// and with a period row's year and period.
std::string TotalName(std::string_view total, const Str<8>& konto);
std::string TotalName(std::string_view total, const Str<8>& konto, const Str<4>& aar, int periode);
// The same for a change of the total by `delta`, summed in 64 bits.
inline bool AddLong(Long& field, long long delta, std::string_view total) {
  return StoreLong(field, static_cast<long long>(field.get()) + delta, total);
}

// A period row added by this save: no change is posted to it, since its
// invoiced amount is set from the period's invoice lines once the save's
// own record is written (SettleAddedPerioder).
void NotePeriodeAdded(const dict::Budsjett_PerioderRecord& row);
bool PeriodeAdded(const dict::Budsjett_PerioderRecord& row);

// Reads the record whose key fields the buffer holds; a missing record or a
// failed read is a failure of the save.
bool Fetch(File& f, const Key& k);
// The same, but a missing record only answers false (the buffer is cleared,
// key fields kept); any other failed read is a failure of the save.
bool Probe(File& f, const Key& k);
bool Put(File& f);
bool Append(File& f);
bool Erase(File& f);

// Reads the next record of a walk: true with a record, false at the end
// (error 33) or after a failure (noted).
bool Next(File& f);

// Key text as the keys compare it: trailing blanks and letter case ignored.
bool SameKey(std::string_view a, std::string_view b);
template <size_t N, size_t M>
bool SameKey(const Str<N>& a, const Str<M>& b) {
  return SameKey(a.rawClip(), b.rawClip());
}

// Keeps a file's buffer (record and memo) and its current record, and gives
// them back at scope end: the record is read again at the kept position, so
// the caller finds what is now on disk there; a buffer that held no stored
// record, or whose re-read failed, gets its bytes and current record back.
// A re-read refused inside a form's act stops the act once the buffer is
// back (the scope was not already left by an exception).
class KeepBuffer {
 public:
  explicit KeepBuffer(File& f);
  ~KeepBuffer() noexcept(false);
  KeepBuffer(const KeepBuffer&) = delete;
  KeepBuffer& operator=(const KeepBuffer&) = delete;

 private:
  void giveBack();

  File& f_;
  File::Current at_;
  int unwinding_;  // exceptions in flight when the scope began
  std::string bytes_;
  std::string memo_;
};

// Today as a day number, and the logged-in user's ident (registration stamps).
int32_t Today();
// Makes Today() answer `day` on every thread (0: the calendar again), for
// generated data that must come out the same whatever day it is made.
void SetFixedToday(int32_t day);
std::string Ident();

// ---- messages ----

// What a message tells: a problem is said whatever becomes of the save; a
// notice of work done is said only when that work was committed.
enum class Said { Problem, Done };

// A message box with the information icon unless another is given (and no
// title unless given). Inside a transaction it waits until the transaction
// has ended (FlushSaid): a box never holds a transaction open.
void Say(std::string_view text, Said kind = Said::Problem, std::string_view title = "",
         dict::Icon icon = dict::Icon::Information);
// Shows the waiting messages in order: all of them after a commit, the
// problems only after a rollback.
void FlushSaid(bool committed);
// Forgets the waiting messages.
void DropSaid();

// Holds back what Say and FlushSaid would show until now(). A message box
// shows the windows of its thread as their buffers hold them at that
// moment: work that borrows a form's buffers says what it has to say once
// it has given them back, so the form behind the box shows what the user
// left there. Scopes nest; the outermost one's now() shows what they held.
class SayLater {
 public:
  SayLater();
  // What the scope held and did not show is dropped: the work was left by
  // an exception (a halt, a stopped act) and its messages with it.
  ~SayLater();
  SayLater(const SayLater&) = delete;
  SayLater& operator=(const SayLater&) = delete;
  void now();

 private:
  size_t from_;
  bool done_ = false;
};

}  // namespace tav::budget
