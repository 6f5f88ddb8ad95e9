#include <vector>

#include "budget/budget.h"
#include "budget/save.h"
#include "budget/upkeep.h"
#include "dictionary/open.h"

namespace tav::budget {

namespace {

bool SamePeriodKey(const dict::Budsjett_PerioderRecord& a, const dict::Budsjett_PerioderRecord& b) {
  return SameKey(a.OPPDRAG_NR, b.OPPDRAG_NR) && SameKey(a.KONTO_NR, b.KONTO_NR) &&
         a.AAR == b.AAR && a.PERIODE == b.PERIODE;
}

}  // namespace

SaveResult SaveBudsjett_Perioder(int request, const dict::Budsjett_PerioderRecord& old) {
  dict::Budsjett_PerioderRecord row = B_P;
  // The row as stored, once the save has read it.
  dict::Budsjett_PerioderRecord was = old;
  // The budget line the row belongs to, as stored: its flags choose the VAT
  // period rows that follow.
  dict::BudsjettRecord line{};
  // The line the row was on, when it moves to another account.
  dict::BudsjettRecord oldLine{};
  SaveSteps s;
  s.request = request;
  s.file = dict::File_Budsjett_Perioder;
  s.old = &old;
  s.stored = &was;
  s.record = &row;
  s.check = [&] {
    const dict::Budsjett_PerioderRecord& r = request == 3 ? was : row;
    dict::OpenFiles files{dict::File_Budsjett};
    if (request == 2 && !SameKey(row.OPPDRAG_NR, was.OPPDRAG_NR)) {
      Say("Periodeposten kan ikke flyttes til et annet prosjekt!");
      return false;
    }
    if (request == 2 && !SameKey(row.KONTO_NR, was.KONTO_NR)) {
      BUD.clear();
      BUD.OPPDRAG_NR = was.OPPDRAG_NR;
      BUD.KONTO_NR = was.KONTO_NR;
      if (Probe(BUD, BUD.BUDSJETT_KEY)) oldLine = BUD;
      if (UpkeepFailed()) return false;
    }
    BUD.clear();
    BUD.OPPDRAG_NR = r.OPPDRAG_NR;
    BUD.KONTO_NR = r.KONTO_NR;
    const bool found = Probe(BUD, BUD.BUDSJETT_KEY);
    if (found) line = BUD;
    if (request != 2 || SameKey(row.KONTO_NR, was.KONTO_NR)) oldLine = line;
    if (found || request == 3) return !UpkeepFailed();
    if (!UpkeepFailed()) Say("Angitt budsjettkonto finnes IKKE!");
    return false;
  };
  s.before = [&] {
    if (request == 3) {
      row = was;
      return;
    }
    // A new row, or one moved to another line or period, carries the
    // invoiced amount of where it now is, not of where it came from.
    if (request == 1 || !SamePeriodKey(row, was)) {
      row.FAKTURERT = SumFakturertPeriode(row.OPPDRAG_NR.clip(), row.KONTO_NR.clip(),
                                          row.AAR.clip(), row.PERIODE);
      B_P.FAKTURERT = row.FAKTURERT.get();
    }
  };
  s.after = [&] {
    std::vector<Periode> perioder{{row.AAR.clip(), static_cast<int>(row.PERIODE.get())}};
    if (request == 2 && !(was.AAR == row.AAR && was.PERIODE == row.PERIODE &&
                          SameKey(was.KONTO_NR, row.KONTO_NR)))
      perioder.push_back({was.AAR.clip(), static_cast<int>(was.PERIODE.get())});
    PostMvaBudsjett_Perioder(oldLine, line, row.OPPDRAG_NR.clip(), perioder);
  };
  SaveResult r = RunSave(s);
  if (r.response == 1 && request != 3) {
    // The row as written (duplicates share a key: read back by position).
    static_cast<dict::Budsjett_PerioderRecord&>(B_P) = row;
  }
  return r;
}

}  // namespace tav::budget
