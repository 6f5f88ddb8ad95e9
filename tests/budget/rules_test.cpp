// The budget rules that need no file: their rounding and truncation.
#include <gtest/gtest.h>

#include "budget/budget.h"
#include "platform/text/date.h"

namespace tav::budget {
namespace {

TEST(CalcForventet, RoundsTheLargerTotalAndComparesExactly) {
  struct Case {
    int32_t b;
    double k, f;
    int32_t expected;
  } cases[] = {
      {1000, 400, 300, 600},     // the contract is the larger
      {1000, 400, 700, 300},     // B - F, not F - K
      {1000, 1200, 1300, 100},   // more invoiced than contracted
      {1000, 1200, 900, 0},      // over budget, invoiced under contract
      {1000, 1000, 0, 0},        // K not under B, K not under F
      {1000, 999.50, 0, 0},      // 999.50 rounds up to 1000
      {1000, 999.49, 0, 1},
      {0, 0, 0, 0},
      {0, -250.5, 0, 251},       // a credit: |K| rounded, halves away from zero
      {1000, 100.5, 0, 899},     // the larger total is rounded before it is subtracted
      {1000, 100.495, 0, 900},   // rounded as it stands, not first to the cent (VAT lines)
      {1000, 1100, 1100.5, 1},   // the difference is rounded after it is taken
  };
  for (const auto& c : cases)
    EXPECT_EQ(CalcForventet(c.b, c.k, c.f), c.expected) << c.b << " " << c.k << " " << c.f;
}

TEST(MvaShare, EachLineIsRoundedToTheCentHalvesAwayFromZero) {
  struct Case {
    std::string_view type;
    double amount, sats, andel, expected;
  } cases[] = {
      {kMvaInn, 1000.005, 25, 0, 250.00},  // 250.00125
      {kMvaInn, 0.016, 25, 0, 0.00},       // 0.004: nothing, not a cent
      {kMvaInn, 0.02, 25, 0, 0.01},        // exactly half a cent rounds up
      {kMvaInn, -0.02, 25, 0, -0.01},      // and a credit down
      {kInvAvg, 1000, 7, 0, 70.00},        // the levy uses the line's rate
      {kMvaUt, 1000, 25, 50, -125.00},     // output VAT is negative
      {kMvaUt, -1000, 25, 50, 125.00},
      {kMvaInn, 1.005, 100, 0, 1.01},      // decimal, not binary, rounding
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(MvaShare(c.type, c.amount, c.sats, c.andel), c.expected)
        << c.type << " " << c.amount;
  // Two lines of 0.004 each give no VAT, one of 0.008 a cent.
  EXPECT_EQ(MvaShare(kMvaInn, 0.016, 25, 0) + MvaShare(kMvaInn, 0.016, 25, 0), 0.0);
}

TEST(CalcKontoGruppe, FirstCharacterAndTheWholeUpperBound) {
  struct Case {
    const char* konto;
    const char* gruppe;
  } cases[] = {
      {"1       ", "1"}, {"61234567", "1"}, {"7", "2"},        {"81234567", "3"},
      {"0", "4"},        {"05", "4"},       {"9", "4"},        {"99999998", "4"},
      {"99999999", ""},  {"        ", ""},  {"A100", ""},      {"-100", ""},
      {"9A", ""},        {"", ""},          {"6999", "1"},     {"95", "4"},
  };
  for (const auto& c : cases) EXPECT_EQ(CalcKontoGruppe(c.konto), c.gruppe) << c.konto;
}

TEST(CalcPeriodeNr, MonthsPerPeriodAndIsoWeeks) {
  struct Case {
    int n;
    int32_t date;
    int expected;
  } cases[] = {
      {4, Date(5, 15, 2024), 2},  {0, Date(5, 15, 2024), 5},   {6, Date(3, 1, 2024), 2},
      {6, Date(2, 29, 2024), 1},  {12, Date(12, 31, 2024), 12}, {1, Date(12, 31, 2024), 1},
      {4, Date(3, 31, 2024), 1},  {4, Date(4, 1, 2024), 2},    {5, Date(12, 1, 2024), 6},
      {7, Date(8, 1, 2024), 8},   {4, 0, 0},                   {0, 0, 0},
      {52, Date(12, 31, 2008), 1},  // the week belongs to 2009
      {52, Date(1, 1, 2010), 53},   // and this one to 2009
      {52, Date(6, 15, 2024), 24},
  };
  for (const auto& c : cases) EXPECT_EQ(CalcPeriodeNr(c.n, c.date), c.expected) << c.n << " " << c.date;
}

}  // namespace
}  // namespace tav::budget
