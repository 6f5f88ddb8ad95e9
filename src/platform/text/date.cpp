#include "platform/text/date.h"

#include <chrono>
#include <ctime>

namespace tav {
namespace {

// Days since 1 January 1970 of a proleptic Gregorian date (any int64 range
// that fits; callers bound it). After H. Hinnant's days_from_civil.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int y, m, d;
};

Civil civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(era * 400 + yoe + (m <= 2)), m, d};
}

// Day number 0 is 28 December 1800.
const int64_t kEpoch = daysFromCivil(1800, 12, 28);

bool inRange(int32_t date) { return date >= 1 && date <= kLastDay; }

Civil civil(int32_t date) { return civilFromDays(kEpoch + date); }

}  // namespace

int32_t Date(int month, int day, int year) {
  // Carry months into years with floor division, then let the day run on
  // from the first of that month.
  int64_t m0 = static_cast<int64_t>(month) - 1;
  int64_t y = static_cast<int64_t>(year) + (m0 >= 0 ? m0 / 12 : -((11 - m0) / 12));
  m0 -= (y - year) * 12;
  if (y < 1700 || y > 10100) return 0;  // far outside; avoids overflow below
  const int64_t n = daysFromCivil(y, m0 + 1, 1) + (static_cast<int64_t>(day) - 1) - kEpoch;
  return (n >= 1 && n <= kLastDay) ? static_cast<int32_t>(n) : 0;
}

int Day(int32_t date) { return inRange(date) ? civil(date).d : 0; }
int Month(int32_t date) { return inRange(date) ? civil(date).m : 0; }
int Year(int32_t date) { return inRange(date) ? civil(date).y : 0; }

int Weekday(int32_t date) { return inRange(date) ? (date - 1) % 7 : -1; }  // day 1 was a Monday

bool ValidDate(int month, int day, int year) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  const int32_t d = Date(month, day, year);
  return d != 0 && Day(d) == day;
}

namespace {
std::tm localNow(int* centis) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  if (centis) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    *centis = static_cast<int>((ms % 1000) / 10);
  }
  return tm;
}
}  // namespace

int32_t Today() {
  const std::tm tm = localNow(nullptr);
  return Date(tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
}

int32_t Clock() {
  int cs = 0;
  const std::tm tm = localNow(&cs);
  // A leap second (tm_sec 60) is shown as the last centisecond of its minute.
  if (tm.tm_sec > 59) return TimeOf(tm.tm_hour, tm.tm_min, 59, 99);
  return TimeOf(tm.tm_hour, tm.tm_min, tm.tm_sec, cs);
}

int32_t TimeOf(int hours, int minutes, int seconds, int centiseconds) {
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 ||
      centiseconds < 0 || centiseconds > 99)
    return 0;
  return ((hours * 60 + minutes) * 60 + seconds) * 100 + centiseconds + 1;
}

}  // namespace tav
