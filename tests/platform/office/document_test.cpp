// Documents filled by bookmark, read back from the files.
#include "platform/office/document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/office/fixture.h"
#include "platform/office/office_reader.h"
#include "platform/office/templates.h"

namespace tav::office::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Takes each fill through the whole trip: a document is written, opened, filled, saved under
// another name and read back from the zip, so the checks see what reached the disk and not what is
// held in memory.
class DocumentTest : public OfficeTest {
 protected:
  // Fills `name` in a document whose body is `body` and returns the saved
  // document's body XML.
  std::string fill(const std::string& body, const std::string& name, const std::string& text) {
    // Both file names are used again on every call, so after a call "out.docx" holds that call's
    // result. The line break test reads its bookmark from there.
    writeDocx(path("t.docx"), body);
    std::string error;
    auto doc = Document::open(path("t.docx"), &error);
    EXPECT_TRUE(doc) << error;
    // ASSERT_TRUE returns without a value and so cannot be used in a function that returns a
    // string; the early return does its work here.
    if (!doc) return {};
    EXPECT_TRUE(doc->setBookmark(name, text));
    EXPECT_TRUE(doc->save(path("out.docx"))) << doc->error();
    return readZip(path("out.docx"))["word/document.xml"];
  }
  static std::string bodyOf(const std::string& xml) {
    // The empty form "<w:sectPr/>" closes the body. The section breaks inside the test bodies have
    // contents and are written "<w:sectPr>", so they do not match and cut the body short.
    size_t a = xml.find("<w:body>"), b = xml.find("<w:sectPr/>");
    // 8 is the length of "<w:body>". If either mark is missing the whole XML is returned, so a
    // failed comparison shows what was there.
    return a == std::string::npos || b == std::string::npos ? xml : xml.substr(a + 8, b - a - 8);
  }
};

TEST_F(DocumentTest, BookmarksInBodyAndHeaderByNameWithoutCase) {
  LetterTemplate t;
  // Each run is a text and a bookmark name. An empty name makes plain text, and an empty text with
  // a name, as for "Dato", makes a bookmark that encloses nothing.
  t.header = {{{"Prosjekt ", ""}, {"«Oppdrag_Nr»", "Oppdrag_Nr"}}};
  t.body = {{{"Til ", ""}, {"«Kontr_part»", "Kontr_part"}}, {{"Dato: ", ""}, {"", "Dato"}}};
  std::string error;
  ASSERT_TRUE(writeLetter(path("t.docx"), t, &error)) << error;
  auto doc = Document::open(path("t.docx"), &error);
  ASSERT_TRUE(doc) << error;
  // This bookmark is in the header, the next two in the body; the caller does not say which part
  // to search.
  EXPECT_TRUE(doc->setBookmark("OPPDRAG_NR", "24001001"));
  EXPECT_TRUE(doc->setBookmark("kontr_part", "Bygg & Anlegg AS"));
  EXPECT_TRUE(doc->setBookmark("Dato", "05.03.24"));
  EXPECT_FALSE(doc->setBookmark("Finnes_ikke", "x"));  // not found, nothing changed
  ASSERT_TRUE(doc->save(path("out.docx"))) << doc->error();

  // Read back under the names as the template spells them: filling by another case must not rename
  // the bookmark. The ampersand has to be escaped in the XML and come back as one character.
  auto marks = readBookmarks(path("out.docx"));
  EXPECT_EQ(marks["Oppdrag_Nr"], "24001001");
  EXPECT_EQ(marks["Kontr_part"], "Bygg & Anlegg AS");
  EXPECT_EQ(marks["Dato"], "05.03.24");
  EXPECT_THAT(paragraphs(path("out.docx"), "word/header1.xml"), ElementsAre("Prosjekt 24001001"));
  EXPECT_THAT(paragraphs(path("out.docx"), "word/document.xml"),
              ElementsAre("Til Bygg & Anlegg AS", "Dato: 05.03.24"));
}

// The new text takes its format from the first of these that exists: the first run inside the
// bookmark, the run just before it, the run format of the paragraph mark, or none. From the
// paragraph mark only the formatting is taken: "w:sz" is copied, while "w:ins", which records a
// tracked insertion of the mark itself, is not.
TEST_F(DocumentTest, ReplacementTakesTheRightFormat) {
  // When a bookmark spans paragraphs, the text goes into the first and what follows the bookmark's
  // end is joined to it. A section break is stored in the properties of the section's last
  // paragraph and takes effect at that paragraph's end. The breaks of the first and middle
  // paragraphs therefore lie inside the range and go, while that of the last lies after it and
  // must survive on the joined paragraph: of sizes 1 and 2, the 2 stays.
  struct Case {
    // Shown when the comparison fails, to tell which rule was broken.
    const char* what;
    // A field needs its begin and end marks in balance. One wholly inside goes, but when a mark's
    // partner is outside, the mark stays: an end comes before the new text and a beginning, with
    // its instruction, after it. The kept end mark holds its own italic, and the text takes bold
    // from the "3", the first run of text. In a table the cells stay and each keeps a paragraph,
    // since a cell without one is not valid; the bookmark's end stays in its own cell.
    std::string body;
    std::string expected;  // the body after filling "B" with "ny"
  } cases[] = {
      {"the first run of the content",
       "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"B\"/><w:r><w:rPr><w:b/></w:rPr><w:t>gammel</w:t></w:r>"
       "<w:r><w:rPr><w:i/></w:rPr><w:t> tekst</w:t></w:r><w:bookmarkEnd w:id=\"1\"/></w:p>",
       "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"B\"/><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">ny</w:t></w:r>"
       "<w:bookmarkEnd w:id=\"1\"/></w:p>"},
      {"a point takes the run before it",
       "<w:p><w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">Dato: </w:t></w:r>"
       "<w:bookmarkStart w:id=\"1\" w:name=\"B\"/><w:bookmarkEnd w:id=\"1\"/><w:r><w:t>!</w:t></w:r></w:p>",
       "<w:p><w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">Dato: </w:t></w:r>"
       "<w:bookmarkStart w:id=\"1\" w:name=\"B\"/><w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">ny</w:t></w:r>"
       "<w:bookmarkEnd w:id=\"1\"/><w:r><w:t>!</w:t></w:r></w:p>"},
      {"a point first in its paragraph takes the paragraph's run format",
       "<w:p><w:pPr><w:jc w:val=\"right\"/><w:rPr><w:ins w:id=\"9\" w:author=\"a\"/><w:sz w:val=\"28\"/></w:rPr></w:pPr>"
       "<w:bookmarkStart w:id=\"1\" w:name=\"B\"/><w:bookmarkEnd w:id=\"1\"/></w:p>",
       "<w:p><w:pPr><w:jc w:val=\"right\"/><w:rPr><w:ins w:id=\"9\" w:author=\"a\"/><w:sz w:val=\"28\"/></w:rPr></w:pPr>"
       "<w:bookmarkStart w:id=\"1\" w:name=\"B\"/><w:r><w:rPr><w:sz w:val=\"28\"/></w:rPr>"
       "<w:t xml:space=\"preserve\">ny</w:t></w:r><w:bookmarkEnd w:id=\"1\"/></w:p>"},
      {"a point with no format anywhere gets a plain run",
       "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"B\"/><w:bookmarkEnd w:id=\"1\"/></w:p>",
       "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"B\"/><w:r><w:t xml:space=\"preserve\">ny</w:t></w:r>"
       "<w:bookmarkEnd w:id=\"1\"/></w:p>"},
      {"a bookmark over paragraphs is replaced in the first and the rest joined",
       "<w:p><w:r><w:t xml:space=\"preserve\">Før </w:t></w:r><w:bookmarkStart w:id=\"1\" w:name=\"B\"/>"
       "<w:r><w:rPr><w:u w:val=\"single\"/></w:rPr><w:t>a</w:t></w:r></w:p>"
       "<w:p><w:r><w:t>b</w:t></w:r></w:p>"
       "<w:p><w:r><w:t>c</w:t></w:r><w:bookmarkEnd w:id=\"1\"/><w:r><w:t xml:space=\"preserve\"> etter</w:t></w:r></w:p>"
       "<w:p><w:r><w:t>neste</w:t></w:r></w:p>",
       "<w:p><w:r><w:t xml:space=\"preserve\">Før </w:t></w:r><w:bookmarkStart w:id=\"1\" w:name=\"B\"/>"
       "<w:r><w:rPr><w:u w:val=\"single\"/></w:rPr><w:t xml:space=\"preserve\">ny</w:t></w:r>"
       "<w:bookmarkEnd w:id=\"1\"/><w:r><w:t xml:space=\"preserve\"> etter</w:t></w:r></w:p>"
       "<w:p><w:r><w:t>neste</w:t></w:r></w:p>"},
      {"the end's section break stays on the joined paragraph, the others inside go",
       "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"B\"/><w:r><w:t>a</w:t></w:r></w:p>"
       "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"1\"/></w:sectPr></w:pPr><w:r><w:t>b</w:t></w:r></w:p>"
       "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"2\"/></w:sectPr></w:pPr><w:r><w:t>c</w:t></w:r>"
       "<w:bookmarkEnd w:id=\"1\"/><w:r><w:t>d</w:t></w:r></w:p>",
       "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"2\"/></w:sectPr></w:pPr><w:bookmarkStart w:id=\"1\" w:name=\"B\"/>"
       "<w:r><w:t xml:space=\"preserve\">ny</w:t></w:r><w:bookmarkEnd w:id=\"1\"/><w:r><w:t>d</w:t></w:r></w:p>"},
      {"the first paragraph's own section break lies inside the range and goes",
       "<w:p><w:pPr><w:jc w:val=\"center\"/><w:sectPr><w:pgSz w:w=\"1\"/></w:sectPr></w:pPr>"
       "<w:bookmarkStart w:id=\"1\" w:name=\"B\"/><w:r><w:t>a</w:t></w:r></w:p>"
       "<w:p><w:r><w:t>b</w:t></w:r><w:bookmarkEnd w:id=\"1\"/></w:p>",
       "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:bookmarkStart w:id=\"1\" w:name=\"B\"/>"
       "<w:r><w:t xml:space=\"preserve\">ny</w:t></w:r><w:bookmarkEnd w:id=\"1\"/></w:p>"},
      {"a field wholly inside goes with the content",
       "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"B\"/><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
       "<w:r><w:instrText>DATE</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
       "<w:r><w:t>1.1.24</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:bookmarkEnd w:id=\"1\"/></w:p>",
       "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"B\"/><w:r><w:t xml:space=\"preserve\">ny</w:t></w:r>"
       "<w:bookmarkEnd w:id=\"1\"/></w:p>"},
      {"fields partly inside keep their marks: the end before the text, the beginning after",
       "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r>"
       "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:bookmarkStart w:id=\"1\" w:name=\"B\"/>"
       "<w:r><w:rPr><w:b/></w:rPr><w:t>3</w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:fldChar w:fldCharType=\"end\"/></w:r>"
       "<w:r><w:t>x</w:t></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>DATE</w:instrText></w:r>"
       "<w:bookmarkEnd w:id=\"1\"/><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>",
       "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r>"
       "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:bookmarkStart w:id=\"1\" w:name=\"B\"/>"
       "<w:r><w:rPr><w:i/></w:rPr><w:fldChar w:fldCharType=\"end\"/></w:r>"
       "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">ny</w:t></w:r>"
       "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>DATE</w:instrText></w:r>"
       "<w:bookmarkEnd w:id=\"1\"/><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"},
      {"a bookmark starting between paragraphs fills the first one",
       "<w:bookmarkStart w:id=\"1\" w:name=\"B\"/><w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
       "<w:r><w:t>a</w:t></w:r></w:p><w:p><w:r><w:t>b</w:t></w:r></w:p><w:bookmarkEnd w:id=\"1\"/>",
       "<w:bookmarkStart w:id=\"1\" w:name=\"B\"/><w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
       "<w:r><w:t xml:space=\"preserve\">ny</w:t></w:r></w:p><w:bookmarkEnd w:id=\"1\"/>"},
      {"a bookmark over table cells keeps the cells, emptied",
       "<w:tbl><w:tr><w:tc><w:tcPr><w:tcW w:w=\"100\"/></w:tcPr><w:p><w:bookmarkStart w:id=\"1\" w:name=\"B\"/>"
       "<w:r><w:t>a</w:t></w:r></w:p></w:tc><w:tc><w:tcPr><w:tcW w:w=\"200\"/></w:tcPr><w:p><w:r><w:t>b</w:t></w:r>"
       "</w:p></w:tc></w:tr><w:tr><w:tc><w:p><w:r><w:t>c</w:t></w:r><w:bookmarkEnd w:id=\"1\"/>"
       "<w:r><w:t>d</w:t></w:r></w:p></w:tc></w:tr></w:tbl>",
       "<w:tbl><w:tr><w:tc><w:tcPr><w:tcW w:w=\"100\"/></w:tcPr><w:p><w:bookmarkStart w:id=\"1\" w:name=\"B\"/>"
       "<w:r><w:t xml:space=\"preserve\">ny</w:t></w:r></w:p></w:tc><w:tc><w:tcPr><w:tcW w:w=\"200\"/></w:tcPr><w:p/>"
       "</w:tc></w:tr><w:tr><w:tc><w:p><w:bookmarkEnd w:id=\"1\"/><w:r><w:t>d</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"},
      {"another bookmark inside the content stays as a point",
       "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"B\"/><w:r><w:t>a</w:t></w:r><w:bookmarkStart w:id=\"2\" w:name=\"C\"/>"
       "<w:r><w:t>b</w:t></w:r><w:bookmarkEnd w:id=\"2\"/><w:bookmarkEnd w:id=\"1\"/></w:p>",
       "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"B\"/><w:r><w:t xml:space=\"preserve\">ny</w:t></w:r>"
       "<w:bookmarkStart w:id=\"2\" w:name=\"C\"/><w:bookmarkEnd w:id=\"2\"/><w:bookmarkEnd w:id=\"1\"/></w:p>"},
  };
  // The comparison is on the exact XML, so the order of elements counts and so does
  // `xml:space="preserve"` on each new text, without which blanks at its ends could be lost.
  for (const Case& c : cases) EXPECT_EQ(bodyOf(fill(c.body, "B", "ny")), c.expected) << c.what;
}

// Line breaks in the text become break elements inside one run, so no paragraph is added and a
// single format covers all the lines.
TEST_F(DocumentTest, TextBecomesRunsWithLineBreaks) {
  // The run after the bookmark holds nothing but a blank. A parser or writer that drops text made
  // of blanks alone would lose it and join the words on either side.
  const std::string body = "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"K\"/><w:r><w:t>x</w:t></w:r>"
                           "<w:bookmarkEnd w:id=\"1\"/><w:r><w:t xml:space=\"preserve\"> </w:t></w:r></w:p>";
  // `read` is the text as it comes back, with each break as "\n". "\r\n" counts as one break and
  // so does a lone "\r", so the first text gives four lines. Leading breaks and blanks are kept.
  // The character 0x02 is not allowed in XML and is dropped. Its literal is split in two because
  // the hex escape would otherwise take in the "b" as another digit.
  struct Case {
    const char* text;
    const char* read;
  } cases[] = {
      {"linje 1\nlinje 2\r\nlinje 3\rslutt", "linje 1\nlinje 2\nlinje 3\nslutt"},
      {"\n\nto tomme", "\n\nto tomme"},
      {"  7", "  7"},
      {"    125.000 kr", "    125.000 kr"},
      {"a\x02" "b<&>", "ab<&>"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string xml = fill(body, "k", c.text);
    EXPECT_EQ(readBookmarks(path("out.docx"))["K"], c.read) << c.text;
    // The blank run after the bookmark is still there.
    EXPECT_THAT(xml, HasSubstr("<w:t xml:space=\"preserve\"> </w:t>")) << c.text;
  }
  std::string xml = fill(body, "K", "a\nb");
  // Both texts and the break stand in the same run, in that order; reading the bookmark back would
  // not show whether they had been split over several runs.
  EXPECT_THAT(xml, HasSubstr("<w:r><w:t xml:space=\"preserve\">a</w:t><w:br/><w:t xml:space=\"preserve\">b</w:t></w:r>"));
}

TEST_F(DocumentTest, ATemplateGivesADocument) {
  // The last argument has the main part declared as a template in the list of content types, which
  // is what the checks below look for after saving.
  writeDocx(path("t.dotx"), "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"Sak\"/><w:bookmarkEnd w:id=\"0\"/></w:p>",
            {}, "template");
  ::chmod(path("t.dotx").c_str(), 0444);  // only read
  std::string error;
  // The template can only be read, so opening must not ask for write access. The result is saved
  // under another name.
  auto doc = Document::open(path("t.dotx"), &error);
  ASSERT_TRUE(doc) << error;
  EXPECT_TRUE(doc->setBookmark("Sak", "Skole"));
  ASSERT_TRUE(doc->save(path("out.docx"))) << doc->error();
  // The saved file is a .docx, so its main part must be declared as a document. The second check
  // covers the whole list, so no template type may remain for any part.
  auto types = readZip(path("out.docx"))["[Content_Types].xml"];
  EXPECT_THAT(types, HasSubstr("wordprocessingml.document.main+xml"));
  EXPECT_THAT(types, Not(HasSubstr("template")));
  EXPECT_EQ(readBookmarks(path("out.docx"))["Sak"], "Skole");
}

// Opening and saving are both made to fail, and the directory is then compared with its listing
// from before.
TEST_F(DocumentTest, AFailureLeavesTheOldFileAndNoHalfWrittenOne) {
  writeDocx(path("t.docx"), "<w:p/>");
  writeFile(path("old.docx"), "old contents");
  writeFile(path("text.txt"), "not a document");
  fs::create_directory(path("dir.docx"));
  // A workbook is a valid zip package too, so this file tells whether opening looks for a Word
  // document inside and not just for a package.
  HeadingTemplate book;
  book.headings = {"a"};
  std::string error;
  ASSERT_TRUE(writeHeadingWorkbook(path("book.xlsx"), book, &error)) << error;
  // Taken after all the input files are made, so any name that is added later comes from a failed
  // open or save.
  const auto before = names();
  for (const char* bad : {"missing.docx", "text.txt", "dir.docx", "book.xlsx"}) {
    // Emptied each time, or the message from the file before would satisfy the check that this
    // failure gave one.
    error.clear();
    EXPECT_FALSE(Document::open(path(bad), &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  auto doc = Document::open(path("t.docx"), &error);
  ASSERT_TRUE(doc) << error;
  // One target is a directory and the other lies in a folder that does not exist. Neither may be
  // replaced or created, and the reason must be found in the document's own error text.
  for (const char* target : {"dir.docx", "nowhere/out.docx"}) {
    EXPECT_FALSE(doc->save(path(target))) << target;
    EXPECT_FALSE(doc->error().empty()) << target;
  }
  // Covers work files as well: a failed save that left a half-written file in this directory would
  // add a name.
  EXPECT_EQ(names(), before);
  EXPECT_EQ(readFile(path("old.docx")), "old contents");
  // The same document is saved again after two failures, so a failed save must leave it usable.
  // This time the target is an existing file, which is replaced.
  ASSERT_TRUE(doc->save(path("old.docx"))) << doc->error();
  // "old.docx" held plain text before, so finding the main part in it shows that a whole package
  // took its place.
  EXPECT_EQ(readZip(path("old.docx")).count("word/document.xml"), 1u);
}

}  // namespace
}  // namespace tav::office::testing
