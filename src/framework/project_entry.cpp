/*
 * Carries the current project number to the picker in the PRO buffer and takes the chosen one back
 * from it.
 */
#include "framework/project_entry.h"

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/procedures.h"

namespace tav::framework {

bool PickProject() {
  using namespace tav::dict;
  PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
  if (!CallPicker("SelectProsjekt")) return false;
  Thr_Oppdrag_Nr = PRO.OPPDRAG_NR.clip();
  return true;
}

}  // namespace tav::framework
