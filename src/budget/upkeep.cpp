/*
 * Holds the state one save shares on its thread: whether its upkeep failed and why, which period
 * rows it added, and which messages wait for the transaction to end. The first failure wins: after
 * it the store helpers return false without touching the store, so upkeep code may run on and the
 * original cause stays. RunSave and RunWork reset this state before the transaction begins, test
 * it before the commit and flush the messages once the transaction has ended. Recomputed totals
 * are judged here too, so that one too large for its field is refused or left as stored.
 */
#include "budget/upkeep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <vector>

#include "dictionary/globals.h"
#include "dictionary/long_range.h"
#include "dictionary/messages.h"
#include "platform/store/error.h"
#include "platform/text/date.h"

namespace tav::budget {

namespace st = tav::store;

namespace {
thread_local UpkeepState state;

struct Waiting {
  std::string text, title;
  Said kind;
  dict::Icon icon;
};
thread_local std::vector<Waiting> waiting;
// Messages held back by SayLater scopes, and how many of those are open.
thread_local std::vector<Waiting> later;
thread_local int laterScopes = 0;

void show(const std::string& text, const std::string& title, dict::Icon icon) {
  dict::Messages().message(title, text, icon, dict::Button_Ok, dict::Button_Ok);
}
}  // namespace

// Failure details outlive the rollback, as RunSave reads the refusal after it; the next save's
// reset clears them.
void ResetUpkeep() { state = UpkeepState{}; }
bool UpkeepFailed() { return state.failed; }
const UpkeepState& Upkeep() { return state; }

namespace {
bool Same(const AddedPeriode& a, const dict::Budsjett_PerioderRecord& r) {
  return a.periode == r.PERIODE.get() && SameKey(a.project, r.OPPDRAG_NR) && SameKey(a.konto, r.KONTO_NR) &&
         SameKey(a.aar, r.AAR);
}
}  // namespace

// A row already noted is skipped, so the list holds each key once.
void NotePeriodeAdded(const dict::Budsjett_PerioderRecord& row) {
  if (PeriodeAdded(row)) return;
  state.addedPerioder.push_back({row.OPPDRAG_NR, row.KONTO_NR, row.AAR, static_cast<int>(row.PERIODE.get())});
}

bool PeriodeAdded(const dict::Budsjett_PerioderRecord& row) {
  for (const AddedPeriode& a : state.addedPerioder)
    if (Same(a, row)) return true;
  return false;
}

// Call it straight after the failing store operation, since it copies the store's current error.
void NoteFailure() {
  if (state.failed) return;
  state.failed = true;
  state.code = st::errorCode();
  state.text = st::errorText();
  state.file = st::errorFile();
  if (state.code == 0) {
    // A failure the store did not report (a refusal of the upkeep itself).
    state.code = st::RecNotFoundErr;
    state.text = st::standardErrorText(state.code);
  }
}

void NoteFailure(int code, std::string_view file) {
  if (state.failed) return;
  state.failed = true;
  state.code = code;
  state.text = st::standardErrorText(code);
  state.file = std::string(file);
  // Sets the store's own error as well, so code reading st::errorCode() sees the same failure.
  st::setError(code, state.file);
}

// Leaves the error code alone; a non-empty refusal is what makes RunSave show this text instead of
// the aborted message.
void NoteRefusal(std::string_view text) {
  if (state.failed) return;
  state.failed = true;
  state.refusal = std::string(text);
}

std::string TotalName(std::string_view total, const Str<8>& konto) {
  return std::string(total) + " kto: " + konto.clip();
}

std::string TotalName(std::string_view total, const Str<8>& konto, const Str<4>& aar, int periode) {
  return TotalName(total, konto) + " Periode: " + aar.clip() + "/" + std::to_string(periode);
}

bool LongAllowed(double value, bool fits, std::string_view total) {
  if (state.failed) return false;
  if (fits) return true;
  NoteRefusal(dict::LongRangeText(total, value));
  // No earlier failure can exist here, so the total and value belong to the refusal just noted.
  state.refusedTotal = std::string(total);
  state.refusedValue = value;
  return false;
}

namespace {
thread_local bool tRefuseSums = false;

// How far a sum lies past the range (0 inside it).
double Beyond(double v) {
  // The fraction is dropped first: kLongMax + 0.9 is inside the range, kLongMax + 5.7 lies 5 past
  // it.
  const double t = std::trunc(v);
  // True for NaN alone, which then counts as infinitely far out.
  if (!(t == t)) return HUGE_VAL;
  if (t > static_cast<double>(kLongMax)) return t - static_cast<double>(kLongMax);
  if (t < static_cast<double>(kLongMin)) return static_cast<double>(kLongMin) - t;
  return 0;
}
}  // namespace

RefuseSumsPastRange::RefuseSumsPastRange() : was_(tRefuseSums) { tRefuseSums = true; }
// Restoring the former value rather than false lets these scopes nest.
RefuseSumsPastRange::~RefuseSumsPastRange() { tRefuseSums = was_; }

namespace {
// What becomes of a total worked out again as `now`: stored (1), kept as it
// is stored (0), or the save refused (-1). `was` is the total as worked out
// before the save, or null when that is not known.
int Judged(double now, const double* was, std::string_view total) {
  if (LongFits(now)) return 1;
  // A total already out of range does not block a save that makes it no worse: from 100 past the
  // limit to 40 past keeps the stored value, from 40 to 100 is refused.
  if (was && Beyond(now) <= Beyond(*was)) return 0;
  LongAllowed(now, false, total);
  return -1;
}
}  // namespace

// The spans run parallel by index. After false the flags in `store` may be only partly judged and
// must not be used.
bool JudgeSums(std::span<const double> now, std::span<const std::string> names,
               const std::function<void(std::span<double>)>& before, std::span<bool> store) {
  std::fill(store.begin(), store.end(), true);
  if (state.failed) return false;
  if (std::all_of(now.begin(), now.end(), [](double v) { return LongFits(v); })) return true;

  // The former sums are read as a part of no save: a read that fails there
  // leaves them unknown, and the save's own state as it was.
  std::vector<double> was(now.size(), 0.0);
  bool known = false;
  if (!tRefuseSums) {
    // The read helpers called by `before` note failures in the thread's state, so they get a fresh
    // one, and the save's own is put back after.
    const UpkeepState kept = state;
    state = UpkeepState{};
    known = st::readCommitted([&] { before(was); }) && !state.failed;
    state = kept;
  }
  for (size_t i = 0; i < now.size(); ++i) {
    const int j = Judged(now[i], known ? &was[i] : nullptr, names[i]);
    if (j < 0) return false;
    store[i] = j > 0;
  }
  return true;
}

bool StoreSums(std::span<Long* const> fields, std::span<const double> sums,
               std::span<const std::string> names, std::span<const bool> store) {
  // Fields flagged false keep their stored value. The first field StoreLong rejects ends the loop,
  // with earlier ones already set in the buffer.
  for (size_t i = 0; i < fields.size(); ++i)
    if (store[i] && !StoreLong(*fields[i], sums[i], names[i])) return false;
  return !state.failed;
}

bool StoreSum(Long& field, double now, double was, std::string_view total) {
  if (state.failed) return false;
  const int j = Judged(now, tRefuseSums ? nullptr : &was, total);
  if (j > 0) return StoreLong(field, now, total);
  // Keeping the stored value (0) counts as success, with the field untouched.
  return j == 0;
}

// For a record that must exist: not finding it fails the save, unlike in Probe.
bool Fetch(File& f, const Key& k) {
  if (state.failed) return false;
  f.get(k);
  if (st::errorCode() == 0) return true;
  NoteFailure();
  return false;
}

// False means either absent or failed; UpkeepFailed() tells which.
bool Probe(File& f, const Key& k) {
  if (state.failed) return false;
  f.get(k);
  const int e = st::errorCode();
  if (e == 0) return true;
  if (e != st::RecNotFoundErr) NoteFailure();
  return false;
}

bool Put(File& f) {
  if (state.failed) return false;
  f.putRead();
  if (st::errorCode() == 0) return true;
  NoteFailure();
  return false;
}

bool Append(File& f) {
  if (state.failed) return false;
  f.add();
  if (st::errorCode() == 0) return true;
  NoteFailure();
  return false;
}

bool Erase(File& f) {
  if (state.failed) return false;
  f.eraseRead();
  if (st::errorCode() == 0) return true;
  NoteFailure();
  return false;
}

// The end of the records is no failure, but a loop on this also ends on a read error, so test
// UpkeepFailed() after it.
bool Next(File& f) {
  if (state.failed) return false;
  f.next();
  const int e = st::errorCode();
  if (e == 0) return true;
  if (e != st::NoRecErr) NoteFailure();
  return false;
}

bool SameKey(std::string_view a, std::string_view b) {
  a = clipView(a);
  b = clipView(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upperCp1252(static_cast<unsigned char>(a[i])) !=
        upperCp1252(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The count of exceptions in flight is kept so the destructor can tell whether its scope is being
// left by a new one.
KeepBuffer::KeepBuffer(File& f) : f_(f), at_(f.current()), unwinding_(std::uncaught_exceptions()) {
  const auto& d = f.decl();
  bytes_.assign(static_cast<const char*>(f.record()), d.recordSize);
  if (f.memo() && d.memoSize) memo_.assign(f.memo(), d.memoSize);
}

KeepBuffer::~KeepBuffer() noexcept(false) {
  // The error state belongs to whoever runs after us; a re-read must not
  // leave its own result there.
  const st::KeptError kept;
  bool reread = false, failed = false;
  // A refused read would throw out of this destructor (inside a form's
  // act): the buffer is given back first, and the act stopped after.
  const st::ReadFailureHook hook = st::setReadFailureHook(nullptr);
  if (at_.pos != 0) {
    const unsigned failedBefore = st::failedReads();
    // A re-read is preferred to the copy because the record may have been written meanwhile; the
    // copy serves when there was no position or the read fails.
    f_.reget(at_.pos);
    reread = st::errorCode() == 0;
    failed = st::failedReads() != failedBefore;
  }
  st::setReadFailureHook(hook);
  if (!reread) giveBack();
  kept.restore();
  // Throwing while another exception unwinds would end the program, so the hook runs only if none
  // has started since construction.
  if (failed && hook && std::uncaught_exceptions() == unwinding_) hook();
}

void KeepBuffer::giveBack() {
  std::memcpy(f_.record(), bytes_.data(), bytes_.size());
  if (!memo_.empty()) std::memcpy(f_.memo(), memo_.data(), memo_.size());
  f_.restoreCurrent(at_);
}

namespace {
// Shared by all threads, unlike the state above; 0 means no fixed day, so the real date is used.
std::atomic<int32_t> fixedToday{0};
}  // namespace

int32_t Today() {
  const int32_t d = fixedToday.load(std::memory_order_relaxed);
  return d ? d : tav::Today();
}

void SetFixedToday(int32_t day) { fixedToday.store(day, std::memory_order_relaxed); }

std::string Ident() { return dict::Glo_Ident.clip(); }

void Say(std::string_view text, Said kind, std::string_view title, dict::Icon icon) {
  Waiting m{std::string(text), std::string(title), kind, icon};
  // The transaction is tested first: a message said inside one waits for its outcome even within a
  // SayLater scope, and FlushSaid then passes it on to that scope.
  if (st::inTransaction())
    waiting.push_back(std::move(m));
  else if (laterScopes > 0)
    later.push_back(std::move(m));
  else
    show(m.text, m.title, m.icon);
}

void FlushSaid(bool committed) {
  std::vector<Waiting> w;
  // Swapped out first, so a message said while a box is showing cannot alter the list being
  // walked.
  w.swap(waiting);
  for (auto& m : w) {
    // After a rollback only problems are still worth telling; other messages spoke of work that
    // was undone.
    if (!committed && m.kind != Said::Problem) continue;
    if (laterScopes > 0)
      later.push_back(std::move(m));
    else
      show(m.text, m.title, m.icon);
  }
}

void DropSaid() { waiting.clear(); }

SayLater::SayLater() : from_(later.size()) { ++laterScopes; }

SayLater::~SayLater() {
  if (done_) return;
  --laterScopes;
  // Without now(), this scope's messages are dropped and those held before it stay: with 2 held at
  // the start and 5 now, the last 3 go. The min keeps resize from adding blank ones.
  later.resize(std::min(later.size(), from_));
}

void SayLater::now() {
  if (done_) return;
  done_ = true;
  // An inner scope leaves its messages for the outer one; the outermost shows them all in order.
  if (--laterScopes > 0) return;
  std::vector<Waiting> w;
  w.swap(later);
  for (const auto& m : w) show(m.text, m.title, m.icon);
}

}  // namespace tav::budget
