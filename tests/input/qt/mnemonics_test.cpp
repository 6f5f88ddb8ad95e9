// Alt and a letter in the program with its frame, through the window
// system. A window inside the frame shares the frame's one top-level window
// with the frame's menus and toolbar, and their letters meet there ("&Kontrakter"
// of a list, "&Kontrakt" of the toolbar; "&Endre" of a list, "&Edit" of the
// menu). Each press acts once, on the first owner in a desktop's order (a
// control of the active window, then a menu of the frame, then its toolbar),
// and the keyboard stays in the window the user works in, never on a
// toolbar button.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <set>
#include <string>
#include <vector>

#include "app/procedures.h"
#include "dictionary/globals.h"
#include "input/qt/burst.h"
#include "platform/thread/mailbox.h"
#include "registers/qt/program.h"

namespace ui = tav::ui;
using tav::testing::burst;
using tav::testing::openMessage;
using tav::testing::press;
using tav::testing::spinUntil;
using tav::testing::Stroke;

namespace {

class FrameMnemonics : public tav::testing::ProgramOnScreen {
 protected:
  void SetUp() override {
    tav::app::RegisterAllProcedures();
    ProgramOnScreen::SetUp();
    if (HasFatalFailure()) return;
    tav::dict::GLO_OPPDRAG_NR = "24001001";
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame, tav::testing::kGiveUpMs));
  }

  // The shown windows with this caption (or beginning with it).
  std::vector<ui::WindowHandle> windows(const QString& caption, bool prefix = false) {
    std::vector<ui::WindowHandle> out;
    for (ui::WindowHandle h : backend.windows())
      if (QWidget* w = backend.widget(h); w && w->isVisible() && w != frame &&
                                          (prefix ? w->windowTitle().startsWith(caption) : w->windowTitle() == caption))
        out.push_back(h);
    return out;
  }

  // Whatever a key set going has come, and every procedure waits: a
  // toolbar button pressed by a key acts once it has shown itself pressed,
  // and the frame then starts its window.
  bool settle() {
    const bool clicked = spinUntil([&] {
      for (QAbstractButton* b : frame->findChildren<QAbstractButton*>())
        if (b->isDown()) return false;
      return true;
    });
    return clicked && tav::testing::waitQuiet();
  }

  // The window `h` is the one the user works in, its procedure waiting.
  bool workingIn(ui::WindowHandle h) {
    QWidget* top = backend.widget(h);
    return top && spinUntil([&] {
             QWidget* f = QApplication::focusWidget();
             return backend.answered(h) && f && (f == top || top->isAncestorOf(f));
           });
  }

  // The tab `text` of the window's sheets is the one in front.
  bool inFront(ui::WindowHandle h, const QString& text) {
    for (QTabWidget* tabs : backend.widget(h)->findChildren<QTabWidget*>())
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == text) return tabs->currentIndex() == i && tabs->isVisible();
    ADD_FAILURE() << "no tab " << text.toStdString();
    return false;
  }

  // Where the keyboard is, for a failure's message.
  static std::string keyboard() {
    QWidget* f = QApplication::focusWidget();
    if (!f) return "nowhere";
    QWidget* in = f->window();
    for (QWidget* p = f; p; p = p->parentWidget())
      if (qobject_cast<QMdiSubWindow*>(p)) in = p;
    return f->metaObject()->className() + std::string(" in «") + in->windowTitle().toStdString() + "»";
  }

  // A toolbar button of the frame has the keyboard.
  bool onToolbar() {
    QWidget* f = QApplication::focusWidget();
    for (QWidget* p = f; p; p = p->parentWidget())
      if (qobject_cast<QToolBar*>(p) && p->parentWidget() == frame) return true;
    return false;
  }

  // Closes every window but the frame, answering No to what they ask.
  void closeAll() {
    ASSERT_TRUE(spinUntil([&] {
      if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
      if (QMessageBox* box = openMessage()) box->reject();
      bool open = false;
      for (ui::WindowHandle h : backend.windows())
        if (QWidget* top = backend.widget(h); top && top != frame && top->isVisible()) {
          open = true;
          top->close();
        }
      return !open;
    }));
  }
};

const Stroke kAltB{Qt::Key_B, Qt::AltModifier, "b"};
const Stroke kAltE{Qt::Key_E, Qt::AltModifier, "e"};
const Stroke kAltF{Qt::Key_F, Qt::AltModifier, "f"};
const Stroke kAltK{Qt::Key_K, Qt::AltModifier, "k"};
const Stroke kAltV{Qt::Key_V, Qt::AltModifier, "v"};
// Alone: the window system names no modifier held as it goes down.
const Stroke kAlt{Qt::Key_Alt};
const Stroke kDown{Qt::Key_Down};
const Stroke kEsc{Qt::Key_Escape};

// In each window, keys pressed one after the other: after each, the tab
// named in front, no window opened, or the one named opened once, or the
// frame's menu named open. Then Down goes to the window the user works in.
TEST_F(FrameMnemonics, AltAndALetterActOnceAndTheKeyboardStaysInTheWindow) {
  const struct {
    const char* command;  // the frame's, which opens the window
    const char* caption;
    std::vector<Stroke> keys;  // one by one
    const char* tab;           // in front after each key
    const char* opens;         // a window (its caption's start) the keys open once
    const char* menu;          // the frame's menu open after the keys
  } cases[] = {
      {"OPPDRAGBUDSJETT", "Tabell Budsjett", {kAltK, kAltK, kAltK}, "&Kontrakter", nullptr, nullptr},
      {"OPPDRAGBUDSJETT", "Tabell Budsjett", {kAltE}, nullptr, "Budsjett ", nullptr},
      {"OPPDRAGENDRINGER", "Endringer", {kAltV}, "&Varsler", nullptr, nullptr},
      {"RAPPORTBUTTON", "Rapporter", {kAltB, kAltB, kAltB}, "&Budsjett", nullptr, nullptr},
      {"FILEKUNDER", "Tabell kunder", {kAltK}, nullptr, "Kontrakter", nullptr},
      {"FILEKUNDER", "Tabell kunder", {kAlt, kDown}, nullptr, nullptr, "&File"},
      {"FILEKUNDER", "Tabell kunder", {kAltF}, nullptr, nullptr, "&File"},
  };
  for (const auto& c : cases) {
    std::string keys;
    for (const Stroke& s : c.keys)
      keys += QKeySequence(QKeyCombination(s.mods, Qt::Key(s.key))).toString().toStdString() + " ";
    SCOPED_TRACE(std::string(c.caption) + ": " + keys);
    press(frameWin, c.command);
    const ui::WindowHandle h = waitWindow(c.caption);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(workingIn(h)) << keyboard();
    std::set<ui::WindowHandle> before;
    for (ui::WindowHandle w : backend.windows()) before.insert(w);

    for (const Stroke& s : c.keys) {
      burst(frame->windowHandle(), {s});
      ASSERT_TRUE(settle());
      EXPECT_FALSE(onToolbar()) << "the keyboard went to the toolbar";
      if (c.tab) {
        EXPECT_TRUE(inFront(h, c.tab));
      }
    }
    ui::WindowHandle in = h;
    if (c.opens) {
      const auto opened = windows(c.opens, true);
      ASSERT_EQ(opened.size(), 1u) << "not opened once: " << c.opens;
      in = opened.front();
    } else {
      for (ui::WindowHandle w : backend.windows())
        EXPECT_TRUE(before.count(w)) << "opened: " << backend.widget(w)->windowTitle().toStdString();
    }
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (c.menu) {
      ASSERT_NE(menu, nullptr) << "no menu open";
      EXPECT_EQ(menu->menuAction()->text(), c.menu);
      // Closed from the keyboard, the menu gives the keyboard back.
      burst(menu->windowHandle(), {kEsc});
      if (QApplication::focusWidget() == frame->menuBar()) burst(frame->windowHandle(), {kEsc});
    } else {
      EXPECT_EQ(menu, nullptr) << "a menu opened: " << menu->menuAction()->text().toStdString();
    }

    ASSERT_TRUE(workingIn(in)) << keyboard();
    burst(frame->windowHandle(), {kDown});
    ASSERT_TRUE(settle());
    EXPECT_FALSE(onToolbar()) << "Down went to the toolbar";
    EXPECT_TRUE(workingIn(in)) << keyboard();
    closeAll();
  }
}

// The frame with no window of its own open: Tab and Space never reach its
// toolbar, whose buttons are the mouse's (and their letters' keys).
TEST_F(FrameMnemonics, TheFramesToolbarNeverTakesTheKeyboard) {
  ASSERT_TRUE(spinUntil([&] { return backend.answered(frameWin); }));
  for (int i = 0; i < 4; ++i) {
    burst(frame->windowHandle(), {Stroke{Qt::Key_Tab}});
    ASSERT_TRUE(settle());
    EXPECT_FALSE(onToolbar()) << "Tab went to the toolbar";
  }
  burst(frame->windowHandle(), {Stroke{Qt::Key_Space, {}, " "}});
  ASSERT_TRUE(settle());
  for (ui::WindowHandle h : backend.windows())
    EXPECT_EQ(backend.widget(h), frame) << "opened: " << backend.widget(h)->windowTitle().toStdString();
}

}  // namespace
