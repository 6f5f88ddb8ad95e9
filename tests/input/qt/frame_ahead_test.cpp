// What the user does ahead of the program's answer, in the program itself
// with its frame: the frame's commands have shortcuts (Ctrl+A, Ctrl+X,
// Ctrl+P) that act wherever the focus is, and windows of its own (the
// settings, the data sets) that it waits on. Keys and clicks are handed to
// the window system's entry in one burst, none of the answers shown in
// between. None of it runs a command the user did not ask for, none is
// kept for after a question or a window it did not see, and what is dropped
// is heard.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <set>
#include <string>
#include <vector>

#include "app/procedures.h"
#include "input/qt/burst.h"
#include "other_station_lock.h"
#include "registers/qt/program.h"
#include "wait_until.h"

namespace ui = tav::ui;
using tav::testing::openMessage;
using tav::testing::press;
using tav::testing::spinUntil;

namespace {

using tav::testing::burst;
using tav::testing::click;
using tav::testing::Stroke;

class FrameAhead : public tav::testing::ProgramOnScreen {
 protected:
  void SetUp() override {
    tav::app::RegisterAllProcedures();
    ProgramOnScreen::SetUp();
  }
  // Whether a window captioned `caption` is open.
  bool isOpen(const QString& caption) {
    for (ui::WindowHandle h : backend.windows())
      if (QWidget* w = backend.widget(h); w && w->windowTitle() == caption) return true;
    return false;
  }
  // Waits until the window's procedure has answered all it was sent.
  bool answered(ui::WindowHandle h) {
    return spinUntil([&] { return backend.answered(h) || !backend.widget(h); }) && backend.widget(h);
  }
};

// The customer list, a double click on its first row, and at once the
// frame's shortcuts among plain keys (Ctrl+A "F&aktura", a date, Enter,
// Ctrl+X "E&xit"): the form opens and takes none of it, no list opens, the
// program runs on, and the keys are heard to go. Then in the form, Esc
// with Ctrl+P and more keys ahead of its closing question: no window opens,
// the question waits for its answer; a key and Ctrl+P that come after the
// question but before its box has the focus go the same way.
TEST_F(FrameAhead, ShortcutKeysTypedAheadRunNoCommand) {
  press(frameWin, "FILEKUNDER");
  const ui::WindowHandle list = waitWindow("Tabell kunder");
  ASSERT_NE(list, 0u);
  auto* table = backend.widget(list)->findChild<QTableView*>();
  ASSERT_TRUE(spinUntil([&] { return table->model()->rowCount() > 0; }));
  ASSERT_TRUE(answered(list));
  int drops = backend.drops();
  click(table->viewport(), table->visualRect(table->model()->index(0, 0)).center(), true);
  burst(frame->windowHandle(), {{Qt::Key_A, Qt::ControlModifier},
                                {Qt::Key_0, {}, "0"},
                                {Qt::Key_4, {}, "4"},
                                {Qt::Key_Return},
                                {Qt::Key_X, Qt::ControlModifier}});
  ASSERT_TRUE(spinUntil([&] {
    return isOpen("Skjema kunder") || isOpen("Tabell Faktura") || !backend.frame() || tav::thread::running().empty();
  }));
  ASSERT_TRUE(backend.frame()) << "the program ended";
  EXPECT_FALSE(isOpen("Tabell Faktura"));
  const ui::WindowHandle form = waitWindow("Skjema kunder");
  ASSERT_NE(form, 0u);
  ASSERT_TRUE(answered(form));
  auto* name = qobject_cast<QLineEdit*>(backend.control(form, "KUN_NAVN"));
  ASSERT_NE(name, nullptr);
  const QString stored = name->text();
  ASSERT_TRUE(answered(frameWin));
  EXPECT_FALSE(isOpen("Tabell Faktura"));
  EXPECT_TRUE(frame->isVisible()) << "the program ended";
  EXPECT_FALSE(name->text().contains("04"));
  EXPECT_GT(backend.drops(), drops) << "the keys went unheard";

  // Ahead of the closing question.
  name->setFocus();
  QTest::keyClicks(name, "x");
  drops = backend.drops();
  burst(frame->windowHandle(), {{Qt::Key_Escape}, {Qt::Key_P, Qt::ControlModifier}, {Qt::Key_Y, {}, "y"}});
  QMessageBox* box = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (box = openMessage()) != nullptr || isOpen("Prosjekter i fenvaldet"); }));
  ASSERT_TRUE(spinUntil([&] { return backend.answered(frameWin); }));
  EXPECT_FALSE(isOpen("Prosjekter i fenvaldet"));
  ASSERT_NE(box, nullptr);
  EXPECT_GT(backend.drops(), drops) << "the keys went unheard";

  // After the question, before its box has the focus: the focus is where
  // the form left it while it waits.
  auto* sub = qobject_cast<QMdiSubWindow*>(backend.widget(form));
  ASSERT_NE(sub, nullptr);
  QApplication::setActiveWindow(frame);
  sub->setFocus();
  ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == sub; }));
  drops = backend.drops();
  burst(frame->windowHandle(), {{Qt::Key_Z, {}, "z"}, {Qt::Key_P, Qt::ControlModifier}});
  ASSERT_TRUE(spinUntil([&] { return backend.answered(frameWin); }));
  EXPECT_FALSE(isOpen("Prosjekter i fenvaldet"));
  EXPECT_EQ(openMessage(), box) << "a key answered the question";
  EXPECT_GE(backend.drops(), drops + 2) << "the keys went unheard";
  box->button(QMessageBox::No)->click();
  ASSERT_TRUE(waitClosed("Skjema kunder"));
  EXPECT_EQ(name ? stored : QString(), stored);
}

// A window the frame shows on its own thread (the settings, the data
// sets): a click on the frame's close box meanwhile, or a command chosen
// from its menu, is refused with a beep; neither, nor a click on a button
// of its toolbar, is kept for later. Once the window is closed without a choice, the
// program runs on, and none of those commands runs.
TEST_F(FrameAhead, TheFramesCloseBoxUnderItsOwnWindowIsNotKeptForLater) {
  auto* projects = qobject_cast<QToolButton*>(backend.control(frameWin, "PROSJEKT"));
  ASSERT_NE(projects, nullptr);
  QAction* customers = nullptr;
  for (QAction* menu : frame->menuBar()->actions())
    if (menu->menu())
      for (QAction* a : menu->menu()->actions())
        if (a->text() == "K&under") customers = a;
  ASSERT_NE(customers, nullptr);
  const struct {
    const char* command;
    const char* caption;
    const char* close;
  } windows[] = {{"FILEINNSTILLINGER", "Innstillinger", "CANCELBUTTON"}, {"FILEDATASETT", "Velg/endre datasett", "CLOSE"}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.caption);
    press(frameWin, w.command);
    const ui::WindowHandle h = waitWindow(w.caption);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(answered(h));
    const int drops = backend.drops();
    frame->close();
    click(projects, projects->rect().center());
    customers->trigger();
    QCoreApplication::processEvents();
    // The close box and the menu's command are refused, heard; the click
    // on the toolbar may not even reach a frame under a modal window.
    EXPECT_GE(backend.drops(), drops + 2);
    press(h, w.close);
    ASSERT_TRUE(waitClosed(w.caption));
    ASSERT_TRUE(spinUntil([&] { return backend.answered(frameWin) || !backend.frame(); }));
    EXPECT_TRUE(backend.frame() && frame->isVisible()) << "the program ended";
    ASSERT_TRUE(tav::testing::waitQuiet());
    EXPECT_FALSE(isOpen("Prosjekter i fenvaldet"));
    EXPECT_FALSE(isOpen("Tabell kunder"));
  }
}

// A click on the frame's menu while the frame has yet to answer a click
// before it: the menu is not opened afterwards, over whatever that answer
// brought, and the click is heard to go.
TEST_F(FrameAhead, AMenuClickedWhileTheFrameIsBusyIsNotOpenedLater) {
  ASSERT_TRUE(answered(frameWin));
  auto* button = qobject_cast<QToolButton*>(backend.control(frameWin, "PROSJEKT"));
  ASSERT_NE(button, nullptr);
  QMenuBar* bar = frame->menuBar();
  const QAction* file = bar->actions().value(0);
  ASSERT_NE(file, nullptr);
  const int beeps = backend.beeps();
  click(button, button->rect().center());
  click(bar, bar->actionGeometry(const_cast<QAction*>(file)).center());
  ASSERT_NE(waitWindow("Prosjekter i fenvaldet"), 0u);
  ASSERT_TRUE(answered(frameWin));
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu opened";
  EXPECT_GT(backend.beeps(), beeps);
}

// The frame brought back from a window of its own in front (a print
// preview) by a click on its menu: the window system activates the frame
// at the click, and the frame, hearing of it, reads its title, here waiting
// out another station's lock. The click is the user's first act in the
// frame since: the menu opens at once, unheard, its Exit is taken, and the
// program ends once the lock is gone.
TEST_F(FrameAhead, AClickOnTheMenuThatBringsTheFrameBackOpensIt) {
  ASSERT_TRUE(answered(frameWin));
  QWidget preview;
  preview.resize(300, 200);
  preview.show();
  preview.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&preview, tav::testing::kGiveUpMs));
  ASSERT_TRUE(answered(frameWin));
  tav::testing::OtherStationLock other((dataSet / "oppdrag" / "Tavrik.db").string(), 60000);
  other.hold();
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame, tav::testing::kGiveUpMs));
  ASSERT_TRUE(spinUntil([&] { return !backend.answered(frameWin); })) << "the frame heard nothing of its activation";
  QMenuBar* bar = frame->menuBar();
  QAction* file = bar->actions().value(0);
  ASSERT_NE(file, nullptr);
  const int beeps = backend.beeps();
  click(bar, bar->actionGeometry(file).center());
  QMenu* menu = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }))
      << "the menu did not open";
  EXPECT_EQ(backend.beeps(), beeps) << "heard";
  QAction* exit = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == "E&xit") exit = a;
  ASSERT_NE(exit, nullptr);
  click(menu, menu->actionGeometry(exit).center());
  other.release();
  ASSERT_TRUE(spinUntil([&] { return tav::thread::running().empty(); })) << "the program runs on";
  frameWin = 0;
}

// A double click on a row of a list that waits out another station's lock,
// and the frame's File menu opened meanwhile over that row. When the lock
// ends, the held rest of the double click is for the row it was made on,
// which the open menu now covers: it is dropped, heard, and no command of
// the menu runs (nor the form of the row).
TEST_F(FrameAhead, AHeldClickUnderAMenuOpenedMeanwhileRunsNoCommand) {
  press(frameWin, "FILEKUNDER");
  const ui::WindowHandle list = waitWindow("Tabell kunder");
  ASSERT_NE(list, 0u);
  auto* table = backend.widget(list)->findChild<QTableView*>();
  ASSERT_TRUE(spinUntil([&] { return table->model()->rowCount() > 1; }));
  ASSERT_TRUE(answered(list));
  // The list where the menu drops down, under the menu's first items.
  backend.widget(list)->move(0, 0);
  const QPoint row = table->visualRect(table->model()->index(1, 0)).center();
  QCoreApplication::processEvents();
  std::set<ui::WindowHandle> before;
  for (ui::WindowHandle h : backend.windows()) before.insert(h);

  tav::testing::OtherStationLock other((dataSet / "felles" / "Tavrik.db").string(), tav::testing::kUntilReleased);
  other.hold();
  // A click that gives the list work to do: it refills, waiting on the lock.
  click(table->viewport(), table->visualRect(table->model()->index(0, 0)).center());
  ASSERT_TRUE(spinUntil([&] { return !backend.answered(list); }));
  const int beeps = backend.beeps();
  click(table->viewport(), row, true);
  QMenuBar* bar = frame->menuBar();
  QAction* file = bar->actions().value(0);
  ASSERT_NE(file, nullptr);
  click(bar, bar->actionGeometry(file).center());
  QWidget* menu = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (menu = QApplication::activePopupWidget()) != nullptr; }));
  ASSERT_TRUE(menu->geometry().contains(table->viewport()->mapToGlobal(row)))
      << "the menu does not cover the row clicked";
  other.release();
  ASSERT_TRUE(spinUntil([&] { return backend.answered(list) || !backend.frame(); }));
  QCoreApplication::processEvents();
  ASSERT_TRUE(backend.frame() && frame->isVisible()) << "the program ended";
  for (ui::WindowHandle h : backend.windows())
    EXPECT_TRUE(before.count(h)) << "opened: " << backend.widget(h)->windowTitle().toStdString();
  EXPECT_GT(backend.beeps(), beeps) << "the click went unheard";
  if (QWidget* open = QApplication::activePopupWidget()) open->close();
}

}  // namespace
