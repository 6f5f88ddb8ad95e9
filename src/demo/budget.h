// The budget arithmetic the demo needs beyond the budget rules themselves
// (budget/budget.h) to write periods and automatic VAT lines as the budget
// routines would have left them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tav::demo {

struct YearPeriod {
  int year;
  int period;
};
// The periods a project runs through from `start` to `end` with `n` periods
// a year (1 to 12), in order, as the period list counts them; none when a
// date is 0 or the end falls in an earlier period.
std::vector<YearPeriod> ProjectPeriods(int n, int32_t start, int32_t end);

// `amount` split over `count` periods: equal whole shares, the remainder on
// the last, so the shares add up to the amount. Empty for count 0.
std::vector<int32_t> SplitEvenly(int32_t amount, size_t count);

// One step of a VAT running sum: the sum plus the amount's VAT at `rate`
// per cent, truncated toward zero after the addition.
int32_t AddVat(int32_t sum, int32_t amount, double rate);

}  // namespace tav::demo
