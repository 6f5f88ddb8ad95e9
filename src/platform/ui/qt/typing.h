// How many characters a text field takes from the user.
//
// An entry, an editable combo, an in-place editor and a memo take no more
// characters than the model allows (ControlState::maxChars,
// CellEdit::maxChars): a key past the room is refused and a paste or drop
// is cut to the room left, each with a beep. What the program shows there
// is never cut: it fits by the same rule.
#pragma once

#include <QPlainTextEdit>

class QLineEdit;

namespace tav::ui::qt {

// Limits a line edit to `max` characters (0: no limit). A key refused or a
// paste cut for want of room beeps; a refusal of its validator does not.
void limitTyping(QLineEdit* e, int max);

// A memo that takes no more than its limit.
class MemoEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit MemoEdit(QWidget* parent = nullptr);
  // 0: no limit.
  void setMaxChars(int max) { max_ = max; }
  int maxChars() const { return max_; }

 signals:
  // A key refused or a text cut for want of room (it beeps), as
  // QLineEdit::inputRejected.
  void inputRejected();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;
  void inputMethodEvent(QInputMethodEvent* e) override;

 private:
  // Characters that may still be added where the cursor stands, its
  // selection replaced.
  int room() const;
  // `text` cut to the room there is; a beep when some was left out.
  QString fitted(QString text);

  int max_ = 0;
};

}  // namespace tav::ui::qt
