// A list control on screen: a table over the page its procedure holds.
//
// The procedure's page is the source of truth: the table shows exactly the
// rows last sent, and every key that would move beyond them (and, for a
// page-loaded list, every move key) goes back to the procedure as a scroll
// event. The scroll bar beside the table is the procedure's thumb (0..100),
// not a position in the rows.
#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QIcon>
#include <QLayout>
#include <QPointer>
#include <QStyledItemDelegate>
#include <optional>
#include <string>
#include <vector>
#include <QTableView>
#include <QWidget>

#include "platform/ui/state.h"

#include <QLineEdit>
class QScrollBar;

namespace tav::ui::qt {

class QtWindow;
class ListView;

class ListModel final : public QAbstractTableModel {
 public:
  ListModel(QtWindow* win, QObject* parent);
  void set(const ListState& s);
  const ListState& state() const { return s_; }
  int rowCount(const QModelIndex& = {}) const override;
  int columnCount(const QModelIndex& = {}) const override;
  QVariant data(const QModelIndex& i, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& i) const override;
  // The first field shown in a column (1-based), 0 when none.
  int fieldOf(int column) const;
  // The column and line that show a field (0-based field index).
  std::pair<int, int> placeOf(int field) const;

  // One line of a cell as drawn: its fields' texts and icons, and the
  // colours and font of its first field.
  struct Part {
    QString text;
    QIcon icon;  // null: none
  };
  struct Line {
    QString text;
    std::vector<Part> parts;  // per field, side by side
    QColor fg, selFg;  // invalid: the view's own
    QFont font;
    Qt::Alignment align = Qt::AlignLeft;
  };
  std::vector<Line> lines(const QModelIndex& i, const QFont& base) const;
  // The font of rows without a style: the one all the row styles share, else
  // the view's.
  QFont ownFont(const QFont& view) const;
  // The fonts the rows are measured in: the view's, the list's own and every
  // row style's.
  std::vector<QFont> fonts(const QFont& view) const;

 private:
  QtWindow* win_;
  ListState s_;
};

// Draws each line of a cell on its own, in its own colour and font, so
// stacked fields show one under the other and a line is cut short ("...")
// only where it is wider than its column.
//
// A column of a scrolled group may be shown in part: it is drawn at its whole
// width, moved left by what lies out of sight, and clipped to its place.
class ListDelegate final : public QStyledItemDelegate {
 public:
  ListDelegate(ListModel* model, const ListView* view, QObject* parent)
      : QStyledItemDelegate(parent), model_(model), view_(view) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& i) const override;

 private:
  ListModel* model_;
  const ListView* view_;
};

// The headings, a scrolled group's as its cells are drawn.
class ListHeader final : public QHeaderView {
 public:
  ListHeader(const ListView* view, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), view_(view) {}

 protected:
  void paintSection(QPainter* p, const QRect& rect, int logical) const override;

 private:
  const ListView* view_;
};

class ListView final : public QTableView {
  Q_OBJECT
 public:
  ListView(QtWindow* win, std::string id, QWidget* parent);
  void apply(const ControlState& c);
  // Whole rows that fit in the view now.
  int visibleLines() const;
  // Room for every column and the design height's rows.
  QSize sizeHint() const override;
  // The in-place editor, when one is open.
  QLineEdit* editor() const { return editor_; }
  const std::string& id() const { return id_; }
  // Posts EditLeave once for the editor (a click elsewhere, a toolbar button).
  void leaveEditor(const std::string& to);
  // The window closes: an open editor's cell and text go with the close
  // (`close`), once, in place of EditLeave. False when none is open.
  bool closeWithEditor(Input& close);

  // Scrolled groups: a column's whole width and how much of its start is
  // out of sight (0 for columns of no group).
  int wholeWidth(int column) const;
  int cutOf(int column) const;
  // Per group: where it lies in the view (its shown columns), how far it
  // scrolls and where it stands, in pixels.
  struct GroupPlace {
    QRect rect;
    int range = 0, offset = 0, step = 1;
  };
  std::vector<GroupPlace> groupPlaces() const;
  void scrollGroup(int group, int offset);
  // Where the text of list field `field` (1-based) stands in the viewport,
  // as its column stands now (its left and right ends); false when the
  // column is not shown.
  bool fieldSpan(int field, int* left, int* right) const;
  // A left click is pending: it may become a double click, so the page it
  // was made on stays shown until then.
  bool clickPending() const;
  // Ends a pending click now: the held page is shown.
  void settleClick();
  // The page shown now.
  uint64_t shownPage() const { return c_.list.page; }
  // While a press held back for its procedure is handed on: the page the
  // list showed when it was made, which the row under it belongs to
  // (0: the page shown now).
  void pressedOn(uint64_t page) { pressedOn_ = page; }

 signals:
  // The groups moved or changed (columns resized, the view scrolled or resized).
  void groupsMoved();
  // The columns moved in the view or changed width.
  void columnsMoved();
  // The pending click became a double click or stayed single.
  void clickSettled();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void updateGeometries() override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollTo(const QModelIndex& i, ScrollHint hint = EnsureVisible) override;
  void scrollContentsBy(int dx, int dy) override;
  void startDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void rowChanged(const QModelIndex& now);
  void placeEditor();
  void closeEditor();
  // The field (1-based) of another cell of the editor's row at `pos` that
  // the editor may move to; 0 none.
  int editableAt(const QPoint& pos) const;
  std::string acceptedDrag(const QMimeData* m, quint64* src, std::string* srcList, int* row) const;
  bool alerted(Key k) const;
  // A page-loaded list: its procedure holds the page, and the page starts
  // at the top of the view.
  bool pageLoaded() const { return c_.list.imm && !c_.list.tree; }
  // A tree: the box of `row` (1-based) opened or closed; false when it has none.
  bool toggleBox(int row, bool open);
  // The widths and hidden columns of the scrolled groups at their offsets.
  void layoutGroups();
  // Scrolls the group holding `column` so that the column is in sight.
  void showInGroup(int column);
  // False when the group stands there already.
  bool setGroupOffset(int group, int offset);

  QtWindow* win_;
  std::string id_;
  ControlState c_;
  ListModel* model_;
  class TreeDelegate* tree_ = nullptr;  // a tree's first column
  bool applying_ = false;
  int columnsWidth_ = 0;  // the columns' widths as given, for the hint
  std::vector<int> whole_, cut_;    // per column: the width as given, what is scrolled out of sight
  std::vector<int> groupWidth_, groupOffset_;  // per scrolled group, pixels
  int charWidth_ = 1;
  class QTimer* clickTimer_;  // runs from a left press for the double-click interval
  // The press a double click acts on: the first of its two, with the row
  // under it and the page it was made on. The platform's timestamps pair the
  // presses, so a slow event loop that let the hold of the page run out
  // before it got to the second press still finds the row clicked.
  struct Press {
    bool valid = false;
    bool paired = false;  // a second press has come for it
    quint64 at = 0;       // the platform's timestamp, ms
    QPoint global;        // where on the screen
    int row = 0;  // 1-based; 0: no row there
    uint64_t page = 0;
  };
  Press firstPress_;
  // Close enough to the first press (on the screen) to be its second click.
  bool nearFirstPress(const QPoint& global) const;
  // The page a mouse action was made on.
  uint64_t actedPage() const { return pressedOn_ ? pressedOn_ : c_.list.page; }
  uint64_t pressedOn_ = 0;
  QPointer<QLineEdit> editor_;
  int editorRow_ = 0, editorField_ = 0;
  QString editorPushed_;
  bool editorLeft_ = false;
  // A press on the list took the focus from the editor: whether it leaves
  // the row is for where it landed to say.
  bool leavePending_ = false;
};

// The view and the thumb beside it.
class ListBox final : public QWidget {
  Q_OBJECT
 public:
  ListBox(QtWindow* win, std::string id, QWidget* parent);
  void apply(const ControlState& c);
  ListView* view() const { return view_; }
  // Ends a pending click and shows what the procedure sent meanwhile.
  void settle();
  // The bar of scrolled group `g` (null when there is none).
  QScrollBar* groupBar(size_t g) const { return g < groupBars_.size() ? groupBars_[g] : nullptr; }

 private:
  QtWindow* win_;
  std::string id_;
  // Each scrolled group's bar, in the strip under the view, under its columns.
  void placeGroupBars();

  ListView* view_;
  QScrollBar* bar_;
  QWidget* strip_;
  std::vector<QScrollBar*> groupBars_;
  int thumb_ = 0;
  std::optional<ControlState> deferred_;  // the procedure's newest state, held during a pending click
};

// A row whose controls stand under a list's columns: each such control ends
// where its column's text ends, as the list shows the column now (its width,
// the sideways scroll), and moves with it; the row's other controls go left
// to right, and none stands over the one before it.
class UnderColumns final : public QLayout {
 public:
  UnderColumns(QtWindow* win, QWidget* row);
  ~UnderColumns() override;
  // `w` under field `field` of the list `list` ("" none: in turn).
  void add(QWidget* w, std::string list, int field);
  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int i) const override;
  QLayoutItem* takeAt(int i) override;
  int count() const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& r) override;

 private:
  struct Item {
    QLayoutItem* item;
    std::string list;
    int field;
  };
  // The list's view, followed from now on; null when there is none.
  ListView* view(const std::string& list);
  QSize sideBySide(QSize (QLayoutItem::*size)() const) const;
  int gap() const;

  QtWindow* win_;
  std::vector<Item> items_;
  std::vector<QPointer<ListView>> followed_;
};

}  // namespace tav::ui::qt
