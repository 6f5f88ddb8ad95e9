// The browse through the driver: paging, locator, filter, the update
// dispatch and its refresh, the popup, and select mode.
#include "fixture.h"
#include "windows.h"
#include "framework/procedures.h"

namespace fwtest {
namespace {

using namespace tav::dict;
using ui::Key;

std::string nr(int i) { return (i < 10 ? "S0" : "S") + std::to_string(i); }
// Names with varied initials: "A 1", "B 2", ... "Z 26", "A 27" ...
std::string name(int i) { return std::string(1, static_cast<char>('A' + (i - 1) % 26)) + " " + std::to_string(i); }

class BrowseTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    formSetup = {};
    for (int i = 1; i <= 30; ++i) AddLever(nr(i), name(i));
  }
  // Starts the browse on a thread of its own; for a picker, with the
  // supplier number it starts at in the buffer.
  Win Start(int request = 0, std::string at = "") {
    outcome = std::make_shared<Outcome>();
    tav::START([request, at, o = outcome] {
      LEV.clear();
      LEV.LEVER_NR = at;
      Thr_Request = request;
      TestBrowseRun();
      o->response = Thr_Response;
      o->text = LEV.LEVER_NR.clip() + " " + LEV.NAVN.clip();
    });
    return drv->waitWindow("Tabell test");
  }
  std::vector<std::string> Nrs(Win w) { return Column(w, "BROWSE_1"); }
  std::string Range(Win w) {
    auto n = Nrs(w);
    return n.empty() ? "" : n.front() + ".." + n.back();
  }

  std::shared_ptr<Outcome> outcome;
};

TEST_F(BrowseTest, ThePageFollowsTheMoveKeys) {
  Win w = Start();
  EXPECT_EQ(Range(w), "S01..S10");
  EXPECT_EQ(Current(w, "BROWSE_1"), "S01");
  EXPECT_TRUE(drv->hidden(w, "SELECT_2"));
  struct Step {
    Key key;
    const char* range;
    const char* current;
  } steps[] = {
      {Key::PgDn, "S11..S20", "S11"}, {Key::Down, "S11..S20", "S12"}, {Key::End, "S21..S30", "S30"},
      {Key::Down, "S21..S30", "S30"}, {Key::PgUp, "S11..S20", "S20"}, {Key::Home, "S01..S10", "S01"},
  };
  for (const Step& s : steps) {
    drv->key(w, "BROWSE_1", s.key);
    EXPECT_EQ(Range(w), s.range) << ui::keyName(s.key);
    EXPECT_EQ(Current(w, "BROWSE_1"), s.current) << ui::keyName(s.key);
  }
  drv->resize(w, "BROWSE_1", 4);  // a smaller window: the page follows
  EXPECT_EQ(Range(w), "S01..S04");
}

TEST_F(BrowseTest, TheLocatorAndTheFilter) {
  Win w = Start();
  drv->chooseTab(w, "TAB2");  // by name; the current record stays current
  EXPECT_EQ(Current(w, "BROWSE_1", 1), "A 1");
  drv->type(w, "BROWSE_1", "a");
  EXPECT_EQ(Current(w, "BROWSE_1", 1), "A 27");
  drv->type(w, "BROWSE_1", "C");
  EXPECT_EQ(Current(w, "BROWSE_1", 1), "C 29");
  drv->type(w, "BROWSE_1", "c");
  EXPECT_EQ(Current(w, "BROWSE_1", 1), "C 3");

  // Any record holding a "b": B 2 and B 28. Nothing follows C 3 in the
  // filtered view, so the last page shows with its last row current.
  drv->set(w, "LOC_FILTER", "b");
  EXPECT_EQ(Column(w, "BROWSE_1", 1), (std::vector<std::string>{"B 2", "B 28"}));
  EXPECT_EQ(Current(w, "BROWSE_1", 1), "B 28");
  drv->set(w, "LOC_FILTER", "");
  EXPECT_EQ(Current(w, "BROWSE_1", 1), "B 28");  // re-read from the current key
  EXPECT_EQ(drv->rows(w, "BROWSE_1").size(), 10u);
}

TEST_F(BrowseTest, InsertAndDeleteRefreshTheList) {
  Win w = Start();
  drv->key(w, "BROWSE_1", Key::Insert);
  Win f = drv->waitWindow("Skjema test");
  EXPECT_EQ(drv->value(f, "LEV_LEVER_NR"), "");
  drv->set(f, "LEV_LEVER_NR", "S155");
  drv->set(f, "LEV_NAVN", "Ny");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(Range(w), "S155..S24");  // the saved record opens the page
  EXPECT_EQ(Current(w, "BROWSE_1"), "S155");

  drv->press(w, "DELETE_3");
  f = drv->waitWindow("Skjema test");
  EXPECT_EQ(drv->value(f, "LEV_LEVER_NR"), "S155");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(Range(w), "S16..S25");
  EXPECT_EQ(Current(w, "BROWSE_1"), "S16");  // the row that followed

  drv->press(w, "CHANGE_3");  // a form cancelled (Esc) leaves the page as it was
  f = drv->waitWindow("Skjema test");
  drv->key(f, "LEV_NAVN", Key::Esc);
  drv->waitClosed(f);
  EXPECT_EQ(Range(w), "S16..S25");
  drv->key(w, "BROWSE_1", Key::Esc);  // Esc is "Lukk"
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCompleted);  // "Lukk" outside select mode
}

// The list's and its form's help buttons (named either way) say in one box
// that there is no help file; both windows stay as they were.
TEST_F(BrowseTest, TheHelpButtonsSayThereIsNoHelpFile) {
  Win w = Start();
  Win f = 0;
  for (const char* button : {"HELP", "HJELP"}) {
    SCOPED_TRACE(button);
    if (std::string(button) == "HJELP") {
      drv->press(w, "CHANGE_3");
      f = drv->waitWindow("Skjema test");
    }
    drv->press(f ? f : w, button);
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.text, "Programmet har ingen hjelpefil.");
    EXPECT_EQ(m.title, "Hjelp");
    EXPECT_EQ(m.buttons, ui::Button::Ok);
    drv->answer(m, ui::Button::Ok);
    EXPECT_FALSE(drv->pending());
  }
  EXPECT_EQ(drv->windows().size(), 2u) << "no window of its own";
  drv->press(f, "CANCEL");
  drv->waitClosed(f);
  EXPECT_TRUE(drv->isOpen(w));
}

TEST_F(BrowseTest, ThePopupPressesTheButtons) {
  Win w = Start();
  drv->rightClick(w, "BROWSE_1", 2);
  ui::Request p = drv->waitPopup();
  EXPECT_EQ(p.text, "&Ny|&Endre|&Slette|-|~&Velg");
  drv->choosePopup(p, 2);
  Win f = drv->waitWindow("Skjema test");
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Posten vil bli endret");
  EXPECT_EQ(drv->value(f, "LEV_LEVER_NR"), "S02");
  drv->press(f, "CANCEL");
  drv->waitClosed(f);

  drv->set(w, "LOC_FILTER", "ingen slik");
  EXPECT_TRUE(drv->rows(w, "BROWSE_1").empty());
  EXPECT_TRUE(drv->disabled(w, "CHANGE_3"));
  EXPECT_TRUE(drv->disabled(w, "DELETE_3"));
  drv->rightClick(w, "BROWSE_1", 1);
  p = drv->waitPopup();
  EXPECT_EQ(p.text, "&Ny|~&Endre|~&Slette|-|~&Velg");
  drv->choosePopup(p, 0);
  drv->key(w, "BROWSE_1", Key::Delete);  // nothing to delete: nothing happens
  EXPECT_FALSE(drv->pending());
}

TEST_F(BrowseTest, APickerOpensAtTheValueAndHandsBackTheRecordChosen) {
  struct Case {
    const char* at;
    const char* current;
  } cases[] = {{"S15", "S15"}, {"S155", "S16"}, {"T", "S30"}};
  for (const Case& c : cases) {
    Win w = Start(fw::kSelect, c.at);
    EXPECT_EQ(Current(w, "BROWSE_1"), c.current) << c.at;
    EXPECT_FALSE(drv->hidden(w, "SELECT_2"));
    EXPECT_TRUE(drv->control(w, "SELECT_2").isDefault);
    drv->closeBox(w);
    drv->waitClosed(w);
    EXPECT_EQ(outcome->response, fw::kCancelled);
  }
  Win w = Start(fw::kSelect, "S15");
  drv->doubleClick(w, "BROWSE_1", 3);
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCompleted);
  EXPECT_EQ(outcome->text, "S17 Q 17");  // re-read whole into the buffer

  w = Start(fw::kSelect, "S15");
  drv->key(w, "BROWSE_1", Key::Esc);
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCancelled);
}

TEST_F(BrowseTest, AnEmptyPickerHandsBackNothing) {
  outcome = std::make_shared<Outcome>();
  tav::START([o = outcome] {
    OpenFiles files{File_PostAdr};
    PAD.clear();
    Thr_Request = fw::kSelect;
    CodePicker();
    o->response = Thr_Response;
  });
  Win w = drv->waitWindow("Velg postnummer");
  EXPECT_TRUE(drv->rows(w, "BROWSE_1").empty());
  EXPECT_TRUE(drv->disabled(w, "SELECT_2"));
  drv->rightClick(w, "BROWSE_1", 1);
  ui::Request p = drv->waitPopup();
  EXPECT_EQ(p.text, "&Ny|~&Endre|~&Slette|-|~&Velg");
  EXPECT_THROW(drv->choosePopup(p, 4), std::logic_error);
  drv->choosePopup(p, 0);
  drv->key(w, "BROWSE_1", Key::MouseLeft2);  // a double click on nothing chooses nothing
  EXPECT_TRUE(drv->isOpen(w));
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCancelled);
}


// The Select button and the popup's "&Velg" as each window chooses: only a
// window with the button offers "&Velg" in its popup, greyed unless the
// button may choose.
TEST_F(BrowseTest, TheSelectButtonAndThePopupFollowTheWindowsChoice) {
  using S = fw::Browse::SelectButton;
  AddPostAdr("5003", "Bergen");
  struct Case {
    bool button;
    S shown;
    bool picking;
    const char* popup;
    bool hidden;
    bool disabled;
  } cases[] = {
      {false, S::HiddenUnlessPicking, false, "&Ny|&Endre|&Slette", true, true},
      {false, S::HiddenUnlessPicking, true, "&Ny|&Endre|&Slette", true, true},
      {true, S::HiddenUnlessPicking, false, "&Ny|&Endre|&Slette|-|~&Velg", true, true},
      {true, S::HiddenUnlessPicking, true, "&Ny|&Endre|&Slette|-|&Velg", false, false},
      {true, S::ShownEnabledWhenPicking, false, "&Ny|&Endre|&Slette|-|~&Velg", false, true},
      {true, S::ShownEnabledWhenPicking, true, "&Ny|&Endre|&Slette|-|&Velg", false, false},
      {true, S::ShownNeverEnabled, false, "&Ny|&Endre|&Slette|-|~&Velg", false, true},
      {true, S::ShownNeverEnabled, true, "&Ny|&Endre|&Slette|-|~&Velg", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.button) + " " + std::to_string(static_cast<int>(c.shown)) + " " +
                 std::to_string(c.picking));
    codeListChoice = {c.button, c.shown};
    outcome = std::make_shared<Outcome>();
    tav::START([o = outcome, picking = c.picking] {
      OpenFiles files{File_PostAdr};
      PAD.clear();
      Thr_Request = picking ? fw::kSelect : 0;
      CodePicker();
      o->response = Thr_Response;
    });
    Win w = drv->waitWindow("Velg postnummer");
    if (c.button) {
      EXPECT_EQ(drv->hidden(w, "SELECT_2"), c.hidden);
      if (!c.hidden) { EXPECT_EQ(drv->disabled(w, "SELECT_2"), c.disabled); }
    } else {
      EXPECT_ANY_THROW(drv->control(w, "SELECT_2"));
    }
    drv->rightClick(w, "BROWSE_1", 1);
    ui::Request p = drv->waitPopup();
    EXPECT_EQ(p.text, c.popup);
    drv->choosePopup(p, 0);
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
  }
  codeListChoice = {};
}

}  // namespace
}  // namespace fwtest
