// A real spreadsheet and word processor read what the writers wrote: the
// workbook is converted to CSV and the letter to text by LibreOffice, when
// it is installed (scripts/setup installs it with TAVRIK_OFFICE=1).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/office/document.h"
#include "platform/office/fixture.h"
#include "platform/office/soffice.h"
#include "platform/office/templates.h"
#include "platform/office/workbook.h"

namespace tav::office::testing {
namespace {

using ::testing::HasSubstr;

class LibreOfficeTest : public OfficeTest {
 protected:
  void SetUp() override {
    // Looked up before the base SetUp, so a skipped test makes no directory. GTEST_SKIP returns
    // from SetUp and gtest then leaves out the test's body.
    soffice_ = findSoffice();
    if (soffice_.empty()) GTEST_SKIP() << "soffice is not installed: LibreOffice conversions not checked";
    OfficeTest::SetUp();
    fs::create_directories(path("home"));
  }

  // Converts `file` with its own profile and home, so runs never share one.
  std::string convert(const std::string& file, const std::string& filter, const std::string& ext) {
    // `file` is a name inside dir_, since the command changes to that directory first. For
    // "book.xlsx" and "csv" the result is the contents of "converted/book.csv".
    return convertWithSoffice(soffice_, dir_, file, filter, ext);
  }

  std::string soffice_;
};

TEST_F(LibreOfficeTest, WorkbookReadsBackAsCsv) {
  HeadingTemplate t;
  t.headingRow = 1;
  t.headings = {"Konto", "Tekst", "Beløp"};
  std::string error;
  ASSERT_TRUE(writeHeadingWorkbook(path("t.xlsx"), t, &error)) << error;
  auto book = openTemplateWorkbook(path("t.xlsx"), path("book.xlsx"), &error);
  ASSERT_TRUE(book) << error;
  ASSERT_TRUE(book->setText(2, 1, "0100"));
  ASSERT_TRUE(book->setText(2, 2, "Økonomi"));
  ASSERT_TRUE(book->setNumber(2, 3, 1234.5, "0.00"));
  // Text that looks like a formula. Were it stored as one, the CSV would show A1's "Konto" instead
  // of "=A1".
  ASSERT_TRUE(book->setText(3, 1, "=A1"));
  ASSERT_TRUE(book->setText(3, 2, "05.03.24"));
  // The stored value agrees with the formula, 1234.5 * 2 = 2469, so the expected line is the same
  // whether or not LibreOffice calculates again.
  ASSERT_TRUE(book->setFormula(3, 3, "=C2*2", 2469, "0"));
  ASSERT_TRUE(book->setNumber(10000, 3, -7, "0"));
  ASSERT_TRUE(book->save()) << book->error();

  // Separator ',', text delimiter '"', UTF-8; cells as shown.
  auto lines = linesOf(convert("book.xlsx", "csv:Text - txt - csv (StarCalc):44,34,76", "csv"));
  // Row n is lines[n - 1]. The unused rows 4 to 9999 come out as lines too, which puts row 10000
  // at index 9999.
  ASSERT_GE(lines.size(), 10000u);
  EXPECT_EQ(lines[0], "Konto,Tekst,Beløp");
  EXPECT_EQ(lines[1], "0100,Økonomi,1234.50");
  EXPECT_EQ(lines[2], "=A1,05.03.24,2469");
  EXPECT_EQ(lines[9999], ",,-7");
}

TEST_F(LibreOfficeTest, LetterReadsBackAsText) {
  LetterTemplate t;
  // One inner list per paragraph, made of pairs of text and bookmark name; an empty name means
  // plain text. "Belop" starts as a bookmark without text.
  t.body = {{{"Til ", ""}, {"«Kontr_part»", "Kontr_part"}},
            {{"Beløp: ", ""}, {"", "Belop"}},
            {{"«Kommentar»", "Kommentar"}}};
  std::string error;
  ASSERT_TRUE(writeLetter(path("t.docx"), t, &error)) << error;
  auto doc = Document::open(path("t.docx"), &error);
  ASSERT_TRUE(doc) << error;
  doc->setBookmark("Kontr_part", "Bygg & Anlegg AS");
  doc->setBookmark("Belop", "    125.000 kr");
  doc->setBookmark("Kommentar", "linje 1\nlinje 2");
  ASSERT_TRUE(doc->save(path("letter.docx"))) << doc->error();

  std::string text = convert("letter.docx", "txt:Text (encoded):UTF8", "txt");
  EXPECT_THAT(text, HasSubstr("Til Bygg & Anlegg AS"));
  // Five blanks: one ends the template's "Beløp: " and four begin the value, so leading blanks
  // must survive in the file.
  EXPECT_THAT(text, HasSubstr("Beløp:     125.000 kr"));
  EXPECT_THAT(text, HasSubstr("linje 1"));
  EXPECT_THAT(text, HasSubstr("linje 2"));
  // The placeholders stood inside their bookmarks, so setting a bookmark has to replace its text
  // and not add to it.
  EXPECT_THAT(text, ::testing::Not(HasSubstr("«")));
}

}  // namespace
}  // namespace tav::office::testing
