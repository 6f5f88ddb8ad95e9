/*
 * Works out how many budget periods a project spans, and the year and period of its start and end.
 */
#include "budget/budget.h"
#include "platform/text/date.h"

namespace tav::budget {

PeriodeSpenn CalcAntallPerioder(const dict::ProsjektRecord& pro) {
  PeriodeSpenn s;
  s.perAar = pro.ANTALL_PERIODER == 0 ? 12 : static_cast<int>(pro.ANTALL_PERIODER.get());
  const int32_t start = pro.PLANLEGGING_STARTER, slutt = pro.GJENNOMF_AVSLUTTES;
  // Without both dates only perAar is filled in.
  if (start == 0 || slutt == 0) return s;
  const int sy = tav::Year(start), ey = tav::Year(slutt);
  s.startAar = std::to_string(sy).substr(0, 4);
  s.sluttAar = std::to_string(ey).substr(0, 4);
  s.startPeriode = CalcPeriodeNr(s.perAar, start);
  s.sluttPeriode = CalcPeriodeNr(s.perAar, slutt);
  // The years are compared as text, as the period rows keep them.
  if (s.sluttAar <= s.startAar) {
    s.antall = s.sluttPeriode - s.startPeriode + 1;
  } else {
    // With 12 periods a year, October 2022 to March 2024 gives 3, plus 12 for 2023, plus 3: 18.
    s.antall = s.perAar - s.startPeriode + 1;
    if (ey - sy > 1) s.antall += (ey - sy - 1) * s.perAar;
    s.antall += s.sluttPeriode;
  }
  return s;
}

}  // namespace tav::budget
