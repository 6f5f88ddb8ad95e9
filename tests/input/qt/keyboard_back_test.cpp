// Where the keyboard is once a window takes input again after a wait: a
// popup, the calendar, a file dialog, a lock's message, a sub-window. The
// control that had it before has it again, and the next key acts there: a
// list moves, a key typed lands in no other field, Esc does what it does in
// the form. A sheet's tab bar with the keyboard takes Esc and Enter as the
// form's fields do. The program itself with its frame, keys and clicks
// handed to the window system.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "alerts/alerts.h"
#include "app/procedures.h"
#include "budget/windows.h"
#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/requests.h"
#include "input/qt/burst.h"
#include "other_station_lock.h"
#include "platform/thread/mailbox.h"
#include "qt_windows.h"
#include "registers/qt/program.h"
#include "registers/registers.h"

namespace fw = tav::framework;
namespace ui = tav::ui;
using namespace tav::dict;
using tav::testing::burst;
using tav::testing::click;
using tav::testing::key;
using tav::testing::openMessage;
using tav::testing::press;
using tav::testing::spinUntil;
using tav::testing::Stroke;

namespace {

// The popup menu a procedure waits on, once it is up.
QMenu* procedureMenu() {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  return menu && menu->property("tavRequest").isValid() ? menu : nullptr;
}

// The sheet `w` stands in, innermost, and brings forward the page of every
// sheet it stands in; null when it stands in none.
QTabWidget* showPage(QWidget* w) {
  QTabWidget* inner = nullptr;
  std::vector<std::pair<QTabWidget*, int>> sheets;
  for (QWidget* p = w; p && p->parentWidget(); p = p->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget()))
      if (const int i = tabs->indexOf(p); i >= 0) sheets.emplace_back(tabs, i);
  for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
    if (it->first->currentIndex() != it->second) {
      QTabBar* bar = it->first->tabBar();
      click(bar, bar->tabRect(it->second).center());
      EXPECT_TRUE(spinUntil([&] { return it->first->currentIndex() == it->second; }));
    }
  }
  if (!sheets.empty()) inner = sheets.front().first;
  return inner;
}

// A form to change the first record of FILE, on that record's project.
#define CHANGE(FILE, REC, FORM)       \
  [] {                                \
    OpenFiles f{FILE};                \
    REC.reget(1);                     \
    Thr_Oppdrag_Nr = REC.OPPDRAG_NR;  \
    Thr_Request = fw::kChange;        \
    FORM();                           \
  }

// How the wait comes and goes, all by the keyboard but where a click is said.
enum class Wait {
  PopupRightEsc,           // the right button on a row; Esc
  PopupRightClickOutside,  // the right button on a row; a click outside the window
  PopupAppsEsc,            // the Apps key; Esc
  PopupAppsClickOutside,   // the Apps key; a click outside the window
  OtherLayerElsewhere,     // a wait on a window of another layer (the print preview) during which the user
                           // clicks into another window, which keeps the activation and the keyboard when
                           // the wait ends; then a click on this window's title bar ...
  OtherLayerElsewhereField,  // ... or into `back`, a field of it
  CalendarEsc,             // Space on the calendar button; Esc in the calendar
  CalendarEnter,           // Space on the calendar button; Right, Enter in the calendar (the next day chosen)
  FileDialogEsc,           // Space on the "..." button; Esc in the file dialog
  LockMessage,             // Enter (OK) under another station's lock; Enter on its message
  SubWindowEsc,            // Space on the button; Esc in the window it opens
  LookupEsc,               // a code no record has typed, Tab; Esc in the picker that opens
  None,                    // no wait: the tab bar given the keyboard
};

// What the next keys do, after a "7" typed where the case says: it lands in
// the control that had the keyboard (a field) or nowhere.
enum class Then {
  ListMoves,   // Down, Down: the list's highlight moves two records on
  EscCloses,   // Esc closes the window
  EscAsks,     // Esc asks the form's closing question (a change was made)
  EnterSaves,  // Enter presses OK: the window closes without a question, its change stored
};

// The control a widget of the window stands for.
std::string idOf(const QWidget* w) {
  for (; w; w = w->parentWidget())
    if (const QVariant id = w->property("tavId"); id.isValid()) return id.toString().toStdString();
  return {};
}

struct Case {
  const char* what;
  std::function<void()> open;  // on a thread of its own; null: `command` of the frame
  const char* command;
  const char* holds;      // a control of the window
  const char* typed;      // typed into `typedInto` first, and Tab ("": nothing changed)
  const char* typedInto;
  const char* had;        // has the keyboard before the wait (and after it); "TABBAR": the sheet's tab bar
  Wait wait;
  const char* back;       // has the keyboard after the wait, where the user clicked ("": `had`)
  bool seven;             // "7" typed before the next keys
  Then then;
};

void Customer() {
  OpenFiles f{File_Kunder};
  KUN.reget(1);
  Thr_Request = fw::kChange;
  tav::registers::FormKunde();
}

const Case kCases[] = {
    {"customer list, the right button, Esc", nullptr, "FILEKUNDER", "GLO_FILTER", "", "", "LIST",
     Wait::PopupRightEsc, "", false, Then::ListMoves},
    {"customer list, the right button, a click outside", nullptr, "FILEKUNDER", "GLO_FILTER", "", "", "LIST",
     Wait::PopupRightClickOutside, "", false, Then::ListMoves},
    {"customer list, the Apps key, Esc", nullptr, "FILEKUNDER", "GLO_FILTER", "", "", "LIST", Wait::PopupAppsEsc, "",
     false, Then::ListMoves},
    {"customer list, the Apps key, a click outside", nullptr, "FILEKUNDER", "GLO_FILTER", "", "", "LIST",
     Wait::PopupAppsClickOutside, "", false, Then::ListMoves},
    {"customer list, a print preview while the supplier list is used, then back", nullptr, "FILEKUNDER",
     "GLO_FILTER", "", "", "LIST", Wait::OtherLayerElsewhere, "", false, Then::ListMoves},
    {"customer list, a print preview while the supplier list is used, then a click into its filter", nullptr,
     "FILEKUNDER", "GLO_FILTER", "", "", "LIST", Wait::OtherLayerElsewhereField, "GLO_FILTER", true,
     Then::EscCloses},
    {"alert case (no tabs), the calendar, Esc", CHANGE(File_Varsel, VAR, tav::alerts::FormVarsel), "", "VAR_SAK_NR",
     "", "", "CALENDAR", Wait::CalendarEsc, "", true, Then::EscCloses},
    {"alert case (no tabs), the calendar, Enter", CHANGE(File_Varsel, VAR, tav::alerts::FormVarsel), "",
     "VAR_SAK_NR", "", "", "CALENDAR", Wait::CalendarEnter, "", true, Then::EscAsks},
    {"alert notice (tabs), the calendar, Esc", CHANGE(File_Varsel_L, V_L, tav::alerts::FormVarsel_L), "",
     "V_L_TEKST", "", "", "CALENDAR_DATO", Wait::CalendarEsc, "", true, Then::EscCloses},
    {"alert notice (tabs), the calendar, Enter", CHANGE(File_Varsel_L, V_L, tav::alerts::FormVarsel_L), "",
     "V_L_TEKST", "", "", "CALENDAR_DATO", Wait::CalendarEnter, "", true, Then::EscAsks},
    {"settings, the report file's dialog, Esc", nullptr, "FILEINNSTILLINGER", "GLO_CWPRINTFILE", "", "",
     "STANDARDRAPPORTFILE_BUTTON", Wait::FileDialogEsc, "", true, Then::EscCloses},
    {"invoice (tabs), OK under a lock, Enter on its message", CHANGE(File_Faktura, FAK, tav::contracts::FormFaktura),
     "", "FAK_FAKT_NR", "F2025", "FAK_FAKT_NR", "FAK_FAKT_NR", Wait::LockMessage, "", true, Then::EscCloses},
    {"budget line (tabs), \"Opprett perioder\" closed with Esc", CHANGE(File_Budsjett, BUD, tav::budget::FormBudjsett),
     "", "BUD_BUDSJETT_2", "", "", "OPPRETT_PERIODER", Wait::SubWindowEsc, "", true, Then::EscCloses},
    {"customer (tabs), the postcodes' picker closed with Esc", Customer, "", "KUN_POSTNR", "", "", "POSTNR_BUTTON",
     Wait::SubWindowEsc, "", true, Then::EscCloses},
    // The procedure gives the field the keyboard again: it keeps it.
    {"customer (tabs), a postcode no place has, Esc in the picker", Customer, "", "KUN_POSTNR", "", "", "KUN_POSTNR",
     Wait::LookupEsc, "", false, Then::EscAsks},
    {"alert notice (tabs), its tab bar after a change, Esc", CHANGE(File_Varsel_L, V_L, tav::alerts::FormVarsel_L),
     "", "V_L_TEKST", "Endret", "V_L_TEKST", "TABBAR", Wait::None, "", false, Then::EscAsks},
    {"alert notice (tabs), its tab bar after a change, Enter", CHANGE(File_Varsel_L, V_L, tav::alerts::FormVarsel_L),
     "", "V_L_TEKST", "Endret", "V_L_TEKST", "TABBAR", Wait::None, "", false, Then::EnterSaves},
};

class KeyboardBack : public tav::testing::ProgramOnScreen {
 protected:
  void SetUp() override {
    projects = 3;
    tav::app::RegisterAllProcedures();
    ProgramOnScreen::SetUp();
  }

  // The case's window, shown, once its procedure waits.
  ui::WindowHandle open(const Case& c) {
    if (c.open) procedure_ = std::make_unique<tav::testing::Started>(c.open);
    else press(frameWin, c.command);
    ui::WindowHandle h = 0;
    spinUntil([&] {
      for (ui::WindowHandle w : backend.windows())
        if (backend.control(w, c.holds) && backend.widget(w)->isVisible() && backend.shown(w)) h = w;
      return h != 0;
    });
    EXPECT_NE(h, 0u) << "no window with " << c.holds;
    if (h) settle(h);
    return h;
  }
  // Runs the screen until the window's procedure has answered all it was
  // sent and nothing is on its way to it.
  void settle(ui::WindowHandle h) {
    spinUntil([&] {
      auto mailbox = tav::thread::mailboxOf(backend.owner(h));
      return !backend.widget(h) || (backend.answered(h) && backend.settled() && mailbox && mailbox->idle());
    });
    QCoreApplication::processEvents();
  }
  // The window system's window the keyboard types into now.
  static QWindow* typedWindow() { return QGuiApplication::focusWindow(); }
  // Every text field shown in `top`, with its text.
  static std::map<QLineEdit*, QString> fields(QWidget* top) {
    std::map<QLineEdit*, QString> out;
    for (QLineEdit* e : top->findChildren<QLineEdit*>()) out[e] = e->text();
    return out;
  }
  // Closes what a case left open, its questions answered No.
  void closeAll() {
    spinUntil([&] {
      while (QMessageBox* box = openMessage()) {
        if (QAbstractButton* no = box->button(QMessageBox::No)) no->click();
        else box->done(QMessageBox::No);
      }
      bool open = false;
      for (ui::WindowHandle w : backend.windows())
        if (QWidget* top = backend.widget(w); w != frameWin && top && top->isVisible()) {
          open = true;
          top->close();
        }
      return !open;
    });
    if (procedure_) {
      EXPECT_TRUE(procedure_->wait());
    }
    procedure_.reset();
    spinUntil([&] { return backend.answered(frameWin); });
  }

  void run(const Case& c);
  // The text of the alert notice the cases change, as stored.
  std::string storedText() {
    std::string text;
    sqlite3* db = nullptr;
    const std::string file = (dataSet / "data" / "Tavrik.db").string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, tav::testing::kGiveUpMs);
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT TEKST FROM Varsel_L WHERE _id = 1", -1, &s, nullptr) == SQLITE_OK &&
          sqlite3_step(s) == SQLITE_ROW)
        text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return text;
  }

  std::unique_ptr<tav::testing::Started> procedure_;
};

void KeyboardBack::run(const Case& c) {
  SCOPED_TRACE(c.what);
  const ui::WindowHandle h = open(c);
  ASSERT_NE(h, 0u);
  QWidget* top = backend.widget(h);
  backend.activate(h);
  ASSERT_TRUE(spinUntil([&] { return backend.current() == h; }));
  if (*c.typed) {
    auto* into = qobject_cast<QLineEdit*>(backend.control(h, c.typedInto));
    ASSERT_NE(into, nullptr) << c.typedInto;
    showPage(into);
    into->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == into; }));
    burst(typedWindow(), {key(Qt::Key_A, Qt::ControlModifier)});
    burst(typedWindow(), tav::testing::chars(QString::fromUtf8(c.typed)) + key(Qt::Key_Tab));
    settle(h);
  }

  // The control that has the keyboard before the wait.
  QWidget* had = nullptr;
  auto* table = qobject_cast<QTableView*>(std::string(c.had) == "LIST" ? top->findChild<QTableView*>() : nullptr);
  if (table) {
    ASSERT_TRUE(spinUntil([&] { return table->model()->rowCount() > 3; }));
    click(table->viewport(), table->visualRect(table->model()->index(1, 0)).center());
    had = table;
  } else if (std::string(c.had) == "TABBAR") {
    QTabWidget* sheet = showPage(backend.control(h, c.typedInto));
    ASSERT_NE(sheet, nullptr);
    had = sheet->tabBar();
    had->setFocus(Qt::BacktabFocusReason);
  } else {
    had = backend.control(h, c.had);
    ASSERT_NE(had, nullptr) << c.had;
    showPage(had);
    had->setFocus(Qt::TabFocusReason);
  }
  ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == had; }));
  settle(h);

  // The wait.
  switch (c.wait) {
    case Wait::PopupRightEsc:
    case Wait::PopupRightClickOutside:
    case Wait::PopupAppsEsc:
    case Wait::PopupAppsClickOutside: {
      // The frame's empty area beside the window, in the room the frame has.
      QWidget* area = backend.mdiArea()->viewport();
      QPoint outside;
      if (c.wait == Wait::PopupRightClickOutside || c.wait == Wait::PopupAppsClickOutside) {
        auto* sub = qobject_cast<QMdiSubWindow*>(top);
        ASSERT_NE(sub, nullptr) << "not in the frame";
        outside = tav::testing::roomBeside(sub, QSize(40, 40)).center();
        ASSERT_EQ(area->childAt(outside), nullptr) << "a window lies where the click outside goes";
        settle(h);
      }
      if (c.wait == Wait::PopupRightEsc || c.wait == Wait::PopupRightClickOutside)
        tav::testing::rightClick(table->viewport(), table->visualRect(table->currentIndex()).center());
      else
        tav::testing::appsKey(typedWindow());
      QMenu* menu = nullptr;
      ASSERT_TRUE(spinUntil([&] { return (menu = procedureMenu()) != nullptr; })) << "no menu";
      if (c.wait == Wait::PopupRightEsc || c.wait == Wait::PopupAppsEsc) {
        burst(menu->windowHandle(), {key(Qt::Key_Escape)});
      } else {
        click(area, outside);
      }
      ASSERT_TRUE(spinUntil([&] { return !procedureMenu(); })) << "the menu stayed";
      break;
    }
    case Wait::OtherLayerElsewhere:
    case Wait::OtherLayerElsewhereField: {
      press(frameWin, "FILELEVERANDØRER");
      ui::WindowHandle other = 0;
      ASSERT_TRUE(spinUntil([&] {
        for (ui::WindowHandle w : backend.windows())
          if (w != h && backend.control(w, "LOC_FILTER") && backend.shown(w)) other = w;
        return other != 0;
      }));
      settle(other);
      // Beside this one, covering nothing of it, in the room the frame has.
      auto* sub = qobject_cast<QMdiSubWindow*>(top);
      auto* otherSub = qobject_cast<QMdiSubWindow*>(backend.widget(other));
      ASSERT_TRUE(sub && otherSub) << "not in the frame";
      const QRect room = tav::testing::roomBeside(sub, otherSub->minimumSizeHint());
      otherSub->setGeometry(QRect(room.topLeft(), otherSub->size().boundedTo(room.size())));
      settle(h);
      settle(other);
      auto* otherField = qobject_cast<QLineEdit*>(backend.control(other, "LOC_FILTER"));
      backend.activate(h);
      click(table->viewport(), table->visualRect(table->currentIndex()).center());
      ASSERT_TRUE(spinUntil([&] { return backend.current() == h && QApplication::focusWidget() == table; }));
      settle(h);
      backend.hold(backend.owner(h));
      ASSERT_TRUE(tav::testing::reaches(otherField, otherField->rect().center())) << "the other window's field is covered";
      click(otherField, otherField->rect().center());
      ASSERT_TRUE(spinUntil([&] { return backend.current() == other && QApplication::focusWidget() == otherField; }));
      backend.release(backend.owner(h));
      settle(h);
      settle(other);
      EXPECT_EQ(backend.current(), other) << "the window that waited took the activation";
      EXPECT_EQ(QApplication::focusWidget(), otherField) << "the window that waited took the keyboard";
      if (c.wait == Wait::OtherLayerElsewhere) {
        const QPoint title(top->width() / 2, top->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, top) / 2);
        ASSERT_TRUE(tav::testing::reaches(top, title)) << "the other window lies over the title";
        click(top, title);
      } else {
        QWidget* field = backend.control(h, c.back);
        ASSERT_TRUE(tav::testing::reaches(field, field->rect().center())) << "the other window lies over the field";
        click(field, field->rect().center());
      }
      ASSERT_TRUE(spinUntil([&] { return backend.current() == h; }));
      break;
    }
    case Wait::CalendarEsc:
    case Wait::CalendarEnter: {
      burst(typedWindow(), {Stroke{Qt::Key_Space, {}, " "}});
      QDialog* dlg = nullptr;
      ASSERT_TRUE(spinUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->findChild<QCalendarWidget*>()) dlg = d;
        return dlg && dlg->isActiveWindow();
      })) << "no calendar";
      if (c.wait == Wait::CalendarEsc)
        burst(dlg->windowHandle(), {key(Qt::Key_Escape)});
      else
        burst(dlg->windowHandle(), {key(Qt::Key_Right), key(Qt::Key_Return)});
      ASSERT_TRUE(spinUntil([&] { return dlg->isHidden() || !dlg->isVisible(); }));
      break;
    }
    case Wait::FileDialogEsc: {
      burst(typedWindow(), {Stroke{Qt::Key_Space, {}, " "}});
      QFileDialog* dlg = nullptr;
      ASSERT_TRUE(spinUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dlg = d;
        return dlg && dlg->isActiveWindow();
      })) << "no file dialog";
      burst(dlg->windowHandle(), {key(Qt::Key_Escape)});
      ASSERT_TRUE(spinUntil([&] { return !dlg->isVisible(); }));
      break;
    }
    case Wait::LockMessage: {
      tav::testing::OtherStationLock other((dataSet / "data" / "Tavrik.db").string());
      other.hold();
      burst(typedWindow(), {key(Qt::Key_Return)});
      QMessageBox* box = nullptr;
      ASSERT_TRUE(spinUntil([&] { return (box = openMessage()) != nullptr && box->isActiveWindow(); }));
      EXPECT_EQ(box->windowTitle(), "Record Retrieval Error");
      other.release();
      burst(box->windowHandle(), {key(Qt::Key_Return)});
      ASSERT_TRUE(spinUntil([&] { return openMessage() == nullptr; }));
      break;
    }
    case Wait::SubWindowEsc:
    case Wait::LookupEsc: {
      const std::vector<ui::WindowHandle> before = backend.windows();
      if (c.wait == Wait::SubWindowEsc)
        burst(typedWindow(), {Stroke{Qt::Key_Space, {}, " "}});
      else
        burst(typedWindow(), tav::testing::chars("9999") + key(Qt::Key_Tab));
      ui::WindowHandle sub = 0;
      ASSERT_TRUE(spinUntil([&] {
        for (ui::WindowHandle w : backend.windows())
          if (std::find(before.begin(), before.end(), w) == before.end() && backend.shown(w)) sub = w;
        return sub != 0;
      })) << "no window opened";
      settle(sub);
      ASSERT_TRUE(spinUntil([&] { return backend.current() == sub; }));
      burst(typedWindow(), {key(Qt::Key_Escape)});
      ASSERT_TRUE(spinUntil([&] { return !backend.widget(sub); }));
      break;
    }
    case Wait::None:
      break;
  }
  settle(h);

  // The keyboard is back where it was, in the window in use.
  if (*c.back) had = backend.control(h, c.back);
  EXPECT_TRUE(spinUntil([&] { return QApplication::focusWidget() == had; }))
      << "the keyboard is on " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                                : "nothing")
      << " " << idOf(QApplication::focusWidget());
  EXPECT_EQ(backend.current(), h);
  // The window system's word that the frame has the keyboard again may come
  // after Qt's own, on a loaded machine.
  ASSERT_TRUE(spinUntil([&] { return typedWindow() != nullptr; }));

  // The next keys act there.
  switch (c.then) {
    case Then::ListMoves: {
      // By the customer's number: coming back to the list re-reads its page.
      auto highlighted = [&] { return table->currentIndex().siblingAtColumn(0).data().toString().trimmed().toInt(); };
      const int was = highlighted();
      burst(typedWindow(), {key(Qt::Key_Down), key(Qt::Key_Down)});
      settle(h);
      EXPECT_EQ(highlighted(), was + 2) << "the list did not move";
      break;
    }
    case Then::EscCloses:
    case Then::EscAsks: {
      if (c.seven) {
        const std::map<QLineEdit*, QString> before = fields(top);
        burst(typedWindow(), {Stroke{Qt::Key_7, {}, "7"}});
        settle(h);
        for (const auto& [field, text] : fields(top)) {
          if (field == had) {
            EXPECT_TRUE(field->text().contains('7')) << "not typed into the field that had the keyboard";
          } else if (before.count(field)) {
            EXPECT_EQ(text, before.at(field)) << "typed into " << idOf(field);
          }
        }
      }
      burst(typedWindow(), {key(Qt::Key_Escape)});
      if (c.then == Then::EscAsks) {
        EXPECT_TRUE(spinUntil([&] { return openMessage() != nullptr || !backend.widget(h); }));
        EXPECT_NE(openMessage(), nullptr) << "Esc asked nothing";
      } else {
        EXPECT_TRUE(spinUntil([&] { return !backend.widget(h); })) << "Esc did not close the window";
      }
      break;
    }
    case Then::EnterSaves:
      burst(typedWindow(), {key(Qt::Key_Return)});
      EXPECT_TRUE(spinUntil([&] { return !backend.widget(h) || openMessage(); }));
      EXPECT_EQ(openMessage(), nullptr) << "asked";
      EXPECT_EQ(backend.widget(h), nullptr) << "Enter did not press OK";
      EXPECT_EQ(storedText(), c.typed);
      break;
  }
}

TEST_F(KeyboardBack, TheControlThatHadItHasItAgainAfterAWait) {
  for (const Case& c : kCases) {
    run(c);
    closeAll();
  }
}

}  // namespace
