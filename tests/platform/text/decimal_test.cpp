#include "platform/text/decimal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace tav {
namespace {

std::string shown(const Decimal& d) {
  return (d.negative ? "-" : "") + d.whole + (d.fraction.empty() ? "" : "." + d.fraction);
}

TEST(Decimal, RoundsHalfAwayFromZeroOnTheMeantDigits) {
  struct Case {
    double value;
    int places;
    const char* text;
  } cases[] = {
      {2.675, 2, "2.68"},  // stored as 2.67499999...
      {1.005, 2, "1.01"},
      {-1.005, 2, "-1.01"},
      {0.005, 2, "0.01"},
      {-0.005, 2, "-0.01"},
      {0.0049999999, 2, "0.00"},
      {-0.004, 2, "0.00"},  // rounds to zero: no sign
      {0.125, 2, "0.13"},   // a true half in binary too
      {-0.125, 2, "-0.13"},
      {0.5, 0, "1"},
      {1.5, 0, "2"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.4, 0, "0"},
      {0, 2, "0.00"},
      {-0.0, 0, "0"},
      {NAN, 1, "0.0"},
      {INFINITY, 0, "0"},
      {1234567.891, 2, "1234567.89"},
      {999999999999.995, 2, "1000000000000.00"},
      {0.1 + 0.2, 15, "0.300000000000000"},
      {0.99999999999999994, 15, "1.000000000000000"},  // the double below 1 reads as 1
      {1234.5678, 15, "1234.567800000000000"},
      {123456789012345.5, 0, "123456789012346"},
      {999999999999999.0, 0, "999999999999999"},
      {1e15, 0, "1000000000000000"},
      {-1e15 - 2, 1, "-1000000000000000.0"},  // 15 digits: the 16th is not meant
      {123456789012345678.0, 0, "123456789012346000"},
      {1e-9, 2, "0.00"},
      {5e-16, 15, "0.000000000000001"},
      {4e-16, 15, "0.000000000000000"},
      {12, -1, "12"},           // places below 0 are 0
      {1.25, 20, "1.250000000000000"},  // and above 15 are 15
  };
  for (const auto& c : cases) EXPECT_EQ(shown(toDecimal(c.value, c.places)), c.text) << c.value << " @" << c.places;
}

// Kept to 15 significant digits, a value shows exactly the digits the C
// library reads it as ("%.14e"), over every magnitude amounts take.
TEST(Decimal, ReadsEveryValueAsItsFifteenDigits) {
  std::mt19937_64 rnd(7);
  std::uniform_real_distribution<double> mag(-9, 16), unit(1, 10);
  auto check = [](double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    const int exp = std::atoi(std::strchr(buf, 'e') + 1);
    const int places = 14 - exp;
    if (places < 0 || places > 15) return;
    std::string want;
    for (const char* p = buf; *p != 'e'; ++p)
      if (*p != '.') want += *p;
    const Decimal d = toDecimal(v, places);
    std::string got = d.whole + d.fraction;
    got.erase(0, got.find_first_not_of('0'));
    ASSERT_EQ(got, want) << buf;
    ASSERT_EQ(d.negative, v < 0) << buf;
  };
  for (int i = 0; i < 20000; ++i) {
    check(unit(rnd) * std::pow(10.0, std::floor(mag(rnd))));    // anything
    check(static_cast<double>(static_cast<int64_t>(rnd() % 100000000000)) / 100);  // amounts in cents
    check(-static_cast<double>(rnd() % 1000000000000000));     // whole amounts
    check((static_cast<double>(rnd() % 100000000) + 0.5) / 1000);  // halves below the last place
    check(std::nextafter(std::pow(10.0, static_cast<int>(rnd() % 24) - 8), 0.0));  // just below a power of ten
  }
}

}  // namespace
}  // namespace tav
