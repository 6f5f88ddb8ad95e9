// A window with a parent list and two child lists on two tabs, declared
// once to reset only the lists shown and once to keep every list up to
// date: the children follow the parent's highlighted row, reset-all against
// a forced refresh, the program-wide flag taken on focus, the re-read of
// every list before a button, sums over whole lists, a filter over joined
// records, and a row another station deleted.
#include "fixture.h"
#include "multi_windows.h"
#include "wait_until.h"

namespace fwtest {
namespace {

using namespace tav::dict;
using ui::Key;
using Policy = fw::ListSet::Policy;

template <class F>
void OtherStation(F f) {
  const tav::ThreadId t = tav::START([f] {
    tav::dict::OpenFiles files{File_Endring, File_Forventet, File_Varsel, File_Budsjett};
    f();
  });
  ASSERT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
}

void AddEndring(const char* project, int nr, const char* text) {
  END.clear();
  END.OPPDRAG_NR = project;
  END.ENDRING_NR = nr;
  END.TEKST = text;
  END.add();
  ASSERT_EQ(st::errorCode(), 0) << st::errorText();
}
void AddForventet(const char* project, int endring, int nr, const char* konto, int belop, const char* text) {
  FOR.clear();
  FOR.OPPDRAG_NR = project;
  FOR.ENDRING_NR = endring;
  FOR.FORVENTET_NR = nr;
  FOR.KONTO_NR = konto;
  FOR.BELOP = belop;
  FOR.TEKST = text;
  FOR.add();
  ASSERT_EQ(st::errorCode(), 0) << st::errorText();
}
void AddVarsel(const char* project, int endring, int nr, const char* text) {
  VAR.clear();
  VAR.OPPDRAG_NR = project;
  VAR.ENDRING_NR = endring;
  VAR.NR = nr;
  VAR.TEKST = text;
  VAR.add();
  ASSERT_EQ(st::errorCode(), 0) << st::errorText();
}

class MultiListTest : public WindowTest, public ::testing::WithParamInterface<Policy> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    multiSetup = {GetParam(), 5};
    multiForms = 0;
    multiBatchInAfterReset = false;
    GLO_OPPDATERPROSJEKT = 0;
    for (st::File* f : {static_cast<st::File*>(&END), static_cast<st::File*>(&FOR),
                        static_cast<st::File*>(&VAR), static_cast<st::File*>(&BUD)})
      Open(*f);
    AddEndring("P1", 1, "Grunn");
    AddEndring("P1", 2, "Tak");
    AddEndring("P2", 1, "Annet prosjekt");
    // Seven expected changes on order 1, more than a page holds.
    for (int i = 1; i <= 7; ++i) AddForventet("P1", 1, i, i <= 4 ? "2000" : "3000", 100 * i, ("F" + std::to_string(i)).c_str());
    AddForventet("P1", 2, 8, "2000", 5, "F8");
    AddForventet("P2", 1, 9, "2000", 1000, "Fremmed");
    AddVarsel("P1", 1, 1, "V1");
    AddVarsel("P1", 2, 2, "V2a");
    AddVarsel("P1", 2, 3, "V2b");
    BUD.clear();
    BUD.OPPDRAG_NR = "P1";
    BUD.KONTO_NR = "3000";
    BUD.KONTO_TEKST = "Tømrer";
    BUD.add();
  }
  Win Start() {
    tav::START([] {
      Thr_Oppdrag_Nr = "P1";
      ChangeOrdersRun();
    });
    return drv->waitWindow("Tabell endringer test");
  }
  bool every() const { return GetParam() == Policy::EveryList; }
};

TEST_P(MultiListTest, TheChildListsFollowTheHighlightedParentRow) {
  Win w = Start();
  EXPECT_EQ(Column(w, "LIST"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Column(w, "FOR_LIST", 1), (std::vector<std::string>{"F1", "F2", "F3", "F4", "F5"}));
  // The sum is over the whole list, not the page.
  EXPECT_EQ(drv->value(w, "SUM_FOR"), "2,800");
  // The hidden tab's list is read only when every list is kept up to date.
  using V = std::vector<std::string>;
  EXPECT_EQ(Column(w, "VAR_LIST", 1), every() ? V{"V1"} : V{});

  drv->key(w, "LIST", Key::Down);
  EXPECT_EQ(Column(w, "FOR_LIST", 1), (std::vector<std::string>{"F8"}));
  EXPECT_EQ(drv->value(w, "SUM_FOR"), "5");
  EXPECT_EQ(Column(w, "VAR_LIST", 1), every() ? (V{"V2a", "V2b"}) : V{});
  drv->chooseTab(w, "TAB_VAR");
  EXPECT_EQ(Column(w, "VAR_LIST", 1), (std::vector<std::string>{"V2a", "V2b"}));
  EXPECT_EQ(drv->value(w, "COUNT_VAR"), "2");

  // Nothing highlighted above: the children are empty and cannot change.
  drv->set(w, "LOC_FILTER", "ingen slik");
  EXPECT_TRUE(drv->rows(w, "LIST").empty());
  EXPECT_TRUE(drv->rows(w, "VAR_LIST").empty());
  EXPECT_EQ(drv->value(w, "COUNT_VAR"), "0");
  EXPECT_TRUE(drv->disabled(w, "VAR_CHANGE"));
  drv->set(w, "LOC_FILTER", "");
  EXPECT_EQ(Column(w, "VAR_LIST", 1), (std::vector<std::string>{"V1"}));
  // The window's own rule after a reset runs once the list's reads are done.
  EXPECT_FALSE(multiBatchInAfterReset);
}

TEST_P(MultiListTest, ResetAllReachesHiddenListsRegainedFocusTheShownOnesAndTheOthersWhenShown) {
  Win w = Start();
  drv->chooseTab(w, "TAB_VAR");
  drv->chooseTab(w, "TAB_FOR");
  OtherStation([] {
    AddForventet("P1", 1, 20, "2000", 1, "Ny");
    AddVarsel("P1", 1, 4, "V-ny");
  });
  // Regaining the focus refills what the refresh resets.
  drv->activate(w);
  EXPECT_EQ(drv->value(w, "SUM_FOR"), "2,801");
  using V = std::vector<std::string>;
  EXPECT_EQ(Column(w, "VAR_LIST", 1), every() ? (V{"V1", "V-ny"}) : V{"V1"});
  // A hidden list is not read then, but the user who shows its tab sees
  // what is stored, not the page from before.
  drv->chooseTab(w, "TAB_VAR");
  EXPECT_EQ(Column(w, "VAR_LIST", 1), (V{"V1", "V-ny"}));
  drv->chooseTab(w, "TAB_FOR");
  // A save elsewhere in the program: every list, hidden or not, once.
  OtherStation([] { AddVarsel("P1", 1, 5, "V-tre"); });
  GLO_OPPDATERPROSJEKT = 1;
  drv->activate(w);
  EXPECT_EQ(GLO_OPPDATERPROSJEKT.load(), 0);
  EXPECT_EQ(Column(w, "VAR_LIST", 1), (std::vector<std::string>{"V1", "V-ny", "V-tre"}));
}

TEST_P(MultiListTest, EveryListReReadsItsRowBeforeAButtonAndAGoneRowIsNotActedOn) {
  Win w = Start();
  drv->chooseTab(w, "TAB_VAR");
  drv->chooseTab(w, "TAB_FOR");
  OtherStation([] {
    END.OPPDRAG_NR = "P1";
    END.ENDRING_NR = 1;
    END.get(END.ENDRING_KEY);
    END.TEKST = "Grunn endret";
    END.put();
    VAR.OPPDRAG_NR = "P1";
    VAR.NR = 1;
    VAR.get(VAR.VARSEL_KEY);
    VAR.TEKST = "V1 endret";
    VAR.put();
  });
  drv->press(w, "LOOK");
  drv->settle(w);
  EXPECT_EQ(multiSeen, "Grunn endret|F1|V1 endret");

  // The highlighted expected change deleted by another station: its change
  // button refreshes the list instead of calling the form.
  OtherStation([] {
    FOR.OPPDRAG_NR = "P1";
    FOR.FORVENTET_NR = 1;
    FOR.get(FOR.FORVENTET_KEY);
    FOR.erase();
  });
  drv->press(w, "FOR_CHANGE");
  EXPECT_EQ(multiForms.load(), 0);
  EXPECT_EQ(Column(w, "FOR_LIST", 1).front(), "F2");
  drv->press(w, "FOR_CHANGE");
  EXPECT_EQ(multiForms.load(), 1);
}

TEST_P(MultiListTest, TheFreeTextFilterAlsoSearchesTheJoinedRecord) {
  Win w = Start();
  drv->set(w, "FOR_FILTER", "tømrer");  // the budget line's text, upper-cased or not
  EXPECT_EQ(Column(w, "FOR_LIST", 1), (std::vector<std::string>{"F5", "F6", "F7"}));
  EXPECT_EQ(Column(w, "FOR_LIST", 3), (std::vector<std::string>{"Tømrer", "Tømrer", "Tømrer"}));
  EXPECT_EQ(drv->value(w, "SUM_FOR"), "1,800");
  drv->set(w, "FOR_FILTER", "F3");  // the expected change's own text
  EXPECT_EQ(Column(w, "FOR_LIST", 1), (std::vector<std::string>{"F3"}));
}

INSTANTIATE_TEST_SUITE_P(Policies, MultiListTest, ::testing::Values(Policy::SelectedTab, Policy::EveryList),
                         [](const auto& i) { return i.param == Policy::SelectedTab ? "SelectedTab" : "EveryList"; });

}  // namespace
}  // namespace fwtest
