/*
 * Exercises the string helpers, which count positions and widths in characters, not bytes,
 * starting at 1. Substring, search and justification are checked on Norwegian text as well as
 * ASCII, and malformed UTF-8 must count as toCp1252 stores it. The rest covers the way between
 * numbers and text, and rounding to a step.
 */
#include <gtest/gtest.h>

#include "platform/text/strfun.h"
#include "platform/text/types.h"

namespace tav {
namespace {

TEST(StrFun, SubCountsCharacters) {
  // A negative start counts from the end, so -3 begins at "kst"; 0 or a start before the text,
  // such as -20, means the first character. Length -1 takes the rest, and a length past the end is
  // cut.
  struct Case {
    const char* s;
    long start, len;
    const char* out;
  } cases[] = {
      {"Prøvetekst", 1, 4, "Prøv"}, {"Prøvetekst", 3, 2, "øv"},  {"Prøvetekst", 8, 100, "kst"},
      {"Prøvetekst", 11, 1, ""},    {"Prøvetekst", -3, 3, "kst"}, {"Prøvetekst", -1, 5, "t"},
      {"Prøvetekst", 0, 2, "Pr"},   {"Prøvetekst", 2, 0, ""},     {"Prøvetekst", 2, -1, "røvetekst"},
      {"", 1, 1, ""},
      // Plain ASCII takes a shorter way: the same answers.
      {"Provetekst", 1, 4, "Prov"}, {"Provetekst", 8, 100, "kst"}, {"Provetekst", 11, 1, ""},
      {"Provetekst", -3, 3, "kst"}, {"Provetekst", -1, 5, "t"},    {"Provetekst", -20, 2, "Pr"},
      {"Provetekst", 0, 2, "Pr"},   {"Provetekst", 2, 0, ""},      {"Provetekst", 2, -1, "rovetekst"},
  };
  for (const auto& c : cases) EXPECT_EQ(sub(c.s, c.start, c.len), c.out) << c.s << " " << c.start;
  EXPECT_EQ(charCount("Prøvetekst"), 10u);
  EXPECT_EQ(charCount("Provetekst"), 10u);
}

// LEN, SUB and the stored field count text that is not valid UTF-8 alike:
// each byte of a bad sequence is one character.
TEST(StrFun, MalformedTextCountsAsStored) {
  for (const char* s : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "ab\xE2\x82", "\x80x",
                        "\xF8\x88\x80\x80\x80", "Pr\xC3\xB8ve\xE2\x82\xAC"}) {
    // The code page holds one byte per character, so the converted size is the character count to
    // match.
    EXPECT_EQ(charCount(s), toCp1252(s).size()) << s;
    EXPECT_EQ(sub(s, 2, 1000).size() > 0, charCount(s) > 1) << s;
  }
  EXPECT_EQ(charCount("Pr\xC3\xB8ve\xE2\x82\xAC"), 6u);
}

TEST(StrFun, Instring) {
  // The result is the number of the step-wide slot where the needle begins: with step 3, DEF opens
  // slot 2. With step 2 the slots begin at 1, 3 and 5, so DEF at 4 is missed and gives 0.
  struct Case {
    const char* needle;
    const char* hay;
    long step, start, out;
  } cases[] = {
      {"DEF", "ABCDEFGHI", 1, 1, 4}, {"DEF", "ABCDEFGHI", 3, 1, 2}, {"DEF", "ABCDEFGHI", 2, 1, 0},
      {"DEF", "ABCDEFGHI", 1, 5, 0}, {"A", "ABA", 1, 2, 3},         {"ø", "Bjørn", 1, 1, 3},
      {"", "ABC", 1, 1, 0},          {"X", "ABC", 1, 1, 0},         {"A", "A", 0, 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(instring(c.needle, c.hay, c.step, c.start), c.out) << c.needle << " in " << c.hay;
}

TEST(StrFun, ClipUpperJustify) {
  EXPECT_EQ(clip("Ås  "), "Ås");
  EXPECT_EQ(clip("   "), "");
  EXPECT_EQ(upper("Ærlig øl på ÅS"), "ÆRLIG ØL PÅ ÅS");
  EXPECT_EQ(left("  ab"), "ab  ");
  EXPECT_EQ(left("  æb", 6), "æb    ");
  EXPECT_EQ(left("abcdef", 3), "abc");
  EXPECT_EQ(right("ab  "), "  ab");
  EXPECT_EQ(right("æb", 4), "  æb");
  EXPECT_EQ(right("abcdef", 3), "def");
}

TEST(StrFun, NumbersFromText) {
  struct Case {
    const char* s;
    bool numeric;
    double value;
  } cases[] = {
      {"12", true, 12},   {" -3.5 ", true, -3.5}, {"+4", true, 4},     {".5", true, 0.5},
      {"5.", true, 5},    {"", false, 0},         {"  ", false, 0},    {"-", false, 0},
      {".", false, 0},    {"12abc", false, 0},    {"1.2.3", false, 0}, {"1,5", false, 0},
      {"1e5", false, 0},  {"0012", true, 12},
  };
  // deformat gives 0 for text that is not numeric, so only isNumeric tells "abc"-like input from a
  // real zero.
  for (const auto& c : cases) {
    EXPECT_EQ(isNumeric(c.s), c.numeric) << c.s;
    EXPECT_EQ(deformat(c.s), c.value) << c.s;
  }
}

TEST(StrFun, NumberText) {
  struct Case {
    double v;
    const char* out;
  } cases[] = {
      {2.5, "2.5"}, {3.0, "3"}, {-0.25, "-0.25"}, {0.1 + 0.2, "0.3"}, {-0.0, "0"},
      {1234567.891, "1234567.891"}, {1e20, "100000000000000000000"}, {1e-20, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(c.v), c.out) << c.v;
}

TEST(StrFun, RoundTo) {
  // The value is rounded to the nearest multiple of the step, halves away from zero: 12.25 / 0.5
  // is 24.5, which goes to 25 and gives 12.5. Step 0 leaves the value alone, as does a quotient
  // too large for a double, such as 1e300 / 1e-10.
  struct Case {
    double v, step, out;
  } cases[] = {
      {2.675, 0.01, 2.68},   {-2.675, 0.01, -2.68}, {1.005, 0.01, 1.01}, {2.5, 1, 3},
      {-2.5, 1, -3},         {0.3, 0.1, 0.3},       {1234.5, 100, 1200}, {12.25, 0.5, 12.5},
      {7.0, 0, 7.0},         {0.004, 0.01, 0},      {1e300, 1e-10, 1e300}, {-1e308, 0.01, -1e308},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(roundTo(c.v, c.step), c.out) << c.v << " " << c.step;
}

}  // namespace
}  // namespace tav
