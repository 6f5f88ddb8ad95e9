// What the user types or clicks ahead of the program's answer: the keys
// reach the window in one burst, as keys typed while a window is busy do,
// none of the procedure's answers shown in between. Nothing of it is lost,
// each key lands in the cell or field it was typed for, a click acts on
// what was clicked once the answer before it is in, and nothing answers a
// question the user has not yet seen. Real windows on the Qt screen
// (offscreen) over a demo data set, the records read back from the files.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "budget/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/requests.h"
#include "input/qt/burst.h"
#include "input/qt/demo_screen.h"
#include "other_station_lock.h"
#include "platform/store/error.h"
#include "platform/store/file.h"
#include "platform/text/date.h"
#include "platform/thread/mailbox.h"
#include "platform/ui/qt/list.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "projects/around_project.h"
#include "projects/projects.h"
#include "qt_offscreen.h"
#include "registers/registers.h"

namespace fw = tav::framework;
namespace st = tav::store;
namespace ui = tav::ui;
using namespace tav::dict;
using tav::testing::First;
using tav::testing::openMessage;
using tav::testing::spinUntil;

namespace {

using tav::testing::burst;
using tav::testing::chars;
using tav::testing::click;
using tav::testing::key;
using tav::testing::Stroke;
using tav::testing::operator+;

class TypeAhead : public tav::testing::ProcedureSuite {
 protected:
  static void SetUpTestSuite() { makeDemo("typeahead", 3); }
  // The budget form of line `konto` of project `nr` with its period list
  // in front, filled; null when it did not come.
  ui::qt::ListView* periods(const std::string& nr, const std::string& konto) {
    start([nr, konto] {
      OpenFiles f{File_Budsjett, File_Forventet};
      BUD.clear();
      BUD.OPPDRAG_NR = nr;
      BUD.KONTO_NR = konto;
      BUD.get(BUD.BUDSJETT_KEY);
      Thr_Oppdrag_Nr = nr;
      Thr_Request = fw::kChange;
      tav::budget::FormBudjsett();
    }, "PERIODELISTE");
    ui::qt::ListView* view = list("PERIODELISTE");
    if (!view || !spinUntil([&] { return view->model()->rowCount() >= 1; })) return nullptr;
    return view;
  }
  // The participant form of project `nr` on a new participant.
  void newParticipant(const std::string& nr) {
    start([nr] {
      OpenFiles f{File_Prosjektdeltaker, File_Oppdrag};
      P_D.clear();
      P_D.OPPDRAG_NR = nr;
      Thr_Oppdrag_Nr = nr;
      Thr_Request = fw::kInsert;
      tav::projects::FormProsjektdeltaker();
    }, "P_D_NAVN");
  }
};

// A period row of the budget form: two amounts typed with a Tab between
// them, and Enter, in one burst while the row's editor stands in the first
// amount. Each amount is stored in its own column.
TEST_F(TypeAhead, TwoAmountsOfAPeriodRowAreEachStoredInTheirColumn) {
  std::string nr, konto, aar;
  int periode = 0;
  {
    OpenFiles f{File_Budsjett_Perioder};
    ASSERT_TRUE(First(B_P, B_P.BUDSJETT_PERIODER_KEY1));
    nr = B_P.OPPDRAG_NR.clip();
    konto = B_P.KONTO_NR.clip();
    aar = B_P.AAR.clip();
    periode = B_P.PERIODE;
  }
  const auto stored = [&] {
    OpenFiles f{File_Budsjett_Perioder};
    B_P.clear();
    B_P.OPPDRAG_NR = nr;
    B_P.KONTO_NR = konto;
    B_P.AAR = aar;
    B_P.PERIODE = periode;
    B_P.get(B_P.BUDSJETT_PERIODER_KEY1);
    if (st::errorCode() != 0) return std::string("(none)");
    return std::to_string(static_cast<long long>(B_P.BUDSJETT_1.get())) + " / " +
           std::to_string(static_cast<long long>(B_P.BUDSJETT_2.get()));
  };
  ui::qt::ListView* view = periods(nr, konto);
  ASSERT_NE(view, nullptr);
  struct Case {
    const char* first;
    const char* second;
    const char* expected;
  } cases[] = {{"100.000", "200.000", "100000 / 200000"}, {"330.000", "440.000", "330000 / 440000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const QModelIndex b1 = view->model()->index(0, 2);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(b1).center());
    ASSERT_TRUE(spinUntil([&] { return view->editor() && view->editor()->hasFocus(); }));
    idle();
    burst(top->windowHandle(), std::vector<Stroke>{key(Qt::Key_A, Qt::ControlModifier)} + chars(c.first) +
                                   key(Qt::Key_Tab) + chars(c.second) + key(Qt::Key_Return));
    EXPECT_TRUE(spinUntil([&] { return stored() == c.expected && !view->editor(); })) << stored();
    EXPECT_EQ(openMessage(), nullptr);
  }
}

// A new row of a register list: Insert, the code, Tab, the name and Enter
// in one burst, before the list has opened the row's editor.
TEST_F(TypeAhead, ANewRegisterRowTypedAheadOfItsEditorIsStoredWhole) {
  start([] { tav::registers::BrowsePostAdr(); }, "BROWSE_1");
  ui::qt::ListView* view = list("BROWSE_1");
  ASSERT_NE(view, nullptr);
  view->setFocus();
  idle();
  burst(top->windowHandle(),
        std::vector<Stroke>{key(Qt::Key_Insert)} + chars("7777") + key(Qt::Key_Tab) + chars("FORUTSKREVET") +
            key(Qt::Key_Return));
  const auto stored = [] {
    OpenFiles f{File_PostAdr};
    PAD.clear();
    PAD.POSTNUMMER = "7777";
    PAD.get(PAD.POSTADR_KEY1);
    return st::errorCode() == 0 ? PAD.POSTADRESSE.clip() : std::string("(none)");
  };
  EXPECT_TRUE(spinUntil([&] { return stored() == "FORUTSKREVET"; })) << stored();
  EXPECT_EQ(openMessage(), nullptr);
}

// A date typed into the project form and left with Tab, and right after
// it a click on another tab, before the form has taken the date: the tab
// changes once the date's accept has run, and OK stores the date.
TEST_F(TypeAhead, ATabClickedRightAfterTypingChangesTheTab) {
  std::string nr;
  start([&nr] {
    OpenFiles f{File_Prosjekt, File_Oppdrag};
    First(PRO, PRO.PROSJEKT_KEY);
    nr = PRO.OPPDRAG_NR.clip();
    OPP.clear();
    OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
    OPP.get(OPP.OPPDRAG_KEY1);
    Thr_Request = fw::kChange;
    tav::projects::FormProsjekt();
  }, "OPP_MOTTATT_DATO");
  auto* date = qobject_cast<QLineEdit*>(backend.control(h, "OPP_MOTTATT_DATO"));
  ASSERT_NE(date, nullptr);
  auto sheets = tav::testing::sheetsOf(date);
  ASSERT_FALSE(sheets.empty());
  QTabWidget* tabs = sheets.back().first;
  const int from = tabs->currentIndex();
  const int to = from == 0 ? 1 : 0;
  date->setFocus();
  idle();
  burst(top->windowHandle(),
        std::vector<Stroke>{key(Qt::Key_A, Qt::ControlModifier)} + chars("01.02.25") + key(Qt::Key_Tab));
  click(tabs->tabBar(), tabs->tabBar()->tabRect(to).center());
  EXPECT_TRUE(spinUntil([&] { return tabs->currentIndex() == to; }));
  idle();
  EXPECT_EQ(tabs->currentIndex(), to) << "the tab went back";
  okUntilClosed();
  OpenFiles f{File_Oppdrag};
  OPP.clear();
  OPP.OPPDRAG_NR = nr;
  OPP.get(OPP.OPPDRAG_KEY1);
  EXPECT_EQ(OPP.MOTTATT_DATO.get(), tav::Date(2, 1, 2025));
}

// Enter typed twice after an amount, while another station holds the data
// set's lock: the first Enter's save is refused and says so; the second,
// typed before that message was there, does not answer it and saves
// nothing more. The row stays in editing with the amount typed.
TEST_F(TypeAhead, AnEnterTypedAheadOfARefusedSaveAnswersNoMessage) {
  std::string nr, konto;
  {
    OpenFiles f{File_Budsjett_Perioder};
    ASSERT_TRUE(First(B_P, B_P.BUDSJETT_PERIODER_KEY1));
    nr = B_P.OPPDRAG_NR.clip();
    konto = B_P.KONTO_NR.clip();
  }
  ui::qt::ListView* view = periods(nr, konto);
  ASSERT_NE(view, nullptr);
  const auto stored = [&] {
    OpenFiles f{File_Budsjett_Perioder};
    First(B_P, B_P.BUDSJETT_PERIODER_KEY1);
    return static_cast<long long>(B_P.BUDSJETT_2.get());
  };
  const long long before = stored();
  ASSERT_NE(before, 1234000);
  const QModelIndex b2 = view->model()->index(0, 3);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(b2).center());
  ASSERT_TRUE(spinUntil([&] { return view->editor() && view->editor()->hasFocus(); }));
  idle();
  tav::testing::OtherStationLock other(dataFile());
  other.hold();
  burst(top->windowHandle(), std::vector<Stroke>{key(Qt::Key_A, Qt::ControlModifier)} + chars("1.234.000") +
                                 key(Qt::Key_Return) + key(Qt::Key_Return));
  QMessageBox* box = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (box = openMessage()) != nullptr; }));
  const std::string said = box->text().toStdString();
  EXPECT_NE(said.find("File Is Locked"), std::string::npos) << said;
  box->done(QMessageBox::Ok);
  ASSERT_TRUE(spinUntil([&] { return openMessage() != box; }));
  other.release();
  idle();
  // Nothing was saved again and nothing more was said.
  EXPECT_EQ(openMessage(), nullptr);
  ASSERT_TRUE(view->editor()) << "the row left editing";
  EXPECT_EQ(stored(), before);
  QTest::keyClick(view->editor(), Qt::Key_Return);
  EXPECT_TRUE(spinUntil([&] { return !view->editor() && stored() == 1234000; })) << stored();
}

// A click on a browse while the form it opened is in front: the browse
// takes no input then, so the click is not kept for it either. Back in the
// browse, its row is the one the form was opened on.
TEST_F(TypeAhead, AClickOnABrowseWaitingUnderItsFormIsNotKeptForLater) {
  start([] { tav::budget::BrowseKonto_Pl(); }, "LIST");
  ui::qt::ListView* view = list("LIST");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(spinUntil([&] { return view->model()->rowCount() >= 3 && view->currentIndex().row() == 0; }));
  const ui::WindowHandle browse = h;
  QTest::mouseClick(backend.control(browse, "CHANGE"), Qt::LeftButton);
  ui::WindowHandle form = 0;
  ASSERT_TRUE(spinUntil([&] {
    for (ui::WindowHandle w : backend.windows())
      if (w != browse && backend.widget(w)->isVisible() && backend.control(w, "CANCEL")) form = w;
    return form != 0;
  }));
  click(view->viewport(), view->visualRect(view->model()->index(2, 0)).center());
  QTest::mouseClick(backend.control(form, "CANCEL"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] {
    if (QMessageBox* box = openMessage()) box->done(QMessageBox::No);
    return !backend.widget(form);
  }));
  ASSERT_TRUE(spinUntil([&] { return backend.answered(browse); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(view->currentIndex().row(), 0);
}


// Esc with a key typed before its question came, in one burst: Enter, or a
// letter. The form's closing question is answered Cancel. Nothing typed
// after the Esc acts past the question: nothing is written (on the budget
// form no reserve line moves either), the letter lands in no field, the
// form stays open, and the key was heard to go.
TEST_F(TypeAhead, AKeyTypedWithEscNeverActsPastItsQuestion) {
  struct Form {
    const char* name;
    std::function<void()> open;  // on the form's thread
    const char* field;
    const char* typed;
    std::function<std::string()> stored;  // what the form could write, as stored now
  };
  const std::vector<Form> forms = {
      {"KOSTRA account",
       [] {
         OpenFiles f{File_Kostrakonto};
         First(KKO, KKO.KONTO_KEY);
         Thr_Request = fw::kChange;
         tav::budget::FormKostrakonto();
       },
       "KKO_TEKST", "Endret",
       [] {
         OpenFiles f{File_Kostrakonto};
         std::string all;
         KKO.clear();
         KKO.set(KKO.KONTO_KEY);
         for (KKO.next(); st::errorCode() == 0; KKO.next()) all += KKO.ANSVAR.clip() + "/" + KKO.TEKST.clip() + ";";
         return all;
       }},
      {"budget line",
       [] {
         OpenFiles f{File_Budsjett, File_Forventet};
         First(BUD, BUD.BUDSJETT_KEY);
         Thr_Oppdrag_Nr = BUD.OPPDRAG_NR;
         Thr_Request = fw::kChange;
         tav::budget::FormBudjsett();
       },
       "BUD_BUDSJETT_2", "930000",
       [] {
         // Every line of the project, its reserve among them.
         OpenFiles f{File_Budsjett};
         First(BUD, BUD.BUDSJETT_KEY);
         const std::string nr = BUD.OPPDRAG_NR.clip();
         std::string all;
         for (; st::errorCode() == 0 && BUD.OPPDRAG_NR.clip() == nr; BUD.next())
           all += BUD.KONTO_NR.clip() + ":" + std::to_string(BUD.BUDSJETT_1.get()) + "/" +
                  std::to_string(BUD.BUDSJETT_2.get()) + ";";
         return all;
       }},
  };
  const struct {
    const char* name;
    Stroke after;
  } keys[] = {{"Enter", key(Qt::Key_Return)}, {"a letter", {Qt::Key_N, {}, "n"}}};
  for (const Form& form : forms)
    for (const auto& k : keys) {
      SCOPED_TRACE(std::string(form.name) + ", Esc and " + k.name);
      const std::string before = form.stored();
      start(form.open, form.field);
      auto* field = qobject_cast<QLineEdit*>(backend.control(h, form.field));
      ASSERT_NE(field, nullptr);
      field->setFocus();
      field->selectAll();
      QTest::keyClicks(field, form.typed);
      // The letter's in every entry (the form's own reaction to the change
      // reformats amounts and dates, never a letter).
      const auto letters = [&] {
        long n = 0;
        for (QLineEdit* e : top->findChildren<QLineEdit*>()) n += e->text().count('n');
        return n;
      };
      const long before_n = letters();
      const int beeps = backend.beeps();
      burst(top->windowHandle(), {key(Qt::Key_Escape), k.after});
      QMessageBox* box = nullptr;
      ASSERT_TRUE(spinUntil([&] { return (box = openMessage()) != nullptr || !backend.widget(h); }));
      ASSERT_NE(box, nullptr) << "the form closed without asking";
      EXPECT_EQ(box->text(), "Do you want to save the changes to this record?");
      box->button(QMessageBox::Cancel)->click();
      ASSERT_TRUE(spinUntil([&] { return openMessage() == nullptr; }));
      ASSERT_TRUE(spinUntil([&] { return backend.answered(h) || !backend.widget(h); }));
      ASSERT_TRUE(backend.widget(h)) << "the form closed";
      idle();
      EXPECT_EQ(openMessage(), nullptr) << "the key answered, or asked again";
      EXPECT_EQ(form.stored(), before);
      EXPECT_EQ(letters(), before_n) << "the letter landed in a field";
      EXPECT_GT(backend.beeps(), beeps) << "the key went unheard";
      // Left with No: nothing saved.
      backend.widget(h)->close();
      ASSERT_TRUE(spinUntil([&] { return (box = openMessage()) != nullptr; }));
      box->button(QMessageBox::No)->click();
      ASSERT_TRUE(procedure->wait());
      procedure.reset();
      ASSERT_TRUE(spinUntil([&] { return backend.windows().empty(); }));
      EXPECT_EQ(form.stored(), before);
    }
}

// A name typed into a new participant, Tab to the contact picker's "...",
// a space that presses it, and more keys (a name and Enter that would
// choose a contact) that come once the picker is there but before it is
// ready: the picker opens with nothing chosen, the keys are heard to go,
// and the form keeps the name typed.
TEST_F(TypeAhead, KeysTypedBeforeAPickerShowedChooseNothingInIt) {
  std::string nr;
  {
    OpenFiles f{File_Prosjekt};
    ASSERT_TRUE(First(PRO, PRO.PROSJEKT_KEY));
    nr = PRO.OPPDRAG_NR.clip();
  }
  newParticipant(nr);
  const ui::WindowHandle form = h;
  auto* name = qobject_cast<QLineEdit*>(backend.control(form, "P_D_NAVN"));
  ASSERT_NE(name, nullptr);
  name->setFocus();
  idle();
  // The keys after the space, sent as the picker comes on the screen.
  ui::WindowHandle picker = 0;
  int beeps = 0;
  QObject context;
  QObject::connect(&backend, &ui::qt::QtBackend::opened, &context, [&](quint64 opened) {
    if (picker || opened == form) return;
    picker = opened;
    beeps = backend.beeps();
    burst(backend.widget(picker)->windowHandle(), chars("Hagen") + key(Qt::Key_Return));
  }, Qt::DirectConnection);
  burst(top->windowHandle(),
        chars("Burst Deltaker") + key(Qt::Key_Tab) + key(Qt::Key_Tab) + Stroke{Qt::Key_Space, {}, " "});
  ASSERT_TRUE(spinUntil([&] { return picker != 0 && (backend.answered(picker) || !backend.widget(picker)); }));
  idle();
  EXPECT_GT(backend.beeps(), beeps) << "the keys went unheard";
  ASSERT_TRUE(backend.widget(picker)) << "the picker chose and closed";
  // The picker goes without a choice; the form keeps what was typed.
  backend.widget(picker)->close();
  ASSERT_TRUE(spinUntil([&] { return !backend.widget(picker) && backend.answered(form); }));
  EXPECT_EQ(name->text(), "Burst Deltaker");
}

// Down in a list and a button's underlined letter, in one burst: the
// button is pressed on the row Down moved to, as at a human pace.
TEST_F(TypeAhead, AButtonsLetterTypedAfterDownActsOnTheRowMovedTo) {
  start([] { tav::budget::BrowseKonto_Pl(); }, "LIST");
  ui::qt::ListView* view = list("LIST");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(spinUntil([&] { return view->model()->rowCount() >= 3 && view->currentIndex().row() == 0; }));
  const QString second = view->model()->index(1, 0).data().toString().trimmed();
  view->setFocus();
  idle();
  const ui::WindowHandle browse = h;
  burst(top->windowHandle(), {key(Qt::Key_Down), key(Qt::Key_E, Qt::AltModifier)});
  ui::WindowHandle form = 0;
  ASSERT_TRUE(spinUntil([&] {
    for (ui::WindowHandle w : backend.windows())
      if (w != browse && backend.widget(w)->isVisible() && backend.control(w, "KPL_KONTO_NR")) form = w;
    return form != 0 && backend.answered(form);
  }));
  auto* konto = qobject_cast<QLineEdit*>(backend.control(form, "KPL_KONTO_NR"));
  ASSERT_NE(konto, nullptr);
  EXPECT_EQ(konto->text().trimmed(), second);
}

}  // namespace

// A burst of keys meant for a window that waits on its question: every key
// goes, and the user hears one beep for them, not one a key; a double click
// there is heard too.
TEST_F(TypeAhead, ABurstOfKeysDroppedIsHeardOnce) {
  procedure = std::make_unique<tav::testing::Started>([] {
    ui::Window w("Prøve");
    std::string text;
    w.entry("TEKST", ui::bind(text), "@s20");
    while (auto ev = w.accept())
      if (ev->is(ui::Ev::OpenWindow)) ui::message("Et spørsmål", "", ui::Icon::Question);
  });
  ASSERT_TRUE(spinUntil([&] {
    for (ui::WindowHandle w : backend.windows())
      if (backend.control(w, "TEKST")) h = w;
    return h != 0 && openMessage();
  }));
  auto* entry = qobject_cast<QLineEdit*>(backend.control(h, "TEKST"));
  ASSERT_NE(entry, nullptr);
  const int beeps = backend.beeps();
  const int drops = backend.drops();
  const std::vector<Stroke> keys = chars("Tolv tastetrykk");
  burst(backend.widget(h)->windowHandle(), keys);
  QCoreApplication::processEvents();
  EXPECT_EQ(backend.drops(), drops + static_cast<int>(keys.size()));
  EXPECT_EQ(backend.beeps(), beeps + 1);
  EXPECT_EQ(entry->text(), QString());
  // A double click there does nothing but bring the question forward:
  // heard too (here within the beep of the keys).
  click(entry, entry->rect().center(), true);
  QCoreApplication::processEvents();
  EXPECT_GT(backend.drops(), drops + static_cast<int>(keys.size()));
  EXPECT_EQ(entry->text(), QString());
}

// Input made before a picker showed but read by the program only after the
// picker first waits for its user (a loaded machine): it is known by its
// time stamp, and dropped, heard once, however late it comes. Keys, and a
// double click on a row, made then choose nothing; a key made after the
// picker showed acts in it.
TEST_F(TypeAhead, APickerTakesOnlyInputMadeAfterItShowed) {
  std::string nr;
  {
    OpenFiles f{File_Prosjekt};
    ASSERT_TRUE(First(PRO, PRO.PROSJEKT_KEY));
    nr = PRO.OPPDRAG_NR.clip();
  }
  const struct {
    const char* name;
    bool keys;  // else a double click on the picker's first row
  } cases[] = {{"keys made before", true}, {"a double click made before", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    newParticipant(nr);
    const ui::WindowHandle form = h;
    QWidget* formTop = top;
    auto* name = qobject_cast<QLineEdit*>(backend.control(form, "P_D_NAVN"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    idle();
    std::set<ui::WindowHandle> before;
    for (ui::WindowHandle w : backend.windows()) before.insert(w);
    const unsigned long madeAt = tav::ui::qt::ownInputClock();
    burst(formTop->windowHandle(),
          chars("Burst Deltaker") + key(Qt::Key_Tab) + key(Qt::Key_Tab) + Stroke{Qt::Key_Space, {}, " "});
    ui::WindowHandle picker = 0;
    ASSERT_TRUE(spinUntil([&] {
      for (ui::WindowHandle w : backend.windows())
        if (!before.count(w)) picker = w;
      return picker != 0 && backend.answered(picker);
    }));
    QWidget* pickerTop = backend.widget(picker);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pickerTop, tav::testing::kGiveUpMs));
    ASSERT_TRUE(spinUntil([&] { return backend.shown(picker); }));  // its first paint has gone to the screen
    const int beeps = backend.beeps();
    if (c.keys) {
      burst(pickerTop->windowHandle(), chars("Hagen") + key(Qt::Key_Return), madeAt);
    } else {
      auto* box = pickerTop->findChild<ui::qt::ListBox*>();
      ASSERT_NE(box, nullptr);
      ui::qt::ListView* view = box->view();
      // The whole double click before the burst (it spans 30 ms).
      click(view->viewport(), view->visualRect(view->model()->index(0, 0)).center(), true, madeAt - 40);
    }
    idle();
    ASSERT_TRUE(backend.widget(picker)) << "the picker chose and closed";
    EXPECT_EQ(backend.beeps(), beeps + 1);
    // A key made now acts: Esc closes the picker without a choice.
    burst(pickerTop->windowHandle(), {key(Qt::Key_Escape)});
    ASSERT_TRUE(spinUntil([&] { return !backend.widget(picker) && backend.answered(form); }));
    EXPECT_EQ(name->text(), "Burst Deltaker");
    formTop->close();
    ASSERT_TRUE(spinUntil([&] {
      tav::testing::answerNo();
      return !backend.widget(form);
    }));
    ASSERT_TRUE(procedure->wait());
    procedure.reset();
  }
}

// Alt with a letter is for a menu or a button of that letter. One that
// matches neither types nothing in the field that has the focus, and the
// letter of a button still presses it.
TEST_F(TypeAhead, AnAltLetterThatMatchesNothingTypesNothing) {
  auto pressed = std::make_shared<std::atomic<int>>(0);
  start([pressed] {
    ui::Window w("Prøve");
    std::string text;
    w.menu("FILMENY", "&Fil");
    w.entry("TEKST", ui::bind(text), "@s20");
    w.row().button("LAGRE", "&Lagre");
    while (auto ev = w.accept())
      if (ev->accepted("LAGRE")) ++*pressed;
  }, "TEKST");
  auto* entry = qobject_cast<QLineEdit*>(backend.control(h, "TEKST"));
  ASSERT_NE(entry, nullptr);
  entry->setFocus();
  ASSERT_TRUE(spinUntil([&] { return entry->hasFocus(); }));
  burst(top->windowHandle(), {{Qt::Key_X, Qt::AltModifier, "x"}, {Qt::Key_Q, Qt::AltModifier, "q"}});
  idle();
  EXPECT_EQ(entry->text(), QString());
  burst(top->windowHandle(), {{Qt::Key_L, Qt::AltModifier, "l"}});
  EXPECT_TRUE(spinUntil([&] { return *pressed == 1; })) << "the button's letter did not press it";
  idle();
  EXPECT_EQ(entry->text(), QString());
}
