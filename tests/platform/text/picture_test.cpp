/*
 * Pins down how a picture string such as "@n-9`4B" turns values into field text and typed text
 * back into values. A Picture is built from the string and tells through ok() whether it could be
 * read; format gives the shown text, while parse and parseText return an empty optional for input
 * they refuse. The free functions take the picture string directly, and parseNumber, parseDate and
 * parseTime answer 0 where parse refuses.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/text/date.h"
#include "platform/text/picture.h"

namespace tav {
namespace {

constexpr double kNone = NAN;  // "not read back": blank, overflow

TEST(Picture, Numbers) {
  // The size after the n covers sign and separators, and B blanks a value that is zero after
  // rounding. With size 9 and 4 decimals, 1234.5 would need ten characters as 1.234,5000, so the
  // point is dropped and 1234,5000 fits; 12345.6789 needs ten even without it and gives nine #
  // signs.
  struct Case {
    const char* picture;
    double value;
    const char* text;
    double back;  // what the text reads back as, when it can
  } cases[] = {
      {"@n-9`4B", 1.5, "   1,5000", 1.5},
      {"@n-9`4B", -0.25, "  -0,2500", -0.25},
      {"@n-9`4B", 0, "         ", 0},
      {"@n-9`4B", 0.00004, "         ", 0},    // rounds to zero: blank
      {"@n-9`4B", 0.00005, "   0,0001", 0.0001},
      {"@n-9`4B", 1234.5, "1234,5000", 1234.5},  // grouping dropped to fit
      {"@n-9`4B", 12345.6789, "#########", kNone},
      {"@n5`2B", 25, "25,00", 25},
      {"@n5`2B", 2.675, " 2,68", 2.68},
      {"@n5`2B", 1.005, " 1,01", 1.01},
      {"@n5`2B", 0, "     ", 0},
      {"@n5`2B", -2.5, "-2,50", kNone},  // shown with its sign; not typeable
      {"@n-15`2B", -1234567.891, "  -1.234.567,89", -1234567.89},
      {"@N-15`2B", 0.001, "               ", 0},
      {"@n-18`2", 0, "              0,00", 0},
      {"@N-15.B", -1234567, "     -1.234.567", -1234567},
      {"@n-15.B", 0.5, "              1", 1},
      {"@n-15.B", -0.5, "             -1", -1},
      {"@n-15.B", 0.4, "               ", 0},
      {"@n11.B", 1500, "      1.500", 1500},
      {"@n_4", 1234, "1234", 1234},
      {"@n_4", 0, "   0", 0},
      {"@n_4", 12345, "####", kNone},
      {"@n_4B", 0, "    ", 0},
      {"n_4B", 12, "  12", 12},  // without the '@'
      {"@n4", 1234, "1234", 1234},
      {"@n3", 7, "  7", 7},
      {"@n3", 1000, "###", kNone},
      {"@N3", 100, "100", 100},
      {"@n2B", 5, " 5", 5},
      {"@n-14.2", 1234.5, "      1,234.50", 1234.5},
      {"@n10.2", -3.14159, "     -3.14", kNone},
      {"@n-_13.", 1234567.5, "    1.234.568", 1234568},
      {"@n-_12B", -42, "         -42", -42},
      {"n-_15`2B", 1234.5, "        1234,50", 1234.5},
      {"@n7`2~ %~B", 25, "  25,00 %", 25},
      {"@n7`2~ %~B", 0, "         ", 0},
      {"@n04", 7, "0007", 7},
      {"@n-04", -7, "-007", -7},
      {"@n", -1234.5, "-1,235", kNone},
      {"@n-", -1234.5, "-1,235", -1235},
  };
  for (const auto& c : cases) {
    const Picture p(c.picture);
    ASSERT_EQ(p.kind(), Picture::Kind::Number) << c.picture;
    EXPECT_EQ(p.format(c.value), c.text) << c.picture << " " << c.value;
    // NaN equals nothing, itself included, so the marker has to be found with isnan. The expected
    // value is the rounded one that the text shows: 2.675 appears as 2,68 and reads back as 2.68.
    if (!std::isnan(c.back)) {
      const auto v = p.parse(c.text);
      ASSERT_TRUE(v.has_value()) << c.picture << " '" << c.text << "'";
      EXPECT_DOUBLE_EQ(*v, c.back) << c.picture << " '" << c.text << "'";
    }
  }
}

TEST(Picture, TypedNumbers) {
  // A lone separator is judged by the digits after it: 1.500 is grouped and gives 1500, but the
  // point in 1.5 cannot group and is read as a decimal mark. Surplus decimals are rounded to the
  // picture, so 2,675 becomes 2.68, while 12345,6789 is refused since it needs ten places in a
  // field of nine.
  struct Case {
    const char* picture;
    const char* typed;
    bool ok;
    double value;
  } cases[] = {
      {"@n-9`4B", "1,5", true, 1.5},
      {"@n-9`4B", "1.234,5", true, 1234.5},
      {"@n-9`4B", "1.5", true, 1.5},  // a point that cannot group is the decimal
      {"@n-9`4B", "1.500", true, 1500},
      {"@n-9`4B", "", true, 0},
      {"@n-9`4B", "abc", false, 0},
      {"@n-9`4B", "1,2,3", false, 0},
      {"@n-9`4B", "12345,6789", false, 0},  // would not fit the field
      {"@n-9`4B", "-", false, 0},
      {"@n5`2B", "2,675", true, 2.68},
      {"@n5`2B", "-2", false, 0},  // no sign in the picture
      {"@n-15`2B", "1 234,50", true, 1234.5},
      {"@n-15`2B", "12-", true, -12},
      {"@N-15.B", "12,4", true, 12},
      {"@n_4", "1,234", true, 1234},
      {"@n_4", "12345", false, 0},
      {"@n10.2", "1,234.5", true, 1234.5},
      {"@n10.2", "1,5", true, 1.5},
      {"@n7`2~ %~B", "25,5 %", true, 25.5},
      {"@n7`2~ %~B", "25,5", true, 25.5},
      {"@n4", "12a", false, 0},
  };
  for (const auto& c : cases) {
    const auto v = Picture(c.picture).parse(c.typed);
    EXPECT_EQ(v.has_value(), c.ok) << c.picture << " '" << c.typed << "'";
    if (v && c.ok) {
      EXPECT_DOUBLE_EQ(*v, c.value) << c.picture << " '" << c.typed << "'";
    }
    // parseNumber folds a refusal into 0, so a caller that must tell bad input from a typed zero
    // needs parse and its optional.
    EXPECT_DOUBLE_EQ(parseNumber(c.picture, c.typed), c.ok ? c.value : 0);
  }
}

TEST(Picture, Dates) {
  const int32_t jan5 = Date(1, 5, 2024);
  // Without B, date 0 shows as zeros in the picture's layout; with B it is blank at the same
  // width. A 0 before the picture number pads the day with 0 instead of a space.
  struct Case {
    const char* picture;
    int32_t date;
    const char* text;
  } cases[] = {
      {"@d5.", jan5, " 5.01.24"},
      {"@d05.", jan5, "05.01.24"},
      {"@d05.B", jan5, "05.01.24"},
      {"@d05.B", 0, "        "},
      {"@d5.", 0, " 0.00.00"},
      {"@d5", jan5, " 5/01/24"},
      {"@d05-", jan5, "05-01-24"},
      {"@d6.", jan5, " 5.01.2024"},
      {"@d06.", Date(12, 31, 1999), "31.12.1999"},
      {"@d6.B", 0, "          "},
      {"D11", jan5, "240105"},
      {"@d05.", -1, "########"},
  };
  for (const auto& c : cases) {
    const Picture p(c.picture);
    ASSERT_EQ(p.kind(), Picture::Kind::Date) << c.picture;
    EXPECT_EQ(p.format(c.date), c.text) << c.picture;
    if (c.date > 0) {
      EXPECT_EQ(parseDate(c.picture, c.text), c.date) << c.picture;
    }
  }
}

TEST(Picture, TypedDates) {
  const int32_t jan5 = Date(1, 5, 2024);
  // A date typed without a year, such as 5.1, takes the current one, so the expected value has to
  // follow the clock.
  const int thisYear = Year(Today());
  // The picture sets the order of the parts: 24.1.5 under @d11 is year, month, day. Without
  // separators 050124 and 05012024 pass, but 5012 does not. Parts out of range are refused, not
  // carried as Date would do: 31.02.24 does not become 2 March.
  struct Case {
    const char* picture;
    const char* typed;
    bool ok;
    int32_t date;
  } cases[] = {
      {"@d05.B", "05.01.24", true, jan5},   {"@d05.B", "5.1.24", true, jan5},
      {"@d05.B", "5/1/2024", true, jan5},   {"@d05.B", "5-1-2024", true, jan5},
      {"@d05.B", " 5 1 24", true, jan5},    {"@d05.B", "050124", true, jan5},
      {"@d05.B", "05012024", true, jan5},   {"@d05.B", "5.1", true, Date(1, 5, thisYear)},
      {"@d05.B", "", true, 0},              {"@d05.B", "31.02.24", false, 0},
      {"@d05.B", "5..1.24", false, 0},      {"@d05.B", "5.1.", false, 0},
      {"@d05.B", "5.1.124", false, 0},      {"@d05.B", "ab", false, 0},
      {"@d05.B", "5.13.24", false, 0},      {"@d05.B", "0.1.24", false, 0},
      {"@d05.B", "5012", false, 0},         {"@d11", "240105", true, jan5},
      {"@d11", "24.1.5", true, jan5},       {"@d11", "1.5", false, 0},
      {"@d6.", "29.2.1800", false, 0},
  };
  for (const auto& c : cases) {
    const auto v = Picture(c.picture).parse(c.typed);
    EXPECT_EQ(v.has_value(), c.ok) << c.picture << " '" << c.typed << "'";
    EXPECT_EQ(parseDate(c.picture, c.typed), c.date) << c.picture << " '" << c.typed << "'";
  }
}

TEST(Picture, CenturyWindow) {
  // Two-digit years fall in a window from 80 years back to 19 ahead. In 2025 that is 1945 to 2044,
  // so 44 gives 2044 and 45 gives 1945; in 2081 it reaches 2100, so 0 crosses into the next
  // century.
  struct Case {
    int yy, thisYear, year;
  } cases[] = {
      {24, 2025, 2024}, {44, 2025, 2044}, {45, 2025, 1945}, {99, 2025, 1999},
      {0, 2025, 2000},  {0, 2081, 2100},  {1, 2081, 2001},
  };
  for (const auto& c : cases) EXPECT_EQ(expandYear(c.yy, c.thisYear), c.year) << c.yy << " " << c.thisYear;
}

TEST(Picture, Times) {
  // Hidden seconds are cut, not rounded: 9:05:30 shows as 09:05. A value past 8640000, the last
  // hundredth of the day, gives # signs.
  struct Case {
    const char* picture;
    int32_t time;
    const char* text;
  } cases[] = {
      {"@t1", TimeOf(9, 5, 0), " 9:05"},     {"@t01", TimeOf(9, 5, 30), "09:05"},
      {"@t4", TimeOf(23, 59, 59), "23:59:59"}, {"@t04", TimeOf(0, 0, 0), "00:00:00"},
      {"@t1B", 0, "     "},                   {"@t1", 0, " 0:00"},
      {"@t1", 9000000, "#####"},
  };
  for (const auto& c : cases) EXPECT_EQ(Picture(c.picture).format(c.time), c.text) << c.picture;

  struct Typed {
    const char* typed;
    int32_t time;
  } typed[] = {
      {"9:05", TimeOf(9, 5, 0)}, {"0905", TimeOf(9, 5, 0)}, {"9", TimeOf(9, 0, 0)},
      {"23:59:59", TimeOf(23, 59, 59)}, {"235959", TimeOf(23, 59, 59)},
      {"24:00", 0}, {"9:60", 0}, {"9:5:1:2", 0}, {"x", 0}, {"", 0},
  };
  for (const auto& t : typed) EXPECT_EQ(parseTime("@t4", t.typed), t.time) << t.typed;
}

TEST(Picture, TextAndPatterns) {
  // Widths count characters, so @s4 keeps Bjør although ø takes two bytes in UTF-8. In a pattern
  // each # takes one digit, filled from the right with zeros in front, so 150 becomes 0150;
  // letters or too many digits give # signs.
  struct Case {
    const char* picture;
    const char* text;
    const char* shown;
  } cases[] = {
      {"@s4", "Bjørnar", "Bjør"},
      {"@s6", "ab", "ab    "},
      {"@s", "abc", "abc"},
      {"@P####P", "0150", "0150"},
      {"@P####P", "150", "0150"},
      {"@P####P", "", "0000"},
      {"@P####P", "AB", "####"},
      {"@P####P", "12345", "####"},
      {"P###########PB", "", "           "},
      {"P###########PB", "12345678901", "12345678901"},
      {"@P##-##P", "1234", "12-34"},
      {"@P##-##P", "12-34", "12-34"},
      {"@p p", "1", " "},
  };
  for (const auto& c : cases) EXPECT_EQ(formatPicture(c.picture, std::string_view(c.text)), c.shown) << c.picture;
  EXPECT_EQ(formatPicture("@P###P", 7), "007");
  EXPECT_EQ(formatPicture("@P###P", 7000), "###");
  EXPECT_EQ(formatPicture("@P###P", -7), "###");
  EXPECT_EQ(formatPicture("@P###PB", 0), "   ");
  EXPECT_EQ(formatPicture("@p p", 1), " ");
  EXPECT_EQ(formatPicture("@s8", 2.5), "2.5     ");

  // Typing is stricter than showing: 150 is refused here although formatting pads it to 0150.
  // Missing literals are put in, so 1234 becomes 12-34, but a wrong one, as in 12/34, is refused.
  struct Typed {
    const char* picture;
    const char* typed;
    bool ok;
    const char* text;
  } typed[] = {
      {"@P####P", "0150", true, "0150"},
      {"@P####P", " 0150 ", true, "0150"},
      {"@P####P", "150", false, ""},
      {"@P####P", "", true, ""},
      {"P###########PB", "1234567890", false, ""},
      {"@P##-##P", "1234", true, "12-34"},
      {"@P##-##P", "12-34", true, "12-34"},
      {"@P##-##P", "12/34", false, ""},
      {"@s4", "Bjørnar", true, "Bjør"},
  };
  for (const auto& t : typed) {
    const auto v = Picture(t.picture).parseText(t.typed);
    EXPECT_EQ(v.has_value(), t.ok) << t.picture << " '" << t.typed << "'";
    if (v && t.ok) {
      EXPECT_EQ(*v, t.text) << t.picture << " '" << t.typed << "'";
    }
  }
  EXPECT_EQ(parseNumber("@P####P", "0150"), 150);
}

// What a field shows must read back as the same value: the screen hands the
// shown text back when the user leaves the field unchanged.
TEST(Picture, ReadsBackWhatItShows) {
  const double jan5 = Date(1, 5, 2024);
  // In @P##-1#P the digits of 125 go to the three # places around the fixed 1, giving 12-15, and
  // reading back must skip that 1 to reach 125 again. The last two rows fill their fourteen
  // characters exactly, sign and points included.
  struct Case {
    const char* picture;
    double value;
    const char* shown;
  } cases[] = {
      {"@d5", 0, " 0/00/00"},                 // date 0 without B: not refused
      {"@d05.", 0, "00.00.00"},
      {"@d6.", 0, " 0.00.0000"},
      {"@d11", 0, "000000"},
      {"@d6:", jan5, " 5:01:2024"},           // the picture's own separator
      {"@d5_", jan5, " 5 01 24"},
      {"@d6.", double(Date(12, 31, 9999)), "31.12.9999"},
      {"@t1", 0, " 0:00"},                    // time 0, not midnight
      {"@t4", 0, " 0:00:00"},
      {"@t1-", double(TimeOf(12, 30, 0)), "12-30"},
      {"@t4/", double(TimeOf(7, 5, 9)), " 7/05/09"},
      {"@P####PB", 0, "    "},                // a pattern's own blank
      {"@P1#P", 5, "15"},                     // literal digits are no value digits
      {"@P##-1#P", 125, "12-15"},
      {"@n5~#~", 42, "   42#"},               // '#' in a literal is no overflow
      {"@n-7`2~ #~", -1.5, "  -1,50 #"},
      // Amounts: points between thousands, a decimal comma.
      {"@N-15.B", 600000, "        600.000"},
      {"@n-14.", -2147483648.0, "-2.147.483.648"},
      {"@n-14`2", 105391750.5, "105.391.750,50"},
  };
  for (const auto& c : cases) {
    const Picture p(c.picture);
    ASSERT_TRUE(p.ok()) << c.picture;
    EXPECT_EQ(p.format(c.value), c.shown) << c.picture;
    const auto back = p.parse(c.shown);
    ASSERT_TRUE(back.has_value()) << c.picture << " '" << c.shown << "'";
    EXPECT_EQ(*back, c.value) << c.picture << " '" << c.shown << "'";
  }
  // parseText keeps the literal digits that parse leaves out: 5 comes back as the text 15, while
  // parse reads 15 as the number 5.
  EXPECT_EQ(Picture("@P1#P").parseText("5"), "15");
  EXPECT_EQ(Picture("@P####PB").parseText("    "), "");
}

// A value the picture cannot show is refused, not stored as another one.
TEST(Picture, RefusesWhatItCannotShow) {
  struct Case {
    const char* picture;
    const char* typed;
  } cases[] = {
      {"@d5", "1.1.1850"},    // would show as 1950
      {"@d05.", "31.12.9999"},
      {"@d11", "18500101"},
      {"@t1", "12:30:15"},    // the picture drops the seconds
      {"@t1", "123015"},
      {"@n5~#~", "123456"},   // too wide for the size
  };
  for (const auto& c : cases) EXPECT_FALSE(Picture(c.picture).parse(c.typed).has_value()) << c.picture << " '" << c.typed << "'";
  EXPECT_TRUE(Picture("@d6.").parse("1.1.1850").has_value());
  EXPECT_TRUE(Picture("@t4").parse("12:30:15").has_value());
}

TEST(Picture, Malformed) {
  // The last three ask for more decimals than the size can hold beside the decimal mark, while
  // @n4`2 has room for 0,00. A malformed picture still formats, giving the value's plain text
  // without padding.
  for (const char* bad : {"", "@", "@x5", "@n5q", "@d7", "@d", "@t2", "@n9..2", "@n5~x", "@s5x", "@pab",
                          "@n3.5", "@n2`2", "@n-4`4"}) {
    const Picture p(bad);
    EXPECT_FALSE(p.ok()) << bad;
    EXPECT_EQ(p.format(2.5), "2.5") << bad;
    EXPECT_EQ(p.format(std::string_view("abc")), "abc") << bad;
  }
  EXPECT_TRUE(Picture("@n4`2").ok());
  EXPECT_EQ(Picture("@n5").width(), 5u);
  EXPECT_EQ(Picture("@n7`2~ %~B").width(), 9u);
  EXPECT_EQ(Picture("@d6.").width(), 10u);
  // A number, date or time picture given text reads it as a plain number.
  EXPECT_EQ(formatPicture("@n-9`4B", std::string_view("1.5")), "   1,5000");
  // Text that is no number counts as 0, which B then turns into nine blanks.
  EXPECT_EQ(formatPicture("@n-9`4B", std::string_view("x")), "         ");
}

}  // namespace
}  // namespace tav
