// The project picker: its three sort states, the shared leader and
// "unfinished only" switches, the filter over the assignment record, where
// it opens, what it hands back, and its popup.
#include <chrono>
#include <thread>

#include "framework/fixture.h"
#include "framework/requests.h"
#include "projects/projects.h"
#include "project_records.h"
#include "wait_until.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;

// Seeds two leaders and five projects, runs the picker on its own thread and plays the user from
// the test thread through drv. Call starts the picker and returns its window once it is up; the
// test then checks lists, buttons and thumb, closes the window, and Finish waits until the picker
// thread has filled the Outcome. That order matters: the thread writes into an Outcome on the
// test's stack, so the test must close the window and finish before it goes out of scope. The
// leader and the "unfinished only" switch are globals both threads use, so tests set them before
// the call and read them back afterwards.
class SelectProsjektTest : public ProjectRecordsTest {
 protected:
  void SetUp() override {
    ProjectRecordsTest::SetUp();
    // Both switches narrow the list, so a value left by an earlier test would hide projects from
    // the next one.
    Glo_Prosjektleder = "";
    GLO_IKKEAVSLUTTET = 0;
    AddLeader("ANNE", "Anne Berg");
    AddLeader("VEVOZU", "Vera Vozu");
    //          nr      leader    place     case       finished  customer
    AddProject("100", "vevozu", "Bergen", "Ny skole", 0, "K-77");
    // The only project with a finished value other than 0: with "unfinished only" set, ANNE's 200
    // and 400 shrink to 400.
    AddProject("200", "ANNE", "Voss", "Hall", 20000);
    // Same leader as project 100 but in capitals; the own-projects list expects both, so the
    // letter case of the ident must not matter.
    AddProject("300", "VEVOZU", "Odda", "Bru", 0);
    AddProject("400", "ANNE", "Stord", "Kai", 0);
    // Without a leader, so it is listed only while neither a leader nor own projects narrow the
    // list.
    AddProject("500", "", "Os", "Vei", 0);
  }

  // Calls the picker on a thread of its own as a caller does: the number in
  // PRO:OPPDRAG_NR, the request, own projects set or not.
  Win Call(Outcome& out, int request, const std::string& nr = "", bool own = false) {
    // Reset before the thread starts, so that Finish cannot take an earlier true for the end of
    // this call.
    out.done = false;
    out.awaited = true;
    // The inputs are captured by value because Call returns while the picker still runs; only the
    // Outcome is shared by reference.
    tav::START([&out, request, nr, own] {
      GLO_KUNEGNE = own;
      PRO.OPPDRAG_NR = nr;
      Thr_Request = request;
      tav::projects::SelectProsjekt();
      // Read on the picker's own thread after it returns. Choosing 300 gives "300|Odda|", the last
      // part being empty.
      out.text = PRO.OPPDRAG_NR.clip() + "|" + OPP.STED.clip() + "|" + GLO_OPPDRAG_NR.clip();
      out.response = Thr_Response;
      // Set last: once Finish sees it, the text and the response are already in place.
      out.done = true;
    });
    return drv->waitWindow("Velg prosjekt");
  }
  void Finish(Outcome& out) {
    // On a time-out ASSERT_TRUE returns from this helper only; the calling test records the
    // failure and goes on.
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return out.done.load(); }));
  }
};

TEST_F(SelectProsjektTest, SortStatesListOwnLeadersOrAllProjects) {
  struct Case {
    const char* name;
    bool own;
    const char* leader;
    bool unfinished;
    const char* filter;
    std::vector<std::string> listed;
    // Own projects clear the shared leader: that case starts with ANNE and ends with an empty one.
    const char* leaderAfter;
  } cases[] = {
      {"all", false, "", false, "", {"100", "200", "300", "400", "500"}, ""},
      {"own, whatever the leader said", true, "ANNE", false, "", {"100", "300"}, ""},
      {"one leader", false, "ANNE", false, "", {"200", "400"}, "ANNE"},
      {"unfinished only", false, "ANNE", true, "", {"400"}, "ANNE"},
      {"filter in the customer number, any case", false, "", false, "k-77", {"100"}, ""},
      {"filter in the place", false, "", false, "STORD", {"400"}, ""},
      {"nothing passes", false, "", false, "ingen slik", {}, ""},
  };
  for (const Case& c : cases) {
    Glo_Prosjektleder = c.leader;
    GLO_IKKEAVSLUTTET = c.unfinished;
    Outcome out;
    Win w = Call(out, fw::kSelect, "", c.own);
    // An empty filter is not typed at all, so those cases check the list as it opened.
    if (*c.filter) drv->set(w, "LOC_FILTER", c.filter);
    EXPECT_EQ(Column(w, "BROWSE_1"), c.listed) << c.name;
    EXPECT_EQ(Glo_Prosjektleder.clip(), c.leaderAfter) << c.name;
    EXPECT_EQ(drv->disabled(w, "GLO_PROSJEKTLEDER"), c.own) << c.name;
    EXPECT_EQ(drv->disabled(w, "SELECT_2"), c.listed.empty()) << c.name;
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
    Finish(out);
    EXPECT_EQ(out.response, fw::kCancelled) << c.name;
  }
}

TEST_F(SelectProsjektTest, RowsShowPlaceAndCaseWithTheFinishedMark) {
  Outcome out;
  Win w = Call(out, fw::kSelect);
  auto rows = drv->rows(w, "BROWSE_1");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"100", "Bergen", "Ny skole", "vevozu", ""}));
  auto shown = drv->control(w, "BROWSE_1").list.rows;
  EXPECT_EQ(shown[0][2].fg, ui::bgr(0x808080));
  // The finished mark is an icon in a cell without text: 0 for project 100, whose finished value
  // is 0.
  EXPECT_EQ(shown[0][4].icon, 0);
  EXPECT_EQ(shown[1][4].icon, 1);  // 200 is finished
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
  Finish(out);
}

TEST_F(SelectProsjektTest, OpensAtTheProjectInTheBufferAndHandsBackTheChoice) {
  struct Case {
    int request;
    const char* nr;
    const char* highlighted;
    const char* button;
    int response;
    const char* handedBack;  // PRO:OPPDRAG_NR|OPP:STED|GLO:OPPDRAG_NR
  } cases[] = {
      {fw::kSelect, "300", "300", "SELECT_2", fw::kCompleted, "300|Odda|"},
      {fw::kSelect, "250", "300", "SELECT_2", fw::kCompleted, "300|Odda|"},   // the next one
      {fw::kSelect, "999", "500", "SELECT_2", fw::kCompleted, "500|Os|"},     // beyond the last
      {fw::kSelect, "300", "300", "CLOSE", fw::kCancelled, "300|Odda|"},
      {0, "300", "100", "CLOSE", fw::kCompleted, "100|Bergen|"},              // looking only: the top
  };
  for (const Case& c : cases) {
    Outcome out;
    Win w = Call(out, c.request, c.nr);
    EXPECT_EQ(Current(w, "BROWSE_1"), c.highlighted) << c.nr;
    // Without a select request there is nothing to choose for, so the button is hidden rather than
    // greyed.
    EXPECT_EQ(drv->hidden(w, "SELECT_2"), c.request != fw::kSelect) << c.nr;
    drv->press(w, c.button);
    drv->waitClosed(w);
    Finish(out);
    EXPECT_EQ(out.response, c.response) << c.nr;
    // Closing also leaves the highlighted project in the buffers, so only the response tells a
    // caller whether it was chosen.
    EXPECT_EQ(out.text, c.handedBack) << c.nr;
  }
}

TEST_F(SelectProsjektTest, TheChosenLeaderIsSharedAndAnEmptyListHandsBackNothing) {
  Outcome out;
  Win w = Call(out, fw::kSelect, "400");
  drv->set(w, "GLO_PROSJEKTLEDER", "ANNE");
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"200", "400"}));
  EXPECT_EQ(Glo_Prosjektleder.clip(), "ANNE");  // the main browse sees it too
  // Ticking own projects takes over from the leader just set: the list goes from ANNE's 200 and
  // 400 to 100 and 300.
  drv->check(w, "GLO_KUNEGNE", true);
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"100", "300"}));
  EXPECT_EQ(Glo_Prosjektleder.clip(), "");
  drv->set(w, "LOC_FILTER", "ingen slik");
  EXPECT_TRUE(Column(w, "BROWSE_1").empty());
  EXPECT_TRUE(drv->disabled(w, "SELECT_2"));
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
  Finish(out);
  // No blank project for the caller to copy; the project buffer is blank.
  EXPECT_EQ(out.response, fw::kCancelled);
  // The call went in with 400, so a leading bar shows that the number was cleared.
  EXPECT_TRUE(out.text.starts_with("|")) << out.text;
}

TEST_F(SelectProsjektTest, ThePopupChoosesOnlyInSelectModeWithRows) {
  struct Case {
    int request;
    const char* filter;
    const char* item;
    int response;
  } cases[] = {
      {fw::kSelect, "", "&Velg", fw::kCompleted},
      {fw::kSelect, "ingen slik", "~&Velg", fw::kCancelled},
      {0, "", "~&Velg", fw::kCompleted},  // looking only: "Lukk" completes
  };
  for (const Case& c : cases) {
    Outcome out;
    Win w = Call(out, c.request, "300");
    if (*c.filter) drv->set(w, "LOC_FILTER", c.filter);
    drv->rightClick(w, "BROWSE_1", 1);
    ui::Request p = drv->waitPopup();
    EXPECT_EQ(p.text, c.item) << c.filter;
    // A leading tilde marks the popup item as disabled.
    const bool greyed = c.item[0] == '~';
    // 0 dismisses the popup without a choice and leaves the window open, so CLOSE must follow; 1
    // takes the item, which closes the picker by itself.
    drv->choosePopup(p, greyed ? 0 : 1);
    if (greyed) drv->press(w, "CLOSE");
    drv->waitClosed(w);
    Finish(out);
    EXPECT_EQ(out.response, c.response) << c.filter;
  }
}

TEST_F(SelectProsjektTest, TheDropListGettingTheFocusShowsALeaderChosenElsewhere) {
  Outcome out;
  Win w = Call(out, fw::kSelect);
  // Seeing all five rows first proves that the shorter list below comes from the focus and not
  // from the opening.
  EXPECT_EQ(Column(w, "BROWSE_1").size(), 5u);
  Glo_Prosjektleder = "ANNE";  // chosen in the main project browse meanwhile
  drv->focus(w, "GLO_PROSJEKTLEDER");
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"200", "400"}));
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
  Finish(out);
}

// The picker places its thumb itself: on the project numbers over all
// projects, in the middle or at an end of the view over one leader's.
TEST_F(SelectProsjektTest, TheThumbStandsOnTheNumberOrOnTheScroll) {
  // Adds 600, 610 and so on to 790, which makes 22 projects for ANNE and 25 in all, while own
  // projects stay at two.
  for (int i = 0; i < 20; ++i) AddProject(std::to_string(600 + 10 * i), "ANNE", "Sted", "Sak", 0);
  struct Step {
    const char* what;  // a scroll, "row N" chosen, or "drag N"
    // Equal bounds demand an exact position; 1 to 99 accepts any place strictly between the ends.
    int lo, hi;        // the thumb afterwards
  };
  struct Case {
    const char* name;
    const char* leader;
    bool own;
    std::vector<Step> steps;
  } cases[] = {
      {"all projects: the number's place among them", "", false,
       {{"row 1", 0, 0}, {"row 10", 1, 99}, {"ScrollBottom", 100, 100}, {"ScrollTop", 0, 0}, {"drag 50", 1, 99}}},
      {"one leader's: where the scroll stopped", "ANNE", false,
       {{"PageDown", 50, 50}, {"ScrollBottom", 100, 100}, {"PageUp", 50, 50}, {"ScrollTop", 0, 0},
        {"PageUp", 0, 0}, {"row 5", 0, 0}, {"ScrollDown", 50, 50}}},
      // Less than a page: the top, unless a scroll ran into an end.
      {"own projects", "", true, {{"ScrollDown", 0, 0}, {"PageDown", 100, 100}, {"PageUp", 0, 0}}},
  };
  for (const Case& c : cases) {
    Glo_Prosjektleder = c.leader;
    Outcome out;
    Win w = Call(out, fw::kSelect, "", c.own);
    // The steps share one window, so their order counts: PageUp gives 50 after ScrollBottom but 0
    // after ScrollTop.
    for (const Step& s : c.steps) {
      const std::string what = s.what;
      // The number follows the prefix, so "row 10" chooses row 10. A name matching no branch runs
      // as ScrollTop, so a new kind of scroll needs a branch of its own.
      if (what.starts_with("row "))
        drv->choose(w, "BROWSE_1", std::stoi(what.substr(4)));
      else if (what.starts_with("drag "))
        drv->dragThumb(w, "BROWSE_1", std::stoi(what.substr(5)));
      else
        drv->scroll(w, "BROWSE_1", what == "PageDown"       ? ui::Ev::PageDown
                                   : what == "PageUp"       ? ui::Ev::PageUp
                                   : what == "ScrollDown"   ? ui::Ev::ScrollDown
                                   : what == "ScrollBottom" ? ui::Ev::ScrollBottom
                                                            : ui::Ev::ScrollTop);
      const int thumb = drv->control(w, "BROWSE_1").list.thumb;
      EXPECT_GE(thumb, s.lo) << c.name << ": " << what;
      EXPECT_LE(thumb, s.hi) << c.name << ": " << what;
    }
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
    Finish(out);
  }
}

TEST_F(SelectProsjektTest, AnEmptyCaseOfficerFileLeavesNoLeaderChosen) {
  Open(SBH);
  SBH.set(SBH.SAKSBEH_KEY);
  // The test reads the error code after next(), never after erase(), so the loop ends when no
  // record is left.
  for (SBH.next(); st::errorCode() == 0; SBH.next()) SBH.erase();
  // This leader no longer has a record; opening the picker must drop it, or the list would show
  // only ANNE's projects instead of all five.
  Glo_Prosjektleder = "ANNE";
  Outcome out;
  Win w = Call(out, fw::kSelect);
  EXPECT_EQ(Glo_Prosjektleder.clip(), "");
  EXPECT_EQ(Column(w, "BROWSE_1").size(), 5u);
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
  Finish(out);
}

}  // namespace
}  // namespace fwtest
