// The window model a procedure builds and runs.
//
//   ui::Window w("Demo");
//   w.prompt("LOC_NAME_PROMPT", "Navn:");
//   w.entry("LOC_NAME", ui::bind(LOC_NAME), "@s20").required();
//   auto& buttons = w.row();
//   buttons.button("OK", "OK").defaultButton();
//   buttons.button("CANCEL", "Avbryt");
//   while (auto ev = w.accept()) {
//     if (ev->accepted("OK")) w.acceptAll();
//     else if (ev->is(ui::Ev::Completed)) { save(); w.close(); }
//     else if (ev->accepted("CANCEL")) w.close();
//   }
//
// The model belongs to the procedure's thread; only that thread touches it.
// Rules the procedures rely on:
// - A control's value reaches its use-variable before the procedure sees the
//   event that carries it (Accepted, EditKey, ...). A value that does not fit
//   the picture leaves the variable alone and arrives as Rejected.
// - Changes to variables and properties reach the screen when the procedure
//   displays: display(), and implicitly before accept() waits and before any
//   service (message box, popup ...) waits. Only what changed is sent.
// - A CloseWindow event closes the window at the next accept() unless the
//   procedure called cancelClose() while handling it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/bind.h"
#include "platform/ui/event.h"
#include "platform/ui/state.h"

namespace tav::ui {

class Window;

class Control {
 public:
  Control(Window* w, ControlState st, Binding b);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& id() const { return st_.id; }
  Kind kind() const { return st_.kind; }
  const ControlState& state() const { return st_; }
  Window& window() { return *win_; }

  // ---- properties: chainable; they reach the screen at the next display ----
  Control& text(std::string t);
  const std::string& text() const { return st_.text; }
  Control& tip(std::string t);
  Control& icon(std::string name);
  Control& picture(std::string p);
  Control& width(int chars);
  Control& height(int lines);
  Control& at(int x, int y, int w, int h);
  Control& hide(bool on = true);
  Control& show() { return hide(false); }
  bool hidden() const { return st_.hidden; }
  // Hidden, the control (a row, a group) keeps its room, so what stands
  // beside or below it stays where the user saw it.
  Control& keepSpace(bool on = true);
  // In a row, under field `field` (1-based) of list `list`: it ends where
  // that column ends, whatever the list's widths and sideways scroll (a sum
  // under the column it sums). The row's other controls go left to right.
  Control& under(std::string list, int field);
  Control& disable(bool on = true);
  Control& enable() { return disable(false); }
  bool disabled() const { return st_.disabled; }
  Control& required(bool on = true);
  Control& upper(bool on = true);
  Control& password(bool on = true);
  Control& readOnly(bool on = true);
  // What the control shows was typed but not taken: the screen hands it
  // over again when the user leaves the control. Ends when it is handed over.
  Control& owe(bool on = true);
  Control& defaultButton(bool on = true);
  Control& fontColor(int32_t rgb);
  Control& backColor(int32_t rgb);
  // Typeface, size in points (0 the window's) and weight.
  Control& font(std::string face, int points = 0, bool bold = false);
  // A button shown as a link text: the hand pointer over it, its text
  // purple while the pointer is on it and its own colour (blue unless set)
  // otherwise. Pressing it is still Accepted.
  Control& link(bool on = true);
  Control& shortcut(std::string keys);
  Control& msg(std::string statusText);
  Control& values(std::string trueValue, std::string falseValue);  // check box
  Control& alert(Key k);
  Control& alertChars(bool on = true);
  bool alerted(Key k) const;

  // What the control shows (as of the last display or input).
  const std::string& value() const { return st_.value; }
  // Unbound controls: sets the value shown.
  Control& value(std::string v);

  // ---- drop list, combo ----
  // A text holding tabs shows as columns in the open list ("BM\tByggemøte"),
  // its first column in the closed box. A combo given values hands over the
  // value of the choice it shows, typed or picked.
  Control& choices(std::vector<std::string> texts, std::vector<std::string> values = {});
  // Whether `value` is one of the values the choices were given.
  bool offers(std::string_view value) const;

  // ---- sheet ----
  int choice() const { return st_.choice; }  // the tab shown, 1-based
  Control& choose(int tab);
  // The id of the tab shown; empty when none.
  std::string chosenTab() const;

  // ---- list ----
  Control& format(ListFormat f);
  const ListFormat& format() const { return st_.list.format; }
  Control& rows(std::vector<Row> rows);
  const std::vector<Row>& rows() const { return st_.list.rows; }
  // What tells the rows just sent apart (a record's key or position), one
  // per row; without it a row is known by its texts. A click the screen
  // made on an earlier page reaches the procedure at the row that shows the
  // same record now.
  Control& rowKeys(std::vector<std::string> keys);
  // Row `row` of the page numbered `page`, as a row of the page now (the
  // row with the same key nearest to it); 0 when the page now lacks it, or
  // when that page is no longer known.
  int rowNow(uint64_t page, int row) const;
  Control& select(int row);                // 1-based; 0 none
  int selected() const { return st_.list.selected; }
  int items() const { return st_.list.items; }  // lines the list shows now
  Control& lines(int n);                   // design height; the screen reports the real one
  Control& imm(bool on = true);
  Control& thumb(int pos);
  int thumb() const { return st_.list.thumb; }
  Control& scrollbar(bool on);
  Control& dragId(std::string id);
  Control& dropId(std::string id);
  Control& icons(std::vector<std::string> names);
  Control& styles(std::vector<CellStyle> s);
  // In-place editor over field `field` (1-based) of row `row`, bound to `b`;
  // `cells` the row's fields it may be moved to by a click (EditKey MouseLeft).
  Control& edit(int row, int field, Binding b, std::string picture = {}, bool upper = false,
                std::vector<int> cells = {});
  Control& endEdit();
  bool editing() const { return st_.list.edit.row > 0; }

  // ---- tree (a list that holds every row, each with a level) ----
  // The screen draws the levels as indented rows with lines and a box on
  // each row that has rows under it; the box, Ctrl+Right and Ctrl+Left
  // arrive as Expanded and Contracted with the row. What opening a row
  // means (reading the rows under it) is the procedure's: it answers with
  // openRow() or closeRow().
  Control& tree(bool on = true);
  Control& treeRows(std::vector<TreeRow> rows);
  int level(int row) const;  // 0 for a row that is not there
  const std::vector<int>& levels() const { return st_.list.levels; }
  // Replaces one row (its text, colours, icon and level).
  Control& setTreeRow(int row, TreeRow r);
  // Opens `row`: its level made positive, the rows under it replaced by `children`.
  Control& openRow(int row, std::vector<TreeRow> children);
  // Closes `row`: the rows under it are removed and, when there were any,
  // its level made negative so its box opens it again.
  Control& closeRow(int row);
  // The nearest row above `row` with a lower level; 0 none.
  int parentRow(int row) const;
  // Opens every closed row, those it brings in too, in one pass; `childrenOf`
  // gives the rows under a closed row (a hidden field tells its record).
  Control& openAll(const std::function<std::vector<TreeRow>(const Row& row)>& childrenOf);
  // Closes every open row of `level` (and so everything under them).
  Control& closeAll(int level = 1);
  int editRow() const { return st_.list.edit.row; }
  int editField() const { return st_.list.edit.field; }

  // ---- building: adds a child to this container ----
  Control& prompt(std::string id, std::string text);
  Control& string(std::string id, std::string text);
  Control& string(std::string id, Binding b, std::string picture = {});
  Control& entry(std::string id, Binding b, std::string picture = {});
  Control& memo(std::string id, Binding b, int lines = 4);
  Control& check(std::string id, std::string text, Binding b);
  Control& option(std::string id, std::string text, Binding b);
  Control& radio(std::string id, std::string text, std::string value);
  Control& button(std::string id, std::string text);
  Control& list(std::string id, ListFormat f, int lines = 10);
  Control& dropList(std::string id, Binding b);
  Control& combo(std::string id, Binding b, std::string picture = {});
  // A spin box: a whole number from `low` to `high`, shown in `picture`.
  Control& spin(std::string id, Binding b, std::string picture, int low, int high);
  Control& sheet(std::string id);
  Control& tab(std::string id, std::string text);
  Control& group(std::string id, std::string text);
  Control& image(std::string id, std::string file);
  // The picture file the variable names, scaled into the control's area
  // (`at(..)`'s size); it follows the variable whenever the window shows it.
  Control& picture(std::string id, Binding file);
  Control& region(std::string id);
  Control& panel(std::string id);
  Control& row(std::string id = {});
  Control& menu(std::string id, std::string text);
  Control& item(std::string id, std::string text);
  Control& separator();
  Control& toolbar(std::string id);
  // A bar over 0..100 showing the number in `percent`.
  Control& progress(std::string id, Binding percent);

 private:
  friend class Window;
  Control& add(Kind k, std::string id, std::string text, Binding b);
  // What the user may type here, from the picture and the variable.
  void limitTyping();
  void touch() { dirty_ = true; }
  // Reads the variable into value; marks the control dirty when it changed.
  void refresh();
  // Stores what the user left; false when it does not fit the picture.
  bool store(const std::string& input);
  bool storeEdit(const std::string& input);
  bool blank() const;

  Window* win_;
  ControlState st_;
  struct Page {
    uint64_t number = 0;
    std::vector<std::string> keys;
    bool byText = false;  // the keys are the rows' texts (the procedure gave none)
  };
  std::vector<Page> pages_;  // the last few pages sent, newest last
  Binding var_;
  Binding editVar_;
  bool dirty_ = true;
  // What refresh() last formatted (variable, picture) and the value it gave:
  // a window refreshes every control after each event, most unchanged.
  struct Shown {
    bool valid = false;
    double number = 0;
    std::string text, picture, value;
  } shown_;
};

class Window {
 public:
  explicit Window(std::string caption);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // ---- attributes ----
  Window& caption(std::string text);
  const std::string& caption() const { return ws_.caption; }
  Window& help(std::string keyword);
  Window& icon(std::string name);
  Window& mdi();     // an MDI child of the frame (the default)
  Window& modal();   // a dialog of its own
  Window& frame();   // the application frame: menu, toolbar, status bar, MDI area
  Window& remember(std::string positionKey);
  Window& timer(int hundredths);
  int timer() const { return ws_.timer; }
  Window& status(std::vector<int> widths);
  Window& statusText(int zone, std::string text);  // zone 1-based
  Window& resizable(bool on);
  Window& size(int w, int h);
  const WindowState& state() const { return ws_; }

  // ---- controls ----
  Control& root() { return *controls_.front(); }
  Control& operator[](std::string_view id);  // throws std::out_of_range for an unknown id
  Control* find(std::string_view id);
  bool has(std::string_view id) const;
  // Window-wide alert keys (every control).
  Window& alert(Key k);

  // Building at the root (see Control).
  Control& prompt(std::string id, std::string text) { return root().prompt(std::move(id), std::move(text)); }
  Control& string(std::string id, std::string text) { return root().string(std::move(id), std::move(text)); }
  Control& string(std::string id, Binding b, std::string pic = {}) { return root().string(std::move(id), std::move(b), std::move(pic)); }
  Control& entry(std::string id, Binding b, std::string pic = {}) { return root().entry(std::move(id), std::move(b), std::move(pic)); }
  Control& memo(std::string id, Binding b, int lines = 4) { return root().memo(std::move(id), std::move(b), lines); }
  Control& check(std::string id, std::string text, Binding b) { return root().check(std::move(id), std::move(text), std::move(b)); }
  Control& option(std::string id, std::string text, Binding b) { return root().option(std::move(id), std::move(text), std::move(b)); }
  Control& button(std::string id, std::string text) { return root().button(std::move(id), std::move(text)); }
  Control& list(std::string id, ListFormat f, int lines = 10) { return root().list(std::move(id), std::move(f), lines); }
  Control& dropList(std::string id, Binding b) { return root().dropList(std::move(id), std::move(b)); }
  Control& combo(std::string id, Binding b, std::string pic = {}) { return root().combo(std::move(id), std::move(b), std::move(pic)); }
  Control& spin(std::string id, Binding b, std::string pic, int low, int high) { return root().spin(std::move(id), std::move(b), std::move(pic), low, high); }
  Control& sheet(std::string id) { return root().sheet(std::move(id)); }
  Control& group(std::string id, std::string text) { return root().group(std::move(id), std::move(text)); }
  Control& image(std::string id, std::string file) { return root().image(std::move(id), std::move(file)); }
  Control& picture(std::string id, Binding file) { return root().picture(std::move(id), std::move(file)); }
  Control& region(std::string id) { return root().region(std::move(id)); }
  Control& panel(std::string id) { return root().panel(std::move(id)); }
  Control& row(std::string id = {}) { return root().row(std::move(id)); }
  Control& menu(std::string id, std::string text) { return root().menu(std::move(id), std::move(text)); }
  Control& toolbar(std::string id) { return root().toolbar(std::move(id)); }
  Control& progress(std::string id, Binding b) { return root().progress(std::move(id), std::move(b)); }

  // The look-up button "..." standing right after `field`; "" none.
  std::string lookupButton(const std::string& field) const;
  // The entry standing nearest before `control` in its container (the date
  // field a calendar button beside it serves); "" none.
  std::string entryBefore(std::string_view control) const;

  // ---- running ----
  // Shows the window. accept() opens it when the procedure has not.
  void open();
  bool isOpen() const { return opened_ && !closed_; }
  // The next accept() closes the window (close() was called, or a
  // CloseWindow was delivered and not cancelled).
  bool closing() const { return isOpen() && (closing_ || closePending_); }
  WindowHandle handle() const { return handle_; }
  // The next event; nullopt once the window has closed. Waits on the
  // thread's mailbox; events of the thread's other windows stay queued.
  std::optional<Event> accept();
  // Sends what changed to the screen now.
  void display();
  // Gives a control the focus; stops an accept-all pass.
  void select(std::string_view id);
  // A value typed into control `id` was refused (Rejected): a beep, and the
  // control selected again, so the user goes on there; an act made behind
  // the value before that was on screen (a button or Enter, Esc, a tab,
  // the close box) is held back. How every window answers such a refusal.
  void refuseInput(std::string_view id);
  // How many times select() was called: a handler that selected something
  // (a look-up left without a choice, a refusal) wants the act behind it
  // stopped.
  unsigned selections() const { return selections_; }
  // The control that last had the focus.
  const std::string& focus() const { return focus_; }
  // Accepted for every visible, enabled input control in order, then
  // Completed. A required control left blank, or select(), stops the pass
  // (no Completed).
  void acceptAll();
  bool acceptingAll() const { return passActive_; }
  // The loop ends at the next accept(), which closes the window.
  void close();
  // While handling CloseWindow: stay open.
  void cancelClose();
  // While handling CloseWindow in a part of the procedure that has done its
  // share of the close (a row edited in place, ended): the next accept()
  // hands the same CloseWindow on to the rest of the procedure, whose own
  // closing (a form's question) decides.
  void passClose();
  // Posts an event to this window (queued behind what is waiting).
  void post(Ev kind, std::string control = {}, int code = 0);
  // While handling Drag: the value the target receives.
  void dropValue(std::string value);
  // While handling Drag: nothing is handed over; the target gets no Drop.
  void cancelDrag();

 private:
  friend class Control;
  friend void flushTopWindow();
  Control& adopt(std::unique_ptr<Control> c);
  void flush();
  void doClose();
  std::optional<Event> apply(Input in);
  // The thread is asked to close: the screen closes this window as its own
  // close does, and its CloseWindow comes back through the mailbox.
  void askClose();
  // Asked to close, a window of the thread stays for its user: the close of
  // the thread ends here, and the closer hears of it.
  void refuse();
  // The thread's windows are no longer asked to close.
  void forgetClose();
  std::optional<Event> nextPassEvent();
  void finishDrag();
  // The handling of a typed value handed over has ended (the procedure
  // asks for its next event): what it decided about the act behind it.
  void endHandOver();
  // An act the user made before seeing what the handling of a value typed
  // ahead of it decided, which that decision holds back.
  bool heldBack(const Input& in, const Control* c) const;

  WindowState ws_;
  bool wsDirty_ = true;
  std::deque<std::unique_ptr<Control>> controls_;  // creation order; [0] is the root
  // Looked up by string_view on every event and refresh, without a copy.
  struct IdHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Control*, IdHash, std::equal_to<>> byId_;
  int anon_ = 0;

  WindowHandle handle_ = 0;
  bool opened_ = false, closed_ = false;
  bool closing_ = false;       // close() was called
  bool closePending_ = false;  // CloseWindow delivered; closes unless cancelled
  bool closeAsked_ = false;    // the thread was asked to close; the screen not yet asked
  bool closeAsking_ = false;   // the screen was asked to close it; its CloseWindow not yet taken
  bool closeAnswered_ = false;  // that CloseWindow was taken: the window either goes or refuses
  bool closeOn_ = false;       // passClose(): CloseWindow again at the next accept()
  std::string focus_, pendingFocus_;
  unsigned selections_ = 0;

  // A value the user typed reaches the procedure ahead of the act that left
  // it (a button, menu or toolbar item, a tab, Esc, the close box). When
  // its handling selects a control (a look-up left without a choice, a
  // value refused), the user is to go on there: an act made before that
  // was on screen is held back. A handling that had a window of its own
  // open (a picker) spends the field's own look-up button the same way.
  struct HandOver {
    std::string control;
    uint64_t opened = 0;  // windows the thread had opened when it began
    std::string focus;    // the control its handling selected; "" none
  };
  std::optional<HandOver> handOver_;
  uint64_t sent_ = 0;        // updates sent to the screen
  // The screen's inputs taken (Input::number), and what the screen was last
  // told of them: it holds the user's next input until told.
  uint64_t taken_ = 0;
  std::optional<uint64_t> told_;
  uint64_t actsBefore_ = 0;  // acts the user made on an earlier update are held back ...
  std::string refocus_;      // ... and the focus goes back here
  uint64_t spentBefore_ = 0;
  std::string spentButton_, spentFocus_;

  bool passActive_ = false;
  std::vector<std::string> pass_;
  size_t passNext_ = 0;

  struct PendingDrag {
    WindowHandle to = 0;
    std::string control, dragId, value;
  };
  std::optional<PendingDrag> drag_;
};

// Sends what changed in the calling thread's newest window (services call
// it before they wait, so the window that asks is current while the user
// answers). The windows behind it keep what their own procedure last showed
// until it goes on: they share the thread's record buffers with the newer
// window, whose reads (another contract, another record) are not theirs.
void flushTopWindow();
// The calling thread's top window; 0 when it has none open.
WindowHandle topWindow();

}  // namespace tav::ui
