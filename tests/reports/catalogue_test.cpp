// The report catalogue over the headless driver: what each category tab
// lists, which criteria a report asks for, a project typed or picked, and
// the catalogue entry's form (copy, access, comment).
#include "budget/budget.h"
#include "framework/procedures.h"
#include "platform/os/program.h"
#include "platform/text/date.h"
#include "reports/catalogue.h"
#include "report_fixture.h"
#include "wait_until.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace rp = tav::reports;

// Each test gets six reports and two projects in the files, and program starts are recorded by
// `programs`, where they can be counted. The selected project, year and period are shared by the
// whole program, so they are given known values before a test and the year and period are blanked
// after it.
class CatalogueTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    tav::os::setProgramService(&programs);
    for (st::File* f : std::initializer_list<st::File*>{&RAP, &OPP, &PRO}) Open(*f);
    struct R {
      const char* name;
      const char* kat;
      bool konto;
      bool project = false;
    };
    // One report per category letter, so a tab that takes in a wrong letter shows at once. "X"
    // belongs to no tab and must not turn up under the blank category either. The two flags decide
    // which criteria the catalogue asks for: "Periodeliste" wants an account and "Prosjektrapport"
    // a project.
    for (const R& r : {R{"Budsjettliste", "P", false}, R{"Periodeliste", "PE", true}, R{"Diverse", "", false},
                       R{"Ukjent kategori", "X", false}, R{"Kontrakter", "K", false}, R{"Prosjektrapport", "O", false, true}}) {
      RAP.clear();
      RAP.RAPPORT = r.name;
      RAP.RAPPKAT = r.kat;
      RAP.KONTO_NR = r.konto;
      RAP.FRA_OPPDRAG = r.project;
      RAP.RAPPORTNAVN = "R";
      RAP.KOMMENTAR = std::string("Om ") + r.name;
      RAP.add();
    }
    // The projects differ in whether their budget is periodised, which decides if "PE" reports are
    // offered. The dates lie 400 days to either side of today, so today falls within the project
    // whenever the test is run.
    for (auto [nr, periodised] : {std::pair{"24001001", false}, {"24001002", true}}) {
      OPP.clear();
      OPP.OPPDRAG_NR = nr;
      OPP.STED = "Sted";
      OPP.SAK = std::string("Sak ") + nr;
      OPP.add();
      PRO.clear();
      PRO.OPPDRAG_NR = nr;
      PRO.PERIODISERT_BUDSJETT = periodised;
      PRO.ANTALL_PERIODER = 12;
      PRO.PLANLEGGING_STARTER = tav::Today() - 400;
      PRO.GJENNOMF_AVSLUTTES = tav::Today() + 400;
      PRO.add();
    }
    // A fatal failure here leaves SetUp at once, and googletest then skips the test body, so no
    // test runs on half-filled files.
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    GLO_OPPDRAG_NR = "24001001";
    // Year and period start out filled in, so a test can tell that they were cleared.
    GLO_B_P_AAR = "2020";
    GLO_B_P_PERIODE = 5;
  }
  void TearDown() override {
    ReportTest::TearDown();
    tav::os::setProgramService(nullptr);
    // An empty procedure replaces the picker that a test may have registered, since the
    // registration would otherwise outlive the test and its lambda would answer in later ones.
    fw::RegisterProcedure("SelectProsjekt", {});
    GLO_B_P_AAR = "";
    GLO_B_P_PERIODE = 0;
  }
  Win OpenCatalogue() {
    tav::START(rp::BrowseRapport);
    return drv->waitWindow("Rapporter");
  }
  tav::os::RecordingProgramService programs;
};

TEST_F(CatalogueTest, EachCategoryTabListsItsLetters) {
  struct Case {
    const char* project;
    const char* tab;
    std::vector<std::string> listed;
  };
  // The first two cases use the same tab: the "PE" report joins the "P" report when the project is
  // periodised. The others hold for a project that is not.
  const std::vector<Case> cases = {
      {"24001001", "PROSJEKT_TAB", {"Budsjettliste"}},
      {"24001002", "PROSJEKT_TAB", {"Budsjettliste", "Periodeliste"}},
      {"24001001", "ANNET_TAB", {"Diverse"}},
      {"24001001", "KONTRAKTER_TAB", {"Kontrakter"}},
      {"24001001", "OPPDRAG_TAB", {"Prosjektrapport"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.project) + " " + c.tab);
    // The project is set before the window opens, and each case opens a catalogue of its own, so
    // no tab or list position carries over.
    GLO_OPPDRAG_NR = c.project;
    Win w = OpenCatalogue();
    drv->chooseTab(w, c.tab);
    EXPECT_EQ(Column(w, "LIST"), c.listed);
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
  }
}

TEST_F(CatalogueTest, TheAccountSwitchShowsTheRangeAndForAPeriodisedProjectTheAccount) {
  for (auto [project, single] : {std::pair{"24001001", false}, {"24001002", true}}) {
    GLO_OPPDRAG_NR = project;
    Win w = OpenCatalogue();
    drv->chooseTab(w, "PROSJEKT_TAB");
    // For the periodised project this is 2 - 0 = 2, "Periodeliste". For the other it is 2 - 1 = 1,
    // "Budsjettliste", the one row in its list, which asks for no account.
    drv->choose(w, "LIST", 2 - (single ? 0 : 1));  // the account report where it is listed
    if (single) {
      EXPECT_EQ(Current(w, "LIST"), "Periodeliste");
      EXPECT_FALSE(drv->hidden(w, "KONTO_GOUP_1"));
      EXPECT_FALSE(drv->hidden(w, "KONTO_GROUP"));
      EXPECT_EQ(drv->value(w, "RAP_KOMMENTAR"), "Om Periodeliste");
    } else {
      EXPECT_TRUE(drv->hidden(w, "KONTO_GOUP_1"));
      EXPECT_TRUE(drv->hidden(w, "KONTO_GROUP"));
    }
    // Neither report has the flags for a project or a period set, so these criteria stay hidden in
    // both rounds.
    EXPECT_TRUE(drv->hidden(w, "THR_OPPDRAG_NR_ROW"));
    EXPECT_TRUE(drv->hidden(w, "PERIODE_GROUP"));
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
  }
}

// What the catalogue leaves for the rest of the program: the single account
// only while a report asks for it, the office formats as ticked, and the
// printer named in the tooltips of the two printing buttons.
TEST_F(CatalogueTest, TheAccountTheOfficeFormatsAndThePrinterAreHandedOn) {
  GLO_OPPDRAG_NR = "24001002";
  // The trailing blanks are part of the test: both tooltips must show the name without them.
  GLO_PRINTERDEVICE = "Skriver 2  ";
  GLO_XLSX = 0;
  GLO_DOCX = 0;
  Win w = OpenCatalogue();
  EXPECT_EQ(drv->control(w, "SKRIVERBUTTON").tip, "Valgt skriver: Skriver 2");
  EXPECT_EQ(drv->control(w, "SKRIVUT").tip, "Skriv ut valgt rapport til: Skriver 2");
  drv->chooseTab(w, "PROSJEKT_TAB");
  drv->choose(w, "LIST", 2);
  ASSERT_EQ(Current(w, "LIST"), "Periodeliste");
  drv->set(w, "GLO_KONTO_NR", "3000");
  EXPECT_EQ(GLO_KONTO_NR.get().clip(), "3000");
  drv->choose(w, "LIST", 1);  // no account asked for: the group hides and forgets it
  EXPECT_TRUE(drv->hidden(w, "KONTO_GROUP"));
  EXPECT_EQ(GLO_KONTO_NR.get().clip(), "");
  drv->chooseTab(w, "INNSTILLINGER_TAB");
  // Each tick must reach its own variable at once, without the window being closed, and leave the
  // other one alone.
  drv->check(w, "GLO_XLSX", true);
  EXPECT_EQ(GLO_XLSX.load(), 1);
  EXPECT_EQ(GLO_DOCX.load(), 0);
  drv->check(w, "GLO_DOCX", true);
  EXPECT_EQ(GLO_DOCX.load(), 1);
  // These variables outlive the window and the fixture does not reset them, so the test does.
  GLO_PRINTERDEVICE = "";
  GLO_XLSX = 0;
  GLO_DOCX = 0;
}

TEST_F(CatalogueTest, TypingAPeriodisedProjectClearsThePeriodPickingItSetsTodays) {
  Win w = OpenCatalogue();
  drv->chooseTab(w, "OPPDRAG_TAB");
  EXPECT_EQ(drv->text(w, "THR_OPPDRAG_NR_PROMPT"), "Oppdrag nr:");  // no "to" project asked for
  // The fixture left year "2020" and period 5. Typing the number of a periodised project must wipe
  // both, and the line with place and case is looked up for the new project.
  drv->set(w, "THR_OPPDRAG_NR", "24001002");
  EXPECT_EQ(GLO_B_P_AAR.get().clip(), "");
  EXPECT_EQ(GLO_B_P_PERIODE.load(), 0);
  EXPECT_EQ(drv->value(w, "LOC_STEDSAK1"), "Sted - Sak 24001002");
  // This picker opens no window. It leaves the chosen project in the PRO record and a response of
  // 1, which is what the catalogue acts on when the button's call returns.
  fw::RegisterProcedure("SelectProsjekt", [] {
    PRO.clear();
    PRO.OPPDRAG_NR = "24001002";
    PRO.get(PRO.PROSJEKT_KEY);
    Thr_Response = 1;
  });
  drv->press(w, "FRA_OPPDRAG_BUTTON");
  // The project has 12 periods, so the expected number is worked out with the same 12 and today's
  // date instead of a fixed figure that would go stale.
  EXPECT_EQ(GLO_B_P_PERIODE.load(), tav::budget::CalcPeriodeNr(12, tav::Today()));
}

TEST_F(CatalogueTest, PrintingRunsTheReportAndTheWindowStaysOpen) {
  // The path of the print program is set before the window opens, and cleared at the end because
  // it is shared with later tests.
  GLO_CWPRINTFILE = "/opt/rw/cwprint";
  GLO_TEMPPATH = root;
  Win w = OpenCatalogue();
  drv->chooseTab(w, "KONTRAKTER_TAB");
  drv->press(w, "SKRIVUT");
  // One press must give exactly one program start. The assertion is fatal because the rest says
  // little if nothing was printed.
  ASSERT_EQ(programs.requests().size(), 1u);
  EXPECT_TRUE(drv->isOpen(w));
  drv->chooseTab(w, "INNSTILLINGER_TAB");
  EXPECT_TRUE(drv->hidden(w, "ACTIONGROUP"));
  GLO_CWPRINTFILE = "";
}

TEST_F(CatalogueTest, ACopyKeepsOnlyPeriodAndAccountAndItsNameIsADuplicate) {
  RAP.clear();
  RAP.RAPPORT = "Alt";
  RAP.RAPPKAT = "K";
  // All eight switches are turned on, so whatever the copy drops is visible. The form must come up
  // with period and account at "1" and the other six at "0".
  for (Byte* b : {&RAP.FRA_OPPDRAG, &RAP.TIL_OPPDRAG, &RAP.PERIODE, &RAP.KONTO_NR, &RAP.KONTRAKT,
                  &RAP.KONTRAKTSPART, &RAP.GRUPPETYPE, &RAP.REGISTRERT})
    *b = 1;
  RAP.add();
  Win w = OpenCatalogue();
  drv->chooseTab(w, "KONTRAKTER_TAB");
  // The list runs by name, so "Alt" comes before "Kontrakter" and is row 1.
  drv->choose(w, "LIST", 1);
  ASSERT_EQ(Current(w, "LIST"), "Alt");
  drv->press(w, "KOPI");
  Win f = drv->waitWindow("Rapport");
  for (const char* id : {"RAP_FRA_OPPDRAG", "RAP_TIL_OPPDRAG", "RAP_KONTRAKT", "RAP_KONTRAKTSPART",
                         "RAP_GRUPPETYPE", "RAP_REGISTRERT"})
    EXPECT_EQ(drv->value(f, id), "0") << id;
  EXPECT_EQ(drv->value(f, "RAP_PERIODE"), "1");
  EXPECT_EQ(drv->value(f, "RAP_KONTO_NR"), "1");
  // The copy still carries the name "Alt", so saving it unchanged breaks the unique key on the
  // name. The message names that key, and the form stays open so that another name can be typed.
  drv->press(f, "OK");
  ui::Request m = drv->waitMessage();
  EXPECT_NE(m.text.find("Rap:RapportKey"), std::string::npos) << m.text;
  drv->answer(m, ui::Button::Ok);
  EXPECT_TRUE(drv->isOpen(f));
}

TEST_F(CatalogueTest, OnlyTheAdministratorKeepsTheCatalogueAndACommentAloneIsAChange) {
  Win w = OpenCatalogue();
  drv->chooseTab(w, "KONTRAKTER_TAB");
  drv->press(w, "CHANGE");
  Win f = drv->waitWindow("Rapport");
  // Nothing but the comment is altered. If the form did not count that as a change, OK would close
  // it without saving and the read below would find the old text.
  drv->set(f, "RAP_KOMMENTAR", "Ny kommentar");
  drv->press(f, "OK");
  drv->waitClosed(f);
  RAP.clear();
  RAP.RAPPORT = "Kontrakter";
  RAP.get(RAP.RAPPORTKEY);
  EXPECT_EQ(std::string(RAP.KOMMENTAR.clip()), "Ny kommentar");

  // The user changes while the catalogue is open. The refusal shows that the right is checked at
  // the press of the button and not just when the window opens.
  Glo_Ident = "OLA";
  drv->press(w, "CHANGE");
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.title, "Manglende autorisasjon!");
  drv->answer(m, ui::Button::Ok);
}

// A report changed at another workstation while the form was open: the user
// is told, sees that version and may go on from it.
TEST_F(CatalogueTest, AChangeMadeElsewhereMeanwhileIsShownAndTheFormStaysOpen) {
  Win w = OpenCatalogue();
  drv->chooseTab(w, "KONTRAKTER_TAB");
  drv->press(w, "CHANGE");
  Win f = drv->waitWindow("Rapport");
  // The other thread opens the file, reads the record and writes it back by itself, after the form
  // has read its own copy.
  const tav::ThreadId other = tav::START([] {
    OpenDataFile(RAP);
    RAP.clear();
    RAP.RAPPORT = "Kontrakter";
    RAP.get(RAP.RAPPORTKEY);
    RAP.KOMMENTAR = "Annen stasjon";
    RAP.put();
    RAP.close();
  });
  // Waiting for the thread to end makes sure its change is stored before OK is pressed; without
  // this the two writes could come in either order.
  ASSERT_TRUE(tav::thread::join(other, tav::testing::kGiveUp));
  drv->set(f, "RAP_KOMMENTAR", "Min kommentar");
  drv->press(f, "OK");
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.title, "Update Operation Error");
  EXPECT_NE(m.text.find("changed by another station"), std::string::npos) << m.text;
  drv->answer(m, ui::Button::Ok);
  ASSERT_TRUE(drv->isOpen(f));
  // The text typed before the conflict is gone from the form, which now shows what the other
  // thread saved. It is typed again, and since the form now starts from the stored version, the
  // second OK goes through.
  EXPECT_EQ(drv->value(f, "RAP_KOMMENTAR"), "Annen stasjon");
  drv->set(f, "RAP_KOMMENTAR", "Min kommentar");
  drv->press(f, "OK");
  drv->waitClosed(f);
  RAP.clear();
  RAP.RAPPORT = "Kontrakter";
  RAP.get(RAP.RAPPORTKEY);
  EXPECT_EQ(std::string(RAP.KOMMENTAR.clip()), "Min kommentar");
}

TEST_F(CatalogueTest, TheGroupTypeIsOneOfTheProjectsAndAPickedOneIsKeptForTheProgram) {
  Open(GRT);
  // The rows are added with "B" first, so finding "A" on top below proves that the order is by
  // code and not by entry.
  for (auto [kode, navn] : {std::pair{"B", "Byggekomite"}, {"A", "Arbeidsgruppe"}}) {
    GRT.clear();
    GRT.OPPDRAG_NR = "24001001";
    GRT.KODE = kode;
    GRT.GRUPPETYPE = navn;
    GRT.add();
  }
  RAP.clear();
  RAP.RAPPORT = "Gruppeliste";
  RAP.RAPPKAT = "O";
  // This switch makes the catalogue ask for a group type. "Gruppeliste" sorts before
  // "Prosjektrapport", which makes it row 1 of the tab.
  RAP.GRUPPETYPE = 1;
  RAP.add();
  GLO_KODE_GRUPPETYPE = "";
  Win w = OpenCatalogue();
  drv->chooseTab(w, "OPPDRAG_TAB");
  drv->choose(w, "LIST", 1);
  ASSERT_EQ(Current(w, "LIST"), "Gruppeliste");
  EXPECT_EQ(drv->value(w, "THR_KODE_GRUPPETYPE"), "A");  // blank takes the first by code
  EXPECT_EQ(drv->value(w, "LOC_GRUPPETYPE"), "Arbeidsgruppe");
  // The drop list shows each code with its name.
  const ui::ControlState combo = drv->control(w, "THR_KODE_GRUPPETYPE");
  // The check is fatal because the next lines index the first element. An item is the code and the
  // name with a tab between them, while its value is the code alone.
  ASSERT_FALSE(combo.items.empty());
  EXPECT_EQ(combo.items[0], "A\tArbeidsgruppe");
  EXPECT_EQ(combo.itemValues[0], "A");
  drv->set(w, "THR_KODE_GRUPPETYPE", "b");  // a code typed names its row, letter case ignored
  EXPECT_EQ(GLO_KODE_GRUPPETYPE.get().clip(), "B");
  EXPECT_EQ(drv->value(w, "LOC_GRUPPETYPE"), "Byggekomite");
  // No group type of the project has this code. The entry keeps the focus, and the shared variable
  // keeps the last accepted code, "B".
  drv->set(w, "THR_KODE_GRUPPETYPE", "ZZ");
  EXPECT_EQ(drv->focus(w), "THR_KODE_GRUPPETYPE");
  EXPECT_EQ(GLO_KODE_GRUPPETYPE.get().clip(), "B");
  // Rows count from 1 in code order: row 1 is "A" and row 2 is "B". The second pick leaves "B"
  // behind for the reopened catalogue, which would show "A" if it began from blank.
  drv->choose(w, "THR_KODE_GRUPPETYPE", 1);  // a row picked from the list
  EXPECT_EQ(GLO_KODE_GRUPPETYPE.get().clip(), "A");
  EXPECT_EQ(drv->value(w, "LOC_GRUPPETYPE"), "Arbeidsgruppe");
  drv->choose(w, "THR_KODE_GRUPPETYPE", 2);
  EXPECT_EQ(GLO_KODE_GRUPPETYPE.get().clip(), "B");
  // The next catalogue starts from the group type the program kept.
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
  w = OpenCatalogue();
  drv->chooseTab(w, "OPPDRAG_TAB");
  drv->choose(w, "LIST", 1);
  EXPECT_EQ(drv->value(w, "THR_KODE_GRUPPETYPE"), "B");
  GLO_KODE_GRUPPETYPE = "";
}

// A list that cannot be read says which file failed and the catalogue closes
// rather than offer a partial choice.
TEST_F(CatalogueTest, AFailedReadOfAListIsSaidWithItsFileAndClosesTheCatalogue) {
  Open(GRT);
  // The label serves twice: it is the table that is dropped and the file name that the message
  // must mention. The directory says which of the two databases under the root holds it.
  struct Case {
    const char* label;
    const char* directory;
  };
  for (const Case& c : {Case{"Gruppetype", "data"}, Case{"Rapport", "program"}}) {
    Win w = OpenCatalogue();
    drv->chooseTab(w, "OPPDRAG_TAB");
    sqlite3* db = nullptr;
    // A separate connection drops the table behind the back of the open catalogue, and is closed
    // again before the driver goes on.
    ASSERT_EQ(sqlite3_open((root + "/" + c.directory + "/Tavrik.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, (std::string("DROP TABLE ") + c.label).c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    // Typing another project makes the catalogue read its lists again, and that is when the
    // missing table is met.
    drv->set(w, "THR_OPPDRAG_NR", "24001002");
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.title, "Record Retrieval Error") << c.label;
    EXPECT_NE(m.text.find(std::string("the ") + c.label + " file"), std::string::npos) << m.text;
    drv->answer(m, ui::Button::Ok);
    // One answer must be enough to close the window. Further messages are collected by the loop
    // that follows and each is counted as a failure.
    drv->waitClosed(w);
    while (drv->pending()) ADD_FAILURE() << c.label << ": " << drv->waitMessage().text;
  }
}

TEST_F(CatalogueTest, AnInternalReportKeepsItsNameAndTheDesignButtonNeedsItsProgram) {
  RAP.clear();
  RAP.RAPPORT = "Intern";
  RAP.RAPPKAT = "K";
  RAP.INTERN = 1;
  RAP.add();
  // The first round has no design program and the second has one. The locked fields must be the
  // same in both; the design button alone follows the path.
  for (const char* designer : {"", "/opt/rw/cwrw"}) {
    SCOPED_TRACE(designer);
    GLO_CWRWFILE = designer;
    Win w = OpenCatalogue();
    drv->chooseTab(w, "KONTRAKTER_TAB");
    drv->choose(w, "LIST", 1);
    ASSERT_EQ(Current(w, "LIST"), "Intern");
    drv->press(w, "CHANGE");
    Win f = drv->waitWindow("Rapport");
    for (const char* id : {"RAP_RAPPORT", "RAP_RAPPKAT", "RAP_INTERN", "RAP_RAPPFILE", "RAPPFILE_BUTTON",
                           "RAP_RAPPORTNAVN"})
      EXPECT_TRUE(drv->disabled(f, id)) << id;
    // An internal report is not wholly locked: these fields can still be edited.
    for (const char* id : {"RAP_EXCEL", "RAP_FILTER", "RAP_PERIODE"}) EXPECT_FALSE(drv->disabled(f, id)) << id;
    EXPECT_EQ(drv->hidden(f, "CWRWBUTTON"), std::string(designer).empty());
    drv->press(f, "CANCEL");  // unchanged: no question
    drv->waitClosed(f);
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
  }
  // Both paths typed on the settings tab: the design button shows at once.
  GLO_CWRWFILE = "";
  GLO_STANDARDRAPPORTFILE = "";
  Win w = OpenCatalogue();
  drv->chooseTab(w, "INNSTILLINGER_TAB");
  EXPECT_TRUE(drv->hidden(w, "CWRWBUTTON"));
  // The button starts hidden, as both paths are blank. It must appear as soon as the second path
  // is in, without leaving the tab or reopening the window.
  drv->set(w, "GLO_STANDARDRAPPORTFILE", "/opt/rw/standard.txr");
  drv->set(w, "GLO_CWRWFILE", "/opt/rw/cwrw");
  EXPECT_FALSE(drv->hidden(w, "CWRWBUTTON"));
  drv->chooseTab(w, "RAPPORTER_TAB");
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
  GLO_CWRWFILE = "";
  GLO_STANDARDRAPPORTFILE = "";
}

}  // namespace
}  // namespace fwtest
