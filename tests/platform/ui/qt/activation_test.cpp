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
#include <QAbstractNativeEventFilter>
#include <QWindow>
#include <algorithm>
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

#if TAVRIK_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace ui = tav::ui;
using ui::Ev;

namespace {

using tav::testing::app;
using tav::testing::spinUntil;

#if TAVRIK_XCB
// The program's connection to the X server; null on another platform.
xcb_connection_t* xcb() {
  if (QGuiApplication::platformName() != "xcb") return nullptr;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(r);
  return a;
}
#endif

// The window Qt shows focused is the window manager's active window and
// has the server's input focus (always so without a window system of
// windows of their own). Until the three agree an activation is still on
// its way: Qt and the manager can name a window before the server moved the
// input to it, and a window brought forward then finds the input already
// there and Qt never hears of it.
bool windowManagerAgrees() {
#if TAVRIK_XCB
  xcb_connection_t* c = xcb();
  if (!c) return true;
  static const xcb_atom_t activeAtom = internAtom(c, "_NET_ACTIVE_WINDOW");
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, activeAtom, XCB_ATOM_WINDOW, 0, 1), nullptr);
  xcb_window_t managed = XCB_WINDOW_NONE;
  if (r && xcb_get_property_value_length(r) >= int(sizeof(xcb_window_t)))
    managed = *static_cast<xcb_window_t*>(xcb_get_property_value(r));
  std::free(r);
  xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  const xcb_window_t input = f ? f->focus : xcb_window_t(XCB_WINDOW_NONE);
  std::free(f);
  QWindow* focus = QGuiApplication::focusWindow();
  if (!focus) return managed == XCB_WINDOW_NONE;
  return managed == xcb_window_t(focus->winId()) && input == managed;
#else
  return true;
#endif
}

// Activates the top-level window `top` as the window manager does when the
// user clicks it (offscreen, where there is none, as the program would).
// Not through Qt: with a window of the program's standing above `top` (a
// question the window asked) Qt sets the server's input focus itself,
// stamped with the last time it heard, and the server drops that when the
// manager moved the focus since, as it may on a busy machine (Qt's own
// activation of a question just shown reaching the manager late).
void activateAsUser(QWidget* top) {
#if TAVRIK_XCB
  if (xcb_connection_t* c = xcb()) {
    static const xcb_atom_t activeAtom = internAtom(c, "_NET_ACTIVE_WINDOW");
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = xcb_window_t(top->winId());
    ev.type = activeAtom;
    ev.data.data32[0] = 2;  // asked by the user
    ev.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
    return;
  }
#endif
  top->activateWindow();
}

#if TAVRIK_XCB
// Qt stamps the activations it asks of the window manager with the time of
// the last event it heard from the server. A user's click is such an event;
// a click made inside the program is not, and an activation stamped before
// the last change of focus is dropped by the server. So before each click
// the test has the server stamp a property change on the window and waits
// until Qt has heard it.
class ServerTime : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
    auto* e = static_cast<xcb_generic_event_t*>(message);
    if ((e->response_type & ~0x80) == XCB_PROPERTY_NOTIFY &&
        reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == atom_)
      ++heard_;
    return false;
  }
  void advance(QWidget* w) {
    xcb_connection_t* c = xcb();
    if (!c || !w) return;
    if (!atom_) {
      atom_ = internAtom(c, "_TAVRIK_TEST_TIME");
      app().installNativeEventFilter(this);
    }
    const int before = heard_;
    const uint32_t value = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(w->window()->winId()), atom_, XCB_ATOM_CARDINAL, 32, 1,
                        &value);
    xcb_flush(c);
    // The event itself has to pass through Qt too, which takes its time from it.
    EXPECT_TRUE(spinUntil([&] { return heard_ > before; }));
    QCoreApplication::processEvents();
  }

 private:
  xcb_atom_t atom_ = XCB_ATOM_NONE;
  int heard_ = 0;
};
#else
class ServerTime {
 public:
  void advance(QWidget*) {}
};
#endif

ServerTime& serverTime() {
  static ServerTime t;
  return t;
}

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
  Desk() { watchUse(); }
  ~Desk() {
    for (auto& t : threads_) {
      tav::thread::requestClose(t);
      EXPECT_TRUE(spinUntil([&] { return tav::thread::ended(t); }));
      EXPECT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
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

  // Starts `caption` on a thread of its own, a window whose procedure
  // selects its OK button once `selectNow` is set (noting it in `selected`),
  // whichever window is in use then.
  void startSelecting(const std::string& caption, std::atomic<bool>& selectNow, std::atomic<bool>& selected) {
    threads_.push_back(tav::START([this, caption, &selectNow, &selected] {
      ui::Window w(caption);
      w.button("CALL", "&Kall");
      w.button("OK", "OK");
      w.timer(5);
      while (auto ev = w.accept()) {
        if (ev->is(Ev::OpenWindow)) {
          std::lock_guard<std::mutex> g(m_);
          handles_[caption] = w.handle();
        }
        if (ev->is(Ev::Timer) && selectNow.exchange(false)) {
          w.select("OK");
          selected = true;
        }
      }
      std::lock_guard<std::mutex> g(m_);
      handles_.erase(caption);
    }));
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
    serverTime().advance(backend.control(handle(caption), button));
    QTest::mouseClick(backend.control(handle(caption), button), Qt::LeftButton);
  }
  // Clicks into a window where the user would to come back to it: a
  // sub-window's title bar, a dialog's body.
  void clickOn(const std::string& caption) {
    QWidget* w = backend.widget(handle(caption));
    ASSERT_NE(w, nullptr) << caption;
    serverTime().advance(w);
    // A window manager activates a top-level window clicked on, and the
    // click reaches it once it is active; a click made inside the program
    // never reaches one (and offscreen there is none), so the test has the
    // manager give the activation the click would give and waits until the
    // window came in use (the program may hand it on at once) before it clicks.
    QWidget* top = w->window();
    if (!top->isActiveWindow()) {
      bool came = false;
      QMetaObject::Connection c = QObject::connect(&app(), &QGuiApplication::focusWindowChanged, &watching_,
                                                   [&](QWindow* f) { came = came || f == top->windowHandle(); });
      activateAsUser(top);
      const bool active = spinUntil([&] { return came; });
      QObject::disconnect(c);
      ASSERT_TRUE(active) << caption << " never became active";
    }
    if (qobject_cast<QMdiSubWindow*>(w))
      QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, 8));
    else
      QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4));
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
  // Waits until the procedures and the screen have finished reacting: each
  // window's thread waits for its next event, the backend has nothing left
  // to follow up, and Qt, the window manager and the server agree on the
  // focused window. False after the wait of spinUntil without it.
  bool quiet() {
    return spinUntil([&] {
      for (tav::ThreadId t : threads_)
        if (auto mb = tav::thread::mailboxOf(t); mb && !mb->idle()) return false;
      return backend.settled() && windowManagerAgrees();
    });
  }
  // Whether the window `caption` became the one in use, as Qt saw it
  // (the window system's activation of a window of its own, or the frame's
  // activation of a sub-window), since the last forget().
  bool cameInUse(const std::string& caption) {
    std::lock_guard<std::mutex> g(m_);
    return std::find(cameInUse_.begin(), cameInUse_.end(), caption) != cameInUse_.end();
  }
  void forget() {
    std::lock_guard<std::mutex> g(m_);
    cameInUse_.clear();
  }
  void watchUse() {
    auto note = [this](const QString& title) {
      std::lock_guard<std::mutex> g(m_);
      cameInUse_.push_back(title.toStdString());
    };
    QObject::connect(&app(), &QGuiApplication::focusWindowChanged, &watching_, [this, note](QWindow* w) {
      QWidget* frame = backend.frame();
      if (frame && w == frame->windowHandle()) {
        if (QMdiSubWindow* s = backend.mdiArea()->activeSubWindow()) note(s->windowTitle());
      } else if (w) {
        note(w->title());
      }
    });
    QObject::connect(backend.mdiArea(), &QMdiArea::subWindowActivated, &watching_, [note](QMdiSubWindow* s) {
      if (s) note(s->windowTitle());
    });
  }

 private:
  std::vector<tav::ThreadId> threads_;
  std::mutex m_;
  std::map<std::string, ui::WindowHandle> handles_;
  std::map<std::string, int> gains_;
  std::vector<std::string> cameInUse_;
  // The watchers' context, declared after what they write: it goes first,
  // and with it the connections, before the backend's windows close as it
  // is destroyed and the MDI area activates sub-windows on the way.
  QObject watching_;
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
    ASSERT_TRUE(desk.quiet());
    const int callerGains = desk.gains("Tabell kaller");
    const int otherGains = desk.gains("Tabell annen") + desk.gains("Tabell tredje");
    const std::vector<std::string> stacked = desk.stacking();

    desk.click("Tabell kaller", "CALL");
    if (c.callee == Kind::Message) {
      ASSERT_TRUE(spinUntil([&] { return desk.box() && desk.box()->isActiveWindow(); }));
      desk.forget();
      desk.clickOn("Tabell kaller");
      // The click reached the caller, which hands it on to its question.
      ASSERT_TRUE(desk.cameInUse("Tabell kaller"));
      EXPECT_TRUE(spinUntil([&] { return desk.box() && desk.box()->isActiveWindow(); })) << "now in " << desk.current();
      ASSERT_TRUE(desk.quiet());
      EXPECT_EQ(desk.gains("Tabell kaller"), callerGains) << "the caller waits behind its question";
      QMessageBox* box = desk.box();
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->isActiveWindow()) << "now in " << desk.current();
      serverTime().advance(box);
      QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    } else {
      ASSERT_TRUE(spinUntil([&] { return desk.current() == "Velg noe"; }));
      ASSERT_TRUE(desk.quiet());
      // A click on the caller, which waits, leaves the called window in front.
      desk.forget();
      desk.clickOn("Tabell kaller");
      ASSERT_TRUE(spinUntil([&] { return desk.cameInUse("Tabell kaller"); }));
      EXPECT_TRUE(spinUntil([&] { return desk.current() == "Velg noe"; })) << "now in " << desk.current();
      ASSERT_TRUE(desk.quiet());
      EXPECT_EQ(desk.current(), "Velg noe");
      desk.click("Velg noe", "OK");
    }
    EXPECT_TRUE(spinUntil([&] { return desk.current() == "Tabell kaller"; })) << "now in " << desk.current();
    EXPECT_TRUE(spinUntil([&] { return desk.gains("Tabell kaller") == callerGains + 1; }))
        << desk.gains("Tabell kaller") - callerGains << " GainFocus";
    ASSERT_TRUE(desk.quiet());
    EXPECT_EQ(desk.current(), "Tabell kaller");
    EXPECT_EQ(desk.gains("Tabell kaller"), callerGains + 1);
    EXPECT_EQ(desk.gains("Tabell annen") + desk.gains("Tabell tredje"), otherGains)
        << "a window whose callee did not close heard GainFocus";
    EXPECT_EQ(desk.stacking(), stacked) << "another thread's window came forward";
  }
}

// Two questions up at once, asked from windows of two threads: when the
// user has answered one, the other comes forward, so the next key answers
// it rather than acting in the window under the first.
TEST(QtQuestions, AnsweringOneBringsForwardAnotherStillUp) {
  Desk desk;
  desk.start("Tabell en", Kind::Mdi, desk.callee("Spør en", Kind::Message));
  desk.start("Tabell to", Kind::Mdi, desk.callee("Spør to", Kind::Message));
  const auto box = [](const char* title) -> QMessageBox* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible() && b->windowTitle() == title) return b;
    return nullptr;
  };
  for (const char* window : {"Tabell to", "Tabell en"}) {
    QWidget* top = desk.backend.widget(desk.handle(window));
    ASSERT_NE(top, nullptr);
    QMetaObject::invokeMethod(desk.backend.control(desk.handle(window), "CALL"), "click", Qt::QueuedConnection);
  }
  ASSERT_TRUE(spinUntil([&] { return box("Spør en") && box("Spør to"); }));
  QMessageBox* first = box("Spør en");
  first->activateWindow();
  ASSERT_TRUE(spinUntil([&] { return first->isActiveWindow(); }));
  QTest::mouseClick(first->buttons().front(), Qt::LeftButton);
  EXPECT_TRUE(spinUntil([&] { return box("Spør to") && box("Spør to")->isActiveWindow(); }))
      << "now in " << desk.current();
  QMessageBox* second = box("Spør to");
  ASSERT_NE(second, nullptr);
  QTest::mouseClick(second->buttons().front(), Qt::LeftButton);
  EXPECT_TRUE(spinUntil([&] { return !box("Spør to"); }));
}

// Moving between windows inside the frame is coming back to a window.
TEST(QtActivation, ClickingAnotherSubWindowGivesItGainFocus) {
  Desk desk;
  desk.start("Tabell en", Kind::Mdi);
  desk.start("Tabell to", Kind::Mdi);
  ASSERT_TRUE(desk.quiet());
  const int one = desk.gains("Tabell en"), two = desk.gains("Tabell to");
  desk.clickOn("Tabell en");
  EXPECT_TRUE(spinUntil([&] { return desk.gains("Tabell en") == one + 1; }));
  desk.clickOn("Tabell to");
  EXPECT_TRUE(spinUntil([&] { return desk.gains("Tabell to") == two + 1; }));
  ASSERT_TRUE(desk.quiet());
  EXPECT_EQ(desk.gains("Tabell en"), one + 1);
  EXPECT_EQ(desk.gains("Tabell to"), two + 1);
}

// A procedure that selects a control of its window while the user works in
// another takes no activation for it: the control has the keyboard when its
// window is in use again.
TEST(QtActivation, AProcedureSelectingAControlTakesNoActivationFromTheWindowInUse) {
  Desk desk;
  std::atomic<bool> selectNow{false}, selected{false};
  desk.startSelecting("Tabell en", selectNow, selected);
  desk.start("Tabell to", Kind::Mdi);
  ASSERT_TRUE(desk.quiet());
  selectNow = true;
  ASSERT_TRUE(spinUntil([&] { return selected.load(); }));
  ASSERT_TRUE(desk.quiet());
  EXPECT_EQ(desk.current(), "Tabell to");
  desk.clickOn("Tabell en");
  ASSERT_TRUE(spinUntil([&] { return desk.current() == "Tabell en"; }));
  EXPECT_TRUE(spinUntil([&] { return QApplication::focusWidget() == desk.backend.control(desk.handle("Tabell en"), "OK"); }));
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
  ASSERT_TRUE(desk.quiet());
  EXPECT_TRUE(form->isMaximized());
  // Back to its own size, it still lies whole in the area.
  form->showNormal();
  ASSERT_TRUE(desk.quiet());
  EXPECT_TRUE(QRect(QPoint(0, 0), desk.backend.mdiArea()->viewport()->size()).contains(form->geometry()))
      << form->geometry().x() << "," << form->geometry().y() << " " << form->width() << "x" << form->height();
}
