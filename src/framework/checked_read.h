// The existence reads of a form's OK checks and look-ups.
//
// A record that is not there and a read that failed are different answers.
// A read refused for a lock another station holds (or for a broken file)
// says nothing about the record: it is never reported as missing and never
// opens a picker. The user is told the save failed, as when a save's
// transaction cannot begin, and the form stays open for another OK or
// Cancel.
#pragma once

#include <string>

#include "framework/act.h"
#include "platform/store/file.h"

namespace tav::ui {
class Window;
}

namespace tav::framework {

enum class Exists { Yes, No, Failed };

// What the last read on this thread answered: Yes it found its record, No
// the record (or any record at all) is not there, Failed anything else.
Exists LastRead();

// "Feil ved lagring av posten: " + the error text + "|Forsøk en gang til
// eller avbryt", the message of a save that could not be made (the thread's
// error, told as dict::ErrorTold notes).
void SaySaveFailure(const std::string& errorText);

// The same for the failure of the last read.
void SayReadFailed();

// The answer of a read just made (ReadOrClear, a get): Yes when `found`,
// else No or Failed; Failed has been said.
Exists Checked(bool found);

// The answer of `read` (a read of the caller's that returns whether it
// found its record), made without stopping the act it is part of (act.h):
// Failed has been said, and Required() stops the act on it with its field
// selected.
template <class Read>
Exists CheckRead(Read read) {
  NoAct plain;
  return Checked(read());
}

// Reads `f` by `key` from the key fields in its buffer, as ReadOrClear does
// (a record not found leaves the buffer cleared), as CheckRead does.
Exists ReadChecked(tav::store::File& f, const tav::store::Key& key);

// The same, the key fields set by `prime` on a cleared buffer.
template <class Prime>
Exists ReadChecked(tav::store::File& f, const tav::store::Key& key, Prime prime) {
  f.clear();
  prime();
  return ReadChecked(f, key);
}

// An OK check that the record a field names exists, given the read's
// answer: true on Yes. Otherwise the field `focus` is selected for the user
// to put right; a missing record is said as `missing` (after a beep when
// `withBeep`); a failed read was said already, and stops the act (the
// buffers go back as the act found them).
bool Required(Exists e, tav::ui::Window& w, const char* focus, const std::string& missing, bool withBeep = true);

}  // namespace tav::framework
