#include <cstdint>
#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/save.h"
#include "budget/upkeep.h"
#include "dictionary/integrity.h"
#include "dictionary/open.h"

namespace tav::budget {

namespace {

const char* const kWarning = "Advarsel!";

// The delete guards, run again inside the transaction: a contract line or an
// expected change would lose its budget line, and the cascade would delete
// the account's invoice lines behind the invoices' backs.
bool CheckDeleteBudsjett(const dict::BudsjettRecord& line) {
  const std::string project = line.OPPDRAG_NR.clip(), konto = line.KONTO_NR.clip();
  if (ExistsKontr_L(konto, project)) {
    Say("Det er registrert kontraktsposter til denne budsjettposten. |Disse må slettes før "
        "budsjettposten kan slettes!",
        Said::Problem, kWarning);
    return false;
  }
  if (UpkeepFailed()) return false;
  if (ExistsForventet(konto, project)) {
    Say("Det er registrert forventetposter til denne budsjettposten. |Disse må slettes før "
        "budsjettposten kan slettes!",
        Said::Problem, kWarning);
    return false;
  }
  dict::OpenFiles files{dict::File_Fakt_L};
  F_L.clear();
  F_L.OPPDRAG_NR = line.OPPDRAG_NR;
  F_L.KONTO_NR = line.KONTO_NR;
  F_L.setAt(F_L.FAKT_L_KEY_2);
  const bool any = Next(F_L) && SameKey(F_L.OPPDRAG_NR, line.OPPDRAG_NR) &&
                   SameKey(F_L.KONTO_NR, line.KONTO_NR);
  if (UpkeepFailed()) return false;
  if (any) {
    Say("Det er registrert fakturaposter til denne budsjettposten. |Disse må slettes før "
        "budsjettposten kan slettes!",
        Said::Problem, kWarning);
    return false;
  }
  return true;
}

// Whether a change of the line may change its VAT period rows.
bool TouchesMvaPerioder(int request, const dict::BudsjettRecord& line,
                        const dict::BudsjettRecord& was) {
  if (request == 3) return true;
  if (request == 1) return false;
  return line.AVG_MVA_INN.get() != was.AVG_MVA_INN.get() ||
         line.AVG_MVA_UT.get() != was.AVG_MVA_UT.get() || line.AVG_INV.get() != was.AVG_INV.get() ||
         line.AVG_MVA_SATS.get() != was.AVG_MVA_SATS.get() ||
         line.ANDEL_MVA_UT.get() != was.ANDEL_MVA_UT.get() || !(line.KONTO_NR == was.KONTO_NR);
}

// UpdateTotalsBudsjett: the project's totals by new minus stored, on the
// project read inside the transaction; then the VAT lines of the types
// flagged before or after (PostMvaBudsjett), the VAT period rows, the reserve.
void UpdateTotalsBudsjett(int request, const dict::BudsjettRecord& line,
                          const dict::BudsjettRecord& was, const std::vector<Periode>& perioder) {
  const std::string project = (request == 3 ? was : line).OPPDRAG_NR.clip();
  const int64_t new2 = request == 3 ? 0 : line.BUDSJETT_2.get();
  const int64_t newF = request == 3 ? 0 : line.FORVENTET.get();
  const int64_t old2 = request == 1 ? 0 : was.BUDSJETT_2.get();
  const int64_t oldF = request == 1 ? 0 : was.FORVENTET.get();
  PRO.clear();
  PRO.OPPDRAG_NR = project;
  if (!Fetch(PRO, PRO.PROSJEKT_KEY)) return;
  if (!AddLong(PRO.BUDSJETT, new2 - old2, "Pro:Budsjett") ||
      !AddLong(PRO.FORVENTET, newF - oldF, "Pro:Forventet") || !Put(PRO))
    return;
  const dict::ProsjektRecord pro = PRO;
  for (std::string_view type : {kMvaInn, kMvaUt, kInvAvg})
    if (FeedsType(line, type) || FeedsType(was, type))
      UpdateMvaBudsjett(type, KontoForType(pro, type), project);
  PostMvaBudsjett_Perioder(line, was, project, perioder);
  ReconcileReserveSilent(project);
}

}  // namespace

SaveResult SaveBudsjett(int request, const dict::BudsjettRecord& old) {
  dict::BudsjettRecord line = BUD;
  // The update entry carries a changed account to the line's children by
  // the link values the line had when the form loaded it.
  if (request == 2) {
    static_cast<dict::BudsjettRecord&>(BUD) = old;
    dict::SnapshotLinksBudsjett();
    static_cast<dict::BudsjettRecord&>(BUD) = line;
  }
  // The line as stored, once the save has read it (the form's opening copy
  // for an insert: its flags were the line's before the user changed them).
  dict::BudsjettRecord was = old;
  std::vector<Periode> perioder;
  SaveSteps s;
  s.request = request;
  s.file = dict::File_Budsjett;
  s.old = &old;
  s.stored = &was;
  s.record = &line;
  s.duplicateText = [] { return std::string("Nøkkel på NS3453-konto"); };
  s.check = [&] {
    if (request == 3) return CheckDeleteBudsjett(was);
    // The project's totals take the line out of one project and add it to
    // the same one: a line never changes project.
    if (request == 2 && !SameKey(line.OPPDRAG_NR, was.OPPDRAG_NR)) {
      Say("Budsjettposten kan ikke flyttes til et annet prosjekt!");
      return false;
    }
    return true;
  };
  s.before = [&] {
    if (request == 3) line = was;
    // A new line starts with no contract or invoiced total, whatever the
    // form's buffer held: those totals are the upkeep's alone.
    if (request == 1) {
      line.KONTRAKT = 0.0;
      line.FAKTURERT = 0.0;
      BUD.KONTRAKT = 0.0;
      BUD.FAKTURERT = 0.0;
    }
    // The automatic expected amount follows the contract and invoiced
    // totals as stored, not the form's copy of them: another station's
    // contract or invoice line may have moved them since the form read the
    // line. A line with expected changes has its amount from them. The
    // stored line's account is looked at only when the change moved the
    // line to another (its project stays, as the check made sure).
    if (request != 3 && line.FORV_ENDR && !ExistsForventet(line.KONTO_NR.clip(), line.OPPDRAG_NR.clip()) &&
        (request != 2 || SameKey(was.KONTO_NR, line.KONTO_NR) ||
         !ExistsForventet(was.KONTO_NR.clip(), was.OPPDRAG_NR.clip()))) {
      // A line whose automatic amount was already past the range (data
      // written before amounts were checked) may be saved on toward it.
      const long long before =
          request == 2 && was.FORV_ENDR ? CalcForventet(was.BUDSJETT_2, was.KONTRAKT, was.FAKTURERT) : 0;
      if (!StoreSum(line.FORVENTET, static_cast<double>(CalcForventet(line.BUDSJETT_2, line.KONTRAKT, line.FAKTURERT)),
                    static_cast<double>(before), TotalName("Bud:Forventet", line.KONTO_NR)))
        return;
      BUD.FORVENTET = line.FORVENTET.get();
    }
    if (TouchesMvaPerioder(request, line, was))
      perioder = PerioderBudsjett(was.OPPDRAG_NR.clip(), was.KONTO_NR.clip());
  };
  s.after = [&] { UpdateTotalsBudsjett(request, line, was, perioder); };
  SaveResult r = RunSave(s);
  if (r.response == 1 && request != 3) {
    static_cast<dict::BudsjettRecord&>(BUD) = line;
    BUD.get(BUD.BUDSJETT_KEY);
  }
  return r;
}

}  // namespace tav::budget
