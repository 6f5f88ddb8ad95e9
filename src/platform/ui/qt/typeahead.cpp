// Input typed ahead of a procedure's answer.
//
// A window's widgets act on what the user does at once, but what they hand
// to the procedure is answered on its own thread: an in-place editor stays
// at its cell until the procedure moves it, a field's accept may refuse the
// tab clicked after it. Keys and clicks that came meanwhile would land in
// the cell the procedure is leaving, or act on what the answer changes. So
// from the moment a window sends its procedure something until the
// procedure waits again (Backend::waiting), what the user does in that
// window is held here, at the window system's window before any widget
// sees it, and handed on in order afterwards, as if it came then: keys to
// where the procedure left the focus, a press to the widget it was made on (a
// list's row as the record it showed). Paints, sizes and timers go on, and
// so does input to every other window. A click there makes that window the
// one the keys are for at once: typed after it, they are held with it, though
// another window still shows the focus.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ui/qt/backend.h"
#include "platform/ui/qt/list.h"
#include "platform/ui/qt/window.h"

QT_BEGIN_NAMESPACE
// Qt lets only this friend of the application deliver an event as the
// window system's (a plain send marks it the program's own): a press
// handed on must move the focus as a click does.
bool qt_sendSpontaneousEvent(QObject* receiver, QEvent* event) {
  return QCoreApplication::sendSpontaneousEvent(receiver, event);
}
QT_END_NAMESPACE

namespace tav::ui::qt {
namespace {

bool isPress(QEvent::Type t) {
  return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick;
}

// What the user did that counts as an act (a release or a move only ends it).
// A request for a popup menu at the window is the Apps key's (the mouse's
// comes with its press).
bool isAct(QEvent::Type t) {
  return isPress(t) || t == QEvent::KeyPress || t == QEvent::Wheel || t == QEvent::Close || t == QEvent::ContextMenu;
}

// What the keyboard does: a key, or the Apps key's request for a popup menu
// where the focus is.
bool fromKeyboard(const QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return true;
    case QEvent::ContextMenu:
      return static_cast<const QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard;
    default:
      return false;
  }
}

// Whether the press of `release` is among the held: a release (or a drag's
// move) whose press went on before goes on too, so no widget keeps a
// button or a key down that never comes up.
bool pressHeld(const std::deque<HeldInput>& held, const QEvent* release) {
  for (const HeldInput& in : held) {
    if (!in.event) continue;
    const QEvent::Type t = in.event->type();
    if (release->type() == QEvent::KeyRelease) {
      if (t == QEvent::KeyPress &&
          static_cast<const QKeyEvent*>(in.event.get())->key() == static_cast<const QKeyEvent*>(release)->key())
        return true;
    } else if (isPress(t)) {
      return true;
    }
  }
  return false;
}

bool menuBarUnder(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (qobject_cast<QMenuBar*>(w)) return true;
  return false;
}

// The text field `w` is part of (a combo box or spin box for their line
// edit), or null: where keys typed after a click on `w` are meant to go.
QWidget* textField(QWidget* w) {
  for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
    if (qobject_cast<QLineEdit*>(p)) {
      QWidget* box = p->parentWidget();
      return qobject_cast<QComboBox*>(box) || qobject_cast<QAbstractSpinBox*>(box) ? box : p;
    }
    if (qobject_cast<QPlainTextEdit*>(p) || qobject_cast<QTextEdit*>(p) || qobject_cast<QAbstractSpinBox*>(p)) return p;
    if (auto* combo = qobject_cast<QComboBox*>(p)) return combo->isEditable() ? p : nullptr;
  }
  return nullptr;
}

// A key that may move on from the field it is typed in (a Tab, an Enter,
// an arrow that ends a row's editor, a command): what comes after it is for
// where it leads, not for the field clicked before. Only what edits the
// field's own text stays with it.
bool movesOn(const QEvent* e) {
  const auto* k = static_cast<const QKeyEvent*>(e);
  switch (k->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
      return false;
    default:
      break;
  }
  const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (mods == Qt::ControlModifier)  // select all, copy, cut, paste, undo
    return !(k->key() == Qt::Key_A || k->key() == Qt::Key_C || k->key() == Qt::Key_X || k->key() == Qt::Key_V ||
             k->key() == Qt::Key_Z);
  return mods != Qt::NoModifier || k->text().isEmpty() || !k->text().at(0).isPrint();
}

// What the user does that goes straight to `w` (nothing held, its
// procedure waiting) tells the keys after it where they are meant: a press
// the field it went into, a key typed in another field that it no longer
// follows the click.
void followStraight(QtWindow* w, QWidget* target, const QEvent* e) {
  ClickFollow& follow = w->follow();
  follow.endDrop();
  if (isPress(e->type())) {
    follow.field = textField(target);
  } else if (e->type() == QEvent::KeyPress && follow.field) {
    if (movesOn(e) || textField(QApplication::focusWidget()) != follow.field) follow.field = nullptr;
  }
}

// The control a click on `w` gives the keyboard, as the window system's
// press does: the first one up from it that takes the focus by a click.
QWidget* clickFocus(QWidget* w) {
  for (; w; w = w->parentWidget()) {
    QWidget* f = w;
    while (f->focusProxy()) f = f->focusProxy();
    if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus &&
        (f->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)
      return f;
    if (w->isWindow()) break;
  }
  return nullptr;
}

ListView* listUnder(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (auto* v = qobject_cast<ListView*>(w)) return v;
  return nullptr;
}

// A popup menu a procedure waits on (its right-click menu): while it is up
// the user's input is the menu's, as a menu's always is.
bool procedureMenuUp() {
  const QWidget* popup = QApplication::activePopupWidget();
  return popup && popup->property("tavRequest").isValid();
}

// The Apps key's request for a popup menu, handed on as the window system's
// goes: to the widget with the keyboard, at its cursor (a list's current
// row), so it asks for what the keys before it left there.
void askMenu(QWidget* to, const QContextMenuEvent* asked) {
  if (!to->isEnabled()) return;
  const QPoint at = to->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, to->mapToGlobal(at), asked->modifiers());
  qt_sendSpontaneousEvent(to, &menu);
}

}  // namespace

bool QtBackend::holdInput(QObject* o, QEvent* e) {
  // The user's own input only: a close or key the program sends itself
  // (a window closed from code) is no input typed ahead.
  if (handingOn_ > 0 || !e->spontaneous()) return false;
  // Arrows, Enter, Esc and an item's letter act in it; a click on an item
  // chooses, one outside closes it. The window under it waits on it and
  // keeps its own rule for what comes after.
  if (procedureMenuUp()) return false;
  const QEvent::Type type = e->type();
  if (type == QEvent::ShortcutOverride) return holdShortcut(o, e);
  if (!o->isWindowType()) return false;
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Close:
      break;
    case QEvent::ContextMenu:
      // The Apps key's request (the mouse's comes with its press).
      if (fromKeyboard(e)) break;
      return false;
    default:
      return false;
  }
  auto* window = static_cast<QWindow*>(o);
  QWidget* target = inputWidget(window, e);
  QtWindow* w = target ? windowOf(target) : nullptr;
  if (isPress(type)) lastPress_ = w ? w->handle() : 0;
  if (!w) {
    // A box or dialog of its own clicked: the keys after are its.
    if (isPress(type)) clicked_ = 0;
    return false;
  }
  if (QtWindow* clicked = clickedAhead(); clicked && clicked != w && fromKeyboard(e)) {
    // Typed after a click on a window that has not yet taken it: the keys
    // are that window's, held with its click, never the window's that
    // still shows the focus.
    w = clicked;
  }
  auto& held = w->held();
  const bool release = type == QEvent::KeyRelease || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove;
  if (!w->inputEnabled()) {
    // A window that waits under a newer one of its thread, or on a
    // question, takes no input at all, and keeps none for later. A key
    // meant for it (the question's box not yet in front) is dropped,
    // heard; a click goes the usual way, which brings forward what the
    // window waits on, and its close box does the same (closeRequested).
    // What the click would have done is not done, and that is heard too.
    if (!fromKeyboard(e)) {
      if (isPress(type)) clicked_ = 0;
      if (isPress(type) || type == QEvent::Wheel) beep(w);
      return false;
    }
    if (type != QEvent::KeyRelease) beep(w);
    e->accept();
    return true;
  }
  if (w->madeBeforeShown(e)) {
    // A window opened by the answer to what the user did in another of its
    // thread (a picker opened by a space on "..."), and this was done
    // before it showed, meant for the window it came from, however late it
    // is read. It is dropped, never chosen with.
    if (release && !pressHeld(held, e)) return false;
    if (isAct(type)) beep(w);
    if (type == QEvent::Close) e->ignore(); else e->accept();
    return true;
  }
  // A click on the menu bar of a window whose procedure answers nothing but
  // its activation, which the window system gave it at this very click
  // (from a window of its own, a print preview): the user has done nothing
  // there yet that the menu would open ahead of.
  const bool menuNow = isPress(type) && menuBarUnder(target) && !w->answeringUser();
  if ((!w->busy() || menuNow) && held.empty()) {
    // Straight into a window: the keys after are where the window system
    // sends them.
    if (isPress(type)) clicked_ = 0;
    followStraight(w, target, e);
    return false;
  }
  if (release && !pressHeld(held, e)) return false;
  if (isPress(type) && menuBarUnder(target)) {
    // A menu opened later, over whatever the answer brought (a question),
    // would take the keys meant for that: a menu is never opened ahead.
    beep(w);
    e->accept();
    return true;
  }
  HeldInput in;
  in.event.reset(e->clone());
  in.window = window;
  in.shown = w->shownSeq();
  if (auto* pointer = dynamic_cast<QSinglePointEvent*>(e)) {
    in.at = pointer->position();
    if (isPress(type) || type == QEvent::Wheel) {
      // For the widget it was made on, wherever that is when it goes on.
      in.widget = target;
      in.at = target->mapFrom(target->window(), pointer->position());
      if (ListView* v = listUnder(target)) {
        in.list = v;
        in.page = v->shownPage();
      }
    }
  }
  held.push_back(std::move(in));
  if (isPress(type)) clicked_ = w->handle();
  if (type == QEvent::Close)
    e->ignore();  // the window stays until the close is handed on
  else
    e->accept();
  return true;
}

bool QtBackend::holdShortcut(QObject* o, QEvent* e) {
  // A key is offered as a shortcut before it reaches its window: to the
  // focus widget, then to the program's shortcuts (the frame's commands,
  // whichever window has the focus). Where the key would be held or
  // dropped, the offer is taken here, so no shortcut acts on it now; the
  // key itself then comes to the window, and a key handed on is offered
  // again, as a key typed then would be.
  QtWindow* w = inputWindow(o, e);
  if (!w || procedureMenuUp()) return false;
  if (QtWindow* clicked = clickedAhead(); clicked && clicked != w) w = clicked;
  if (w->inputEnabled() && !w->madeBeforeShown(e) && !w->busy() && w->held().empty()) return false;
  e->accept();
  return true;
}

void QtBackend::waiting(WindowHandle h, uint64_t taken) {
  QMetaObject::invokeMethod(
      this,
      [this, h, taken] {
        if (QtWindow* w = find(h)) {
          w->answered(taken);
          handOnHeld(h);
        }
      },
      Qt::QueuedConnection);
}

void QtBackend::handOnHeld(WindowHandle h) {
  // A handing on that runs an event loop of its own (a drag) is not entered
  // again from it for the same window; the outer one goes on afterwards.
  static std::vector<WindowHandle> inProgress;
  if (std::find(inProgress.begin(), inProgress.end(), h) != inProgress.end()) return;
  inProgress.push_back(h);
  for (;;) {
    QtWindow* w = find(h);
    // Each input handed on may send the procedure something: the rest waits
    // for its answer in turn.
    if (!w || w->busy() || w->held().empty()) break;
    HeldInput in = std::move(w->held().front());
    w->held().pop_front();
    if (!in.event || !in.window) continue;
    QEvent* ev = in.event.get();
    const QEvent::Type type = ev->type();
    ClickFollow& follow = w->follow();
    if (follow.dropping && type != QEvent::Close && (isAct(type) || type == QEvent::KeyRelease)) {
      // Behind a click that could not go on: what the user made after it
      // was meant to follow it, and goes with it (a release or a drag's
      // move with its press, below).
      if (isPress(type)) w->handedPress() = HandedPress{{}, {}, true};
      if (type != QEvent::KeyRelease) dropFollowing(w);
      continue;
    }
    w->replayingFrom(in.shown);
    ++handingOn_;
    if (fromKeyboard(ev)) {
      // To where the procedure left the focus in this window, whichever
      // window the user is in now; a key sent, not the window system's,
      // is first tried as a shortcut, as the window system's is.
      w->settleLists();
      QWidget* to = nullptr;
      if (QWidget* popup = QApplication::activePopupWidget(); popup && windowOf(popup) == w)
        to = popup->focusWidget() ? popup->focusWidget() : popup;
      if (QWidget* f = QApplication::focusWidget(); !to && f && windowOf(f) == w) to = f;
      if (!to) to = w->owedKeyboard();
      if (!to && w->top()) to = w->top()->focusWidget() ? w->top()->focusWidget() : w->top();
      if (type != QEvent::KeyRelease && follow.field && textField(to) != follow.field) {
        // Typed after a click into a field, and the focus has since gone
        // elsewhere (the procedure or the window system moved it): never
        // typed into a field the user did not choose.
        dropFollowing(w);
      } else if (to && type == QEvent::ContextMenu) {
        askMenu(to, static_cast<QContextMenuEvent*>(ev));
      } else if (to) {
        QCoreApplication::sendEvent(to, ev);
        if (type == QEvent::KeyPress && movesOn(ev)) follow.field = nullptr;
      }
    } else if (ev->type() == QEvent::Close) {
      qt_sendSpontaneousEvent(in.window, ev);
    } else {
      handOnPointer(w, in);
    }
    --handingOn_;
    if (QtWindow* again = find(h)) again->replayingFrom(0);
  }
  // What was held is used up and the procedure waits: what the user does
  // now goes straight on, a drop behind a click included.
  if (QtWindow* w = find(h); w && !w->busy() && w->held().empty()) w->follow().endDrop();
  inProgress.erase(std::find(inProgress.begin(), inProgress.end(), h));
}

bool QtBackend::takesPointer(QtWindow* w, QWidget* widget, QPointF at) const {
  if (!widget || !widget->isVisible() || !widget->isEnabled() || !w->inputEnabled()) return false;
  // An open menu or popup would take it, whatever lies under it.
  if (QApplication::activePopupWidget()) return false;
  QWidget* front = QApplication::widgetAt(widget->mapToGlobal(at).toPoint());
  if (front && front->window()->windowType() == Qt::ToolTip) return true;
  return front && (front == widget || widget->isAncestorOf(front));
}

void QtBackend::handOnPointer(QtWindow* w, HeldInput& in) {
  // A press, a double click or a wheel turn goes to the widget it was made
  // on, where it was made in it, and only while that widget still takes
  // the mouse there: never to whatever lies at its place on the screen now
  // (a menu opened meanwhile, another window). A release or a drag's move
  // goes where its press went.
  QEvent* ev = in.event.get();
  HandedPress& press = w->handedPress();
  QWidget* to = nullptr;
  QPointF at;
  if (isPress(ev->type()) || ev->type() == QEvent::Wheel) {
    const bool takes = takesPointer(w, in.widget, in.at);
    if (isPress(ev->type())) {
      press = HandedPress{};
      press.dropped = !takes;
      if (takes) {
        press.to = in.widget;
        press.origin = in.widget->mapTo(in.widget->window(), QPointF(0, 0));
        w->follow().field = textField(in.widget);
        if (lastPress_ != w->handle()) {
          // The user has clicked into another window since, and works there:
          // the click goes on in its own window, and what was typed behind it
          // into the field it chose, but the keyboard stays where the user
          // went. The window has it once it is in use again.
          press.quiet = true;
          if (QWidget* f = clickFocus(in.widget)) w->oweKeyboard(f);
        }
      } else {
        // What the user made after it was for where it would have led.
        dropFollowing(w);
        return;
      }
    }
    if (!takes) {
      beep(w);
      return;
    }
    to = in.widget;
    at = in.at;
  } else {
    if (press.dropped || !press.to) return;
    to = press.to;
    at = in.at - press.origin;
  }
  const QPointF global = to->mapToGlobal(at);
  const QPointF scene = to->mapTo(to->window(), at);
  std::unique_ptr<QEvent> out;
  if (ev->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(ev);
    out = std::make_unique<QWheelEvent>(at, global, wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                                        wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                                        wheel->pointingDevice());
  } else {
    auto* mouse = static_cast<QMouseEvent*>(ev);
    out = std::make_unique<QMouseEvent>(mouse->type(), at, scene, global, mouse->button(), mouse->buttons(),
                                        mouse->modifiers(), mouse->pointingDevice());
  }
  static_cast<QInputEvent*>(out.get())->setTimestamp(static_cast<QInputEvent*>(ev)->timestamp());
  QPointer<ListView> list = in.list;
  if (list) list->pressedOn(in.page);
  // As the window system's, so a press moves the focus as a click does;
  // one that goes on without the keyboard (and its release) as the
  // program's own.
  if (ev->type() != QEvent::Wheel && press.quiet)
    QCoreApplication::sendEvent(to, out.get());
  else
    qt_sendSpontaneousEvent(to, out.get());
  if (ev->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(ev)->button() == Qt::RightButton && to) {
    // The window system's right press also asks for the popup menu there;
    // a press handed on asks as it would have (for the row it was made on).
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at.toPoint(), global.toPoint(),
                           static_cast<QMouseEvent*>(ev)->modifiers());
    qt_sendSpontaneousEvent(to, &menu);
  }
  if (list) list->pressedOn(0);
}

bool QtBackend::answered(WindowHandle h) const {
  QtWindow* w = find(h);
  return w && !w->busy() && w->held().empty();
}

void QtBackend::dropHeld(QtWindow* w) {
  auto& held = w->held();
  // The Apps key comes after the window system's request for a popup menu
  // that it stands for: the menu that opens is its answer, not a drop.
  const auto heard = [](const HeldInput& in) {
    return in.event && isAct(in.event->type()) &&
           !(in.event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(in.event.get())->key() == Qt::Key_Menu);
  };
  const bool acts = std::any_of(held.begin(), held.end(), heard);
  held.clear();
  if (acts) beep(w);
}

void QtBackend::dropFollowing(QtWindow* w) {
  ClickFollow& follow = w->follow();
  follow.dropping = true;
  if (follow.heard) {
    ++drops_;
    return;
  }
  follow.heard = true;
  beep(w);
}

bool QtBackend::dropInput(QObject* o, QEvent* e) {
  if (dropping_.empty()) {
    droppedClick_ = 0;
    return false;
  }
  const QEvent::Type type = e->type();
  bool keyboard = false;
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
      keyboard = true;
      break;
    case QEvent::ContextMenu:
      keyboard = fromKeyboard(e);
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
      break;
    default:
      return false;
  }
  QtWindow* w = inputWindow(o, e);
  if (QtWindow* clicked = find(droppedClick_); keyboard && clicked && dropsInput(clicked->owner())) {
    // Typed after a click on a window that takes no input now: the click
    // neither moved the keyboard nor activated that window, but the keys
    // were meant for it, never for the window that still has the focus.
    w = clicked;
  }
  if (!w || !dropsInput(w->owner())) {
    if (isPress(type)) droppedClick_ = 0;
    return false;
  }
  if (isPress(type)) droppedClick_ = w->handle();
  if (isAct(type)) beep(w);
  switch (type) {
    case QEvent::Close:  // the close box: the window stays
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:  // nothing is dropped here
      e->ignore();
      break;
    default:
      // A key taken here (ShortcutOverride accepted) is no shortcut either.
      e->accept();
      break;
  }
  return true;
}

QtWindow* QtBackend::clickedAhead() const {
  QtWindow* w = find(clicked_);
  if (!w) return nullptr;
  const auto& held = w->held();
  const bool press = std::any_of(held.begin(), held.end(), [](const HeldInput& in) {
    return in.event && isPress(in.event->type());
  });
  return press ? w : nullptr;
}

void QtBackend::dropHeld(ThreadId t) {
  for (auto& [h, w] : windows_)
    if (w->owner() == t) dropHeld(w.get());
}

}  // namespace tav::ui::qt
