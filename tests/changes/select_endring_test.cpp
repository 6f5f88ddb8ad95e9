// The change-order picker: where it opens, what it answers, its orders.
#include "changes/window_fixture.h"
#include "changes/windows.h"
#include "framework/procedures.h"
#include "wait_until.h"

namespace fwtest {
namespace {

// Runs the picker beside the test thread and reports back through an Outcome that both share.
// Pick() starts it and returns its window, the test then presses buttons there, and Finish() waits
// for the done flag. Only after Finish() may the response and text be read, and the Outcome must
// live until then.
class SelectEndringTest : public ChangesWindowTest {
 protected:
  // Runs the picker as a form does, starting at change number `start`.
  Win Pick(Outcome& out, int start) {
    out.done = false;
    out.awaited = true;
    tav::START([&out, start] {
      Thr_Oppdrag_Nr = "100";
      OpenDataFile(END);
      END.clear();
      END.ENDRING_NR = start;
      out.response = fw::RunPicker(tav::changes::SelectEndring) ? 1 : 2;
      out.text = std::to_string(END.ENDRING_NR.get()) + " " + END.TEKST.clip();
      // Set last, since the test reads the response and text as soon as it sees this.
      out.done = true;
    });
    // The title pads the project number to eight characters.
    return drv->waitWindow("Endringer [100     ]");
  }
  void Finish(Outcome& out) {
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return out.done.load(); }));
  }
  static std::string Trim(std::string s) {
    // A string of blanks only becomes empty, as erase then runs to the end.
    s.erase(0, s.find_first_not_of(' '));
    return s;
  }
};

TEST_F(SelectEndringTest, OpensAtTheCallersNumberAndAnswersTheChoice) {
  AddProject("100");
  AddProject("200");
  for (int n : {1, 5, 9}) AddEndring("100", n, n == 5 ? "Sluk" : "Annet");
  // Number 5 again in another project: a list not limited to project 100 would show four rows.
  AddEndring("200", 5, "Annet prosjekt");
  struct Case {
    int start;
    const char* highlighted;
    const char* press;
    int response;
    const char* buffer;
  } cases[] = {
      {5, "5", "SELECT_2", 1, "5 Sluk"},
      {0, "1", "SELECT_2", 1, "1 Annet"},
      {5, "5", "CLOSE", 2, ""},
  };
  for (const Case& c : cases) {
    Outcome out;
    Win w = Pick(out, c.start);
    EXPECT_EQ(Column(w, "BROWSE_1").size(), 3u);  // the thread's project only
    EXPECT_EQ(Trim(Current(w, "BROWSE_1")), c.highlighted) << c.start;
    drv->press(w, c.press);
    drv->waitClosed(w);
    Finish(out);
    EXPECT_EQ(out.response, c.response) << c.start << c.press;
    if (c.response == 1) {
      EXPECT_EQ(out.text, c.buffer);
    }
  }
}

TEST_F(SelectEndringTest, AnEmptyListStillAddsTheFirstChangeOrder) {
  AddProject("100");
  Outcome out;
  Win w = Pick(out, 0);
  EXPECT_TRUE(drv->disabled(w, "SELECT_2"));
  drv->press(w, "INSERT_3");
  Win f = drv->waitWindow("Endring");
  EXPECT_EQ(Trim(drv->value(f, "END_ENDRING_NR")), "1");
  drv->set(f, "END_TEKST", "Første");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(Column(w, "BROWSE_1").size(), 1u);
  // Pressed without choosing a row: the order just added is already the current one.
  drv->press(w, "SELECT_2");
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(out.text, "1 Første");
}

}  // namespace
}  // namespace fwtest
