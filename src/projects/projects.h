// The projects: the project picker, the project form and the main project
// browse.
#pragma once

#include <string>
#include <string_view>

#include "budget/save.h"
#include "dictionary/files.h"

namespace tav::projects {

// The shared assignment record a project form read, and where it lies.
struct AssignmentRead {
  tav::dict::OppdragRecord record{};  // as read (cleared when none was)
  tav::store::Position at = 0;        // 0: none was read (a number without one)
  // The assignment in the thread's Oppdrag buffer as a read just left it:
  // `found` whether that read found one.
  static AssignmentRead InBuffer(bool found);
};

// What the project form decided before its save.
struct ProsjektSave {
  // A delete takes the shared assignment record with it (the administrator
  // said yes to both questions).
  bool deleteAssignment = false;
  // Warning 24's text for a project number already taken ("" the usual).
  std::string duplicateText;
  // The shared assignment the form read: an insert or change writes the
  // form's assignment over that record, wherever the project's number now
  // points, so a renumbered project takes its assignment along. When
  // another station has changed it since, nothing is saved: warning 38, and
  // the project and the assignment are read again into the buffers (the
  // answer's `reread`). None read, or deleted meanwhile: the assignment is
  // added. A number another assignment holds refuses the save.
  AssignmentRead assignment;
  // The message when the assignment or other upkeep cannot be written (""
  // the usual "Transaksjonen er avbrudt! ...").
  std::string abortText;
  // A change whose project (record and comment) the form left as it read
  // it: the project is not written, its assignment still is.
  bool unchanged = false;
};

struct ProsjektSaved : tav::budget::SaveResult {
  // After a save (response 1) or a read again (`reread`): the assignment
  // as it now stands, the one the form's next save starts from.
  AssignmentRead assignment;
};

// Saves the project in the thread's Prosjekt buffer for `request` (1, 2, 3)
// with its assignment in the Oppdrag buffer, all in one transaction: the
// project (its own fields only, over the stored totals), the key change
// carried to its child records, and the assignment written after it. Any
// failure writes nothing. `opening` is the
// project as stored when the form opened. A save that reached the
// assignment makes the project the current one (GLO_OPPDRAG_NR). A change
// of the project or of its assignment by another station (see
// ProsjektSave::assignment) saves nothing and reads both again.
ProsjektSaved SaveProsjekt(int request, const tav::dict::ProsjektRecord& opening, const ProsjektSave& o);

// Automatic VAT on budget lines switched off: every budget line of
// `project` loses its three VAT flags, in one transaction of its own (its
// failure told as the economy's bulk writes tell theirs). False when not
// done.
bool ClearVatFlags(std::string_view project);

// "Velg prosjekt": the project picker, called on the caller's thread. With
// Thr_Request 4 it hands the chosen project back in the thread's Prosjekt
// and Oppdrag buffers (Thr_Response 1); it never changes the current
// project. Own projects, one leader's, unfinished ones and free text narrow
// the list; the leader and "Kun ikke Avsluttet" are shared with the main
// project browse.
void SelectProsjekt();

// "Skjema Prosjekt": the project form, with Thr_Request 1, 2 or 3 and the
// project and its assignment in the thread's buffers. Saves through
// SaveProsjekt; "Opprett" stores a new project at once and goes on as a
// change.
void FormProsjekt();

// "Skjema medarbeider": one member of a project (the caller sets
// MED:OPPDRAG_NR for an insert). No right is checked.
void FormMedarbeider();

// "Finansiering [nr]": one financing line (the caller sets FIN:OPPDRAG_NR
// for an insert and has the project in the Prosjekt buffer). The line and
// the project's stored PRO:FINANSIERT are written in one transaction on a
// fresh read of the project; the caller's project buffer keeps its edits
// and takes the new total.
void FormFinans();

// "Prosjekter i fenvaldet": the main project browse, on a thread of its
// own. The highlighted project becomes the current one (GLO_OPPDRAG_NR and
// the thread's); its tabs list the current project's groups, financing and
// phases, budget lines, expected changes, contract parties, contracts and
// invoices with their stored totals, and reach their forms by name.
void BrowseProsjekt();

// The picture text of a chosen file: its name without directory and
// without its last 4 characters (the extension and its point).
std::string PictureText(const std::string& file);

// The picture dialog for the project in the Prosjekt buffer, starting at
// its picture or the data set's picture directory; a chosen file becomes
// PRO:BILDEFILE with its PictureText as PRO:BILDETEKST (true).
bool ChooseProsjektBilde();

// Prints the catalogue's "Mappeetikett (Dymo)" for the thread's project on
// the label printer; nothing when the catalogue has no such report.
void PrintMappeetikett();

// Makes the procedures above known by name. Safe to call more than once.
void RegisterProjectsProcedures();

}  // namespace tav::projects
