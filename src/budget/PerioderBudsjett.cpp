/*
 * Lists the year and period pairs stored for one project and account, sorted and without repeats,
 * by walking the rows in key order until either value changes; the list is empty if the upkeep has
 * already failed.
 */
#include <algorithm>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "dictionary/open.h"

namespace tav::budget {

std::vector<Periode> PerioderBudsjett(std::string_view project, std::string_view konto) {
  std::vector<Periode> out;
  if (UpkeepFailed()) return out;
  dict::OpenFiles files{dict::File_Budsjett_Perioder};
  KeepBuffer keep(B_P);
  B_P.clear();
  B_P.OPPDRAG_NR = project;
  B_P.KONTO_NR = konto;
  B_P.setAt(B_P.BUDSJETT_PERIODER_KEY1);
  const std::string p = toCp1252(project), k = toCp1252(konto);
  while (Next(B_P) && SameKey(B_P.OPPDRAG_NR.rawClip(), p) && SameKey(B_P.KONTO_NR.rawClip(), k))
    out.push_back({B_P.AAR.clip(), static_cast<int>(B_P.PERIODE.get())});
  // unique drops only neighbouring repeats, so the sort must come first.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace tav::budget
