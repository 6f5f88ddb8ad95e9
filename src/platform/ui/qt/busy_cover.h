// The busy cursor over every widget of a window (internal to the Qt backend).
#pragma once

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>

namespace tav::ui::qt {

// A widget's own cursor wins over its window's (an entry's I-beam), so the
// busy cursor goes on each widget; each gets back what it had when the
// cover is lifted: its own cursor, or none (its parent's). A widget that
// sets its own cursor meanwhile (an entry made read-only) keeps the busy
// one until then, and gets that newer cursor back.
class BusyCover final : public QObject {
 public:
  explicit BusyCover(QObject* parent) : QObject(parent) {}

  // `root` and every widget inside it in the same window (not a dialog or
  // message box over it); again for widgets added since.
  void cover(QWidget* root);
  void lift();
  bool covering() const { return !covered_.empty(); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct Had {
    QPointer<QWidget> widget;
    std::optional<QCursor> own;
  };
  void add(QWidget* w);
  void put(QWidget* w);
  static std::optional<QCursor> ownCursor(const QWidget* w);

  std::map<QWidget*, Had> covered_;
  bool putting_ = false;
};

}  // namespace tav::ui::qt
