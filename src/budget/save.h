// The protocol every windowless save of the economy follows.
//
// A save begins a transaction (2-second timeout) over every file it may
// write, the record's own file included, writes the record through the
// referential-integrity entries, runs the upkeep of the stored totals, and
// commits. Any failure rolls all of it back, and the caller is told the
// record was not saved. Messages are shown only once the transaction has
// ended: a box never holds a transaction open.
#pragma once

#include <functional>
#include <string>

#include "platform/store/file.h"

namespace tav::budget {

struct SaveResult {
  int response = 2;     // 1 saved (a form answers completed), 2 not saved
  bool reread = false;  // another station changed the record first: the buffer
                        // now holds the stored version, for the form to show
  bool close = false;   // the user answered No to "save again?": close unsaved
};

// The files a save of a contract line, invoice line, invoice, contract or
// expected change may write, directly or through its cascades and upkeep.
extern const int kEconomyFiles[];
extern const int kEconomyFileCount;

struct SaveSteps {
  int request = 0;  // 1 insert, 2 change, 3 delete
  int file = -1;    // FileIndex of the record's file; its buffer holds the record
  // Insert: the record as the form added it when it opened (its number
  // taken at once), or null. The save writes over that record, also when the
  // form has changed its key meanwhile, and adds the record when it is not
  // there.
  const void* added = nullptr;
  // Change: the record equals the form's copy, so nothing is written (the
  // upkeep still runs).
  bool unchanged = false;
  // Warning 24's text for a duplicate key on insert.
  std::function<std::string()> duplicateText;
  // Runs first in the transaction; false refuses the save (its reason said).
  std::function<bool()> check;
  // Upkeep that runs before the record is written, and after it.
  std::function<void()> before;
  std::function<void()> after;
  // The message after a failed upkeep; empty: "Transaksjonen er avbrudt!
  // Forsøk igjen eller avbryt".
  std::function<std::string()> abortText;
};

// Runs one save as described above. A Yes to warning 16 or 18 (save again)
// runs the whole save again in a new transaction.
SaveResult RunSave(const SaveSteps& steps);

}  // namespace tav::budget
