/*
 * Moves a date by a count of days, weeks, months or years, the unit being named in Norwegian; no
 * date or an unknown unit gives 0.
 */
#include "changes/windows.h"
#include "platform/text/date.h"

namespace tav::changes {

int32_t FristEtterType(int32_t dato, int n, std::string_view unit) {
  if (dato == 0) return 0;
  while (!unit.empty() && unit.back() == ' ') unit.remove_suffix(1);
  if (unit == "Dager") return dato + n;
  // Dates are day counts, so 2 weeks add 14.
  if (unit == "Uker") return dato + 7 * n;
  if (unit == "Måneder") return tav::Date(tav::Month(dato) + n, tav::Day(dato), tav::Year(dato));
  if (unit == "År") return tav::Date(tav::Month(dato), tav::Day(dato), tav::Year(dato) + n);
  return 0;
}

}  // namespace tav::changes
