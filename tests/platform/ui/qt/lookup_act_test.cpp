// A value typed and left by an act (a button, toolbar button, menu item, a
// tab, Esc, the close box, the field's own "..."), whose handling opens a
// picker: left without a choice, the procedure selects the field again and
// the act never reaches it; after a choice the act goes on, but the field's
// own "..." does not open the picker a second time. Real key and mouse
// events on the Qt screen (offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/thread/thread.h"
#include "platform/ui/qt/backend.h"
#include "platform/ui/window.h"
#include "qt_offscreen.h"
#include "qt_windows.h"

namespace ui = tav::ui;
using ui::Ev;

namespace {

using tav::testing::app;
using tav::testing::spinUntil;

struct Seen {
  std::mutex m;
  std::vector<std::string> acts;  // what reached the procedure besides the typing
  std::string name;               // the variable, as the last event left it
  int pickers = 0;
  std::atomic<ui::WindowHandle> window{0}, picker{0};
};

// The picker: "Velg" takes "Valgt", "Lukk" nothing.
bool pick(Seen& seen) {
  ui::Window p("Velger");
  p.button("VELG", "Velg");
  p.button("LUKK", "Lukk");
  bool chosen = false;
  while (auto ev = p.accept()) {
    if (ev->is(Ev::OpenWindow)) seen.picker = p.handle();
    if (ev->accepted("VELG")) chosen = true;
    if (ev->accepted("VELG") || ev->accepted("LUKK")) p.close();
  }
  seen.picker = 0;
  return chosen;
}

void procedure(Seen& seen) {
  std::string name;
  ui::Window w("Oppslag");
  w.menu("MENU", "&Valg").item("MENUITEM", "&Lagre").shortcut("Ctrl+L");
  w.toolbar("TOOLBAR").button("TOOLBUTTON", "Verktøy");
  auto& sheet = w.sheet("SHEET");
  auto& t1 = sheet.tab("TAB1", "Felter");
  t1.prompt("NAME_PROMPT", "Navn:");
  auto& row = t1.row("NAME_ROW");
  row.entry("NAME", ui::bind(name), "@s20");
  row.button("LOOKUP", "...");
  sheet.tab("TAB2", "Annet").prompt("EMPTY", "Ingenting her");
  w.button("OK", "OK");
  w.alert(ui::Key::Esc);
  while (auto ev = w.accept()) {
    if (ev->is(Ev::OpenWindow)) {
      w.select("NAME");
      seen.window = w.handle();
      continue;
    }
    std::string act;
    if (ev->accepted("NAME")) {
      // Any name but one the picker gave is looked up.
      if (name != "Valgt") {
        {
          std::lock_guard<std::mutex> g(seen.m);
          ++seen.pickers;
        }
        if (pick(seen))
          name = "Valgt";
        else
          w.select("NAME");
      }
    } else if (ev->accepted("LOOKUP")) {
      act = "...";
      {
        std::lock_guard<std::mutex> g(seen.m);
        ++seen.pickers;
      }
      if (pick(seen)) name = "Valgt";
    } else if (ev->kind == Ev::Accepted || ev->is(Ev::NewSelection, "SHEET") || ev->is(Ev::AlertKey)) {
      act = ev->is(Ev::AlertKey) ? ui::keyName(ev->key) : ev->control;
    } else if (ev->is(Ev::CloseWindow)) {
      act = "close";
    }
    std::lock_guard<std::mutex> g(seen.m);
    seen.name = name;
    if (!act.empty()) seen.acts.push_back(act);
  }
}

enum class Act { Ok, Toolbar, Shortcut, Tab, Esc, CloseBox, Lookup };

struct Case {
  Act act;
  const char* seen;  // what reaches the procedure once it goes on
};

const Case kCases[] = {{Act::Ok, "OK"},       {Act::Toolbar, "TOOLBUTTON"}, {Act::Shortcut, "MENUITEM"},
                       {Act::Tab, "SHEET"},   {Act::Esc, "Esc"},            {Act::CloseBox, "close"},
                       {Act::Lookup, ""}};

TEST(QtLookupAct, AnActBehindALookUpLeftWithoutAChoiceIsNotCarriedOut) {
  // Inside a frame, as the program's windows are: the window manager of a
  // desktop then has no say in which of them is active.
  tav::testing::FramedScreen screen;
  ui::qt::QtBackend& backend = screen.backend;
  for (bool choose : {false, true})
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.seen) + (choose ? " after a choice" : " after Lukk"));
      Seen seen;
      tav::testing::Started proc([&seen] { procedure(seen); });
      ASSERT_TRUE(spinUntil([&] { return seen.window != 0 && backend.widget(seen.window) &&
                                         backend.widget(seen.window)->isVisible(); }));
      const ui::WindowHandle h = seen.window;
      QWidget* top = backend.widget(h);
      top->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(top, tav::testing::kGiveUpMs));
      auto* name = qobject_cast<QLineEdit*>(backend.control(h, "NAME"));
      auto* tabs = qobject_cast<QTabWidget*>(backend.control(h, "SHEET"));
      QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(5, 5));
      ASSERT_TRUE(spinUntil([&] { return name->hasFocus(); }));
      QTest::keyClicks(name, "Ukjent");

      switch (c.act) {
        case Act::Ok: QTest::mouseClick(backend.control(h, "OK"), Qt::LeftButton); break;
        case Act::Toolbar: QTest::mouseClick(backend.control(h, "TOOLBUTTON"), Qt::LeftButton); break;
        case Act::Shortcut: QTest::keyClick(name, Qt::Key_L, Qt::ControlModifier); break;
        case Act::Tab: QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center()); break;
        case Act::Esc: QTest::keyClick(name, Qt::Key_Escape); break;
        case Act::CloseBox: top->close(); break;
        case Act::Lookup: QTest::mouseClick(backend.control(h, "LOOKUP"), Qt::LeftButton); break;
      }
      ASSERT_TRUE(spinUntil([&] { return seen.picker != 0 && backend.widget(seen.picker) &&
                                         backend.widget(seen.picker)->isVisible(); }));
      const ui::WindowHandle picker = seen.picker;
      QTest::mouseClick(backend.control(picker, choose ? "VELG" : "LUKK"), Qt::LeftButton);

      auto settled = [&] {
        auto mb = tav::thread::mailboxOf(ui::ownerOf(h));
        return seen.picker == 0 && (!mb || mb->idle());
      };
      const bool goesOn = choose && *c.seen;
      if (goesOn) {
        ASSERT_TRUE(spinUntil([&] {
          std::lock_guard<std::mutex> g(seen.m);
          return !seen.acts.empty();
        }));
      } else {
        ASSERT_TRUE(spinUntil([&] { return settled() && (choose || QApplication::focusWidget() == name); }));
      }
      {
        std::lock_guard<std::mutex> g(seen.m);
        EXPECT_EQ(seen.pickers, 1);
        EXPECT_EQ(seen.acts, goesOn ? std::vector<std::string>{c.seen} : std::vector<std::string>{});
        EXPECT_EQ(seen.name, choose ? "Valgt" : "Ukjent");
      }
      if (!choose) {
        EXPECT_TRUE(top->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), name);
        EXPECT_EQ(name->text(), "Ukjent");
        EXPECT_TRUE(spinUntil([&] { return tabs->currentIndex() == 0; })) << "the tab clicked stays in front";
      }
      // The window takes input again once the picker is gone from the
      // screen too: a close before that is refused.
      ASSERT_TRUE(spinUntil([&] { return !backend.widget(picker); }));
      if (backend.widget(h)) backend.widget(h)->close();
      ASSERT_TRUE(proc.wait());
    }
}

}  // namespace
