// One procedure window on screen (internal to the Qt backend).
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QString>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/state.h"

class QAction;
class QBoxLayout;
class QComboBox;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QStatusBar;
class QTimer;
class QToolBar;
class QWidget;
class QWindow;

namespace tav::ui::qt {

class QtBackend;
class BusyCover;
class ListBox;
class ListView;

// What the user did in a window whose procedure had not yet answered the
// input before it: kept, to be handed on in order once it has.
struct HeldInput {
  std::unique_ptr<QEvent> event;
  QPointer<QWindow> window;  // the window system's window it came to
  uint64_t shown = 0;        // the window's update the user had seen
  QPointer<ListView> list;   // a press on a list: the list ...
  uint64_t page = 0;         // ... and the page it showed then
  QPointer<QWidget> widget;  // a press or wheel turn: the widget it was made on ...
  QPointF at;                // ... and where in it; a release or move: where in its window
};

// Where the last press handed on went: its release and the moves of a drag
// follow it there, or go with it when it was dropped.
struct HandedPress {
  QPointer<QWidget> to;
  QPointF origin;  // the widget's place in its window when the press was made
  bool dropped = false;
  bool quiet = false;  // went on without the keyboard: the user had gone to another window since
};

// What the user's presses say of the keys held behind them: keys typed
// after a click into a field are for that field, and a click that could
// not go on takes what was made after it with it.
struct ClickFollow {
  QPointer<QWidget> field;  // the text field the user's last press went into; none after a Tab or Enter
  bool dropping = false;    // a press, or a key behind one, could not go on: the rest held goes too
  bool heard = false;       // the drop has been heard
  // The window's held input is used up and its procedure waits: a drop
  // behind a click ends, and what the user does goes straight on.
  void endDrop() { dropping = heard = false; }
};

// The key a key press stands for; Key::Char with `text` for a typed
// character; Key::None for keys the model has no name for.
Key toKey(const QKeyEvent* e, QString* text);
// Characters wide a picture shows ("@s20" -> 20, "@n-9.2" -> 9); 0 unknown.
int pictureWidth(const std::string& picture);

class QtWindow final : public QObject {
  Q_OBJECT
 public:
  QtWindow(QtBackend* b, WindowHandle h, ThreadId owner, const Update& all);
  ~QtWindow() override;

  void apply(const Update& u);
  WindowHandle handle() const { return h_; }
  ThreadId owner() const { return owner_; }
  WindowKind kind() const { return ws_.kind; }
  const WindowState& state() const { return ws_; }
  QWidget* top() const { return top_; }
  QMdiArea* mdiArea() const { return mdi_; }
  QWidget* control(const std::string& id) const;
  QtBackend* backend() const { return b_; }

  // Sizes the window for its controls: from its design size (`design`) or
  // its size now, grown to what its controls ask for -- the design was
  // measured in another font -- and bounded by room() so it never opens
  // larger than the place it is shown in.
  void fit(bool design);
  // Moves an MDI child that reaches past its area's edges back inside it
  // (a dialog: the screen's), shrunk to it when larger.
  void keepInside();
  // The most a window can take: its MDI area's viewport, or the screen's
  // free part for dialogs and top-level windows; invalid when unknown.
  QSize room() const;

  // Whether the procedure takes input now (its newest window, no question open).
  // Taking input again after a wait, the window gives the keyboard back to
  // the control that had it when the wait began.
  void setInputEnabled(bool on);
  bool inputEnabled() const { return inputEnabled_; }
  // The keyboard owed since the window took input again goes to the control
  // that had it, once the window is the one in use (the window became it).
  void keyboardBack();
  // `to` has the keyboard here once the window is in use again: a click held
  // for it went on while the user worked in another window.
  void oweKeyboard(QWidget* to);
  // The control owed the keyboard, if any: where keys handed on to the
  // window go while another window has it.
  QWidget* owedKeyboard() const { return keyboardOwed_ ? keyboard_.data() : nullptr; }
  // The busy cursor over the window, every widget of it, while its
  // procedure waits out another station's lock (the frame: over its menu
  // and tool bars); afterwards each widget has its own cursor again.
  void showLockWait(bool on);
  void setStatusText(int zone, const QString& text);
  // A highlighted menu item's status text (empty: none highlighted now).
  void showStatusTip(const QString& tip);

  // Posts input to the procedure.
  void send(Input in);
  // Posts a right-click or Apps key made at `at` on the screen: a popup
  // the procedure opens in answer to it shows there (contextPoint).
  void sendContext(Input in, QPoint at);
  // Where the last input sent asked for a popup menu; none once anything
  // else has been sent.
  std::optional<QPoint> contextPoint() const { return contextAt_; }

  // Whether the procedure has yet to answer what the window last sent it
  // (its opening included): what the user does next in the window waits.
  bool busy() const { return !waited_ || answered_ < posted_; }
  // Whether it has yet to answer something the user did in the window:
  // anything sent but the GainFocus of its activation.
  bool answeringUser() const { return !waited_ || answered_ < acted_; }
  // The procedure waits again, having taken the inputs up to `taken`.
  void answered(uint64_t taken);
  std::deque<HeldInput>& held() { return held_; }
  HandedPress& handedPress() { return handedPress_; }
  ClickFollow& follow() { return follow_; }
  // One beep stands for the window's drops that follow it closely: a burst
  // of keys dropped is heard once. True when this drop is to be heard.
  bool dropHeard();
  // Opened by the answer to what the user did in another window of its
  // thread: it takes only input made after it showed.
  void setOpenedAhead() { openedAhead_ = true; }
  // Whether input `e` was made before this window showed, so was meant for
  // the window it came from. By the input's time stamp against the time the
  // window showed, where both are on one clock (shown.h); otherwise, as
  // input with no stamp (a close box, an event sent to a widget), by
  // whether its procedure has yet to wait for input.
  bool madeBeforeShown(const QEvent* e) const;
  // The time the window showed, on the input clock.
  void setShownAt(unsigned long stamp) { shownAt_ = stamp; }
  // Input made now is not made before the window showed: it was not opened
  // ahead, or the time it showed is known.
  bool shownKnown() const { return !openedAhead_ || shownAt_.has_value(); }
  uint64_t shownSeq() const { return shownSeq_; }
  // While held input is handed on: stamped as seen on the update the user
  // had seen when acting (0: the one shown now).
  void replayingFrom(uint64_t shown) { replayShown_ = shown; }
  // Ends every list's wait for a second click, so keys handed on act where
  // the procedure's newest page shows.
  void settleLists();
  void sendEvent(Ev kind, const std::string& control = {});
  // The control a widget belongs to ("" when none of this window's).
  std::string controlOf(const QWidget* w) const;
  bool windowAlerted(Key k) const;
  // A menu of the window's menu bar opens with Alt and this letter.
  bool menuTakes(QChar letter) const;
  // Before anything else the user does reaches the procedure (a button,
  // toolbar button or menu item, a shortcut or alerted key, a tab, a check
  // box, the close box, another window taking over): what was typed into
  // any control of this window and not yet handed over goes first, as the
  // control's Accepted with its value. `target` is the control acted on,
  // which an open in-place editor is told it lost the focus to; with
  // `leaveEditors` false an editor keeps its row (only the window changed).
  void commitTyped(const std::string& target, bool leaveEditors = true);
  // The same before a menu item, toolbar button or the close box acts; a
  // frame's commit every window's typing, since they may close them all.
  void commitCommand(const std::string& target, bool leaveEditors = true);
  // Enter outside a multi-line control: presses the default button.
  void enterPressed();
  // The close box: refused while the window takes no input, else closeWindow().
  void closeRequested();
  // The close box's close, or the program's own close of the window: what
  // was typed goes first, an open in-place editor's text with the close itself.
  void closeWindow();
  // A command or close made on a window that takes no input now: refused
  // with a beep, and what the window waits on brought forward.
  bool refusesInput();
  // A list's view changed size: the lines each list shows are counted again
  // (once the events now queued have run) and the changes reported.
  void listResized() { scheduleResize(false); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void sendTyped(const std::string& id, const QString& value);
  void commitEntry(const std::string& id, QLineEdit* e);
  void commitMemo(const std::string& id, QPlainTextEdit* m);
  // An editable combo hands over its text (or the value of the choice it
  // names) when it differs from what it last handed over or last showed for
  // the procedure; `picked` is the choice just picked from its list, if any.
  void commitCombo(const std::string& id, QComboBox* cb, int picked = -1);
  static QString comboHandedOver(const QComboBox* cb);
  static void setComboHandedOver(QComboBox* cb, const QString& text);
  void build();
  void buildMenus(QMenuBar* bar);
  void buildMenu(QMenu* menu, const std::string& parent);
  void buildToolbars(QToolBar* bar, const std::string& parent);
  void layoutChildren(const std::string& parent, QWidget* host, QBoxLayout* box, bool horizontal);
  QWidget* buildControl(const ControlState& c, QWidget* parent);
  void connectControl(const ControlState& c, QWidget* w);
  void applyState(const ControlState& c);
  void applyWindow();
  void applyStatus(QStatusBar* bar);
  void scheduleResize(bool user);
  void reportResize();
  void coverBusy();
  // Whether giving a control of this window the focus now takes the
  // activation from no other window: its sub-window is the frame's window in
  // use, or it is a window of its own (whose focus waits for its activation).
  bool holdsActivation() const;
  std::vector<const ControlState*> children(const std::string& parent) const;
  // A sheet whose tabs hold no controls: only its tab bar shows.
  bool tabsOnly(const std::string& sheet) const;
  // Whether a list or a memo stands anywhere inside `id`.
  bool holdsGrowing(const std::string& id) const;
  QLabel* leadingPrompt(const std::string& row) const;
  const ControlState* state(const std::string& id) const;

  QtBackend* b_;
  WindowHandle h_;
  ThreadId owner_;
  WindowState ws_;
  std::vector<ControlState> states_;
  std::map<std::string, size_t> index_;
  std::map<std::string, QWidget*> widgets_;
  std::map<std::string, QAction*> actions_;
  std::map<std::string, int> reportedLines_;

  QPointer<QWidget> top_;
  QWidget* body_ = nullptr;     // holds the controls; rebuilt when controls are added
  QMdiArea* mdi_ = nullptr;     // the frame's
  QStatusBar* status_ = nullptr;
  std::vector<QLabel*> zones_;
  std::vector<std::optional<std::string>> zoneModel_;  // the model's text each zone last showed
  QTimer* timer_ = nullptr;
  bool resizePending_ = false;
  bool userResized_ = false;
  bool shown_ = false;
  bool inputEnabled_ = true;
  uint64_t shownSeq_ = 0;  // the procedure's last update shown; stamped on what the user does
  uint64_t replayShown_ = 0;
  uint64_t posted_ = 0;    // inputs sent to the procedure (Input::number)
  uint64_t answered_ = 0;  // of which it has answered
  uint64_t acted_ = 0;     // the last of them the user made (not a GainFocus)
  bool waited_ = false;    // it has waited for input since the opening
  bool openedAhead_ = false;
  bool shownAsked_ = false;
  std::optional<unsigned long> shownAt_;
  std::deque<HeldInput> held_;
  HandedPress handedPress_;
  std::optional<QPoint> contextAt_;
  ClickFollow follow_;
  std::optional<std::chrono::steady_clock::time_point> lastDropBeep_;
  BusyCover* busy_ = nullptr;  // the busy cursor of a lock wait
  QPointer<QWidget> keyboard_;  // had the keyboard when the window last stopped taking input ...
  bool keyboardOwed_ = false;   // ... and is owed it when the window is next in use
};

}  // namespace tav::ui::qt
