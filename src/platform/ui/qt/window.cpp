#include "platform/ui/qt/window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStatusTipEvent>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>

#include "platform/ui/backend.h"
#include "platform/ui/qt/backend.h"
#include "platform/ui/qt/busy_cover.h"
#include "platform/ui/qt/shown.h"
#include "platform/ui/qt/list.h"
#include "platform/ui/qt/mnemonics.h"
#include "platform/ui/qt/typing.h"

namespace tav::ui::qt {
namespace {

// The top-level widgets: a close from the user (close box, Esc in a dialog)
// becomes a request to the procedure, which decides.
class MainWindow final : public QMainWindow {
 public:
  std::function<void()> onClose;
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    onClose();
  }
};
class SubWindow final : public QMdiSubWindow {
 public:
  std::function<void()> onClose;
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    onClose();
  }
};
class Dialog final : public QDialog {
 public:
  using QDialog::QDialog;
  std::function<void()> onClose;
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    onClose();
  }
  void reject() override { onClose(); }
};
class TopWidget final : public QWidget {
 public:
  std::function<void()> onClose;
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    onClose();
  }
};

QString qs(const std::string& s) { return QString::fromStdString(s); }

QString colorSheet(int32_t fg, int32_t bg) {
  QString s;
  if (fg != kDefaultColor) s += QString("color: #%1;").arg(fg & 0xFFFFFF, 6, 16, QChar('0'));
  if (bg != kDefaultColor) s += QString("background-color: #%1;").arg(bg & 0xFFFFFF, 6, 16, QChar('0'));
  return s;
}

// Dialog units (a quarter of the average character wide, an eighth of a
// line high) to pixels.
QSize dluToPixels(int w, int h) {
  const QFontMetrics fm(QApplication::font());
  return QSize(w * fm.averageCharWidth() / 4, h * fm.height() / 8);
}

// A text with an icon before it (an information line): the icon stands in
// the label's left margin, level with the first line.
class IconText final : public QLabel {
 public:
  using QLabel::QLabel;
  void setIcon(const QIcon& icon) {
    icon_ = icon;
    setContentsMargins(icon_.isNull() ? 0 : kSize + 6, 0, 0, 0);
    setMinimumHeight(icon_.isNull() ? 0 : kSize);
    update();
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QLabel::paintEvent(e);
    if (icon_.isNull()) return;
    QPainter p(this);
    const int top = wordWrap() ? 0 : (height() - kSize) / 2;
    icon_.paint(&p, QRect(0, std::max(0, top), kSize, kSize), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
  }

 private:
  static constexpr int kSize = 16;
  QIcon icon_;
};

// A picture file shown whole, scaled into the control's area with its
// proportions kept; a name that is no readable picture shows nothing.
class PictureBox final : public QLabel {
 public:
  explicit PictureBox(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
  void setArea(QSize area) {
    if (area == area_) return;
    area_ = area;
    updateGeometry();
    rescale();
  }
  void setFile(const QString& file) {
    if (file == file_) return;
    file_ = file;
    QImageReader reader(file);
    reader.setAutoTransform(true);
    image_ = file.isEmpty() ? QImage() : reader.read();
    rescale();
  }
  const QString& file() const { return file_; }
  QSize sizeHint() const override { return area_; }
  QSize minimumSizeHint() const override { return area_ / 2; }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    rescale();
  }

 private:
  void rescale() {
    const QSize room = contentsRect().size();
    if (image_.isNull() || room.isEmpty()) {
      clear();
      return;
    }
    const qreal dpr = devicePixelRatioF();
    QPixmap p = QPixmap::fromImage(image_.scaled(room * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    p.setDevicePixelRatio(dpr);
    setPixmap(p);
  }

  QString file_;
  QImage image_;
  QSize area_{160, 120};
};

// Characters from which a text shown as a string breaks into lines.
constexpr int kLongText = 100;
// Characters wide such a text is at least, in a few lines of even length.
constexpr int kWrapWidth = 60;
// The widest a sheet asks to be for its tabs' captions (pixels).
constexpr int kWidestTabs = 1400;
// The same for a text on a row beside other controls.
constexpr int kRowText = 40;
constexpr int kRowWrapWidth = 25;
// Against the row's closing stretch (1): a broken text takes nearly all the
// room its row has left.
constexpr int kTakesTheRow = 100;

// The window opens wide enough for every tab's caption: none cut short or
// behind the bar's scroll arrows; again whenever a caption changes or a tab
// shows or hides.
void fitTabs(QTabWidget* tabs) {
  tabs->setMinimumWidth(std::min(tabs->tabBar()->sizeHint().width() + 8, kWidestTabs));
}

bool stretches(Kind k) {
  return k == Kind::List || k == Kind::Memo || k == Kind::Sheet || k == Kind::Group || k == Kind::Panel ||
         k == Kind::Region;
}

bool pairsWithPrompt(Kind k) {
  switch (k) {
    case Kind::Entry:
    case Kind::Memo:
    case Kind::String:
    case Kind::DropList:
    case Kind::Combo:
    case Kind::Spin:
    case Kind::Check:
    case Kind::Row:
    case Kind::List:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- helpers -----------------------------------------------------------------------

Key toKey(const QKeyEvent* e, QString* text) {
  const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  const bool ctrl = mods & Qt::ControlModifier;
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return ctrl ? Key::CtrlEnter : Key::Enter;
    case Qt::Key_Escape: return Key::Esc;
    case Qt::Key_Tab: return (mods & Qt::ShiftModifier) ? Key::ShiftTab : Key::Tab;
    case Qt::Key_Backtab: return Key::ShiftTab;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_PageUp: return Key::PgUp;
    case Qt::Key_PageDown: return Key::PgDn;
    case Qt::Key_Home: return ctrl ? Key::CtrlHome : Key::Home;
    case Qt::Key_End: return ctrl ? Key::CtrlEnd : Key::End;
    case Qt::Key_Insert: return Key::Insert;
    case Qt::Key_Delete: return Key::Delete;
    case Qt::Key_Menu: return Key::Apps;
    case Qt::Key_F1: return Key::F1;
    case Qt::Key_Backspace: if (!mods) return Key::Backspace; break;
    case Qt::Key_H: if (ctrl) return Key::CtrlH; break;
    case Qt::Key_Apostrophe: if (ctrl) return Key::CtrlApostrophe; break;
    case Qt::Key_QuoteLeft: if (ctrl) return Key::CtrlGrave; break;
    case Qt::Key_Right: if (ctrl) return Key::CtrlRight; break;
    case Qt::Key_Left: if (ctrl) return Key::CtrlLeft; break;
    default: break;
  }
  if (!(mods & (Qt::ControlModifier | Qt::AltModifier))) {
    const QString t = e->text();
    if (!t.isEmpty() && t.at(0).isPrint()) {
      if (text) *text = t;
      return Key::Char;
    }
  }
  return Key::None;
}

// A drop list whose choices hold tabs shows them as columns (a code and
// its description) in its open list, lined up, and the first column in the
// closed box.
static void setColumnChoices(QComboBox* cb, const QStringList& items) {
  auto* model = qobject_cast<QStandardItemModel*>(cb->model());
  if (!model) return;
  QStringList have;
  for (int r = 0; r < model->rowCount(); ++r) {
    QStringList row;
    for (int col = 0; col < model->columnCount(); ++col)
      if (QStandardItem* it = model->item(r, col)) row << it->text();
    have << row.join(QLatin1Char('\t'));
  }
  auto* view = qobject_cast<QTreeView*>(cb->view());
  if (have == items && view) return;
  if (!view) {
    view = new QTreeView(cb);
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cb->setView(view);
  }
  QSignalBlocker block(cb);
  cb->clear();
  int columns = 1;
  for (const QString& item : items) columns = std::max(columns, static_cast<int>(item.count(QLatin1Char('\t'))) + 1);
  model->setColumnCount(columns);
  for (const QString& item : items) {
    QList<QStandardItem*> row;
    for (const QString& part : item.split(QLatin1Char('\t'))) row << new QStandardItem(part);
    while (row.size() < columns) row << new QStandardItem;
    model->appendRow(row);
  }
  cb->setModelColumn(0);
  int width = 0;
  for (int col = 0; col < columns; ++col) {
    view->resizeColumnToContents(col);
    width += view->columnWidth(col);
  }
  view->setMinimumWidth(width + view->frameWidth() * 2 + view->verticalScrollBar()->sizeHint().width());
}

// A number's picture: its value stands right-aligned, as figures line up.
bool numberPicture(const std::string& p) { return p.size() > 1 && (p[1] == 'n' || p[1] == 'N'); }

int pictureWidth(const std::string& p) {
  if (p.size() < 2 || p[0] != '@') return 0;
  if (p[1] == 'p' || p[1] == 'P') return static_cast<int>(p.size()) - 3;
  int n = 0;
  for (size_t i = 2; i < p.size(); ++i) {
    if (p[i] >= '0' && p[i] <= '9')
      n = n * 10 + (p[i] - '0');
    else if (n > 0)
      break;
  }
  return n;
}

// The width a window takes for its caption to stand whole in its title bar:
// the caption in the title bar's font, made bold as title bars often draw
// it, beside the icon and buttons a title bar of this style has, and room
// for a character more on either side. The window manager draws the bar of
// a window of the desktop in its own font and buttons, which this style
// cannot measure: there the icon and buttons take at least five squares as
// tall as the bar.
static int captionWidth(const QWidget* top, const QString& caption) {
  if (caption.isEmpty()) return 0;
  QStyleOptionTitleBar opt;
  opt.initFrom(top);
  opt.text = caption;
  opt.icon = top->windowIcon();
  opt.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                      Qt::WindowCloseButtonHint;
  constexpr int kProbe = 2000;
  opt.rect = QRect(0, 0, kProbe, top->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, top));
  const QRect label = top->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarLabel, top);
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  const QFontMetrics fm(font);
  int beside = kProbe - label.width();
  if (!qobject_cast<const QMdiSubWindow*>(top)) beside = std::max(beside, 5 * opt.rect.height());
  return fm.horizontalAdvance(caption) + 2 * fm.averageCharWidth() + beside;
}

// ---- the window --------------------------------------------------------------------

QtWindow::QtWindow(QtBackend* b, WindowHandle h, ThreadId owner, const Update& all)
    : b_(b), h_(h), owner_(owner), ws_(all.window.value_or(WindowState{})), shownSeq_(all.seq) {
  for (auto& c : all.controls) {
    index_[c.id] = states_.size();
    states_.push_back(c);
  }
  auto onClose = [this] { closeRequested(); };
  // A window of its own above `parent`, which the program keeps apart from
  // its other windows rather than the window system holding them back.
  auto dialogOver = [&](QWidget* parent) {
    auto* w = new Dialog(parent);
    w->onClose = onClose;
    w->setModal(false);
    return w;
  };
  switch (ws_.kind) {
    case WindowKind::Frame: {
      auto* w = new MainWindow;
      w->onClose = onClose;
      mdi_ = new QMdiArea(w);
      w->setCentralWidget(mdi_);
      top_ = w;
      break;
    }
    case WindowKind::Modal:
      // Above the window that called it, so a click there never covers it.
      top_ = dialogOver(b_->dialogParent(owner));
      break;
    case WindowKind::Mdi:
      if (auto* over = qobject_cast<QDialog*>(b_->dialogParent(owner))) {
        // Called from a dialog window: a window inside the frame would lie
        // under its caller, so it is a window above it instead.
        top_ = dialogOver(over);
      } else if (QMdiArea* area = b_->mdiArea()) {
        auto* w = new SubWindow;
        w->onClose = onClose;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        area->addSubWindow(w);
        top_ = w;
      } else {
        auto* w = new TopWidget;
        w->onClose = onClose;
        top_ = w;
      }
      break;
  }
  top_->installEventFilter(this);
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, [this] { deliverTimer(h_); });
  // The control that has the keyboard here, noted as it gets it: a window
  // of the thread opened in front (a picker, a sub-form) takes it before
  // this one stops taking input.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && inputEnabled_ && !keyboardOwed_ && body_ && body_->isAncestorOf(now)) keyboard_ = now;
  });
  build();
  applyWindow();
  if (!all.focus.empty()) {
    if (QWidget* f = control(all.focus)) f->setFocus();
  }
}

QtWindow::~QtWindow() {
  if (top_) {
    // The windows still in the frame or over it are of procedures the
    // program ends over, which may still show something in them as they
    // go: they outlive the frame, out of sight.
    if (mdi_)
      for (QMdiSubWindow* sub : mdi_->subWindowList()) mdi_->removeSubWindow(sub);
    if (ws_.kind == WindowKind::Frame)
      for (QWidget* over : top_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (over->isWindow()) over->setParent(nullptr, over->windowFlags());
    // Hiding it deactivates it: nothing is committed to a window whose
    // procedure has closed it.
    top_->removeEventFilter(this);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(top_.data())) {
      if (sub->mdiArea()) sub->mdiArea()->removeSubWindow(sub);
    }
    top_->hide();
    top_->deleteLater();
  }
}

bool QtWindow::tabsOnly(const std::string& sheet) const {
  for (const ControlState* t : children(sheet))
    if (!children(t->id).empty()) return false;
  return true;
}

bool QtWindow::holdsGrowing(const std::string& id) const {
  for (const ControlState* c : children(id))
    if (c->kind == Kind::List || c->kind == Kind::Memo || holdsGrowing(c->id)) return true;
  return false;
}

// The prompt a row starts with, also where the row starts with a region
// of its own lines (fields shown or hidden together).
QLabel* QtWindow::leadingPrompt(const std::string& row) const {
  const auto inRow = children(row);
  if (inRow.empty()) return nullptr;
  const ControlState* first = inRow.front();
  if (first->kind == Kind::Prompt) return qobject_cast<QLabel*>(control(first->id));
  if (first->kind == Kind::Region || first->kind == Kind::Row) return leadingPrompt(first->id);
  return nullptr;
}

std::vector<const ControlState*> QtWindow::children(const std::string& parent) const {
  std::vector<const ControlState*> out;
  for (auto& c : states_)
    if (c.kind != Kind::Window && c.parent == parent) out.push_back(&c);
  return out;
}

const ControlState* QtWindow::state(const std::string& id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : &states_[it->second];
}

QWidget* QtWindow::control(const std::string& id) const {
  auto it = widgets_.find(id);
  return it == widgets_.end() ? nullptr : it->second;
}

std::string QtWindow::controlOf(const QWidget* w) const {
  for (; w; w = w->parentWidget()) {
    const QVariant v = w->property("tavId");
    if (v.isValid() && w->property("tavWindow").toULongLong() == h_) return v.toString().toStdString();
  }
  return {};
}

bool QtWindow::menuTakes(QChar letter) const {
  for (const ControlState* c : children(""))
    if (c->kind == Kind::Menu && !c->hidden && mnemonic(qs(c->text)) == letter) return true;
  return false;
}

bool QtWindow::windowAlerted(Key k) const {
  const ControlState* root = state("");
  if (!root) return false;
  if (k == Key::Char) return root->alertChars;
  return std::find(root->alerts.begin(), root->alerts.end(), k) != root->alerts.end();
}

void QtWindow::send(Input in) {
  contextAt_.reset();
  in.shown = replayShown_ ? replayShown_ : shownSeq_;
  in.number = ++posted_;
  if (in.ev.kind != Ev::GainFocus) acted_ = in.number;
  deliver(h_, std::move(in));
}

void QtWindow::sendContext(Input in, QPoint at) {
  send(std::move(in));
  contextAt_ = at;
}

void QtWindow::answered(uint64_t taken) {
  waited_ = true;
  answered_ = std::max(answered_, taken);
}

void QtWindow::settleLists() {
  for (auto& [id, w] : widgets_)
    if (auto* lb = qobject_cast<ListBox*>(w)) lb->settle();
}

void QtWindow::sendEvent(Ev kind, const std::string& control) {
  Input in;
  in.ev.kind = kind;
  in.ev.control = control;
  send(std::move(in));
}

bool QtWindow::madeBeforeShown(const QEvent* e) const {
  if (!openedAhead_) return false;
  const auto* input = dynamic_cast<const QInputEvent*>(e);
  return qt::madeBeforeShown(b_->shownOn(), input ? input->timestamp() : 0, shownAt_, waited_);
}

bool QtWindow::dropHeard() {
  constexpr auto kOneBeep = std::chrono::milliseconds(500);
  const auto now = std::chrono::steady_clock::now();
  if (lastDropBeep_ && now - *lastDropBeep_ < kOneBeep) return false;
  lastDropBeep_ = now;
  return true;
}

bool QtWindow::refusesInput() {
  if (inputEnabled_) return false;
  // Its procedure waits on another window of its thread or on a question
  // and would take this only afterwards, when the user has long moved on:
  // what it waits on comes forward instead.
  b_->beep(this);
  b_->showWaitedOn(this);
  return true;
}

void QtWindow::closeRequested() {
  if (refusesInput()) return;
  closeWindow();
}

void QtWindow::closeWindow() {
  commitCommand({}, false);
  Input in;
  in.ev.kind = Ev::CloseWindow;
  // Not as the editor being left and then the close: its row would be
  // saved twice, and a refusal said twice.
  for (auto& [id, w] : widgets_)
    if (auto* lb = qobject_cast<ListBox*>(w); lb && lb->view()->closeWithEditor(in)) break;
  send(std::move(in));
}


// ---- building ------------------------------------------------------------------------

void QtWindow::build() {
  widgets_.clear();
  actions_.clear();
  zones_.clear();
  zoneModel_.clear();
  status_ = nullptr;

  if (ws_.kind == WindowKind::Frame) {
    auto* mw = static_cast<QMainWindow*>(top_.data());
    mw->menuBar()->clear();
    buildMenus(mw->menuBar());
    for (QToolBar* old : mw->findChildren<QToolBar*>()) delete old;
    for (const ControlState* c : children(""))
      if (c->kind == Kind::Toolbar) {
        QToolBar* bar = mw->addToolBar(qs(c->id));
        bar->setProperty("tavId", qs(c->id));
        bar->setProperty("tavWindow", QVariant::fromValue<qulonglong>(h_));
        widgets_[c->id] = bar;
        buildToolbars(bar, c->id);
      }
    status_ = mw->statusBar();
    applyStatus(status_);
    for (auto& c : states_) applyState(c);
    return;  // a frame shows no controls of its own besides these
  }

  QWidget* old = body_;
  body_ = new QWidget;
  body_->setProperty("tavId", QString());
  body_->setProperty("tavWindow", QVariant::fromValue<qulonglong>(h_));
  auto* box = new QVBoxLayout(body_);

  bool hasMenus = false;
  for (const ControlState* c : children("")) hasMenus |= c->kind == Kind::Menu;
  if (hasMenus) {
    auto* bar = new QMenuBar(body_);
    buildMenus(bar);
    box->setMenuBar(bar);
  }
  for (const ControlState* c : children(""))
    if (c->kind == Kind::Toolbar) {
      auto* bar = new QToolBar(body_);
      bar->setProperty("tavId", qs(c->id));
      bar->setProperty("tavWindow", QVariant::fromValue<qulonglong>(h_));
      widgets_[c->id] = bar;
      buildToolbars(bar, c->id);
      box->addWidget(bar);
    }
  layoutChildren("", body_, box, false);
  if (!ws_.statusWidths.empty()) {
    status_ = new QStatusBar(body_);
    box->addWidget(status_);
    applyStatus(status_);
  }

  if (auto* sub = qobject_cast<QMdiSubWindow*>(top_.data())) {
    sub->setWidget(body_);
  } else {
    QLayout* l = top_->layout();
    if (!l) {
      l = new QVBoxLayout(top_);
      l->setContentsMargins(0, 0, 0, 0);
    }
    l->addWidget(body_);
  }
  if (old) old->deleteLater();
  for (auto& c : states_) applyState(c);
}

void QtWindow::buildMenus(QMenuBar* bar) {
  for (const ControlState* c : children(""))
    if (c->kind == Kind::Menu) {
      QMenu* m = bar->addMenu(qs(c->text));
      actions_[c->id] = m->menuAction();
      buildMenu(m, c->id);
    }
}

void QtWindow::buildMenu(QMenu* menu, const std::string& parent) {
  for (const ControlState* c : children(parent)) {
    switch (c->kind) {
      case Kind::Menu: {
        QMenu* sub = menu->addMenu(qs(c->text));
        actions_[c->id] = sub->menuAction();
        buildMenu(sub, c->id);
        break;
      }
      case Kind::Separator:
        menu->addSeparator();
        break;
      case Kind::Item: {
        QAction* a = menu->addAction(qs(c->text));
        const std::string id = c->id;
        connect(a, &QAction::triggered, this, [this, id] {
          if (refusesInput()) return;
          commitCommand(id);
          sendEvent(Ev::Accepted, id);
        });
        actions_[id] = a;
        break;
      }
      default:
        break;
    }
  }
}

void QtWindow::buildToolbars(QToolBar* bar, const std::string& parent) {
  for (const ControlState* c : children(parent)) {
    if (c->kind == Kind::Button) {
      auto* tb = new QToolButton(bar);
      tb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      // A toolbar is for the mouse and its keys: the keyboard stays in the
      // window the user works in.
      tb->setFocusPolicy(Qt::NoFocus);
      tb->setProperty("tavId", qs(c->id));
      tb->setProperty("tavWindow", QVariant::fromValue<qulonglong>(h_));
      const std::string id = c->id;
      connect(tb, &QToolButton::clicked, this, [this, id] {
        if (refusesInput()) return;
        commitCommand(id);
        sendEvent(Ev::Accepted, id);
      });
      bar->addWidget(tb);
      widgets_[id] = tb;
    } else if (c->kind == Kind::Separator) {
      bar->addSeparator();
    } else {
      bar->addWidget(buildControl(*c, bar));
    }
  }
}

void QtWindow::layoutChildren(const std::string& parent, QWidget* host, QBoxLayout* box, bool horizontal) {
  const auto kids = children(parent);
  QFormLayout* form = nullptr;
  QHBoxLayout* buttons = nullptr;
  bool stretched = false;
  std::vector<QLabel*> leading;  // the prompts that start a line here
  for (size_t i = 0; i < kids.size(); ++i) {
    const ControlState& c = *kids[i];
    if (c.kind == Kind::Menu || c.kind == Kind::Toolbar || c.kind == Kind::Tab) continue;
    if (!horizontal && c.kind == Kind::Prompt && i + 1 < kids.size() && pairsWithPrompt(kids[i + 1]->kind)) {
      // A prompt and the control after it make one row of a form.
      if (!form) {
        form = new QFormLayout;
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        box->addLayout(form);
        buttons = nullptr;
      }
      QWidget* label = buildControl(c, host);
      QWidget* field = buildControl(*kids[i + 1], host);
      if (auto* l = qobject_cast<QLabel*>(label)) {
        l->setBuddy(field);
        leading.push_back(l);
      }
      // A look-up button "..." after the field stands beside it, not on a
      // row of its own under the form.
      if (i + 2 < kids.size() && kids[i + 2]->kind == Kind::Button && kids[i + 2]->text == "...") {
        auto* pair = new QWidget(host);
        auto* line = new QHBoxLayout(pair);
        line->setContentsMargins(0, 0, 0, 0);
        field->setParent(pair);
        line->addWidget(field);
        line->addWidget(buildControl(*kids[i + 2], pair));
        line->addStretch(1);
        form->addRow(label, pair);
        i += 2;
        continue;
      }
      form->addRow(label, field);
      ++i;
      continue;
    }
    if (!horizontal && c.kind == Kind::Button) {
      // Buttons side by side at the right, as a button row.
      if (!buttons) {
        buttons = new QHBoxLayout;
        buttons->addStretch(1);
        box->addLayout(buttons);
        form = nullptr;
      }
      buttons->addWidget(buildControl(c, host));
      continue;
    }
    form = nullptr;
    buttons = nullptr;
    QWidget* w = buildControl(c, host);
    // A sheet of small fields above a list keeps its height; one holding a
    // list or a memo grows with the window.
    // A group or panel of small fields keeps its height too: grown, it would
    // stand as an empty frame with its fields lost in it.
    // Controls that grow side by side share the room as their own sizes
    // do, as a window drawn to scale would: a ten-line list beside a
    // four-line memo keeps its rows.
    const bool frame = c.kind == Kind::Group || c.kind == Kind::Panel || c.kind == Kind::Region;
    const bool grow = stretches(c.kind) && !(c.kind == Kind::Sheet && (tabsOnly(c.id) || !holdsGrowing(c.id))) &&
                      !(frame && !holdsGrowing(c.id));
    stretched |= grow;
    int share = 0;
    if (grow) {
      QSize hint = w->sizeHint();
      // A memo's own hint knows nothing of the lines it was drawn with.
      if (c.kind == Kind::Memo && c.height > 0) hint.setHeight(w->minimumHeight());
      share = std::max(1, (horizontal ? hint.width() : hint.height()) / 8);
    }
    // An amount on a line of its own (under a text that names it) keeps its
    // picture's width at the line's start, under that text; across the whole
    // line it would stand flush right at the far edge, away from its name.
    const bool loneAmount = !horizontal && c.kind == Kind::String && c.width <= 0 && numberPicture(c.picture);
    if (loneAmount) {
      box->addWidget(w, 0, Qt::AlignLeft);
      continue;
    }
    box->addWidget(w, share);
    if (c.kind == Kind::Row && !horizontal)
      if (QLabel* l = leadingPrompt(c.id)) leading.push_back(l);
  }
  // Prompts that start lines of one column, whether in one form, in forms
  // split by other controls or at the head of rows, are made as wide as the
  // widest, so the fields after them line up.
  if (leading.size() > 1) {
    int widest = 0;
    for (QLabel* l : leading) widest = std::max(widest, l->sizeHint().width());
    for (QLabel* l : leading) l->setMinimumWidth(widest);
  }
  if (!stretched && !horizontal) box->addStretch(1);
  if (horizontal) box->addStretch(1);
}

QWidget* QtWindow::buildControl(const ControlState& c, QWidget* parent) {
  QWidget* w = nullptr;
  switch (c.kind) {
    case Kind::Prompt:
      // With its text from the start, so the layout can line it up.
      w = new QLabel(qs(c.text), parent);
      break;
    case Kind::String:
      w = new IconText(parent);
      break;
    case Kind::Entry: {
      auto* e = new QLineEdit(parent);
      const int chars = c.width > 0 ? c.width : pictureWidth(c.picture);
      // Digits are wider than the average character, and most short entries
      // hold numbers: a full project number must show whatever the window's width.
      const QFontMetrics fm = e->fontMetrics();
      const int charWidth = std::max(fm.averageCharWidth(), fm.horizontalAdvance(QLatin1Char('0')));
      if (chars > 0) e->setMinimumWidth(std::min(chars, 60) * charWidth + 12);
      w = e;
      break;
    }
    case Kind::Memo: {
      auto* m = new MemoEdit(parent);
      m->setTabChangesFocus(true);
      if (c.height > 0) m->setMinimumHeight(c.height * m->fontMetrics().lineSpacing() + 10);
      w = m;
      break;
    }
    case Kind::Check:
      w = new QCheckBox(parent);
      break;
    case Kind::Option: {
      auto* g = new QGroupBox(parent);
      auto* box = new QVBoxLayout(g);
      auto* group = new QButtonGroup(g);
      for (const ControlState* r : children(c.id)) {
        QWidget* rw = buildControl(*r, g);
        if (auto* rb = qobject_cast<QRadioButton*>(rw)) group->addButton(rb);
        box->addWidget(rw);
      }
      w = g;
      break;
    }
    case Kind::Radio:
      w = new QRadioButton(parent);
      break;
    case Kind::Button:
      w = new QPushButton(parent);
      break;
    case Kind::List:
      w = new ListBox(this, c.id, parent);
      break;
    case Kind::DropList: {
      // As wide as its longest item, also for items that come after it is
      // first shown (a width in characters is the least it takes).
      auto* cb = new QComboBox(parent);
      cb->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      if (c.width > 0) cb->setMinimumContentsLength(c.width);
      w = cb;
      break;
    }
    case Kind::Combo: {
      auto* cb = new QComboBox(parent);
      cb->setEditable(true);
      // What is typed goes to the procedure, which decides; never into the list.
      cb->setInsertPolicy(QComboBox::NoInsert);
      // As wide as its choices whenever they change, as a drop list is.
      cb->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      w = cb;
      break;
    }
    case Kind::Spin: {
      auto* sb = new QSpinBox(parent);
      // A value reaches the procedure when it is committed (Enter, leaving
      // the box, an arrow), not at every digit typed.
      sb->setKeyboardTracking(false);
      w = sb;
      break;
    }
    case Kind::Sheet: {
      auto* tabs = new QTabWidget(parent);
      for (const ControlState* t : children(c.id)) {
        auto* page = new QWidget(tabs);
        page->setProperty("tavId", qs(t->id));
        page->setProperty("tavWindow", QVariant::fromValue<qulonglong>(h_));
        widgets_[t->id] = page;
        auto* box = new QVBoxLayout(page);
        layoutChildren(t->id, page, box, false);
        tabs->addTab(page, qs(t->text));
      }
      if (tabsOnly(c.id)) {
        // Tabs that choose an order for the controls below them: the bar
        // alone, without an empty page.
        tabs->setDocumentMode(true);
        tabs->setMaximumHeight(tabs->tabBar()->sizeHint().height());
      }
      tabs->tabBar()->setElideMode(Qt::ElideNone);  // see fitTabs
      fitTabs(tabs);
      w = tabs;
      break;
    }
    case Kind::Group:
    case Kind::Panel:
    case Kind::Region: {
      QWidget* g = c.kind == Kind::Group   ? new QGroupBox(parent)
                   : c.kind == Kind::Panel ? static_cast<QWidget*>(new QFrame(parent))
                                           : new QWidget(parent);
      if (auto* f = qobject_cast<QFrame*>(g); f && c.kind == Kind::Panel) f->setFrameShape(QFrame::StyledPanel);
      auto* box = new QVBoxLayout(g);
      // A region only holds its fields together (to show or hide them at
      // once): its lines stand as the lines around it do.
      if (c.kind == Kind::Region) box->setContentsMargins(0, 0, 0, 0);
      layoutChildren(c.id, g, box, false);
      w = g;
      break;
    }
    case Kind::Row: {
      auto* r = new QWidget(parent);
      const auto kids = children(c.id);
      if (std::any_of(kids.begin(), kids.end(), [](const ControlState* k) { return !k->underList.empty(); })) {
        // Sums under a list's columns.
        auto* under = new UnderColumns(this, r);
        for (const ControlState* k : kids) under->add(buildControl(*k, r), k->underList, k->underField);
        w = r;
        break;
      }
      auto* box = new QHBoxLayout(r);
      box->setContentsMargins(0, 0, 0, 0);
      layoutChildren(c.id, r, box, true);
      w = r;
      break;
    }
    case Kind::Image:
      // Without an icon it shows the picture file its variable names.
      w = c.icon.empty() ? new PictureBox(parent) : new QLabel(parent);
      break;
    case Kind::Progress: {
      auto* bar = new QProgressBar(parent);
      bar->setRange(0, 100);
      bar->setTextVisible(false);  // the procedure's own percentage text says it
      if (c.width > 0) bar->setMinimumWidth(c.width * bar->fontMetrics().averageCharWidth());
      w = bar;
      break;
    }
    default:
      w = new QWidget(parent);
      break;
  }
  w->setProperty("tavId", qs(c.id));
  w->setProperty("tavWindow", QVariant::fromValue<qulonglong>(h_));
  widgets_[c.id] = w;
  connectControl(c, w);
  return w;
}

void QtWindow::connectControl(const ControlState& c, QWidget* w) {
  const std::string id = c.id;
  switch (c.kind) {
    case Kind::Entry: {
      auto* e = static_cast<QLineEdit*>(w);
      connect(e, &QLineEdit::textEdited, this, [this, e, id](const QString& t) {
        const ControlState* s = state(id);
        if (s && s->upper && t != t.toUpper()) {
          const int pos = e->cursorPosition();
          e->setText(t.toUpper());
          e->setCursorPosition(pos);
          e->setModified(true);
        }
      });
      connect(e, &QLineEdit::editingFinished, this, [this, e, id] { commitEntry(id, e); });
      e->installEventFilter(this);
      break;
    }
    case Kind::Memo:
      w->installEventFilter(this);
      break;
    case Kind::Check:
      connect(static_cast<QCheckBox*>(w), &QCheckBox::clicked, this, [this, id](bool on) {
        const ControlState* s = state(id);
        if (!s) return;
        commitTyped(id);
        Input in;
        in.ev.kind = Ev::Accepted;
        in.ev.control = id;
        in.value = on ? s->trueValue : s->falseValue;
        send(std::move(in));
      });
      w->installEventFilter(this);
      break;
    case Kind::Radio: {
      const std::string option = c.parent;
      const std::string value = c.radioValue;
      connect(static_cast<QRadioButton*>(w), &QRadioButton::clicked, this, [this, option, value] {
        commitTyped(option);
        Input in;
        in.ev.kind = Ev::Accepted;
        in.ev.control = option;
        in.value = value;
        send(std::move(in));
      });
      break;
    }
    case Kind::Button:
      connect(static_cast<QPushButton*>(w), &QPushButton::clicked, this, [this, id] {
        commitTyped(id);
        sendEvent(Ev::Accepted, id);
      });
      w->installEventFilter(this);
      break;
    case Kind::DropList:
      connect(static_cast<QComboBox*>(w), &QComboBox::activated, this, [this, id](int i) {
        const ControlState* s = state(id);
        if (!s || i < 0 || i >= static_cast<int>(s->itemValues.size())) return;
        commitTyped(id);
        Input in;
        in.ev.kind = Ev::Accepted;
        in.ev.control = id;
        in.value = s->itemValues[i];
        send(std::move(in));
      });
      w->installEventFilter(this);
      break;
    case Kind::Spin:
      connect(static_cast<QSpinBox*>(w), &QSpinBox::valueChanged, this, [this, id](int v) {
        Input in;
        in.ev.kind = Ev::Accepted;
        in.ev.control = id;
        in.value = std::to_string(v);
        send(std::move(in));
      });
      w->installEventFilter(this);
      break;
    case Kind::Combo: {
      auto* cb = static_cast<QComboBox*>(w);
      // A choice from its list; the box also reports one when it is left
      // showing one of its choices, whoever put the text there.
      connect(cb, &QComboBox::activated, this, [this, cb, id](int i) { commitCombo(id, cb, i); });
      connect(cb->lineEdit(), &QLineEdit::editingFinished, this, [this, cb, id] { commitCombo(id, cb); });
      cb->lineEdit()->installEventFilter(this);
      break;
    }
    case Kind::Sheet:
      // Its tab bar, when it has the keyboard, takes Esc, Enter and the
      // window's keys as the window's other controls do.
      static_cast<QTabWidget*>(w)->tabBar()->installEventFilter(this);
      connect(static_cast<QTabWidget*>(w), &QTabWidget::currentChanged, this, [this, id](int i) {
        commitTyped(id);
        Input in;
        in.ev.kind = Ev::NewSelection;
        in.ev.control = id;
        in.ev.row = i + 1;
        send(std::move(in));
        scheduleResize(false);  // the lists of the tab now shown report their size
      });
      break;
    case Kind::List:
      static_cast<ListBox*>(w)->view()->installEventFilter(this);
      break;
    default:
      break;
  }
}

// ---- state -----------------------------------------------------------------------------

void QtWindow::applyState(const ControlState& c) {
  if (c.kind == Kind::Window || c.kind == Kind::Separator) return;
  if (c.kind == Kind::Item || c.kind == Kind::Menu) {
    auto it = actions_.find(c.id);
    if (it == actions_.end()) return;
    QAction* a = it->second;
    a->setText(qs(c.text));
    a->setVisible(!c.hidden);
    a->setEnabled(!c.disabled);
    a->setStatusTip(qs(c.msg));
    if (!c.shortcut.empty()) a->setShortcut(QKeySequence(qs(c.shortcut)));
    return;
  }
  QWidget* w = control(c.id);
  if (!w) return;
  if (c.kind == Kind::Tab) {
    auto* tabs = qobject_cast<QTabWidget*>(control(c.parent));
    if (!tabs) return;
    const int i = tabs->indexOf(w);
    tabs->setTabText(i, qs(c.text));
    tabs->setTabVisible(i, !c.hidden);
    fitTabs(tabs);
    tabs->setTabEnabled(i, !c.disabled);
    tabs->setTabToolTip(i, qs(c.tip));
    return;
  }
  QSignalBlocker block(w);
  if (QSizePolicy policy = w->sizePolicy(); policy.retainSizeWhenHidden() != c.keepSpace) {
    policy.setRetainSizeWhenHidden(c.keepSpace);
    w->setSizePolicy(policy);
  }
  w->setVisible(!c.hidden);
  w->setEnabled(!c.disabled);
  w->setToolTip(qs(c.tip));
  w->setStatusTip(qs(c.msg));
  if (c.kind != Kind::List) {
    QString sheet = colorSheet(c.fontColor, c.backColor);
    if (c.link && c.kind == Kind::Button) {
      if (c.fontColor == kDefaultColor) sheet += "color: #0000ff;";
      sheet = "QPushButton { " + sheet + " border: none; text-align: left; } QPushButton:hover { color: #800080; }";
    }
    w->setStyleSheet(sheet);
  }
  if (!c.font.empty() || c.fontSize > 0 || c.bold) {
    QFont f = w->parentWidget() ? w->parentWidget()->font() : QApplication::font();
    if (!c.font.empty()) f.setFamily(qs(c.font));
    if (c.fontSize > 0) f.setPointSize(c.fontSize);
    f.setBold(c.bold);
    w->setFont(f);
  }
  switch (c.kind) {
    case Kind::Prompt:
      static_cast<QLabel*>(w)->setText(qs(c.text));
      break;
    case Kind::String: {
      auto* l = static_cast<QLabel*>(w);
      l->setTextFormat(Qt::PlainText);
      const QString text = qs(c.value.empty() ? c.text : c.value);
      static_cast<IconText*>(l)->setIcon(c.icon.empty() ? QIcon() : b_->icon(c.icon));
      if (c.width > 0) {
        // A string given a width keeps that width whatever it says (a
        // form's action message), so what follows it in a row stays put.
        l->setWordWrap(false);
        l->setFixedWidth(l->fontMetrics().horizontalAdvance(QString(c.width, QLatin1Char('n'))));
        l->setText(text);
        break;
      }
      // A sentence longer than a line of a window breaks into lines rather
      // than widening the window past the screen; one beside other controls
      // on a row breaks sooner, so it is never cut off at the window's edge.
      const ControlState* holder = state(c.parent);
      const bool inRow = holder && holder->kind == Kind::Row;
      const bool wrap = text.size() > kLongText || (inRow && text.size() > kRowText);
      l->setWordWrap(wrap);
      // Broken at the end of its row, it takes the room the row has left, so
      // it breaks only where the row is too narrow for it, not at its own
      // least width.
      if (auto* line = inRow ? qobject_cast<QBoxLayout*>(l->parentWidget()->layout()) : nullptr;
          line && line->indexOf(l) == line->count() - 2)  // before the row's closing stretch
        line->setStretchFactor(l, wrap ? kTakesTheRow : 0);
      // An amount shown stands right-aligned in its picture's width, so the
      // figures of a column line up as they do in an entry.
      const bool number = numberPicture(c.picture);
      int minimum = wrap ? (inRow ? kRowWrapWidth : kWrapWidth) * l->fontMetrics().averageCharWidth() : 0;
      // One under a list's column takes the column's width instead.
      if (number && !wrap && c.underList.empty()) {
        const QFontMetrics fm = l->fontMetrics();
        minimum = pictureWidth(c.picture) * std::max(fm.averageCharWidth(), fm.horizontalAdvance(QLatin1Char('0')));
      }
      l->setMinimumWidth(minimum);
      l->setAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
      l->setText(text);
      break;
    }
    case Kind::Entry: {
      auto* e = static_cast<QLineEdit*>(w);
      limitTyping(e, c.maxChars);
      const QString v = qs(c.value);
      // Text typed since the last commit is newer than any value on its way
      // here (the echo of that commit); it goes to the procedure later.
      if (e->text() != v && !e->isModified()) {
        e->setText(v);
        e->setModified(false);
      }
      if (c.owed) e->setModified(true);  // left again, it is handed over again
      const bool number = numberPicture(c.picture);
      e->setAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
      e->setEchoMode(c.password ? QLineEdit::Password : QLineEdit::Normal);
      e->setReadOnly(c.readOnly);
      break;
    }
    case Kind::Memo: {
      auto* m = static_cast<MemoEdit*>(w);
      m->setMaxChars(c.maxChars);
      const QString v = qs(c.value);
      if (m->toPlainText() != v && !m->document()->isModified()) {
        m->setPlainText(v);
        m->document()->setModified(false);
      }
      if (c.owed) m->document()->setModified(true);
      m->setReadOnly(c.readOnly);
      break;
    }
    case Kind::Check: {
      auto* cb = static_cast<QCheckBox*>(w);
      cb->setText(qs(c.text));
      cb->setChecked(c.value == c.trueValue);
      break;
    }
    case Kind::Option: {
      auto* g = static_cast<QGroupBox*>(w);
      g->setTitle(qs(c.text));
      for (const ControlState* r : children(c.id))
        if (auto* rb = qobject_cast<QRadioButton*>(control(r->id))) {
          QSignalBlocker rblock(rb);
          rb->setChecked(r->radioValue == c.value);
        }
      break;
    }
    case Kind::Radio: {
      auto* rb = static_cast<QRadioButton*>(w);
      rb->setText(qs(c.text));
      if (const ControlState* opt = state(c.parent)) rb->setChecked(c.radioValue == opt->value);
      break;
    }
    case Kind::Button: {
      const QIcon icon = c.icon.empty() ? QIcon() : b_->icon(c.icon);
      QString text = qs(c.text);
      // Alt and a letter open the window's menu of that letter, as a keyboard
      // user expects; a button whose mnemonic is the same letter keeps its
      // text but gives up the key (the mouse and the menus still reach it).
      if (const QChar m = mnemonic(text); !m.isNull() && menuTakes(m)) text = withoutMnemonic(text);
      if (text.isEmpty() && icon.isNull())
        text = c.tip.empty() ? qs(c.icon).section('.', 0, 0) : qs(c.tip);
      if (auto* pb = qobject_cast<QPushButton*>(w)) {
        pb->setText(text);
        pb->setIcon(icon);
        pb->setDefault(c.isDefault);
        pb->setAutoDefault(false);
        pb->setFlat(c.link);
        if (c.link)
          pb->setCursor(Qt::PointingHandCursor);
        else
          pb->unsetCursor();
        if (!c.shortcut.empty()) pb->setShortcut(QKeySequence(qs(c.shortcut)));
        // A look-up button "..." beside its field is as narrow as its text,
        // not as wide as the style makes a button with words.
        if (text == QStringLiteral("...") && icon.isNull())
          pb->setFixedWidth(std::max(pb->sizeHint().height(), pb->fontMetrics().horizontalAdvance(text) + 16));
      } else if (auto* tb = qobject_cast<QToolButton*>(w)) {
        tb->setText(text);
        tb->setIcon(icon);
        tb->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly
                               : text.isEmpty() || c.text.empty() ? Qt::ToolButtonIconOnly
                                                                  : Qt::ToolButtonTextBesideIcon);
        if (!c.shortcut.empty()) tb->setShortcut(QKeySequence(qs(c.shortcut)));
      }
      break;
    }
    case Kind::List:
      static_cast<ListBox*>(w)->apply(c);
      break;
    case Kind::Progress:
      static_cast<QProgressBar*>(w)->setValue(std::clamp(qs(c.value).toInt(), 0, 100));
      break;
    case Kind::DropList:
    case Kind::Combo: {
      auto* cb = static_cast<QComboBox*>(w);
      // Text typed into a combo since its last hand-over is newer than any
      // value on its way here; it goes to the procedure when the box is left.
      const QString typed = cb->currentText();
      const bool pending = c.kind == Kind::Combo && typed != comboHandedOver(cb);
      QStringList items;
      for (auto& s : c.items) items << qs(s);
      if (items.join(QString()).contains(QLatin1Char('\t'))) {
        setColumnChoices(cb, items);
      } else {
        QStringList have;
        for (int i = 0; i < cb->count(); ++i) have << cb->itemText(i);
        if (have != items) {
          cb->clear();
          cb->addItems(items);
        }
      }
      if (c.kind == Kind::DropList) {
        int at = -1;
        for (size_t i = 0; i < c.itemValues.size(); ++i)
          if (c.itemValues[i] == c.value) at = static_cast<int>(i);
        cb->setCurrentIndex(at);
      } else {
        // What the procedure shows counts as handed over, so that showing it
        // is never taken for typing. New choices leave the typing standing.
        // A value of the choices shows as its choice's code.
        limitTyping(cb->lineEdit(), c.maxChars);
        const QString v = qs(comboText(c, c.value));
        const QString text = pending ? typed : v;
        if (cb->currentText() != text) cb->setEditText(text);
        // A text owed was never handed over, whatever it is.
        setComboHandedOver(cb, c.owed ? QString(QChar(1)) : v);
      }
      break;
    }
    case Kind::Spin: {
      auto* sb = static_cast<QSpinBox*>(w);
      sb->setRange(c.low, c.high);
      // "Blank when 0": the lowest value 0 shows as an empty box.
      const bool blankZero = c.low == 0 && !c.picture.empty() && (c.picture.back() == 'B' || c.picture.back() == 'b');
      sb->setSpecialValueText(blankZero ? QStringLiteral(" ") : QString());
      if (const int chars = pictureWidth(c.picture); chars > 0)
        sb->setMinimumWidth(chars * sb->fontMetrics().averageCharWidth() + 40);
      bool ok = false;
      const int v = qs(c.value).trimmed().toInt(&ok);
      sb->setValue(ok ? v : 0);
      break;
    }
    case Kind::Sheet: {
      auto* tabs = static_cast<QTabWidget*>(w);
      if (c.choice >= 1 && c.choice <= tabs->count()) tabs->setCurrentIndex(c.choice - 1);
      break;
    }
    case Kind::Group:
      static_cast<QGroupBox*>(w)->setTitle(qs(c.text));
      break;
    case Kind::Image: {
      if (auto* pic = dynamic_cast<PictureBox*>(w)) {
        if (c.w > 0 && c.h > 0) pic->setArea(dluToPixels(c.w, c.h));
        pic->setFile(qs(c.value).trimmed());
        break;
      }
      const QIcon icon = b_->icon(c.icon);
      static_cast<QLabel*>(w)->setPixmap(icon.pixmap(c.w > 0 ? dluToPixels(c.w, c.h) : QSize(32, 32)));
      break;
    }
    default:
      break;
  }
}

void QtWindow::applyStatus(QStatusBar* bar) {
  if (!bar) return;
  while (zones_.size() < ws_.statusWidths.size()) {
    auto* l = new QLabel(bar);
    l->setObjectName(QStringLiteral("zone%1").arg(zones_.size() + 1));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    const int width = ws_.statusWidths[zones_.size()];
    if (width > 0) l->setMinimumWidth(dluToPixels(width, 0).width());
    bar->addPermanentWidget(l, width > 0 ? 0 : 1);
    zones_.push_back(l);
  }
  // Each zone keeps what its owner wrote: a zone the window's model did not
  // change since it was last shown keeps the text another thread put there
  // (an update form's action message) or the highlighted menu item's.
  for (size_t i = 0; i < zones_.size(); ++i) {
    const std::string text = i < ws_.statusTexts.size() ? ws_.statusTexts[i] : std::string();
    if (i < zoneModel_.size() && zoneModel_[i] && *zoneModel_[i] == text) continue;
    if (zoneModel_.size() <= i) zoneModel_.resize(i + 1);
    zoneModel_[i] = text;
    zones_[i]->setText(qs(text));
  }
}

void QtWindow::setStatusText(int zone, const QString& text) {
  if (zone >= 1 && zone <= static_cast<int>(zones_.size())) zones_[zone - 1]->setText(text);
}

void QtWindow::showStatusTip(const QString& tip) {
  if (zones_.empty()) return;
  // While a menu item is highlighted zone 1 shows its text; afterwards what
  // the window's model has there.
  if (!tip.isEmpty())
    zones_[0]->setText(tip);
  else
    zones_[0]->setText(ws_.statusTexts.empty() ? QString() : qs(ws_.statusTexts[0]));
}

void QtWindow::applyWindow() {
  top_->setWindowTitle(qs(ws_.caption));
  if (!ws_.icon.empty()) top_->setWindowIcon(b_->icon(ws_.icon));
  if (ws_.timer > 0)
    timer_->start(ws_.timer * 10);
  else
    timer_->stop();
  applyStatus(status_);
}

void QtWindow::apply(const Update& u) {
  if (u.seq) shownSeq_ = u.seq;
  bool rebuild = false;
  if (u.window) {
    const bool statusChanged = u.window->statusWidths != ws_.statusWidths;
    ws_ = *u.window;
    rebuild |= statusChanged && ws_.kind != WindowKind::Frame;
    applyWindow();
  }
  for (auto& c : u.controls) {
    auto it = index_.find(c.id);
    if (it == index_.end()) {
      index_[c.id] = states_.size();
      states_.push_back(c);
      rebuild = true;
    } else {
      const bool menuChanged = (c.kind == Kind::Item || c.kind == Kind::Menu) &&
                               states_[it->second].shortcut != c.shortcut;
      states_[it->second] = c;
      if (!rebuild && !menuChanged) applyState(c);
    }
  }
  if (rebuild) {
    // Controls were added after the window opened: lay the window out anew,
    // grown if they need more room.
    build();
    if (top_->isVisible()) {
      fit(false);
      keepInside();
    }
    if (busy_ && busy_->covering()) coverBusy();
  }
  if (!u.focus.empty()) {
    if (QWidget* f = control(u.focus)) {
      if (auto* lb = qobject_cast<ListBox*>(f)) f = lb->view();
      // Selected while the window waits: it has the keyboard when the wait is
      // over, instead of the control that had it before. A sub-window the
      // user left for another meanwhile gets it when it is in use again:
      // focus given now would take the activation from the window clicked.
      keyboard_ = f;
      keyboardOwed_ = !holdsActivation();
      if (!keyboardOwed_) f->setFocus();
    }
  }
}

QSize QtWindow::room() const {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(top_.data())) {
    if (QMdiArea* area = sub->mdiArea()) {
      const QSize s = area->viewport()->size();
      return s.isEmpty() ? QSize() : s;
    }
  }
  QScreen* screen = top_->screen() ? top_->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().size() : QSize();
}

void QtWindow::fit(bool design) {
  if (ws_.kind == WindowKind::Frame || !body_) return;
  if (top_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
  // The style sets its fonts when it polishes, and controls got their texts
  // after their layouts first measured them (a tab page is measured when it
  // is added). A widget's new hint reaches only its parent's top layout,
  // never a form nested in it: measure every layout again before asking.
  top_->ensurePolished();
  for (QWidget* c : top_->findChildren<QWidget*>()) c->updateGeometry();
  for (QLayout* l : top_->findChildren<QLayout*>()) l->invalidate();
  QSize hint = top_->sizeHint();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(top_.data())) {
    // The sub-window's own hint may stop at its minimum; the body's decides.
    const QMargins m = sub->contentsMargins();
    hint = hint.expandedTo(body_->sizeHint() + QSize(m.left() + m.right(), m.top() + m.bottom()));
  }
  // Never so narrow that the title bar cuts the caption short.
  hint.setWidth(std::max(hint.width(), captionWidth(top_, top_->windowTitle())));
  QSize want = top_->size();
  if (design) {
    want = QSize(0, 0);
    if (ws_.w > 0 && ws_.h > 0) want = dluToPixels(ws_.w, ws_.h) + (hint - body_->sizeHint());
  }
  want = want.expandedTo(hint);
  const QSize r = room();
  if (r.isValid()) want = want.boundedTo(r);
  if (want != top_->size()) top_->resize(want);
}

void QtWindow::keepInside() {
  if (ws_.kind == WindowKind::Frame || !top_ || top_->isMinimized() || top_->isMaximized()) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(top_.data());
  if (sub && !sub->mdiArea()) return;
  // An MDI child within its area's viewport, a dialog within the screen's free part.
  QRect area(QPoint(0, 0), room());
  if (!sub) {
    QScreen* screen = top_->screen() ? top_->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    area = screen->availableGeometry();
  }
  if (area.isEmpty()) return;
  QRect g = sub ? sub->geometry() : top_->frameGeometry();
  if (g.width() > area.width() || g.height() > area.height()) {
    // Larger than the room (the area shrank, or was left so): as large as it.
    top_->resize(top_->size() - (g.size() - g.size().boundedTo(area.size())));
    g.setSize(g.size().boundedTo(area.size()));
  }
  g.moveLeft(std::max(area.left(), std::min(g.left(), area.right() + 1 - g.width())));
  g.moveTop(std::max(area.top(), std::min(g.top(), area.bottom() + 1 - g.height())));
  if (sub) {
    if (g.topLeft() != sub->pos()) sub->move(g.topLeft());
  } else if (g.topLeft() != top_->frameGeometry().topLeft()) {
    top_->move(g.topLeft());
  }
}

void QtWindow::setInputEnabled(bool on) {
  if (inputEnabled_ == on) return;
  inputEnabled_ = on;
  if (ws_.kind == WindowKind::Frame) {
    // The frame's own commands wait; the MDI children of other threads do not.
    auto* mw = static_cast<QMainWindow*>(top_.data());
    mw->menuBar()->setEnabled(on);
    for (QToolBar* t : mw->findChildren<QToolBar*>()) t->setEnabled(on);
  } else if (body_) {
    // The control that had the keyboard here last has it again once the
    // wait is over: disabled, it loses it, and the window system would give
    // it to the window's first control (a sheet's tab bar, a field that then
    // takes what is typed) or leave it on the sub-window, where no key acts.
    if (!on) keyboardOwed_ = false;
    // A sub-window that waits stays the frame's window in use: left without
    // the focus, the frame would give it, when it is active again (the user
    // clicking this window's title bar), to the first control of another
    // thread's window, which the MDI area would then activate.
    auto* sub = qobject_cast<QMdiSubWindow*>(top_.data());
    const QWidget* had = sub ? sub->window()->focusWidget() : nullptr;
    const bool keepFocus = !on && had && body_->isAncestorOf(had);
    body_->setEnabled(on);
    if (keepFocus) sub->setFocus(Qt::OtherFocusReason);
    if (on) {
      // An in-place edit goes on where it was when the window waited.
      for (auto& [id, w] : widgets_)
        if (auto* lb = qobject_cast<ListBox*>(w); lb && lb->view()->editor()) keyboard_ = lb->view()->editor();
      keyboardOwed_ = keyboard_ != nullptr;
      keyboardBack();
    }
  }
}

bool QtWindow::holdsActivation() const {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(top_.data()))
    return sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
  return true;
}

void QtWindow::keyboardBack() {
  if (!keyboardOwed_ || !inputEnabled_) return;
  QWidget* to = keyboard_;
  if (!to || !body_ || !body_->isAncestorOf(to) || !to->isVisible() || !to->isEnabled() ||
      to->focusPolicy() == Qt::NoFocus) {
    keyboardOwed_ = false;
    return;
  }
  // Another sub-window the user went to meanwhile keeps the activation: this
  // one takes the keyboard back when the review of the activation finds it
  // in use again.
  if (!holdsActivation()) return;
  keyboardOwed_ = false;
  to->setFocus(Qt::OtherFocusReason);
}

void QtWindow::oweKeyboard(QWidget* to) {
  keyboard_ = to;
  keyboardOwed_ = true;
}

void QtWindow::showLockWait(bool on) {
  if (!on) {
    if (busy_) busy_->lift();
    return;
  }
  if (!busy_) busy_ = new BusyCover(this);
  coverBusy();
}

void QtWindow::coverBusy() {
  if (ws_.kind == WindowKind::Frame) {
    // Not over the procedures' windows in its area.
    auto* mw = static_cast<QMainWindow*>(top_.data());
    busy_->cover(mw->menuBar());
    for (QToolBar* t : mw->findChildren<QToolBar*>()) busy_->cover(t);
  } else {
    busy_->cover(top_);
  }
}

// ---- input ---------------------------------------------------------------------------

void QtWindow::sendTyped(const std::string& id, const QString& value) {
  Input in;
  in.ev.kind = Ev::Accepted;
  in.ev.control = id;
  in.value = value.toStdString();
  send(std::move(in));
}

void QtWindow::commitEntry(const std::string& id, QLineEdit* e) {
  if (!e->isModified()) return;
  e->setModified(false);
  sendTyped(id, e->text());
}

// The text an editable combo last handed over, or last showed for the
// procedure: kept on the box itself, so a box built anew starts from nothing.
QString QtWindow::comboHandedOver(const QComboBox* cb) { return cb->property("tavHandedOver").toString(); }

void QtWindow::setComboHandedOver(QComboBox* cb, const QString& text) { cb->setProperty("tavHandedOver", text); }

// Not its line edit's modified flag: the completion from the box's choices
// ("E" showing "Endring") clears that flag, though the text is the user's.
// A box whose choices carry values (codes beside their names) hands over
// the value of the choice picked, or of the one its text names, whether
// typed whole or completed; a text that names none goes as it is, for the
// procedure to refuse.
void QtWindow::commitCombo(const std::string& id, QComboBox* cb, int picked) {
  const QString text = cb->currentText();
  if (text == comboHandedOver(cb)) return;
  setComboHandedOver(cb, text);
  const ControlState* s = state(id);
  if (!s || !comboHasValues(*s)) {
    sendTyped(id, text);
    return;
  }
  const bool chosen = picked >= 0 && picked < static_cast<int>(s->itemValues.size()) &&
                      picked < cb->count() && cb->itemText(picked) == text;
  sendTyped(id, chosen ? qs(s->itemValues[picked]) : qs(comboValue(*s, text.toStdString())));
}

void QtWindow::commitMemo(const std::string& id, QPlainTextEdit* m) {
  if (!m->document()->isModified()) return;
  m->document()->setModified(false);
  sendTyped(id, m->toPlainText());
}

void QtWindow::commitCommand(const std::string& target, bool leaveEditors) {
  if (ws_.kind == WindowKind::Frame) {
    // A command of the frame may close or cover every other window: what
    // was typed in any of them reaches its procedure first. A row in
    // editing stays so; the exit's close of its window ends it.
    for (auto& [h, w] : b_->windows_)
      if (w.get() != this) w->commitTyped({}, false);
  }
  commitTyped(target, leaveEditors);
}

void QtWindow::commitTyped(const std::string& target, bool leaveEditors) {
  for (const ControlState& c : states_) {
    QWidget* w = control(c.id);
    if (!w) continue;
    switch (c.kind) {
      case Kind::Entry:
        commitEntry(c.id, static_cast<QLineEdit*>(w));
        break;
      case Kind::Memo:
        commitMemo(c.id, static_cast<QPlainTextEdit*>(w));
        break;
      case Kind::Combo:
        commitCombo(c.id, static_cast<QComboBox*>(w));
        break;
      case Kind::Spin:
        // The digits typed become its value (and its valueChanged posts
        // them) only when read; unchanged digits post nothing.
        static_cast<QSpinBox*>(w)->interpretText();
        break;
      case Kind::List:
        // An editor left ends its row: not when only another window took
        // the focus, as a click elsewhere in this one does.
        if (leaveEditors) static_cast<ListBox*>(w)->view()->leaveEditor(target);
        break;
      default:
        break;
    }
  }
}

void QtWindow::enterPressed() {
  for (auto& c : states_)
    if (c.kind == Kind::Button && c.isDefault && !c.hidden && !c.disabled) {
      commitTyped(c.id);
      sendEvent(Ev::Accepted, c.id);
      return;
    }
  commitTyped({});
  if (QWidget* f = QApplication::focusWidget()) f->nextInFocusChain()->setFocus(Qt::TabFocusReason);
}

bool QtWindow::eventFilter(QObject* o, QEvent* e) {
  auto* w = qobject_cast<QWidget*>(o);
  if (o == top_) {
    switch (e->type()) {
      case QEvent::StatusTip:
        if (!zones_.empty()) {
          showStatusTip(static_cast<QStatusTipEvent*>(e)->tip());
          return true;
        }
        break;
      case QEvent::WindowDeactivate:
        commitTyped({}, false);
        break;
      case QEvent::Resize:
        scheduleResize(shown_);
        break;
      case QEvent::Show:
        scheduleResize(false);
        break;
      case QEvent::Paint:
        if (openedAhead_ && !shownAsked_) {
          // Once this first paint has gone to the screen.
          shownAsked_ = true;
          QTimer::singleShot(0, this, [this] { b_->stampShown(this); });
        }
        break;
      default:
        break;
    }
    return false;
  }
  if (!w) return false;
  if (e->type() == QEvent::FocusOut) {
    // A memo has no signal of its own for being left: what was typed in it
    // goes now, as an entry's goes with editingFinished. Not while its own
    // context menu is open over it.
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
      const QWidget* popup = QApplication::activePopupWidget();
      if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason || !popup || popup->parentWidget() != m)
        commitMemo(controlOf(m), m);
    }
    // An entry whose text is owed (typed, not taken) is left without an
    // edit since its last hand-over, which gives no editingFinished: it goes
    // now. Text edited goes here too, and editingFinished then finds nothing.
    if (auto* le = qobject_cast<QLineEdit*>(w); le && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
      const std::string id = controlOf(le);
      if (const ControlState* s = state(id); s && s->kind == Kind::Entry) commitEntry(id, le);
    }
    return false;
  }
  if (e->type() == QEvent::FocusIn) {
    // The user took the keyboard somewhere of their own: nothing is owed.
    switch (static_cast<QFocusEvent*>(e)->reason()) {
      case Qt::MouseFocusReason:
      case Qt::TabFocusReason:
      case Qt::BacktabFocusReason:
      case Qt::ShortcutFocusReason:
        keyboardOwed_ = false;
        break;
      default:
        break;
    }
    const std::string id = controlOf(w);
    if (!id.empty()) sendEvent(Ev::Selected, id);
    return false;
  }
  if (e->type() != QEvent::KeyPress) return false;
  auto* ke = static_cast<QKeyEvent*>(e);
  if ((ke->modifiers() & Qt::AltModifier) && !(ke->modifiers() & Qt::ControlModifier) && !ke->text().isEmpty() &&
      ke->text().at(0).isPrint()) {
    // Alt and a letter are a menu's or a button's, which take it as a
    // shortcut before it comes here: one that reaches a control matched
    // neither, and types nothing.
    b_->beep();
    return true;
  }
  QString text;
  const Key k = toKey(ke, &text);
  const std::string id = controlOf(w);
  const ControlState* s = state(id);
  if (!s || k == Key::None) return false;
  if (s->kind == Kind::List) return false;  // the list handles its own keys
  const bool alerted =
      (k == Key::Char ? s->alertChars : std::find(s->alerts.begin(), s->alerts.end(), k) != s->alerts.end()) ||
      windowAlerted(k);
  if (alerted) {
    commitTyped(id);
    Input in;
    in.ev.kind = Ev::AlertKey;
    in.ev.control = id;
    in.ev.key = k;
    in.ev.text = text.toStdString();
    send(std::move(in));
    return true;
  }
  if (k == Key::Enter && s->kind != Kind::Memo) {
    if (s->kind == Kind::Button) {
      commitTyped(id);
      sendEvent(Ev::Accepted, id);
      return true;
    }
    enterPressed();
    return true;
  }
  return false;
}

void QtWindow::scheduleResize(bool user) {
  userResized_ |= user;
  if (resizePending_) return;
  resizePending_ = true;
  QTimer::singleShot(0, this, [this] { reportResize(); });
}

void QtWindow::reportResize() {
  resizePending_ = false;
  bool linesChanged = false;
  for (auto& [id, w] : widgets_) {
    auto* lb = qobject_cast<ListBox*>(w);
    if (!lb || !lb->isVisible()) continue;
    const int lines = lb->view()->visibleLines();
    auto it = reportedLines_.find(id);
    const ControlState* s = state(id);
    const int before = it != reportedLines_.end() ? it->second : (s ? s->list.items : -1);
    if (lines != before) {
      reportedLines_[id] = lines;
      Input in;
      in.ev.kind = Ev::Sized;
      in.ev.control = id;
      in.items = lines;
      in.silent = true;
      send(std::move(in));
      linesChanged = true;
    }
  }
  if (linesChanged || userResized_) sendEvent(Ev::Sized);
  userResized_ = false;
  shown_ = true;
}

}  // namespace tav::ui::qt
