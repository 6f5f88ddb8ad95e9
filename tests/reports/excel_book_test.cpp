// Choosing the workbook's file and the cells a workbook export writes.

#include <fstream>
#include <functional>

#include "reports/export_fixture.h"
#include "framework/procedures.h"
#include "reports/exports.h"
#include "wait_until.h"

namespace reports_testing {
namespace {

using tav::reports::ChooseOutputFile;
using tav::reports::MakeCellRef;

class ChooseOutputFileTest : public ExportTest {
 protected:
  // ChooseOutputFile on a procedure thread; the dialog answered with `path`.
  bool Choose(const std::string& start, std::optional<std::string> path, std::string* chosen = nullptr) {
    // The thread's lambda holds these as well, so they live as long as either side needs them. The
    // result starts at -1, which is neither yes nor no, so a procedure that never returned does
    // not count as a success.
    auto result = std::make_shared<std::atomic<int>>(-1);
    auto name = std::make_shared<std::string>();
    tav::ThreadId t = tav::START([start, result, name] {
      Str<200> file;
      file = start;
      *result = ChooseOutputFile("Excelfiler|*.xlsx|Alle filer|*.*", file);
      *name = file.clip();
    });
    ui::Request d = drv->waitDialog();
    EXPECT_EQ(d.path, start);
    EXPECT_EQ(d.filter, "Excelfiler|*.xlsx|Alle filer|*.*");
    drv->answerDialog(d, path);
    // A refused path brings a message; an accepted one or a cancel brings none. The text is kept
    // in `said`, which is not cleared here, so a caller that chooses several times must empty it
    // between the calls.
    if (drv->pending()) {
      ui::Request m = drv->waitMessage();
      said = m.text;
      EXPECT_EQ(m.title, "Advarsel!");
      drv->answer(m, ui::Button::Ok);
    }
    // The name is a plain string written by the other thread, so it may be read only after the
    // join.
    EXPECT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
    if (chosen) *chosen = *name;
    return *result == 1;
  }
  std::string said;
};

TEST_F(ChooseOutputFileTest, NewExistingLockedAndUnwritable) {
  const std::string dok = root + "/dok";
  std::ofstream(dok + "/old.xlsx") << "old";
  std::ofstream(dok + "/open.xlsx") << "in use";
  // A file of this name beside a document is how LibreOffice marks it as in use. The workbook
  // itself can be opened, so it is the mark that must lead to the refusal.
  std::ofstream(dok + "/.~lock.open.xlsx#") << "someone";
  // An ordinary file used as a directory makes the path beneath it fail with "Not a directory".
  // Choosing `dok` itself gives "Is a directory".
  std::ofstream(dok + "/plain") << "a file, no directory";
  struct Case {
    std::string path;
    bool ok;
    std::string message;
  } cases[] = {
      {dok + "/new.xlsx", true, ""},
      {dok + "/old.xlsx", true, ""},
      {dok + "/open.xlsx", false, "Ingen tilgang til " + dok + "/open.xlsx!|Fila kan allerede være åpen. "},
      {dok + "/plain/x.xlsx", false, "Ingen tilgang til " + dok + "/plain/x.xlsx!|Feil: Not a directory"},
      {dok, false, "Ingen tilgang til " + dok + "!|Feil: Is a directory"},
  };
  for (const Case& c : cases) {
    said.clear();
    std::string chosen;
    EXPECT_EQ(Choose(dok + "/start.xlsx", c.path, &chosen), c.ok) << c.path;
    // The name comes back as chosen even when it is refused; the return value alone tells whether
    // it may be used.
    EXPECT_EQ(chosen, c.path);
    EXPECT_EQ(said, c.message) << c.path;
  }
  // Nothing was deleted or made: the writer replaces a file when its new one is complete.
  std::ifstream old(dok + "/old.xlsx");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
  EXPECT_FALSE(std::filesystem::exists(dok + "/new.xlsx"));
}

TEST_F(ChooseOutputFileTest, CancelKeepsTheNameAndSaysNothing) {
  std::string chosen;
  // No path stands for a cancelled dialog. The name must remain the one it started with, and since
  // cancelling is no error, nothing is said.
  EXPECT_FALSE(Choose(root + "/dok/a.xlsx", std::nullopt, &chosen));
  EXPECT_EQ(chosen, root + "/dok/a.xlsx");
  EXPECT_EQ(said, "");
}

// A directory that takes no new file from anyone, root included (a file
// system of the kernel's: no file can be made there), is refused as a place
// the user may not write to; nothing is left there.
TEST_F(ChooseOutputFileTest, ADirectoryThatTakesNoFileIsRefused) {
  const std::string dir = "/sys";
  ASSERT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_FALSE(Choose(dir + "/x.xlsx", dir + "/x.xlsx"));
  // The text is the same as for a workbook in use, with no system error added.
  EXPECT_EQ(said, "Ingen tilgang til " + dir + "/x.xlsx!|Fila kan allerede være åpen. ");
  EXPECT_FALSE(std::filesystem::exists(dir + "/x.xlsx"));
}

// A test writes cells on a procedure thread and then reads the saved file back, so what is checked
// is what another program would find in the workbook.
class ExcelBookTest : public ExportTest {
 protected:
  // `fill` on a fresh workbook (blank template: a new one) or one from the
  // project report's template, saved as `name`.
  void Make(const std::string& templ, const std::string& name, std::function<void(tav::reports::ExcelBook&)> fill) {
    thread = tav::START([templ, fill] {
      tav::reports::ExcelBook book;
      Str<200> target;
      target = "x.xlsx";
      // If the template cannot be opened, `fill` is not called and no book is closed. The target
      // set above is merely a proposal: the file ends up under the name given to Save.
      if (!tav::reports::OpenExcelBook(templ, target, book)) return;
      fill(book);
      tav::reports::CloseExcelBook(book);
    });
    Save(name);
  }
};

TEST_F(ExcelBookTest, CellsKeepTheirKind) {
  Make("", "k.xlsx", [](tav::reports::ExcelBook& b) {
    // These texts look like a number, a date and a formula. They must be stored as text, or "0100"
    // would lose its leading zero and "=A1" would be calculated.
    b.text(1, 1, "0100");
    b.text(1, 2, "12.03.24");
    b.text(1, 3, "=A1");
    b.text(1, 4, "   ");
    // With no decimals given, a value is rounded to a whole number with halves away from zero:
    // 100.5 becomes 101 and -0.5 becomes -1.
    b.number(2, 1, 100.5);
    b.number(2, 2, -0.5);
    // As a binary fraction 1.005 lies slightly below its decimal value, so plain rounding would
    // give 1.00. The expected 1.01 shows that the decimal value is what gets rounded. In the same
    // way -12.345 becomes -12.35.
    b.number(2, 3, 1.005, 2);
    b.number(2, 4, 0.004, 2);
    b.number(2, 5, -12.345, 2);
    b.number(2, 6, 0.4);
    // The last argument is the result stored with the formula, for programs that show it without
    // calculating. It agrees with the rounded cells: 101 + -1 = 100.
    b.formula(3, 1, "=A2+B2", 100);
    b.number(10000, 1, 7);
  });
  Finish();
  Read("k.xlsx");
  struct Case {
    int row, column;
    const char *type, *value, *format;
  } cases[] = {
      {1, 1, "text", "0100", nullptr},    {1, 2, "text", "12.03.24", nullptr},
      {1, 3, "text", "=A1", nullptr},     {2, 1, "n", "101", "0"},
      {2, 2, "n", "-1", "0"},                  {2, 3, "n", "1.01", "0.00"},
      {2, 5, "n", "-12.35", "0.00"},           {10000, 1, "n", "7", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(tav::office::cellName(c.row, c.column));
    const SheetCell& cell = Cell(c.row, c.column);
    // Text may be stored as a shared or an inline string, and the test accepts either. A cell
    // without a type is a number in this file format.
    const std::string kind = cell.type == "s" || cell.type == "inlineStr" ? "text" : cell.type.empty() ? "n" : cell.type;
    EXPECT_EQ(kind, c.type);
    EXPECT_EQ(cell.value, c.value);
    if (c.format) { EXPECT_EQ(cell.format, c.format); }
  }
  // Blank text and numbers that show as zero give no cell.
  for (auto name : {"D1", "D2", "F2"}) EXPECT_EQ(cells.count(name), 0u) << name;
  EXPECT_EQ(Cell(3, 1).formula, "A2+B2");
  EXPECT_EQ(Cell(3, 1).value, "100");
  EXPECT_EQ(Cell(1000, 1).value, "");  // row 10000 is not row 1000
  EXPECT_EQ(Opened(), std::vector<std::string>{Out("k.xlsx")});
}

TEST_F(ExcelBookTest, PastTheLastRowStopsWithAMessage) {
  auto after = std::make_shared<std::atomic<bool>>(false);
  Make("", "last.xlsx", [after](tav::reports::ExcelBook& b) {
    b.number(1, 1, 1);
    // The row after the last one cannot be written. The book is marked as failed from then on, so
    // the write to row 3, valid in itself, must leave no cell.
    b.number(tav::office::kLastRow + 1, 1, 2);
    b.number(3, 1, 3);  // nothing more is written
    *after = b.failed();
  });
  // The first message comes while the cells are being written and holds up the thread. It must be
  // answered before the book can be saved and the second message appear.
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.title, "Advarsel!");
  EXPECT_NE(m.text.find("Eksporten stopper her."), std::string::npos) << m.text;
  drv->answer(m, ui::Button::Ok);
  // What came before is saved, and said to be only part of the report.
  m = drv->waitMessage();
  EXPECT_EQ(m.text, "Eksporten ble avbrutt. Arbeidsboka inneholder bare en del av rapporten:|" + Out("last.xlsx"));
  drv->answer(m, ui::Button::Ok);
  Finish();
  EXPECT_TRUE(*after);
  Read("last.xlsx");
  EXPECT_EQ(At(1, 1), "1");
  EXPECT_EQ(At(3, 1), "");
}

TEST_F(ExcelBookTest, AnInvalidTemplateIsReportedAndNothingWritten) {
  // The file has the right ending but is not a zip archive, so opening it must fail before any
  // cell is written.
  std::ofstream(root + "/program/bad.xlsx") << "no workbook";
  Make(root + "/program/bad.xlsx", "bad.xlsx", [](tav::reports::ExcelBook&) { ADD_FAILURE() << "filled"; });
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.title, "Advarsel!");
  drv->answer(m, ui::Button::Ok);
  Finish();
  EXPECT_FALSE(std::filesystem::exists(Out("bad.xlsx")));
  EXPECT_TRUE(Opened().empty());
}

TEST(RegisterReportExportsTest, EveryExportIsKnownByName) {
  // The exports are looked up by name, so a misspelt or forgotten registration would not show when
  // compiling.
  tav::reports::RegisterReportExports();
  for (auto name : {"ExportProsjektrapport", "ExportOkonomi", "ExportFakturaoversikt1", "ExportFakturaoversikt2",
                    "ExportBudsjettPerioder", "ExportFlettefil", "ExportMSProject", "MergeEndringsbrev"})
    EXPECT_TRUE(tav::framework::IsImplemented(name)) << name;
}

TEST(MakeCellRefTest, EveryDigitKept) {
  // The row comes first, then the column, both counted from 1. The larger numbers would reveal a
  // digit being cut off, as in row 10000 turning into 1000.
  EXPECT_EQ(MakeCellRef(5, 2), "R5C2");
  EXPECT_EQ(MakeCellRef(12, 11), "R12C11");
  EXPECT_EQ(MakeCellRef(10000, 1), "R10000C1");
}

}  // namespace
}  // namespace reports_testing
