// Workbooks in the older format (.xls): the exports with the setting
// "Excel Xlsx-format" off, the name chosen deciding the format, and what
// the user is told when the office suite's converter is missing or fails.
// The converter here is a stand-in that copies, so a converted workbook
// reads back as the one written; LibreOffice itself is in
// libreoffice_exports_test.cpp.
#include <fstream>
#include <functional>
#include <thread>

#include "platform/office/converter.h"
#include "reports/export_fixture.h"
#include "reports/exports.h"
#include "reports/office_templates.h"
#include "wait_until.h"

namespace reports_testing {
namespace {

namespace fs = std::filesystem;
using tav::office::testing::Fake;
using tav::office::testing::writeFakeConverter;

const std::string kHint =
    "Velg programmet under «Programfile regneark:» eller slå på «Excel Xlsx-format» på fanen «Innstillinger» i "
    "Rapporter.";

class XlsWorkbookTest : public ExportTest {
 protected:
  // The converter's runs so far.
  int Runs() const {
    std::ifstream in(converter + ".runs");
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  }
  // A new workbook (blank template) or one from `templ`, one cell written,
  // saved as the name the dialog is answered with.
  void Make(const std::string& templ, const std::string& name, int row = 5, int column = 1) {
    thread = tav::START([templ, row, column] {
      tav::reports::ExcelBook book;
      Str<200> target;
      target = "x";
      if (!tav::reports::OpenExcelBook(templ, target, book)) return;
      book.number(row, column, 42);
      tav::reports::CloseExcelBook(book);
    });
    Save(name);
  }
  std::string Content(const std::string& name) {
    std::ifstream in(Out(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(XlsWorkbookTest, EachExportWithTheSettingOffMakesAnXlsWorkbook) {
  struct Case {
    void (*procedure)();
    const char* stem;
    const char* own;  // the program's template; null: a new workbook
  } cases[] = {
      {tav::reports::ExportProsjektrapport, "Prosjektrapport", tav::reports::kProsjektrapportTemplate},
      {tav::reports::ExportOkonomi, "Økonomisk oversikt", tav::reports::kOkonomiTemplate},
      {tav::reports::ExportFakturaoversikt1, "Fakturaoversikt1", tav::reports::kFakturaoversikt1Template},
      {tav::reports::ExportFakturaoversikt2, "Fakturaoversikt2", tav::reports::kFakturaoversikt2Template},
      {tav::reports::ExportBudsjettPerioder, "Budsjett_perioder", nullptr},
  };
  Project("24009001");
  Add(PRO);
  GLO_XLSX = 0;
  std::vector<std::string> made;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stem);
    Start(c.procedure, "24009001", "24009001");
    ui::Request d = drv->waitDialog();
    EXPECT_EQ(d.filter, "Excelfiler|*.xls|Alle filer|*.*");
    const std::string name = std::string(c.stem) + " " + tav::formatPicture("@d11", tav::Today()) + ".xls";
    EXPECT_EQ(d.path, Out(name));
    drv->answerDialog(d, d.path);
    Finish();
    made.push_back(name);
    EXPECT_EQ(Opened().back(), Out(name));
    Read(name);  // the stand-in's copy: the workbook as written
    EXPECT_FALSE(cells.empty());
    if (c.own) {
      // No ".xls" template in the program directory: the program's own
      // ".xlsx" served, and none of the older format was written.
      EXPECT_TRUE(fs::exists(GLO_PROGRAMPATH.clip() + "/" + c.own));
      EXPECT_FALSE(fs::exists(GLO_PROGRAMPATH.clip() + "/" + std::string(c.own).substr(0, strlen(c.own) - 1)));
    }
  }
  std::sort(made.begin(), made.end());
  EXPECT_EQ(DokFiles(), made);  // and no work files left
  EXPECT_EQ(Runs(), 5);
  std::ifstream runs(converter + ".runs");
  std::string profile;
  std::getline(runs, profile);
  EXPECT_EQ(profile.rfind("-env:UserInstallation=file://" + root + "/temp/tavrik-office-", 0), 0u) << profile;
}

TEST_F(XlsWorkbookTest, TheEndingOfTheNameChosenDecides) {
  struct Case {
    uint8_t setting;
    std::string chosen;
    bool converted;
  } cases[] = {
      {0, "a.xlsx", false},
      {1, "b.xls", true},
      {1, "c.XLS", true},
      {0, "d.ods", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    GLO_XLSX = c.setting;
    const int before = Runs();
    Make("", c.chosen);
    Finish();
    EXPECT_EQ(Runs() - before, c.converted ? 1 : 0);
    Read(c.chosen);
    EXPECT_EQ(At(5, 1), "42");
  }
}

TEST_F(XlsWorkbookTest, AUsersOwnXlsTemplateIsUsedWhenThere) {
  GLO_XLSX = 0;
  // The user's own template of the newer kind under the older name: read
  // as it is, without the converter.
  std::string error;
  ASSERT_TRUE(tav::reports::MakeExcelTemplates(root + "/program", &error)) << error;
  fs::copy_file(root + "/program/$Fakturaoversikt1.xlsx", root + "/program/$Fakturaoversikt1.xls");
  Project("24009002");
  Add(PRO);
  Start(tav::reports::ExportFakturaoversikt1, "24009002");
  Save("f.xls");
  Finish();
  EXPECT_EQ(Runs(), 1);  // the workbook's conversion only
  Read("f.xls");
  EXPECT_EQ(At(4, 2), "Bilag");
}

// The .xls sheet ends at row 65 536 and column 256: a cell past either is
// refused as one past the newer sheet's end is, with the limit named. What
// was written before it is converted over the chosen file, and the close
// says the workbook holds only part of the report, as a Cancel's does.
TEST_F(XlsWorkbookTest, PastTheOlderSheetsEndStopsWithAMessageAndKeepsWhatCameBefore) {
  struct Case {
    int row, column;
    std::string said;
    bool program;  // a program here opens workbooks
  } cases[] = {
      {65537, 1, "Rad 65537", true},
      {1, 257, "Kolonne 257", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    documents.clear();
    if (!c.program) documents.noProgramFor(".xls");
    std::ofstream(Out("grense.xls")) << "the old workbook";
    thread = tav::START([c] {
      tav::reports::ExcelBook book;
      Str<200> target;
      target = "x";
      if (!tav::reports::OpenExcelBook("", target, book)) return;
      book.number(1, 1, 1);
      book.number(65536, 256, 2);
      book.number(c.row, c.column, 3);
      book.number(4, 1, 4);  // nothing more is written
      tav::reports::CloseExcelBook(book);
    });
    Save("grense.xls");
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.text, c.said + " ligger utenfor arket: et regneark i Xls-format har høyst 65 536 rader og 256 "
                               "kolonner.|Slå på «Excel Xlsx-format» på fanen «Innstillinger» i Rapporter for å få "
                               "med hele rapporten.|Eksporten stopper her.");
    drv->answer(m, ui::Button::Ok);
    m = drv->waitMessage();
    EXPECT_EQ(m.text, "Eksporten ble avbrutt. Arbeidsboka inneholder bare en del av rapporten:|" + Out("grense.xls") +
                          (c.program ? "" : "|Det finnes ikke noe program her som kan åpne den."));
    EXPECT_EQ(m.title, "Informasjon");
    drv->answer(m, ui::Button::Ok);
    Finish();
    EXPECT_EQ(Opened(), c.program ? std::vector<std::string>{Out("grense.xls")} : std::vector<std::string>{});
    Read("grense.xls");
    EXPECT_EQ(At(1, 1), "1");
    EXPECT_EQ(At(65536, 256), "2");
    EXPECT_EQ(At(4, 1), "");
  }
}

// No converter, one that fails, one that leaves nothing: the message names
// what is missing and the settings that avoid it; the file already there
// stays as it was and no work file is left.
TEST_F(XlsWorkbookTest, WithoutAWorkingConverterNothingIsWritten) {
  struct Case {
    std::optional<Fake> fake;  // none: a program that does not exist
    std::string said;
  };
  const std::string missing = root + "/mangler/soffice";
  const Case cases[] = {
      {std::nullopt, "Regnearket kan ikke lages i Xls-format.|Finner ikke programmet " + missing + ".|" + kHint},
      {Fake::Fail, "Regnearket kan ikke lages i Xls-format.|Programmet " + converter + " klarte ikke å lage " +
                       Out("gammel.xls") + ": Error: source file could not be loaded|" + kHint},
      {Fake::Nothing, "Regnearket kan ikke lages i Xls-format.|Programmet " + converter + " klarte ikke å lage " +
                          Out("gammel.xls") + ": exit 0|" + kHint},
  };
  std::ofstream(Out("gammel.xls")) << "as the user left it";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    if (c.fake) writeFakeConverter(converter, *c.fake);
    GLO_REGNEARKFILE = c.fake ? converter : missing;
    Make("", "gammel.xls");
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.text, c.said);
    EXPECT_EQ(m.title, "Advarsel!");
    drv->answer(m, ui::Button::Ok);
    Finish();
    EXPECT_EQ(Content("gammel.xls"), "as the user left it");
    EXPECT_EQ(DokFiles(), std::vector<std::string>{"gammel.xls"});
    EXPECT_TRUE(Opened().empty());
  }
}

TEST_F(XlsWorkbookTest, ATemplateOfTheOlderKindNeedsTheConverter) {
  const std::string templ = root + "/program/egen.xlsx";  // older content, whatever the name says
  std::ofstream(templ, std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << "...";
  writeFakeConverter(converter, Fake::Fail);
  for (bool present : {false, true}) {
    SCOPED_TRACE(present);
    GLO_REGNEARKFILE = present ? converter : root + "/mangler";
    Make(templ, "ny.xlsx");
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.text, "Malen " + templ + " er i et eldre format og kan ikke leses.|" +
                          (present ? "Programmet " + converter + " klarte ikke å lage " + templ +
                                         ": Error: source file could not be loaded"
                                   : "Finner ikke programmet " + root + "/mangler.") +
                          "|" + kHint);
    drv->answer(m, ui::Button::Ok);
    Finish();
    EXPECT_TRUE(DokFiles().empty());
  }
}

TEST_F(XlsWorkbookTest, TheWaitCursorShowsWhileTheConverterWorks) {
  writeFakeConverter(converter, Fake::Gate);
  // The converter goes on once the wait cursor was seen (answering the
  // dialog waits until the export is idle again).
  bool busy = false, early = true;
  std::thread gate([&] {
    const auto giveUp = std::chrono::steady_clock::now() + tav::testing::kGiveUp;
    while (!drv->waitCursor() && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    busy = drv->waitCursor();
    early = fs::exists(Out("vent.xls"));
    std::ofstream(converter + ".go") << "";
  });
  Make("", "vent.xls");
  gate.join();
  Finish();
  EXPECT_TRUE(busy);
  EXPECT_FALSE(early);
  EXPECT_FALSE(drv->waitCursor());
  EXPECT_TRUE(fs::exists(Out("vent.xls")));
}

}  // namespace
}  // namespace reports_testing
