/*
 * Makes the program's current project the thread's own when the tag says "Main", and clears the
 * tag so that a later call does not take it again.
 */
#include "dictionary/globals.h"
#include "projects/around_project.h"

namespace tav::projects {

bool TakeCallerTag() {
  using namespace tav::dict;
  if (GLO_KALLER.clip() != "Main") return false;
  GLO_KALLER = "";
  Thr_Oppdrag_Nr = GLO_OPPDRAG_NR.clip();
  return true;
}

}  // namespace tav::projects
