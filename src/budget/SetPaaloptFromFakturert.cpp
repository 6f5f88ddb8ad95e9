/*
 * Sets the accrued amount of every period row of one budget line to the row's invoiced amount,
 * then recomputes the VAT rows of the periods touched. The rows are written first because the VAT
 * sums read them back from the file. A missing line or a failed write ends the work with false.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/save.h"
#include "budget/upkeep.h"
#include "dictionary/open.h"

namespace tav::budget {

bool SetPaaloptFromFakturert(std::string_view project, std::string_view konto) {
  return RunWork([&] {
    BUD.clear();
    BUD.OPPDRAG_NR = project;
    BUD.KONTO_NR = konto;
    if (!Probe(BUD, BUD.BUDSJETT_KEY)) {
      if (!UpkeepFailed()) Say("Angitt budsjettkonto finnes IKKE!");
      return false;
    }
    // A copy, since the VAT posting probes other budget lines into BUD.
    const dict::BudsjettRecord line = BUD;
    std::vector<Periode> touched;
    const std::string p = toCp1252(project), k = toCp1252(konto);
    B_P.clear();
    B_P.OPPDRAG_NR = project;
    B_P.KONTO_NR = konto;
    B_P.setAt(B_P.BUDSJETT_PERIODER_KEY1);
    while (Next(B_P) && SameKey(B_P.OPPDRAG_NR.rawClip(), p) && SameKey(B_P.KONTO_NR.rawClip(), k)) {
      if (!StoreLong(B_P.PAALOPT, B_P.FAKTURERT.get(),
                     TotalName("B_p:Paalopt", B_P.KONTO_NR, B_P.AAR, B_P.PERIODE.get())) ||
          !Put(B_P))
        return false;
      touched.push_back({B_P.AAR.clip(), static_cast<int>(B_P.PERIODE.get())});
    }
    if (UpkeepFailed()) return false;
    // The accrued VAT of those periods follows.
    std::sort(touched.begin(), touched.end());
    // unique drops only neighbouring duplicates, hence the sort: periods 2, 1, 2 of one year
    // become 1, 2.
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    // The line's flags do not change here, so it stands as both before and after.
    PostMvaBudsjett_Perioder(line, line, project, touched);
    return !UpkeepFailed();
  });
}

}  // namespace tav::budget
