// Workbooks from templates and new workbooks, read back from the files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "platform/office/cell.h"
#include "platform/office/fixture.h"
#include "platform/office/office_reader.h"
#include "platform/office/templates.h"
#include "platform/office/workbook.h"

namespace tav::office::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Columns are letters without a zero: after Z (26) comes AA (27), after ZZ (26 * 26 + 26 = 702)
// comes AAA. The last column is XFD, 24 * 676 + 6 * 26 + 4 = 16384. A row or column outside the
// sheet gives an empty name.
TEST(CellNames, AnyRowAndColumnInFull) {
  struct Case {
    int row, column;
    const char* name;
  } cases[] = {{5, 2, "B5"},           {1000, 1, "A1000"},      {10000, 1, "A10000"},
               {12, 11, "K12"},        {1, 26, "Z1"},           {1, 27, "AA1"},
               {1, 702, "ZZ1"},        {1, 703, "AAA1"},        {1048576, 16384, "XFD1048576"},
               {0, 1, ""},             {1048577, 1, ""},        {1, 16385, ""}};
  for (const Case& c : cases) EXPECT_EQ(cellName(c.row, c.column), c.name) << c.row << "," << c.column;
}

// Each test starts with "t.xlsx", whose headings fill A3 to C3, and usually writes "out.xlsx" from
// it. Tests that need another kind of template change "t.xlsx" before they call open().
class TemplateWorkbookTest : public OfficeTest {
 protected:
  void SetUp() override {
    // First, because path() needs the directory it makes.
    OfficeTest::SetUp();
    HeadingTemplate t;
    t.headingRow = 3;
    t.headings = {"Konto", "Tekst", "Beløp"};
    std::string error;
    ASSERT_TRUE(writeHeadingWorkbook(path("t.xlsx"), t, &error)) << error;
  }

  // The template with a calculation chain, as a spreadsheet program saves it.
  void addCalcChain(const std::string& p) {
    // The parts come back sorted by name, which still leaves "[Content_Types].xml" in front when
    // they are written again.
    auto entries = readZip(p);
    // Puts `insert` in front of the first `before`. A failed ASSERT leaves only this lambda, so
    // the test that calls addCalcChain checks the result itself.
    auto replace = [](std::string& s, const std::string& before, const std::string& insert) {
      size_t at = s.find(before);
      ASSERT_NE(at, std::string::npos) << before;
      s.insert(at, insert);
    };
    // A part belongs to the package through its content type, a relationship and the entry itself,
    // so all three are added.
    replace(entries["[Content_Types].xml"], "</Types>",
            "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>");
    replace(entries["xl/_rels/workbook.xml.rels"], "</Relationships>",
            "<Relationship Id=\"rId99\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
            "relationships/calcChain\" Target=\"calcChain.xml\"/>");
    entries["xl/calcChain.xml"] =
        "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><c r=\"C4\" i=\"1\"/></calcChain>";
    std::vector<std::pair<std::string, std::string>> list(entries.begin(), entries.end());
    writeZip(p, list);
  }

  // EXPECT and not ASSERT, because gtest's fatal checks can only be used in functions that return
  // void. On failure the pointer returned is null.
  std::unique_ptr<Workbook> open(const std::string& target = "out.xlsx") {
    std::string error;
    auto book = openTemplateWorkbook(path("t.xlsx"), path(target), &error);
    EXPECT_TRUE(book) << error;
    return book;
  }
};

// Each case writes one cell in column A of a row of its own, and a second pass compares what the
// file holds. The look-alike "_x0041_" would read back as "A" if it were written without escaping.
// The literal with control characters is in pieces because a hex escape would otherwise take the
// "b" or "c" after it as another digit.
TEST_F(TemplateWorkbookTest, CellsReadBackAsTheirTypes) {
  struct Case {
    const char* what;
    std::function<bool(Workbook&, int row)> put;
    const char* type;  // "" for a number, "absent" for no cell
    const char* value;
    const char* formula;
    const char* format;
  } cases[] = {
      {"leading zeros stay text", [](Workbook& b, int r) { return b.setText(r, 1, "0100"); }, "inlineStr", "0100", "", "General"},
      {"a date stays text", [](Workbook& b, int r) { return b.setText(r, 1, "05.03.24"); }, "inlineStr", "05.03.24", "", "General"},
      {"a period stays text", [](Workbook& b, int r) { return b.setText(r, 1, "2019-3"); }, "inlineStr", "2019-3", "", "General"},
      {"text never becomes a formula", [](Workbook& b, int r) { return b.setText(r, 1, "=A1+1"); }, "inlineStr", "=A1+1", "", "General"},
      {"blanks survive", [](Workbook& b, int r) { return b.setText(r, 1, "   "); }, "inlineStr", "   ", "", "General"},
      {"markup is escaped", [](Workbook& b, int r) { return b.setText(r, 1, "a<b & \"c\""); }, "inlineStr", "a<b & \"c\"", "", "General"},
      {"forbidden characters dropped", [](Workbook& b, int r) { return b.setText(r, 1, "a\x01" "b\x1f" "c\xff"); }, "inlineStr", "abc", "", "General"},
      {"an encoded-character look-alike is kept", [](Workbook& b, int r) { return b.setText(r, 1, "_x0041_"); }, "inlineStr", "_x0041_", "", "General"},
      {"Norwegian letters", [](Workbook& b, int r) { return b.setText(r, 1, "Økonomi på Ås"); }, "inlineStr", "Økonomi på Ås", "", "General"},
      {"empty text writes no cell", [](Workbook& b, int r) { return b.setText(r, 1, ""); }, "absent", "", "", ""},
      {"whole number", [](Workbook& b, int r) { return b.setNumber(r, 1, 125000, "0"); }, "", "125000", "", "0"},
      {"negative number", [](Workbook& b, int r) { return b.setNumber(r, 1, -3, "0"); }, "", "-3", "", "0"},
      {"two decimals", [](Workbook& b, int r) { return b.setNumber(r, 1, 100.75, "0.00"); }, "", "100.75", "", "0.00"},
      {"a format of its own", [](Workbook& b, int r) { return b.setNumber(r, 1, 1.5, "#,##0.000"); }, "", "1.5", "", "#,##0.000"},
      {"zero written", [](Workbook& b, int r) { return b.setNumber(r, 1, 0, "0"); }, "", "0", "", "0"},
      {"zero absent when asked", [](Workbook& b, int r) { return b.setNumber(r, 1, 0, "0", Zero::NoCell); }, "absent", "", "", ""},
      {"a formula with its value", [](Workbook& b, int r) { return b.setFormula(r, 1, "=D5-B5", 7); }, "", "7", "D5-B5", "General"},
      {"a formula with markup", [](Workbook& b, int r) { return b.setFormula(r, 1, "IF(A5<1,\"a&b\",\"c\")", 0); }, "", "0", "IF(A5<1,\"a&b\",\"c\")", "General"},
      {"a formula without '='", [](Workbook& b, int r) { return b.setFormula(r, 1, "E5+F5+G5", 12.5, "0.00"); }, "", "12.5", "E5+F5+G5", "0.00"},
  };
  auto book = open();
  // Well below the headings in row 3, and ascending, as the writer requires.
  int row = 10;
  for (const Case& c : cases) EXPECT_TRUE(c.put(*book, row++)) << c.what << ": " << book->error();
  ASSERT_TRUE(book->save()) << book->error();

  auto cells = readSheet(path("out.xlsx"));
  // Starts over at the same row, so the names line up with the cases again, including those that
  // wrote no cell.
  row = 10;
  for (const Case& c : cases) {
    std::string name = cellName(row++, 1);
    if (std::string(c.type) == "absent") {
      EXPECT_EQ(cells.count(name), 0u) << c.what;
      continue;
    }
    // Checked before the lookup, since operator[] would add an empty cell for a missing name.
    ASSERT_EQ(cells.count(name), 1u) << c.what;
    const SheetCell& got = cells[name];
    // For numbers the "t" attribute has to be missing altogether; an explicit "n" would not match
    // "".
    EXPECT_EQ(got.type, c.type) << c.what;
    // Compared as text, so 100.75 must be written as "100.75" and not with stray digits.
    EXPECT_EQ(got.value, c.value) << c.what;
    EXPECT_EQ(got.formula, c.formula) << c.what;
    EXPECT_EQ(got.format, c.format) << c.what;
  }
}

// New rows go before and after the template's row 3, and that row gets both a new cell and a
// replaced one. The template's other headings must come through untouched.
TEST_F(TemplateWorkbookTest, TemplateRowsStayAndMergeWithTheNewOnes) {
  auto book = open();
  ASSERT_TRUE(book->setText(1, 1, "Datasett"));
  // Row 3 holds the headings: one added beside them, one replaced.
  ASSERT_TRUE(book->setText(3, 5, "Ny"));
  // Column 2 after column 5: the order of cells within a row is free.
  ASSERT_TRUE(book->setText(3, 2, "Kontotekst"));
  ASSERT_TRUE(book->setNumber(4, 3, 10, "0"));
  ASSERT_TRUE(book->save()) << book->error();

  auto cells = readSheet(path("out.xlsx"));
  EXPECT_EQ(cells["A1"].value, "Datasett");
  EXPECT_EQ(cells["A3"].value, "Konto");
  EXPECT_EQ(cells["B3"].value, "Kontotekst");
  EXPECT_EQ(cells["C3"].value, "Beløp");
  EXPECT_EQ(cells["E3"].value, "Ny");
  EXPECT_EQ(cells["C4"].value, "10");
  // Row 2 was never written and gets no element. The rows must be ascending in the file, with the
  // template's row 3 between the new ones.
  EXPECT_THAT(sheetRows(path("out.xlsx")), ElementsAre(1, 3, 4));
  // The range covers old and new cells together: rows 1 to 4, and columns up to E because of E3.
  EXPECT_THAT(readZip(path("out.xlsx"))["xl/worksheets/sheet1.xml"], HasSubstr("<dimension ref=\"A1:E4\"/>"));
}

// Line ends in a text read back as written, in a row the template has and in
// a new one: a carriage return is not a line feed.
TEST_F(TemplateWorkbookTest, LineEndsInATextStayAsWrittenInTemplateRowsAndNewOnes) {
  // An XML parser turns a raw "\r" or "\r\n" into "\n", so a carriage return survives only if the
  // writer encodes it.
  const std::string texts[] = {"a\rb", "a\r\nb", "a\nb"};
  auto book = open();
  // Row 3 holds the template's headings; row 5 is new.
  for (int row : {3, 5})
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(book->setText(row, 5 + i, texts[i]));
  ASSERT_TRUE(book->save()) << book->error();
  auto cells = readSheet(path("out.xlsx"));
  for (int i = 0; i < 3; ++i)
    for (int row : {3, 5}) EXPECT_EQ(cells[cellName(row, 5 + i)].value, texts[i]) << cellName(row, 5 + i);
}

// A template whose column shares the formula of its first cell: writing over
// that cell must not leave the others pointing at a formula no longer there.
TEST_F(TemplateWorkbookTest, WritingOverASharedFormulasFirstCellKeepsTheOthersFormulas) {
  // The case is put into the template's XML by hand, before open() reads it.
  auto entries = readZip(path("t.xlsx"));
  std::string& sheet = entries["xl/worksheets/sheet1.xml"];
  const size_t at = sheet.find("</sheetData>");
  ASSERT_NE(at, std::string::npos);
  // C5 holds the formula for group 0 and the range C5:D7; D5, C6 and D7 only refer to the group.
  // The formula mixes a relative reference, an absolute one, one with a fixed row, a quoted "A1"
  // and LOG10, which looks like a cell name but is a function.
  sheet.insert(at,
               "<row r=\"5\"><c r=\"C5\"><f t=\"shared\" ref=\"C5:D7\" si=\"0\">A5*2+$B$1+B$2+\"A1\"+LOG10(A5)</f>"
               "<v>2</v></c><c r=\"D5\"><f t=\"shared\" si=\"0\"/><v>2</v></c></row>"
               "<row r=\"6\"><c r=\"C6\"><f t=\"shared\" si=\"0\"/><v>4</v></c></row>"
               "<row r=\"7\"><c r=\"D7\"><f t=\"shared\" si=\"0\"/><v>6</v></c></row>");
  std::vector<std::pair<std::string, std::string>> list(entries.begin(), entries.end());
  writeZip(path("t.xlsx"), list);

  auto book = open();
  // Row 5, column 3 is C5, the cell that holds the group's formula.
  ASSERT_TRUE(book->setNumber(5, 3, 9, "0"));
  ASSERT_TRUE(book->save()) << book->error();
  auto cells = readSheet(path("out.xlsx"));
  EXPECT_EQ(cells["C5"].value, "9");
  EXPECT_EQ(cells["C5"].formula, "");
  // D5 is one column to the right of C5: A5 becomes B5 and B$2 becomes C$2, while $B$1, the quoted
  // text and the function's name stay.
  EXPECT_EQ(cells["D5"].formula, "B5*2+$B$1+C$2+\"A1\"+LOG10(B5)");
  // One row down: A5 becomes A6, and B$2 keeps its fixed row.
  EXPECT_EQ(cells["C6"].formula, "A6*2+$B$1+B$2+\"A1\"+LOG10(A6)");
  // One column right and two rows down, so A5 becomes B7 and B$2 becomes C$2.
  EXPECT_EQ(cells["D7"].formula, "B7*2+$B$1+C$2+\"A1\"+LOG10(B7)");
  EXPECT_EQ(cells["C6"].value, "4");  // the cached value until the sheet is calculated
  // No cell may still refer to the group, since the formula it stood for is gone.
  EXPECT_THAT(readZip(path("out.xlsx"))["xl/worksheets/sheet1.xml"], Not(HasSubstr("si=\"0\"")));
}

TEST_F(TemplateWorkbookTest, ANumberInAStyledTemplateCellKeepsItsFont) {
  auto book = open();
  ASSERT_TRUE(book->setNumber(3, 1, 42, "0.00"));  // over the bold heading
  ASSERT_TRUE(book->save()) << book->error();
  auto zip = readZip(path("out.xlsx"));
  auto cells = readSheet(path("out.xlsx"));
  EXPECT_EQ(cells["A3"].value, "42");
  EXPECT_EQ(cells["A3"].format, "0.00");
  // The derived style points at the bold font of the heading style.
  const std::string& styles = zip["xl/styles.xml"];
  // The search starts at cellXfs, the list that cells index, so that a match in an earlier part of
  // the styles does not count.
  size_t xfs = styles.find("<cellXfs");
  ASSERT_NE(xfs, std::string::npos);
  // Format 2 is the built-in "0.00". Font ids count from 0, so 1 is the second font.
  EXPECT_THAT(styles.substr(xfs), HasSubstr("numFmtId=\"2\" fontId=\"1\""));
}

// The row's digits must all reach the cell's name: a name cut to four digits would put row 10000
// into A1000.
TEST_F(TemplateWorkbookTest, Row10000DoesNotOverwriteRow1000) {
  auto book = open();
  ASSERT_TRUE(book->setText(1000, 1, "tusen"));
  ASSERT_TRUE(book->setText(10000, 1, "ti tusen"));
  // The last cell a sheet can have, XFD1048576.
  ASSERT_TRUE(book->setText(kLastRow, kLastColumn, "siste"));
  ASSERT_TRUE(book->save()) << book->error();
  auto cells = readSheet(path("out.xlsx"));
  EXPECT_EQ(cells["A1000"].value, "tusen");
  EXPECT_EQ(cells["A10000"].value, "ti tusen");
  EXPECT_EQ(cells["XFD1048576"].value, "siste");
}

// A refused call returns false, sets error() and leaves the workbook usable, so valid calls and
// save() still work after it.
TEST_F(TemplateWorkbookTest, CellsOutsideTheSheetOrOutOfOrderAreRefused) {
  auto book = open();
  EXPECT_FALSE(book->setText(kLastRow + 1, 1, "x"));
  EXPECT_THAT(book->error(), HasSubstr("1048577"));
  EXPECT_FALSE(book->setNumber(1, kLastColumn + 1, 1));
  EXPECT_FALSE(book->setNumber(0, 1, 1));
  // NaN cannot be stored as a cell's number.
  EXPECT_FALSE(book->setNumber(5, 1, std::nan("")));
  // Nothing is left of the formula once its "=" is taken off.
  EXPECT_FALSE(book->setFormula(5, 1, "=", 0));
  ASSERT_TRUE(book->setText(5, 2, "b"));
  ASSERT_TRUE(book->setText(5, 1, "a"));  // any order within the row
  ASSERT_TRUE(book->setText(5, 2, "B"));  // the last value counts
  // Starting row 6 closes row 5, so the next write to row 5 is refused even though C5 is still
  // free.
  ASSERT_TRUE(book->setText(6, 1, "c"));
  EXPECT_FALSE(book->setText(5, 3, "late"));
  EXPECT_THAT(book->error(), HasSubstr("ascending"));
  ASSERT_TRUE(book->save()) << book->error();  // the refused cells changed nothing
  // After save() the workbook takes no more cells.
  EXPECT_FALSE(book->setText(7, 1, "after"));

  auto cells = readSheet(path("out.xlsx"));
  EXPECT_EQ(cells["A5"].value, "a");
  EXPECT_EQ(cells["B5"].value, "B");
  EXPECT_EQ(cells["A6"].value, "c");
  EXPECT_EQ(cells.count("C5"), 0u);
  EXPECT_EQ(cells.count("A1048577"), 0u);
}

TEST_F(TemplateWorkbookTest, CalculationChainDroppedAndFullCalculationOnLoad) {
  addCalcChain(path("t.xlsx"));
  // Makes sure the template really has the chain; without it the checks below would pass for
  // nothing.
  ASSERT_THAT(readZip(path("t.xlsx"))["xl/calcChain.xml"], HasSubstr("calcChain"));
  auto book = open();
  ASSERT_TRUE(book->setFormula(4, 3, "=A4+B4", 0));
  ASSERT_TRUE(book->save()) << book->error();

  auto zip = readZip(path("out.xlsx"));
  // The chain names cells with formulas and would no longer match the new sheet. Its content type
  // and relationship have to go too, or the package would point at a part that is not there.
  EXPECT_EQ(zip.count("xl/calcChain.xml"), 0u);
  EXPECT_THAT(zip["[Content_Types].xml"], ::testing::Not(HasSubstr("calcChain")));
  EXPECT_THAT(zip["xl/_rels/workbook.xml.rels"], ::testing::Not(HasSubstr("calcChain")));
  // Asks the spreadsheet program to calculate on opening, which replaces the 0 stored with the
  // formula above.
  EXPECT_THAT(zip["xl/workbook.xml"], HasSubstr("fullCalcOnLoad=\"1\""));
  // Every other part of the template is there.
  auto before = readZip(path("t.xlsx"));
  for (auto& [name, data] : before)
    if (name != "xl/calcChain.xml") { EXPECT_EQ(zip.count(name), 1u) << name; }
  // A part that has nothing to do with the cells is copied with its contents unchanged.
  EXPECT_EQ(zip["docProps/app.xml"], before["docProps/app.xml"]);
}

TEST_F(TemplateWorkbookTest, AReadOnlyTemplateIsAccepted) {
  ::chmod(path("t.xlsx").c_str(), 0444);
  // The template is only read, so missing write permission must neither stop opening nor saving.
  auto book = open();
  ASSERT_TRUE(book->setText(1, 1, "x"));
  ASSERT_TRUE(book->save()) << book->error();
  auto cells = readSheet(path("out.xlsx"));
  EXPECT_EQ(cells["A1"].value, "x");
  EXPECT_EQ(cells["A3"].value, "Konto");  // the template's rows after the last one written
}

TEST_F(TemplateWorkbookTest, AFailureLeavesTheOldFileAndNoHalfWrittenOne) {
  writeFile(path("old.xlsx"), "old contents");
  writeFile(path("text.txt"), "not a workbook");
  // A valid zip with the right kind of package but no workbook in it, so the failure has to come
  // from looking at the contents.
  writeDocx(path("letter.docx"), "<w:p/>");
  fs::create_directory(path("dir.xlsx"));
  struct Case {
    const char* what;
    std::string templatePath;
    std::string target;
    bool opens;  // the failure comes at save
  } cases[] = {
      {"template missing", path("missing.xlsx"), path("old.xlsx"), false},
      {"template a directory", path("dir.xlsx"), path("old.xlsx"), false},
      {"template not a zip", path("text.txt"), path("old.xlsx"), false},
      {"template not a workbook", path("letter.docx"), path("old.xlsx"), false},
      {"target a directory", path("t.xlsx"), path("dir.xlsx"), true},
      {"target's directory missing", path("t.xlsx"), path("nowhere/out.xlsx"), true},
  };
  // Taken once the inputs exist, so any temporary file left by a case shows as a difference.
  const auto before = names();
  for (const Case& c : cases) {
    std::string error;
    auto book = openTemplateWorkbook(c.templatePath, c.target, &error);
    // A template that cannot be used gives a null workbook and a text in `error`. A bad target
    // shows first at save(), and its message is in the workbook's own error().
    if (!c.opens) {
      EXPECT_FALSE(book) << c.what;
      EXPECT_FALSE(error.empty()) << c.what;
    } else {
      ASSERT_TRUE(book) << c.what << ": " << error;
      ASSERT_TRUE(book->setText(4, 1, "x"));
      EXPECT_FALSE(book->save()) << c.what;
      EXPECT_FALSE(book->error().empty()) << c.what;
    }
    EXPECT_EQ(names(), before) << c.what;
    // The first four cases aim at this file; it must be kept although they fail.
    EXPECT_EQ(readFile(path("old.xlsx")), "old contents") << c.what;
  }
}

TEST_F(TemplateWorkbookTest, AnOldTargetIsReplacedWhenTheNewOneIsComplete) {
  writeFile(path("out.xlsx"), "old contents");
  auto book = open();
  ASSERT_TRUE(book->setText(4, 1, "ny"));
  EXPECT_EQ(readFile(path("out.xlsx")), "old contents");  // untouched until save
  ASSERT_TRUE(book->save()) << book->error();
  EXPECT_EQ(readSheet(path("out.xlsx"))["A4"].value, "ny");
  // Just the template and the result: the file used while saving is gone.
  EXPECT_THAT(names(), ElementsAre("out.xlsx", "t.xlsx"));
  // The permissions any new file gets here, not a temporary file's.
  writeFile(path("plain"), "");
  // Temporary files are commonly made readable by their owner alone; the result must get the same
  // rights as a file created directly. "plain" is made after the names were checked, so it does
  // not disturb them.
  EXPECT_EQ(fs::status(path("out.xlsx")).permissions(), fs::status(path("plain")).permissions());
}

TEST_F(TemplateWorkbookTest, TemplateWithoutStylesGetsThem) {
  // The smallest workbook: no styles part, a prefixed main namespace.
  const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  // The elements carry the prefix "x:", so code looking for plain "sheet" or "row" would find
  // nothing. The cell in row 2 has no "r" attribute; being the first in its row, it is A2.
  writeZip(path("bare.xlsx"),
           {{"[Content_Types].xml",
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
            {"_rels/.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
             "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
            {"xl/workbook.xml",
             "<x:workbook xmlns:x=\"" + ns +
                 "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                 "<x:sheets><x:sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></x:sheets></x:workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
             "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
            {"xl/worksheets/sheet1.xml",
             "<x:worksheet xmlns:x=\"" + ns + "\"><x:sheetData><x:row r=\"2\"><x:c t=\"inlineStr\"><x:is><x:t> </x:t></x:is></x:c>"
             "</x:row></x:sheetData></x:worksheet>"}});
  std::string error;
  auto book = openTemplateWorkbook(path("bare.xlsx"), path("out.xlsx"), &error);
  ASSERT_TRUE(book) << error;
  // Goes into the template's row 2, beside the cell without a name, while the number below needs a
  // new row and a style.
  ASSERT_TRUE(book->setText(2, 2, "b"));
  ASSERT_TRUE(book->setNumber(3, 1, 2.5, "0.00"));
  ASSERT_TRUE(book->save()) << book->error();
  auto zip = readZip(path("out.xlsx"));
  // New styles need the part, its content type and a relationship from the workbook; each is
  // checked.
  ASSERT_EQ(zip.count("xl/styles.xml"), 1u);
  EXPECT_THAT(zip["[Content_Types].xml"], HasSubstr("/xl/styles.xml"));
  EXPECT_THAT(zip["xl/_rels/workbook.xml.rels"], HasSubstr("styles.xml"));
  auto cells = readSheet(path("out.xlsx"));
  EXPECT_EQ(cells["A2"].value, " ");  // the whitespace-only string survived
  EXPECT_EQ(cells["B2"].value, "b");
  EXPECT_EQ(cells["A3"].value, "2.5");
  EXPECT_EQ(cells["A3"].format, "0.00");
  // The new row must use the template's prefix: the root declares no default namespace, so a plain
  // "row" would not be a spreadsheet element.
  EXPECT_THAT(zip["xl/worksheets/sheet1.xml"], HasSubstr("<x:row r=\"3\"><x:c r=\"A3\""));
}

// These tests build workbooks from nothing, so there is no template to make first.
class NewWorkbookTest : public OfficeTest {};

TEST_F(NewWorkbookTest, CellsAndAColumnChartAfterTheDataSheet) {
  NewWorkbook book(path("chart.xlsx"));
  ASSERT_TRUE(book.setText(5, 1, "Budsjett kto: 2100"));
  ASSERT_TRUE(book.setText(5, 3, "    -"));
  ASSERT_TRUE(book.setText(5, 4, "2024-1"));
  const char* labels[] = {"Opprinnelig budsjett:", "Godkjent budsjett:", "Påløpt:", "Fakturert:"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(book.setText(6 + i, 2, labels[i]));
    // D6 to D9 get 1000, 2000, 3000 and 4000, which add up to the 10000 given with the formula in
    // D11.
    ASSERT_TRUE(book.setNumber(6 + i, 4, 1000 * (i + 1), "0", Zero::NoCell));
    // Zeros in column C that must leave no cell, written after column D of the same row.
    ASSERT_TRUE(book.setNumber(6 + i, 3, 0, "0", Zero::NoCell));
  }
  ASSERT_TRUE(book.setFormula(11, 4, "=SUM(D6:D9)", 10000, "0"));
  // As the references below show: row 5 has the categories, rows 6 to 9 are the series, column 2
  // has their names, and columns 3 to 4 have the values.
  ASSERT_TRUE(book.addColumnChart({5, 6, 9, 2, 3, 4}));
  EXPECT_FALSE(book.addColumnChart({5, 6, 9, 2, 3, 4}));  // one per workbook
  ASSERT_TRUE(book.save()) << book.error();

  auto cells = readSheet(path("chart.xlsx"));
  EXPECT_EQ(cells["A5"].value, "Budsjett kto: 2100");
  EXPECT_EQ(cells["C5"].value, "    -");
  EXPECT_EQ(cells["B8"].value, "Påløpt:");
  EXPECT_EQ(cells["D7"].value, "2000");
  EXPECT_EQ(cells["D7"].format, "0");
  // The chart still refers to C6 although the zero there left no cell.
  EXPECT_EQ(cells.count("C6"), 0u);
  EXPECT_EQ(cells["D11"].formula, "SUM(D6:D9)");
  EXPECT_EQ(cells["D11"].value, "10000");

  auto zip = readZip(path("chart.xlsx"));
  const std::string& wb = zip["xl/workbook.xml"];
  size_t data = wb.find("name=\"Ark1\""), chart = wb.find("name=\"Diagram1\"");
  // Both must be found before they are compared, since npos is larger than any position and could
  // satisfy the order by itself.
  ASSERT_NE(data, std::string::npos);
  ASSERT_NE(chart, std::string::npos);
  EXPECT_LT(data, chart);
  const std::string& c = zip["xl/charts/chart1.xml"];
  EXPECT_THAT(c, HasSubstr("<c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>"));
  // The first and last series show that the whole range 6 to 9 is there; the check after the loop
  // shows that it ends at row 9.
  for (const char* ref : {"Ark1!$B$6", "Ark1!$B$9", "Ark1!$C$5:$D$5", "Ark1!$C$6:$D$6", "Ark1!$C$9:$D$9"})
    EXPECT_THAT(c, HasSubstr(ref));
  EXPECT_THAT(c, ::testing::Not(HasSubstr("Ark1!$C$10")));
}

TEST_F(NewWorkbookTest, ChartRangeAndTargetChecked) {
  NewWorkbook book(path("x.xlsx"));
  // A refused chart returns false at once, before any save.
  EXPECT_FALSE(book.addColumnChart({5, 9, 6, 2, 3, 4}));   // series rows reversed
  EXPECT_FALSE(book.addColumnChart({0, 6, 9, 2, 3, 4}));   // no such row
  // A directory in the target's place is accepted by the constructor and reported by save().
  fs::create_directory(path("d.xlsx"));
  NewWorkbook onDirectory(path("d.xlsx"));
  ASSERT_TRUE(onDirectory.setText(1, 1, "x"));
  EXPECT_FALSE(onDirectory.save());
  EXPECT_THAT(onDirectory.error(), HasSubstr("directory"));
  // The failed save left no temporary file, and `book`, which was never saved, made no "x.xlsx".
  EXPECT_THAT(names(), ElementsAre("d.xlsx"));
}

}  // namespace
}  // namespace tav::office::testing
