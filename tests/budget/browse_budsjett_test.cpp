// The budget table: its lists and totals over the stored figures, the
// totals check and its postponement, stepping between projects, the period
// filter, the comment, and an expected change dragged to a contract line
// or started from a dropped change order.
#include <chrono>
#include <thread>

#include "budget/budget.h"
#include "budget/save.h"
#include "budget/upkeep.h"
#include "budget/windows.h"
#include "changes/transfer.h"
#include "contracts/oracle.h"
#include "framework/fixture.h"
#include "framework/procedures.h"
#include "framework/requests.h"
#include "other_station_lock.h"
#include "platform/text/date.h"
#include "platform/ui/window.h"
#include "wait_until.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
// The tests wait for the totals check by this window title, so it has to stay letter for letter
// what the window itself shows.
constexpr const char* kCheck = "Inegritetstest?";

// Filled by position, so the order of the members matters: {"100", 2100, 300, 1000.50, 900} gives
// budget, expected, contracts and invoiced. The pointers are borrowed, so a number built at run
// time must outlive the AddProject call that copies it into the record.
struct Project {
  const char* nr;
  int budsjett = 0, forventet = 0;
  double kontrakt = 0, faktura = 0;
  const char* leder = "";
  bool periodisert = false;
  const char* ktoReserve = "";
  int finansiert = 0;
};

// Also filled by position: {"100", "30", 400, 100, 500, 800} is account 30 with budget 400,
// expected 100, contracts 500 and invoiced 800.
struct Line {
  const char* nr;
  const char* konto;
  int b2 = 0, forventet = 0;
  double kontrakt = 0, fakturert = 0;
  const char* tekst = "";
};

// Runs the budget table on a thread of its own while the test drives it through drv. The builders
// store figures exactly as given and post nothing onward, so a test chooses whether a project
// agrees with its lines. Where the two differ after rounding, the totals check opens on top of the
// table.
class BrowseBudsjettTest : public WindowTest {
 protected:
  // Opens the files the builders and tests use directly; the project and assignment files are left
  // to AddProject.
  void SetUp() override {
    WindowTest::SetUp();
    for (st::File* f : std::initializer_list<st::File*>{&FIN, &K_L, &F_L, &FAK, &KON, &FOR, &B_P, &END, &K_P, &BUD})
      Open(*f);
    // These two values belong to the whole program and would outlive a test, so each test starts
    // with no project marked by an earlier one.
    GLO_KONTROLLERT = 0;
    GLO_KONTROLLERT_OPPDRAG = "";
  }
  void TearDown() override {
    for (const char* n : {"FormForventet", "TransferForventet", "FormKontr_L", "TestIntegritetProsjekt",
                          "FormKontrakt", "FormFaktura", "ReconcileReserve"})
      fw::RegisterProcedure(n, {});
    // A transfer that a test left untaken would otherwise be there for the next test's
    // TakePendingTransfer.
    tav::changes::PendingTransfer = std::optional<tav::changes::PendingForventet>();
    WindowTest::TearDown();
  }
  // Stores a project and the assignment with the same number. The totals are not worked out from
  // lines: {"100", 5000} with one line of 1000 is how a test provokes the check. A failed
  // assertion here leaves only this helper, and the test body carries on.
  static void AddProject(const Project& p) {
    Open(PRO);
    Open(OPP);
    // The buffer keeps its last values, so it is cleared first; otherwise fields not set below
    // would come from the record handled before.
    PRO.clear();
    PRO.OPPDRAG_NR = p.nr;
    PRO.BUDSJETT = p.budsjett;
    PRO.FORVENTET = p.forventet;
    PRO.KONTRAKT = p.kontrakt;
    PRO.FAKTURA = p.faktura;
    PRO.PROSJEKTLEDER = p.leder;
    PRO.PERIODISERT_BUDSJETT = p.periodisert;
    PRO.KTO_RESERVE = p.ktoReserve;
    PRO.FINANSIERT = p.finansiert;
    PRO.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    OPP.clear();
    OPP.OPPDRAG_NR = p.nr;
    OPP.STED = std::string("Sted ") + p.nr;
    OPP.add();
  }
  // Adds one budget line without touching the project's totals. A test that wants the table to
  // open quietly must give AddProject the sums of its lines.
  static void AddLine(const Line& l) {
    BUD.clear();
    BUD.OPPDRAG_NR = l.nr;
    BUD.KONTO_NR = l.konto;
    BUD.KONTO_TEKST = l.tekst;
    BUD.BUDSJETT_2 = l.b2;
    BUD.FORVENTET = l.forventet;
    BUD.KONTRAKT = l.kontrakt;
    BUD.FAKTURERT = l.fakturert;
    BUD.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // Adds an expected change but raises neither the line's nor the project's expected figure; the
  // caller states those separately, as with 50 on project, line and change alike.
  static void AddForventet(const char* nr, int fnr, const char* konto, int belop, int32_t frist = 0) {
    FOR.clear();
    FOR.OPPDRAG_NR = nr;
    FOR.FORVENTET_NR = fnr;
    FOR.KONTO_NR = konto;
    FOR.BELOP = belop;
    FOR.FRIST_BESTILLING = frist;
    FOR.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // Stores an invoice and one line tied together by project and voucher number. Year and period
  // sit on the invoice, not on the line, so a period filter over the lines has to go through the
  // invoice.
  static void AddInvoice(const char* nr, int bilag, const char* konto, double belop, const char* aar, int periode) {
    FAK.clear();
    FAK.OPPDRAG_NR = nr;
    FAK.BILAG_NR = bilag;
    FAK.AAR = aar;
    FAK.PERIODE = periode;
    FAK.add();
    F_L.clear();
    F_L.OPPDRAG_NR = nr;
    F_L.BILAG_NR = bilag;
    F_L.KONTO_NR = konto;
    F_L.BELOP = belop;
    F_L.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // Starts the table for a project and returns once its window is up. The project travels in a
  // program-wide variable, which must be set before the thread starts. The thread keeps a
  // reference to the outcome, so the caller's Outcome has to live until Close has seen it done.
  Win Open(const std::string& nr, Outcome& out) {
    GLO_OPPDRAG_NR = nr;
    out.awaited = true;
    tav::START([&out] {
      tav::budget::BrowseBudsjett();
      // Copied on the table's own thread after the window has closed. The done flag is set last,
      // so whoever sees it can read the response.
      out.response = Thr_Response;
      out.done = true;
    });
    return drv->waitWindow("Tabell Budsjett");
  }
  using WindowTest::Open;
  // Waiting for the window alone is not enough: the thread still writes the outcome after the
  // window is gone, and the Outcome is usually a local of the test.
  void Close(Win w, Outcome& out) {
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return out.done.load(); }));
  }
  // Strips spaces at both ends. For a string of nothing but spaces the first search finds no
  // position, so the erase empties it; the second then gives npos + 1, which is 0, and erasing
  // from 0 is harmless.
  static std::string Trim(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  // Gives the text as displayed, so expected values carry the screen's format: a point between
  // thousands and a comma before decimals.
  std::string Shown(Win w, const char* id) { return Trim(drv->value(w, id)); }
  // Rows and fields count from 1 as on the screen, while the vectors count from 0. An index
  // outside the list throws instead of reading past its end.
  int32_t Fg(Win w, const std::string& list, int row, int field) {
    return drv->control(w, list).list.rows.at(row - 1).at(field - 1).fg;
  }
};

TEST_F(BrowseBudsjettTest, ListsTheLinesWithTheirColoursAndTotals) {
  AddProject({"100", 2100, 300, 1000.50, 900});
  AddLine({"100", "20", 600, 0, 500, 500});             // invoiced = contract, within budget: green
  AddLine({"100", "30", 400, 100, 500, 800});           // invoiced above disposed: red
  AddLine({"100", "40", 1100, 200, 0.5, -400, "Opprettet av integritetstest!"});
  Outcome out;
  Win w = Open("100", out);
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"20", "30", "40"}));
  // The values are in blue-green-red order, so red is the low byte and blue the high one.
  const int32_t red = ui::bgr(0x0000FF), green = ui::bgr(0x008000), blue = ui::bgr(0xFF0000);
  struct Cell {
    int row, field;
    int32_t fg;
  } cells[] = {
      {1, 19, green}, {2, 19, red}, {3, 19, ui::kDefaultColor},  // Fakturert
      {2, 14, red}, {1, 14, ui::kDefaultColor}, {2, 16, red}, {2, 17, red},  // invoiced above contract; Disponert > budget, Avvik < 0
      {3, 2, red}, {1, 2, ui::kDefaultColor},                     // the integrity test's text
  };
  // The row and field in the failure text tell which entry of the table above did not hold.
  for (const Cell& c : cells) EXPECT_EQ(Fg(w, "BROWSE_1", c.row, c.field), c.fg) << c.row << "/" << c.field;
  // No statistics amount: the per-unit columns are blank.
  EXPECT_EQ(Trim(drv->rows(w, "BROWSE_1")[0][12]), "");
  EXPECT_EQ(Shown(w, "LOC_TOT_BUSJETT_2"), "2.100");
  EXPECT_EQ(Shown(w, "LOC_BUD_TOT_KONTRAKT"), "1.000,50");
  EXPECT_EQ(Shown(w, "LOC_BUD_TOT_FORVENTET"), "300");
  EXPECT_EQ(Shown(w, "LOC_TOTBUDFAKTURERT"), "900,00");
  // The sum is 799.50 and is shown without decimals, hence 800.
  EXPECT_EQ(Shown(w, "LOC_TOTAVVIK"), "800");  // 100 - 200 + 899.50
  EXPECT_EQ(drv->control(w, "LOC_TOTAVVIK").fontColor, blue);
  EXPECT_EQ(drv->control(w, "LOC_TOT_DISPONERT").fontColor, blue);
  EXPECT_EQ(drv->control(w, "LOC_TOTBUDFAKTURERT").fontColor, blue);  // not above the contracts
  EXPECT_FALSE(drv->disabled(w, "TAB_FORVENTET"));
  // The contract and invoice buttons need a row of their list.
  drv->chooseTab(w, "TAB_KONTRAKTER");
  // No contract lines were added, so the list is empty: changing and deleting have nothing to act
  // on, while a new contract can still be started.
  for (const char* id : {"CHANGE_K_L", "DELETE_K_L", "ENDRE_KONTRAKTEN", "SLETT_KONTRAKTEN"})
    EXPECT_TRUE(drv->disabled(w, id)) << id;
  EXPECT_FALSE(drv->disabled(w, "NY_KONTRAKT"));
  Close(w, out);
  EXPECT_EQ(out.response, fw::kCompleted);
}

// Covers two ways to have no lines: no project at all, and a project whose budget is empty. The
// list and tabs look alike in both, but only the real project lets a new line be started.
TEST_F(BrowseBudsjettTest, ABlankOrEmptyProjectListsNothingAndDisablesTheLineTabs) {
  AddProject({"100"});
  for (const char* nr : {"", "100"}) {
    Outcome out;
    Win w = Open(nr, out);
    EXPECT_TRUE(drv->rows(w, "BROWSE_1").empty()) << nr;
    for (const char* tab : {"TAB_KOMMENTAR", "TAB_FORVENTET", "TAB_KONTRAKTER", "TAB_FAKTURERT"})
      EXPECT_TRUE(drv->disabled(w, tab)) << nr << tab;
    EXPECT_TRUE(drv->disabled(w, "CHANGE_3"));
    drv->press(w, "INSERT_3");  // blank project: nothing opens
    // One window means that the table is alone and no form came up behind the key press.
    if (std::string(nr).empty()) EXPECT_EQ(drv->windows().size(), 1u);
    else {
      Win f = drv->waitWindow("Budsjett  (New)");
      drv->press(f, "CANCEL");
      // Cancelling the new line raises a question first; the form closes only after it is
      // answered.
      drv->answer(drv->waitMessage(), Button_No);
      drv->waitClosed(f);
    }
    Close(w, out);
  }
}

// The statistics line names the project's quantity with its unit as typed,
// a letter outside ASCII included.
TEST_F(BrowseBudsjettTest, TheStatisticsLineShowsTheUnitAsTyped) {
  AddProject({"100"});
  PRO.OPPDRAG_NR = "100";
  // Reads the stored project before changing it, so that the put below alters the three statistics
  // fields and keeps the rest.
  PRO.get(PRO.PROSJEKT_KEY);
  PRO.STAT_BETEGN = "Areal";
  PRO.STAT_MENGDE = 1200;
  PRO.STAT_ENHET = "m²";
  PRO.put();
  ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  Outcome out;
  Win w = Open("100", out);
  EXPECT_EQ(Trim(drv->value(w, "LOC_STAT_MENGDE")), "Areal:       1.200m²");
  Close(w, out);
}

// Both sides are rounded to tens before they are compared, halves away from zero: 1004 becomes
// 1000 and agrees with 1000, 1005 becomes 1010 and differs, and -1005 becomes -1010. With 995
// against 1004 both become 1000, although they are 9 apart, while 994 and 995 part at 990 and
// 1000.
TEST_F(BrowseBudsjettTest, TotalsCheckRoundsToTensAndComparesOnlyWhatTheLinesHold) {
  struct Case {
    double project, list;
    bool differs;
  } cases[] = {
      {1004, 1000, false}, {1005, 1000, true}, {994, 995, true},     {995, 1004, false},
      {-1005, -1000, true}, {-1004, -1000, false}, {500, 0, false},  // a zero sum is not compared
  };
  for (const Case& c : cases) {
    ProsjektRecord pro{};
    pro.KONTRAKT = c.project;
    tav::budget::BudsjettTotaler t;
    t.kontrakt = c.list;
    // One text is returned for each figure that differs, and only the contracts are filled in
    // here, so the count is 1 or 0.
    EXPECT_EQ(tav::budget::BudsjettAvvik(pro, t).size(), c.differs ? 1u : 0u) << c.project << "/" << c.list;
  }
  ProsjektRecord pro{};
  pro.BUDSJETT = 100005;
  pro.FAKTURA = 20;
  // The budgets compare as 100010 against 100000 and the invoiced sums as 20 against 40. The
  // messages show the figures before rounding, which is why 100.005 is expected in the text.
  tav::budget::BudsjettTotaler t{100000, 0, 0, 40};
  EXPECT_EQ(tav::budget::BudsjettAvvik(pro, t),
            (std::vector<std::string>{"Budsjett  - prosjektfile:       100.005 - budsjettfile:       100.000",
                                      "Fakturert - prosjektfile:            20 - budsjettfile:            40"}));
}

TEST_F(BrowseBudsjettTest, APostponedCheckStaysQuietUntilAnotherProjectIsLookedAt) {
  AddProject({"100", 5000});  // its line says 1000
  // Project 200 agrees with its line, so stepping to it raises no check of its own.
  AddProject({"200", 1000});
  AddLine({"100", "20", 1000});
  AddLine({"200", "20", 1000});
  Outcome out;
  Win w = Open("100", out);
  // The check opens together with the table, so it has to be dealt with before the table can be
  // driven.
  Win c = drv->waitWindow(kCheck);
  EXPECT_EQ(Trim(drv->text(c, "LOC_MELDING_1")), "Budsjett  - prosjektfile:         5.000 - budsjettfile:         1.000");
  drv->press(c, "AVBRYT");
  drv->waitClosed(c);
  // Leaving the budget tab and coming back gives the table an occasion to check again; the single
  // window below shows that it did not.
  drv->chooseTab(w, "TAB_FORVENTET");
  drv->chooseTab(w, "TAB_BUDSJETT");
  EXPECT_EQ(drv->windows().size(), 1u);  // postponed for this project
  drv->press(w, "NESTE");
  EXPECT_EQ(Shown(w, "THR_OPPDRAG_NR"), "200");
  drv->press(w, "NESTE");  // the last project: nothing changes
  EXPECT_EQ(Shown(w, "THR_OPPDRAG_NR"), "200");
  drv->press(w, "FORRIGE");
  c = drv->waitWindow(kCheck);  // another project was looked at in between
  // Written on the thread that runs the procedure and read on the test's thread, hence atomic.
  std::atomic<bool> ran{false};
  // The flag becomes true only if the procedure is called with project 100 current, so a call for
  // the wrong project fails the test too.
  fw::RegisterProcedure("TestIntegritetProsjekt", [&ran] { ran = Thr_Oppdrag_Nr.clip() == "100"; });
  drv->press(c, "KJOR");
  drv->waitClosed(c);
  EXPECT_TRUE(ran);
  drv->press(w, "FORRIGE");  // the first project
  EXPECT_EQ(Shown(w, "THR_OPPDRAG_NR"), "100");
  Close(w, out);
}

TEST_F(BrowseBudsjettTest, ThePeriodChoiceFiltersTheInvoiceLinesAndTheirSum) {
  // The invoiced 350 is the sum of the two invoices below, 100 in period 1 and 250 in period 2,
  // and the budget line carries the same figure.
  Project p{"100", 1000, 0, 0, 350};
  p.periodisert = true;
  AddProject(p);
  // The Project builder has no dates, so the planning start and completion are put on the stored
  // record afterwards.
  PRO.OPPDRAG_NR = "100";
  PRO.get(PRO.PROSJEKT_KEY);
  PRO.PLANLEGGING_STARTER = tav::Date(1, 10, 2025);
  PRO.GJENNOMF_AVSLUTTES = tav::Date(3, 10, 2025);
  PRO.put();
  AddLine({"100", "20", 1000, 0, 0, 350});
  AddInvoice("100", 1, "20", 100, "2025", 1);
  AddInvoice("100", 2, "20", 250, "2025", 2);
  Outcome out;
  Win w = Open("100", out);
  EXPECT_EQ(Shown(w, "LOC_PERIODISERT"), "Periodisert budsjett!");
  drv->chooseTab(w, "TAB_FAKTURERT");
  EXPECT_FALSE(drv->hidden(w, "PERIODE_GROUP"));
  EXPECT_EQ(Column(w, "LIST_F_L").size(), 2u);
  EXPECT_EQ(Shown(w, "LOC_FAK_FAKTURERT"), "350,00");
  // The choice is written as year and period. Only invoice 2 belongs to 2025/2, so the sum falls
  // from 350 to 250 along with the list.
  drv->set(w, "LOC_PERIODE_VALG", "2025/2");
  ASSERT_EQ(Column(w, "LIST_F_L").size(), 1u);
  EXPECT_EQ(Trim(Column(w, "LIST_F_L")[0]), "2");
  EXPECT_EQ(Shown(w, "LOC_FAK_FAKTURERT"), "250,00");
  // Another window refilling the program-wide period list leaves this one's choice.
  tav::budget::AddPeriodeListe("2030", 1);
  // Activating the window makes it refresh, which is when a changed period list could have
  // disturbed the choice.
  drv->activate(w);
  EXPECT_EQ(Shown(w, "LOC_FAK_FAKTURERT"), "250,00");
  // A blank year with period 0 stands for no filter, and both invoices are listed again.
  drv->set(w, "LOC_PERIODE_VALG", "/0");
  EXPECT_EQ(Column(w, "LIST_F_L").size(), 2u);
  Close(w, out);
}

// A save elsewhere (the program-wide flag) reaches the lists behind the
// other tabs when their tab is shown again, and a line's own lists follow
// a project stepped to while they were hidden.
TEST_F(BrowseBudsjettTest, ListsBehindOtherTabsAreReadAgainWhenTheirTabIsShown) {
  AddProject({"100", 1000, 50});
  AddProject({"200", 2000, 70});
  AddLine({"100", "20", 1000, 50});
  AddLine({"200", "20", 2000, 70});
  AddForventet("100", 1, "20", 50);
  AddForventet("200", 1, "20", 30);
  AddForventet("200", 2, "20", 40);
  AddInvoice("100", 1, "20", 100, "2025", 1);
  Outcome out;
  Win w = Open("100", out);
  drv->chooseTab(w, "TAB_FORVENTET");
  EXPECT_EQ(Column(w, "LIST_FOR").size(), 1u);
  drv->chooseTab(w, "TAB_FAKTURERT");
  EXPECT_EQ(Shown(w, "LOC_FAK_FAKTURERT"), "100,00");
  drv->chooseTab(w, "TAB_BUDSJETT");
  // Written straight to the files while both lists are hidden; the project's and the line's own
  // totals stay as they were. The expected 75 (50 + 25) and 111 (100 + 11) can therefore only come
  // from reading the records again.
  AddForventet("100", 2, "20", 25);
  AddInvoice("100", 2, "20", 11, "2025", 1);
  // Raised after the records are stored, so that the refresh on activation finds them.
  GLO_OPPDATERBUDSJETT = 1;
  drv->activate(w);
  drv->chooseTab(w, "TAB_FORVENTET");
  EXPECT_EQ(Column(w, "LIST_FOR").size(), 2u);
  EXPECT_EQ(Shown(w, "LOC_TOT_FORVENTET"), "75");
  drv->chooseTab(w, "TAB_FAKTURERT");
  EXPECT_EQ(Shown(w, "LOC_FAK_FAKTURERT"), "111,00");
  drv->chooseTab(w, "TAB_BUDSJETT");
  // Stepped with the budget tab in front, so the other lists are hidden while the project changes.
  // Project 200 has changes of 30 and 40, hence 70 below.
  drv->press(w, "NESTE");
  drv->chooseTab(w, "TAB_FORVENTET");
  EXPECT_EQ(Column(w, "LIST_FOR").size(), 2u);
  EXPECT_EQ(Shown(w, "LOC_TOT_FORVENTET"), "70");
  drv->chooseTab(w, "TAB_FAKTURERT");
  EXPECT_TRUE(Column(w, "LIST_F_L").empty());
  // Without invoices the sum is shown blank, not as a zero.
  EXPECT_EQ(Shown(w, "LOC_FAK_FAKTURERT"), "");
  Close(w, out);
}

// The contract lines of the highlighted line's account and their sums,
// over the whole project's lines; another line highlighted sums its own.
TEST_F(BrowseBudsjettTest, TheContractLineSumsAreThoseOfTheHighlightedAccount) {
  // The project's 220 is the contracts of both accounts, 150 + 70, so the totals agree and no
  // check opens.
  AddProject({"100", 2000, 0, 220, 30});
  AddLine({"100", "20", 1000, 0, 150, 30});
  AddLine({"100", "30", 1000, 0, 70});
  // One line of a contract. Contract 1 is split over accounts 20 and 30, which shows that the sums
  // go by account and not by contract.
  struct KL {
    int kontrakt;
    const char* konto;
    double belop, fakturert;
  } lines[] = {{1, "20", 100, 30}, {1, "30", 70, 0}, {2, "20", 50, 0}};
  for (const KL& l : lines) {
    K_L.clear();
    K_L.OPPDRAG_NR = "100";
    K_L.KONTRAKT_NR = l.kontrakt;
    K_L.KONTO_NR = l.konto;
    K_L.BELOP = l.belop;
    K_L.FAKTURERT = l.fakturert;
    K_L.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  Outcome out;
  Win w = Open("100", out);
  drv->chooseTab(w, "TAB_KONTRAKTER");
  EXPECT_EQ(Column(w, "LIST_K_L").size(), 2u);
  // Account 20 has 100 from contract 1 and 50 from contract 2; the 70 on account 30 stays out.
  EXPECT_EQ(Shown(w, "LOC_TOT_KONTRAKT"), "150,00");
  EXPECT_EQ(Shown(w, "LOC_TOT_FAKTURERT"), "30,00");
  drv->chooseTab(w, "TAB_BUDSJETT");
  // Row 2 is account 30, which has a single contract line of 70 and nothing invoiced.
  drv->choose(w, "BROWSE_1", 2);
  drv->chooseTab(w, "TAB_KONTRAKTER");
  EXPECT_EQ(Column(w, "LIST_K_L").size(), 1u);
  EXPECT_EQ(Shown(w, "LOC_TOT_KONTRAKT"), "70,00");
  EXPECT_EQ(Shown(w, "LOC_TOT_FAKTURERT"), "");
  Close(w, out);
}

TEST_F(BrowseBudsjettTest, SavingTheCommentWritesOnlyTheComment) {
  AddProject({"100", 1000});
  AddLine({"100", "20", 1000});
  Outcome out;
  Win w = Open("100", out);
  // Another station posts to the line meanwhile: the comment save keeps it.
  BUD.OPPDRAG_NR = "100";
  // This change happens after the table has read the line. A save that wrote back the table's
  // whole copy would put the contracts at 0 again, and the test would find 0 instead of 123.
  BUD.KONTO_NR = "20";
  BUD.get(BUD.BUDSJETT_KEY);
  BUD.KONTRAKT = 123;
  BUD.put();
  drv->chooseTab(w, "TAB_KOMMENTAR");
  drv->set(w, "BUD_KOMMENTAR", "Husk avklaring");
  drv->press(w, "LAGRE_KOMMENTAR");
  Answer("Kommentaren er lagret!", Button_Ok);
  BUD.get(BUD.BUDSJETT_KEY);
  EXPECT_EQ(BUD.KOMMENTAR.clip(), "Husk avklaring");
  EXPECT_EQ(BUD.KONTRAKT.get(), 123);
  // The tab's caption and the print button are judged after a refresh, which activation brings
  // about.
  drv->activate(w);
  EXPECT_EQ(drv->text(w, "TAB_KOMMENTAR"), "Ko&mmentar...");
  EXPECT_TRUE(drv->disabled(w, "PRINT"));
  // The line deleted by another station meanwhile: the failure is said, once.
  AddLine({"100", "30", 0});
  drv->activate(w);
  BUD.OPPDRAG_NR = "100";
  BUD.KONTO_NR = "20";
  BUD.get(BUD.BUDSJETT_KEY);
  BUD.erase();
  drv->set(w, "BUD_KOMMENTAR", "Tapt");
  drv->press(w, "LAGRE_KOMMENTAR");
  Answer("Transaksjonen er avbrudt! Forsøk igjen eller avbryt", Button_Ok);
  drv->settle(w);
  // After the one message is answered nothing more may be waiting, which is what keeps the failure
  // from being told twice.
  EXPECT_FALSE(drv->pending());
  Close(w, out);
}

// A comment another station's lock kept from being stored stays in the box
// while that is said, and after it, until a refresh reads the line again:
// a lock on the line's read (the button's re-read of the highlighted rows)
// and one on its write alike.
TEST_F(BrowseBudsjettTest, ACommentNotStoredStaysInTheBoxUntilTheLineIsReadAgain) {
  struct Case {
    const char* what;
    bool reads;  // the lock keeps the line from being read, not only written
  } cases[] = {{"a lock on the read", true}, {"a lock on the write", false}};
  AddProject({"100", 1000});
  AddLine({"100", "20", 1000, 0, 0, 0, "Grunnarbeid"});
  // Gives the line an earlier comment, so that text coming from the file can be told apart from
  // what was typed and not stored.
  BUD.OPPDRAG_NR = "100";
  BUD.KONTO_NR = "20";
  BUD.get(BUD.BUDSJETT_KEY);
  BUD.KOMMENTAR = "Lagret før";
  BUD.put();
  // Every file the save opens is there: under the lock only the save meets it.
  for (int i = 0; i < tav::budget::kEconomyFileCount; ++i) Open(FileOf(tav::budget::kEconomyFiles[i]));
  Outcome out;
  Win w = Open("100", out);
  drv->chooseTab(w, "TAB_KOMMENTAR");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // Held only inside this block. It has to be released before the activation below, or the
      // refresh could not read the line back.
      tav::testing::OtherStationLock other(root + "/data/Tavrik.db");
      drv->set(w, "BUD_KOMMENTAR", "Skrevet nå");
      if (c.reads)
        other.hold();
      else
        other.holdWrites();
      drv->press(w, "LAGRE_KOMMENTAR");
      ui::Request m = drv->waitMessage();
      // The wording depends on where the lock stops the save, so the test asks only that success
      // is not claimed.
      EXPECT_NE(m.text, "Kommentaren er lagret!");
      // Checked with the message still up and again after the answer, since a refresh at either
      // point would wipe out what the user typed.
      EXPECT_EQ(Shown(w, "BUD_KOMMENTAR"), "Skrevet nå") << "while '" << m.text << "' is up";
      drv->answer(m, Button_Ok);
      drv->settle(w);
      EXPECT_EQ(Shown(w, "BUD_KOMMENTAR"), "Skrevet nå") << "after '" << m.text << "'";
    }
    // The lock gone, the next refresh reads the line as stored.
    drv->activate(w);
    // Once the line can be read, the refresh replaces the typed text with the stored comment,
    // which also resets the box for the next case.
    EXPECT_EQ(Shown(w, "BUD_KOMMENTAR"), "Lagret før");
    EXPECT_FALSE(drv->pending());
  }
  BUD.get(BUD.BUDSJETT_KEY);
  EXPECT_EQ(BUD.KOMMENTAR.clip(), "Lagret før");
  Close(w, out);
}

TEST_F(BrowseBudsjettTest, ReconcileReserveIsForTheLeaderOrTheAdministratorOfAFinancedReserve) {
  struct Case {
    const char* ident;
    const char* leder;
    const char* reserve;
    int finansiert;
    bool enabled;
  } cases[] = {
      {"OLA", "OLA", "", 0, true},             // the leader, even without a reserve account
      {"KARI", "OLA", "9000", 5000, false},    // neither
      {"VEVOZU", "OLA", "9000", 5000, true},   // the administrator, reserve financed
      {"VEVOZU", "OLA", "9000", 0, false},     // nothing financed
      {"VEVOZU", "OLA", "", 5000, false},      // no reserve account
  };
  // Each case needs a number of its own, because projects added earlier in the loop stay in the
  // data set.
  int n = 100;
  for (const Case& c : cases) {
    const std::string nr = std::to_string(n++);
    // The project keeps a pointer into nr, which lives until the end of the pass and so outlasts
    // AddProject.
    Project p{nr.c_str()};
    p.leder = c.leder;
    p.ktoReserve = c.reserve;
    p.finansiert = c.finansiert;
    AddProject(p);
    // Set before the table opens, because the button is judged by who the user is.
    Glo_Ident = c.ident;
    Outcome out;
    Win w = Open(nr, out);
    EXPECT_EQ(!drv->disabled(w, "AVSTEM_RESERVER"), c.enabled) << c.ident << " " << nr;
    Close(w, out);
  }
}

// Dragging and answering Yes only notes the expected change as pending. Deleting it is left to the
// work that saves the contract line, so a line never saved costs the user nothing.
TEST_F(BrowseBudsjettTest, ADraggedExpectedChangeIsDeletedOnlyByTheLineSavedFromIt) {
  AddProject({"100", 1000, 700});
  AddLine({"100", "20123", 1000, 700});
  AddForventet("100", 1, "20123", 400);
  AddForventet("100", 2, "20123", 300);
  // The receiving contract table, as the test stands it in.
  Outcome target;
  tav::START([&target] {
    ui::Window t("Kontrakt");
    t.list("K_LLIST", ui::ListFormat().add({"Konto", 8}), 5).dropId("ForListBudsjett");
    // The loop takes events until the window is closed. The dropped text is kept so that the test
    // can see what the table handed over.
    while (auto ev = t.accept()) {
      if (ev->is(ui::Ev::Drop, "K_LLIST")) target.text = ev->text;
      if (ev->is(ui::Ev::CloseWindow)) target.done = true;
    }
  });
  Win k = drv->waitWindow("Kontrakt");
  Outcome out;
  Win w = Open("100", out);
  drv->chooseTab(w, "TAB_FORVENTET");
  drv->drag(w, "LIST_FOR", 1, k, "K_LLIST");
  Answer("Ønskerdu å slette forventetbeløpet?", Button_Yes);
  drv->settle(k);
  EXPECT_EQ(target.text.substr(0, 4), "2012");  // the account cut to 4
  EXPECT_EQ(GLO_FORVENTETDRAG.get().BELOP.clip(), "400");
  // Nothing is deleted by the drag itself.
  EXPECT_EQ(All(FOR, FOR.FORVENTET_KEY, [] { return std::to_string(FOR.FORVENTET_NR.get()); }), (std::vector<std::string>{"1", "2"}));
  // Taking the pending change also empties it: the second call finds nothing, so one drag cannot
  // delete twice.
  auto pending = tav::changes::TakePendingTransfer("100");
  ASSERT_TRUE(pending);
  EXPECT_FALSE(tav::changes::TakePendingTransfer("100"));
  // The line's save deletes it with its upkeep; a changed one is refused.
  EXPECT_TRUE(tav::budget::RunWork([&] { return tav::changes::DeleteTransferredForventet(*pending); }));
  EXPECT_EQ(All(FOR, FOR.FORVENTET_KEY, [] { return std::to_string(FOR.FORVENTET_NR.get()); }), (std::vector<std::string>{"2"}));
  PRO.OPPDRAG_NR = "100";
  PRO.get(PRO.PROSJEKT_KEY);
  // The project's expected total follows the deletion: 700 - 400 = 300.
  EXPECT_EQ(PRO.FORVENTET.get(), 300);
  // A copy that says 999 where the file says 300 plays a record changed by someone else after the
  // drag. The deletion compares the two and refuses.
  tav::changes::PendingForventet stale{};
  FOR.OPPDRAG_NR = "100";
  FOR.FORVENTET_NR = 2;
  FOR.get(FOR.FORVENTET_KEY);
  stale.record = FOR;
  stale.record.BELOP = 999;
  Outcome refused;
  // Run on another thread because the refusal shows a message and waits for its answer, which this
  // thread has to give.
  tav::START([&] {
    refused.response = tav::budget::RunWork([&] { return tav::changes::DeleteTransferredForventet(stale); });
    refused.done = true;
  });
  Answer("Forventet endring er endret av en annen bruker!", Button_Ok);
  ASSERT_TRUE(tav::testing::WaitUntil([&] { return refused.done.load(); }));
  // Zero is the failed outcome of the work, and change 2 is still in the file.
  EXPECT_EQ(refused.response, 0);
  EXPECT_EQ(All(FOR, FOR.FORVENTET_KEY, [] { return std::to_string(FOR.FORVENTET_NR.get()); }), (std::vector<std::string>{"2"}));
  // No: nothing waits for the line.
  drv->activate(w);
  drv->drag(w, "LIST_FOR", 1, k, "K_LLIST");
  Answer("Ønskerdu å slette forventetbeløpet?", Button_No);
  EXPECT_FALSE(tav::changes::TakePendingTransfer("100"));
  Close(w, out);
  drv->closeBox(k);
  drv->waitClosed(k);
}

// A change order dropped from its own project starts a new expected change
// on it; one of another project is refused, and nothing opens.
TEST_F(BrowseBudsjettTest, ADroppedChangeOrderStartsANewExpectedChange) {
  AddProject({"100", 1000});
  AddLine({"100", "20", 1000});
  END.clear();
  END.OPPDRAG_NR = "100";
  END.ENDRING_NR = 7;
  END.TEKST = "Ekstra vindu";
  END.add();
  std::string primed;
  // Notes what the table has put in the expected change's buffer by the time the form is called.
  // Answering with cancelled means that nothing gets stored.
  fw::RegisterProcedure("FormForventet", [&primed] {
    primed = FOR.OPPDRAG_NR.clip() + "|" + FOR.KONTO_NR.clip() + "|" + std::to_string(FOR.ENDRING.get()) + "|" +
             std::to_string(FOR.ENDRING_NR.get()) + "|" + FOR.TEKST.clip() + "|" + std::to_string(Thr_Request);
    Thr_Response = fw::kCancelled;
  });
  struct Case {
    const char* source;  // the dragged change order's project
    const char* primed;  // "" nothing opened
  } cases[] = {
      {"100", "100|20|1|7|Ekstra vindu|1"},
      {"200", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    primed.clear();
    Outcome src;
    // The project is copied into the thread, while the outcome is shared by reference and so must
    // stay alive until the source window has closed.
    tav::START([&src, project = std::string(c.source)] {
      ui::Window s("Endringer");
      s.list("END_LIST", ui::ListFormat().add({"Nr", 4}), 5).dragId("EndList").rows({{ui::Cell{"7"}}});
      while (auto ev = s.accept()) {
        if (ev->is(ui::Ev::Drag, "END_LIST")) {
          // The dropped value is only the change order's number; its project travels beside it in
          // this variable, which is what the receiving table can compare with its own.
          GLO_DragOppdrag_Nr = project;
          s.dropValue("7");
        }
      }
      src.done = true;
    });
    Win e = drv->waitWindow("Endringer");
    Outcome out;
    Win w = Open("100", out);
    drv->chooseTab(w, "TAB_FORVENTET");
    drv->drag(e, "END_LIST", 1, w, "LIST_FOR");
    if (!*c.primed) Answer("Endringen hører til et annet prosjekt enn dette!", Button_Ok);
    drv->settle(w);
    // In the refused case the string is still empty from the top of the loop, which shows that the
    // form was not called.
    EXPECT_EQ(primed, c.primed);
    Close(w, out);
    drv->closeBox(e);
    drv->waitClosed(e);
  }
  // Program-wide, so it is blanked again for the tests that follow.
  GLO_DragOppdrag_Nr = "";
}


TEST_F(BrowseBudsjettTest, ContractAndInvoiceButtonsCallTheirFormsOnTheHighlightedRecords) {
  AddProject({"100", 1000, 100, 500, 300});
  AddLine({"100", "20", 1000, 100, 500, 300});
  AddForventet("100", 1, "20", 100);
  KON.clear();
  KON.OPPDRAG_NR = "100";
  KON.KONTRAKT_NR = 7;
  KON.add();
  K_L.clear();
  K_L.OPPDRAG_NR = "100";
  K_L.KONTRAKT_NR = 7;
  K_L.KONTO_NR = "20";
  K_L.BELOP = 500;
  K_L.add();
  K_L.KONTO_NR = "30";  // another account's line is not listed
  K_L.add();
  AddInvoice("100", 4, "20", 300, "", 0);
  std::vector<std::string> calls;
  std::atomic<int> faktura{0};
  auto record = [&calls](std::string name, std::string key) {
    return [&calls, name, key = std::move(key)] {
      std::string k;
      if (key == "KON") k = KON.OPPDRAG_NR.clip() + "/" + std::to_string(KON.KONTRAKT_NR.get());
      if (key == "FAK") k = FAK.OPPDRAG_NR.clip() + "/" + std::to_string(FAK.BILAG_NR.get());
      calls.push_back(name + " " + std::to_string(Thr_Request) + " " + k);
      BUD.clear();  // a form may leave anything in the line's buffer
      Thr_Response = fw::kCancelled;
    };
  };
  fw::RegisterProcedure("FormKontrakt", record("FormKontrakt", "KON"));
  fw::RegisterProcedure("FormKontr_L", record("FormKontr_L", ""));
  // Answering completed makes the table go on to the contract line's form, hence FormKontr_L right
  // after it in the log.
  fw::RegisterProcedure("TransferForventet", [&calls] {
    calls.push_back("TransferForventet " + std::to_string(FOR.FORVENTET_NR.get()));
    Thr_Response = fw::kCompleted;  // a line is primed: its form opens
  });
  fw::RegisterProcedure("FormFaktura", [&calls, &faktura] {
    calls.push_back("FormFaktura " + std::to_string(Thr_Request) + " " + FAK.OPPDRAG_NR.clip() + "/" +
                    std::to_string(FAK.BILAG_NR.get()));
    // A new invoice saved once; the next one the user cancels.
    Thr_Response = Thr_Request == fw::kInsert && faktura++ == 0 ? fw::kCompleted : fw::kCancelled;
  });
  GLO_AUTONYFAKTURA = 1;
  Outcome out;
  Win w = Open("100", out);
  drv->chooseTab(w, "TAB_FORVENTET");
  drv->press(w, "KONTRAKT_BUTTON");
  drv->chooseTab(w, "TAB_KONTRAKTER");
  EXPECT_EQ(Column(w, "LIST_K_L").size(), 1u);
  drv->press(w, "ENDRE_KONTRAKTEN");
  drv->press(w, "NY_KONTRAKT");
  EXPECT_EQ(Trim(Current(w, "BROWSE_1")), "20");  // the line read back after the form
  drv->chooseTab(w, "TAB_FAKTURERT");
  drv->press(w, "SLETT_FAKTURA");
  drv->press(w, "NY_FAKTURA");
  EXPECT_EQ(Shown(w, "LOC_FAK_FAKTURERT"), "300,00");
  Close(w, out);
  GLO_AUTONYFAKTURA = 0;
  // The log is compared after Close, when the table's thread is done with it. Requests are 1 for
  // new, 2 for change and 3 for delete. A new record shows number 0 with the project already
  // filled in, and FormKontr_L ends in a space because no key is logged for it.
  EXPECT_EQ(calls, (std::vector<std::string>{"TransferForventet 1", "FormKontr_L 1 ", "FormKontrakt 2 100/7",
                                             "FormKontrakt 1 100/0", "FormFaktura 3 100/4", "FormFaktura 1 100/0",
                                             "FormFaktura 1 100/0"}));
}

TEST_F(BrowseBudsjettTest, TwoTablesOnTwoProjectsKeepTheirOwnLines) {
  AddProject({"100", 1000});
  AddProject({"200", 2000});
  AddLine({"100", "20", 1000});
  AddLine({"200", "30", 2000});
  Outcome a, b;
  Win wa = Open("100", a);
  // The returned window is ignored: both tables have the same title, so the wait may be satisfied
  // by the first one.
  Open("200", b);
  ASSERT_TRUE(tav::testing::WaitUntil([&] { return drv->windows().size() >= 2; }));
  ASSERT_EQ(drv->windows().size(), 2u);
  // The second table is the one opened last, so it is taken from the end of the list.
  Win wb = drv->windows().back();
  drv->settle(wb);
  EXPECT_EQ(Column(wb, "BROWSE_1"), (std::vector<std::string>{"30"}));
  drv->activate(wa);
  EXPECT_EQ(Column(wa, "BROWSE_1"), (std::vector<std::string>{"20"}));
  EXPECT_EQ(GLO_OPPDRAG_NR.clip(), "100");  // the table refreshed last decides
  Close(wa, a);
  Close(wb, b);
}


TEST_F(BrowseBudsjettTest, ReconcilingFromTheTableOpensTheWindowAlsoForAnAutomaticReserve) {
  Project p{"100", 1000, 0};
  p.leder = "VEVOZU";
  p.ktoReserve = "91";
  p.finansiert = 5000;
  AddProject(p);
  // The builder has no field for the automatic reserve, so it is switched on in the stored
  // project.
  PRO.OPPDRAG_NR = "100";
  PRO.get(PRO.PROSJEKT_KEY);
  PRO.AUTO_RESERVE = 1;
  PRO.put();
  AddLine({"100", "20", 1000});
  // Registers the real procedure here, so the button runs the whole reconciliation against the
  // stored figures.
  fw::RegisterProcedure("ReconcileReserve", tav::budget::ReconcileReserve);
  Outcome out;
  Win w = Open("100", out);
  EXPECT_FALSE(drv->hidden(w, "AUTO_RESERVE"));
  drv->press(w, "AVSTEM_RESERVER");
  Win r = drv->waitWindow("Avstemning av reserveposten");
  // The manual mark is up while the window is open and must be down again once the table has
  // settled, or later saves would see it.
  EXPECT_EQ(GLO_MANUELLAVSTEMMING.load(), 1);
  drv->press(r, "START");
  drv->waitClosed(r);
  drv->settle(w);
  EXPECT_EQ(GLO_MANUELLAVSTEMMING.load(), 0);
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"20", "91"}));  // the reserve line, refilled
  // The total now matches the 5000 financed: with 1000 on account 20, the reserve on 91 takes the
  // remaining 4000.
  EXPECT_EQ(Shown(w, "LOC_TOT_BUSJETT_2"), "5.000");
  Close(w, out);
}

}  // namespace
}  // namespace fwtest
