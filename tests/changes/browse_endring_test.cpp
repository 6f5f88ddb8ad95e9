// The change-order browse: its deadline colours, the lists that follow the
// selected change order with their sums, the records it primes from a change
// order, and the drag of a change order onto the expected changes.
#include <algorithm>

#include "changes/window_fixture.h"
#include "changes/windows.h"
#include "framework/procedures.h"
#include "platform/text/date.h"

namespace fwtest {
namespace {

namespace ui = tav::ui;

// The colour follows from the four arguments alone, so no window is needed. An order date outranks
// the deadline: t - 5 with an order at t - 10 has no colour although the deadline has passed. A
// passed deadline is red even with an alert period of 0. Yellow needs fewer days left than the
// alert period: with 14, 13 days left is yellow and 14 is not, and with 0 not even a deadline
// today counts.
TEST(EndringFarge, DeadlineAlertPeriodAndOrdered) {
  // Each case gives its dates as offsets from this day number, so its exact value does not matter.
  // It has to lie well above 0, which stands for no date.
  const int32_t t = 80000;
  // The low byte is red and the next one green, so 0xFF is pure red and 0xFFFF, red plus green, is
  // yellow.
  const int32_t red = ui::bgr(0xFF), yellow = ui::bgr(0xFFFF), none = ui::kDefaultColor;
  struct Case {
    const char* name;
    int32_t frist, bestilt;
    int varsling;
    int32_t want;
  } cases[] = {
      {"deadline today", t, 0, 14, yellow},
      {"deadline today, no alert period", t, 0, 0, none},
      {"deadline passed", t - 1, 0, 0, red},
      {"in 14 days", t + 14, 0, 14, none},
      {"in 13 days", t + 13, 0, 14, yellow},
      {"in 15 days", t + 15, 0, 14, none},
      {"ordered", t - 5, t - 10, 14, none},
      {"no deadline", 0, 0, 14, none},
  };
  for (const Case& c : cases) EXPECT_EQ(tav::changes::EndringFarge(c.frist, c.bestilt, t, c.varsling), c.want) << c.name;
}

// Runs the change-order browse under an alert period of 14 days. Data is left out of SetUp because
// the delete test needs records of its own; a test that wants the shared set calls it before it
// opens the window.
class BrowseEndringTest : public ChangesWindowTest {
 protected:
  void SetUp() override {
    ChangesWindowTest::SetUp();
    GLO_VARSLINGSFRIST = 14;
  }
  void TearDown() override {
    GLO_VARSLINGSFRIST = 0;
    for (const char* p : {"FormKontr_L", "TransferForventet"}) fw::RegisterProcedure(p, {});
    ChangesWindowTest::TearDown();
  }
  // The project has to be in the global before the thread starts, because the browse takes its
  // first project from there. A blank string is a valid argument and opens the window without a
  // project.
  Win Start(const char* project) {
    GLO_OPPDRAG_NR = project;
    tav::START([] { tav::changes::BrowseEndring(); });
    return drv->waitWindow("Endringer");
  }
  // Strips blanks at both ends. A string of blanks gives "": the first search finds nothing, so
  // the first erase removes the whole text, and the second then works from position 0 of an empty
  // string.
  static std::string Trim(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  // Change order 7 (contract 3, account 2301) with an expected change, a
  // contract line with two invoice lines and an alert case; change order 8
  // bare.
  void Data() {
    AddProject("100");
    // The 1500 is the expected sum of the budget line and equals the single expected change of
    // 1500 added below. Change one and the other has to follow, or the line and its records
    // disagree.
    AddLine("100", "2301", 100000, 1500);
    AddKontrakt("100", 3, "Rørlegger");
    AddEndring("100", 7, "Sluk flyttes", "E-7");
    // The END buffer still holds change order 7 from the call above, so these fields are filled in
    // there and written back by put. This has to be done before change order 8 is added, which
    // takes over the buffer.
    END.KONTRAKT_NR = 3;
    END.KONTO_NR = "2301";
    END.BELOP = 50000;
    END.FRIST_DATO = tav::Date(3, 1, 2027);
    END.put();
    AddEndring("100", 8, "Dør byttes");
    AddForventet("100", 1, [] { FOR.KONTO_NR = "2301"; FOR.ENDRING = 1; FOR.ENDRING_NR = 7; FOR.BELOP = 1500; FOR.TEKST = "Sluk"; });
    K_L.clear();
    K_L.OPPDRAG_NR = "100";
    K_L.KONTRAKT_NR = 3;
    K_L.KONTO_NR = "2301";
    K_L.ENDRING = 1;
    K_L.ENDRING_NR = 7;
    // The amounts have decimals on purpose: the contract and invoice sums must show them, as in
    // 12.000,50, while the whole 1500 of the expected change is shown as 1.500.
    K_L.BELOP = 12000.5;
    K_L.FAKTURERT = 3000.25;
    K_L.add();
    // The two invoice lines come to 1000.25 + 2000.00 = 3000.25, the same as the invoiced amount
    // of the contract line above. They lie on different invoices, 11 and 12, so a test can give
    // just one of them an invoice record.
    for (int b : {11, 12}) {
      F_L.clear();
      F_L.OPPDRAG_NR = "100";
      F_L.BILAG_NR = b;
      F_L.KONTRAKT_NR = 3;
      F_L.KONTO_NR = "2301";
      F_L.ENDRING_NR = 7;
      F_L.BELOP = b == 11 ? 1000.25 : 2000.0;
      F_L.add();
    }
    VAR.clear();
    VAR.OPPDRAG_NR = "100";
    VAR.NR = 1;
    VAR.ENDRING_NR = 7;
    VAR.TEKST = "Varsel om sluk";
    VAR.add();
  }
};

TEST_F(BrowseEndringTest, TheListsFollowTheSelectedChangeOrderWithTheirSums) {
  Data();
  FAK.clear();
  FAK.OPPDRAG_NR = "100";
  FAK.BILAG_NR = 11;
  FAK.KONTRAKT_NR = 3;
  FAK.FAKT_DATO = tav::Date(2, 5, 2027);
  FAK.add();
  Win w = Start("100");
  EXPECT_EQ(Column(w, "LIST", 3), (std::vector<std::string>{"Sluk flyttes", "Dør byttes"}));
  // Dates show a day below 10 without its leading zero: the deadline, the invoice date.
  EXPECT_EQ(Column(w, "LIST", 7), (std::vector<std::string>{" 1.03.27", "        "}));
  EXPECT_EQ(Column(w, "LIST_4", 4), (std::vector<std::string>{" 5.02.27", "        "}));
  // The sum runs over the whole list, not the selected row: 50000 from change order 7 and nothing
  // from number 8.
  EXPECT_EQ(Trim(drv->value(w, "LOC_SUM_END_BELOP")), "50.000");
  struct Case {
    int row;
    size_t forventet, kontrakt, faktura, varsler;
    const char* sumForventet;
    const char* sumKontrakt;
    const char* sumFaktura;
    bool kontraktButton;
  } cases[] = {
      {1, 1, 1, 2, 1, "1.500", "12.000,50", "3.000,25", true},
      {2, 0, 0, 0, 0, "", "", "", false},
      {1, 1, 1, 2, 1, "1.500", "12.000,50", "3.000,25", true},
  };
  // The cases go from row 1 to row 2 and back to row 1. The middle one shows that lists and sums
  // are emptied, the last one that they are filled again and that nothing of the empty state stays
  // behind. A list without rows has a blank sum, not a 0.
  for (const Case& c : cases) {
    drv->choose(w, "LIST", c.row);
    drv->settle(w);
    EXPECT_EQ(drv->rows(w, "LIST_3").size(), c.forventet) << c.row;
    EXPECT_EQ(drv->rows(w, "LIST_2").size(), c.kontrakt) << c.row;
    EXPECT_EQ(drv->rows(w, "LIST_4").size(), c.faktura) << c.row;
    EXPECT_EQ(drv->rows(w, "LIST_5").size(), c.varsler) << c.row;
    EXPECT_EQ(Trim(drv->value(w, "LOCSUMFORVENTET_2")), c.sumForventet) << c.row;
    EXPECT_EQ(Trim(drv->value(w, "LOC_SUMKONTRAKT_2")), c.sumKontrakt) << c.row;
    EXPECT_EQ(Trim(drv->value(w, "LOC_SUMFAKTKONTR")), c.sumFaktura) << c.row;
    // Both ways to a new contract line depend on whether the change order has a contract: number 7
    // is on contract 3, number 8 on none. The transfer button below depends on something else,
    // namely whether the expected-change list has a row.
    EXPECT_EQ(!drv->disabled(w, "KONTRAKT_BUTTON"), c.kontraktButton) << c.row;
    EXPECT_EQ(!drv->disabled(w, "INSERT_3"), c.kontraktButton) << c.row;
    EXPECT_EQ(drv->disabled(w, "BUTTONNORECORDS_TILKONTRAKT"), c.forventet == 0) << c.row;
  }
  // A filter that matches nothing empties the list and disables the tabs.
  drv->set(w, "LOC_FILTER", "finnes ikke");
  EXPECT_TRUE(drv->rows(w, "LIST").empty());
  EXPECT_TRUE(drv->disabled(w, "FORVENTETTAB"));
  EXPECT_EQ(Trim(drv->value(w, "LOC_SUM_END_BELOP")), "");
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

// The header shows the project's place and case as stored: read again
// when the window regains the focus (another station may have changed
// them) and for every project typed.
TEST_F(BrowseEndringTest, TheHeaderIsReadAgainOnFocusAndForEachProject) {
  Data();
  AddProject("200");
  // Stores the place whether or not the project already has an OPP record. The result of get is
  // kept in a bool at once, since later file calls set the error code anew. When the record exists
  // its other fields are in the buffer, so put changes the place and nothing else; otherwise the
  // number is set again and the record added.
  auto place = [](const char* project, const char* sted) {
    OPP.clear();
    OPP.OPPDRAG_NR = project;
    OPP.get(OPP.OPPDRAG_KEY1);
    const bool stored = st::errorCode() == 0;
    OPP.OPPDRAG_NR = project;
    OPP.STED = sted;
    stored ? OPP.put() : OPP.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  };
  place("100", "Bjørvika");
  place("200", "Lodalen");
  Win w = Start("100");
  EXPECT_EQ(Trim(drv->value(w, "LOC_STED")), "Bjørvika");
  // Written straight to the file while the window is open, so the browse gets no notice of it and
  // still shows the old place until it reads the record again.
  place("100", "Tjuvholmen");
  drv->choose(w, "LIST", 2);
  drv->settle(w);
  drv->activate(w);
  EXPECT_EQ(Trim(drv->value(w, "LOC_STED")), "Tjuvholmen");
  drv->set(w, "THR_OPPDRAG_NR", "200");
  EXPECT_EQ(Trim(drv->value(w, "LOC_STED")), "Lodalen");
  // Going back to 100 must show the new place. The first text, Bjørvika, would mean that the
  // header was kept from the opening of the window.
  drv->set(w, "THR_OPPDRAG_NR", "100");
  EXPECT_EQ(Trim(drv->value(w, "LOC_STED")), "Tjuvholmen");
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

// "&Slette" on a change order: refused, before any form, while an expected
// change or a contract line of its project carries its number; otherwise
// the change order alone goes (invoice lines and alert cases that name it
// stay as they are). Either way no other record changes.
TEST_F(BrowseEndringTest, DeleteIsRefusedByItsReferrersAndTouchesNothingElse) {
  AddProject("100");
  // The number 1000 begins with 100 and follows it in key order, so a search for referrers that
  // ran past the end of project 100, or compared just the first three characters, would land in
  // it.
  AddProject("1000");
  // The expected sums match the records below: two expected changes of 10 in project 100 and one
  // of 10 in project 1000.
  AddLine("100", "21", 100000, 20);
  AddLine("1000", "21", 100000, 10);
  for (int n = 1; n <= 6; ++n) AddEndring("100", n, ("Endring " + std::to_string(n)).c_str());
  // The second argument is the number of the expected change itself, the third the change order it
  // names.
  auto forventet = [](const char* project, int number, int endring) {
    AddForventet(project, number, [endring] {
      FOR.KONTO_NR = "21";
      FOR.ENDRING = 1;
      FOR.ENDRING_NR = endring;
      FOR.BELOP = 10;
    });
  };
  auto kontraktslinje = [](int kontrakt, int endring) {
    K_L.clear();
    K_L.OPPDRAG_NR = "100";
    K_L.KONTRAKT_NR = kontrakt;
    K_L.KONTO_NR = "21";
    K_L.ENDRING = 1;
    K_L.ENDRING_NR = endring;
    K_L.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  };
  for (int k : {7, 8, 9}) AddKontrakt("100", k, "Kontrakt");
  FAK.clear();
  FAK.OPPDRAG_NR = "100";
  FAK.BILAG_NR = 11;
  FAK.KONTRAKT_NR = 9;
  FAK.add();
  // Change order 1 is held by an expected change, 2 by a line on contract 7 and 3 by both. The
  // line for 3 is on contract 8, so that a refusal naming the wrong contract would show in its
  // text.
  forventet("100", 1, 1);
  kontraktslinje(7, 2);
  forventet("100", 2, 3);
  kontraktslinje(8, 3);
  F_L.clear();
  F_L.OPPDRAG_NR = "100";
  F_L.BILAG_NR = 11;
  F_L.KONTRAKT_NR = 9;
  F_L.KONTO_NR = "21";
  F_L.ENDRING_NR = 4;
  F_L.add();
  VAR.clear();
  VAR.OPPDRAG_NR = "100";
  VAR.NR = 1;
  VAR.ENDRING_NR = 5;
  VAR.add();
  // The next project in key order: its expected change names number 6.
  forventet("1000", 1, 6);
  // Takes a picture of the files that may name a change order, one string per record, such as
  // K_L:7/2 for the line on contract 7 that names change order 2. Because the change number is
  // part of most strings, a reference that is set to 0 is noticed as well as a record that is
  // deleted. The budget lines carry their expected sum, so a changed total shows too.
  auto records = [] {
    std::vector<std::string> v;
    auto add = [&v](const char* file, std::vector<std::string> rows) {
      // The inner parentheses matter: a plain file + ":" would add two character pointers, which
      // does not compile.
      for (auto& r : rows) v.push_back(file + (":" + r));
    };
    add("FOR", All(FOR, FOR.FORVENTET_KEY, [] { return FOR.OPPDRAG_NR.clip() + "/" + std::to_string(FOR.FORVENTET_NR.get()); }));
    add("K_L", All(K_L, K_L.KONTR_L_KEY, [] { return std::to_string(K_L.KONTRAKT_NR.get()) + "/" + std::to_string(K_L.ENDRING_NR.get()); }));
    add("F_L", All(F_L, F_L.FAKT_L_KEY, [] { return std::to_string(F_L.BILAG_NR.get()) + "/" + std::to_string(F_L.ENDRING_NR.get()); }));
    add("VAR", All(VAR, VAR.VARSEL_KEY, [] { return std::to_string(VAR.NR.get()) + "/" + std::to_string(VAR.ENDRING_NR.get()); }));
    add("BUD", All(BUD, BUD.BUDSJETT_KEY, [] { return BUD.OPPDRAG_NR.clip() + "/" + std::to_string(BUD.FORVENTET.get()); }));
    return v;
  };
  const std::vector<std::string> others = records();
  struct Case {
    int number;
    const char* refusal;  // "" deleted
  } cases[] = {
      {1, "Denne endringen er knyttet til en forventet endring, konto 21!| Den forventede endringen må slettes "
          "før denne posten kan slettes!"},
      {2, "Denne endringen er knyttet til en linje i kontrakt 7!| Kontraktslinjen må slettes før denne posten kan "
          "slettes!"},
      // Both: the expected change is named first.
      {3, "Denne endringen er knyttet til en forventet endring, konto 21!| Den forventede endringen må slettes "
          "før denne posten kan slettes!"},
      {4, ""},  // an invoice line names it
      {5, ""},  // an alert case names it
      {6, ""},  // only another project's expected change has its number
  };
  Win w = Start("100");
  std::vector<std::string> left = {"1", "2", "3", "4", "5", "6"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // The row is looked up by number for each case, because the rows below a deleted change order
    // move up.
    std::vector<std::string> shown = Column(w, "LIST", 0);
    for (auto& n : shown) n = Trim(n);
    const auto at = std::find(shown.begin(), shown.end(), std::to_string(c.number));
    ASSERT_NE(at, shown.end());
    // Rows count from 1 and the vector from 0. After number 4 is deleted, number 5 stands at index
    // 3 and is chosen as row 4.
    drv->choose(w, "LIST", static_cast<int>(at - shown.begin()) + 1);
    drv->settle(w);
    drv->press(w, "DELETE");
    if (*c.refusal) {
      Answer(c.refusal, Button_Ok);
    } else {
      // With no referrer in the way, the change order opens in its form, and the deletion is
      // carried out by OK there. The expected list loses the number only on this path.
      Win f = drv->waitWindow("Endring");
      drv->press(f, "OK");
      drv->waitClosed(f);
      left.erase(std::find(left.begin(), left.end(), std::to_string(c.number)));
    }
    drv->settle(w);
    // The browse must be the only window: after a refusal no form may have opened, and after a
    // deletion the form must be gone.
    EXPECT_EQ(drv->windows().size(), 1u);
    shown = Column(w, "LIST", 0);
    for (auto& n : shown) n = Trim(n);
    EXPECT_EQ(shown, left);
    EXPECT_EQ(records(), others);
  }
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

TEST_F(BrowseEndringTest, RecordsArePrimedFromTheChangeOrder) {
  Data();
  // Static, so that the registered procedure can reach it without a capture. It keeps its text
  // from one use to the next, which is why it is cleared before each step that checks it.
  static std::string line;
  line.clear();
  // Stands in for the contract-line form and notes the request and the K_L buffer exactly as the
  // browse primed them. It then resets the request and leaves a response, so that the browse can
  // go on.
  fw::RegisterProcedure("FormKontr_L", [] {
    line = std::to_string(Thr_Request) + " " + K_L.OPPDRAG_NR.clip() + "/" +
           std::to_string(K_L.KONTRAKT_NR.get()) + "/" + K_L.KONTO_NR.clip() + "/" +
           std::to_string(K_L.ENDRING.get()) + "/" + std::to_string(K_L.ENDRING_NR.get()) + " " +
           std::to_string(K_L.BELOP.get());
    Thr_Request = 0;
    Thr_Response = 2;
  });
  Win w = Start("100");
  drv->choose(w, "LIST", 1);
  drv->settle(w);
  drv->press(w, "KONTRAKT_BUTTON");
  drv->settle(w);
  // Read from the left: request 1, project 100, contract 3, account 2301, the change flag 1 and
  // change order 7. The amount is the 50000 of the change order, not the 12000.50 of the contract
  // line already there; the six decimals come from std::to_string.
  EXPECT_EQ(line, "1 100/3/2301/1/7 50000.000000");

  drv->press(w, "FORVENTET_BUTTON");
  Win f = drv->waitWindow("Forventet endring");
  EXPECT_EQ(Trim(drv->value(f, "FOR_KONTRAKT_NR")), "3");
  EXPECT_FALSE(drv->hidden(f, "FOR_KONTRAKT_NR"));
  EXPECT_EQ(Trim(drv->value(f, "FOR_ENDRING_NR")), "7");
  EXPECT_EQ(Trim(drv->value(f, "FOR_KONTO_NR")), "2301");
  EXPECT_EQ(Trim(drv->value(f, "FOR_BELOP")), "50.000");
  // The form shows the day with its leading zero, unlike the list, where the same deadline reads
  // 1.03.27.
  EXPECT_EQ(drv->value(f, "FOR_FRIST_BESTILLING"), "01.03.27");
  EXPECT_EQ(Trim(drv->value(f, "FOR_TEKST")), "Sluk flyttes");
  drv->press(f, "CANCEL");
  drv->waitClosed(f);

  // "&Ny" of the expected-change list: project, change and text only.
  drv->chooseTab(w, "FORVENTETTAB");
  drv->press(w, "INSERT_4");
  f = drv->waitWindow("Forventet endring");
  EXPECT_EQ(Trim(drv->value(f, "FOR_KONTO_NR")), "");
  EXPECT_TRUE(drv->hidden(f, "FOR_KONTRAKT_NR"));
  EXPECT_EQ(Trim(drv->value(f, "FOR_ENDRING_NR")), "7");
  EXPECT_EQ(Trim(drv->value(f, "FOR_TEKST")), "Sluk flyttes");
  drv->press(f, "CANCEL");
  drv->waitClosed(f);

  // Without a contract no contract line is made, by button or by key.
  drv->chooseTab(w, "TAB1");
  drv->choose(w, "LIST", 2);
  drv->settle(w);
  line.clear();
  EXPECT_TRUE(drv->disabled(w, "KONTRAKT_BUTTON"));
  drv->chooseTab(w, "KONTRAKTTAB");
  // The key reaches the list without going through the disabled button, so the check for a
  // contract has to hold on this path too. Had the form been called, line would no longer be
  // empty.
  drv->key(w, "LIST_2", ui::Key::Insert);
  drv->settle(w);
  EXPECT_EQ(line, "");
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

TEST_F(BrowseEndringTest, AChangeOrderDraggedOntoTheExpectedChangesStartsOne) {
  Data();
  AddProject("200");
  Win e = Start("100");
  GLO_OPPDRAG_NR = "100";
  tav::START([] { tav::changes::BrowseForventet(); });
  Win f = drv->waitWindow("Forventede endringer");
  drv->drag(e, "LIST", 1, f, "BROWSE_1");
  Win form = drv->waitWindow("Forventet endring");
  EXPECT_EQ(Trim(drv->value(form, "FOR_ENDRING_NR")), "7");
  EXPECT_EQ(Trim(drv->value(form, "FOR_TEKST")), "Sluk flyttes");
  // Cancelled, so the first drop leaves no expected change behind and the second starts from the
  // same data.
  drv->press(form, "CANCEL");
  drv->waitClosed(form);
  // The same drop on the expected changes of another project is refused.
  drv->set(f, "THR_OPPDRAG_NR", "200");
  drv->drag(e, "LIST", 1, f, "BROWSE_1");
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.text, "Endringen hører til et annet prosjekt enn dette!");
  drv->answer(m, Button_Ok);
  drv->press(f, "CLOSE");
  drv->waitClosed(f);
  drv->press(e, "CLOSE");
  drv->waitClosed(e);
}

TEST_F(BrowseEndringTest, ABlankProjectListsNothingAndNewDoesNothing) {
  Data();
  Win w = Start("");
  EXPECT_TRUE(drv->rows(w, "LIST").empty());
  for (const char* t : {"FORVENTETTAB", "KONTRAKTTAB", "VARSLERTAB"}) EXPECT_TRUE(drv->disabled(w, t)) << t;
  drv->press(w, "INSERT");
  drv->settle(w);
  // The browse is still the only window, so the press opened no form.
  EXPECT_EQ(drv->windows().size(), 1u);
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

// "Lukk" answers by the request the table was opened with: a picker's
// caller is told nothing was chosen.
TEST_F(BrowseEndringTest, CloseAnswersByTheRequest) {
  Data();
  struct Case {
    int request, response;
  } cases[] = {{0, fw::kCompleted}, {fw::kChange, fw::kCompleted}, {4, fw::kCancelled}};
  for (const Case& c : cases) {
    Outcome out;
    GLO_OPPDRAG_NR = "100";
    // The started thread writes to this local through a reference. Finish therefore has to come
    // before the end of the loop body; a closed window alone does not show that the thread has
    // copied its response.
    out.awaited = true;
    tav::START([&out, r = c.request] {
      // The request is set and the response read inside the started thread, next to the call, so
      // they belong to this run of the browse. The request is copied into r because the thread
      // runs on its own.
      Thr_Request = r;
      tav::changes::BrowseEndring();
      out.response = Thr_Response;
      out.done = true;
    });
    Win w = drv->waitWindow("Endringer");
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
    Finish(out);
    EXPECT_EQ(out.response, c.response) << c.request;
  }
}

TEST_F(BrowseEndringTest, PopupsGreyWhatNeedsARow) {
  Data();
  Win e = Start("100");
  drv->choose(e, "LIST", 2);  // change order 8: nothing hangs on it
  drv->settle(e);
  GLO_OPPDRAG_NR = "300";     // no expected changes there
  tav::START([] { tav::changes::BrowseForventet(); });
  Win f = drv->waitWindow("Forventede endringer");
  struct Case {
    Win w;
    const char* tab;
    const char* list;
    int row;  // the row right-clicked (it becomes the selected one)
    const char* menu;
  } cases[] = {
      {e, "TAB1", "LIST", 2, "&Ny|&Endre|&Slette"},
      {e, "FORVENTETTAB", "LIST_3", 1, "&Ny|~&Endre|~&Slett|-|~Kontrakt"},
      {e, "KONTRAKTTAB", "LIST_2", 1, "&Ny|~&Endre|~&Slett"},
      {e, "VARSLERTAB", "LIST_5", 1, "&Ny|~&Endre|~&Slett"},
      {f, nullptr, "BROWSE_1", 1, "&Ny|~&Endre|~&Slette|-|~Kontrakt"},
  };
  for (const Case& c : cases) {
    if (c.tab) drv->chooseTab(c.w, c.tab);
    // Three of the lists in the change-order window, and the one in the other window, have no
    // rows. The click on row 1 must still bring up the menu, with just "&Ny" open; a greyed entry
    // is marked by ~.
    drv->rightClick(c.w, c.list, c.row);
    ui::Request p = drv->waitPopup();
    EXPECT_EQ(p.text, c.menu) << c.list;
    // Each popup has to be answered before the next click. The 0 picks no entry, so no form opens
    // between the cases.
    drv->choosePopup(p, 0);
    drv->settle(c.w);
  }
  drv->press(f, "CLOSE");
  drv->waitClosed(f);
  drv->chooseTab(e, "TAB1");
  drv->press(e, "CLOSE");
  drv->waitClosed(e);
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

TEST_F(BrowseEndringTest, TransferAndTheWholeContractOrInvoiceOpenTheirForms) {
  Data();
  FAK.clear();
  FAK.OPPDRAG_NR = "100";
  FAK.BILAG_NR = 11;
  FAK.FAKT_NR = "F-11";
  FAK.add();
  static std::vector<std::string> calls;
  static int transferAnswer;
  calls.clear();
  auto note = [](const char* name, std::function<std::string()> what) {
    fw::RegisterProcedure(name, [name, what] {
      calls.push_back(std::string(name) + " " + std::to_string(Thr_Request) + " " + what());
      Thr_Request = 0;
      Thr_Response = std::string(name) == "TransferForventet" ? transferAnswer : 2;
    });
  };
  note("TransferForventet", [] { return std::to_string(FOR.FORVENTET_NR.get()); });
  note("FormKontr_L", [] { return std::string(); });
  note("FormKontrakt", [] { return std::to_string(KON.KONTRAKT_NR.get()) + " " + KON.TEKST.clip(); });
  note("FormFaktura", [] { return FAK.FAKT_NR.clip(); });
  Win w = Start("100");
  drv->choose(w, "LIST", 1);
  drv->settle(w);
  struct Case {
    const char* tab;
    const char* button;
    int answer;
    std::vector<std::string> want;
  } cases[] = {
      {"FORVENTETTAB", "BUTTONNORECORDS_TILKONTRAKT", 1, {"TransferForventet 0 1", "FormKontr_L 1 "}},
      {"FORVENTETTAB", "BUTTONNORECORDS_TILKONTRAKT", 2, {"TransferForventet 0 1"}},
      {"KONTRAKTTAB", "HELEKONTRAKTEN_BUTTON", 0, {"FormKontrakt 2 3 Rørlegger"}},
      {"KONTRAKTTAB", "F_LCHANGE_2", 0, {"FormFaktura 2 F-11"}},
  };
  for (const Case& c : cases) {
    calls.clear();
    transferAnswer = c.answer;
    drv->chooseTab(w, c.tab);
    drv->press(w, c.button);
    drv->settle(w);
    // The transfer is called first, with expected change 1 in the buffer. Answer 1 leads on to the
    // contract-line form with request 1; answer 2 ends it there. The entry "FormKontr_L 1 " ends
    // in a blank because its detail is empty.
    EXPECT_EQ(calls, c.want) << c.button;
  }
  drv->chooseTab(w, "TAB1");
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
  for (const char* p : {"FormKontrakt", "FormFaktura"}) fw::RegisterProcedure(p, {});
}

}  // namespace
}  // namespace fwtest
