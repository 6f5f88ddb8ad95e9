#include <algorithm>
#include <string>

#include "budget/budget.h"
#include "dictionary/globals.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"

namespace tav::budget {

namespace {
std::string yearText(int32_t date) { return std::to_string(tav::Year(date)); }
}  // namespace

// Rows stay in ascending order of (year as text, period); a row already in
// the list is not added twice.
void AddPeriodeListe(std::string_view aar, int periode) {
  dict::P_QRecord row;
  row.AAR = aar;
  row.PERIODE = periode;
  row.BESKRIVELSE = "Periode " + formatPicture("@n2", periode);
  dict::P_Q.update([&](std::vector<dict::P_QRecord>& q) {
    auto less = [](const dict::P_QRecord& a, const dict::P_QRecord& b) {
      if (a.AAR.raw() != b.AAR.raw()) return a.AAR.raw() < b.AAR.raw();
      return a.PERIODE.get() < b.PERIODE.get();
    };
    auto at = std::lower_bound(q.begin(), q.end(), row, less);
    if (at != q.end() && !less(row, *at)) return;
    q.insert(at, row);
  });
}

// A stored period count of 0 is read as 12 here as it is by CalcPeriodeNr,
// so the full years of a periodised project with 0 periods are listed with
// the periods their invoices get. A project without a start or an end date
// has no periods: the list holds only its blank first row.
void FillPeriodeListe(std::string_view project) {
  dict::P_Q.update([](std::vector<dict::P_QRecord>& q) { q.clear(); });
  PRO.OPPDRAG_NR = project;
  PRO.get(PRO.PROSJEKT_KEY);
  if (tav::store::errorCode() != 0 || !PRO.PERIODISERT_BUDSJETT) return;

  dict::P_QRecord blank;
  blank.AAR.clear();
  blank.PERIODE = 0;
  blank.BESKRIVELSE.clear();
  dict::P_Q.update([&](std::vector<dict::P_QRecord>& q) { q.push_back(blank); });

  const int32_t start = PRO.PLANLEGGING_STARTER, end = PRO.GJENNOMF_AVSLUTTES;
  if (start == 0 || end == 0) return;
  const int n = PRO.ANTALL_PERIODER == 0 ? 12 : PRO.ANTALL_PERIODER.get();
  const std::string y1 = yearText(start), y2 = yearText(end);
  const int p1 = CalcPeriodeNr(n, start), p2 = CalcPeriodeNr(n, end);
  if (!(y2 > y1)) {
    for (int p = p1; p <= p2; ++p) AddPeriodeListe(y1, p);
    return;
  }
  for (int p = p1; p <= n; ++p) AddPeriodeListe(y1, p);
  for (int y = tav::Year(start) + 1; y < tav::Year(end); ++y)
    for (int p = 1; p <= n; ++p) AddPeriodeListe(std::to_string(y), p);
  for (int p = 1; p <= p2; ++p) AddPeriodeListe(y2, p);
}

}  // namespace tav::budget
