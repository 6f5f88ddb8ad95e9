#include "budget/budget.h"
#include "platform/text/date.h"

namespace tav::budget {

namespace {
// The ISO 8601 week of a day number: the week belongs to the year of its
// Thursday, and week 1 is the week of that year's first Thursday.
int isoWeek(int32_t d) {
  const int w = static_cast<int>(((static_cast<int64_t>(d) - 1) % 7 + 7) % 7);  // 0 Monday
  const int32_t thursday = d - w + 3;
  const int32_t jan1 = tav::Date(1, 1, tav::Year(thursday));
  const int32_t firstThursday = jan1 + 6 - ((jan1 + 2) % 7 + 7) % 7;
  return (thursday - firstThursday) / 7 + 1;
}
}  // namespace

int CalcPeriodeNr(int antall, int32_t date) {
  if (date == 0) return 0;
  if (antall == 0) antall = 12;
  if (antall >= 13) return isoWeek(date);
  const int months = 12 / antall;  // months per period
  const int m = tav::Month(date);
  return m % months == 0 ? m / months : m / months + 1;
}

}  // namespace tav::budget
