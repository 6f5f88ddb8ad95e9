#include "budget/budget.h"
#include "budget/upkeep.h"
#include "dictionary/open.h"

namespace tav::budget {

// Every period is recomputed once per type, whether the line fed the type
// before or after: a line that stops feeding it must leave its rows too.
void PostMvaBudsjett_Perioder(const dict::BudsjettRecord& a, const dict::BudsjettRecord& b,
                              std::string_view project, const std::vector<Periode>& perioder) {
  if (UpkeepFailed() || perioder.empty()) return;
  dict::OpenFiles files{dict::File_Prosjekt};
  PRO.OPPDRAG_NR = project;
  if (!Probe(PRO, PRO.PROSJEKT_KEY)) return;
  if (!PRO.AUTO_AVG_BUDSJ || !PRO.PERIODISERT_BUDSJETT) return;
  const dict::ProsjektRecord pro = PRO;
  for (const Periode& p : perioder)
    for (std::string_view type : {kMvaInn, kMvaUt, kInvAvg})
      if (FeedsType(a, type) || FeedsType(b, type))
        UpdateMvaPeriode(type, KontoForType(pro, type), p.aar, p.periode, project);
}

}  // namespace tav::budget
