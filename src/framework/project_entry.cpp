#include "framework/project_entry.h"

#include <string>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/procedures.h"
#include "framework/record.h"

namespace tav::framework {

bool AcceptProjectEntry(tav::ui::Window& w, std::string_view control, bool lookUpBlank) {
  using namespace tav::dict;
  if (Thr_Oppdrag_Nr.blank() && !lookUpBlank) return true;
  PRO.clear();
  PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
  PRO.get(PRO.PROSJEKT_KEY);
  if (ReadOk()) return true;
  if (!CallPicker("SelectProsjekt")) {
    w.select(control);
    return false;
  }
  Thr_Oppdrag_Nr = PRO.OPPDRAG_NR.clip();
  return true;
}

bool PickProject() {
  using namespace tav::dict;
  PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
  if (!CallPicker("SelectProsjekt")) return false;
  Thr_Oppdrag_Nr = PRO.OPPDRAG_NR.clip();
  return true;
}

}  // namespace tav::framework
