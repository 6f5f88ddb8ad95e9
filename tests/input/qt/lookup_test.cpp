// A look-up field typed into and left by a click on the window's own act
// (OK, the browse's Lukk, the field's "..."): the real windows on the Qt
// screen (offscreen) over a demo data set, with real key and mouse events.
// The picker left with "Lukk" keeps the window open on the field with what
// was typed, and the act is not carried out; a choice goes on with the act.
// A look-up that runs again in OK's pass over every field stops every OK
// while its code is missing. The stored record is read back from the data
// file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/procedures.h"
#include "changes/windows.h"
#include "contracts/windows.h"
#include "demo/demo.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/requests.h"
#include "framework/ui_messages.h"
#include "platform/store/error.h"
#include "platform/store/file.h"
#include "platform/thread/thread.h"
#include "platform/ui/backend.h"
#include "platform/ui/qt/backend.h"
#include "projects/around_project.h"
#include "projects/projects.h"
#include "input/qt/demo_screen.h"
#include "qt_offscreen.h"

namespace fs = std::filesystem;
namespace fw = tav::framework;
namespace st = tav::store;
namespace ui = tav::ui;
using namespace tav::dict;
using tav::testing::openMessage;
using tav::testing::showPage;
using tav::testing::spinUntil;

namespace {

// Two contracts and an invoice of the first contract's project with no
// lines of their own: a line added there is the one the form saved.
constexpr int kNoLines = 9000;

// What the cases open, found once the data set is there.
struct Records {
  st::Position member = 0, assignment = 0, participant = 0, change = 0, projectAt = 0, contractAt = 0;
  std::string project;  // the first contract line's
  int contract = 0;     // that line's contract
} records;

template <class File, class Key>
st::Position FirstAt(File& f, const Key& key) {
  return tav::testing::First(f, key) ? f.position() : 0;
}

QAbstractButton* buttonOf(QMessageBox* box, QMessageBox::StandardButton b) {
  QAbstractButton* found = box->button(b);
  if (!found && !box->buttons().isEmpty()) found = box->buttons().front();
  return found;
}

// The push button of `top` whose text, without its '&', is `text`.
QPushButton* buttonText(QWidget* top, const QString& text) {
  for (QPushButton* b : top->findChildren<QPushButton*>())
    if (b->isVisible() && QString(b->text()).remove('&') == text) return b;
  return nullptr;
}

// The texts of the row highlighted in the picker's list, each line of a
// stacked cell on its own.
std::vector<std::string> highlighted(QWidget* picker) {
  std::vector<std::string> texts;
  for (QTableView* v : picker->findChildren<QTableView*>()) {
    if (!v->isVisible() || !v->selectionModel()) continue;
    for (const QModelIndex& i : v->selectionModel()->selectedIndexes())
      for (const QString& line : v->model()->data(i).toString().split('\n'))
        texts.push_back(line.trimmed().toStdString());
  }
  return texts;
}

struct Case {
  const char* what;
  std::function<void()> open;  // on the window's thread
  const char* field;
  const char* typed;           // a value the look-up does not find
  const char* act;             // the control clicked right after typing
  std::function<std::string()> stored;
  bool actSaves = true;        // after a choice the act saves and closes the window
};

class LookupOnScreen : public tav::testing::DemoScreen {
 protected:
  static void SetUpTestSuite() {
    fs::path dir;
    std::string error;
    ASSERT_TRUE(tav::testing::startRunDemo("lookup-", 2, dir, error)) << error;

    OpenFiles f{File_Gruppe,  File_Oppdrag,  File_Prosjektdeltaker, File_Kontr_L,
                File_Kontrakt, File_Faktura, File_Endring,           File_Prosjekt};
    records.member = FirstAt(GRU, GRU.GRUPPE_KEY);
    records.assignment = FirstAt(OPP, OPP.OPPDRAG_KEY1);
    records.participant = FirstAt(P_D, P_D.PROSJEKTDELTAGER_KEY);
    records.change = FirstAt(END, END.ENDRING_KEY);
    records.projectAt = FirstAt(PRO, PRO.PROSJEKT_KEY);
    ASSERT_TRUE(records.change && records.projectAt);
    ASSERT_NE(FirstAt(K_L, K_L.KONTR_L_KEY), 0);
    records.project = K_L.OPPDRAG_NR.clip();
    records.contract = K_L.KONTRAKT_NR.get();
    ASSERT_TRUE(records.member && records.assignment && records.participant);

    KON.clear();
    KON.OPPDRAG_NR = records.project;
    KON.KONTRAKT_NR = records.contract;
    KON.get(KON.KONTR_KEY);
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    records.contractAt = KON.position();
    for (int n : {kNoLines, kNoLines + 1}) {
      KON.KONTRAKT_NR = n;
      KON.TEKST = "Uten linjer";
      KON.add();
      ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    }
    FAK.clear();
    FAK.OPPDRAG_NR = records.project;
    FAK.BILAG_NR = kNoLines;
    FAK.KONTRAKT_NR = records.contract;
    FAK.TEKST = "Uten linjer";
    FAK.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void TearDownTestSuite() { tav::testing::closeDemo(); }

  void SetUp() override {
    DemoScreen::SetUp();
    project_ = GLO_OPPDRAG_NR.clip();
    GLO_OPPDRAG_NR = records.project;
  }
  void TearDown() override {
    GLO_OPPDRAG_NR = project_;
    DemoScreen::TearDown();
  }

  // How the typed value is left: its act clicked and the picker that opens
  // left with "Lukk" or "Velg"; or Tab, the picker left with "Lukk", and
  // then the act clicked twice, each picker it opens left with "Lukk".
  enum class Road { Lukk, Choice, TabThenActTwice };

  // Types the case's value and goes its road.
  void run(const Case& c, Road road) {
    const bool choose = road == Road::Choice;
    SCOPED_TRACE(std::string(c.what) + (choose ? ", a choice" : road == Road::Lukk ? ", Lukk" : ", Tab then the act"));
    const std::string before = c.stored();
    ASSERT_NE(before, c.typed);
    std::set<ui::WindowHandle> old;
    for (ui::WindowHandle h : backend.windows()) old.insert(h);
    tav::testing::Started procedure(c.open);
    // Whatever is left (the window kept open, a failed case's) is closed
    // without saving, so the next case starts on a clear screen.
    struct Dismiss {
      ui::qt::QtBackend& backend;
      const std::set<ui::WindowHandle>& old;
      ~Dismiss() {
        tav::testing::closeNewWindows(backend, old, [] {
          while (QMessageBox* box = openMessage()) {
            const bool keep = box->text().contains("save the changes");  // 33: No closes unsaved
            QTest::mouseClick(buttonOf(box, keep ? QMessageBox::No : QMessageBox::Yes), Qt::LeftButton);
            spinUntil([&] { return openMessage() != box; });
          }
        });
      }
    } dismiss{backend, old};

    ui::WindowHandle h = 0;
    ASSERT_TRUE(spinUntil([&] {
      for (ui::WindowHandle w : backend.windows())
        if (!old.count(w) && backend.widget(w)->isVisible() && backend.control(w, c.field)) h = w;
      return h != 0;
    }));
    QWidget* top = backend.widget(h);
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top, tav::testing::kGiveUpMs));
    auto* field = qobject_cast<QLineEdit*>(backend.control(h, c.field));
    ASSERT_NE(field, nullptr);
    const tav::ThreadId thread = ui::ownerOf(h);
    auto settled = [&] {
      auto mb = tav::thread::mailboxOf(thread);
      return !mb || mb->idle();
    };
    ASSERT_TRUE(spinUntil([&] { return settled() && field->isEnabled() && top->isEnabled(); }));
    showPage(field);
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::fromStdString(c.typed));

    QWidget* act = backend.control(h, c.act);
    ASSERT_NE(act, nullptr);
    if (road == Road::TabThenActTwice)
      QTest::keyClick(field, Qt::Key_Tab);
    else
      QTest::mouseClick(act, Qt::LeftButton);

    // Every window that opens besides the form is a picker.
    std::set<ui::WindowHandle> pickers;
    auto picker = [&]() -> QWidget* {
      QWidget* open = nullptr;
      for (ui::WindowHandle w : backend.windows())
        if (w != h && !old.count(w)) {
          pickers.insert(w);
          if (backend.widget(w) && backend.widget(w)->isVisible()) open = backend.widget(w);
        }
      return open;
    };
    QWidget* p = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (p = picker()) != nullptr && settled(); })) << "no picker opened";
    // Once the picker shows its rows, one of them highlighted.
    std::vector<std::string> row;
    if (choose) { ASSERT_TRUE(spinUntil([&] { return settled() && !(row = highlighted(p)).empty(); })); }
    QPushButton* leave = buttonText(p, choose ? "Velg" : "Lukk");
    ASSERT_NE(leave, nullptr);
    QTest::mouseClick(leave, Qt::LeftButton);

    auto alive = [&] { return backend.widget(h) && backend.widget(h)->isVisible(); };
    // Back on the field after the picker's "Lukk", the act not carried out.
    auto backOnField = [&](size_t pickersOpened) {
      spinUntil([&] { return !picker() && settled() && (!alive() || QApplication::focusWidget() == field); });
      EXPECT_EQ(pickers.size(), pickersOpened);
      ASSERT_TRUE(alive()) << "the act went on";
      EXPECT_EQ(QApplication::focusWidget(), field);
      EXPECT_EQ(field->text().toStdString(), c.typed);
      EXPECT_EQ(c.stored(), before);
    };
    if (road == Road::Lukk) return backOnField(1);
    if (road == Road::TabThenActTwice) {
      backOnField(1);
      if (::testing::Test::HasFatalFailure()) return;
      for (size_t opened = 2; opened <= 3; ++opened) {
        SCOPED_TRACE("the act clicked again");
        QTest::mouseClick(act, Qt::LeftButton);
        ASSERT_TRUE(spinUntil([&] { return (p = picker()) != nullptr && pickers.size() == opened && settled(); }))
            << "no picker opened";
        QTest::mouseClick(buttonText(p, "Lukk"), Qt::LeftButton);
        backOnField(opened);
        if (::testing::Test::HasFatalFailure()) return;
      }
      return;
    }
    std::vector<std::string> said;
    auto answerAll = [&] {
      while (QMessageBox* box = openMessage()) {
        said.push_back(box->text().toStdString());
        QTest::mouseClick(buttonOf(box, QMessageBox::Yes), Qt::LeftButton);
        spinUntil([&] { return openMessage() != box; });
      }
    };
    if (!c.actSaves) {
      // The field's own "..." opened nothing more; the window waits.
      ASSERT_TRUE(spinUntil([&] { return !picker() && settled() && field->text().toStdString() != c.typed; }));
      EXPECT_EQ(pickers.size(), 1u);
      EXPECT_TRUE(alive());
      EXPECT_EQ(c.stored(), before) << "stored before OK";
      QTest::mouseClick(backend.control(h, "OK"), Qt::LeftButton);
    }
    ASSERT_TRUE(spinUntil([&] {
      answerAll();
      picker();
      return !alive();
    })) << "the window stayed open";
    ASSERT_TRUE(procedure.wait());
    EXPECT_EQ(pickers.size(), 1u);
    const std::string stored = c.stored();
    EXPECT_FALSE(stored.empty()) << "said: " << ::testing::PrintToString(said);
    EXPECT_NE(std::find(row.begin(), row.end(), stored), row.end())
        << "stored '" << stored << "', not from the row chosen: " << ::testing::PrintToString(row);
  }

  std::string project_;
};

// The first line's account of a line-less contract or invoice; "" none.
template <int Contract>
std::string NewContractLine() {
  OpenFiles f{File_Kontr_L};
  K_L.clear();
  K_L.OPPDRAG_NR = records.project;
  K_L.KONTRAKT_NR = Contract;
  K_L.setAt(K_L.KONTR_L_KEY);
  K_L.next();
  if (st::errorCode() != 0 || K_L.OPPDRAG_NR.clip() != records.project || K_L.KONTRAKT_NR.get() != Contract)
    return {};
  return K_L.KONTO_NR.clip();
}
// A line-less contract's line form, for an insert.
template <int Contract>
void NewLineForm() {
  K_L.clear();
  K_L.OPPDRAG_NR = records.project;
  K_L.KONTRAKT_NR = Contract;
  Thr_Oppdrag_Nr = records.project;
  Thr_Request = fw::kInsert;
  tav::contracts::FormKontr_L();
}
std::string NewInvoiceLine() {
  OpenFiles f{File_Fakt_L};
  F_L.clear();
  F_L.OPPDRAG_NR = records.project;
  F_L.BILAG_NR = kNoLines;
  F_L.setAt(F_L.FAKT_L_KEY);
  F_L.next();
  if (st::errorCode() != 0 || F_L.OPPDRAG_NR.clip() != records.project || F_L.BILAG_NR.get() != kNoLines) return {};
  return F_L.KONTO_NR.clip();
}

#define CHANGE_AT(FILE, REC, POS, FORM) \
  [] {                                  \
    OpenFiles f{FILE};                  \
    REC.reget(records.POS);             \
    Thr_Oppdrag_Nr = REC.OPPDRAG_NR;    \
    Thr_Request = fw::kChange;          \
    FORM();                             \
  }
#define STORED_AT(FILE, REC, POS, FIELD) \
  [] {                                   \
    OpenFiles f{FILE};                   \
    REC.reget(records.POS);              \
    return REC.FIELD.clip();             \
  }

const Case kCases[] = {
    {"the group member's name", CHANGE_AT(File_Gruppe, GRU, member, tav::projects::FormGruppe), "GRU_NAVN",
     "Nobody", "OK", STORED_AT(File_Gruppe, GRU, member, NAVN)},
    {"the group member's name, then its \"...\"", CHANGE_AT(File_Gruppe, GRU, member, tav::projects::FormGruppe),
     "GRU_NAVN", "Nobody", "NAVN_BUTTON", STORED_AT(File_Gruppe, GRU, member, NAVN), false},
    {"the assignment's customer", CHANGE_AT(File_Oppdrag, OPP, assignment, tav::projects::FormOppdrag),
     "OPP_KUNDE_NR", "ZZZ", "OK", STORED_AT(File_Oppdrag, OPP, assignment, KUNDE_NR)},
    {"the assignment's postcode", CHANGE_AT(File_Oppdrag, OPP, assignment, tav::projects::FormOppdrag),
     "OPP_POSTNUMMER", "ZZ99", "OK", STORED_AT(File_Oppdrag, OPP, assignment, POSTNUMMER)},
    {"the participant's postcode",
     CHANGE_AT(File_Prosjektdeltaker, P_D, participant, tav::projects::FormProsjektdeltaker), "P_D_POSTNR", "ZZ99",
     "OK", STORED_AT(File_Prosjektdeltaker, P_D, participant, POSTNR)},
    {"the contract line's account", NewLineForm<kNoLines>, "K_L_KONTO_NR", "99999999", "OK",
     NewContractLine<kNoLines>},
    {"the contract line's account, then its \"...\"", NewLineForm<kNoLines + 1>, "K_L_KONTO_NR", "99999999",
     "CALLLOOKUP", NewContractLine<kNoLines + 1>, false},
    {"the invoice line's account",
     [] {
       OpenFiles f{File_Faktura};
       FAK.clear();
       FAK.OPPDRAG_NR = records.project;
       FAK.BILAG_NR = kNoLines;
       FAK.get(FAK.FAKT_KEY);
       F_L.clear();
       F_L.OPPDRAG_NR = records.project;
       F_L.BILAG_NR = kNoLines;
       Thr_Oppdrag_Nr = records.project;
       Thr_Request = fw::kInsert;
       tav::contracts::FormFakt_L();
     },
     "F_L_KONTO_NR", "99999999", "OK", NewInvoiceLine},
    {"the contract browse's project", [] { tav::contracts::BrowseKontrakt(); }, "THR_OPPDRAG_NR", "99999999",
     "CLOSE", [] { return GLO_OPPDRAG_NR.clip(); }},
};

TEST_F(LookupOnScreen, APickerLeftWithLukkKeepsTheWindowOnTheFieldAndTheActUndone) {
  for (const Case& c : kCases) run(c, Road::Lukk);
}

TEST_F(LookupOnScreen, APickersChoiceIsStoredByTheActThatOpenedIt) {
  for (const Case& c : kCases) run(c, Road::Choice);
}

// The look-ups that run again in OK's pass over every field: a code left
// missing with "Lukk" is looked up at every OK, whose picker's "Lukk" stops
// the save; the window stays on the field and nothing is stored.
const Case kInOkPass[] = {
    {"the contract's party", CHANGE_AT(File_Kontrakt, KON, contractAt, tav::contracts::FormKontrakt),
     "KON_KONTR_P_NR", "99999", "OK", STORED_AT(File_Kontrakt, KON, contractAt, KONTR_P_NR)},
    {"the project's leader",
     [] {
       OpenFiles f{File_Prosjekt, File_Oppdrag};
       PRO.reget(records.projectAt);
       OPP.clear();
       OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
       OPP.get(OPP.OPPDRAG_KEY1);
       Thr_Request = fw::kChange;
       tav::projects::FormProsjekt();
     },
     "PRO_PROSJEKTLEDER", "ZZZ", "OK", STORED_AT(File_Prosjekt, PRO, projectAt, PROSJEKTLEDER)},
    {"the change order's type", CHANGE_AT(File_Endring, END, change, tav::changes::FormEndring), "END_ENDRING_TYPE",
     "ZZZ", "OK", STORED_AT(File_Endring, END, change, ENDRING_TYPE)},
};

TEST_F(LookupOnScreen, ALookUpOfOksPassStopsEveryOkWhileItsCodeIsMissing) {
  for (const Case& c : kInOkPass) run(c, Road::TabThenActTwice);
}

}  // namespace
