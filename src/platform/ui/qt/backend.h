// The program's screen: window models rendered with Qt Widgets.
//
// The process's main thread runs Qt; create the backend there, after the
// QApplication, and install it with ui::setBackend(). Procedure threads call
// the Backend methods; each call copies what it needs and is queued to the
// GUI thread, so no procedure ever waits on the screen and the GUI thread
// never waits on a procedure: dialogs are shown without a nested event loop
// and their answers are posted back to the asking thread.
//
// The frame window (WindowKind::Frame) is a QMainWindow with an MDI area,
// its menus, toolbar and status bar; MDI windows become its sub-windows (or
// top-level windows while there is no frame); modal windows become dialogs.
// Of each thread's windows only the newest takes input.
//
// Activation follows a desktop's: the window the user works in (the MDI
// area's active sub-window while the frame is active, or an active dialog
// window) gets GainFocus each time it becomes that window, and no other
// does. A window that waits on a newer window of its thread hands the
// activation on to it, so a called form stays above its caller. When a
// window closes, its caller (the newest window left on its thread) is
// activated, or, for a thread's last window, the window active before it;
// when a question closes, the asking thread's window is. A window brought
// forward is waited for until the window system activates it, on no clock;
// the user acting in the program ends the wait.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/backend.h"

class QMainWindow;
class QMdiArea;
class QWidget;
class QIcon;

namespace tav::ui::qt {

class QtWindow;
class FrameKeys;
class ShownClock;
enum class ShownOn;
struct HeldInput;

class QtBackend final : public QObject, public Backend {
  Q_OBJECT
 public:
  explicit QtBackend(QObject* parent = nullptr);
  ~QtBackend() override;

  // Directories searched for icon and image files named by the models.
  void setIconPath(QStringList dirs);
  // A picture of the program's own under an icon file's name (case ignored).
  void addIcon(const std::string& name, QIcon icon);
  // The picture for an icon file's name: a file in the icon directories,
  // one added with addIcon(), or the icon table's (icons.h); null when none.
  QIcon icon(const std::string& name) const;

  // GUI thread only.
  QWidget* widget(WindowHandle h) const;  // the window's top-level widget
  QWidget* control(WindowHandle h, const std::string& id) const;
  QMainWindow* frame() const;
  QMdiArea* mdiArea() const;
  std::vector<WindowHandle> windows() const;
  ThreadId owner(WindowHandle h) const;  // 0 for no such window
  // A dialog was answered: the asking thread gets the answer and its
  // windows take input again.
  void finish(const Request& r, Answer a);
  // A thread waits on a window of another layer (the print preview): its
  // windows take no input until as many releases as holds have come.
  void hold(ThreadId t);
  void release(ThreadId t);
  // That window, shown: the program's exit closes it as its close box
  // does (closeThread).
  void waitsOn(ThreadId t, QWidget* window);
  // Sounds the bell; beeps() counts every time the screen has, for tests.
  void beep();
  // Input to `w` dropped or refused: heard, once for drops in close
  // succession (QtWindow::dropHeard).
  void beep(QtWindow* w);
  // The same for input refused in a dialog window `h` asked for.
  void beep(WindowHandle h) { beep(find(h)); }
  int beeps() const { return beeps_; }
  // Every input dropped or refused, heard or covered by a beep before it.
  int drops() const { return drops_; }
  // Whether the thread's windows drop what the user does in them now (a
  // long wait's HoldInput notice).
  bool dropsInput(ThreadId t) const { return dropping_.count(t) != 0; }
  // Makes the window the one the user works in (GUI thread).
  void activate(WindowHandle h);
  // The window the user works in now; 0 while a question or another
  // program has the activation.
  WindowHandle current() const { return current_; }
  // Nothing is left to follow up: no review of the activation is pending
  // and no window brought forward still waits for the window system.
  bool settled() const { return !reviewPending_ && !awaited_; }
  // The window's procedure has answered all the window sent it, and no
  // input waits for it: what the user does there now goes straight on.
  bool answered(WindowHandle h) const;
  // The window has shown, so what the user does there now reaches it: one
  // opened by the answer to input of another window of its thread drops
  // input made before it showed, which is known after its first paint.
  bool shown(WindowHandle h) const;

  // ---- Backend (any thread) ----
  void open(WindowHandle h, ThreadId owner, std::shared_ptr<const Update> all) override;
  void update(WindowHandle h, std::shared_ptr<const Update> changes) override;
  void close(WindowHandle h) override;
  void request(const Request& r) override;
  void notify(const Notice& n) override;
  void waiting(WindowHandle h, uint64_t taken) override;
  void askClose(WindowHandle h) override;
  void closeThread(ThreadId thread) override;
  void withdraw(ThreadId thread, uint64_t request) override;

 signals:
  void opened(quint64 handle);
  void closed(quint64 handle);

 private:
  friend class QtWindow;
  void doOpen(WindowHandle h, ThreadId owner, std::shared_ptr<const Update> all);
  void doUpdate(WindowHandle h, std::shared_ptr<const Update> u);
  void doClose(WindowHandle h);
  void doRequest(Request r);
  void doNotify(Notice n);
  // What the user does anywhere in the program, before any widget or
  // window sees it. It ends the wait for a window brought forward (what they
  // act in is their choice). And while a thread waits with its input dropped
  // (HoldInput), what the user does in its windows is eaten: at the window
  // system's window, so that a click neither moves the focus nor activates,
  // and at the widget, for input sent to a widget directly; heard once a
  // burst. Keys typed after a click dropped there are that window's, and
  // dropped with it, until the user clicks into a window that takes input.
  bool eventFilter(QObject* o, QEvent* e) override;
  bool dropInput(QObject* o, QEvent* e);
  // What the user does in a window whose procedure has not yet answered
  // what the window sent it before (keys, presses, the wheel, the close
  // box) is held, per window, and handed on in order once it has: keys to
  // where the procedure left the focus, a press to the widget it was made on. Input
  // to the program's other windows goes on. (typeahead.cpp)
  bool holdInput(QObject* o, QEvent* e);
  // A key's offer as a shortcut, taken where the key itself would be held
  // or dropped, so that no shortcut acts ahead of the answer.
  bool holdShortcut(QObject* o, QEvent* e);
  // The window the user clicked last while it waited, whose click is still
  // held: the keys typed after the click are its, held with it, though
  // another window still shows the focus, until the click has gone on or
  // the user clicks straight into another window. Null for none.
  QtWindow* clickedAhead() const;
  void handOnHeld(WindowHandle h);
  // Takes the time `w` showed on the input clock (QtWindow::madeBeforeShown).
  void stampShown(QtWindow* w);
  // The clock it is taken on, on this platform.
  ShownOn shownOn();
  ShownClock& shownClock();
  // A held press, double click, wheel turn, release or move, handed on to
  // the widget it was made for, or dropped.
  void handOnPointer(QtWindow* w, HeldInput& in);
  // A held press (or a key behind one) could not go on: it and what is held
  // behind it for `w` are dropped, heard once, until `w` has used up what it
  // held and its procedure waits.
  void dropFollowing(QtWindow* w);
  // Whether `widget` of `w` would take a click at `at` in it now: shown,
  // enabled, its window taking input, no popup open and nothing in front.
  bool takesPointer(QtWindow* w, QWidget* widget, QPointF at) const;
  // The thread is asked to close: what it waits on outside its windows
  // goes as its Cancel or close box makes it go; a question stays, in
  // front. (closing.cpp)
  void closeWaitedOn(ThreadId t);
  // The answer asks the user something or opens another window of the
  // thread: what was held for its windows is dropped, with a beep, never
  // to answer a question the user has not seen.
  void dropHeld(ThreadId t);
  void dropHeld(QtWindow* w);
  // The widget an input event made on a window system's window is for.
  static QWidget* inputWidget(QWindow* window, QEvent* e);
  // The procedure window an input event is for, sent to a window system's
  // window or to a widget; null for none (a box of its own).
  QtWindow* inputWindow(QObject* o, QEvent* e) const;
  // The filter on the application, once.
  void filterInput();
  // The procedure window `w` belongs to (a popup of one included); null for
  // a box or dialog of its own, which a question stands in.
  QtWindow* windowOf(QWidget* w) const;
  // Only each thread's newest window, with no question pending, takes input.
  void restack(ThreadId t);
  QWidget* dialogParent() const;
  // The top-level widget a new dialog window of thread `t` stays above:
  // the thread's newest window's, else the frame.
  QWidget* dialogParent(ThreadId t) const;
  QtWindow* find(WindowHandle h) const;
  // Raises and activates the window (for a sub-window, the frame too).
  void bringForward(QtWindow* w);
  // Brings forward what a window that takes no input waits on: its
  // thread's question, else its thread's newest window.
  void showWaitedOn(const QtWindow* w);
  QtWindow* newest(ThreadId t) const;
  // A step of another station's lock waited out by `t` began (`step`) or
  // ended: the busy cursor over its windows until no step has begun for a
  // moment.
  void showLockWait(ThreadId t, bool step);
  // Works out which window the user works in, once the activation
  // changes of this turn of the event loop have settled.
  void scheduleReview();
  void review();
  void watchActivation();

  std::map<WindowHandle, std::unique_ptr<QtWindow>> windows_;
  std::map<ThreadId, int> asking_;  // open requests per thread
  std::map<ThreadId, int> dropping_;  // threads whose windows drop input, with their holds
  std::map<ThreadId, QPointer<QWidget>> questions_;  // the box or dialog a thread waits on
  std::map<ThreadId, QPointer<QWidget>> outside_;  // a window of another layer a thread waits on
  std::map<ThreadId, unsigned> lockWaits_;  // threads shown waiting out a lock: their last step's number
  WindowHandle current_ = 0;
  WindowHandle clicked_ = 0;  // clickedAhead()'s, while its press is held
  WindowHandle lastPress_ = 0;  // the window of the user's latest press; 0 for a box of its own
  WindowHandle droppedClick_ = 0;  // the last press's window, when it was dropped (dropInput)
  bool frameActive_ = false;
  bool reviewPending_ = false;
  bool watching_ = false;
  bool filtering_ = false;
  WindowHandle awaited_ = 0;   // brought forward, not yet active
  bool awaitedFromAway_ = false;  // asked for while another program had the user
  std::vector<WindowHandle> activated_;  // windows in the order they were last active, latest last
  std::map<std::string, QRect> positions_;
  WindowHandle frame_ = 0;
  QStringList iconPath_;
  std::map<QString, QIcon> ownIcons_;
  int waitCursor_ = 0;
  int handingOn_ = 0;  // held input is being handed on: it passes
  int beeps_ = 0;
  int drops_ = 0;
  std::unique_ptr<ShownClock> shownClock_;
  std::unique_ptr<FrameKeys> frameKeys_;  // Alt and a letter, F10 in the frame (mnemonics.cpp)
};

}  // namespace tav::ui::qt
