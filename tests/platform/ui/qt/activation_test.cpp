// Which window the user is handed to when a window or a question closes,
// which windows hear GainFocus, and where windows stand, on the Qt screen
// with real clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/qt/backend.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "qt_offscreen.h"
#include "qt_windows.h"

namespace ui = tav::ui;
using ui::Ev;

namespace {

using tav::testing::app;
using tav::testing::spinUntil;

enum class Kind { Mdi, Modal, Message };

const char* name(Kind k) {
  switch (k) {
    case Kind::Mdi: return "form";
    case Kind::Modal: return "dialog";
    default: return "message";
  }
}

// A frame with windows on threads of their own; each window counts the
// GainFocus it hears and knows its handle by caption.
class Desk : public tav::testing::FramedScreen {
 public:
  ~Desk() {
    for (auto& t : threads_) {
      tav::thread::requestClose(t);
      EXPECT_TRUE(spinUntil([&] { return tav::thread::ended(t); }));
      EXPECT_TRUE(tav::thread::join(t, std::chrono::seconds(5)));
    }
  }

  // Runs `caption` as a window of kind `k` on the calling thread until it
  // closes: "CALL" calls `callee` (on this thread), "OK" closes.
  void run(const std::string& caption, Kind k, std::function<void()> callee = {}) {
    ui::Window w(caption);
    if (k == Kind::Modal) w.modal();
    w.button("CALL", "&Kall");
    w.button("OK", "OK");
    while (auto ev = w.accept()) {
      if (ev->is(Ev::OpenWindow)) {
        std::lock_guard<std::mutex> g(m_);
        handles_[caption] = w.handle();
      }
      if (ev->is(Ev::GainFocus)) {
        std::lock_guard<std::mutex> g(m_);
        ++gains_[caption];
      }
      if (ev->accepted("CALL") && callee) callee();
      if (ev->accepted("OK")) w.close();
    }
    std::lock_guard<std::mutex> g(m_);
    handles_.erase(caption);
  }
  // What a window's CALL calls: a window of kind `k`, or a question.
  std::function<void()> callee(const std::string& caption, Kind k) {
    if (k == Kind::Message) return [caption] { ui::message("Lagret.", caption, ui::Icon::Information); };
    return [this, caption, k] { run(caption, k); };
  }
  // Starts `caption` on a thread of its own and waits until it is the window in use.
  void start(const std::string& caption, Kind k, std::function<void()> callee = {}) {
    threads_.push_back(tav::START([this, caption, k, callee] { run(caption, k, callee); }));
    EXPECT_TRUE(spinUntil([&] { return current() == caption; })) << caption;
  }

  ui::WindowHandle handle(const std::string& caption) {
    std::lock_guard<std::mutex> g(m_);
    auto it = handles_.find(caption);
    return it == handles_.end() ? 0 : it->second;
  }
  int gains(const std::string& caption) {
    std::lock_guard<std::mutex> g(m_);
    return gains_[caption];
  }
  // The caption of the window the user works in, as the screen shows it.
  std::string current() {
    QWidget* active = QApplication::activeWindow();
    if (active && active == backend.frame()) {
      QMdiSubWindow* sub = backend.mdiArea()->activeSubWindow();
      return sub ? sub->windowTitle().toStdString() : std::string();
    }
    return active ? active->windowTitle().toStdString() : std::string();
  }
  // Clicks a button of a window as the user does.
  void click(const std::string& caption, const char* button) {
    ASSERT_TRUE(spinUntil([&] {
      auto* b = qobject_cast<QPushButton*>(backend.control(handle(caption), button));
      return b && b->isVisible() && b->isEnabled() && b->window()->isActiveWindow();
    })) << caption << " " << button;
    QTest::mouseClick(backend.control(handle(caption), button), Qt::LeftButton);
  }
  // Clicks into a window where the user would to come back to it: a
  // sub-window's title bar, a dialog's body.
  void clickOn(const std::string& caption) {
    QWidget* w = backend.widget(handle(caption));
    ASSERT_NE(w, nullptr) << caption;
    if (qobject_cast<QMdiSubWindow*>(w)) {
      QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, 8));
    } else {
      // A window manager activates a top-level window clicked on; a click
      // made inside the program never reaches one (and offscreen there is
      // none), so the test asks for the activation the click would give.
      w->activateWindow();
      QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4));
    }
  }
  // The frame's windows, bottom first, by caption.
  std::vector<std::string> stacking() {
    std::vector<std::string> v;
    for (QMdiSubWindow* s : backend.mdiArea()->subWindowList(QMdiArea::StackingOrder))
      v.push_back(s->windowTitle().toStdString());
    return v;
  }
  QMessageBox* box() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) return b;
    return nullptr;
  }
  // Lets the screen and the procedures settle.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      QTest::qWait(20);
    }
  }

 private:
  std::vector<tav::ThreadId> threads_;
  std::mutex m_;
  std::map<std::string, ui::WindowHandle> handles_;
  std::map<std::string, int> gains_;
};

}  // namespace

// A form, picker or message called on the caller's thread hands the user
// back to the caller when it closes, while windows of other threads are
// open; only the caller hears GainFocus again, no other window is raised on
// the way, and the called window stays in front of its caller when the
// caller is clicked.
TEST(QtActivation, TheCallerComesBackWhenItsCalleeCloses) {
  struct Case {
    Kind caller, callee;
  };
  const Case cases[] = {
      {Kind::Mdi, Kind::Mdi},   {Kind::Mdi, Kind::Modal},   {Kind::Mdi, Kind::Message},
      {Kind::Modal, Kind::Mdi}, {Kind::Modal, Kind::Modal}, {Kind::Modal, Kind::Message},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(name(c.caller)) + " calling a " + name(c.callee);
    SCOPED_TRACE(what);
    Desk desk;
    desk.start("Tabell annen", Kind::Mdi);
    desk.start("Tabell tredje", Kind::Mdi);
    desk.start("Tabell kaller", c.caller, desk.callee("Velg noe", c.callee));
    // Back to the caller, as the user clicks it.
    desk.clickOn("Tabell kaller");
    ASSERT_TRUE(spinUntil([&] { return desk.current() == "Tabell kaller"; }));
    desk.settle();
    const int callerGains = desk.gains("Tabell kaller");
    const int otherGains = desk.gains("Tabell annen") + desk.gains("Tabell tredje");
    const std::vector<std::string> stacked = desk.stacking();

    desk.click("Tabell kaller", "CALL");
    if (c.callee == Kind::Message) {
      ASSERT_TRUE(spinUntil([&] { return desk.box() != nullptr; }));
      desk.clickOn("Tabell kaller");
      desk.settle();
      EXPECT_EQ(desk.gains("Tabell kaller"), callerGains) << "the caller waits behind its question";
      QMessageBox* box = desk.box();
      ASSERT_NE(box, nullptr);
      QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    } else {
      ASSERT_TRUE(spinUntil([&] { return desk.current() == "Velg noe"; }));
      // A click on the caller, which waits, leaves the called window in front.
      desk.clickOn("Tabell kaller");
      desk.settle();
      EXPECT_TRUE(spinUntil([&] { return desk.current() == "Velg noe"; })) << "now in " << desk.current();
      desk.click("Velg noe", "OK");
    }
    EXPECT_TRUE(spinUntil([&] { return desk.current() == "Tabell kaller"; })) << "now in " << desk.current();
    EXPECT_TRUE(spinUntil([&] { return desk.gains("Tabell kaller") == callerGains + 1; }))
        << desk.gains("Tabell kaller") - callerGains << " GainFocus";
    desk.settle();
    EXPECT_EQ(desk.gains("Tabell kaller"), callerGains + 1);
    EXPECT_EQ(desk.gains("Tabell annen") + desk.gains("Tabell tredje"), otherGains)
        << "a window whose callee did not close heard GainFocus";
    EXPECT_EQ(desk.stacking(), stacked) << "another thread's window came forward";
  }
}

// Moving between windows inside the frame is coming back to a window.
TEST(QtActivation, ClickingAnotherSubWindowGivesItGainFocus) {
  Desk desk;
  desk.start("Tabell en", Kind::Mdi);
  desk.start("Tabell to", Kind::Mdi);
  desk.settle();
  const int one = desk.gains("Tabell en"), two = desk.gains("Tabell to");
  desk.clickOn("Tabell en");
  EXPECT_TRUE(spinUntil([&] { return desk.gains("Tabell en") == one + 1; }));
  desk.clickOn("Tabell to");
  EXPECT_TRUE(spinUntil([&] { return desk.gains("Tabell to") == two + 1; }));
  desk.settle();
  EXPECT_EQ(desk.gains("Tabell en"), one + 1);
  EXPECT_EQ(desk.gains("Tabell to"), two + 1);
}

// ---- where windows stand -----------------------------------------------------------

// A form maximised in the frame stays so when a sub-form it called closes,
// and a form that comes back lies whole in the area.
TEST(QtGeometry, AMaximisedFormStaysMaximisedWhenItsSubFormCloses) {
  Desk desk;
  desk.backend.frame()->resize(900, 700);
  desk.start("Skjema prosjekt", Kind::Mdi, desk.callee("Skjema finansiering", Kind::Mdi));
  auto* form = qobject_cast<QMdiSubWindow*>(desk.backend.widget(desk.handle("Skjema prosjekt")));
  ASSERT_NE(form, nullptr);
  form->showMaximized();
  desk.click("Skjema prosjekt", "CALL");
  ASSERT_TRUE(spinUntil([&] { return desk.current() == "Skjema finansiering"; }));
  desk.click("Skjema finansiering", "OK");
  ASSERT_TRUE(spinUntil([&] { return desk.current() == "Skjema prosjekt"; }));
  desk.settle();
  EXPECT_TRUE(form->isMaximized());
  // Back to its own size, it still lies whole in the area.
  form->showNormal();
  desk.settle();
  EXPECT_TRUE(QRect(QPoint(0, 0), desk.backend.mdiArea()->viewport()->size()).contains(form->geometry()))
      << form->geometry().x() << "," << form->geometry().y() << " " << form->width() << "x" << form->height();
}
