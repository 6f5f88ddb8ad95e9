// What a user types into a window is what its record holds afterwards: the
// real windows on the Qt screen (offscreen) over a demo data set, typed into
// with real key and mouse events, left by OK, by another tab, by the close
// box (answering Yes to saving) or by the window's own save button, and the
// record read back from the data file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "alerts/alerts.h"
#include "app/procedures.h"
#include "budget/windows.h"
#include "changes/windows.h"
#include "contracts/integrity_window.h"
#include "contracts/windows.h"
#include "demo/demo.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/requests.h"
#include "framework/ui_messages.h"
#include "platform/store/error.h"
#include "platform/store/file.h"
#include "platform/text/date.h"
#include "platform/thread/mailbox.h"
#include "platform/thread/thread.h"
#include "platform/ui/backend.h"
#include "platform/ui/qt/backend.h"
#include "platform/ui/qt/list.h"
#include "projects/around_project.h"
#include "projects/projects.h"
#include "input/qt/demo_screen.h"
#include "other_station_lock.h"
#include "qt_offscreen.h"
#include "registers/registers.h"
#include "reports/catalogue.h"
#include "reports/exports.h"
#include "reports/run_rapport.h"
#include "shell/frame.h"

namespace fs = std::filesystem;
namespace fw = tav::framework;
namespace st = tav::store;
namespace ui = tav::ui;
using namespace tav::dict;
using tav::testing::clickTab;
using tav::testing::First;
using tav::testing::openMessage;
using tav::testing::sheetsOf;
using tav::testing::showPage;
using tav::testing::spinUntil;

namespace {

// ---- the data set --------------------------------------------------------------------

// The first project that has a record in `f` (its project number in
// field OPPDRAG_NR), in project order; blank when none has.
template <class File, class Key>
std::string ProjectWith(File& f, const Key& key) {
  return First(f, key) ? f.OPPDRAG_NR.clip() : std::string();
}

// What a window is opened on, as its browse opens it: the record in the
// buffer, the request a change.
struct Window {
  const char* name;
  std::function<void()> open;  // on the window's thread
};

// A form opened to change the first record of FILE, on that record's
// project, as its browse opens it (REC is the window thread's own buffer,
// so this is spelt out on that thread).
#define CHANGE_FIRST(FILE, REC, KEY, FORM)  \
  [] {                                      \
    OpenFiles f{FILE};                      \
    First(REC, REC.KEY);                    \
    Thr_Oppdrag_Nr = REC.OPPDRAG_NR;        \
    Thr_Request = fw::kChange;              \
    FORM();                                 \
  }

const Window kFormProsjekt{"FormProsjekt", [] {
                             OpenFiles f{File_Prosjekt, File_Oppdrag};
                             First(PRO, PRO.PROSJEKT_KEY);
                             OPP.clear();
                             OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
                             OPP.get(OPP.OPPDRAG_KEY1);
                             Thr_Request = fw::kChange;
                             tav::projects::FormProsjekt();
                           }};
const Window kBrowseProsjekt{"BrowseProsjekt", [] { tav::projects::BrowseProsjekt(); }};
const Window kFormBudjsett{"FormBudjsett", [] {
                             OpenFiles f{File_Budsjett, File_Forventet};
                             First(BUD, BUD.BUDSJETT_KEY);
                             Thr_Oppdrag_Nr = BUD.OPPDRAG_NR;
                             Thr_Request = fw::kChange;
                             tav::budget::FormBudjsett();
                           }};
const Window kBrowseBudsjett{"BrowseBudsjett", [] { tav::budget::BrowseBudsjett(); }};
const Window kFormKontrakt{"FormKontrakt", CHANGE_FIRST(File_Kontrakt, KON, KONTR_KEY, tav::contracts::FormKontrakt)};
const Window kBrowseKontrakt{"BrowseKontrakt", [] { tav::contracts::BrowseKontrakt(); }};
const Window kFormForventet{"FormForventet",
                            CHANGE_FIRST(File_Forventet, FOR, FORVENTET_KEY, tav::changes::FormForventet)};
const Window kFormEndring{"FormEndring", CHANGE_FIRST(File_Endring, END, ENDRING_KEY, tav::changes::FormEndring)};
const Window kFormVarsel{"FormVarsel", CHANGE_FIRST(File_Varsel, VAR, VARSEL_KEY, tav::alerts::FormVarsel)};
const Window kFormVarsel_L{"FormVarsel_L", CHANGE_FIRST(File_Varsel_L, V_L, VARSEL_L_KEY, tav::alerts::FormVarsel_L)};
const Window kFormVarsel_Type{"FormVarsel_Type", [] {
                                OpenFiles f{File_Varsel_Type};
                                First(V_T, V_T.VARSEL_T_KEY);
                                Thr_Request = fw::kChange;
                                tav::alerts::FormVarsel_Type();
                              }};
const Window kFormFramdrift{"FormFramdrift", [] {
                              OpenFiles f{File_Framdrift, File_Prosjekt};
                              First(FRA, FRA.FRAMDRIFT_KEY);
                              PRO.clear();
                              PRO.OPPDRAG_NR = FRA.OPPDRAG_NR;
                              PRO.get(PRO.PROSJEKT_KEY);
                              Thr_Oppdrag_Nr = FRA.OPPDRAG_NR;
                              Thr_Request = fw::kChange;
                              tav::projects::FormFramdrift();
                            }};
const Window kFormRapport{"FormRapport", [] {
                            OpenFiles f{File_Rapport};
                            First(RAP, RAP.RAPPORTKEY);
                            Thr_Request = fw::kChange;
                            tav::reports::FormRapport();
                          }};

const Window kFormFinans{"FormFinans", [] {
                           OpenFiles f{File_Finans, File_Prosjekt};
                           First(FIN, FIN.FINANS_L_KEY);
                           PRO.clear();
                           PRO.OPPDRAG_NR = FIN.OPPDRAG_NR;
                           PRO.get(PRO.PROSJEKT_KEY);
                           Thr_Oppdrag_Nr = FIN.OPPDRAG_NR;
                           Thr_Request = fw::kChange;
                           tav::projects::FormFinans();
                         }};
const Window kFormKontr_L{"FormKontr_L", [] {
                            OpenFiles f{File_Kontr_L, File_Kontrakt};
                            First(K_L, K_L.KONTR_L_KEY);
                            KON.clear();
                            KON.OPPDRAG_NR = K_L.OPPDRAG_NR;
                            KON.KONTRAKT_NR = K_L.KONTRAKT_NR;
                            KON.get(KON.KONTR_KEY);
                            Thr_Oppdrag_Nr = K_L.OPPDRAG_NR;
                            Thr_Request = fw::kChange;
                            tav::contracts::FormKontr_L();
                          }};
const Window kFormFaktura{"FormFaktura", CHANGE_FIRST(File_Faktura, FAK, FAKT_KEY, tav::contracts::FormFaktura)};
const Window kFormFakt_L{"FormFakt_L", [] {
                           OpenFiles f{File_Fakt_L, File_Faktura};
                           First(F_L, F_L.FAKT_L_KEY);
                           FAK.clear();
                           FAK.OPPDRAG_NR = F_L.OPPDRAG_NR;
                           FAK.BILAG_NR = F_L.BILAG_NR;
                           FAK.get(FAK.FAKT_KEY);
                           Thr_Oppdrag_Nr = F_L.OPPDRAG_NR;
                           Thr_Request = fw::kChange;
                           tav::contracts::FormFakt_L();
                         }};

// The stored value of a field of the record a window was opened on (for a
// browse: of its first row), read from the data file now.
using Stored = std::function<std::string()>;
#define STORED(FILE, REC, KEY, VALUE)                                        \
  [] {                                                                       \
    OpenFiles open{FILE};                                                    \
    return First(REC, REC.KEY) ? std::string(VALUE) : std::string("(none)"); \
  }

// ---- the screen ----------------------------------------------------------------------

// Amount: an entry typed into and left with Tab, which then shows the
// amount as it was typed.
enum class Kind { Memo, Entry, Date, Check, Drop, Option, Combo, Amount };
// OK; another tab, then OK; the close box, answering Yes to saving; the
// window's own save button; another button first (its dialog cancelled),
// then the save button; the date's calendar button (the calendar accepted
// as it opens), then OK.
enum class Leave { Ok, OtherTab, CloseBox, Button, OtherButtonThenSave, Calendar };

struct Case {
  const Window* window;
  const char* control;  // the control typed into
  Kind kind;
  std::string typed;    // what is typed (memo, entry, date, combo)
  Leave leave;
  const char* button;   // the button pressed (save, other, calendar); "" for none
  Stored stored;
  std::string expected;  // the stored value afterwards; "" when it is what was typed or chosen
  const char* said = "";  // a message the window shows after saving
  const char* save = "";  // Leave::OtherButtonThenSave: the save button
};

// A shown top-level widget of type T (that `pick` accepts); null when none.
template <class T>
T* findTop(const std::function<bool(T*)>& pick = {}) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t && t->isVisible() && (!pick || pick(t))) return t;
  return nullptr;
}

// Yes to a question, OK to a message.
void answer(QMessageBox* box) {
  QAbstractButton* b = box->button(QMessageBox::Yes);
  if (!b) b = box->button(QMessageBox::Ok);
  if (!b && !box->buttons().isEmpty()) b = box->buttons().front();
  ASSERT_NE(b, nullptr) << box->text().toStdString();
  QTest::mouseClick(b, Qt::LeftButton);
}

// Another tab of the innermost sheet the control is in.
void clickOtherTab(QWidget* w) {
  auto sheets = sheetsOf(w);
  ASSERT_FALSE(sheets.empty());
  QTabWidget* tabs = sheets.front().first;
  for (int i = 0; i < tabs->count(); ++i)
    if (i != tabs->currentIndex() && tabs->isTabEnabled(i) && tabs->isTabVisible(i)) return clickTab(tabs, i);
  ADD_FAILURE() << "no other tab";
}

void clickInto(QWidget* w) {
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(spinUntil([w] { return QApplication::focusWidget() && (QApplication::focusWidget() == w ||
                                                                     w->isAncestorOf(QApplication::focusWidget()) ||
                                                                     QApplication::focusWidget()->isAncestorOf(w)); }));
}

// Types into the control as a user does; returns what the control now
// holds for the field.
std::string type(const Case& c, QWidget* w) {
  switch (c.kind) {
    case Kind::Memo: {
      auto* m = qobject_cast<QPlainTextEdit*>(w);
      clickInto(m->viewport());
      QTest::keyClick(m, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(m, QString::fromStdString(c.typed));
      return c.typed;
    }
    case Kind::Entry:
    case Kind::Date: {
      clickInto(w);
      QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(w, QString::fromStdString(c.typed));
      return c.typed;
    }
    case Kind::Amount: {
      auto* e = qobject_cast<QLineEdit*>(w);
      clickInto(e);
      QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(e, QString::fromStdString(c.typed));
      QTest::keyClick(e, Qt::Key_Tab);
      EXPECT_TRUE(spinUntil([&] {
        if (QMessageBox* box = openMessage()) answer(box);
        return e->text().trimmed().toStdString() == c.typed;
      })) << "shows " << e->text().toStdString();
      return c.typed;
    }
    case Kind::Combo: {
      auto* cb = qobject_cast<QComboBox*>(w);
      clickInto(cb->lineEdit());
      QTest::keyClick(cb->lineEdit(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(cb->lineEdit(), QString::fromStdString(c.typed));
      return c.typed;
    }
    case Kind::Check: {
      auto* cb = qobject_cast<QCheckBox*>(w);
      const bool was = cb->isChecked();
      QTest::mouseClick(cb, Qt::LeftButton, {}, QPoint(6, cb->height() / 2));
      return was ? "0" : "1";
    }
    case Kind::Option:
      // The radio button not chosen now.
      for (QRadioButton* r : w->findChildren<QRadioButton*>())
        if (!r->isChecked()) {
          QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));
          return r->text().toStdString();
        }
      ADD_FAILURE() << "no radio button to choose";
      return {};
    case Kind::Drop: {
      // Tabbed into (a click would open its list), then the next item.
      auto* cb = qobject_cast<QComboBox*>(w);
      cb->setFocus(Qt::TabFocusReason);
      if (cb->currentIndex() == cb->count() - 1) QTest::keyClick(cb, Qt::Key_Home);
      QTest::keyClick(cb, Qt::Key_Down);
      return cb->currentText().toStdString();
    }
  }
  return {};
}

// The failures the running test has had so far, and whether one since
// `from` was fatal: a case that failed stops, the next one runs.
int parts() { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); }
bool fatalSince(int from) {
  const ::testing::TestResult* r = ::testing::UnitTest::GetInstance()->current_test_info()->result();
  for (int i = from; i < r->total_part_count(); ++i)
    if (r->GetTestPartResult(i).fatally_failed()) return true;
  return false;
}

class Typing : public tav::testing::DemoScreen {
 protected:
  static void SetUpTestSuite() {
    tav::testing::app();
    // A data set of this process's own: the tests of this suite may run
    // side by side, each in a process of its own. The pictures of a failed
    // case go to artifacts/input.
    fs::create_directories(fs::path(TAVRIK_ARTIFACTS) / "input");
    dataDir() = tav::testing::freshArtifacts("input-" + std::to_string(::getpid()));
    std::string error;
    ASSERT_TRUE(tav::testing::startDemo(dataDir(), 3, error)) << error;
    {
      // A report of the user's own, first in the catalogue (the program's own can only be viewed).
      OpenFiles f{File_Rapport};
      RAP.clear();
      RAP.RAPPORT = "0 Egen prosjektoversikt";
      RAP.RAPPKAT = "Pros";
      RAP.RAPPFILE = "Prosjekt.rpt";
      RAP.add();
      ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    }
  }
  static void TearDownTestSuite() {
    tav::testing::closeDemo();
    std::error_code ec;
    fs::remove_all(dataDir(), ec);
  }
  static fs::path& dataDir() {
    static fs::path dir;
    return dir;
  }

  void SetUp() override {
    DemoScreen::SetUp();
    // The browses open on the project of their first rows.
    {
      OpenFiles f{File_Kontrakt, File_Budsjett};
      kontraktProject = ProjectWith(KON, KON.KONTR_KEY);
      budsjettProject = ProjectWith(BUD, BUD.BUDSJETT_KEY);
    }
  }
  // Runs one case: opens the window, types, leaves, answers what is asked
  // and waits for the window's thread to end.
  void run(const Case& c) {
    SCOPED_TRACE(std::string(c.window->name) + " " + c.control);
    const int from = parts();
    const std::string before = c.stored();
    if (c.window == &kBrowseKontrakt) GLO_OPPDRAG_NR = kontraktProject;
    if (c.window == &kBrowseBudsjett) GLO_OPPDRAG_NR = budsjettProject;
    std::set<ui::WindowHandle> old;
    for (ui::WindowHandle h : backend.windows()) old.insert(h);
    tav::testing::Started procedure(c.window->open);
    // A failed case's windows are closed, its questions answered No and its
    // dialogs cancelled, so the next case starts on a clear screen.
    struct Dismiss {
      ui::qt::QtBackend& backend;
      const std::set<ui::WindowHandle>& old;
      ~Dismiss() {
        tav::testing::closeNewWindows(backend, old, [] {
          tav::testing::answerNo();
          if (QFileDialog* dlg = findTop<QFileDialog>()) dlg->reject();
        });
      }
    } dismiss{backend, old};
    ui::WindowHandle h = 0;
    ASSERT_TRUE(spinUntil([&] {
      if (QMessageBox* box = openMessage()) ADD_FAILURE() << "asked " << box->text().toStdString();
      for (ui::WindowHandle w : backend.windows())
        if (!old.count(w) && backend.widget(w)->isVisible() && backend.control(w, c.control)) h = w;
      return h != 0;
    }));
    QWidget* top = backend.widget(h);
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top, tav::testing::kGiveUpMs));
    // The test's clicks and keys reach the widgets at once, never held for
    // the procedure as a user's are until it has answered what came before
    // (its opening refresh, a tab's): a refresh answered after the typed
    // text had come would read the record over it. So the test acts only
    // when the window has answered, and takes input.
    QWidget* w = backend.control(h, c.control);
    auto answered = [&] { return spinUntil([&] { return backend.answered(h) && w->isEnabled(); }); };
    ASSERT_TRUE(answered()) << backend.answered(h) << w->isEnabled()
        << (tav::testing::grabTo(top, fs::path(TAVRIK_ARTIFACTS) / "input" / "disabled.png") ? " (disabled.png)" : "");
    showPage(w);
    if (fatalSince(from)) return;
    ASSERT_TRUE(answered());
    std::string expected = type(c, w);
    if (fatalSince(from)) return;
    ASSERT_TRUE(answered());
    ASSERT_NE(expected, before) << "the case types nothing new";
    if (!c.expected.empty()) expected = c.expected;

    switch (c.leave) {
      case Leave::Ok:
        QTest::mouseClick(backend.control(h, "OK"), Qt::LeftButton);
        break;
      case Leave::OtherTab:
        clickOtherTab(w);
        ASSERT_TRUE(answered());
        QTest::mouseClick(backend.control(h, "OK"), Qt::LeftButton);
        break;
      case Leave::CloseBox:
        top->close();
        break;
      case Leave::Button:
        QTest::mouseClick(backend.control(h, c.button), Qt::LeftButton);
        break;
      case Leave::OtherButtonThenSave: {
        QWidget* other = backend.control(h, c.button);
        showPage(other);
        ASSERT_TRUE(answered());
        QTest::mouseClick(other, Qt::LeftButton);
        // What it opens, a file dialog or a picker, is cancelled.
        ASSERT_TRUE(spinUntil([&] {
          if (QFileDialog* dlg = findTop<QFileDialog>()) {
            dlg->reject();
            return true;
          }
          for (ui::WindowHandle o : backend.windows())
            if (o != h && !old.count(o) && backend.widget(o)->isVisible()) {
              // Closed once it waits for its user: opened by the click, it
              // drops a close box that comes before then, with a beep.
              if (!backend.answered(o) || !backend.shown(o)) return false;
              backend.widget(o)->close();
              return true;
            }
          return false;
        }));
        // Back in the window (what it opened gone, and it takes input
        // again), the comment shows what is stored.
        ASSERT_TRUE(spinUntil([&] {
          for (ui::WindowHandle o : backend.windows())
            if (o != h && !old.count(o)) return false;
          return backend.answered(h) && w->isEnabled() &&
                 qobject_cast<QPlainTextEdit*>(w)->toPlainText().toStdString() == before;
        })) << qobject_cast<QPlainTextEdit*>(w)->toPlainText().toStdString();
        showPage(backend.control(h, c.save));
        ASSERT_TRUE(answered());
        QTest::mouseClick(backend.control(h, c.save), Qt::LeftButton);
        break;
      }
      case Leave::Calendar: {
        QTest::mouseClick(backend.control(h, c.button), Qt::LeftButton);
        QCalendarWidget* cal = nullptr;
        ASSERT_TRUE(spinUntil([&] {
          QDialog* dlg = findTop<QDialog>([](QDialog* d) { return d->findChild<QCalendarWidget*>() != nullptr; });
          return dlg && (cal = dlg->findChild<QCalendarWidget*>()) != nullptr;
        }));
        // It opens on the date typed.
        EXPECT_EQ(cal->selectedDate(), QDate::fromString(QString::fromStdString(c.typed), "dd.MM.yy").addYears(100));
        QTest::mouseClick(cal->window()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        ASSERT_TRUE(answered());
        QTest::mouseClick(backend.control(h, "OK"), Qt::LeftButton);
        break;
      }
    }
    // Every question is answered Yes and every message OK.
    std::vector<std::string> said;
    auto answerAll = [&] {
      while (QMessageBox* box = openMessage()) {
        said.push_back(box->text().toStdString());
        answer(box);
        spinUntil([&] { return openMessage() != box; });
      }
    };
    if (c.leave == Leave::Button || c.leave == Leave::OtherButtonThenSave) {
      // A save button keeps the window open: once it has written (and said
      // so), the window is closed.
      spinUntil([&] {
        answerAll();
        return c.stored() == expected && (!*c.said || !said.empty());
      });
      answerAll();
      top->close();
    }
    ASSERT_TRUE(spinUntil([&] {
      answerAll();
      return !backend.widget(h) || !backend.widget(h)->isVisible();
    })) << (said.empty() ? "" : said.back())
               << (tav::testing::grabTo(top, fs::path(TAVRIK_ARTIFACTS) / "input" / "stuck.png") ? " (stuck.png)" : "");
    ASSERT_TRUE(procedure.wait());
    if (*c.said) { EXPECT_NE(std::find(said.begin(), said.end(), c.said), said.end()) << c.said; }
    EXPECT_EQ(c.stored(), expected);
  }

  std::string kontraktProject, budsjettProject;
};

// Each window with a multi-line comment, and each other kind of input
// control in one of them, typed into and left; the stored record holds
// what was typed.
TEST_F(Typing, WhatIsTypedIsWhatIsStored) {
  const Case cases[] = {
      {&kFormProsjekt, "PRO_KOMMENTAR", Kind::Memo, "Skrevet i prosjektet", Leave::Ok, "",
       STORED(File_Prosjekt, PRO, PROSJEKT_KEY, PRO.KOMMENTAR.clip())},
      {&kFormProsjekt, "OPP_ADRESSE", Kind::Entry, "Storgata 9", Leave::OtherTab, "",
       [] {
         OpenFiles open{File_Prosjekt, File_Oppdrag};
         if (!First(PRO, PRO.PROSJEKT_KEY)) return std::string("(none)");
         OPP.clear();
         OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
         OPP.get(OPP.OPPDRAG_KEY1);
         return OPP.ADRESSE.clip();
       }},
      {&kFormProsjekt, "PRO_STATUSRAPPORT", Kind::Check, "", Leave::Ok, "",
       STORED(File_Prosjekt, PRO, PROSJEKT_KEY, std::to_string(PRO.STATUSRAPPORT.get()))},
      {&kBrowseProsjekt, "PRO_KOMMENTAR", Kind::Memo, "Lagret fra tabellen", Leave::Button, "LAGRE_BUTTON",
       STORED(File_Prosjekt, PRO, PROSJEKT_KEY, PRO.KOMMENTAR.clip()), "", "Dataene er lagret!"},
      // Another button first: the comment not saved gives way to the stored one.
      {&kBrowseProsjekt, "PRO_KOMMENTAR", Kind::Memo, "Gir seg for bildevalget", Leave::OtherButtonThenSave,
       "BILDE_BUTTON", STORED(File_Prosjekt, PRO, PROSJEKT_KEY, PRO.KOMMENTAR.clip()), "Lagret fra tabellen",
       "Dataene er lagret!", "LAGRE_BUTTON"},
      {&kFormBudjsett, "BUD_KOMMENTAR", Kind::Memo, "Lukket med krysset", Leave::CloseBox, "",
       STORED(File_Budsjett, BUD, BUDSJETT_KEY, BUD.KOMMENTAR.clip())},
      {&kBrowseBudsjett, "BUD_KOMMENTAR", Kind::Memo, "Lagret fra budsjettet", Leave::Button, "LAGRE_KOMMENTAR",
       STORED(File_Budsjett, BUD, BUDSJETT_KEY, BUD.KOMMENTAR.clip()), "", "Kommentaren er lagret!"},
      {&kFormKontrakt, "KON_KOMMENTAR", Kind::Memo, "Skrevet i kontrakten", Leave::OtherTab, "",
       STORED(File_Kontrakt, KON, KONTR_KEY, KON.KOMMENTAR.clip())},
      {&kBrowseKontrakt, "KON_KOMMENTAR", Kind::Memo, "Lagret fra kontraktene", Leave::Button, "LAGREKOMMENTAR",
       STORED(File_Kontrakt, KON, KONTR_KEY, KON.KOMMENTAR.clip()), "", "Kommentaren er lagret!"},
      {&kBrowseKontrakt, "KON_KOMMENTAR", Kind::Memo, "Gir seg for utskriften", Leave::OtherButtonThenSave,
       "PRINTBUTTON", STORED(File_Kontrakt, KON, KONTR_KEY, KON.KOMMENTAR.clip()), "Lagret fra kontraktene",
       "Kommentaren er lagret!", "LAGREKOMMENTAR"},
      {&kFormForventet, "FOR_KOMMENTAR", Kind::Memo, "Skrevet i forventet", Leave::Ok, "",
       STORED(File_Forventet, FOR, FORVENTET_KEY, FOR.KOMMENTAR.clip())},
      {&kFormEndring, "END_KOMMENTAR", Kind::Memo, "Lagret uten å lukke", Leave::Button, "SAVE_BUTTON",
       STORED(File_Endring, END, ENDRING_KEY, END.KOMMENTAR.clip())},
      {&kFormEndring, "END_KOMMENTAR", Kind::Memo, "Skrevet i endringen", Leave::Ok, "",
       STORED(File_Endring, END, ENDRING_KEY, END.KOMMENTAR.clip())},
      {&kFormVarsel, "VAR_KOMMENTAR", Kind::Memo, "Skrevet i saken", Leave::Ok, "",
       STORED(File_Varsel, VAR, VARSEL_KEY, VAR.KOMMENTAR.clip())},
      {&kFormVarsel_L, "V_L_KOMMENTAR", Kind::Memo, "Skrevet i varselet", Leave::OtherTab, "",
       STORED(File_Varsel_L, V_L, VARSEL_L_KEY, V_L.KOMMENTAR.clip())},
      {&kFormVarsel_Type, "V_T_KOMMENTAR", Kind::Memo, "Skrevet i typen", Leave::Ok, "",
       STORED(File_Varsel_Type, V_T, VARSEL_T_KEY, V_T.KOMMENTAR.clip())},
      {&kFormVarsel_Type, "V_T_FRISTTYPE", Kind::Drop, "", Leave::Ok, "",
       STORED(File_Varsel_Type, V_T, VARSEL_T_KEY, V_T.FRISTTYPE.clip())},
      {&kFormFramdrift, "FRA_KOMMENTAR", Kind::Memo, "Lukket med krysset", Leave::CloseBox, "",
       STORED(File_Framdrift, FRA, FRAMDRIFT_KEY, FRA.KOMMENTAR.clip())},
      {&kFormFramdrift, "FRA_START", Kind::Date, "02.01.20", Leave::Calendar, "START_CALENDAR",
       STORED(File_Framdrift, FRA, FRAMDRIFT_KEY, std::to_string(FRA.START.get())),
       std::to_string(tav::Date(1, 2, 2020))},
      {&kFormFramdrift, "FRA_MILEPEL", Kind::Option, "", Leave::OtherTab, "",
       STORED(File_Framdrift, FRA, FRAMDRIFT_KEY, FRA.MILEPEL.clip())},
      {&kFormRapport, "RAP_KOMMENTAR", Kind::Memo, "Skrevet i rapporten", Leave::OtherTab, "",
       STORED(File_Rapport, RAP, RAPPORTKEY, RAP.KOMMENTAR.clip())},
      {&kFormRapport, "RAP_RAPPKAT", Kind::Combo, "Test", Leave::Ok, "",
       STORED(File_Rapport, RAP, RAPPORTKEY, RAP.RAPPKAT.clip())},
  };
  // A case that fails leaves its window closed and goes on to the next.
  for (const Case& c : cases) run(c);
}

std::string Whole(double v) { return std::to_string(static_cast<long long>(v)); }
std::string Cents(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

// Every amount entry, typed as amounts are shown (points between
// thousands, a decimal comma), stores that amount and shows it so again.
TEST_F(Typing, AnAmountTypedAsItIsShownIsStoredAsThatAmount) {
  const Case cases[] = {
      {&kFormProsjekt, "PRO_KOSTNADSRAMME", Kind::Amount, "110.700.000", Leave::Ok, "",
       STORED(File_Prosjekt, PRO, PROSJEKT_KEY, Whole(PRO.KOSTNADSRAMME.get())), "110700000"},
      {&kFormProsjekt, "PRO_STYRINGSMAAL", Kind::Amount, "105.391.750,50", Leave::Ok, "",
       STORED(File_Prosjekt, PRO, PROSJEKT_KEY, Cents(PRO.STYRINGSMAAL.get())), "105391750.50"},
      {&kFormProsjekt, "PRO_STAT_MENGDE", Kind::Amount, "3.018,50", Leave::Ok, "",
       STORED(File_Prosjekt, PRO, PROSJEKT_KEY, Cents(PRO.STAT_MENGDE.get())), "3018.50"},
      {&kFormBudjsett, "BUD_BUDSJETT_1", Kind::Amount, "600.000", Leave::Ok, "",
       STORED(File_Budsjett, BUD, BUDSJETT_KEY, Whole(BUD.BUDSJETT_1.get())), "600000"},
      {&kFormBudjsett, "BUD_BUDSJETT_2", Kind::Amount, "1.234.567", Leave::Ok, "",
       STORED(File_Budsjett, BUD, BUDSJETT_KEY, Whole(BUD.BUDSJETT_2.get())), "1234567"},
      {&kFormFinans, "FIN_BELOP", Kind::Amount, "2.500.000", Leave::Ok, "",
       STORED(File_Finans, FIN, FINANS_L_KEY, Whole(FIN.BELOP.get())), "2500000"},
      {&kFormForventet, "FOR_BELOP", Kind::Amount, "-45.000", Leave::Ok, "",
       STORED(File_Forventet, FOR, FORVENTET_KEY, Whole(FOR.BELOP.get())), "-45000"},
      {&kFormEndring, "END_BELOP", Kind::Amount, "75.500", Leave::Ok, "",
       STORED(File_Endring, END, ENDRING_KEY, Whole(END.BELOP.get())), "75500"},
      {&kFormKontr_L, "K_L_BELOP", Kind::Amount, "3.018,50", Leave::Ok, "",
       STORED(File_Kontr_L, K_L, KONTR_L_KEY, Cents(K_L.BELOP.get())), "3018.50"},
      {&kFormFakt_L, "F_L_BELOP", Kind::Amount, "12.345,67", Leave::Ok, "",
       STORED(File_Fakt_L, F_L, FAKT_L_KEY, Cents(F_L.BELOP.get())), "12345.67"},
      {&kFormFaktura, "FAK_INNEST", Kind::Amount, "1.234,56", Leave::Ok, "",
       STORED(File_Faktura, FAK, FAKT_KEY, Cents(FAK.INNEST.get())), "1234.56"},
  };
  for (const Case& c : cases) run(c);
}

// The budget form on the line of the demo's first period row, its period
// list in front and the window idle, for typing into the list in place.
class PeriodList : public Typing {
 protected:
  enum Col { Aar = 0, Periode = 1, B1 = 2, B2 = 3, Paalopt = 4 };
  void SetUp() override {
    Typing::SetUp();
    {
      OpenFiles f{File_Budsjett_Perioder};
      ASSERT_TRUE(First(B_P, B_P.BUDSJETT_PERIODER_KEY1)) << "the demo has no period rows";
      nr = B_P.OPPDRAG_NR.clip();
      konto = B_P.KONTO_NR.clip();
    }
    std::set<ui::WindowHandle> old;
    for (ui::WindowHandle h : backend.windows()) old.insert(h);
    form = std::make_unique<tav::testing::Started>([nr = nr, konto = konto] {
      OpenFiles f{File_Budsjett, File_Forventet};
      BUD.clear();
      BUD.OPPDRAG_NR = nr;
      BUD.KONTO_NR = konto;
      BUD.get(BUD.BUDSJETT_KEY);
      Thr_Oppdrag_Nr = nr;
      Thr_Request = fw::kChange;
      tav::budget::FormBudjsett();
    });
    ASSERT_TRUE(spinUntil([&] {
      for (ui::WindowHandle w : backend.windows())
        if (!old.count(w) && backend.widget(w)->isVisible() && backend.control(w, "PERIODELISTE")) h = w;
      return h != 0;
    }));
    top = backend.widget(h);
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top, tav::testing::kGiveUpMs));
    auto* box = qobject_cast<ui::qt::ListBox*>(backend.control(h, "PERIODELISTE"));
    ASSERT_NE(box, nullptr);
    showPage(box);
    view = box->view();
    model = view->model();
    // The window has taken in all the screen told it (the tab shown, the
    // list's lines, its sizes), so nothing of that ends the row edited next.
    ASSERT_TRUE(spinUntil([&] {
      QCoreApplication::processEvents();
      auto mailbox = tav::thread::mailboxOf(backend.owner(h));
      return model->rowCount() >= 1 && top->isEnabled() && mailbox && mailbox->idle();
    }));
    aar = cell(Aar).toStdString();
    periode = cell(Periode).toInt();
  }
  void TearDown() override {
    if (h) {
      top->close();
      EXPECT_TRUE(spinUntil([&] {
        // Nothing of the line itself was changed; should the form still ask, it keeps nothing.
        if (QMessageBox* m = openMessage()) m->done(QMessageBox::No);
        return !backend.widget(h) || !backend.widget(h)->isVisible();
      }));
    }
    if (form) { EXPECT_TRUE(form->wait()); }
    form.reset();
    Typing::TearDown();
  }
  // What the first row shows in `column`.
  QString cell(int column) const { return model->index(0, column).data().toString().trimmed(); }
  // The first row's stored record, read back from its file ("(none)" when
  // it is not there), in the record's bytes: every field compared.
  std::string storedRow() const {
    OpenFiles f{File_Budsjett_Perioder};
    if (!GetPeriodRow(konto)) return "(none)";
    return std::string(static_cast<const char*>(B_P.record()), B_P.decl().recordSize);
  }
  // The row of this row's period on account `account`, read into B_P.
  bool GetPeriodRow(const std::string& account) const {
    B_P.clear();
    B_P.OPPDRAG_NR = nr;
    B_P.KONTO_NR = account;
    B_P.AAR = aar;
    B_P.PERIODE = periode;
    B_P.get(B_P.BUDSJETT_PERIODER_KEY1);
    return st::errorCode() == 0;
  }
  // An amount of the first row as stored, whole.
  std::string stored(int column) const {
    if (storedRow() == "(none)") return "(none)";
    return Whole(column == B1 ? B_P.BUDSJETT_1.get() : column == B2 ? B_P.BUDSJETT_2.get() : B_P.PAALOPT.get());
  }
  // Double-clicks the first row's cell in `column` and waits for its editor.
  QLineEdit* EditCell(int column) {
    const QModelIndex at = model->index(0, column);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
    if (!spinUntil([&] { return view->editor() && view->editor()->isVisible() && view->editor()->hasFocus(); }))
      return nullptr;
    return view->editor();
  }

  std::string nr, konto, aar;
  int periode = 0;
  ui::WindowHandle h = 0;
  QWidget* top = nullptr;
  ui::qt::ListView* view = nullptr;
  QAbstractItemModel* model = nullptr;
  std::unique_ptr<tav::testing::Started> form;
};

// Each amount column opens on what the list shows, keeps the row's other
// cells as the list shows them, and stores an amount typed as the list
// shows it.
TEST_F(PeriodList, AnAmountTypedAsTheListShowsItIsStored) {
  struct Amount {
    int column;
    const char* typed;
    const char* expected;
  } amounts[] = {{B1, "600.000", "600000"}, {B2, "1.234.567", "1234567"}, {Paalopt, "3.018", "3018"}};
  for (const Amount& a : amounts) {
    SCOPED_TRACE(a.typed);
    QStringList before;
    for (int k : {B1, B2, Paalopt}) before << cell(k);
    QLineEdit* editor = EditCell(a.column);
    ASSERT_NE(editor, nullptr);
    // The editor stands in the cell clicked and shows what the list showed.
    EXPECT_TRUE(view->visualRect(model->index(0, a.column)).contains(editor->geometry().center()));
    EXPECT_EQ(editor->text().trimmed(), before[a.column - B1]);
    int k = 0;
    for (int col : {B1, B2, Paalopt}) EXPECT_EQ(cell(col), before[k++]) << "column " << col << " while editing";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QString::fromLatin1(a.typed));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(spinUntil([&] { return stored(a.column) == a.expected; })) << stored(a.column);
    EXPECT_TRUE(spinUntil([&] { return !view->editor() && cell(a.column) == QLatin1String(a.typed); }))
        << cell(a.column).toStdString();
  }
}

// Esc answers No whatever the editor holds: a value the column refuses
// (past what the field holds) as well as one it takes. The editor closes,
// the row shows what it showed, and the stored record is as it was.
TEST_F(PeriodList, EscLeavesTheRowAsStoredWhateverTheEditorHolds) {
  struct Case {
    int column;
    const char* typed;
  } cases[] = {
      {B1, "99.999.999.999"},  // past a LONG: refused
      {Periode, "300"},        // past a BYTE: refused
      {B2, "4.321"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string before = storedRow();
    ASSERT_NE(before, "(none)");
    QStringList shown;
    for (int k = Aar; k <= Paalopt; ++k) shown << cell(k);
    QLineEdit* editor = EditCell(c.column);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QString::fromLatin1(c.typed));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(spinUntil([&] { return !view->editor(); })) << "the editor stayed open";
    const auto mailbox = tav::thread::mailboxOf(backend.owner(h));
    ASSERT_TRUE(mailbox && mailbox->waitIdle(tav::testing::kGiveUp));
    QCoreApplication::processEvents();
    for (int k = Aar; k <= Paalopt; ++k) EXPECT_EQ(cell(k), shown[k]) << "column " << k;
    EXPECT_TRUE(storedRow() == before) << "the stored row changed";
    // The row can be edited again at once.
    ASSERT_NE(EditCell(c.column), nullptr);
    QTest::keyClick(view->editor(), Qt::Key_Escape);
    EXPECT_TRUE(spinUntil([&] { return !view->editor(); }));
  }
}

// A row whose save met another station's lock stays in editing with what
// was typed. Once the lock is gone, Enter stores it, and the VAT row of its
// period follows. While the lock holds, the editor goes on taking keys:
// each Enter says the lock again, and Esc gives the row back as stored.
TEST_F(PeriodList, AnAmountWhoseSaveMetALockIsStoredByTheNextEnter) {
  // The VAT period row of the first row's period, and what its line adds to it.
  std::string vatKonto;
  double rate = 0;
  {
    OpenFiles f{File_Prosjekt, File_Budsjett};
    PRO.clear();
    PRO.OPPDRAG_NR = nr;
    PRO.get(PRO.PROSJEKT_KEY);
    vatKonto = PRO.KTO_MVA_INN.clip();
    BUD.clear();
    BUD.OPPDRAG_NR = nr;
    BUD.KONTO_NR = konto;
    BUD.get(BUD.BUDSJETT_KEY);
    ASSERT_TRUE(PRO.AUTO_AVG_BUDSJ && BUD.AVG_MVA_INN && !vatKonto.empty()) << "the line feeds no VAT row";
    rate = BUD.AVG_MVA_SATS;
  }
  const auto vatRow = [&] {
    OpenFiles f{File_Budsjett_Perioder};
    return GetPeriodRow(vatKonto) ? static_cast<long long>(B_P.BUDSJETT_2.get()) : -1LL;
  };
  const auto vatOf = [&](long long amount) { return static_cast<long long>(std::trunc(amount * rate / 100)); };

  tav::testing::OtherStationLock other((dataDir() / "demo" / "data" / "Tavrik.db").string());
  // Runs the screen until the form's thread is idle with no message open;
  // each message meanwhile is noted, `closing` runs, and it is closed with OK.
  const auto settle = [&](const std::function<void()>& closing = {}) {
    std::vector<std::string> said;
    const auto mailbox = tav::thread::mailboxOf(backend.owner(h));
    tav::testing::settleAnswering(
        [&](QMessageBox* box) {
          said.push_back(box->text().toStdString());
          if (closing) closing();
          QTest::keyClick(box, Qt::Key_Return);
        },
        [&] { return mailbox && !mailbox->idle(); }, std::chrono::milliseconds(250));
    return said;
  };
  const auto lockSaid = [](const std::vector<std::string>& said) {
    return said.size() == 1 && said.front().find("Feil ved lagring av posten") != std::string::npos &&
           said.front().find("File Is Locked") != std::string::npos;
  };
  const auto editing = [&] {
    return spinUntil([&] { return view->editor() && view->editor()->isVisible() && view->editor()->hasFocus(); });
  };
  const auto editorIn = [&](int column) {
    return view->editor() && view->visualRect(model->index(0, column)).contains(view->editor()->geometry().center());
  };

  struct Case {
    const char* what;
    const char* typed;
    long long amount;
    bool heldOn;  // the lock still held when the message closes
  } cases[] = {{"the lock gone when the message closes", "1.300.000", 1300000, false},
               {"the lock held on", "1.300.400", 1300400, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stored0 = storedRow();
    const long long was = std::stoll(stored(B2));
    const long long vat0 = vatRow();
    const QString shown = cell(B2);
    QLineEdit* editor = EditCell(B2);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QString::fromLatin1(c.typed));
    other.hold();
    QTest::keyClick(editor, Qt::Key_Return);
    // Held on, the user goes on at once: a Tab typed while the save waits
    // on the lock, in the editor as it stood (the amount's).
    if (c.heldOn) QTest::keyClick(editor, Qt::Key_Tab);
    auto said = settle([&] {
      if (!c.heldOn) other.release();
    });
    EXPECT_TRUE(lockSaid(said)) << ::testing::PrintToString(said);
    ASSERT_TRUE(editing()) << "the row left editing";
    EXPECT_EQ(cell(B2), QLatin1String(c.typed)) << "what was typed is shown";
    // (The stored row is read here only once nobody holds the lock: the
    // test's own open would wait on it.)
    if (!c.heldOn) {
      EXPECT_TRUE(storedRow() == stored0) << "stored under the lock";
      EXPECT_TRUE(editorIn(Aar));
    }

    if (c.heldOn) {
      // The row starts again at its first column, and the Tab moves on from
      // there; the amount it carried is the amount's, never the year's.
      EXPECT_TRUE(spinUntil([&] { return editorIn(Periode); })) << "the Tab did not move on from the first column";
      EXPECT_EQ(cell(Aar), QString::fromStdString(aar));
      EXPECT_EQ(cell(Periode), QString::number(periode));
      // Enter saves again and says the lock again.
      QTest::keyClick(view->editor(), Qt::Key_Return);
      said = settle();
      EXPECT_TRUE(lockSaid(said)) << ::testing::PrintToString(said);
      ASSERT_TRUE(editing());
      EXPECT_EQ(cell(B2), QLatin1String(c.typed));
      // Esc: the row as stored, nothing written; the list, which cannot be
      // read again under the lock, says so once.
      QTest::keyClick(view->editor(), Qt::Key_Escape);
      said = settle();
      EXPECT_EQ(said, std::vector<std::string>{tav::testing::LockedRead("Budsjett_Perioder")});
      EXPECT_TRUE(spinUntil([&] { return !view->editor(); })) << "the editor stayed open";
      EXPECT_EQ(cell(B2), shown);
      other.release();
      EXPECT_TRUE(settle().empty());
      EXPECT_TRUE(storedRow() == stored0) << "stored under the lock";
      // Typed again once the lock is gone.
      ASSERT_NE(EditCell(B2), nullptr);
      QTest::keyClick(view->editor(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(view->editor(), QString::fromLatin1(c.typed));
    }
    QTest::keyClick(view->editor(), Qt::Key_Return);
    said = settle();
    EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);
    EXPECT_TRUE(spinUntil([&] { return !view->editor(); })) << "the row stayed in editing";
    EXPECT_EQ(stored(B2), std::to_string(c.amount));
    EXPECT_EQ(cell(B2), QLatin1String(c.typed));
    EXPECT_EQ(vatRow(), vat0 - vatOf(was) + vatOf(c.amount)) << "the VAT row of the period";
  }
}

}  // namespace
