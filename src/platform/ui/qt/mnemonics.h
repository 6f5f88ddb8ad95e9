// Mnemonics: the letter after a text's '&', which Alt and that letter reach
// (internal to the Qt backend).
#pragma once

#include <QAction>
#include <QChar>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QAbstractButton;
class QEvent;
class QMainWindow;

namespace tav::ui::qt {

// Where a text's mnemonic '&' is ("&&" is a literal '&'); -1 when it has none.
int mnemonicAt(const QString& t);
// The letter after a text's '&' (lower case); null when it has none.
QChar mnemonic(const QString& t);
// The text without its mnemonic ("&&" stays a literal '&').
QString withoutMnemonic(QString t);

// Alt and a letter in the frame. The active sub-window's controls, the
// frame's menu titles and its toolbar buttons all stand in the frame's one
// top-level window, where the window system's rule for a letter with two
// owners is a hidden turn: each press goes to the next owner, and a button
// given an ambiguous press only takes the focus. Here a press acts once, in
// a desktop's order: a control of the active window first (the window
// system's rule among several of them), else the frame's menu title of
// that letter, else its toolbar button. The frame's owners of the letter
// give up its key while the active window's controls are offered it, and
// get it back before anything acts; when none of those took it, the key is
// offered again with the frame's owners back. A frame never has a menu
// title and a toolbar button of one letter (the button gives up its
// mnemonic, QtWindow::menuTakes).
//
// F10 opens the frame's first menu, from wherever in the frame the
// keyboard is, as on a desktop.
class FrameKeys final : public QObject {
 public:
  // `frame` names the frame, when there is one.
  explicit FrameKeys(std::function<QMainWindow*()> frame) : frame_(std::move(frame)) {}
  // An event to a widget, after the backend's own filter has passed it
  // (nothing held or dropped): true when taken here.
  bool filter(QObject* o, QEvent* e);

 private:
  // The frame's owners of `key` give it up.
  void stepAside(QMainWindow* frame, const QKeySequence& key);
  // And get it back.
  void comeBack();

  struct Aside {
    QPointer<QAction> title;  // a menu title, with its text ...
    QString text;
    QPointer<QAbstractButton> button;  // ... or a toolbar button
  };
  std::function<QMainWindow*()> frame_;
  std::vector<Aside> aside_;
  QKeySequence key_;       // the key they gave up
  bool offering_ = false;  // the key is offered again to the frame's owners
};

}  // namespace tav::ui::qt
