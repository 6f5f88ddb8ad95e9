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

namespace {

// The assignment the project belongs to, with the form's edits, written
// over the stored one (added when there is none).
void WriteAssignment() {
  const OppdragRecord edited = OPP;
  OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
  const bool stored = bud::Probe(OPP, OPP.OPPDRAG_KEY1);
  if (bud::UpkeepFailed()) return;
  static_cast<OppdragRecord&>(OPP) = edited;
  OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
  OPP.SAKSBEH = PRO.PROSJEKTLEDER;
  OPP.REG_DATO = bud::Today();
  OPP.REG_IDENT = bud::Ident();
  if (stored)
    bud::Put(OPP);
  else
    bud::Append(OPP);
}

// Whether the assignment of the project being saved is stored as `read`
// (the form's read of it): another station's change of it is not written
// over. An assignment read under another number (the project is being
// renumbered) tells nothing of the one the save writes.
bool AssignmentAsRead(const OppdragRecord& read) {
  if (!read.OPPDRAG_NR.blank() && !bud::SameKey(read.OPPDRAG_NR, PRO.OPPDRAG_NR)) return true;
  const OppdragRecord edited = OPP;
  OPP.clear();
  OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
  bud::Probe(OPP, OPP.OPPDRAG_KEY1);  // none: cleared, the number kept
  const OppdragRecord stored = OPP;
  static_cast<OppdragRecord&>(OPP) = edited;
  if (bud::UpkeepFailed()) return true;  // the save fails on its own
  OppdragRecord was = read;
  was.OPPDRAG_NR = stored.OPPDRAG_NR;
  return std::memcmp(&was, &stored, sizeof stored) == 0;
}

// The assignment of the project in the buffer, as stored (cleared, with its
// number, when there is none).
void ReadAssignment() {
  OPP.clear();
  OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
  OPP.get(OPP.OPPDRAG_KEY1);
  if (tav::store::errorCode() == 0) return;
  OPP.clear();
  OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
}

void DeleteAssignment() {
  OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
  if (bud::Probe(OPP, OPP.OPPDRAG_KEY1)) bud::Erase(OPP);
}

}  // namespace

bud::SaveResult SaveProsjekt(int request, const ProsjektRecord& opening, const ProsjektSave& o) {
  ProsjektRecord record = PRO;
  bud::SaveSteps s;
  s.request = request;
  s.file = File_Prosjekt;
  s.flag = 1;
  s.old = &opening;
  s.record = &record;
  const std::string duplicate = o.duplicateText.empty() ? "Pro:Prosjekt_Key" : o.duplicateText;
  s.duplicateText = [duplicate] { return duplicate; };
  if (!o.abortText.empty()) s.abortText = [text = o.abortText] { return text; };
  s.moreFiles = {File_Medarbeider, File_Prosjektdeltaker, File_Gruppetype, File_Gruppe,
                 File_Framdrift,   File_Finans,           File_Kontr_P};
  s.after = [request, &o] {
    if (request == 3) {
      if (o.deleteAssignment) DeleteAssignment();
      return;
    }
    WriteAssignment();
  };
  if (o.assignmentRead) s.othersUnchanged = [&o] { return AssignmentAsRead(*o.assignmentRead); };
  const bud::SaveResult r = bud::RunSave(s);
  if (r.response == 1 && request != 3) GLO_OPPDRAG_NR = PRO.OPPDRAG_NR.clip();
  // The form shows both records as the other station left them.
  if (r.reread) ReadAssignment();
  return r;
}

}  // namespace tav::projects
