// The calendar and the progress window, driven through the headless backend.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "platform/text/date.h"
#include "platform/ui/headless.h"
#include "platform/ui/progress.h"
#include "platform/ui/services.h"

namespace ui = tav::ui;
using Outcome = ui::ProgressWindow::Outcome;

namespace {

// The calendar call blocks a thread of its own while the test plays the user: it takes the pending
// request, checks it and answers it, and the call then returns that answer.
TEST(Calendar, OpensOnTheDateGivenAndAnswersThePickedDay) {
  ui::headless::Driver drv;
  const int32_t may17 = tav::Date(5, 17, 2024);
  struct {
    std::optional<int32_t> answer;  // what the user does: a day, or closes it
    int32_t opensOn;
  } cases[] = {{tav::Date(6, 1, 2024), may17}, {std::nullopt, may17}, {tav::Date(1, 2, 2025), 0}};
  for (const auto& c : cases) {
    std::atomic<bool> done{false};
    // Starts as a value no case expects, so the empty answer of a closed calendar has to come from
    // the call itself.
    std::optional<int32_t> got = -1;
    tav::START([&] {
      got = ui::calendar("Velg en dato", c.opensOn);
      done = true;
    });
    const ui::Request r = drv.waitCalendar();
    EXPECT_EQ(r.title, "Velg en dato");
    EXPECT_EQ(r.date, c.opensOn);
    drv.answerCalendar(r, c.answer);
    // Checked with no wait in between, so answerCalendar must not return before the thread has run
    // on. It also guards got, a plain variable written just before done.
    ASSERT_TRUE(done);
    EXPECT_EQ(got, c.answer);
  }
}

// Work of five slices; each tick does one.
struct Work {
  int done = 0;
  int confirmations = 0;
  bool confirm = true;
  // Stays -1 until run() returns; atomic because the window's thread writes it and the test reads
  // it.
  std::atomic<int> outcome{-1};

  void run(bool ask) {
    ui::ProgressWindow p("Generating Report");
    p.text("Lager rapport").percentText("0% Completed");
    // Without this handler Cancel stops the work unasked; with it, a false return lets the work go
    // on.
    if (ask) p.confirmCancel([this] {
      ++confirmations;
      return confirm;
    });
    // True asks for another slice. The fifth call sets 100 percent and returns false, which ends
    // the run as Done.
    outcome = static_cast<int>(p.run([&] {
      ++done;
      p.percent(done * 20);
      return done < 5;
    }));
  }
};

TEST(ProgressWindow, SlicesMoveTheBarAndTheTextUntilTheWorkIsDone) {
  ui::headless::Driver drv;
  Work work;
  tav::START([&] { work.run(false); });
  auto p = drv.waitWindow("Generating Report");
  EXPECT_EQ(drv.value(p, "PROGRESS_USERSTRING"), "Lager rapport");
  EXPECT_EQ(drv.value(p, "PROGRESS_PCTTEXT"), "0% Completed");
  EXPECT_EQ(drv.value(p, "PROGRESS_THERMOMETER"), "0");
  EXPECT_EQ(drv.text(p, "PROGRESS_CANCEL"), "Cancel");
  EXPECT_GT(drv.window(p).timer, 0);
  // Two slices of 20 give 40, and percent() also replaces the text set before the run.
  drv.tick(p);
  drv.tick(p);
  EXPECT_EQ(drv.value(p, "PROGRESS_THERMOMETER"), "40");
  EXPECT_EQ(drv.value(p, "PROGRESS_PCTTEXT"), " 40% Completed");
  for (int i = 0; i < 3; ++i) drv.tick(p);
  drv.waitClosed(p);
  EXPECT_EQ(work.done, 5);
  EXPECT_EQ(work.outcome, static_cast<int>(Outcome::Done));
}

TEST(ProgressWindow, CancelStopsBetweenSlicesOnceConfirmed) {
  ui::headless::Driver drv;
  struct {
    bool ask;
    bool confirm;       // the answer to the confirmation
    int confirmations;  // asked
  } cases[] = {{false, true, 0}, {true, true, 1}, {true, false, 1}};
  for (const auto& c : cases) {
    Work work;
    work.confirm = c.confirm;
    tav::START([&] { work.run(c.ask); });
    auto p = drv.waitWindow("Generating Report");
    drv.tick(p);
    drv.press(p, "PROGRESS_CANCEL");
    EXPECT_EQ(work.confirmations, c.confirmations);
    if (c.confirm) {
      drv.waitClosed(p);
      EXPECT_EQ(work.done, 1);  // no slice after Cancel
      EXPECT_EQ(work.outcome, static_cast<int>(Outcome::Cancelled));
    } else {
      // One slice ran before Cancel was refused, so four more reach the fifth, which closes the
      // window.
      for (int i = 0; i < 4; ++i) drv.tick(p);  // goes on to the end
      drv.waitClosed(p);
      EXPECT_EQ(work.outcome, static_cast<int>(Outcome::Done));
    }
  }

  // The close box stops it without asking.
  Work work;
  // The handler is set here, so a count of zero shows that the close box bypasses it.
  tav::START([&] { work.run(true); });
  auto p = drv.waitWindow("Generating Report");
  drv.closeBox(p);
  drv.waitClosed(p);
  EXPECT_EQ(work.confirmations, 0);
  EXPECT_EQ(work.outcome, static_cast<int>(Outcome::Cancelled));
}

TEST(ProgressWindow, NothingToDoWhenItOpensClosesItAtOnce) {
  ui::headless::Driver drv;
  std::atomic<int> outcome{-1}, slices{0};
  // The slice would always ask for more, so only the false from onOpen can end this run.
  const tav::ThreadId t = tav::START([&] {
    ui::ProgressWindow p("Leser oppdrag");
    p.onOpen([] { return false; });
    outcome = static_cast<int>(p.run([&] {
      ++slices;
      return true;
    }));
  });
  ASSERT_TRUE(tav::thread::join(t, drv.timeout()));
  EXPECT_EQ(outcome, static_cast<int>(Outcome::Done));
  EXPECT_EQ(slices, 0);
}

}  // namespace
