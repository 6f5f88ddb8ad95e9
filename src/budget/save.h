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
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictionary/files.h"
#include "platform/store/file.h"

namespace tav::budget {

struct SaveResult {
  int response = 2;     // 1 saved (a form answers completed), 2 not saved
  bool reread = false;  // another station changed the record first: the buffer
                        // now holds the stored version, for the form to show
  bool close = false;   // the user answered No to "save again?": close unsaved
  bool gone = false;    // another station deleted the record first (said: a
                        // failed write, 14 or 15 with the file's label)
};

// The files every save of the economy opens: those the upkeep of a budget
// line's totals reads and writes (the line and its periods, the invoices
// and invoice lines summed into them, the expected changes and contract
// lines that keep a line, the account plan, the project and its
// assignment for the reserve line).
extern const int kEconomyFiles[];
extern const int kEconomyFileCount;

struct SaveSteps {
  int request = 0;  // 1 insert, 2 change, 3 delete
  int file = -1;    // FileIndex of the record's file; its buffer holds the record
  // Which warning tells the user another station changed the record first:
  // 0 warning 15 "Record Changed by Another Station", 1 warning 38.
  int flag = 0;
  // Insert: the record as the form added it when it opened (its number
  // taken at once, the record then read under watch), or null. The save
  // writes over that record, also when the form has changed its key
  // meanwhile, and adds the record when it is not there, except for the
  // record of a numbered insert (dict::NumberedRecord): gone, its write
  // fails (warning 14), as it would stand under a parent another station
  // deleted with it. A record of that key that this station did not add is
  // another station's: the add is refused as a duplicate.
  const void* added = nullptr;
  // Change and delete: the form's opening copy. What another station may
  // have changed before a change is saved is judged against the version
  // this station last read under watch or wrote itself, and against this
  // copy when the store no longer knows that version. A delete is not
  // judged: it acts on the record as stored when OK is pressed, whoever
  // changed it meanwhile, and its upkeep takes out the stored amounts.
  const void* old = nullptr;
  // Filled inside the transaction, before `check`: the record as stored
  // (change, delete, and an insert over the form's own added record), which
  // the upkeep takes out of the totals in place of the opening copy.
  void* stored = nullptr;
  // The entry's copy of the record to write: its stored totals are set to
  // those on file, as they are in the buffer; a form never writes a total.
  void* record = nullptr;
  // Change: the record equals the form's copy, so nothing is written (the
  // upkeep still runs).
  bool unchanged = false;
  // Warning 24's text for a duplicate key on insert.
  std::function<std::string()> duplicateText;
  // Change and insert: runs in the transaction once the record itself was
  // found as the form started from; false when a further record the save
  // writes over (a project's shared assignment) was changed by another
  // station since the form read it. The save is then answered as for the
  // record itself: warning, nothing written, the record read again.
  std::function<bool()> othersUnchanged;
  // Runs first in the transaction; false refuses the save (its reason said).
  std::function<bool()> check;
  // Upkeep that runs before the record is written, and after it.
  std::function<void()> before;
  std::function<void()> after;
  // Files beyond the economy's and those of the record's own cascades (its
  // file and the files below it) that the save or its upkeep touch (the
  // change orders and contracts a contract line's totals read): opened and
  // joined to the same transaction.
  std::vector<int> moreFiles;
  // The message after a failed upkeep; empty: "Transaksjonen er avbrudt!
  // Forsøk igjen eller avbryt".
  std::function<std::string()> abortText;
};

// The stored totals of a file (fields kept by the upkeep and the integrity
// test, never by a form): a change of them by another station is no reason
// to refuse a form's save, and a form's save leaves them as they are on file.
// A budget line's expected amount is not among them: the budget form sets it
// by hand, and its save writes it.
bool IsKeptTotal(int file, int field);

// Runs one save as described above. A Yes to warning 16 or 18 (save again)
// runs the whole save again in a new transaction. Every file the save
// touches is opened before its transaction begins, so no open waits inside
// it; a file another station keeps locked while a window of the thread
// holds unsaved input refuses the save, with nothing written and the lock
// said (dictionary/open.h).
SaveResult RunSave(const SaveSteps& steps);

// A save of records that no form holds (several period rows, a comment, a
// reserve run): the same transaction, upkeep state and messages, with
// `work` in place of the record's write. `work` answers false to refuse
// (its reason said); a refusal or a failed write rolls everything back.
// True when committed. `moreFiles` join the transaction as SaveSteps's do;
// the files are opened before it begins, as RunSave opens them.
bool RunWork(const std::function<bool()>& work, const std::vector<int>& moreFiles = {});

// ---- the budget's save entries ----
//
// Each runs as one save: all or nothing, every stored total changed by its
// upkeep on a record read inside the transaction.

// Saves the budget line in the thread's Budsjett buffer (1 insert, 2 change,
// 3 delete; `old` the form's opening copy): the line, through its cascades,
// the project's approved and expected totals (what was stored taken out, the
// new line added), the VAT budget lines of the types flagged before or
// after, the VAT period rows of every period of the line when they may have
// changed, and the reserve line. A delete is refused while contract lines,
// expected changes or invoice lines use the account. The line's contract
// and invoiced totals are kept as stored; an automatic expected amount
// (FORV_ENDR, no expected change on the account) is computed from them and
// the line's approved budget inside the save.
SaveResult SaveBudsjett(int request, const dict::BudsjettRecord& old);

// Saves the period row in the thread's Budsjett_Perioder buffer. A new row,
// or one moved to another account, year or period, gets the invoiced amount
// of its period; the VAT period rows of the old and the new period follow.
SaveResult SaveBudsjett_Perioder(int request, const dict::Budsjett_PerioderRecord& old);

// The invoiced amounts of (project, account) by year and period: the
// invoice lines of the account summed by their invoice's year and period.
// Inside a save; an invoice line whose invoice is missing counts nowhere.
struct FakturertPerioder {
  std::map<std::pair<std::string, int>, double> sums;  // by the year's stored text
  double at(std::string_view aar, int periode) const {
    Str<20> year;
    year = aar;
    const auto it = sums.find({std::string(year.rawClip()), periode});
    return it == sums.end() ? 0 : it->second;
  }
};
FakturertPerioder SumFakturertPerioder(std::string_view project, std::string_view konto);

// The invoiced amount of (project, account, year, period), as above.
inline double SumFakturertPeriode(std::string_view project, std::string_view konto,
                                  std::string_view aar, int periode) {
  return SumFakturertPerioder(project, konto).at(aar, periode);
}

// Replaces the period rows of a budget line by one row per period of the
// project's span; accrued and produced amounts of a period still in the span
// are kept. `periodebelop`: the line's budgets divided evenly over the rows.
// Refused (false, nothing changed) while the project has no span.
bool CreateBudsjettPerioder(std::string_view project, std::string_view konto, bool periodebelop);
// The same with the amounts each row gets: those the creation window showed
// for the line as the budget form holds it, saved or not.
struct PeriodeBelop {
  int32_t budsjett1 = 0, budsjett2 = 0;
};
bool CreateBudsjettPerioder(std::string_view project, std::string_view konto, PeriodeBelop belop);

// Sets every period row of the budget line's accrued amount to its invoiced
// amount (whole part); the VAT period rows follow.
bool SetPaaloptFromFakturert(std::string_view project, std::string_view konto);

// Writes only the stored comment of the budget line.
bool SaveBudsjettKommentar(std::string_view project, std::string_view konto,
                           std::string_view kommentar);

// The reserve run the user asks for, as one save.
bool SaveReconcileReserve(std::string_view project, bool budsjett1);

}  // namespace tav::budget
