#include "dictionary/alert_rules.h"
#include "platform/text/date.h"
#include "platform/text/strfun.h"

namespace tav::dict {

std::optional<int32_t> VarselFrist(int32_t received, int count, std::string_view unit) {
  // A received date of 0 would give a deadline near day `count`, long past:
  // no deadline is better than a wrong one.
  if (received <= 0 || received > tav::kLastDay) return std::nullopt;
  const std::string u = tav::clip(unit);
  int64_t frist = 0;
  if (u == "Dager")
    frist = static_cast<int64_t>(received) + count;
  else if (u == "Uker")
    frist = static_cast<int64_t>(received) + 7LL * count;
  else if (u == "Måneder")
    frist = tav::Date(tav::Month(received) + count, tav::Day(received), tav::Year(received));
  else if (u == "År")
    frist = tav::Date(tav::Month(received), tav::Day(received), tav::Year(received) + count);
  else
    return std::nullopt;
  if (frist <= 0 || frist > tav::kLastDay) return std::nullopt;
  return static_cast<int32_t>(frist);
}

}  // namespace tav::dict
