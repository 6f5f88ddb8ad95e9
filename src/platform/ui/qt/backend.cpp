#include "platform/ui/qt/backend.h"

#include <QApplication>
#include <QCursor>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDropEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "platform/ui/qt/dialogs.h"
#include "platform/ui/qt/icons.h"
#include "platform/ui/qt/mnemonics.h"
#include "platform/ui/qt/shown.h"
#include "platform/ui/qt/window.h"

namespace tav::ui::qt {
namespace {

// A lock's wait is made of steps that follow each other at once: once a
// step has ended and none has begun for this long, the wait is over.
constexpr int kLockWaitOverMillis = 150;

// 1 tile, 2 cascade, 3 the minimised windows in a row along the bottom edge.
void arrange(QMdiArea* area, int how) {
  if (how == 1) {
    area->tileSubWindows();
  } else if (how == 2) {
    area->cascadeSubWindows();
  } else if (how == 3) {
    int x = 0;
    for (QMdiSubWindow* w : area->subWindowList()) {
      if (!w->isMinimized()) continue;
      const QSize s = w->size();
      w->move(x, area->viewport()->height() - s.height());
      x += s.width();
    }
  }
}

}  // namespace

QtBackend::QtBackend(QObject* parent) : QObject(parent), frameKeys_(std::make_unique<FrameKeys>([this] { return frame(); })) {
  useIconTheme();
}

void QtBackend::watchActivation() {
  // Once there is an application (the backend may be made before it).
  if (watching_ || !qApp) return;
  watching_ = true;
  connect(qApp, &QApplication::focusChanged, this, [this] { scheduleReview(); });
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { scheduleReview(); });
  // Back from another program: a window brought forward while the user was
  // there may have been refused by the window system, and what the user came
  // back to is then their choice.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (s == Qt::ApplicationActive && awaited_ && awaitedFromAway_) {
      awaited_ = 0;
      scheduleReview();
    }
  });
  filterInput();
}

void QtBackend::filterInput() {
  if (filtering_ || !qApp) return;
  filtering_ = true;
  qApp->installEventFilter(this);
}

bool QtBackend::eventFilter(QObject* o, QEvent* e) {
  if (awaited_ && e->spontaneous()) {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::NonClientAreaMouseButtonPress:
      case QEvent::KeyPress:
        awaited_ = 0;
        scheduleReview();
        break;
      default:
        break;
    }
  }
  if (dropInput(o, e)) return true;
  if (holdInput(o, e)) return true;
  if (frameKeys_->filter(o, e)) return true;
  return QObject::eventFilter(o, e);
}

ShownClock& QtBackend::shownClock() {
  if (!shownClock_) shownClock_ = std::make_unique<ShownClock>();
  return *shownClock_;
}

ShownOn QtBackend::shownOn() { return shownClock().clock(); }

void QtBackend::stampShown(QtWindow* w) {
  const WindowHandle h = w->handle();
  shownClock().stamp(w->top(), [this, h](unsigned long stamp) {
    if (QtWindow* shown = find(h)) shown->setShownAt(stamp);
  });
}

QtBackend::~QtBackend() {
  if (backend() == this) setBackend(nullptr);
  if (filtering_ && qApp) qApp->removeEventFilter(this);
  windows_.clear();
}

void QtBackend::setIconPath(QStringList dirs) { iconPath_ = std::move(dirs); }

void QtBackend::addIcon(const std::string& name, QIcon icon) {
  ownIcons_[QString::fromStdString(name).toLower()] = std::move(icon);
}

QIcon QtBackend::icon(const std::string& name) const {
  if (name.empty()) return {};
  const QString n = QString::fromStdString(name);
  if (QFileInfo(n).isAbsolute() && QFileInfo::exists(n)) return QIcon(n);
  for (const QString& dir : iconPath_) {
    QDir d(dir);
    if (d.exists(n)) return QIcon(d.filePath(n));
    // The names were written on a file system that ignores case.
    for (const QString& f : d.entryList(QDir::Files))
      if (f.compare(n, Qt::CaseInsensitive) == 0) return QIcon(d.filePath(f));
  }
  if (auto it = ownIcons_.find(n.toLower()); it != ownIcons_.end()) return it->second;
  return namedIcon(name);
}

QWidget* QtBackend::widget(WindowHandle h) const {
  QtWindow* w = find(h);
  return w ? w->top() : nullptr;
}

QWidget* QtBackend::control(WindowHandle h, const std::string& id) const {
  QtWindow* w = find(h);
  return w ? w->control(id) : nullptr;
}

QMainWindow* QtBackend::frame() const { return qobject_cast<QMainWindow*>(widget(frame_)); }

QMdiArea* QtBackend::mdiArea() const {
  QtWindow* w = find(frame_);
  return w ? w->mdiArea() : nullptr;
}

QWidget* QtBackend::dialogParent() const { return frame(); }

QWidget* QtBackend::dialogParent(ThreadId t) const {
  if (QtWindow* w = newest(t); w && w->top() && w->kind() != WindowKind::Frame) return w->top()->window();
  return frame();
}

QtWindow* QtBackend::find(WindowHandle h) const {
  auto it = windows_.find(h);
  return it == windows_.end() ? nullptr : it->second.get();
}

bool QtBackend::shown(WindowHandle h) const {
  QtWindow* w = find(h);
  return w && w->shownKnown();
}

QtWindow* QtBackend::newest(ThreadId t) const {
  QtWindow* top = nullptr;
  for (auto& [h, w] : windows_)
    if (w->owner() == t) top = w.get();  // handles grow with opening order
  return top;
}

ThreadId QtBackend::owner(WindowHandle h) const {
  QtWindow* w = find(h);
  return w ? w->owner() : 0;
}

std::vector<WindowHandle> QtBackend::windows() const {
  std::vector<WindowHandle> out;
  for (auto& [h, w] : windows_) out.push_back(h);
  return out;
}

// ---- Backend: queue to the GUI thread ----------------------------------------------

void QtBackend::open(WindowHandle h, ThreadId owner, std::shared_ptr<const Update> all) {
  QMetaObject::invokeMethod(this, [this, h, owner, all] { doOpen(h, owner, all); }, Qt::QueuedConnection);
}

void QtBackend::update(WindowHandle h, std::shared_ptr<const Update> u) {
  QMetaObject::invokeMethod(this, [this, h, u] { doUpdate(h, u); }, Qt::QueuedConnection);
}

void QtBackend::close(WindowHandle h) {
  QMetaObject::invokeMethod(this, [this, h] { doClose(h); }, Qt::QueuedConnection);
}

void QtBackend::request(const Request& r) {
  QMetaObject::invokeMethod(this, [this, r] { doRequest(r); }, Qt::QueuedConnection);
}

void QtBackend::notify(const Notice& n) {
  QMetaObject::invokeMethod(this, [this, n] { doNotify(n); }, Qt::QueuedConnection);
}

void QtBackend::askClose(WindowHandle h) {
  QMetaObject::invokeMethod(
      this,
      [this, h] {
        if (QtWindow* w = find(h))
          w->closeWindow();
        else
          Backend::askClose(h);
      },
      Qt::QueuedConnection);
}

void QtBackend::withdraw(ThreadId thread, uint64_t request) {
  QMetaObject::invokeMethod(
      this,
      [this, thread, request] {
        // A box answered meanwhile has gone and answered already.
        auto q = questions_.find(thread);
        if (q == questions_.end() || !q->second || q->second->property("tavRequest").toULongLong() != request) return;
        q->second->setProperty("tavWithdrawn", true);
        if (auto* box = qobject_cast<QDialog*>(q->second.data())) box->done(0);
      },
      Qt::QueuedConnection);
}

// ---- GUI thread ------------------------------------------------------------------------

void QtBackend::doOpen(WindowHandle h, ThreadId owner, std::shared_ptr<const Update> all) {
  watchActivation();
  // Opened by the answer to input of another window of its thread (that
  // window still waits for it): the new window takes what the user does
  // only once it is ready, and what was held for the other goes.
  bool ahead = false;
  for (auto& [other, ow] : windows_)
    if (ow->owner() == owner && (ow->busy() || !ow->held().empty())) ahead = true;
  dropHeld(owner);
  auto w = std::make_unique<QtWindow>(this, h, owner, *all);
  QtWindow* win = w.get();
  if (ahead) win->setOpenedAhead();
  windows_[h] = std::move(w);
  if (win->kind() == WindowKind::Frame) {
    frame_ = h;
    connect(win->mdiArea(), &QMdiArea::subWindowActivated, this, [this] { scheduleReview(); });
  }
  QWidget* top = win->top();
  const std::string& key = win->state().positionKey;
  auto pos = key.empty() ? positions_.end() : positions_.find(key);
  if (win->kind() == WindowKind::Frame) {
    // Maximising is the window manager's to do; without one (a bare X
    // server) the frame would keep its hint size, so it is given the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) top->setGeometry(screen->availableGeometry());
    top->showMaximized();
  } else {
    const bool remembered = pos != positions_.end();
    if (remembered) top->setGeometry(pos->second);
    // A remembered window keeps its size; a new one starts from its design size.
    win->fit(!remembered);
    top->show();
    win->keepInside();
  }
  if (!key.empty() && pos == positions_.end()) positions_[key] = top->geometry();
  restack(owner);
  // A window opens in front, where the user goes on.
  if (win->kind() != WindowKind::Frame) bringForward(win);
  scheduleReview();
  emit opened(h);
}

void QtBackend::doUpdate(WindowHandle h, std::shared_ptr<const Update> u) {
  if (QtWindow* w = find(h)) w->apply(*u);
}

void QtBackend::doClose(WindowHandle h) {
  auto it = windows_.find(h);
  if (it == windows_.end()) return;
  const ThreadId owner = it->second->owner();
  dropHeld(it->second.get());
  // The user was in this window (or its thread's) unless another thread's
  // window has the activation: then that one keeps it.
  QtWindow* cur = find(current_);
  const bool wasHere = current_ == 0 || current_ == h || (cur && cur->owner() == owner);
  // The MDI area was maximised while this window showed: it stays so for
  // the window that comes back (the area restored that one when this opened).
  auto* sub = qobject_cast<QMdiSubWindow*>(it->second->top());
  const bool maximised = sub && sub->isMaximized();
  // Out of the list but still on screen until the next window is active:
  // the MDI area activates (and raises) a window of its own choosing when
  // its active sub-window goes, often another thread's browse.
  std::unique_ptr<QtWindow> closing = std::move(it->second);
  windows_.erase(it);
  std::erase(activated_, h);
  if (frame_ == h) frame_ = 0;
  if (current_ == h) current_ = 0;
  restack(owner);
  if (wasHere) {
    // A form, picker or look-up hands back to its caller; a thread's last
    // window to the window that was active before it.
    WindowHandle next = 0;
    if (QtWindow* caller = newest(owner)) next = caller->handle();
    for (auto r = activated_.rbegin(); !next && r != activated_.rend(); ++r)
      if (find(*r)) next = *r;
    if (next) activate(next);
    if (QtWindow* n = find(next); n && maximised)
      if (auto* back = qobject_cast<QMdiSubWindow*>(n->top()); back && !back->isMaximized()) back->showMaximized();
  }
  closing.reset();
  scheduleReview();
  emit closed(h);
}

void QtBackend::restack(ThreadId t) {
  QtWindow* top = newest(t);
  const bool asking = asking_[t] > 0;
  for (auto& [h, w] : windows_)
    if (w->owner() == t) w->setInputEnabled(w.get() == top && !asking);
}

void QtBackend::activate(WindowHandle h) {
  if (QtWindow* w = find(h)) bringForward(w);
  scheduleReview();
}

void QtBackend::bringForward(QtWindow* w) {
  QWidget* top = w->top();
  if (!top || !top->isVisible()) return;
  // The window system activates it once it gets to it, however long that
  // takes on a busy machine; until then what is active on the way there
  // (the window the system falls back on as another closes, the window
  // still active) hears nothing. See review().
  awaited_ = w->handle();
  awaitedFromAway_ = QGuiApplication::applicationState() != Qt::ApplicationActive;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(top)) {
    if (QMdiArea* area = sub->mdiArea()) {
      if (area->activeSubWindow() != sub) area->setActiveSubWindow(sub);
    }
    w->keepInside();  // whole in the area, whatever state the area left it in
    if (QWidget* f = sub->window(); f && !f->isActiveWindow()) f->activateWindow();
  } else {
    top->raise();
    top->activateWindow();
  }
  scheduleReview();
}

void QtBackend::beep() {
  ++beeps_;
  QApplication::beep();
}

void QtBackend::beep(QtWindow* w) {
  ++drops_;
  if (!w || w->dropHeard()) beep();
}

void QtBackend::showWaitedOn(const QtWindow* w) {
  if (auto q = questions_.find(w->owner()); q != questions_.end() && q->second && q->second->isVisible()) {
    q->second->raise();
    q->second->activateWindow();
    return;
  }
  if (QtWindow* top = newest(w->owner()); top && top != w) bringForward(top);
}

void QtBackend::scheduleReview() {
  if (reviewPending_) return;
  reviewPending_ = true;
  QTimer::singleShot(0, this, [this] {
    reviewPending_ = false;
    review();
  });
}

void QtBackend::review() {
  QWidget* active = QApplication::activeWindow();
  QtWindow* frameWin = find(frame_);
  const bool frameActive = frameWin && active && active == frameWin->top();
  if (frameActive && !frameActive_) frameWin->sendEvent(Ev::GainFocus);  // the frame itself came back
  frameActive_ = frameActive;

  QtWindow* cand = nullptr;
  if (frameActive) {
    if (QMdiSubWindow* sub = frameWin->mdiArea()->activeSubWindow())
      for (auto& [h, w] : windows_)
        if (w->top() == sub) cand = w.get();
  } else if (active) {
    for (auto& [h, w] : windows_)
      if (w->top() == active && w->kind() != WindowKind::Frame) cand = w.get();
  }
  // A window brought forward is waited for until it is active, gone or
  // hidden, or until the user acts in the program (eventFilter) or comes
  // back to it from another program: each change of activation brings a
  // review. The wait is on what the window system does, never on a clock,
  // so a busy machine neither gives the window on the way the activation
  // nor drops the click that follows.
  if (awaited_ && (cand ? cand->handle() : 0) != awaited_) {
    QtWindow* a = find(awaited_);
    if (a && a->top() && a->top()->isVisible()) return;
  }
  awaited_ = 0;
  if (frameActive && !cand && !frameWin->inputEnabled()) {
    // The frame itself, clicked while its thread waits on a window of its
    // own (the settings, the data sets) or a question: that comes forward.
    showWaitedOn(frameWin);
    return;
  }
  if (cand) {
    // A window that waits hands the activation to what it waits on: the
    // newer window of its thread, or the question it asked.
    // (The activation this causes brings the next review.)
    QtWindow* top = newest(cand->owner());
    if (top && top != cand && top->top() && top->top()->isVisible()) {
      bringForward(top);
      return;
    }
    auto q = questions_.find(cand->owner());
    if (q != questions_.end() && q->second && q->second->isVisible()) {
      q->second->raise();
      q->second->activateWindow();
      cand = nullptr;
    }
  }
  if (cand) cand->keyboardBack();
  const WindowHandle now = cand ? cand->handle() : 0;
  if (now == current_) return;
  current_ = now;
  if (!cand) return;
  std::erase(activated_, now);
  activated_.push_back(now);
  cand->sendEvent(Ev::GainFocus);
}

void QtBackend::doRequest(Request r) {
  if (r.type == Request::Clipboard) {
    ui::answer(r.thread, Answer{r.id, 1, QGuiApplication::clipboard()->text().toStdString()});
    return;
  }
  hold(r.thread);
  QWidget* parent = widget(r.window);
  if (!parent) parent = dialogParent();
  QWidget* shown = nullptr;
  switch (r.type) {
    case Request::Message: shown = showMessage(this, r, parent); break;
    case Request::Popup: {
      // Where the user asked for it, however late the answer comes (a
      // right-click held while the list waited); else at the mouse.
      QtWindow* w = find(r.window);
      const std::optional<QPoint> asked = w ? w->contextPoint() : std::nullopt;
      shown = showPopup(this, r, parent, asked ? *asked : QCursor::pos());
      break;
    }
    case Request::Printer: shown = showPrinterDialog(this, r, parent); break;
    case Request::Calendar: shown = showCalendar(this, r, parent); break;
    default: shown = showFileDialog(this, r, parent); break;
  }
  if (shown) shown->setProperty("tavRequest", QVariant::fromValue<qulonglong>(r.id));
  if (r.type != Request::Popup) questions_[r.thread] = shown;
  // Asked while the program's exit waits on the thread.
  if (thread::closeRequested(r.thread)) closeWaitedOn(r.thread);
}

void QtBackend::finish(const Request& r, Answer a) {
  release(r.thread);
  if (r.type != Request::Popup) {
    questions_.erase(r.thread);
    // The window that asked takes the user back, once the box is gone.
    const ThreadId t = r.thread;
    // Another thread's question still up goes first: the user answers
    // what is asked before going on anywhere.
    QTimer::singleShot(0, this, [this, t] {
      for (auto& [thread, box] : questions_)
        if (box && box->isVisible()) {
          box->raise();
          box->activateWindow();
          return;
        }
      if (QtWindow* w = newest(t)) activate(w->handle());
    });
  }
  ui::answer(r.thread, std::move(a));
}

void QtBackend::hold(ThreadId t) {
  dropHeld(t);
  ++asking_[t];
  restack(t);
}

void QtBackend::release(ThreadId t) {
  if (--asking_[t] <= 0) asking_.erase(t);
  restack(t);
}

void QtBackend::doNotify(Notice n) {
  switch (n.type) {
    case Notice::Beep:
      beep();
      break;
    case Notice::WaitCursor:
      if (n.n) {
        if (waitCursor_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
      } else if (waitCursor_ > 0 && --waitCursor_ == 0) {
        QApplication::restoreOverrideCursor();
      }
      break;
    case Notice::DropHeld:
      dropHeld(n.thread);
      break;
    case Notice::HoldInput:
      if (n.n) {
        filterInput();
        dropHeld(n.thread);
        ++dropping_[n.thread];
      } else if (auto it = dropping_.find(n.thread); it != dropping_.end() && --it->second <= 0) {
        dropping_.erase(it);
      }
      break;
    case Notice::SetClipboard:
      QGuiApplication::clipboard()->setText(QString::fromStdString(n.text));
      break;
    case Notice::ClipboardAction: {
      QWidget* f = QApplication::focusWidget();
      if (auto* e = qobject_cast<QLineEdit*>(f)) {
        if (n.n == 1) e->cut();
        if (n.n == 2) e->copy();
        if (n.n == 3) e->paste();
      } else if (auto* m = qobject_cast<QPlainTextEdit*>(f)) {
        if (n.n == 1) m->cut();
        if (n.n == 2) m->copy();
        if (n.n == 3) m->paste();
      }
      break;
    }
    case Notice::FrameStatus: {
      if (QtWindow* w = find(frame_)) w->setStatusText(n.n, QString::fromStdString(n.text));
      break;
    }
    case Notice::Halt:
      break;  // the message was shown; the threads are being closed
    case Notice::ArrangeWindows:
      if (QMdiArea* area = mdiArea()) arrange(area, n.n);
      break;
    case Notice::LockWait:
      showLockWait(n.thread, n.n != 0);
      break;
  }
}

void QtBackend::showLockWait(ThreadId t, bool step) {
  const bool shown = lockWaits_.count(t) > 0;
  const unsigned number = ++lockWaits_[t];
  if (step) {
    if (!shown)
      for (auto& [h, w] : windows_)
        if (w->owner() == t) w->showLockWait(true);
    return;
  }
  // The next step follows at once: the wait is over only when none came.
  QTimer::singleShot(kLockWaitOverMillis, this, [this, t, number] {
    auto it = lockWaits_.find(t);
    if (it == lockWaits_.end() || it->second != number) return;
    lockWaits_.erase(it);
    for (auto& [h, w] : windows_)
      if (w->owner() == t) w->showLockWait(false);
  });
}

// ---- input dropped during a long wait ------------------------------------------------------

// Under the pointer, or the focus for a key.
QWidget* QtBackend::inputWidget(QWindow* window, QEvent* e) {
  QWidget* top = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->windowHandle() == window) top = t;
  if (!top) return nullptr;
  QPointF at(-1, -1);
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      at = static_cast<QSinglePointEvent*>(e)->position();
      break;
    case QEvent::ContextMenu:
      // The Apps key asks for the menu where the focus is, wherever the
      // mouse stands.
      if (static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard) {
        if (QWidget* f = QApplication::focusWidget(); f && f->window() == top) return f;
        return top;
      }
      at = static_cast<QContextMenuEvent*>(e)->pos();
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      at = static_cast<QDropEvent*>(e)->position();
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
      if (QWidget* f = QApplication::focusWidget(); f && f->window() == top) return f;
      return top;
    default:
      return top;
  }
  QWidget* under = top->childAt(at.toPoint());
  return under ? under : top;
}

QtWindow* QtBackend::inputWindow(QObject* o, QEvent* e) const {
  QWidget* target = nullptr;
  if (o->isWidgetType())
    target = static_cast<QWidget*>(o);
  else if (auto* window = qobject_cast<QWindow*>(o))
    target = inputWidget(window, e);
  return target ? windowOf(target) : nullptr;
}

QtWindow* QtBackend::windowOf(QWidget* w) const {
  for (QWidget* p = w; p; p = p->parentWidget()) {
    for (auto& [h, win] : windows_)
      if (win->top() == p) return win.get();
    // A box or dialog is a window of its own (a question the user must be
    // able to answer); a popup belongs to the window it opened from.
    if (p->isWindow() && p->windowType() != Qt::Popup) return nullptr;
  }
  return nullptr;
}

}  // namespace tav::ui::qt
