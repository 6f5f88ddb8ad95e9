// The thumb table and the record helpers the lists stand on.
#include <gtest/gtest.h>

#include <algorithm>

#include "dictionary/files.h"
#include "framework/record.h"
#include "framework/thumb.h"

namespace {

namespace fw = tav::framework;

TEST(ThumbTable, TextEntriesAscendFromTheFirstKeyToTheLast) {
  struct Case {
    const char* low;
    const char* high;
    size_t width;
  } cases[] = {
      {"0150", "9990", 4},              // postal codes: digits
      {"AAS", "ØSTBY", 20},             // letters beyond Z
      {"BYGG AS", "BYGG AS 2", 50},     // a long common prefix
      {"X", "X", 4},                    // one key only
  };
  for (const Case& c : cases) {
    fw::ThumbTable t;
    t.buildText(tav::toCp1252(c.low), tav::toCp1252(c.high), c.width);
    ASSERT_TRUE(t.built());
    for (int p = 2; p <= fw::ThumbTable::kEntries; ++p)
      EXPECT_LE(t.textEntry(p - 1), t.textEntry(p)) << c.low << " entry " << p;
    EXPECT_EQ(t.position(tav::toCp1252(c.low)), 0) << c.low;
    // A key beyond the last entry stands at the bottom.
    EXPECT_EQ(t.position(std::string(c.width, '\xFF')), fw::ThumbTable::kEntries) << c.low;
  }
}

TEST(ThumbTable, PositionsFollowTheKey) {
  fw::ThumbTable t;
  t.buildText("0000", "9999", 4);
  EXPECT_LT(t.position("2000"), t.position("5000"));
  EXPECT_LT(t.position("5000"), t.position("8000"));
  t.buildNumber(1, 100);
  EXPECT_EQ(t.numberEntry(1), 1);
  EXPECT_EQ(t.numberEntry(100), 100);
  EXPECT_EQ(t.position(1.0), 0);
  EXPECT_EQ(t.position(50.0), 50);
  EXPECT_EQ(t.position(101.0), 100);
}

TEST(FreeTextFilter, MatchesTheUpperCasedRecordImage) {
  tav::dict::PostAdrRecord r;
  r.POSTNUMMER = "0150";
  r.POSTADRESSE = "Oslo Sentrum";
  struct Case {
    const char* text;
    bool keeps;
  } cases[] = {
      {"", true},           {"   ", true},  // blank keeps every record
      {"oslo", true},       {"SENTRUM", true},
      {"0150oslo", true},   // code and place run together
      {"bergen", false},    {"oslo  sentrum", false},
  };
  for (const Case& c : cases) {
    fw::FreeTextFilter f;
    f.set(c.text);
    EXPECT_EQ(f.keeps(&r, sizeof r), c.keeps) << '"' << c.text << '"';
  }
  fw::FreeTextFilter f;
  f.set("ø");  // Latin-1 letters upper-case too
  r.POSTADRESSE = "TØNSBERG";
  EXPECT_TRUE(f.keeps(&r, sizeof r));
}

TEST(Record, FieldsByDeclaration) {
  using tav::dict::LEV;
  LEV.clear();
  const auto& d = LEV.decl();
  const int navn = fw::fieldOf(LEV, LEV.NAVN);
  const int flag = fw::fieldOf(LEV, LEV.FAKTURAADRESSE);
  ASSERT_GE(navn, 0);
  ASSERT_GE(flag, 0);
  fw::setFieldText(LEV.record(), d.fields[navn], "Bygg & Anlegg AS");
  EXPECT_EQ(LEV.NAVN.clip(), "Bygg & Anlegg AS");
  fw::setFieldNumber(LEV.record(), d.fields[flag], 300);  // a BYTE keeps its low byte
  EXPECT_EQ(LEV.FAKTURAADRESSE.get(), 44);
  auto b = fw::bindField(LEV.record(), d.fields[navn]);
  b.setText("Ny");
  EXPECT_EQ(b.getText(), "Ny");
  const fw::Image blank = fw::clearedImage(LEV);
  EXPECT_EQ(fw::fieldText(blank.data(), d.fields[navn]), "");
  EXPECT_EQ(fw::fieldNumber(blank.data(), d.fields[flag]), 0);
  EXPECT_EQ(LEV.NAVN.clip(), "Ny");  // clearedImage leaves the buffer as it was
}

}  // namespace
