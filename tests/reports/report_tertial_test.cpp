// The four-month report: which projects are taken and under which type,
// filters that cannot be evaluated, the sections' dates, amounts and
// description, and a page per project.
#include "platform/print/measure.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"
#include "report_fixture.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace rp = tav::reports;

class ReportTertialTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    for (st::File* f : std::initializer_list<st::File*>{&OPP, &PRO, &FIN, &FRA, &SBH}) Open(*f);
    SBH.clear();
    SBH.IDENT = "OLA";
    SBH.NAVN = "Ola Nordmann";
    SBH.add();
    //            nr          art    status done   forventet
    AddProject("24001001", "110", true, false, -5, "OLA");
    AddProject("24001002", "210", true, false, 300, "");
    AddProject("24001003", "110", true, true, 0, "");   // finished
    AddProject("24001004", "110", false, false, 0, "");  // not in the status report
    FIN.clear();
    FIN.OPPDRAG_NR = "24001001";
    FIN.KONTO = "1";
    for (auto [lnr, belop] : {std::pair{1, 1000}, {2, 2500}}) {
      FIN.LNR = lnr;
      FIN.TEKST = "Bevilgning " + std::to_string(lnr);
      FIN.BELOP = belop;
      FIN.add();
    }
    struct Phase {
      int nr;
      const char* text;
      int32_t start, slutt;
      const char* milepel;
    };
    const int32_t d1 = 45000, d2 = 45100;
    for (const Phase& p : {Phase{1, "Bare slutt", 0, d2, ""}, Phase{2, "Samme dag", d1, d1, ""},
                           Phase{3, "Byggestart", d1, d2, "Ja"}}) {
      FRA.clear();
      FRA.OPPDRAG_NR = "24001001";
      FRA.FASE_NR = std::to_string(p.nr);
      FRA.BESKRIVELSE = p.text;
      FRA.START = p.start;
      FRA.SLUTT = p.slutt;
      FRA.MILEPEL = p.milepel;
      FRA.add();
    }
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    SetTypes({{true, "Skolebygg", "Opp:Oppdrag_art[1]='1'"}, {true, "Alle", ""}, {false, "", ""}});
  }
  void TearDown() override {
    SetTypes({{false, "", ""}, {false, "", ""}, {false, "", ""}});
    ReportTest::TearDown();
  }
  static void AddProject(const char* nr, const char* art, bool status, bool done, int forventet, const char* sbh) {
    OPP.clear();
    OPP.OPPDRAG_NR = nr;
    OPP.OPPDRAG_ART = art;
    OPP.KONTONR = "K-" + std::string(nr);
    OPP.STED = "Sted " + std::string(nr);
    OPP.SAK = "Sak " + std::string(nr);
    OPP.SAKSBEH = sbh;
    OPP.FERDIG_DATO = done ? 45000 : 0;
    OPP.add();
    PRO.clear();
    PRO.OPPDRAG_NR = nr;
    PRO.STATUSRAPPORT = status;
    PRO.BUDSJETT = 100000;
    PRO.KONTRAKT = 40000.75;
    PRO.FORVENTET = forventet;
    PRO.FAKTURA = 1234.5;
    PRO.KOMMENTAR = std::string(nr) == "24001001"
                        ? "Et tilbygg med fire klasserom, garderober og et nytt ventilasjonsanlegg som skal betjene "
                          "hele skolen etter ombyggingen av den gamle fløyen."
                        : "";
    PRO.add();
  }
  struct Type {
    bool on;
    std::string text, filter;
  };
  static void SetTypes(std::vector<Type> t) {
    for (int i = 0; i < 3; ++i) {
      GLO_PROSJEKTTYPE[i] = t[i].on;
      GLO_PROSJEKTBESKRIVELSE[i] = t[i].text;
      Glo_Prosjektfilter[i] = t[i].filter;
    }
  }
  // Runs the report with OK in its options window; `then` answers what follows.
  void RunOk(std::function<void()> then = {}) {
    Run(rp::ReportTertial, "", [&] {
      Win w = drv->waitWindow("Tertialrapport");
      drv->press(w, "OK");
      if (then) then();
    });
  }
  // The type line (header y 14) of each page.
  static std::vector<std::string> PageTypes(const print::Document& d) {
    std::vector<std::string> out;
    for (const auto& p : d.pages)
      for (const print::Text* t : p.all<print::Text>())
        if (std::abs(t->y - 24) < 0.01) out.push_back(t->text);
    return out;
  }
};

TEST_F(ReportTertialTest, RunningMarkedProjectsAreTakenUnderTheirFirstMatchingType) {
  RunOk();
  const auto shown = previews.shown();
  ASSERT_EQ(shown.size(), 1u);
  const print::Document& d = shown[0].document;
  ASSERT_EQ(d.pages.size(), 2u);  // a page per project; the page ends in a row leave no empty page
  EXPECT_EQ(PageTypes(d), (std::vector<std::string>{"Skolebygg", "Alle"}));  // type 1 before type 2
  const auto all = AllTexts(d);
  for (const char* absent : {"Sted 24001003", "Sted 24001004"})
    EXPECT_EQ(std::find(all.begin(), all.end(), absent), all.end()) << absent;
}

TEST_F(ReportTertialTest, TheSectionShowsFinancingPhasesAndTheStatus) {
  RunOk();
  const auto shown = previews.shown();
  ASSERT_EQ(shown.size(), 1u);
  const print::Document& d = shown[0].document;
  EXPECT_EQ(LineOf(d, "Finansiert i alt"), (std::vector<std::string>{"Finansiert i alt", "kr", "3.500,00"}));
  EXPECT_EQ(LineOf(d, "Bare slutt"), (std::vector<std::string>{"Bare slutt"}));
  const std::string d1 = tav::formatPicture("@d05.", 45000), d2 = tav::formatPicture("@d05.", 45100);
  EXPECT_EQ(LineOf(d, "Samme dag"), (std::vector<std::string>{"Samme dag", d1}));
  EXPECT_EQ(LineOf(d, "Byggestart"), (std::vector<std::string>{"Byggestart", d1 + " - " + d2}));
  for (const print::Text* t : d.pages[0].all<print::Text>())
    if (t->text == d1 + " - " + d2) { EXPECT_TRUE(t->font.bold); }  // a milestone
  // A negative expected amount prints blank and does not reduce "Disponert",
  // which is the contract total truncated to whole kroner.
  EXPECT_EQ(LineOf(d, "100.000"), (std::vector<std::string>{"100.000", "40.001", "40.000", "1.234,50"}));
  EXPECT_EQ(LineOf(d, "Prosjektleder:"), (std::vector<std::string>{"Prosjektleder:", "Ola Nordmann"}));
  // The description in lines of at most 115 mm.
  std::vector<std::string> memo;
  for (const print::Text* t : d.pages[0].all<print::Text>())
    if (std::abs(t->x - 31) < 0.01) {
      memo.push_back(t->text);
      EXPECT_LE(print::textWidth(t->font, t->text), 115.0) << t->text;
    }
  EXPECT_GE(memo.size(), 2u);
}

TEST_F(ReportTertialTest, AFilterThatCannotBeEvaluatedEndsTheReportWithoutPreview) {
  struct Case {
    const char* filter2;
    const char* message;
  };
  for (const Case& c : {Case{"Pro:Finnes_ikke = 1", "Ugyldig variabel i filter for oppdragstype 2!"},
                        Case{"Opp:Oppdrag_art =", "Feil filter for oppdragstype 2!"}}) {
    SCOPED_TRACE(c.filter2);
    // Project 1 is taken by type 1 before project 2 reaches type 2.
    SetTypes({{true, "Skolebygg", "Opp:Oppdrag_art[1]='1'"}, {true, "Feil", c.filter2}, {false, "", ""}});
    RunOk([&] { Answer(c.message, ui::Button::Ok); });
  }
  EXPECT_TRUE(previews.shown().empty());
}

// A filter sees the records of the project being weighed: its assignment,
// the project and its memo.
TEST_F(ReportTertialTest, AFilterSeesTheProjectsOwnRecords) {
  struct Case {
    const char* filter;
    std::vector<std::string> shown;
  };
  const std::vector<Case> cases = {
      {"Opp:Oppdrag_art[1]='2'", {"Sted 24001002"}},
      {"Pro:Forventet > 100", {"Sted 24001002"}},
      {"Pro:Kommentar = ''", {"Sted 24001002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    const size_t before = previews.shown().size();
    SetTypes({{true, "Utvalg", c.filter}, {false, "", ""}, {false, "", ""}});
    RunOk();
    const auto shown = previews.shown();
    ASSERT_EQ(shown.size(), before + 1);
    std::vector<std::string> places;
    for (const std::string& t : AllTexts(shown.back().document))
      if (t.rfind("Sted 2400", 0) == 0) places.push_back(t);
    EXPECT_EQ(places, c.shown);
  }
}

// Avbryt runs nothing, yet what was changed in the window stays changed.
TEST_F(ReportTertialTest, AvbrytShowsNothingAndKeepsTheChangedOptions) {
  Run(rp::ReportTertial, "", [&] {
    Win w = drv->waitWindow("Tertialrapport");
    drv->check(w, "GLO_PROSJEKTTYPE_1", false);
    drv->set(w, "GLO_PROSJEKTBESKRIVELSE_2", "Endret");
    drv->press(w, "AVBRYT");
  });
  EXPECT_TRUE(previews.shown().empty());
  EXPECT_EQ(GLO_PROSJEKTTYPE[0].load(), 0);
  EXPECT_EQ(GLO_PROSJEKTBESKRIVELSE[1].get().clip(), "Endret");
}

TEST_F(ReportTertialTest, NoTypeSwitchedOnShowsNothing) {
  SetTypes({{false, "A", ""}, {false, "B", ""}, {false, "C", ""}});
  RunOk();
  EXPECT_TRUE(previews.shown().empty());
}

}  // namespace
}  // namespace fwtest
