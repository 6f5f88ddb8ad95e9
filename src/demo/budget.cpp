/*
 * Pure date and amount arithmetic for the demo's budget periods and VAT lines; it touches no
 * files.
 */
#include "demo/budget.h"

#include <cmath>

#include "budget/budget.h"
#include "platform/text/date.h"

namespace tav::demo {

std::vector<YearPeriod> ProjectPeriods(int n, int32_t start, int32_t end) {
  std::vector<YearPeriod> out;
  if (start == 0 || end == 0 || n < 1 || n > 12) return out;
  const int y1 = Year(start), y2 = Year(end);
  const int p1 = tav::budget::CalcPeriodeNr(n, start), p2 = tav::budget::CalcPeriodeNr(n, end);
  if (y2 <= y1) {
    for (int p = p1; p <= p2; ++p) out.push_back({y1, p});
    return out;
  }
  // With n = 4, period 3 of one year to period 2 two years later gives 2 + 4 + 2 = 8 entries.
  for (int p = p1; p <= n; ++p) out.push_back({y1, p});
  for (int y = y1 + 1; y < y2; ++y)
    for (int p = 1; p <= n; ++p) out.push_back({y, p});
  for (int p = 1; p <= p2; ++p) out.push_back({y2, p});
  return out;
}

std::vector<int32_t> SplitEvenly(int32_t amount, size_t count) {
  std::vector<int32_t> out(count, 0);
  if (count == 0) return out;
  // The count is made signed first; dividing by a size_t would turn a negative amount into a huge
  // positive one.
  const int32_t share = static_cast<int32_t>(amount / static_cast<int64_t>(count));
  for (auto& v : out) v = share;
  // 100 over 3 gives 33, 33, 34.
  out.back() = amount - share * static_cast<int32_t>(count - 1);
  return out;
}

int32_t AddVat(int32_t sum, int32_t amount, double rate) {
  return static_cast<int32_t>(std::trunc(sum + amount * rate / 100.0));
}

}  // namespace tav::demo
