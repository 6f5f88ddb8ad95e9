#include "platform/ui/qt/typing.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTextCursor>
#include <algorithm>

namespace tav::ui::qt {
namespace {

// A line edit's own "no limit".
constexpr int kNoLimit = 32767;

// Characters as the user sees them: a character beyond the basic plane is
// one, though Qt holds it in two code units.
int chars(QStringView s) {
  int n = 0;
  for (QChar c : s)
    if (!c.isLowSurrogate()) ++n;
  return n;
}

// The first `n` characters of `s`.
QString firstChars(const QString& s, int n) {
  int units = 0;
  for (int seen = 0; units < s.size(); ++units) {
    if (!s.at(units).isLowSurrogate() && seen++ == n) break;
  }
  return s.left(units);
}

}  // namespace

void limitTyping(QLineEdit* e, int max) {
  const int want = max > 0 ? max : kNoLimit;
  if (e->maxLength() != want) {
    // A new limit sets the text again, which forgets it was typed.
    const bool typed = e->isModified();
    e->setMaxLength(want);
    if (typed) e->setModified(true);
  }
  if (!e->property("tavLimited").toBool()) {
    e->setProperty("tavLimited", true);
    // The line edit refuses past its length by itself, and cuts a paste to
    // the room left; the user hears it. Its validator's refusals (digits
    // only) stay silent as they were.
    QObject::connect(e, &QLineEdit::inputRejected, e, [e] {
      if (e->maxLength() < kNoLimit) QApplication::beep();
    });
  }
}

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
  connect(this, &MemoEdit::inputRejected, this, [] { QApplication::beep(); });
}

int MemoEdit::room() const {
  const QTextCursor c = textCursor();
  const int held = chars(toPlainText()) - chars(c.selectedText());
  return std::max(0, max_ - held);
}

QString MemoEdit::fitted(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const int r = room();
  if (chars(text) <= r) return text;
  emit inputRejected();
  return firstChars(text, r);
}

void MemoEdit::keyPressEvent(QKeyEvent* e) {
  if (max_ > 0) {
    const QString t = e->text();
    const bool line = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
                      !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool printable = !t.isEmpty() && t.at(0).isPrint();
    if ((line || printable) && room() < (line ? 1 : chars(t))) {
      emit inputRejected();
      e->accept();
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(e);
}

void MemoEdit::insertFromMimeData(const QMimeData* source) {
  if (max_ <= 0 || !source || !source->hasText()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  QMimeData cut;
  cut.setText(fitted(source->text()));
  QPlainTextEdit::insertFromMimeData(&cut);
}

void MemoEdit::inputMethodEvent(QInputMethodEvent* e) {
  if (max_ <= 0 || e->commitString().isEmpty()) {
    QPlainTextEdit::inputMethodEvent(e);
    return;
  }
  QInputMethodEvent cut(e->preeditString(), e->attributes());
  cut.setCommitString(fitted(e->commitString()), e->replacementStart(), e->replacementLength());
  QPlainTextEdit::inputMethodEvent(&cut);
}

}  // namespace tav::ui::qt
