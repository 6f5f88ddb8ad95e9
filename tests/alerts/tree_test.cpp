// The alert tree: its rows, opening and closing cases, the forms it calls
// by level, the contract filter and the project field.
#include <set>
#include <utility>

#include "fixture.h"

namespace alertstest {
namespace {

using Levels = std::vector<int>;

class TreeTest : public AlertTest {
 protected:
  void SetUp() override {
    AlertTest::SetUp();
    AddProject("24001001");
    AddProject("24002002");
    AddContract("24001001", 3, "Betong");
    AddType({"", "Frist", 0});
  }
  // Two cases of the first project, the first with two notices, and one
  // case of the second project.
  void Seed() {
    AddCase({"24001001", 1, "A", "Grunn", 3});
    AddCase({"24001001", 2, "B", "Tak"});
    AddCase({"24002002", 1, "C", "Annen"});
    AddNotice({"24001001", 1, 1, tav::Today() + 30});
    AddNotice({"24001001", 1, 2, tav::Today() - 1});
  }
  std::string Row(Win w, int row) { return drv->rows(w, "RELTREE").at(row - 1).at(0).substr(0, 20); }
};

TEST_F(TreeTest, CasesOpenAndCloseAndStayOpenOverReloads) {
  Seed();
  Win w = StartTree("24001001");
  EXPECT_EQ(drv->value(w, "THR_OPPDRAG_NR"), "24001001");
  EXPECT_EQ(drv->levels(w, "RELTREE"), (Levels{0, -1, 1}));
  EXPECT_EQ(Row(w, 1), " Saker med varsler");
  EXPECT_EQ(drv->value(w, "OPP_STED"), "Bjørvika");

  drv->choose(w, "RELTREE", 2);
  drv->key(w, "RELTREE", Key::CtrlRight);
  EXPECT_EQ(drv->levels(w, "RELTREE"), (Levels{0, 1, 2, 2, 1}));
  EXPECT_EQ(Row(w, 3), "Varsel nr. 1 Type: F");
  // A reload (the window active again) keeps the case open and the row.
  drv->choose(w, "RELTREE", 4);
  drv->activate(w);
  EXPECT_EQ(drv->levels(w, "RELTREE"), (Levels{0, 1, 2, 2, 1}));
  EXPECT_EQ(drv->selected(w, "RELTREE"), 4);

  drv->choose(w, "RELTREE", 2);
  drv->key(w, "RELTREE", Key::CtrlLeft);
  EXPECT_EQ(drv->levels(w, "RELTREE"), (Levels{0, -1, 1}));

  drv->press(w, "EXPAND");
  EXPECT_EQ(drv->levels(w, "RELTREE"), (Levels{0, 1, 2, 2, 1}));
  drv->press(w, "CONTRACT");
  EXPECT_EQ(drv->levels(w, "RELTREE"), (Levels{0, -1, 1}));
  // The popup's two items without text open and close all.
  drv->rightClick(w, "RELTREE", 1);
  drv->choosePopup(drv->waitPopup(), 4);
  EXPECT_EQ(drv->levels(w, "RELTREE"), (Levels{0, 1, 2, 2, 1}));
  drv->rightClick(w, "RELTREE", 1);
  drv->choosePopup(drv->waitPopup(), 5);
  EXPECT_EQ(drv->levels(w, "RELTREE"), (Levels{0, -1, 1}));

  // The contract filter; 5 is no contract of the project: its picker.
  drv->set(w, "LOC_KONTRAKT_NR", "3");
  EXPECT_EQ(drv->levels(w, "RELTREE"), (Levels{0, -1}));
  EXPECT_EQ(drv->value(w, "KON_TEKST"), "Betong");
  drv->set(w, "LOC_KONTRAKT_NR", "0");
  EXPECT_EQ(drv->levels(w, "RELTREE"), (Levels{0, -1, 1}));

  // Another project: its cases, and the frame's project follows.
  drv->set(w, "THR_OPPDRAG_NR", "24002002");
  EXPECT_EQ(drv->levels(w, "RELTREE"), (Levels{0, 1}));
  EXPECT_EQ(GLO_OPPDRAG_NR.clip(), "24002002");
  drv->set(w, "THR_OPPDRAG_NR", "");
  EXPECT_EQ(drv->levels(w, "RELTREE"), (Levels{0}));
  EXPECT_EQ(GLO_OPPDRAG_NR.clip(), "");
  // A blank project: "&Ny" does nothing.
  drv->press(w, "INSERT");
  EXPECT_FALSE(drv->pending());
  EXPECT_EQ(drv->windows().size(), 1u);
  drv->key(w, "RELTREE", Key::Esc);
  drv->waitClosed(w);
}

// Each case finds its own notices wherever they lie: cases without
// notices between others, notices whose case is gone (before, between and
// after the cases), cases left out by the contract filter, and the next
// project's notices right after the last case.
TEST_F(TreeTest, EveryCaseFindsItsOwnNoticesOpenOrClosed) {
  AddCase({"24001001", 1, "A", "En"});
  AddCase({"24001001", 2, "B", "To"});
  AddCase({"24001001", 4, "D", "Fire", 3});
  AddCase({"24001001", 7, "G", "Sju"});
  AddCase({"24002002", 1, "X", "Annen"});
  for (auto [c, n] : std::initializer_list<std::pair<int, int>>{
           {0, 5}, {1, 11}, {1, 12}, {3, 31}, {4, 41}, {4, 42}, {4, 43}, {5, 51}, {7, 71}, {9, 91}})
    AddNotice({"24001001", c, n, tav::Today() + 30});
  AddNotice({"24002002", 1, 99, tav::Today() + 30});
  auto position = [](int nr) {
    ReadCase("24001001", nr);
    return VAR.position();
  };
  // Each row as its level and what it names: the case's number in its
  // register, or the notice's number.
  auto shown = [](const tav::alerts::VarselTree& t) {
    std::vector<std::string> v;
    for (const auto& r : t.rows) {
      const std::string& text = r.cells.at(0).text;
      std::string what = text.rfind("Sak: ", 0) == 0    ? text.substr(5, 1)
                         : text.rfind("Varsel nr. ", 0) == 0 ? text.substr(11, text.find(' ', 11) - 11)
                                                             : "root";
      v.push_back(std::to_string(r.level) + ":" + what);
    }
    return v;
  };
  using V = std::vector<std::string>;
  struct Case {
    int contract;
    std::vector<int> opened;  // case numbers
    bool all;
    V rows;
  } cases[] = {
      {0, {}, false, {"0:root", "-1:A", "1:B", "-1:D", "-1:G"}},
      {0, {4}, false, {"0:root", "-1:A", "1:B", "1:D", "2:41", "2:42", "2:43", "-1:G"}},
      {0, {2, 7}, false, {"0:root", "-1:A", "1:B", "-1:D", "1:G", "2:71"}},
      {0, {1, 2, 4}, false, {"0:root", "1:A", "2:11", "2:12", "1:B", "1:D", "2:41", "2:42", "2:43", "-1:G"}},
      {0, {}, true, {"0:root", "1:A", "2:11", "2:12", "1:B", "1:D", "2:41", "2:42", "2:43", "1:G", "2:71"}},
      {3, {}, false, {"0:root", "-1:D"}},
      {3, {}, true, {"0:root", "1:D", "2:41", "2:42", "2:43"}},
  };
  for (const Case& c : cases) {
    std::set<st::Position> opened;
    for (int nr : c.opened) opened.insert(position(nr));
    Str<8> project;
    project = "24001001";
    const auto tree = tav::alerts::LoadVarselTree(project, c.contract, opened, c.all, tav::Today());
    EXPECT_FALSE(tree.failed);
    EXPECT_EQ(shown(tree), c.rows) << "contract " << c.contract << (c.all ? ", all open" : "");
  }
}

TEST_F(TreeTest, NewCasesAndNoticesByLevelAndTheSavedRowSelected) {
  Win w = StartTree("24001001");
  EXPECT_EQ(drv->levels(w, "RELTREE"), (Levels{0}));
  // On the root: a new case, the project's first.
  drv->choose(w, "RELTREE", 1);
  drv->press(w, "INSERT");
  Win f = drv->waitWindow("Varsel sak");
  EXPECT_EQ(drv->value(f, "VAR_NR"), "1");
  drv->set(f, "VAR_TEKST", "Grunnforhold");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(drv->levels(w, "RELTREE"), (Levels{0, 1}));
  EXPECT_EQ(drv->selected(w, "RELTREE"), 2);

  // On the case: a new notice; the case gets its box but stays closed.
  drv->press(w, "INSERT");
  f = drv->waitWindow("Varsel");
  EXPECT_EQ(drv->value(f, "V_L_VARSEL_NR"), "1");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(drv->levels(w, "RELTREE"), (Levels{0, -1}));
  EXPECT_EQ(drv->selected(w, "RELTREE"), 0);

  // Opened, a changed notice is selected again with its case open.
  drv->clickBox(w, "RELTREE", 2);
  drv->choose(w, "RELTREE", 3);
  drv->press(w, "CHANGE");
  f = drv->waitWindow("Varsel");
  drv->set(f, "V_L_TEKST", "Endret");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(drv->levels(w, "RELTREE"), (Levels{0, 1, 2}));
  EXPECT_EQ(drv->selected(w, "RELTREE"), 3);

  // A copied notice: the next number in its case, today received, the
  // deadline kept.
  ASSERT_TRUE(ReadNotice("24001001", 1, 1));
  const int32_t frist = V_L.FRIST;
  drv->press(w, "KOPILBUTTON");
  f = drv->waitWindow("Varsel");
  EXPECT_EQ(drv->value(f, "V_L_VARSEL_NR"), "2");
  drv->press(f, "OK");
  drv->waitClosed(f);
  ASSERT_TRUE(ReadNotice("24001001", 1, 2));
  EXPECT_EQ(V_L.TEKST.clip(), "Endret");
  EXPECT_EQ(V_L.FRIST.get(), frist);
  EXPECT_EQ(V_L.DATO.get(), tav::Today());
  EXPECT_EQ(drv->levels(w, "RELTREE"), (Levels{0, 1, 2, 2}));
  EXPECT_EQ(drv->selected(w, "RELTREE"), 4);

  // Change, copy and delete do nothing on the root row.
  drv->choose(w, "RELTREE", 1);
  for (const char* b : {"CHANGE", "KOPILBUTTON", "DELETE"}) {
    drv->press(w, b);
    EXPECT_EQ(drv->windows().size(), 1u) << b;
  }
  // A double click changes the row clicked.
  drv->doubleClick(w, "RELTREE", 2);
  f = drv->waitWindow("Varsel sak");
  EXPECT_EQ(drv->value(f, "VAR_TEKST"), "Grunnforhold");
  drv->press(f, "CANCEL");
  drv->waitClosed(f);
  // Deleting the case takes its notices along.
  drv->choose(w, "RELTREE", 2);
  drv->press(w, "DELETE");
  f = drv->waitWindow("Varsel sak");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(drv->levels(w, "RELTREE"), (Levels{0}));
  EXPECT_EQ(Cases(), "");
  EXPECT_EQ(Notices(), "");
}

// The form of a case reads its own contract into the thread's contract
// buffer, which the tree shows beside its filter: while the form asks its
// question, the tree still shows the filter's contract, and after the form
// too.
TEST_F(TreeTest, TheFilterShowsItsOwnContractWhileACasesFormReadsAnother) {
  AddContract("24001001", 5, "Stål");
  AddCase({"24001001", 1, "A", "Grunn", 3});
  Win w = StartTree("24001001");
  drv->set(w, "LOC_KONTRAKT_NR", "3");
  ASSERT_EQ(drv->value(w, "KON_TEKST"), "Betong");
  drv->choose(w, "RELTREE", 2);
  drv->press(w, "CHANGE");
  Win f = drv->waitWindow("Varsel sak");
  drv->set(f, "VAR_KONTRAKT_NR", "5");
  EXPECT_EQ(drv->value(f, "KON_TEKST"), "Stål");
  drv->press(f, "CANCEL");
  ui::Request m = drv->waitMessage();  // give up the change?
  EXPECT_EQ(drv->value(w, "KON_TEKST"), "Betong") << "while the form asks";
  drv->answer(m, ui::Button::Yes);
  drv->waitClosed(f);
  drv->activate(w);
  EXPECT_EQ(drv->value(w, "KON_TEKST"), "Betong") << "after the form";
  drv->key(w, "RELTREE", Key::Esc);
  drv->waitClosed(w);
}

}  // namespace
}  // namespace alertstest

namespace alertstest {
namespace {

// The frame's commands (menu, toolbar, the start-up Yes) start the real
// windows by name.
TEST_F(TreeTest, TheFramesCommandsOpenTheRealWindows) {
  tav::alerts::RegisterAlertsProcedures();
  for (auto [name, caption] : {std::pair{"BrowseVarsel", "Varsler"}, {"BrowseVarsel_Type", "Varseltyper"},
                               {"BrowseEndring_Type", "Endringstyper"}}) {
    SCOPED_TRACE(name);
    fw::StartProcedure(name, 25000);
    Win w = drv->waitWindow(caption);
    drv->closeBox(w);
    drv->waitClosed(w);
  }
}

}  // namespace
}  // namespace alertstest
