// "Cancel" on a progress window while its work runs: the window's own timer
// ticks between the steps, and a tick is no input of the user's, so the
// window takes the click at the next step however long each step takes.
// The click goes through the window system, as the user's does.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <thread>

#include "input/qt/burst.h"
#include "input/qt/demo_screen.h"
#include "platform/ui/progress.h"
#include "platform/ui/window.h"
#include "qt_offscreen.h"

namespace ui = tav::ui;
using tav::testing::click;
using tav::testing::spinUntil;

namespace {

struct Slow {
  const char* name;
  bool fromButton;  // opened by a button of another window of its thread
  int openMs;       // the opening read
  int stepMs;       // each step
};

void PrintTo(const Slow& c, std::ostream* os) { *os << c.name; }

class ProgressCancel : public tav::testing::DemoScreen, public ::testing::WithParamInterface<Slow> {
 protected:
  static void SetUpTestSuite() { tav::testing::app(); }
};

QPushButton* buttonIn(QWidget* top, const QString& text) {
  for (QPushButton* b : top->findChildren<QPushButton*>())
    if (b->isVisible() && b->text().remove('&') == text) return b;
  return nullptr;
}

QWidget* shown(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == title) return w;
  return nullptr;
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST_P(ProgressCancel, StopsTheWorkWithinAStepOrTwoAndNothingBeeps) {
  const Slow c = GetParam();
  std::atomic<int> steps{0};
  std::atomic<int> outcome{-1};
  // The work goes on until Cancel stops it, however long the machine takes
  // to click; only a test that gave up on the click ends it, as completed.
  std::atomic<bool> gaveUp{false};
  // A step held at its end while the test clicks: the click comes between
  // two steps however slowly the screen takes it.
  std::atomic<bool> hold{false}, held{false};
  auto work = [&] {
    ui::ProgressWindow p("Processing Records");
    p.onOpen([&] {
      sleepMs(c.openMs);
      return true;
    });
    outcome = static_cast<int>(p.run([&] {
      sleepMs(c.stepMs);
      ++steps;
      held = hold.load();
      while (hold && !gaveUp) sleepMs(1);
      held = false;
      return !gaveUp;
    }));
  };
  auto procedure = std::make_unique<tav::testing::Started>([&] {
    if (!c.fromButton) return work();
    ui::Window w("Rapporter");
    w.row().button("KJOR", "Kjør");
    while (auto ev = w.accept())
      if (ev->accepted("KJOR")) {
        work();
        w.close();
      }
  });
  // Declared after the procedure: a test that stops early ends the work first.
  const std::shared_ptr<void> endWork(nullptr, [&](void*) {
    gaveUp = true;
    hold = false;
  });
  if (c.fromButton) {
    QWidget* run = nullptr;
    ASSERT_TRUE(spinUntil([&] {
      for (ui::WindowHandle w : backend.windows())
        if (QWidget* b = backend.control(w, "KJOR"); b && b->isVisible()) run = b;
      return run != nullptr;
    }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(run->window(), tav::testing::kGiveUpMs));
    click(run, run->rect().center());
  }
  QWidget* progress = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (progress = shown("Processing Records")) && steps > 0; }));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(progress, tav::testing::kGiveUpMs));
  // The window's timer has gone on ticking while it was shown.
  const int atShown = steps;
  ASSERT_TRUE(spinUntil([&] { return steps >= atShown + 3; })) << "the steps stopped";
  const int beeps = backend.beeps();
  QPushButton* cancel = buttonIn(progress, "Cancel");
  ASSERT_NE(cancel, nullptr);
  hold = true;
  ASSERT_TRUE(spinUntil([&] { return held.load(); })) << "no step ended";
  const int atClick = steps;
  click(cancel, cancel->rect().center());
  hold = false;
  const bool ended = spinUntil([&] { return outcome >= 0; });
  gaveUp = true;
  EXPECT_TRUE(ended) << "Cancel did not stop the work";
  EXPECT_EQ(outcome, static_cast<int>(ui::ProgressWindow::Outcome::Cancelled));
  EXPECT_LE(steps - atClick, 2) << "steps after Cancel";
  EXPECT_EQ(backend.beeps(), beeps);
  tav::testing::closeNewWindows(backend, {}, tav::testing::answerNo);
  EXPECT_TRUE(procedure->wait());
}

INSTANTIATE_TEST_SUITE_P(, ProgressCancel,
                         ::testing::Values(Slow{"OpenedByAButtonStepsOutlastTheTimer", true, 40, 40},
                                           Slow{"FirstWindowStepsOutlastTheTimer", false, 15, 15},
                                           Slow{"OpenedByAButtonShortSteps", true, 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
