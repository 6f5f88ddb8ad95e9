/*
 * Exercises calendar dates held as a plain day number, where 1 is 29 December 1800 and 0 means no
 * date. Date builds the number from month, day and year, and Day, Month, Year and Weekday take it
 * apart again. ValidDate and the time-of-day calls are checked beside them.
 */
#include <gtest/gtest.h>

#include "platform/text/date.h"

namespace tav {
namespace {

TEST(Date, OriginAndParts) {
  struct Case {
    int m, d, y;
    int32_t n;
  } cases[] = {
      {12, 29, 1800, 1},   {1, 1, 1801, 4},      {2, 29, 2024, 81512},
      {1, 5, 2024, 81457}, {12, 31, 9999, kLastDay},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Date(c.m, c.d, c.y), c.n) << c.d << "." << c.m << "." << c.y;
    EXPECT_EQ(Day(c.n), c.d);
    EXPECT_EQ(Month(c.n), c.m);
    EXPECT_EQ(Year(c.n), c.y);
  }
  EXPECT_EQ(Weekday(1), 0);                    // Monday
  EXPECT_EQ(Weekday(Date(1, 1, 1801)), 3);     // Thursday
  EXPECT_EQ(Weekday(Date(12, 10, 2026)), 3);   // Thursday
}

TEST(Date, CarriesOutOfRangeParts) {
  // Months carry into the year first, then days run on from the start of that month: 2/31/2023 is
  // 1 February plus 30 days, so 3 March.
  struct Case {
    int m, d, y;
    int em, ed, ey;
  } cases[] = {
      {11 + 3, 15, 2023, 2, 15, 2024},  // November + 3 months
      {1 + 1, 31, 2023, 3, 3, 2023},    // 31 January + 1 month
      {1 + 1, 31, 2024, 3, 2, 2024},    // the same in a leap year
      {2, 29, 2024 + 1, 3, 1, 2025},    // 29 February + 1 year
      {0, 1, 2024, 12, 1, 2023},
      {-11, 1, 2024, 1, 1, 2023},
      {3, 0, 2024, 2, 29, 2024},
      {1, 366, 2024, 12, 31, 2024},
      {25, 1, 2022, 1, 1, 2024},
  };
  for (const auto& c : cases) {
    const int32_t n = Date(c.m, c.d, c.y);
    EXPECT_EQ(n, Date(c.em, c.ed, c.ey)) << c.m << "/" << c.d << "/" << c.y;
  }
}

TEST(Date, NoDateOutsideTheRange) {
  EXPECT_EQ(Date(12, 28, 1800), 0);
  EXPECT_EQ(Date(1, 1, 24), 0);  // no century guessing
  EXPECT_EQ(Date(1, 1, 10000), 0);
  EXPECT_EQ(Date(INT32_MAX, INT32_MAX, INT32_MAX), 0);
  EXPECT_EQ(Date(INT32_MIN, 1, 2000), 0);
  for (int32_t bad : {0, -5, kLastDay + 1}) {
    EXPECT_EQ(Day(bad), 0);
    EXPECT_EQ(Month(bad), 0);
    EXPECT_EQ(Year(bad), 0);
    EXPECT_EQ(Weekday(bad), -1);
  }
  // Unlike Date, this does not carry: 31 April is refused rather than becoming 1 May.
  EXPECT_TRUE(ValidDate(2, 29, 2024));
  EXPECT_FALSE(ValidDate(2, 29, 2023));
  EXPECT_FALSE(ValidDate(13, 1, 2023));
  EXPECT_FALSE(ValidDate(4, 31, 2023));
}

TEST(Date, TodayAndClock) {
  EXPECT_GT(Year(Today()), 2000);
  const int32_t t = Clock();
  EXPECT_GE(t, 1);
  EXPECT_LE(t, 8640000);
  // Times count hundredths of a second from 1 at midnight, so 23:59:59.99 is 8639999 + 1 and 0
  // stays free for no time.
  EXPECT_EQ(TimeOf(0, 0, 0), 1);
  EXPECT_EQ(TimeOf(23, 59, 59, 99), 8640000);
  EXPECT_EQ(TimeOf(24, 0, 0), 0);
}

}  // namespace
}  // namespace tav
