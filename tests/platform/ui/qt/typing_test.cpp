// What a user types reaches the procedure before whatever the user does
// next, through real key and mouse events on the Qt screen (offscreen): each
// kind of input control, left by each way a user leaves it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/text/picture.h"
#include "platform/thread/thread.h"
#include "platform/ui/qt/backend.h"
#include "platform/ui/qt/list.h"
#include "platform/ui/window.h"
#include "qt_combo.h"
#include "qt_offscreen.h"
#include "qt_windows.h"

namespace ui = tav::ui;
using ui::Ev;

namespace {

using tav::testing::app;
using tav::testing::spinUntil;

// The procedure's window once it shows (its `seen` names it), made the
// active one; 0 when it never showed or was never activated.
template <class Seen>
ui::WindowHandle shownActive(ui::qt::QtBackend& backend, Seen& seen) {
  ui::WindowHandle h = 0;
  if (!spinUntil([&] {
        std::lock_guard<std::mutex> g(seen.m);
        h = seen.window;
        return h != 0 && backend.widget(h) && backend.widget(h)->isVisible();
      }))
    return 0;
  QWidget* top = backend.widget(h);
  top->activateWindow();
  return QTest::qWaitForWindowActive(top, tav::testing::kGiveUpMs) ? h : 0;
}

// The variables of the window below and the values they held when the
// procedure saw the user's first act after typing.
struct Seen {
  std::mutex m;
  std::map<std::string, std::string> now;    // control -> its variable as last accepted
  std::map<std::string, std::string> atAct;  // the same when the act arrived
  std::string act;                           // that act: a control's id, or "close"
  ui::WindowHandle window = 0;
};

// One window with an input control of each kind on its first tab, an empty
// second tab, a toolbar button, a menu item with a shortcut, OK, and a list
// whose first cell is open in its editor.
void procedure(Seen& seen) {
  std::string entry, memo, combo, drop = "a", check = "0", option = "x", cell = "Gammel";
  int spin = 5;
  ui::Window w("Skriving");
  w.menu("MENU", "&Valg").item("MENUITEM", "&Lagre").shortcut("Ctrl+L");
  w.toolbar("TOOLBAR").button("TOOLBUTTON", "Verktøy");
  auto& sheet = w.sheet("SHEET");
  auto& t1 = sheet.tab("TAB1", "Felter");
  t1.prompt("ENTRY_PROMPT", "Tekst:");
  t1.entry("ENTRY", ui::bind(entry), "@s20");
  t1.prompt("MEMO_PROMPT", "Kommentar:");
  t1.memo("MEMO", ui::bind(memo), 4);
  t1.prompt("SPIN_PROMPT", "Antall:");
  t1.spin("SPIN", ui::bind(spin), "@n3", 0, 999);
  t1.prompt("DROP_PROMPT", "Valg:");
  t1.dropList("DROP", ui::bind(drop)).choices({"Alfa", "Beta", "Gamma"}, {"a", "b", "c"});
  t1.prompt("COMBO_PROMPT", "Fritt:");
  t1.combo("COMBO", ui::bind(combo), "@s20").choices({"Ett", "To"});
  t1.check("CHECK", "Ferdig", ui::bind(check)).values("1", "0");
  auto& opt = t1.option("OPTION", "Type", ui::bind(option));
  opt.radio("RADIO_X", "X", "x");
  opt.radio("RADIO_Y", "Y", "y");
  ui::ListFormat f;
  f.add({"Navn", 20});
  t1.list("LIST", f, 3).rows({{ui::Cell{"Gammel"}}});
  sheet.tab("TAB2", "Annet").prompt("EMPTY", "Ingenting her");
  w.button("OK", "OK");

  auto values = [&] {
    return std::map<std::string, std::string>{{"ENTRY", entry},  {"MEMO", memo},     {"SPIN", std::to_string(spin)},
                                              {"DROP", drop},    {"COMBO", combo},   {"CHECK", check},
                                              {"OPTION", option}, {"LIST", cell}};
  };
  while (auto ev = w.accept()) {
    if (ev->is(Ev::OpenWindow)) {
      w["LIST"].edit(1, 1, ui::bind(cell));
      std::lock_guard<std::mutex> g(seen.m);
      seen.window = w.handle();
    }
    const bool typed = (ev->kind == Ev::Accepted && ev->control != "OK" && ev->control != "TOOLBUTTON" &&
                        ev->control != "MENUITEM") ||
                       ev->kind == Ev::EditLeave || ev->kind == Ev::EditKey;
    const bool act = !typed && (ev->kind == Ev::Accepted || ev->kind == Ev::NewSelection ||
                                ev->kind == Ev::CloseWindow);
    std::lock_guard<std::mutex> g(seen.m);
    seen.now = values();
    if (act && seen.act.empty()) {
      seen.act = ev->kind == Ev::CloseWindow ? "close" : ev->control;
      seen.atAct = values();
    }
  }
}

// How a user leaves what was typed.
enum class Leave { Ok, Toolbar, Shortcut, Tab, CloseBox, OtherWindow };
const char* name(Leave l) {
  switch (l) {
    case Leave::Ok: return "OK";
    case Leave::Toolbar: return "toolbar";
    case Leave::Shortcut: return "shortcut";
    case Leave::Tab: return "tab";
    case Leave::CloseBox: return "close box";
    case Leave::OtherWindow: return "other window";
  }
  return "";
}

struct Case {
  const char* control;
  std::function<void(ui::qt::QtBackend&, ui::WindowHandle)> type;
  std::string expected;
};

QWidget* ctl(ui::qt::QtBackend& b, ui::WindowHandle h, const char* id) { return b.control(h, id); }

void clickInto(QWidget* w) {
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(spinUntil([w] { return w->hasFocus() || (w->focusProxy() && w->focusProxy()->hasFocus()); }));
}

// A check box or radio button takes a click on its box, at its left.
void clickBox(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2)); }

const Case kCases[] = {
    {"ENTRY",
     [](auto& b, auto h) {
       clickInto(ctl(b, h, "ENTRY"));
       QTest::keyClicks(ctl(b, h, "ENTRY"), "Bygg AS");
     },
     "Bygg AS"},
    {"MEMO",
     [](auto& b, auto h) {
       auto* m = qobject_cast<QPlainTextEdit*>(ctl(b, h, "MEMO"));
       clickInto(m->viewport());
       QTest::keyClicks(m, "Byggestart");
       QTest::keyClick(m, Qt::Key_Return);
       QTest::keyClicks(m, "i mars");
     },
     "Byggestart\ni mars"},
    {"SPIN",
     [](auto& b, auto h) {
       auto* s = ctl(b, h, "SPIN");
       clickInto(s);
       QTest::keyClick(s, Qt::Key_A, Qt::ControlModifier);
       QTest::keyClicks(s, "42");
     },
     "42"},
    {"DROP",
     [](auto& b, auto h) {
       // Tabbed into: a click would open its list.
       auto* d = ctl(b, h, "DROP");
       d->setFocus(Qt::TabFocusReason);
       ASSERT_TRUE(spinUntil([d] { return d->hasFocus(); }));
       QTest::keyClick(d, Qt::Key_Down);
     },
     "b"},
    {"COMBO",
     [](auto& b, auto h) {
       auto* c = qobject_cast<QComboBox*>(ctl(b, h, "COMBO"));
       clickInto(c->lineEdit());
       QTest::keyClicks(c->lineEdit(), "Tre");
     },
     "Tre"},
    {"CHECK", [](auto& b, auto h) { clickBox(ctl(b, h, "CHECK")); }, "1"},
    {"OPTION", [](auto& b, auto h) { clickBox(ctl(b, h, "RADIO_Y")); }, "y"},
    {"LIST",
     [](auto& b, auto h) {
       auto* view = qobject_cast<ui::qt::ListBox*>(ctl(b, h, "LIST"))->view();
       ASSERT_TRUE(spinUntil([view] { return view->editor() != nullptr; }));
       QLineEdit* e = view->editor();
       e->setFocus();
       ASSERT_TRUE(spinUntil([e] { return e->hasFocus(); }));
       QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
       QTest::keyClicks(e, "Ny");
     },
     "Ny"},
};

TEST(QtTyping, WhatIsTypedReachesTheProcedureBeforeTheNextAct) {
  app();
  ui::qt::QtBackend backend;
  ui::setBackend(&backend);
  QWidget other;  // another window of the program for the user to go to
  other.setWindowTitle("Annet vindu");
  other.resize(200, 100);
  other.show();

  for (Leave leave : {Leave::Ok, Leave::Toolbar, Leave::Shortcut, Leave::Tab, Leave::CloseBox, Leave::OtherWindow})
    for (const Case& c : kCases) {
      // Going to another window leaves an in-place editor's row open: its
      // text waits there for the user's return.
      if (leave == Leave::OtherWindow && std::string(c.control) == "LIST") continue;
      SCOPED_TRACE(std::string(c.control) + " left by " + name(leave));
      Seen seen;
      tav::testing::Started proc([&seen] { procedure(seen); });
      const ui::WindowHandle h = shownActive(backend, seen);
      ASSERT_NE(h, 0u);
      QWidget* top = backend.widget(h);
      c.type(backend, h);
      if (::testing::Test::HasFatalFailure()) return;

      switch (leave) {
        case Leave::Ok:
          QTest::mouseClick(ctl(backend, h, "OK"), Qt::LeftButton);
          break;
        case Leave::Toolbar:
          QTest::mouseClick(ctl(backend, h, "TOOLBUTTON"), Qt::LeftButton);
          break;
        case Leave::Shortcut:
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
          break;
        case Leave::Tab: {
          QTabBar* bar = qobject_cast<QTabWidget*>(ctl(backend, h, "SHEET"))->tabBar();
          QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
          break;
        }
        case Leave::CloseBox:
          top->close();
          break;
        case Leave::OtherWindow:
          other.activateWindow();
          ASSERT_TRUE(QTest::qWaitForWindowActive(&other, tav::testing::kGiveUpMs));
          break;
      }
      if (leave == Leave::OtherWindow) {
        EXPECT_TRUE(spinUntil([&] {
          std::lock_guard<std::mutex> g(seen.m);
          return seen.now[c.control] == c.expected;
        })) << "holds '" << seen.now[c.control] << "'";
      } else {
        ASSERT_TRUE(spinUntil([&] {
          std::lock_guard<std::mutex> g(seen.m);
          return !seen.act.empty();
        }));
        std::lock_guard<std::mutex> g(seen.m);
        EXPECT_EQ(seen.atAct[c.control], c.expected) << "when " << seen.act << " arrived";
      }
      if (leave != Leave::CloseBox) {
        top->activateWindow();
        top->close();
      }
      ASSERT_TRUE(proc.wait());
    }
  ui::setBackend(nullptr);
}

// An editable combo completes what is typed from its choices ("E" shows
// "Endring"). What it shows when the user leaves it is handed over, however
// the text got there and however the box is left; what the procedure itself
// put there is never handed back as if typed.
struct ComboSeen {
  std::mutex m;
  std::vector<std::string> log;  // "COMBO=<value>" for each hand-over, else the control acted on
  ui::WindowHandle window = 0;
};

// How the user leaves the combo: a click into the window's list or on a
// button, Tab, Enter, or not at all.
enum class LeaveCombo { List, Button, Tab, Enter, None };

void leaveCombo(ui::qt::QtBackend& backend, ui::WindowHandle h, QComboBox* box, LeaveCombo how) {
  switch (how) {
    case LeaveCombo::List: {
      auto* view = qobject_cast<ui::qt::ListBox*>(ctl(backend, h, "LIST"))->view();
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
      break;
    }
    case LeaveCombo::Button:
      QTest::mouseClick(ctl(backend, h, "NY"), Qt::LeftButton);
      break;
    case LeaveCombo::Tab:
      QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
      break;
    case LeaveCombo::Enter:
      QTest::keyClick(box->lineEdit(), Qt::Key_Return);
      break;
    case LeaveCombo::None:
      break;
  }
}


void comboProcedure(ComboSeen& seen, std::string shown) {
  std::string combo = shown, after;
  ui::Window w("Kombinasjon");
  w.prompt("COMBO_PROMPT", "Type:");
  w.combo("COMBO", ui::bind(combo), "@s50").choices({"Endring", "Tillegg"});
  w.prompt("AFTER_PROMPT", "Neste:");
  w.entry("AFTER", ui::bind(after), "@s20");
  ui::ListFormat f;
  f.add({"Navn", 20});
  w.list("LIST", f, 3).rows({{ui::Cell{"Brev"}}, {ui::Cell{"Svar"}}});
  auto& buttons = w.row();
  buttons.button("NY", "&Ny");
  buttons.button("OK", "OK").defaultButton();
  while (auto ev = w.accept()) {
    std::lock_guard<std::mutex> g(seen.m);
    if (ev->is(Ev::OpenWindow)) seen.window = w.handle();
    if (ev->accepted("COMBO"))
      seen.log.push_back("COMBO=" + combo);
    else if (ev->kind == Ev::Accepted || ev->kind == Ev::NewSelection)
      seen.log.push_back(ev->control);
    // The procedure shows a value of its own: the user's next leaving of
    // the box must not hand it back.
    if (ev->accepted("NY")) combo = "Tillegg";
  }
}

TEST(QtTyping, AComboHandsOverWhatItShowsWhenLeftHoweverTheTextCame) {
  app();
  ui::qt::QtBackend backend;
  ui::setBackend(&backend);
  struct Case {
    const char* what;
    std::string shown;  // what the procedure shows in the box at first
    const char* typed;  // "" blanks the box; null types nothing: the box is only clicked into
    LeaveCombo leave;
    std::vector<std::string> log;
    bool down = false;  // the next choice taken with the Down key
  };
  const Case cases[] = {
      {"completed, then a click into the list", "", "E", LeaveCombo::List, {"COMBO=Endring", "LIST"}},
      {"completed, then a click on a button", "", "E", LeaveCombo::Button, {"COMBO=Endring", "NY"}},
      {"completed, then Tab", "", "E", LeaveCombo::Tab, {"COMBO=Endring"}},
      {"completed, then Enter", "", "E", LeaveCombo::Enter, {"COMBO=Endring", "OK"}},
      {"the whole word, then a click on a button", "", "Endring", LeaveCombo::Button, {"COMBO=Endring", "NY"}},
      {"a type that does not complete", "", "Xy", LeaveCombo::Button, {"COMBO=Xy", "NY"}},
      {"what was shown blanked", "Endring", "", LeaveCombo::Button, {"COMBO=", "NY"}},
      {"nothing typed over what the procedure showed", "Endring", nullptr, LeaveCombo::Button, {"NY"}},
      {"the next choice taken with the Down key", "Endring", nullptr, LeaveCombo::Button, {"COMBO=Tillegg", "NY"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComboSeen seen;
    tav::testing::Started proc([&seen, shown = c.shown] { comboProcedure(seen, shown); });
    const ui::WindowHandle h = shownActive(backend, seen);
    ASSERT_NE(h, 0u);
    auto* box = qobject_cast<QComboBox*>(ctl(backend, h, "COMBO"));
    ASSERT_TRUE(spinUntil([&] { return box->currentText().toStdString() == c.shown; }));
    clickInto(box->lineEdit());
    if (c.typed) {
      QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
      if (*c.typed)
        QTest::keyClicks(box->lineEdit(), c.typed);
      else
        QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    }
    if (c.down) QTest::keyClick(box->lineEdit(), Qt::Key_Down);
    leaveCombo(backend, h, box, c.leave);
    auto log = [&] {
      std::lock_guard<std::mutex> g(seen.m);
      return seen.log;
    };
    EXPECT_TRUE(spinUntil([&] { return log() == c.log; })) << ::testing::PrintToString(log());
    if (c.leave == LeaveCombo::Button) {
      // The procedure's own value is shown; going through the box again
      // without typing hands nothing over.
      ASSERT_TRUE(spinUntil([&] { return box->currentText() == "Tillegg"; }));
      clickInto(box->lineEdit());
      clickInto(ctl(backend, h, "AFTER"));
      QTest::mouseClick(ctl(backend, h, "OK"), Qt::LeftButton);
      std::vector<std::string> then = c.log;
      then.push_back("OK");
      EXPECT_TRUE(spinUntil([&] { return log() == then; })) << ::testing::PrintToString(log());
    }
    backend.widget(h)->close();
    ASSERT_TRUE(proc.wait());
  }
  ui::setBackend(nullptr);
}

// A combo whose choices carry codes beside their names (a group type and
// its name) shows them as columns in its open list and the code in the box,
// and hands over the code of the row chosen, whether it was picked with the
// mouse or the keys, or typed whole or completed, in either letter case;
// a code that is no row goes as typed, for the procedure to refuse.
void codeProcedure(ComboSeen& seen, std::string shown) {
  tav::Str<4> code;
  code = shown;
  std::string after;
  ui::Window w("Koder");
  w.prompt("COMBO_PROMPT", "Gruppetype:");
  w.combo("COMBO", ui::bind(code), "@s4")
      .choices({"BK\tByggekomité", "BM\tByggemøte", "PG\tProsjektgruppe"}, {"BK", "BM", "PG"});
  w.prompt("AFTER_PROMPT", "Neste:");
  w.entry("AFTER", ui::bind(after), "@s20");
  auto& buttons = w.row();
  buttons.button("NY", "&Ny");
  buttons.button("OK", "OK").defaultButton();
  while (auto ev = w.accept()) {
    std::lock_guard<std::mutex> g(seen.m);
    if (ev->is(Ev::OpenWindow)) seen.window = w.handle();
    if (ev->accepted("COMBO"))
      seen.log.push_back("COMBO=" + code.clip());
    else if (ev->kind == Ev::Accepted)
      seen.log.push_back(ev->control);
  }
}

TEST(QtTyping, AComboOfCodesHandsOverTheCodeOfTheRowTypedOrPicked) {
  app();
  ui::qt::QtBackend backend;
  ui::setBackend(&backend);
  struct Case {
    const char* what;
    const char* shown;  // the code the procedure shows at first
    const char* typed;  // null: nothing typed
    int picked;         // a row (0-based) clicked in the open list; -1 none
    bool down;          // the next row taken with the Down key
    LeaveCombo leave;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"a letter completed to the first code, then Tab", "PG", "B", -1, false, LeaveCombo::Tab, {"COMBO=BK"}},
      {"a code typed whole, then Tab", "BK", "BM", -1, false, LeaveCombo::Tab, {"COMBO=BM"}},
      {"a code typed in small letters, then a button", "BK", "pg", -1, false, LeaveCombo::Button, {"COMBO=PG", "NY"}},
      {"a code typed whole, then Enter", "BK", "PG", -1, false, LeaveCombo::Enter, {"COMBO=PG", "OK"}},
      {"a row clicked in the open list", "BK", nullptr, 1, false, LeaveCombo::None, {"COMBO=BM"}},
      {"a row clicked, then a button", "BK", nullptr, 2, false, LeaveCombo::Button, {"COMBO=PG", "NY"}},
      {"the next row taken with the Down key", "BK", nullptr, -1, true, LeaveCombo::Button, {"COMBO=BM", "NY"}},
      {"a code that is no row", "BK", "ZZ", -1, false, LeaveCombo::Button, {"COMBO=ZZ", "NY"}},
      {"nothing typed over the code shown", "BM", nullptr, -1, false, LeaveCombo::Button, {"NY"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComboSeen seen;
    tav::testing::Started proc([&seen, shown = std::string(c.shown)] { codeProcedure(seen, shown); });
    const ui::WindowHandle h = shownActive(backend, seen);
    ASSERT_NE(h, 0u);
    auto* box = qobject_cast<QComboBox*>(ctl(backend, h, "COMBO"));
    // The box shows the code of the procedure's value, not the row's text.
    ASSERT_TRUE(spinUntil([&] { return box->currentText().toStdString() == c.shown; }))
        << box->currentText().toStdString();
    clickInto(box->lineEdit());
    if (c.typed) {
      QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box->lineEdit(), c.typed);
    }
    if (c.down) QTest::keyClick(box->lineEdit(), Qt::Key_Down);
    if (c.picked >= 0) {
      // Opened with a click on its arrow; the row clicked a moment later.
      QAbstractItemView* view = tav::testing::openComboList(box);
      ASSERT_NE(view, nullptr);
      QTest::qWait(QApplication::doubleClickInterval() + 100);
      // Its rows in two columns: the code and the name beside it.
      EXPECT_EQ(view->model()->columnCount(), 2);
      EXPECT_EQ(view->model()->index(c.picked, 1).data().toString().isEmpty(), false);
      const QRect row = view->visualRect(view->model()->index(c.picked, 0));
      QTest::mouseMove(view->viewport(), row.center());
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
      ASSERT_TRUE(spinUntil([&] { return !view->isVisible(); }));
    }
    leaveCombo(backend, h, box, c.leave);
    auto log = [&] {
      std::lock_guard<std::mutex> g(seen.m);
      return seen.log;
    };
    EXPECT_TRUE(spinUntil([&] { return log() == c.log; })) << ::testing::PrintToString(log());
    // What the procedure took shows as its code, and is not handed back.
    const std::string taken = c.log.front() == "NY" ? c.shown : c.log.front().substr(6);
    EXPECT_TRUE(spinUntil([&] { return box->currentText().toStdString() == taken; }))
        << box->currentText().toStdString();
    clickInto(ctl(backend, h, "AFTER"));
    QTest::mouseClick(ctl(backend, h, "OK"), Qt::LeftButton);
    std::vector<std::string> then = c.log;
    then.push_back("OK");
    EXPECT_TRUE(spinUntil([&] { return log() == then; })) << ::testing::PrintToString(log());
    backend.widget(h)->close();
    ASSERT_TRUE(proc.wait());
  }
  ui::setBackend(nullptr);
}

// A frame's toolbar button may close or cover every window: what was typed
// in its MDI children reaches their procedures first, though the click
// takes the focus from none of them.
TEST(QtTyping, AFrameCommandTakesTheTypingOfItsChildWindows) {
  std::atomic<ui::WindowHandle> frameWin{0}, childWin{0};
  std::atomic<bool> pressed{false};
  tav::testing::FramedScreen screen([](ui::Window& w) { w.toolbar("TOOLBAR").button("FRAMEBUTTON", "Budsjett"); },
                                    [&](ui::Window& w, const ui::Event& ev) {
                                      if (ev.is(Ev::OpenWindow)) frameWin = w.handle();
                                      if (ev.accepted("FRAMEBUTTON")) pressed = true;
                                    });
  ui::qt::QtBackend& backend = screen.backend;
  ASSERT_TRUE(spinUntil([&] { return frameWin != 0 && backend.frame() && backend.frame()->isVisible(); }));
  backend.frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(backend.frame(), tav::testing::kGiveUpMs));

  std::mutex m;
  std::string memo, entry, atPress;
  tav::testing::Started child([&] {
    std::string mm, ee;
    ui::Window w("Skjema");
    w.memo("MEMO", ui::bind(mm), 4);
    w.entry("ENTRY", ui::bind(ee), "@s20");
    while (auto ev = w.accept()) {
      if (ev->is(Ev::OpenWindow)) childWin = w.handle();
      std::lock_guard<std::mutex> g(m);
      memo = mm;
      entry = ee;
    }
  });
  ASSERT_TRUE(spinUntil([&] { return childWin != 0 && backend.control(childWin, "MEMO"); }));
  for (const char* id : {"MEMO", "ENTRY"}) {
    SCOPED_TRACE(id);
    QWidget* w = backend.control(childWin, id);
    auto* memoBox = qobject_cast<QPlainTextEdit*>(w);
    clickInto(memoBox ? memoBox->viewport() : w);
    QTest::keyClicks(w, "Skrevet i barnet");
    pressed = false;
    QTest::mouseClick(backend.control(frameWin, "FRAMEBUTTON"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return pressed.load(); }));
    EXPECT_TRUE(w->hasFocus() || w->isAncestorOf(QApplication::focusWidget())) << "the click took no focus";
    EXPECT_TRUE(spinUntil([&] {
      std::lock_guard<std::mutex> g(m);
      return (memoBox ? memo : entry) == "Skrevet i barnet";
    }));
  }
  backend.widget(childWin)->close();
  ASSERT_TRUE(child.wait());
}

// A date field whose picture shows a two-digit year ("@d05.B", "@d5.B"; an
// entry or an in-place editor) takes a date typed in full, its year in four
// digits, and no eleventh character: stored as typed and shown in its picture
// once left. A year that picture would show as another is refused when the
// field is left, heard, the field to type again, never turned into another
// date.
struct DateSeen {
  std::mutex m;
  std::vector<std::string> log;  // "<control>=<date stored>", or "Rejected <control>"
  ui::WindowHandle window = 0;
  void add(std::string s) {
    std::lock_guard<std::mutex> g(m);
    log.push_back(std::move(s));
  }
};

void dateProcedure(DateSeen& seen) {
  int32_t day = 0, shortDay = 0, cellDay = 0;
  std::string after;
  ui::Window w("Datoer");
  w.prompt("DAY_PROMPT", "Dato:");
  w.entry("DAY", ui::bind(day), "@d05.B");
  w.prompt("SHORTDAY_PROMPT", "Kort dato:");
  w.entry("SHORTDAY", ui::bind(shortDay), "@d5.B");
  ui::ListFormat f;
  f.add({"Dato", 8, ui::Align::Left, "@d05.B"});
  auto& list = w.list("DAYLIST", f, 3);
  list.rows({{ui::Cell{""}}}).select(1);
  w.prompt("AFTER_PROMPT", "Neste:");
  w.entry("AFTER", ui::bind(after), "@s20");
  auto date = [](int32_t d) { return tav::formatPicture("@d06.", d); };
  while (auto ev = w.accept()) {
    if (ev->is(Ev::OpenWindow)) {
      list.edit(1, 1, ui::bind(cellDay), "@d05.B");
      std::lock_guard<std::mutex> g(seen.m);
      seen.window = w.handle();
    } else if (ev->accepted("DAY")) {
      seen.add("DAY=" + date(day));
    } else if (ev->accepted("SHORTDAY")) {
      seen.add("SHORTDAY=" + date(shortDay));
    } else if (ev->kind == Ev::EditKey) {
      // The row ends, its cell showing the date as the list shows it.
      seen.add("DAYLIST=" + date(cellDay));
      list.endEdit();
      list.rows({{ui::Cell{tav::formatPicture("@d05.B", cellDay)}}});
    } else if (ev->kind == Ev::Rejected) {
      // As the forms answer it: heard, and the field to type again (an
      // in-place editor stays open on its cell).
      seen.add("Rejected " + ev->control);
      ui::beep();
      if (ev->control != "DAYLIST") w.select(ev->control);
    }
  }
}

TEST(QtTyping, ADateTakesItsYearTypedInFourDigits) {
  app();
  ui::qt::QtBackend backend;
  ui::setBackend(&backend);
  struct Typed {
    const char* typed;
    const char* taken;  // as stored; "": refused when left
    const char* shows;  // once left, in "@d05.B" ("@d5.B" leaves out the day's leading zero)
    bool heard;         // a key refused as it was typed
  } const typings[] = {
      {"15.03.2025", "15.03.2025", "15.03.25", false}, {"1.3.2025", "01.03.2025", "01.03.25", false},
      {"15032025", "15.03.2025", "15.03.25", false},   {"150325", "15.03.2025", "15.03.25", false},
      {"15.03.25", "15.03.2025", "15.03.25", false},   {"15.03.1925", "", "", false},
      {"15.03.20251", "15.03.2025", "15.03.25", true},
  };
  for (const char* control : {"DAY", "SHORTDAY", "DAYLIST"})
    for (const Typed& t : typings) {
      SCOPED_TRACE(std::string(control) + " " + t.typed);
      const bool list = std::string(control) == "DAYLIST";
      DateSeen seen;
      tav::testing::Started proc([&seen] { dateProcedure(seen); });
      const ui::WindowHandle h = shownActive(backend, seen);
      ASSERT_NE(h, 0u);
      QWidget* top = backend.widget(h);
      ui::qt::ListView* view = qobject_cast<ui::qt::ListBox*>(ctl(backend, h, "DAYLIST"))->view();
      QLineEdit* e = nullptr;
      if (list) {
        ASSERT_TRUE(spinUntil([view] { return view->editor() != nullptr; }));
        e = view->editor();
        e->setFocus();
        ASSERT_TRUE(spinUntil([e] { return e->hasFocus(); }));
      } else {
        e = qobject_cast<QLineEdit*>(ctl(backend, h, control));
        clickInto(e);
        if (::testing::Test::HasFatalFailure()) return;
      }
      QSignalSpy heard(e, &QLineEdit::inputRejected);
      const int beeps = backend.beeps();
      QTest::keyClicks(e, t.typed);
      EXPECT_EQ(e->text().toStdString(), std::string(t.typed).substr(0, 10));
      EXPECT_EQ(!heard.isEmpty(), t.heard);
      QTest::keyClick(e, Qt::Key_Tab);

      const std::string said = *t.taken ? std::string(control) + "=" + t.taken : "Rejected " + std::string(control);
      EXPECT_TRUE(spinUntil([&] {
        std::lock_guard<std::mutex> g(seen.m);
        return !seen.log.empty();
      }));
      {
        std::lock_guard<std::mutex> g(seen.m);
        EXPECT_EQ(seen.log, std::vector<std::string>{said});
      }
      if (*t.taken) {
        std::string shows = t.shows;
        if (std::string(control) == "SHORTDAY" && shows[0] == '0') shows.erase(0, 1);
        auto shown = [&] {
          return (list ? view->model()->index(0, 0).data().toString() : e->text()).trimmed().toStdString();
        };
        EXPECT_TRUE(spinUntil([&] { return shown() == shows; })) << "shows '" << shown() << "'";
      } else {
        // Heard, and the field keeps the focus, showing no other date: an
        // entry what it held (nothing), an in-place editor what was typed.
        EXPECT_TRUE(spinUntil([&] { return backend.beeps() > beeps && e->hasFocus(); }));
        EXPECT_EQ(e->text().toStdString(), list ? t.typed : "");
      }
      // Closed with nothing in the field: a date refused there would keep it open.
      if (!*t.taken) e->clear();
      top->close();
      ASSERT_TRUE(proc.wait());
    }
  ui::setBackend(nullptr);
}

}  // namespace
