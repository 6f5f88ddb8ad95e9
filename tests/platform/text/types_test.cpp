#include <gtest/gtest.h>

#include <cmath>

#include "platform/text/types.h"

namespace tav {
namespace {

TEST(Num, StoreConverts) {
  Byte b;
  b = 300;
  EXPECT_EQ(b.get(), 44);
  b = -1;
  EXPECT_EQ(b.get(), 255);
  b = 300.7;
  EXPECT_EQ(b.get(), 44);

  struct Case {
    double in;
    int32_t out;
  } cases[] = {{2.9, 2}, {-2.9, -2}, {0.5, 0}, {-0.5, 0}, {NAN, 0}, {2147483648.0, INT32_MIN}};
  Long l;
  for (const auto& c : cases) {
    l = c.in;
    EXPECT_EQ(l.get(), c.out) << c.in;
  }

  Short s;
  s = 70000;  // 70000 - 65536
  EXPECT_EQ(s.get(), 4464);
  Real r;
  r = 2.5;
  l = r;  // field to field goes through the value
  EXPECT_EQ(l.get(), 2);
  r = l;
  EXPECT_EQ(r.get(), 2.0);
  l += 0.9;  // 2 + 0.9 truncates
  EXPECT_EQ(l.get(), 2);
  Long m;
  m = 2;
  EXPECT_TRUE(l == m);
  EXPECT_TRUE(l < 3);
}

// Whether a value fits a LONG, as a store would take it (a real truncated
// toward zero); and a whole-number field added to past its end wraps as a
// store does, the addition itself in 64 bits.
TEST(Num, TheRangeOfALong) {
  struct Case {
    double in;
    bool fits;
  } reals[] = {{2147483647.0, true},  {2147483647.9, true},  {2147483648.0, false}, {-2147483648.0, true},
               {-2147483648.9, true}, {-2147483649.0, false}, {NAN, false},         {INFINITY, false}};
  for (const auto& c : reals) EXPECT_EQ(LongFits(c.in), c.fits) << c.in;
  EXPECT_TRUE(LongFits(2147483647LL));
  EXPECT_FALSE(LongFits(2147483648LL));
  EXPECT_TRUE(LongFits(-2147483648LL));
  EXPECT_FALSE(LongFits(-2147483649LL));
  EXPECT_FALSE(LongFits(4294967295u));

  EXPECT_EQ(WholeOf(-2.9), -2);
  EXPECT_EQ(WholeOf(3e9), 3000000000LL);
  EXPECT_EQ(WholeOf(NAN), 0);
  EXPECT_EQ(WholeOf(1e300), 9200000000000000000LL);

  Long l, one;
  l = 2147483647;
  one = 1;
  l += one;
  EXPECT_EQ(l.get(), INT32_MIN);
  ++l;
  EXPECT_EQ(l.get(), INT32_MIN + 1);
}

TEST(Str, AssignCompareClip) {
  Str<6> s;
  s = "Bjørn";  // five characters, five bytes in the field
  EXPECT_EQ(s.raw(), "Bj\xF8rn ");
  EXPECT_EQ(s.clip(), "Bjørn");
  EXPECT_EQ(s.str(), "Bjørn ");
  EXPECT_TRUE(s == "Bjørn");
  EXPECT_TRUE(s == "Bjørn   ");
  EXPECT_FALSE(s == "bjørn");

  Str<10> t;
  t = "Bjørn";
  EXPECT_TRUE(s == t);
  t = "Bjørn x";
  EXPECT_TRUE(s < t);

  s = "abcdefgh";  // cut at the width
  EXPECT_EQ(s.clip(), "abcdef");

  s = "blåbær";
  s.upper();
  EXPECT_EQ(s.clip(), "BLÅBÆR");

  Str<4> z;
  std::memset(z.b, 0, sizeof z.b);  // never assigned: reads as blank
  EXPECT_TRUE(z.blank());
}

// A lone char must not turn into its code ("65").
static_assert(!std::is_assignable_v<Str<3>&, char>);

TEST(Str, NumbersAsText) {
  Str<12> s;
  s = 42;
  EXPECT_EQ(s.clip(), "42");
  s = 2.5;
  EXPECT_EQ(s.clip(), "2.5");
  s = 3.0;
  EXPECT_EQ(s.clip(), "3");
  Long l;
  l = -17;
  s = l;
  EXPECT_EQ(s.clip(), "-17");
  s = static_cast<size_t>(7);
  EXPECT_EQ(s.clip(), "7");
}

}  // namespace
}  // namespace tav
