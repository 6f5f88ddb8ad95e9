// The template writers: what they write reads back, the same every time.
#include "platform/office/templates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/office/fixture.h"
#include "platform/office/office_reader.h"

namespace tav::office::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Adds nothing to OfficeTest; it gives these tests a suite name of their own.
class TemplatesTest : public OfficeTest {};

TEST_F(TemplatesTest, HeadingWorkbookHasItsHeadingsInItsRowAndIsTheSameEveryTime) {
  HeadingTemplate t;
  t.headingRow = 4;
  // The empty heading keeps column B free without a cell, which is why two cells are expected
  // below and the last heading is in C4.
  t.headings = {"Konto", "", "Godkjent budsjett"};
  // Shorter than the headings on purpose: column A gets the given width, and column C one made
  // from its heading, where 17 characters lead to the expected 19.7.
  t.widths = {10};
  std::string error;
  ASSERT_TRUE(writeHeadingWorkbook(path("a.xlsx"), t, &error)) << error;
  ASSERT_TRUE(writeHeadingWorkbook(path("b.xlsx"), t, &error)) << error;
  // The files are compared byte by byte, zip headers included.
  EXPECT_EQ(readFile(path("a.xlsx")), readFile(path("b.xlsx")));

  auto cells = readSheet(path("a.xlsx"));
  EXPECT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells["A4"].value, "Konto");
  EXPECT_EQ(cells["C4"].value, "Godkjent budsjett");
  const std::string sheet = readZip(path("a.xlsx"))["xl/worksheets/sheet1.xml"];
  EXPECT_THAT(sheet, HasSubstr("<col min=\"1\" max=\"1\" width=\"10.7"));   // as given
  EXPECT_THAT(sheet, HasSubstr("<col min=\"3\" max=\"3\" width=\"19.7"));   // fits the heading

  // Rows count from 1.
  t.headingRow = 0;
  EXPECT_FALSE(writeHeadingWorkbook(path("c.xlsx"), t, &error));
}

TEST_F(TemplatesTest, LetterHasItsBookmarksAndIsTheSameEveryTime) {
  LetterTemplate t;
  t.header = {{{"Side for ", ""}, {"", "Sted"}}};
  // An empty list is a paragraph without text, and the "\n" has to become a line break inside one
  // paragraph.
  t.body = {{{"Til: ", ""}, {"«Navn»", "Navn"}}, {}, {{"To\nlinjer", ""}}};
  std::string error;
  ASSERT_TRUE(writeLetter(path("a.docx"), t, &error)) << error;
  ASSERT_TRUE(writeLetter(path("b.docx"), t, &error)) << error;
  EXPECT_EQ(readFile(path("a.docx")), readFile(path("b.docx")));
  auto marks = readBookmarks(path("a.docx"));
  // "Sted" comes from the header and "Navn" from the body. The count has to be checked first:
  // looking up a missing name below would also give "".
  EXPECT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks["Sted"], "");
  EXPECT_EQ(marks["Navn"], "«Navn»");
  EXPECT_THAT(paragraphs(path("a.docx"), "word/document.xml"), ElementsAre("Til: «Navn»", "", "To\nlinjer"));
}

}  // namespace
}  // namespace tav::office::testing
