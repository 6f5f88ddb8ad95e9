#include <gtest/gtest.h>

#include "platform/text/types.h"

namespace tav {
namespace {

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(toCp1252(fromCp1252(all)), all);
}

TEST(Cp1252, Conversions) {
  struct Case {
    const char* utf8;
    const char* cp;
  } cases[] = {
      {"Bygg AS", "Bygg AS"},
      {"æøåÆØÅ", "\xE6\xF8\xE5\xC6\xD8\xC5"},
      {"€ – “x” …", "\x80 \x96 \x93x\x94 \x85"},
      {"Š œ ž Ÿ", "\x8A \x9C \x9E \x9F"},
      {"\xC2\x81", "\x81"},     // an undefined byte maps to its C1 control
      {"\xC2\x80", "?"},        // U+0080 is not in the code page (0x80 is €)
      {"\xE4\xB8\xAD", "?"},    // a character the code page lacks
      {"\xF0\x9F\x98\x80", "?"},
      {"a\xFF" "b", "a?b"},     // a stray byte
      {"\xC3", "?"},            // a truncated sequence
      {"\xC3(", "?("},          // a broken sequence consumes one byte only
      {"\xC0\xAF", "??"},       // overlong
      {"\xED\xA0\x80", "???"},  // a surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(toCp1252(c.utf8), std::string(c.cp)) << c.utf8;
  EXPECT_EQ(fromCp1252("\x80\xE6\x9F"), "€æŸ");
}

TEST(Cp1252, UpperCase) {
  struct Case {
    unsigned char in, out;
  } cases[] = {
      {'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'1', '1'},  {0xE6, 0xC6}, {0xF8, 0xD8},
      {0xE5, 0xC5}, {0xE0, 0xC0}, {0xFE, 0xDE}, {0xF7, 0xF7}, {0xFF, 0xFF}, {0xDF, 0xDF},
      {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xB5, 0xB5},
  };
  for (const auto& c : cases) EXPECT_EQ(upperCp1252(c.in), c.out) << int(c.in);
  EXPECT_EQ(upperUtf8("blåbær ÷ ÿ šœž"), "BLÅBÆR ÷ ÿ ŠŒŽ");
  // Text outside the code page is kept, not replaced.
  EXPECT_EQ(upperUtf8("x中y"), "X中Y");
}

}  // namespace
}  // namespace tav
