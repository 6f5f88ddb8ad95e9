/*
 * Looks for a second group type with the same project and code by walking the key from those
 * values, telling records apart by position because their key values are equal.
 */
#include "budget/upkeep.h"
#include "dictionary/files.h"
#include "platform/store/error.h"
#include "projects/around_project.h"

namespace tav::projects {

bool OtherGruppetypeHasCode(const std::string& project, const std::string& code) {
  using namespace tav::dict;
  namespace st = tav::store;
  // Position and contents are kept separately: the buffer may hold edits that the stored record
  // lacks.
  const st::Position own = GRT.position();
  const GruppetypeRecord kept = GRT;
  GRT.OPPDRAG_NR = project;
  GRT.KODE = code;
  GRT.setAt(GRT.GRUPPETYPE_KEY);
  bool other = false;
  for (GRT.next(); st::errorCode() == st::NoError; GRT.next()) {
    if (!tav::budget::SameKey(GRT.OPPDRAG_NR.rawClip(), project) ||
        !tav::budget::SameKey(GRT.KODE.rawClip(), code))
      break;
    if (GRT.position() != own) {
      other = true;
      break;
    }
  }
  // The write that follows changes the record last read: that is this one.
  if (own) GRT.reget(own);
  // Must come after reget, which fills the buffer with the stored record and would otherwise wipe
  // the caller's edits.
  static_cast<GruppetypeRecord&>(GRT) = kept;
  return other;
}

}  // namespace tav::projects
