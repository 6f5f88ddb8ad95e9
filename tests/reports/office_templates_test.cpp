// The program's own workbook templates and sample letter.
#include "reports/office_templates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/office/cell.h"
#include "platform/office/document.h"
#include "platform/office/fixture.h"
#include "platform/office/office_reader.h"
#include "platform/office/workbook.h"

namespace tav::reports {
namespace {

using tav::office::testing::OfficeTest;
using tav::office::testing::paragraphs;
using tav::office::testing::readBookmarks;
using tav::office::testing::readSheet;
using ::testing::HasSubstr;

class OfficeTemplatesTest : public OfficeTest {};

TEST_F(OfficeTemplatesTest, FourWorkbookTemplatesWithTheirHeadingRows) {
  std::string error;
  ASSERT_TRUE(MakeExcelTemplates(dir_, &error)) << error;
  // One template's expected shape: `headingRow` and `columns` count from 1, and `first` and `last`
  // are the texts at the two ends of that row.
  struct Case {
    const char* name;
    int headingRow;
    int columns;
    const char* first;
    const char* last;
  } cases[] = {
      {"$prosjektrapport.xlsx", 3, 11, "Prosjekt", "Betalt"},
      {"$Økonomisk oversikt1.xlsx", 4, 11, "Konto", "Fakturert"},
      {"$Fakturaoversikt1.xlsx", 4, 15, "Prosjekt", "Sum"},
      {"$Fakturaoversikt2.xlsx", 4, 18, "Prosjekt", "Beløp"},
  };
  for (const Case& c : cases) {
    auto cells = readSheet(path(c.name));
    // A heading that is missing reads as an empty value through `[]`, so it fails the comparison
    // here.
    EXPECT_EQ(cells[office::cellName(c.headingRow, 1)].value, c.first) << c.name;
    EXPECT_EQ(cells[office::cellName(c.headingRow, c.columns)].value, c.last) << c.name;
    // The digits of a cell name are its row, so "K3" gives "3"; a cell in any other row than the
    // heading row fails.
    for (const auto& [name, cell] : cells)
      EXPECT_EQ(name.substr(name.find_first_of("0123456789")), std::to_string(c.headingRow)) << c.name << " " << name;
    // Together with the check of the last heading this pins the width: with 11 columns, column 12
    // must be absent. `count` is used because `[]` would add the cell.
    EXPECT_EQ(cells.count(office::cellName(c.headingRow, c.columns + 1)), 0u) << c.name;
    // An export fills it: the heading cell stays, the rows go below.
    auto book = office::openTemplateWorkbook(path(c.name), path("out.xlsx"), &error);
    ASSERT_TRUE(book) << c.name << ": " << error;
    ASSERT_TRUE(book->setText(1, 1, "Demo"));
    // Straight below the last heading, for instance row 4, column 11 for a heading in row 3.
    ASSERT_TRUE(book->setNumber(c.headingRow + 1, c.columns, 1.5, "0.00"));
    ASSERT_TRUE(book->save()) << book->error();
    auto out = readSheet(path("out.xlsx"));
    EXPECT_EQ(out[office::cellName(c.headingRow, 1)].value, c.first) << c.name;
    // The file holds the bare number; the format "0.00" does not turn it into "1.50".
    EXPECT_EQ(out[office::cellName(c.headingRow + 1, c.columns)].value, "1.5") << c.name;
  }
}

TEST_F(OfficeTemplatesTest, ATemplateAlreadyThereIsKept) {
  // Not a workbook at all, so any rewriting of the file would show in the comparison below.
  writeFile(path("$Fakturaoversikt1.xlsx"), "the user's own");
  std::string error;
  ASSERT_TRUE(MakeExcelTemplates(dir_, &error)) << error;
  EXPECT_EQ(readFile(path("$Fakturaoversikt1.xlsx")), "the user's own");
  // One template already in place does not keep the others from being made.
  EXPECT_TRUE(std::filesystem::exists(path("$Fakturaoversikt2.xlsx")));
  EXPECT_FALSE(MakeExcelTemplates(path("missing"), &error));
  // The message has to name the folder that could not be used.
  EXPECT_THAT(error, HasSubstr("missing"));
}

TEST_F(OfficeTemplatesTest, SampleLetterHasTheTwentyThreeItemsAsBookmarks) {
  std::string error;
  ASSERT_TRUE(MakeEndringsbrev(path("Endringsbrev.docx"), &error)) << error;
  auto marks = readBookmarks(path("Endringsbrev.docx"));
  // Equal counts, with each item then found by name, leave no room for a bookmark outside the
  // list.
  ASSERT_EQ(marks.size(), kEndringsbrevItems.size());
  for (const char* item : kEndringsbrevItems) EXPECT_EQ(marks.count(item), 1u) << item;
  EXPECT_THAT(paragraphs(path("Endringsbrev.docx"), "word/header1.xml")[0], HasSubstr("«Oppdrag_Nr»"));

  // Filled item by item, as the letter's merge does.
  auto doc = office::Document::open(path("Endringsbrev.docx"), &error);
  ASSERT_TRUE(doc) << error;
  // Each value carries its own item's name, so a text put in the wrong bookmark is noticed.
  for (const char* item : kEndringsbrevItems) EXPECT_TRUE(doc->setBookmark(item, std::string("v-") + item)) << item;
  ASSERT_TRUE(doc->save(path("brev.docx"))) << doc->error();
  marks = readBookmarks(path("brev.docx"));
  // Read by name from the saved copy, so the bookmarks themselves must outlast the filling.
  for (const char* item : kEndringsbrevItems) EXPECT_EQ(marks[item], std::string("v-") + item);
}

}  // namespace
}  // namespace tav::reports
