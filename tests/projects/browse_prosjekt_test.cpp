// The main project browse: where it opens, the current project following
// the highlighted row, the project list's sort states and when they refill,
// the budget tab's totals and their colours, the refill of every child list
// after a save elsewhere, the forms called by name, and the further new
// invoice.
#include <atomic>
#include <chrono>
#include <thread>

#include "budget/windows.h"
#include "changes/windows.h"
#include "contracts/integrity_window.h"
#include "projects/browse_prosjekt_fixture.h"
#include "projects/browse_rows.h"
#include "platform/text/picture.h"
#include "stand_in.h"
#include "wait_until.h"

namespace fwtest {
namespace {

using namespace tav::projects::rowcolour;

TEST_F(BrowseProsjektTest, OpensAtTheCurrentProjectAndTheHighlightedOneBecomesCurrent) {
  struct Case {
    const char* current;
    const char* highlighted;
  } cases[] = {{"300", "300"}, {"250", "300"}, {"", "100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    Win w = Open(c.current);
    EXPECT_EQ(Current(w, "BROWSE_1"), c.highlighted);
    EXPECT_EQ(GLO_OPPDRAG_NR.clip(), c.highlighted);
    Close(w);
  }
  Win w = Open("100");
  drv->choose(w, "BROWSE_1", 4);
  EXPECT_EQ(GLO_OPPDRAG_NR.clip(), "400");
  drv->rightClick(w, "BROWSE_1", 4);
  ui::Request p = drv->waitPopup();
  EXPECT_EQ(p.text, "&Ny|&Endre|&Slette");  // no "&Velg": the window has none
  drv->choosePopup(p, 0);
  drv->chooseTab(w, "TAB_BUDSJETT");
  EXPECT_EQ(drv->value(w, "THR_OPPDRAG_NR_5"), "400");
  EXPECT_EQ(drv->value(w, "LOC_STEDSAK_5"), "Stord - Kai");
  Close(w);
}

TEST_F(BrowseProsjektTest, SortStatesAndSwitchesNarrowTheProjectList) {
  struct Case {
    const char* name;
    const char* ident;
    const char* leader;
    bool own, unfinished;
    const char* filter;
    std::vector<std::string> listed;
  } cases[] = {
      {"all", "VEVOZU", "", false, false, "", {"100", "200", "300", "400", "500"}},
      {"own projects, any case, whatever leader is chosen", "ANNE", "BOB", true, false, "", {"100", "300"}},
      {"one leader", "VEVOZU", "BOB", false, false, "", {"200", "400"}},
      {"unfinished only", "VEVOZU", "BOB", false, true, "", {"400"}},
      {"filter anywhere in the assignment", "VEVOZU", "", false, false, "odd", {"300"}},
      {"nothing passes", "VEVOZU", "", false, false, "ingen slik", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Win w = Open("", c.ident);
    if (*c.leader) drv->set(w, "GLO_PROSJEKTLEDER", c.leader);
    if (c.unfinished) drv->check(w, "GLO_IKKEAVSLUTTET", true);
    if (c.own) drv->check(w, "GLO_KUNEGNE", true);
    if (*c.filter) drv->set(w, "LOC_FILTER", c.filter);
    EXPECT_EQ(Column(w, "BROWSE_1"), c.listed);
    EXPECT_EQ(drv->disabled(w, "GLO_PROSJEKTLEDER"), c.own);
    if (c.own) { EXPECT_EQ(Glo_Prosjektleder.clip(), "") << "own projects clear the shared leader"; }
    if (c.listed.empty()) { EXPECT_EQ(GLO_OPPDRAG_NR.clip(), "") << "no project left to be current"; }
    Close(w);
    Glo_Prosjektleder = "";
    GLO_IKKEAVSLUTTET = 0;
  }
}

TEST_F(BrowseProsjektTest, ANewStateRefillsOnTheCurrentProjectAnotherLeaderFromTheTop) {
  Win w = Open("300");
  drv->set(w, "GLO_PROSJEKTLEDER", "BOB");  // from all projects: the first of BOB's not below 300
  EXPECT_EQ(Current(w, "BROWSE_1"), "400");
  drv->set(w, "GLO_PROSJEKTLEDER", "ANNE");  // another leader: from the top
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"100", "300"}));
  EXPECT_EQ(Current(w, "BROWSE_1"), "100");
  EXPECT_EQ(GLO_OPPDRAG_NR.clip(), "100");
  Close(w);
}

TEST_F(BrowseProsjektTest, TheLeaderListGettingTheFocusShowsALeaderChosenElsewhere) {
  Win w = Open("300");
  EXPECT_EQ(Column(w, "BROWSE_1").size(), 5u);
  Glo_Prosjektleder = "BOB";  // chosen in the project picker meanwhile
  drv->focus(w, "GLO_PROSJEKTLEDER");
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"200", "400"}));
  Close(w);
  Glo_Prosjektleder = "";
}

TEST_F(BrowseProsjektTest, BudgetTabShowsStoredTotalsColouredAgainstTheProject) {
  SetTotals("300", 1000, 800, 800, 900, "1900");
  AddBudget("300", "1000", 600, 500, 200, 400);
  AddBudget("300", "2000", 400, 300.5, 0, 400);
  AddBudget("400", "1000", 99999, 0, 0, 0);  // another project's line
  Win w = Open("300", "VEVOZU");
  drv->chooseTab(w, "TAB_BUDSJETT");
  EXPECT_EQ(Column(w, "BUD_LIST"), (std::vector<std::string>{"1000", "2000"}));
  auto value = [&](const char* id) {
    std::string s = drv->value(w, id);
    s.erase(0, s.find_first_not_of(' '));
    return s;
  };
  auto colour = [&](const char* id) { return drv->control(w, id).fontColor; };
  EXPECT_EQ(value("LOC_TOTBUDSJETT_2"), "1.000");
  EXPECT_EQ(value("SUMBUDDISPONERT"), "1.001");  // 1000.5 away from zero
  EXPECT_EQ(colour("SUMBUDDISPONERT"), kRed);    // above the project's budget
  EXPECT_EQ(value("LOC_AVVIK_BUDSJETT_SUM"), "-1");
  EXPECT_EQ(colour("LOC_AVVIK_BUDSJETT_SUM"), kRed);
  EXPECT_EQ(colour("LOC_TOTKONTRAKT"), kBlue);   // 800.50 within the budget
  EXPECT_EQ(colour("LOC_TOTFAKTURERT"), kGreen);  // contracts 800 = invoiced 800
  EXPECT_EQ(colour("LOC_TOTBUDSJETT_2"), kRed);   // financed 900 < 1000
  // VEVOZU with a reserve account and a financed amount may reconcile.
  EXPECT_FALSE(drv->disabled(w, "AVSTEM_BUTTON"));
  Close(w);
}

// The reserve button, and the comment tab's picture group (VEVOZU or the
// leader only).
TEST_F(BrowseProsjektTest, WhoMayReconcileTheReserveAndEditThePicture) {
  struct Case {
    const char* ident;
    const char* reserve;
    int32_t finansiert;
    bool enabled;
    bool picture;
  } cases[] = {
      {"ANNE", "", 0, true, true},  // the leader, even without reserve or financing
      {"VEVOZU", "1900", 500, true, true},
      {"VEVOZU", "", 500, false, true},
      {"VEVOZU", "1900", 0, false, true},
      {"BOB", "1900", 500, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ident) + "/" + c.reserve);
    SetTotals("100", 0, 0, 0, c.finansiert, c.reserve);
    Win w = Open("100", c.ident);
    drv->chooseTab(w, "TAB_BUDSJETT");
    EXPECT_EQ(!drv->disabled(w, "AVSTEM_BUTTON"), c.enabled);
    drv->chooseTab(w, "TAB_KOMMENTAR");
    EXPECT_EQ(!drv->disabled(w, "BILDE_GROUP"), c.picture);
    EXPECT_FALSE(drv->disabled(w, "PRO_KOMMENTAR"));  // the memo is everyone's
    Close(w);
  }
}

TEST_F(BrowseProsjektTest, ASaveElsewhereRefillsEveryChildListOnceWhenTheWindowRegainsTheFocus) {
  AddInvoice("100", 1, 250);
  Win w = Open("100");
  drv->chooseTab(w, "TAB_FAKTURA");
  EXPECT_EQ(Column(w, "FAK_LIST"), (std::vector<std::string>{"   1"}));
  drv->chooseTab(w, "TAB_BUDSJETT");
  // Another thread saves an invoice of this project and says so.
  std::atomic<bool> saved{false};
  tav::START([&saved] {
    OpenFiles files{File_Faktura};
    FAK.clear();
    FAK.OPPDRAG_NR = "100";
    FAK.BILAG_NR = 2;
    FAK.SUM = 100;
    FAK.add();
    GLO_OPPDATERPROSJEKT = 1;
    saved = true;
  });
  ASSERT_TRUE(tav::testing::WaitUntil([&] { return saved.load(); }));
  drv->activate(w);
  EXPECT_EQ(GLO_OPPDATERPROSJEKT.load(), 0) << "consumed by the window";
  drv->chooseTab(w, "TAB_FAKTURA");
  EXPECT_EQ(Column(w, "FAK_LIST").size(), 2u);
  Close(w);
}

TEST_F(BrowseProsjektTest, FormsOfOtherAreasAreCalledByNameAndAPlaceholderAnswersCancelled) {
  // The contract form unregistered, whatever an earlier test registered.
  const tav::testing::StandIn unregistered("FormKontrakt", {});
  AddInvoice("100", 1, 250);
  Win w = Open("100");
  drv->chooseTab(w, "TAB_KONTRAKT");
  drv->press(w, "KON_INSERT");
  Win p = drv->waitWindow("FormKontrakt");
  drv->press(p, "CLOSEBUTTON");
  drv->waitClosed(p);
  EXPECT_TRUE(Column(w, "KON_LIST").empty());
  Close(w);
}

// Once the other areas have registered their windows, nothing the browse
// calls by name is left on a placeholder, and "Avstem reserver" opens the
// reconciliation of the current project.
TEST_F(BrowseProsjektTest, EveryWindowCalledByNameIsRealOnceTheAreasAreRegistered) {
  tav::budget::RegisterBudgetProcedures();
  tav::changes::RegisterChangesProcedures();
  tav::contracts::RegisterContractsProcedures();
  const char* const called[] = {"FormBudjsett",  "FormForventet", "FormKontrakt",      "FormFaktura",
                                "FormKontr_P",   "FormKontr_L",   "TransferForventet", "BrowseBudsjettKonto",
                                "ReconcileReserve", "FormFinans", "FormGruppe",        "FormFramdrift",
                                "FormProsjektdeltaker", "BrowseProsjektdeltaker", "BrowseGruppetype",
                                "FormProsjekt"};
  for (const char* name : called) EXPECT_TRUE(fw::IsImplemented(name)) << name;

  SetTotals("100", 1000, 0, 0, 900, "1900");
  Win w = Open("100");
  drv->chooseTab(w, "TAB_BUDSJETT");
  drv->press(w, "AVSTEM_BUTTON");
  Win r = drv->waitWindow("Avstemning av reserveposten");
  EXPECT_EQ(drv->text(r, "THR_OPPDRAG_NR"), "100");
  drv->press(r, "AVBRYT");
  drv->waitClosed(r);
  EXPECT_EQ(GLO_MANUELLAVSTEMMING.load(), 0);
  Close(w);
  for (const char* name : called) fw::RegisterProcedure(name, {});
  tav::projects::RegisterProjectsProcedures();
}

TEST_F(BrowseProsjektTest, AutomaticNewInvoiceStartsExactlyOneFurtherInsert) {
  static std::atomic<int> calls{0};
  static std::atomic<int> answer{fw::kCompleted};
  // The invoice form as far as the list relies on it: insert, answer.
  tav::framework::RegisterProcedure("FormFaktura", [] {
    ++calls;
    if (answer == fw::kCompleted) {
      FAK.BILAG_NR = static_cast<int16_t>(10 + calls);
      FAK.add();
    }
    Thr_Response = answer.load();
  });
  struct Case {
    bool autoNew;
    int first;
    int calls;
  } cases[] = {{true, fw::kCompleted, 2}, {true, fw::kCancelled, 1}, {false, fw::kCompleted, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls);
    calls = 0;
    answer = c.first;
    GLO_AUTONYFAKTURA = c.autoNew;
    Win w = Open("100");
    drv->chooseTab(w, "TAB_FAKTURA");
    drv->press(w, "FAK_INSERT");
    EXPECT_EQ(calls.load(), c.calls);
    Close(w);
  }
}

TEST_F(BrowseProsjektTest, ANewProjectSavedInTheFormIsHighlightedAndCurrent) {
  GLO_SATS_MVA = 25;
  Win w = Open("300");
  drv->press(w, "INSERT_3");
  Win f = drv->waitWindow("Skjema Prosjekt");
  drv->set(f, "PRO_OPPDRAG_NR", "350");
  drv->set(f, "PRO_PROSJEKTLEDER", "ANNE");
  drv->set(f, "OPP_STED", "Florø");
  drv->press(f, "OK");
  drv->waitClosed(f);
  drv->settle(w);
  EXPECT_EQ(Current(w, "BROWSE_1"), "350");
  EXPECT_EQ(GLO_OPPDRAG_NR.clip(), "350");
  // Deleting it again leaves the list on a neighbour.
  drv->press(w, "DELETE_3");
  f = drv->waitWindow("Skjema Prosjekt");
  drv->press(f, "OK");
  while (drv->pending()) drv->answer(drv->waitMessage(), ui::Button::No);
  drv->waitClosed(f);
  drv->settle(w);
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"100", "200", "300", "400", "500"}));
  Close(w);
}

// The phase list stands its thumb on the phase numbers of the project.
TEST_F(BrowseProsjektTest, ThePhaseListsThumbStandsOnThePhaseNumbers) {
  Open(FRA);
  for (int i = 10; i < 30; ++i) {
    FRA.clear();
    FRA.OPPDRAG_NR = i < 28 ? "300" : "400";  // the last two another project's
    FRA.FASE_NR = std::to_string(i);
    FRA.BESKRIVELSE = "Fase " + std::to_string(i);
    FRA.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  Win w = Open("300");
  drv->chooseTab(w, "TAB_FINANS");
  auto thumb = [&] { return drv->control(w, "FRA_LIST").list.thumb; };
  EXPECT_EQ(Current(w, "FRA_LIST"), "10");
  EXPECT_EQ(thumb(), 0);
  drv->choose(w, "FRA_LIST", 4);
  EXPECT_GT(thumb(), 0);
  EXPECT_LT(thumb(), 100);
  drv->scroll(w, "FRA_LIST", ui::Ev::ScrollBottom);
  EXPECT_EQ(Current(w, "FRA_LIST"), "27");
  EXPECT_EQ(thumb(), 100);
  drv->dragThumb(w, "FRA_LIST", 50);
  const std::string middle = Current(w, "FRA_LIST");
  EXPECT_GT(middle, "10");
  EXPECT_LT(middle, "27");
  drv->dragThumb(w, "FRA_LIST", 1);
  EXPECT_EQ(Current(w, "FRA_LIST"), "10");
  Close(w);
}

// Each contract party shows the place of its own postcode, blank when the
// postcode is not registered.
TEST_F(BrowseProsjektTest, EachContractPartyShowsThePlaceOfItsPostcode) {
  Open(PAD);
  for (auto [nr, place] : {std::pair{"5003", "Bergen"}, std::pair{"5700", "Voss"}}) {
    PAD.clear();
    PAD.POSTNUMMER = nr;
    PAD.POSTADRESSE = place;
    PAD.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  Open(K_P);
  for (auto [nr, post] : {std::pair{"1", "5003"}, std::pair{"2", "9999"}, std::pair{"3", "5700"}, std::pair{"4", "5003"}}) {
    K_P.clear();
    K_P.OPPDRAG_NR = "300";
    K_P.KONTR_P_NR = nr;
    K_P.KONTR_PART = std::string("Part ") + nr;
    K_P.POSTNR = post;
    K_P.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  Win w = Open("300");
  drv->chooseTab(w, "TAB_KONTR_P");
  EXPECT_EQ(Column(w, "K_P_LIST", 4), (std::vector<std::string>{"Bergen", "", "Voss", "Bergen"}));
  Close(w);
}

// The contract and invoice tabs' sums run over the project's rows, with
// their parties joined or missing, and over no other project's.
TEST_F(BrowseProsjektTest, TheContractAndInvoiceSumsAreTheProjectsRows) {
  Open(K_P);
  K_P.clear();
  K_P.OPPDRAG_NR = "300";
  K_P.KONTR_P_NR = "1";
  K_P.KONTR_PART = "Bygg AS";
  K_P.add();
  Open(KON);
  const struct {
    const char* nr;
    int kontrakt;
    const char* part;  // "9": no such party
    double sum, fakturert;
  } contracts[] = {{"300", 1, "1", 1000.25, 400}, {"300", 2, "9", 500, 100.5}, {"400", 1, "1", 7777, 7777}};
  for (const auto& c : contracts) {
    KON.clear();
    KON.OPPDRAG_NR = c.nr;
    KON.KONTRAKT_NR = c.kontrakt;
    KON.KONTR_P_NR = c.part;
    KON.SUM = c.sum;
    KON.FAKTURERT = c.fakturert;
    KON.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  AddInvoice("300", 1, 250.75);
  AddInvoice("300", 2, 249.25);
  AddInvoice("400", 1, 9999);
  auto shown = [](const char* picture, double v) {
    std::string s = tav::formatPicture(picture, v);
    s.erase(0, s.find_first_not_of(' '));
    return s;
  };
  auto value = [&](Win w, const char* id) {
    std::string s = drv->value(w, id);
    s.erase(0, s.find_first_not_of(' '));
    return s;
  };
  Win w = Open("300");
  drv->chooseTab(w, "TAB_KONTRAKT");
  EXPECT_EQ(Column(w, "KON_LIST", 4), (std::vector<std::string>{"Bygg AS", ""}));
  EXPECT_EQ(value(w, "LOC_KONTRAKT_SUM"), shown("@N-17`2B", 1500.25));
  EXPECT_EQ(value(w, "LOC_KONTRAKT_FAKTURERT"), shown("@N-17`2B", 500.5));
  drv->chooseTab(w, "TAB_FAKTURA");
  EXPECT_EQ(value(w, "LOC_FAKTURA_SUM"), shown("@N-17`2B", 500));
  Close(w);
}

}  // namespace
}  // namespace fwtest
