// A value refused in a window outside the update forms (the four-month
// report's options, the alert list's contract filter) is refused as the
// forms refuse one: a beep, the focus back in the field, and the key that
// left it (Return for the report's OK, Tab) does nothing. Real windows on
// the Qt screen (offscreen) over a demo data set, keys handed to the window
// system in one burst, as typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "alerts/alerts.h"
#include "input/qt/burst.h"
#include "input/qt/demo_screen.h"
#include "platform/thread/mailbox.h"
#include "qt_offscreen.h"
#include "reports/printed.h"

namespace ui = tav::ui;
using tav::testing::spinUntil;

namespace {

using tav::testing::burst;
using tav::testing::chars;
using tav::testing::click;
using tav::testing::key;
using tav::testing::Stroke;

class RefusedOnScreen : public tav::testing::ProcedureSuite {
 protected:
  static void SetUpTestSuite() { makeDemo("refused", 1); }
};

// Each window's field, a value its picture refuses and the key that
// leaves it: the window stays as it was (no report starts, nothing else
// opens), the focus is in the field, and the refusal is heard once.
TEST_F(RefusedOnScreen, ARefusedValueKeepsTheFocusInItsFieldAndStartsNothing) {
  struct Case {
    const char* what;
    std::function<void()> open;
    const char* field;
    const char* typed;
    Qt::Key leave;
  };
  const auto report = [] { tav::reports::ReportTertial(); };
  const auto alerts = [] { tav::alerts::BrowseVarsel(); };
  const std::vector<Case> cases = {
      {"the report's date, a day April lacks, Return", report, "RPT_DATO", "31.04.2025", Qt::Key_Return},
      {"the report's date, a year the field shows as another, Return", report, "RPT_DATO", "15.03.1925",
       Qt::Key_Return},
      {"the report's date, a day April lacks, Tab", report, "RPT_DATO", "31.04.2025", Qt::Key_Tab},
      {"the alert list's contract filter, a number too wide, Tab", alerts, "LOC_KONTRAKT_NR", "99999", Qt::Key_Tab},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.open, c.field);
    const std::vector<ui::WindowHandle> before = backend.windows();
    QWidget* field = backend.control(h, c.field);
    ASSERT_NE(field, nullptr);
    click(field, field->rect().center());
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == field; }));
    idle();
    const int beeps = backend.beeps();
    burst(top->windowHandle(),
          std::vector<Stroke>{key(Qt::Key_A, Qt::ControlModifier)} + chars(c.typed) + key(c.leave));
    // Until the window has answered, or is gone.
    ASSERT_TRUE(spinUntil([&] {
      QWidget* w = backend.widget(h);
      auto mailbox = tav::thread::mailboxOf(backend.owner(h));
      return !w || !w->isVisible() || (w->isEnabled() && backend.answered(h) && mailbox && mailbox->idle());
    }));
    // What it sent before it waited again is shown.
    QCoreApplication::processEvents();
    EXPECT_TRUE(backend.widget(h) && backend.widget(h)->isVisible()) << "the window closed";
    EXPECT_EQ(backend.windows(), before) << "another window opened";
    EXPECT_EQ(QApplication::focusWidget(), field) << "the focus left the field";
    EXPECT_EQ(backend.beeps(), beeps + 1) << "the refusal was not heard once";
    tav::testing::closeNewWindows(backend, {}, tav::testing::answerNo);
    ASSERT_TRUE(procedure->wait());
    procedure.reset();
  }
}

}  // namespace
