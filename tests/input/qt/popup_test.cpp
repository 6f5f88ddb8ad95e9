// A list's popup menu is a menu: opened by the right button or the Apps
// key, its arrows, Enter, Esc and its items' letters act in it, a click on
// an item chooses it and one outside closes it, and none of it beeps. Real
// windows on the Qt screen (offscreen) over a demo data set, input handed
// to the window system.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <set>
#include <string>
#include <vector>

#include "input/qt/burst.h"
#include "input/qt/demo_screen.h"
#include "qt_offscreen.h"
#include "registers/registers.h"

namespace ui = tav::ui;
using tav::testing::procedureMenu;
using tav::testing::spinUntil;

namespace {

using tav::testing::burst;
using tav::testing::click;
using tav::testing::key;
using tav::testing::Stroke;

class PopupMenu : public tav::testing::ProcedureSuite {
 protected:
  static void SetUpTestSuite() { makeDemo("popup", 3); }
  // Whether a window captioned `caption` is shown.
  bool shown(const char* caption) {
    for (ui::WindowHandle w : backend.windows())
      if (QWidget* top = backend.widget(w); top && top->isVisible() && top->windowTitle() == caption) return true;
    return false;
  }
};

// The customer list's menu ("Ny", "Endre", "Slette", "Velg") on its first
// row: each way of leaving it, after each way of opening it. "Endre" opens
// the customer's form; nothing else opens anything.
TEST_F(PopupMenu, TakesItsKeysAndClicksAsAMenuAndNothingBeeps) {
  start([] { tav::registers::BrowseKunder(); }, "GLO_FILTER");
  auto* table = top->findChild<QTableView*>();
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(spinUntil([&] { return table->model()->rowCount() > 1; }));
  idle();
  enum class Leave { DownDownEnter, Letter, Esc, ClickItem, ClickOutside };
  struct Case {
    const char* what;
    Leave leave;
    bool opens;  // "Skjema kunder"
  } cases[] = {
      {"Down, Down, Enter", Leave::DownDownEnter, true}, {"the letter of Endre", Leave::Letter, true},
      {"Esc", Leave::Esc, false},                        {"a click on Endre", Leave::ClickItem, true},
      {"a click outside", Leave::ClickOutside, false},
  };
  for (bool apps : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(apps ? "the Apps key, " : "the right button, ") + c.what);
      top->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(top, tav::testing::kGiveUpMs));
      const QPoint row = table->visualRect(table->model()->index(0, 0)).center();
      const int beeps = backend.beeps();
      if (apps) {
        table->setFocus();
        tav::testing::appsKey(top->windowHandle());
      } else {
        tav::testing::rightClick(table->viewport(), row);
      }
      QMenu* menu = nullptr;
      ASSERT_TRUE(spinUntil([&] { return (menu = procedureMenu()) != nullptr; })) << "no menu";
      QAction* change = nullptr;
      for (QAction* a : menu->actions())
        if (a->text() == "&Endre") change = a;
      ASSERT_NE(change, nullptr);
      switch (c.leave) {
        case Leave::DownDownEnter:
          burst(menu->windowHandle(), {key(Qt::Key_Down), key(Qt::Key_Down)});
          EXPECT_EQ(menu->activeAction(), change) << "the arrows moved nothing";
          burst(menu->windowHandle(), {key(Qt::Key_Return)});
          break;
        case Leave::Letter:
          burst(menu->windowHandle(), {Stroke{Qt::Key_E, {}, "e"}});
          break;
        case Leave::Esc:
          burst(menu->windowHandle(), {key(Qt::Key_Escape)});
          break;
        case Leave::ClickItem:
          click(menu, menu->actionGeometry(change).center());
          break;
        case Leave::ClickOutside: {
          QWidget* filter = backend.control(h, "GLO_FILTER");
          click(filter, filter->rect().center());
          break;
        }
      }
      ASSERT_TRUE(spinUntil([&] { return !procedureMenu(); })) << "the menu stayed";
      if (c.opens) {
        EXPECT_TRUE(spinUntil([&] { return shown("Skjema kunder"); })) << "the form did not open";
      } else {
        ASSERT_TRUE(spinUntil([&] { return backend.answered(h); }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(shown("Skjema kunder")) << "the form opened";
      }
      EXPECT_EQ(backend.beeps(), beeps) << "heard";
      std::set<ui::WindowHandle> list{h};
      for (ui::WindowHandle w : backend.windows())
        if (backend.widget(w) && backend.widget(w)->windowTitle() != "Skjema kunder") list.insert(w);
      tav::testing::closeNewWindows(backend, list, tav::testing::answerNo);
      ASSERT_TRUE(spinUntil([&] { return backend.answered(h); }));
    }
  }
}

}  // namespace
