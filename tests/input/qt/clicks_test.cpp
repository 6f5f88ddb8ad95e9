// Keys follow the user's clicks. A click and the keys typed after it while
// the window waits on its own work (a read waiting out another station's
// lock) are held, and handed on afterwards: the keys go into the field
// clicked, whatever the procedure or the window system did with the focus
// meanwhile, or, when the click can no longer go on (something in front of
// it now), they go with it, heard once. Real windows on the Qt screen
// (offscreen) over a demo data set, input handed to the window system, the
// record read back from its file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/requests.h"
#include "input/qt/burst.h"
#include "input/qt/demo_screen.h"
#include "other_station_lock.h"
#include "qt_combo.h"
#include "qt_offscreen.h"
#include "qt_windows.h"
#include "platform/ui/window.h"
#include "registers/registers.h"

namespace fw = tav::framework;
namespace ui = tav::ui;
using namespace tav::dict;
using tav::testing::kUntilReleased;
using tav::testing::LockWaitsSeen;
using tav::testing::openMessage;
using tav::testing::OtherStationLock;
using tav::testing::procedureMenu;
using tav::testing::spinUntil;

namespace {

using tav::testing::burst;
using tav::testing::chars;
using tav::testing::click;
using tav::testing::key;
using tav::testing::Stroke;
using tav::testing::operator+;

class Clicks : public tav::testing::ProcedureSuite {
 protected:
  static void SetUpTestSuite() { makeDemo("clicks", 3); }

  // The customer's stored fields this test can change or must not.
  static std::string stored(const std::string& nr) {
    OpenFiles f{File_Kunder};
    KUN.clear();
    KUN.KUNDE_NR = nr;
    KUN.get(KUN.KUNDER_KEY);
    if (tav::store::errorCode() != 0) return "(none)";
    return KUN.KUNDE_NR.clip() + "|" + KUN.NAVN.clip() + "|" + KUN.TELEFAX.clip() + "|" + KUN.LOKAL_EMAIL.clip();
  }
  void customerForm(const std::string& nr) {
    start([nr] {
      OpenFiles f{File_Kunder};
      KUN.clear();
      KUN.KUNDE_NR = nr;
      KUN.get(KUN.KUNDER_KEY);
      Thr_Request = fw::kChange;
      tav::registers::FormKunde();
    }, "KUN_LOKAL_EMAIL");
  }
  QLineEdit* entry(const char* id) { return qobject_cast<QLineEdit*>(backend.control(h, id)); }
  // The database of felles/, where the customers are, for another station to hold.
  static std::string felles() { return (dataDir() / "demo" / "felles" / "Tavrik.db").string(); }
  // Waits for the box titled `title` and clicks its button `button` once
  // the box is in front and the program has seen it there, as the user
  // answers it: its closing gives the form the focus back, which the
  // form's refresh follows. (A box answered before the window system made
  // it active, or before the program noted that, never took the form's
  // focus, however rarely an idle machine is that quick.)
  void answer(const char* title, QMessageBox::StandardButton button) {
    QMessageBox* box = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (box = openMessage()) != nullptr && box->windowTitle() == title; }))
        << "no " << title;
    ASSERT_TRUE(spinUntil([&] { return box->isActiveWindow() && backend.current() == 0; }))
        << title << " never came in front";
    QTest::mouseClick(box->button(button), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return openMessage() != box; }));
  }
  // Until the window's thread has begun waiting out the lock more often
  // than the `before` times `seen` counted.
  void lockMet(const LockWaitsSeen& seen, int before) {
    ASSERT_TRUE(spinUntil([&] { return seen.count(backend.owner(h)) > before; })) << "the lock was never met";
  }
  int lockMet(const LockWaitsSeen& seen) { return seen.count(backend.owner(h)); }
  // Until the window has yet to answer what it was sent (a read, which may
  // wait out the lock until the test releases it).
  void waitBusy() {
    ASSERT_TRUE(spinUntil([&] { return !backend.answered(h); }));
  }
  // Until the window has answered all it was sent, and nothing it held is left.
  void answered() {
    ASSERT_TRUE(spinUntil([&] { return backend.answered(h) || openMessage(); }));
    idle();
  }
};

// The customer form: a change typed in "Telefax", then, with another
// station holding felles/, OK: warning 15, OK on it, warning 16 and
// "Cancel", after which the form selects "Kundenr" and waits out the lock
// again. Meanwhile a click into "Lokal_Email" and keys.
TEST_F(Clicks, KeysTypedAfterAHeldClickGoWhereTheClickWent) {
  std::string nr;
  {
    OpenFiles f{File_Kunder};
    ASSERT_TRUE(tav::testing::First(KUN, KUN.KUNDER_KEY));
    nr = KUN.KUNDE_NR.clip();
  }
  enum class Meanwhile { Nothing, BroughtForward, WindowInFront, PopupOpen, NoLock };
  struct Case {
    const char* what;
    Meanwhile meanwhile;
    bool lands;  // the click and keys land in "Lokal_Email"; else both are dropped, heard once
  } cases[] = {
      {"clicked while the refresh after Cancel waits", Meanwhile::Nothing, true},
      {"clicked after the form was brought forward and waits again", Meanwhile::BroughtForward, true},
      {"another window moved over the field meanwhile", Meanwhile::WindowInFront, false},
      {"a drop list opened in another window meanwhile", Meanwhile::PopupOpen, false},
      {"no lock", Meanwhile::NoLock, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string fax = "5" + std::to_string(++n);
    const std::string mail = "c" + std::to_string(n) + "mail";
    const std::string before = stored(nr);
    customerForm(nr);
    QLineEdit* faxEntry = entry("KUN_TELEFAX");
    QLineEdit* mailEntry = entry("KUN_LOKAL_EMAIL");
    QLineEdit* number = entry("KUN_KUNDE_NR");
    ASSERT_TRUE(faxEntry && mailEntry && number);
    click(faxEntry, QPoint(5, 5));
    burst(top->windowHandle(), std::vector<Stroke>{key(Qt::Key_A, Qt::ControlModifier)} +
                                   chars(QString::fromStdString(fax)));
    answered();

    // Something of the test's own over the field, or a drop list open.
    QWidget cover;
    QWidget elsewhere;
    QComboBox* combo = new QComboBox(&elsewhere);
    combo->addItems({"en", "to"});
    {
      // The save meets the lock at once and is refused.
      OtherStationLock other(felles());
      LockWaitsSeen waits;
      if (c.meanwhile != Meanwhile::NoLock) {
        other.hold();
        QWidget* ok = backend.control(h, "OK");
        click(ok, ok->rect().center());
        answer("Update Operation Error", QMessageBox::Ok);
        // The refresh after Cancel waits until the release; brought forward,
        // the form's first refresh is refused too, and the next one waits.
        if (c.meanwhile != Meanwhile::BroughtForward) other.waitFor(kUntilReleased);
        int met = lockMet(waits);
        answer("Record Update Error", QMessageBox::Cancel);
        lockMet(waits, met);
        if (c.meanwhile == Meanwhile::BroughtForward) {
          // The lock now told: another window in front, then the form again,
          // whose refresh waits out the lock once more.
          ASSERT_TRUE(spinUntil([&] { return backend.answered(h); }));
          elsewhere.show();
          elsewhere.activateWindow();
          ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere, tav::testing::kGiveUpMs));
          other.waitFor(kUntilReleased);
          met = lockMet(waits);
          top->activateWindow();
          ASSERT_TRUE(QTest::qWaitForWindowActive(top, tav::testing::kGiveUpMs));
          lockMet(waits, met);
        }
      }
      const int beeps = backend.beeps();
      const QString shown = mailEntry->text();
      click(mailEntry, QPoint(5, 5));
      burst(top->windowHandle(), std::vector<Stroke>{key(Qt::Key_A, Qt::ControlModifier)} +
                                     chars(QString::fromStdString(mail)));
      if (c.meanwhile == Meanwhile::WindowInFront) {
        cover.setGeometry(QRect(mailEntry->mapToGlobal(QPoint(0, 0)), mailEntry->size()));
        cover.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover, tav::testing::kGiveUpMs));
        ASSERT_EQ(QApplication::widgetAt(mailEntry->mapToGlobal(QPoint(5, 5))), &cover) << "the field is not covered";
      } else if (c.meanwhile == Meanwhile::PopupOpen) {
        elsewhere.setGeometry(QRect(top->geometry().bottomRight() + QPoint(20, 20), QSize(120, 40)));
        elsewhere.show();
        ASSERT_NE(tav::testing::openComboList(combo), nullptr);
      }
      if (c.meanwhile != Meanwhile::NoLock) other.release();
      ASSERT_TRUE(spinUntil([&] { return backend.answered(h) && !openMessage(); }));
      QCoreApplication::processEvents();
      EXPECT_EQ(number->text().toStdString(), nr) << "typed into the customer's number";
      if (c.lands) {
        EXPECT_EQ(mailEntry->text().toStdString(), mail);
        EXPECT_EQ(backend.beeps(), beeps) << "heard";
      } else {
        EXPECT_EQ(mailEntry->text(), shown) << "typed though its click was dropped";
        EXPECT_EQ(backend.beeps(), beeps + 1) << "the drop heard not once";
      }
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      cover.hide();
      elsewhere.hide();
    }
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top, tav::testing::kGiveUpMs));
    okUntilClosed();
    ASSERT_TRUE(procedure->wait());
    auto was = QString::fromStdString(before).split('|');
    was[2] = QString::fromStdString(fax);
    if (c.lands) was[3] = QString::fromStdString(mail);
    EXPECT_EQ(stored(nr), was.join('|').toStdString());
  }
}

// The program's windows in a frame, as they stand on the user's desktop:
// sub-windows of one window of the window system, between which the keys
// go where the frame's focus is.
class ClicksOnScreen : public Clicks {
 protected:
  void SetUp() override {
    Clicks::SetUp();
    frame_ = std::make_unique<tav::testing::Started>([] {
      ui::Window w("Ramme");
      w.frame();
      while (w.accept()) {
      }
    });
    ASSERT_TRUE(spinUntil([&] { return backend.frame() && backend.frame()->isVisible(); }));
    backend.frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(backend.frame(), tav::testing::kGiveUpMs));
  }
  void TearDown() override {
    tav::testing::closeNewWindows(backend, {}, tav::testing::answerNo);
    other_.reset();
    if (backend.frame()) backend.frame()->close();
    EXPECT_TRUE(spinUntil([&] { return !backend.frame(); }));
    if (frame_) {
      EXPECT_TRUE(frame_->wait());
    }
    frame_.reset();
    Clicks::TearDown();
  }
  // Another window of the user's, on a thread of its own, that reads
  // nothing: an entry and a memo, which hold what they were given.
  void startNote() {
    start([] {
      std::string filter, note = "Økt etter anbudsåpning.";
      ui::Window w("Notat");
      w.prompt("FILTER_PROMPT", "Filter:");
      w.entry("FILTER", ui::bind(filter), "@s20");
      w.memo("NOTE", ui::bind(note), 4);
      while (w.accept()) {
      }
    }, "NOTE");
    other_ = std::move(procedure);
    otherH_ = h;
  }
  QMdiSubWindow* sub(ui::WindowHandle w) { return qobject_cast<QMdiSubWindow*>(backend.widget(w)); }
  QWindow* screen() { return backend.frame()->windowHandle(); }

  std::unique_ptr<tav::testing::Started> frame_;
  std::unique_ptr<tav::testing::Started> other_;
  ui::WindowHandle otherH_ = 0;
};

// The customer form beside another window in the frame: a change typed in
// "Telefax", another station holding felles/, OK, warning 15, OK, warning
// 16, "Cancel", and the form waits out the lock again. The user goes to the
// other window, then clicks into the form's "Lokal_Email" (straight, or
// after a click on the form's title) and types: the keys are the form's,
// held with the click, and land in "Lokal_Email" once the lock is gone,
// heard nowhere, never in the other window, which keeps what it held.
TEST_F(ClicksOnScreen, KeysTypedAfterAClickOnAWaitingFormAreItsNeverTheWindowActiveBefore) {
  std::string nr;
  {
    OpenFiles f{File_Kunder};
    ASSERT_TRUE(tav::testing::First(KUN, KUN.KUNDER_KEY));
    nr = KUN.KUNDE_NR.clip();
  }
  struct Case {
    const char* what;
    const char* otherField;  // where the other window has the keyboard
    bool title;              // the form's title clicked before its field
  } cases[] = {
      {"a click straight into the field; the other window's memo had the keyboard", "NOTE", false},
      {"a click on the form's title, then into the field; the other's memo", "NOTE", true},
      {"a click straight into the field; the other window's entry had the keyboard", "FILTER", false},
      {"a click on the form's title, then into the field; the other's entry", "FILTER", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string fax = "6" + std::to_string(++n);
    const std::string mail = "n" + std::to_string(n) + "mail";
    const std::string before = stored(nr);
    startNote();
    customerForm(nr);
    // Side by side, nothing of one over the other, in the room the frame has.
    QMdiSubWindow* form = sub(h);
    QMdiSubWindow* other = sub(otherH_);
    ASSERT_TRUE(form && other) << "not in the frame";
    const QRect room = tav::testing::roomBeside(form, other->minimumSizeHint());
    other->setGeometry(QRect(room.topLeft(), QSize(300, 300).expandedTo(other->minimumSizeHint()).boundedTo(room.size())));
    QLineEdit* faxEntry = entry("KUN_TELEFAX");
    QLineEdit* mailEntry = entry("KUN_LOKAL_EMAIL");
    QLineEdit* number = entry("KUN_KUNDE_NR");
    ASSERT_TRUE(faxEntry && mailEntry && number);
    click(faxEntry, QPoint(5, 5));
    burst(screen(), std::vector<Stroke>{key(Qt::Key_A, Qt::ControlModifier)} + chars(QString::fromStdString(fax)));
    answered();
    QWidget* otherField = backend.control(otherH_, c.otherField);
    auto* note = qobject_cast<QPlainTextEdit*>(backend.control(otherH_, "NOTE"));
    auto* filter = qobject_cast<QLineEdit*>(backend.control(otherH_, "FILTER"));
    ASSERT_TRUE(otherField && note && filter);
    const QString noteHeld = note->toPlainText(), filterHeld = filter->text();
    {
      // The save meets the lock at once and is refused; the refresh after
      // Cancel waits until the release, whatever the steps between take.
      OtherStationLock lock(felles());
      LockWaitsSeen waits;
      lock.hold();
      QWidget* ok = backend.control(h, "OK");
      click(ok, ok->rect().center());
      answer("Update Operation Error", QMessageBox::Ok);
      lock.waitFor(kUntilReleased);
      const int met = lockMet(waits);
      answer("Record Update Error", QMessageBox::Cancel);
      lockMet(waits, met);
      // Back in the form, its "Kundenr" selected, as the window system has
      // it once the box is gone.
      ASSERT_TRUE(
          spinUntil([&] { return backend.frame()->isActiveWindow() && QApplication::focusWidget() == number; }));
      // The user goes to the other window, which takes the keyboard.
      QWidget* otherClicked = otherField == note ? note->viewport() : otherField;
      ASSERT_TRUE(tav::testing::reaches(otherClicked, QPoint(5, 5))) << "the click into the other window meets the form";
      click(otherClicked, QPoint(5, 5));
      ASSERT_TRUE(spinUntil([&] {
        return form->mdiArea()->activeSubWindow() == other && QApplication::focusWidget() == otherField;
      })) << "the other window never took the keyboard";
      ASSERT_TRUE(spinUntil([&] { return backend.answered(otherH_); }));
      ASSERT_FALSE(backend.answered(h)) << "the form no longer waits";

      const int beeps = backend.beeps();
      ASSERT_TRUE(tav::testing::reaches(mailEntry, QPoint(5, 5))) << "the other window lies over the form's field";
      if (c.title) {
        ASSERT_TRUE(tav::testing::reaches(form, QPoint(form->width() / 2, 8))) << "the other window lies over the title";
        click(form, QPoint(form->width() / 2, 8));
      }
      click(mailEntry, QPoint(5, 5));
      burst(screen(), std::vector<Stroke>{key(Qt::Key_A, Qt::ControlModifier)} + chars(QString::fromStdString(mail)));
      EXPECT_EQ(note->toPlainText(), noteHeld) << "typed into the other window";
      EXPECT_EQ(filter->text(), filterHeld) << "typed into the other window";
      lock.release();
      ASSERT_TRUE(spinUntil([&] { return backend.answered(h) && backend.answered(otherH_) && !openMessage(); }));
      QCoreApplication::processEvents();
      EXPECT_EQ(number->text().toStdString(), nr) << "typed into the customer's number";
      EXPECT_EQ(mailEntry->text().toStdString(), mail);
      EXPECT_EQ(note->toPlainText(), noteHeld) << "typed into the other window";
      EXPECT_EQ(filter->text(), filterHeld) << "typed into the other window";
      EXPECT_EQ(form->mdiArea()->activeSubWindow(), form) << "the form clicked is not in front";
      EXPECT_EQ(backend.beeps(), beeps) << "heard";
    }
    okUntilClosed();
    ASSERT_TRUE(procedure->wait());
    auto was = QString::fromStdString(before).split('|');
    was[2] = QString::fromStdString(fax);
    was[3] = QString::fromStdString(mail);
    EXPECT_EQ(stored(nr), was.join('|').toStdString());
    backend.widget(otherH_)->close();
    ASSERT_TRUE(other_->wait());
    other_.reset();
  }
}

// What a window's procedure waits on while it works, until the test lets
// it go on.
struct Gate {
  std::mutex m;
  std::condition_variable opened;
  bool open = false;
  void pass() {
    std::unique_lock<std::mutex> lock(m);
    opened.wait(lock, [this] { return open; });
  }
  void let() {
    {
      std::lock_guard<std::mutex> lock(m);
      open = true;
    }
    opened.notify_all();
  }
};

// Two fields, and "Arbeid", on which the procedure works until its gate
// opens.
void workingWindow(Gate& gate) {
  std::string a, b;
  ui::Window w("Arbeid");
  w.prompt("A_PROMPT", "A:");
  w.entry("A", ui::bind(a), "@s20");
  w.prompt("B_PROMPT", "B:");
  w.entry("B", ui::bind(b), "@s20");
  w.row().button("WORK", "Arbeid");
  while (auto ev = w.accept()) {
    if (ev->accepted("WORK")) gate.pass();
  }
}

// A window at work; the user goes to another window of the frame, clicks
// into the working window's B and types there, then clicks back into the
// other window, before the work is done. Once it is, the click into B goes
// on without taking the keyboard from the other window: the keys typed
// behind it land in B, those typed after the click back in the other
// window, which stays in front, nothing heard. Back in the working window,
// the keys go on in B.
TEST_F(ClicksOnScreen, AClickThatGoesOnAfterTheUserWentElsewhereLeavesTheKeyboardThere) {
  struct Case {
    const char* what;
    const char* otherField;  // where the user goes in the other window
  } cases[] = {
      {"into the other window's entry", "FILTER"},
      {"into the other window's memo", "NOTE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startNote();
    auto gate = std::make_shared<Gate>();
    start([gate] { workingWindow(*gate); }, "B");
    QMdiSubWindow* working = sub(h);
    QMdiSubWindow* other = sub(otherH_);
    ASSERT_TRUE(working && other) << "not in the frame";
    working->move(0, 0);
    other->setGeometry(QRect(working->geometry().right() + 10, 0, 300, 300));
    ASSERT_TRUE(working->mdiArea()->viewport()->rect().contains(other->geometry())) << "no room beside the window";
    QLineEdit* b = entry("B");
    QWidget* otherField = backend.control(otherH_, c.otherField);
    auto* note = qobject_cast<QPlainTextEdit*>(backend.control(otherH_, "NOTE"));
    auto* filter = qobject_cast<QLineEdit*>(backend.control(otherH_, "FILTER"));
    ASSERT_TRUE(b && otherField && note && filter);
    QWidget* otherClicked = otherField == note ? note->viewport() : otherField;
    const QString noteHeld = note->toPlainText(), filterHeld = filter->text();
    const int beeps = backend.beeps();
    {
      struct Lets {
        Gate& gate;
        ~Lets() { gate.let(); }
      } lets{*gate};
      QWidget* work = backend.control(h, "WORK");
      click(work, work->rect().center());
      ASSERT_TRUE(spinUntil([&] { return !backend.answered(h); }));
      click(otherClicked, QPoint(5, 5));
      ASSERT_TRUE(spinUntil([&] {
        return working->mdiArea()->activeSubWindow() == other && QApplication::focusWidget() == otherField &&
               backend.answered(otherH_);
      })) << "the other window never took the keyboard";
      click(b, QPoint(5, 5));
      burst(screen(), chars("c9mail"));
      click(otherClicked, QPoint(5, 5));
      ASSERT_TRUE(spinUntil([&] { return backend.answered(otherH_); }));
      gate->let();
      ASSERT_TRUE(spinUntil([&] { return backend.answered(h); }));
    }
    burst(screen(), chars("zz"));
    ASSERT_TRUE(spinUntil([&] { return backend.answered(otherH_) && backend.answered(h); }));
    EXPECT_EQ(b->text().toStdString(), "c9mail");
    const QString typed = QStringLiteral("zz");
    EXPECT_EQ(note->toPlainText().toStdString(), ((otherField == note ? typed : QString()) + noteHeld).toStdString());
    EXPECT_EQ(filter->text().toStdString(), ((otherField == filter ? typed : QString()) + filterHeld).toStdString());
    EXPECT_EQ(working->mdiArea()->activeSubWindow(), other) << "the window the user went to is not in front";
    EXPECT_EQ(backend.beeps(), beeps) << "heard";
    // Back in the working window, by its title.
    click(working, QPoint(working->width() / 2, 8));
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == b; })) << "the keyboard is not in B";
    burst(screen(), chars("qq"));
    ASSERT_TRUE(spinUntil([&] { return backend.answered(h); }));
    EXPECT_EQ(b->text().toStdString(), "c9mailqq");
    backend.widget(h)->close();
    ASSERT_TRUE(procedure->wait());
    procedure.reset();
    backend.widget(otherH_)->close();
    ASSERT_TRUE(other_->wait());
    other_.reset();
  }
}

// Three fields; the procedure, on hearing that one of them got the focus,
// may send the focus to another (`moves`: from, to), as a procedure that
// refuses the field does, and on Down (alerted) to the field `moves` names
// for "Down", as a list's editor goes to the next row. What each field
// holds at the end is noted.
struct Fields {
  std::map<std::string, std::string> moves;
  std::mutex m;
  std::map<std::string, std::string> held;
};

void threeFields(Fields& f) {
  std::string a = "a", b = "b", c = "c";
  ui::Window w("Tre felt");
  w.prompt("A_PROMPT", "A:");
  w.entry("A", ui::bind(a), "@s20");
  w.prompt("B_PROMPT", "B:");
  w.entry("B", ui::bind(b), "@s20");
  w.prompt("C_PROMPT", "C:");
  w.entry("C", ui::bind(c), "@s20");
  w.row().button("OK", "OK").defaultButton();
  w.alert(ui::Key::Down);
  while (auto ev = w.accept()) {
    if (ev->is(ui::Ev::Selected) || (ev->is(ui::Ev::AlertKey) && ev->key == ui::Key::Down)) {
      const std::string from = ev->is(ui::Ev::Selected) ? ev->control : "Down";
      if (auto to = f.moves.find(from); to != f.moves.end()) w.select(to->second);
    } else if (ev->accepted("OK")) {
      w.acceptAll();
    } else if (ev->is(ui::Ev::Completed)) {
      std::lock_guard<std::mutex> lock(f.m);
      f.held = {{"A", a}, {"B", b}, {"C", c}};
      w.close();
    }
  }
}

// A click into B that goes through, and keys typed before the procedure
// has answered the focus it got: they are for B. When the procedure then
// sends the focus elsewhere they are dropped, heard once, never typed
// there, also when the click itself was held behind a key the window had
// yet to answer; behind a Tab they go where the procedure left the focus,
// as keys typed with no click do.
TEST_F(Clicks, KeysTypedAfterAClickNeverGoIntoAFieldTheProcedureMovedTo) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> moves;
    int ahead;    // a key before the click, which the window has yet to answer: the click is held
    int between;  // a key between the click and the keys: a Tab, or Down
    std::map<std::string, std::string> held;
    int beeps;
  } cases[] = {
      {"the procedure leaves the focus in B", {}, 0, 0, {{"A", "a"}, {"B", "xy"}, {"C", "c"}}, 0},
      {"the procedure sends the focus to A", {{"B", "A"}}, 0, 0, {{"A", "a"}, {"B", "b"}, {"C", "c"}}, 1},
      {"the click held behind a Tab, and the procedure sends the focus to A", {{"B", "A"}}, Qt::Key_Tab, 0,
       {{"A", "a"}, {"B", "b"}, {"C", "c"}}, 1},
      {"a Tab, and the procedure sends the focus to A", {{"C", "A"}}, 0, Qt::Key_Tab,
       {{"A", "xy"}, {"B", "b"}, {"C", "c"}}, 0},
      {"Down, which sends the focus to C", {{"Down", "C"}}, 0, Qt::Key_Down, {{"A", "a"}, {"B", "b"}, {"C", "xy"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto f = std::make_shared<Fields>();
    f->moves = c.moves;
    start([f] { threeFields(*f); }, "B");
    QLineEdit* b = entry("B");
    const int beeps = backend.beeps();
    std::vector<Stroke> keys{key(Qt::Key_A, Qt::ControlModifier)};
    if (c.between) keys = std::vector<Stroke>{key(static_cast<Qt::Key>(c.between))} + keys;
    if (c.ahead) burst(top->windowHandle(), {key(static_cast<Qt::Key>(c.ahead))});
    click(b, QPoint(5, 5));
    burst(top->windowHandle(), keys + chars("xy"));
    answered();
    EXPECT_EQ(backend.beeps() - beeps, c.beeps);
    QTest::mouseClick(backend.control(h, "OK"), Qt::LeftButton);
    ASSERT_TRUE(procedure->wait());
    procedure.reset();
    std::lock_guard<std::mutex> lock(f->m);
    EXPECT_EQ(f->held, c.held);
  }
}

// A right-click on a row of the customer list while the list waits out
// another station's lock (a click on its first row made it read): once the
// lock is gone the popup menu comes for the row right-clicked, where it was
// right-clicked; with a menu opened over that point meanwhile, or the
// customer of that row removed by another station meanwhile, nothing comes,
// and that is heard once. The Apps key typed there behind two arrows asks
// for the row the arrows reached.
TEST_F(Clicks, AHeldRightClickOrAppsKeyOpensThePopupForItsRow) {
  start([] { tav::registers::BrowseKunder(); }, "GLO_FILTER");
  auto* table = top->findChild<QTableView*>();
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(spinUntil([&] { return table->model()->rowCount() > 3; }));
  idle();
  enum class Ask { RightClick, AppsKeyAfterTwoArrows };
  enum class Meanwhile { Nothing, MenuOver, CustomerRemoved };
  struct Case {
    const char* what;
    Ask ask;
    Meanwhile meanwhile;
  } cases[] = {
      {"a right-click, nothing in front", Ask::RightClick, Meanwhile::Nothing},
      {"a right-click, a menu over it meanwhile", Ask::RightClick, Meanwhile::MenuOver},
      {"Down, Down and the Apps key", Ask::AppsKeyAfterTwoArrows, Meanwhile::Nothing},
      // Last: the list has one customer less after it.
      {"a right-click, its customer removed by another station meanwhile", Ask::RightClick,
       Meanwhile::CustomerRemoved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Not on the first row, so a click there makes the list read.
    click(table->viewport(), table->visualRect(table->model()->index(3, 0)).center());
    idle();
    const QPoint row = table->visualRect(table->model()->index(2, 0)).center();
    const QString customer = table->model()->index(2, 0).data().toString();
    const bool opens = c.meanwhile == Meanwhile::Nothing;
    if (c.meanwhile == Meanwhile::CustomerRemoved) {
      // Removed by another station: this list still shows it.
      OpenFiles f{File_Kunder};
      KUN.clear();
      KUN.KUNDE_NR = customer.trimmed().toStdString();
      KUN.get(KUN.KUNDER_KEY);
      ASSERT_EQ(tav::store::errorCode(), 0) << customer.toStdString();
      KUN.erase();
      ASSERT_EQ(tav::store::errorCode(), 0);
      ASSERT_EQ(table->model()->index(2, 0).data().toString(), customer);
    }
    OtherStationLock other(felles(), kUntilReleased);
    other.hold();
    if (c.meanwhile == Meanwhile::CustomerRemoved) {
      // A filter every customer's record holds, which reads the page anew.
      QWidget* filter = backend.control(h, "GLO_FILTER");
      click(filter, QPoint(5, 5));
      burst(top->windowHandle(), chars("2") + key(Qt::Key_Tab));
    } else {
      click(table->viewport(), table->visualRect(table->model()->index(0, 0)).center());
    }
    waitBusy();
    const int beeps = backend.beeps();
    if (c.ask == Ask::RightClick) {
      tav::testing::rightClick(table->viewport(), row);
    } else {
      burst(top->windowHandle(), {key(Qt::Key_Down), key(Qt::Key_Down)});
      tav::testing::appsKey(top->windowHandle());
    }
    QWidget* filter = backend.control(h, "GLO_FILTER");
    tav::testing::moveTo(filter, filter->rect().center());
    QMenu cover;
    if (c.meanwhile == Meanwhile::MenuOver) {
      cover.addAction("Dekker");
      cover.popup(table->viewport()->mapToGlobal(row) - QPoint(10, 10));
      ASSERT_TRUE(spinUntil([&] { return QApplication::activePopupWidget() == &cover; }));
    }
    other.release();
    ASSERT_TRUE(spinUntil([&] { return backend.answered(h) || procedureMenu(); }));
    QCoreApplication::processEvents();
    if (!opens) {
      EXPECT_EQ(procedureMenu(), nullptr) << "the popup came";
      EXPECT_EQ(backend.beeps(), beeps + 1);
      cover.close();
      if (QMenu* menu = procedureMenu()) burst(menu->windowHandle(), {key(Qt::Key_Escape)});
    } else {
      QMenu* menu = procedureMenu();
      ASSERT_NE(menu, nullptr) << "no popup";
      EXPECT_LT((menu->pos() - table->viewport()->mapToGlobal(row)).manhattanLength(), 40) << "not at the row";
      if (c.ask == Ask::RightClick) {
        EXPECT_LT((menu->pos() - table->viewport()->mapToGlobal(row)).manhattanLength(), 4) << "not where it was made";
      }
      EXPECT_EQ(table->currentIndex().row(), 2);
      EXPECT_EQ(table->model()->index(table->currentIndex().row(), 0).data().toString(), customer);
      EXPECT_EQ(backend.beeps(), beeps);
      burst(menu->windowHandle(), {key(Qt::Key_Escape)});
      ASSERT_TRUE(spinUntil([&] { return !procedureMenu(); }));
    }
    ASSERT_TRUE(spinUntil([&] { return backend.answered(h); }));
    idle();
  }
}

}  // namespace
