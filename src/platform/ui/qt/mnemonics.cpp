#include "platform/ui/qt/mnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

namespace tav::ui::qt {

int mnemonicAt(const QString& t) {
  for (int i = 0; i + 1 < t.size(); ++i) {
    if (t[i] != '&') continue;
    if (t[i + 1] != '&') return i;
    ++i;
  }
  return -1;
}

QChar mnemonic(const QString& t) {
  const int i = mnemonicAt(t);
  return i < 0 ? QChar() : t[i + 1].toLower();
}

QString withoutMnemonic(QString t) {
  if (const int i = mnemonicAt(t); i >= 0) t.remove(i, 1);
  return t;
}

namespace {

// The key an Alt and a letter stand for, as a mnemonic's; empty for any
// other key.
QKeySequence altLetter(const QKeyEvent* k) {
  if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return {};
  if (k->key() >= Qt::Key_Escape || !QChar(k->key()).isPrint()) return {};  // a function key, an arrow
  return QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(k->key())));
}

// Whether the keyboard is in one of the frame's sub-windows, whose
// controls' mnemonics then reach as far as the frame's own.
bool inSubWindow(const QMainWindow* frame) {
  for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (qobject_cast<const QMdiSubWindow*>(w)) return w->window() == frame;
  return false;
}

}  // namespace

bool FrameKeys::filter(QObject* o, QEvent* e) {
  const QEvent::Type type = e->type();
  if (type != QEvent::ShortcutOverride && type != QEvent::Shortcut && type != QEvent::KeyPress) return false;
  if (offering_ || !o->isWidgetType()) return false;
  QMainWindow* frame = frame_();
  if (!frame || static_cast<QWidget*>(o)->window() != frame) return false;
  switch (type) {
    case QEvent::ShortcutOverride: {
      // Offered to the shortcuts next: the active window's first.
      const QKeySequence key = altLetter(static_cast<QKeyEvent*>(e));
      if (!key.isEmpty() && aside_.empty() && inSubWindow(frame)) stepAside(frame, key);
      return false;
    }
    case QEvent::Shortcut:
      // A control of the active window takes it.
      comeBack();
      return false;
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      if (!aside_.empty() && altLetter(k) == key_) {
        // No control of the active window took it: the frame's own may.
        comeBack();
        QKeyEvent again(QEvent::KeyPress, k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
        again.setTimestamp(k->timestamp());
        offering_ = true;
        QCoreApplication::sendEvent(o, &again);
        offering_ = false;
        e->accept();
        return true;
      }
      if (k->key() == Qt::Key_F10 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        for (QAction* title : frame->menuBar()->actions())
          if (title->menu() && title->isVisible() && title->isEnabled()) {
            frame->menuBar()->setActiveAction(title);
            e->accept();
            return true;
          }
      }
      return false;
    }
    default:
      return false;
  }
}

void FrameKeys::stepAside(QMainWindow* frame, const QKeySequence& key) {
  for (QAction* title : frame->menuBar()->actions())
    if (QKeySequence::mnemonic(title->text()) == key) {
      aside_.push_back({title, title->text(), nullptr});
      title->setText(withoutMnemonic(title->text()));
    }
  for (QToolBar* bar : frame->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
    for (QAbstractButton* b : bar->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
      if (b->shortcut() == key) {
        aside_.push_back({nullptr, {}, b});
        b->setShortcut(QKeySequence());
      }
  if (aside_.empty()) return;
  key_ = key;
  // Whatever becomes of the key, they are back before the next event.
  QTimer::singleShot(0, this, [this] { comeBack(); });
}

void FrameKeys::comeBack() {
  if (aside_.empty()) return;
  // A menu title regains its key from its text, a button with its key.
  for (Aside& a : aside_) {
    if (a.title) a.title->setText(a.text);
    if (a.button) a.button->setShortcut(key_);
  }
  aside_.clear();
  key_ = QKeySequence();
}

}  // namespace tav::ui::qt
