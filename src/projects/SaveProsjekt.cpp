#include <cstring>

#include "budget/save.h"
#include "budget/upkeep.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "platform/store/error.h"
#include "projects/projects.h"

namespace tav::projects {

using namespace tav::dict;
namespace bud = tav::budget;
namespace st = tav::store;

namespace {

// The record at the position the assignment was read from, into `into`
// (the buffer keeps the form's edits). False when it is gone; a read that
// failed otherwise fails the save.
bool StoredAt(st::Position at, OppdragRecord& into) {
  const OppdragRecord edited = OPP;
  OPP.reget(at);
  const int e = st::errorCode();
  into = OPP;
  static_cast<OppdragRecord&>(OPP) = edited;
  if (e == 0) return true;
  if (e != st::RecNotFoundErr) bud::NoteFailure();
  return false;
}

// Whether the assignment the form read is stored as it read it: another
// station's change of it is not written over. One deleted meanwhile, or
// none read, is added by the write.
bool AssignmentAsRead(const AssignmentRead& read) {
  if (!read.at) return true;
  OppdragRecord stored;
  if (!StoredAt(read.at, stored)) return true;  // gone, or the save fails on its own
  return std::memcmp(&stored, &read.record, sizeof stored) == 0;
}

// The form's assignment written over the record it was read from, under
// the project's number as it now stands (a renumbered project takes its
// assignment along); added when none was read or it is gone. A number
// another assignment holds is a duplicate key: the save fails. `written`
// becomes where it now lies.
void WriteAssignment(const AssignmentRead& read, AssignmentRead& written) {
  OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
  OPP.SAKSBEH = PRO.PROSJEKTLEDER;
  OPP.REG_DATO = bud::Today();
  OPP.REG_IDENT = bud::Ident();
  const OppdragRecord edited = OPP;
  OppdragRecord stored;
  // Read again at its position: the change is made to that record.
  const bool change = read.at && StoredAt(read.at, stored);
  if (change ? bud::Put(OPP) : bud::Append(OPP)) written = {edited, OPP.position()};
}

// The assignment of the project in the buffer, as stored (cleared, with its
// number, when there is none).
AssignmentRead ReadAssignment() {
  OPP.clear();
  OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
  OPP.get(OPP.OPPDRAG_KEY1);
  const bool found = st::errorCode() == 0;
  if (!found) {
    OPP.clear();
    OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
  }
  return AssignmentRead::InBuffer(found);
}

void DeleteAssignment() {
  OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
  if (bud::Probe(OPP, OPP.OPPDRAG_KEY1)) bud::Erase(OPP);
}

}  // namespace

AssignmentRead AssignmentRead::InBuffer(bool found) { return {OPP, found ? OPP.position() : 0}; }

ProsjektSaved SaveProsjekt(int request, const ProsjektRecord& opening, const ProsjektSave& o) {
  ProsjektRecord record = PRO;
  bud::SaveSteps s;
  s.request = request;
  s.file = File_Prosjekt;
  s.flag = 1;
  s.old = &opening;
  s.record = &record;
  s.unchanged = request == 2 && o.unchanged;
  const std::string duplicate = o.duplicateText.empty() ? "Pro:Prosjekt_Key" : o.duplicateText;
  s.duplicateText = [duplicate] { return duplicate; };
  if (!o.abortText.empty()) s.abortText = [text = o.abortText] { return text; };
  s.moreFiles = {File_Medarbeider, File_Prosjektdeltaker, File_Gruppetype, File_Gruppe,
                 File_Framdrift,   File_Finans,           File_Kontr_P};
  AssignmentRead written;
  s.after = [request, &o, &written] {
    if (request == 3) {
      if (o.deleteAssignment) DeleteAssignment();
      return;
    }
    WriteAssignment(o.assignment, written);
  };
  s.othersUnchanged = [&o] { return AssignmentAsRead(o.assignment); };
  ProsjektSaved r;
  static_cast<bud::SaveResult&>(r) = bud::RunSave(s);
  if (r.response == 1) r.assignment = written;
  if (r.response == 1 && request != 3) GLO_OPPDRAG_NR = PRO.OPPDRAG_NR.clip();
  // The form shows both records as the other station left them.
  if (r.reread) r.assignment = ReadAssignment();
  return r;
}

}  // namespace tav::projects
