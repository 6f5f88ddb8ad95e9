// The two files every thread shares: Saksbeh and Datasett.
//
// Each has one record buffer and one current record for the program. A
// thread that sets a key, reads and takes the record out holds the file for
// that short sequence (Hold), so that no other thread's read moves the
// buffer in between; what it keeps is its own copy. Windows show and edit
// copies, never the shared buffer itself: a case officer is read into the
// caller's record (ReadSaksbeh), the officers are listed from copies
// (SaksbehRows), a picker's choice is handed to its caller as a copy (Pick),
// the windows that list and edit the officers work on their thread's own
// structure of the file (ThreadSaksbeh), and the data files' paths and every
// other use of the data set read the data set in force, copied when it was
// chosen (DatasettInForce).
//
// A hold is never kept across a wait for the user: a standard warning said
// under it (a failed read or write inside a referential-integrity entry) is
// shown when the thread's last hold has ended. Nor is a shared file opened or
// closed under it: its use counter's lock is taken before the file's.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/files.h"
#include "dictionary/messages.h"
#include "platform/store/file.h"

namespace tav::dict {

// Keeps the shared file `f` to this thread for the scope (nothing for a
// per-thread file); holds nest.
class Hold {
 public:
  explicit Hold(tav::store::File& f);
  ~Hold();
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  std::optional<tav::store::Hold> hold_;
  bool counted_ = false;
};

// Whether this thread holds a shared file now.
bool Holding();
// A standard warning said while Holding(): shown (title, text, icon) when
// the thread's last hold ends.
void SayAfterHold(std::string title, std::string text, Icon icon);

// The case officer `ident`, read by SBH:SAKSBEH_KEY under the file's hold
// and copied into `out`; when there is none, `out` is cleared (and so is the
// shared buffer, as the reads always left it). True when found; the read's
// error stays the thread's, so a caller tells a missing officer from a read
// that failed. The file must be open.
bool ReadSaksbeh(const Str<10>& ident, SaksbehRecord& out);

// Every case officer in ident order, read under one hold and copied into
// `out`. False when the walk failed (its error stays the thread's; `out`
// holds the officers read before).
bool SaksbehRows(std::vector<SaksbehRecord>& out);

// This thread's own structure of the case-officer file: the windows that
// list and edit case officers read, locate and filter in it, so no other
// thread's read moves their record. Opened with OpenThreadSaksbeh.
Saksbeh_File& ThreadSaksbeh();
// Opens ThreadSaksbeh() for the scope when it is not open yet on this
// thread (a list further up the thread may have it open), as OpenDataFile
// opens: opened() is false when the open was refused for a lock (said).
class OpenThreadSaksbeh {
 public:
  OpenThreadSaksbeh();
  ~OpenThreadSaksbeh();
  OpenThreadSaksbeh(const OpenThreadSaksbeh&) = delete;
  OpenThreadSaksbeh& operator=(const OpenThreadSaksbeh&) = delete;

  bool opened() const { return !refused_; }

 private:
  bool closes_ = false;
  bool refused_ = false;
};

// A picker's choice in the shared file `f`: `rec` is put into its buffer
// under the hold (the choice lands there, as it always did) and kept as this
// thread's copy, which the caller takes however another thread has moved
// the buffer since.
void Pick(tav::store::File& f, const void* rec);
// Forgets this thread's copy of a choice in `f` (a picker is about to run).
void ForgetPick(const tav::store::File& f);
// This thread's copy of the last choice in `f`; nullptr when none was made
// since it was last forgotten.
const void* Picked(const tav::store::File& f);
// `member`, a field of the shared file `f`'s buffer, as this thread's picker
// chose it: from the copy of the choice when there is one, else from the
// buffer (read under the hold). The copy is used once.
template <class T>
T PickedField(tav::store::File& f, const T& member) {
  Hold h(f);
  const char* p = static_cast<const char*>(Picked(f));
  if (!p) return member;
  T v;
  const size_t at = reinterpret_cast<const char*>(&member) - static_cast<const char*>(f.record());
  std::memcpy(&v, p + at, sizeof(T));
  ForgetPick(f);
  return v;
}

// The data set in force: a copy of the shared Datasett buffer taken when the
// data set was chosen (at start-up, by the data-set window). The data files'
// paths, the settings of the data set and every directory the program
// builds a path in come from it, whatever the data-set window's list has
// since moved into the buffer.
DatasettRecord DatasettInForce();
// Copies the shared Datasett buffer (under its hold) as the data set in force.
void PutDatasettInForce();

}  // namespace tav::dict
