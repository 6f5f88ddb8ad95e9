// The expected-change browse: its seven sort states over five tabs, the
// deadline colours, the filter through the linked change order, the sum, and
// the inserts it primes.
#include "changes/window_fixture.h"
#include "changes/windows.h"
#include "framework/procedures.h"
#include "platform/text/date.h"
#include "platform/ui/window.h"
#include "stand_in.h"

namespace fwtest {
namespace {

namespace ui = tav::ui;

class BrowseForventetTest : public ChangesWindowTest {
 protected:
  Win Start(const char* project) {
    GLO_OPPDRAG_NR = project;
    tav::START([] { tav::changes::BrowseForventet(); });
    return drv->waitWindow("Forventede endringer");
  }
  // The numbers shown.
  std::vector<std::string> Shown(Win w) {
    // Column 0 holds the expected-change number, padded on the left. The padding is removed so
    // that the tests can compare plain digits.
    std::vector<std::string> v = Column(w, "BROWSE_1", 0);
    for (auto& s : v) s.erase(0, s.find_first_not_of(' '));
    return v;
  }
  std::string Sum(Win w) {
    std::string s = drv->value(w, "LOC_TOTFORVENTET");
    s.erase(0, s.find_first_not_of(' '));
    return s;
  }
  // Project 100: four expected changes over two accounts, two contracts and
  // a change order; project 200 one with a deadline.
  void Data() {
    AddProject("100");
    AddProject("200");
    // The expected sums of the lines match the records below: 200 - 50 = 150 on account 21 and 100
    // + 1000 = 1100 on 2101. The account 21 is also the beginning of 2101, which lets a test tell
    // a whole-account range from a prefix.
    AddLine("100", "21", 100000, 150);
    AddLine("100", "2101", 100000, 1100);
    AddLine("200", "21", 100000, 7);
    AddEndring("100", 4, "Flytting av sluk", "E-7");
    // The browse colours by the real date, so the deadlines are set from today and the expected
    // colours hold on whatever day the test runs.
    const int32_t t = tav::Today();
    AddForventet("100", 1, [t] { FOR.KONTO_NR = "2101"; FOR.KONTRAKT_NR = 3; FOR.BELOP = 100; FOR.FRIST_BESTILLING = t + 30; });
    AddForventet("100", 2, [t] { FOR.KONTO_NR = "21"; FOR.ENDRING = 1; FOR.ENDRING_NR = 4; FOR.BELOP = 200; FOR.FRIST_BESTILLING = t + 14; });
    AddForventet("100", 3, [t] { FOR.KONTO_NR = "21"; FOR.KONTRAKT_NR = 5; FOR.BELOP = -50; FOR.FRIST_BESTILLING = t; });
    // Number 4 is skipped and this one has no deadline. The gap shows how a new number is found,
    // and the missing deadline sorts first on the deadline tab.
    AddForventet("100", 5, [] { FOR.KONTO_NR = "2101"; FOR.KONTRAKT_NR = 3; FOR.BELOP = 1000; });
    AddForventet("200", 1, [t] { FOR.KONTO_NR = "21"; FOR.BELOP = 7; FOR.FRIST_BESTILLING = t + 15; });
  }
};

TEST_F(BrowseForventetTest, SortStatesOrderAndRangeTheRows) {
  Data();
  Win w = Start("100");
  struct Case {
    const char* tab;
    const char* konto;   // LOC_KONTO_NR, "" blank
    const char* kontrakt;
    std::vector<std::string> numbers;
    const char* sum;
  } cases[] = {
      {"TAB_NR", "", "", {"1", "2", "3", "5"}, "1.250"},
      {"TAB_KONTO", "", "", {"2", "3", "1", "5"}, "1.250"},         // by account "21" < "2101"
      {"TAB_KONTO", "21", "", {"2", "3"}, "150"},                   // the whole account, not its prefix
      {"TAB_ENDRING", "", "", {"3", "1", "5", "2"}, "1.250"},       // change number 0 first
      {"TAB_KONTRAKT", "", "0", {"2", "1", "5", "3"}, "1.250"},
      {"TAB_KONTRAKT", "", "3", {"1", "5"}, "1.100"},
      {"TAB_FRIST", "", "", {"5", "3", "2", "1", "1"}, "1.257"},    // every project, by deadline in each
  };
  // The account and contract are set after the tab is chosen, since a tab may take its range from
  // the highlighted row. Setting a blank account or contract 0 lifts that range: contract 0 lists
  // all four rows, not just number 2, which has no contract.
  for (const Case& c : cases) {
    drv->chooseTab(w, c.tab);
    if (std::string(c.tab) == "TAB_KONTO") drv->set(w, "LOC_KONTO_NR", c.konto);
    if (std::string(c.tab) == "TAB_KONTRAKT") drv->set(w, "LOC_KONTRAKT_NR", c.kontrakt);
    EXPECT_EQ(Shown(w), c.numbers) << c.tab << " " << c.konto << c.kontrakt;
    // The sum covers the rows shown: 100 + 200 - 50 + 1000 = 1250 for the project, 100 + 1000 =
    // 1100 for contract 3, and 1250 + 7 = 1257 on the deadline tab, where project 200 is listed
    // too.
    EXPECT_EQ(Sum(w), c.sum) << c.tab << " " << c.konto << c.kontrakt;
  }
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

TEST_F(BrowseForventetTest, DeadlinesColourTheWholeRowAndOthersAlternate) {
  Data();
  Win w = Start("100");
  drv->chooseTab(w, "TAB_FRIST");
  const auto rows = drv->control(w, "BROWSE_1").list.rows;
  // Stops the test here on another count, because the loop below uses the row index to read the
  // five expected colours.
  ASSERT_EQ(rows.size(), 5u);
  const int32_t red = ui::bgr(0xFF), yellow = ui::bgr(0xFFFF), none = ui::kDefaultColor;
  // Rows 100/5 (none), 100/3 (today), 100/2 (+14), 100/1 (+30), 200/1 (+15).
  const int32_t want[] = {none, red, yellow, none, none};
  for (size_t i = 0; i < rows.size(); ++i) {
    for (const ui::Cell& c : rows[i]) EXPECT_EQ(c.bg, want[i]) << "row " << i + 1;
    // The alternating style goes by the row's place in the list and the coloured rows count as
    // well: rows 1 and 5 have style 1 and row 4 has style 2. A row with a deadline colour is not
    // checked for its style.
    if (want[i] == none) {
      EXPECT_EQ(rows[i][0].style, i % 2 == 0 ? 1 : 2) << "row " << i + 1;
    }
  }
  // The change number, its external number and its text in red letters.
  drv->chooseTab(w, "TAB_NR");
  const auto nr = drv->control(w, "BROWSE_1").list.rows;
  // Index 1 is expected change 2, the only one tied to a change order.
  EXPECT_EQ(nr[1][3].fg, red);
  EXPECT_EQ(nr[1][4].text, "E-7");
  EXPECT_EQ(nr[1][6].fg, red);
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

// The limits differ from those of EndringFarge: a deadline today is already red, the 14 days are
// fixed instead of passed in, and the last of them counts, so t + 14 is yellow and t + 15 has no
// colour. A deadline of 0 means none and is not treated as passed.
TEST(FristFarge, TodayFourteenAndFifteenDaysAhead) {
  const int32_t t = 80000;
  struct Case {
    int32_t frist, want;
  } cases[] = {{0, ui::kDefaultColor},       {t - 3, ui::bgr(0xFF)},       {t, ui::bgr(0xFF)},
               {t + 1, ui::bgr(0xFFFF)},     {t + 14, ui::bgr(0xFFFF)},    {t + 15, ui::kDefaultColor}};
  for (const Case& c : cases) EXPECT_EQ(tav::changes::FristFarge(c.frist, t), c.want) << c.frist - t;
}

TEST_F(BrowseForventetTest, TheFilterSearchesTheLinkedChangeOrderToo) {
  Data();
  Win w = Start("100");
  // The word stands in the text of change order 4, Flytting av sluk, which expected change 2 is
  // linked to. The sum follows the filter and falls from 1250 to 200.
  drv->set(w, "LOC_FILTER", "sluk");
  EXPECT_EQ(Shown(w), (std::vector<std::string>{"2"}));
  EXPECT_EQ(Sum(w), "200");
  drv->set(w, "LOC_FILTER", "");
  EXPECT_EQ(Shown(w).size(), 4u);
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

TEST_F(BrowseForventetTest, NewPrimesFromTheTabAndIsRefusedWithoutAProject) {
  Data();
  AddKontrakt("100", 3, "Tømrer");
  Win w = Start("100");
  // The contract tab with a contract chosen: flag and number primed.
  drv->chooseTab(w, "TAB_KONTRAKT");
  drv->set(w, "LOC_KONTRAKT_NR", "3");
  drv->press(w, "INSERT_3");
  Win f = drv->waitWindow("Forventet endring");
  EXPECT_FALSE(drv->hidden(f, "FOR_KONTRAKT_NR"));
  EXPECT_EQ(drv->value(f, "FOR_KONTRAKT_NR").find('3') != std::string::npos, true);
  // The new number is one above the highest, 5 + 1 = 6; the free number 4 is not used. The field
  // is padded, so the test looks for the digit.
  EXPECT_EQ(drv->value(f, "FOR_FORVENTET_NR").find('6') != std::string::npos, true);
  drv->set(f, "FOR_KONTO_NR", "2101");
  drv->set(f, "FOR_BELOP", "10");
  drv->press(f, "OK");
  drv->waitClosed(f);
  // The saved row falls within the contract range still set on the tab, so it appears at once and
  // the sum grows from 1100 to 1110.
  EXPECT_EQ(Shown(w), (std::vector<std::string>{"1", "5", "6"}));
  EXPECT_EQ(Sum(w), "1.110");

  // A blank project: "&Ny" does nothing, without a word.
  drv->set(w, "THR_OPPDRAG_NR", "");
  drv->press(w, "INSERT_3");
  drv->settle(w);
  EXPECT_FALSE(drv->pending());
  EXPECT_EQ(drv->windows().size(), 1u);
  EXPECT_EQ(std::string(GLO_OPPDRAG_NR.get().clip()), "");
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

// A row of another project on the deadline tab is changed, then deleted,
// in its own project: its totals follow, the window and the program's
// project stay where they were.
TEST_F(BrowseForventetTest, ARowOfAnotherProjectIsChangedAndDeletedInItsOwnProject) {
  Data();
  Win w = Start("100");
  drv->chooseTab(w, "TAB_FRIST");
  // The steps build on each other: the first raises the amount from 7 to 9, the second deletes
  // that same row. The expected sum of the line in project 200 thus goes from 7 to 9 and then to
  // 0.
  struct Step {
    const char* button;
    std::vector<std::string> left200;
    int32_t line200;
  } steps[] = {
      {"CHANGE_3", {"1=9"}, 9},
      {"DELETE_3", {}, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.button);
    // The tab sorts by project before deadline, so 200/1 comes last, after the four rows of
    // project 100, although 100/1 has a later deadline.
    drv->choose(w, "BROWSE_1", 5);  // 200/1
    drv->press(w, s.button);
    Win f = drv->waitWindow("Forventet endring");
    if (std::string(s.button) == "CHANGE_3") drv->set(f, "FOR_BELOP", "9");
    drv->press(f, "OK");
    drv->waitClosed(f);
    drv->settle(w);
    EXPECT_EQ(std::string(drv->value(w, "THR_OPPDRAG_NR")).substr(0, 3), "100");
    EXPECT_EQ(GLO_OPPDRAG_NR.get().clip(), "100");
    EXPECT_EQ(Numbers("200"), s.left200);
    EXPECT_EQ(LineForventet("200", "21"), s.line200);
    EXPECT_EQ(ProjectForventet("200"), s.line200);
    // Project 100 is checked after each step as well, because the window stands on it and a total
    // posted to the window's project would end up there.
    EXPECT_EQ(Numbers("100"), (std::vector<std::string>{"1=100", "2=200", "3=-50", "5=1000"}));
    EXPECT_EQ(LineForventet("100", "21"), 150);
    EXPECT_EQ(OracleSays(), std::vector<std::string>{});
  }
  EXPECT_EQ(drv->rows(w, "BROWSE_1").size(), 4u);
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

TEST(ForventetDragText, FieldsAtTheirPlaces) {
  tav::dict::ForventetRecord r{};
  r.KONTO_NR = "210155";
  r.ENDRING = 1;
  r.ENDRING_NR = 47;
  r.KONTRAKT = 1;
  r.KONTRAKT_NR = 12345;
  r.BELOP = -15000;
  const auto d = tav::dict::ForventetDragText(r);
  // The fields have fixed widths of 4, 1, 10, 1, 4 and 12 characters and are cut, not refused,
  // when too long: account 210155 becomes 2101 and contract 12345 becomes 1234. The first literal,
  // 21011, is the account 2101 followed by the change flag 1.
  EXPECT_EQ(std::string(d.whole.raw()), "21011" "47        " "1" "1234" "-15000      ");
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

TEST_F(BrowseForventetTest, PrintSetsTheCriteriaOfItsTabAndANewProjectIsWrittenBack) {
  Data();
  static std::string criteria;
  const tav::testing::StandIn standInBrowseRapportKategori("BrowseRapportKategori", [] {
    criteria = GLO_RAPPKAT.clip() + "|" + THR_OPPDRAG_NR2.clip() + "|" + THR_FRAKONTO.get().clip() + "-" +
               THR_TILKONTO.get().clip() + "|" + THR_KONTRAKT_NR.clip() + "|" + THR_KONTR_P_NR.get().clip();
  });
  THR_KONTR_P_NR = "77";  // left by another window: cleared for every thread
  Win w = Start("100");
  struct Case {
    const char* tab;
    const char* set;
    const char* value;
    const char* want;
  } cases[] = {
      {"TAB_KONTO", "LOC_KONTO_NR", "21", "Forventet|100|21-21||"},
      {"TAB_KONTRAKT", "LOC_KONTRAKT_NR", "3", "Forventet|100|-|3|"},
      {"TAB_NR", nullptr, nullptr, "Forventet|100|-||"},
  };
  for (const Case& c : cases) {
    drv->chooseTab(w, c.tab);
    if (c.set) drv->set(w, c.set, c.value);
    drv->press(w, "PRINT");
    drv->settle(w);
    // The window stays open between the cases, so the account 21 typed for the first one must not
    // turn up in the criteria of the next two tabs, nor contract 3 in those of the last.
    EXPECT_EQ(criteria, c.want) << c.tab;
  }
  drv->set(w, "THR_OPPDRAG_NR", "200");
  EXPECT_EQ(GLO_OPPDRAG_NR.get().clip(), "200");
  EXPECT_EQ(Shown(w), (std::vector<std::string>{"1"}));
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

TEST_F(BrowseForventetTest, TypingLocatesByTheFirstFieldAfterTheRange) {
  Data();
  Win w = Start("100");
  struct Case {
    const char* tab;
    const char* typed;
    const char* number;  // the row then highlighted
  } cases[] = {
      {"TAB_NR", "5", "5"},       // by number
      {"TAB_NR", "2", "2"},
      {"TAB_ENDRING", "4", "2"},  // by change number
      {"TAB_KONTRAKT", "5", "3"}, // by contract number
  };
  // The order of the cases matters. The change-order tab ends on expected change 2, which has no
  // contract, so the contract tab opens without a range and contract 5 can be found in it.
  for (const Case& c : cases) {
    drv->chooseTab(w, c.tab);
    drv->type(w, "BROWSE_1", c.typed);
    drv->settle(w);
    std::string cur = Current(w, "BROWSE_1");
    cur.erase(0, cur.find_first_not_of(' '));
    EXPECT_EQ(cur, c.number) << c.tab << " " << c.typed;
  }
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

// A contract-line list that takes expected changes: notes what arrived.
void ContractLines(std::shared_ptr<Outcome> o) {
  ui::Window w("Kontraktslinjer");
  ui::ListFormat f;
  f.add({"Konto", 8});
  // The drop id has to match the one the browse drags its rows under, or the list would not take
  // the drop.
  w.list("LIST", f, 5).dropId("ForList");
  while (auto ev = w.accept())
    if (ev->is(ui::Ev::Drop, "LIST")) o->text = ev->text + "|" + GLO_DragOppdrag_Nr.get().clip();
}

TEST_F(BrowseForventetTest, ADraggedExpectedChangeCarriesItsTextOnlyWhenTheTransferSaysSo) {
  Data();
  static int answer;
  static std::string transferredIn;
  const tav::testing::StandIn standInTransferForventet("TransferForventet", [] {
    transferredIn = Thr_Oppdrag_Nr.clip() + "/" + std::to_string(FOR.FORVENTET_NR.get());
    Thr_Response = answer;
  });
  // Shared between the test and the thread of the target window, so the result stays alive until
  // both have let go of it.
  auto got = std::make_shared<Outcome>();
  tav::START([got] { ContractLines(got); });
  Win target = drv->waitWindow("Kontraktslinjer");
  Win w = Start("100");
  drv->chooseTab(w, "TAB_FRIST");
  struct Case {
    int row, answer;
    const char* text;
    const char* in;  // the project and number the transfer worked on
  } cases[] = {
      {4, 1, "2101" "0" "0         " "0" "3   " "100         " "|100", "100/1"},
      {4, 2, "|100", "100/1"},
      {5, 1, "21  " "0" "0         " "0" "0   " "7           " "|200", "200/1"},  // another project's, in its own
  };
  for (const Case& c : cases) {
    answer = c.answer;
    // Cleared before each drag, so that the text checked below cannot be left over from the case
    // before.
    got->text.clear();
    drv->drag(w, "BROWSE_1", c.row, target, "LIST");
    // With answer 2 the drop still arrives, but with an empty text, and the project behind the bar
    // is set all the same. With answer 1 the text has the fixed widths of ForventetDragText:
    // account 2101, change 0, contract 3 and amount 100 for row 4.
    EXPECT_EQ(got->text, c.text) << c.row << " " << c.answer;
    EXPECT_EQ(transferredIn, c.in);
  }
  EXPECT_EQ(drv->value(w, "THR_OPPDRAG_NR").substr(0, 3), "100");
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
  // The target window has no button of its own; closing it by its box ends the accept loop in
  // ContractLines and with it the thread.
  drv->closeBox(target);
  drv->waitClosed(target);
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

TEST_F(BrowseForventetTest, ATabTakesItsRangeFromTheHighlightedRow) {
  Data();
  Win w = Start("100");
  struct Case {
    int row;  // on the number tab: 1, 2, 3, 5
    const char* tab;
    const char* field;
    const char* value;
    std::vector<std::string> shown;
  } cases[] = {
      {1, "TAB_KONTRAKT", "LOC_KONTRAKT_NR", "3", {"1", "5"}},
      {2, "TAB_KONTO", "LOC_KONTO_NR", "21", {"2", "3"}},
      {4, "TAB_KONTO", "LOC_KONTO_NR", "2101", {"1", "5"}},
  };
  for (const Case& c : cases) {
    // Each case starts again from the number tab, where all four rows are listed and the row
    // numbers hold. Row 4 is expected change 5, as number 4 does not exist.
    drv->chooseTab(w, "TAB_NR");
    drv->choose(w, "BROWSE_1", c.row);
    drv->chooseTab(w, c.tab);
    std::string v = drv->value(w, c.field);
    v.erase(0, v.find_first_not_of(' '));
    EXPECT_EQ(v, c.value) << c.row;
    // The range comes from the row just highlighted, not from what the tab held before: the third
    // case must replace account 21, left by the second, with 2101.
    EXPECT_EQ(Shown(w), c.shown) << c.row;
  }
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

}  // namespace
}  // namespace fwtest
