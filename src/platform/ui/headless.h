// The headless backend: drives procedures from tests.
//
//   ui::headless::Driver drv;                  // installs itself as the backend
//   tav::START(DemoProcedure);
//   auto w = drv.waitWindow("Demo");
//   drv.set(w, "LOC_NAME", "Ola");
//   drv.press(w, "OK");
//   auto m = drv.waitMessage();                // the procedure asks
//   drv.answer(m, ui::Button::Yes);
//   drv.waitClosed(w);
//
// Every action posts what the screen would post and returns when the
// window's thread has finished reacting (it waits for its next event or for
// an answer), so the test reads a settled screen. As on the screen, what
// the user types reaches the procedure before anything the user does next:
// set() hands the value over at once (typed and left), and a button, menu
// item or the close box first leaves an in-place editor open in the window
// (EditLeave with the cell as it stands, naming the control acted on); the
// close box takes the cell with the close. Every wait ends after the
// driver's time-out with Timeout, which fails the test; nothing sleeps.
// Doing what a user could not (typing into a hidden or disabled control,
// using a window that another window of its thread covers or whose thread
// waits for an answer, answering with a button the box lacks) throws
// std::logic_error.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/backend.h"

namespace tav::ui::headless {

struct Timeout : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Driver final : public Backend {
 public:
  using Win = WindowHandle;

  // `timeout`: how long a wait for a window, a message or an idle thread
  // goes on before it throws Timeout. A test waits for what it waits on,
  // however busy the machine; by default it gives up only near the time
  // limit the test runner gives a test (300 s), so the failure still names
  // what did not come.
  explicit Driver(std::chrono::milliseconds timeout = std::chrono::seconds(280));
  ~Driver() override;  // uninstalls itself
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // ---- windows ----
  // The newest open window with this caption, once its thread is settled.
  Win waitWindow(std::string_view caption);
  void waitClosed(Win w);
  bool isOpen(Win w) const;
  std::vector<Win> windows() const;  // open, oldest first
  WindowState window(Win w) const;
  ThreadId thread(Win w) const;

  // ---- reading the screen ----
  ControlState control(Win w, std::string_view id) const;
  std::string value(Win w, std::string_view id) const;
  std::string text(Win w, std::string_view id) const;
  bool hidden(Win w, std::string_view id) const;    // itself or a container it is in
  bool disabled(Win w, std::string_view id) const;  // itself or a container it is in
  // A list's rows as shown: the shown fields' texts in reading order.
  std::vector<std::vector<std::string>> rows(Win w, std::string_view list) const;
  int selected(Win w, std::string_view list) const;
  // The control the procedure last gave the focus.
  std::string focus(Win w) const;

  // ---- acting as the user ----
  // Type and leave the field (a combo whose choices carry values hands over
  // the value of the choice typed); choose a drop-list item or radio by value or text.
  // A text past the field's room (ControlState::maxChars) is cut to it, with a
  // beep, as the screen cuts a paste; so is an editor's (edit, leaveEdit).
  void set(Win w, std::string_view id, std::string value);
  void check(Win w, std::string_view id, bool on);
  void press(Win w, std::string_view id);  // button, menu item, toolbar button
  // A key on a control; Enter that neither it nor the window alerts presses
  // the button it is on, else the window's default button, as the screen does.
  void key(Win w, std::string_view id, Key k, std::string ch = {});
  void type(Win w, std::string_view id, std::string ch) { key(w, id, Key::Char, std::move(ch)); }
  void focus(Win w, std::string_view id);      // Selected
  void choose(Win w, std::string_view id, int n);  // list row, tab number of a sheet, item of a drop list or combo
  void chooseTab(Win w, std::string_view tab);
  void doubleClick(Win w, std::string_view list, int row, int column = 1);
  void rightClick(Win w, std::string_view list, int row);
  void scroll(Win w, std::string_view list, Ev scrollEvent);
  void dragThumb(Win w, std::string_view list, int pos);
  // The in-place editor: type `value` and end with `k` (Enter, Tab, Esc, Up ...).
  void edit(Win w, std::string_view list, std::string value, Key k);
  // The in-place editor: type `value`, then click into field `field` of its
  // row, one of the cells the procedure let it move to.
  void editClick(Win w, std::string_view list, std::string value, int field);
  // The in-place editor loses the focus to control `to`.
  void leaveEdit(Win w, std::string_view list, std::string value, std::string to);
  // Types `value` into the open in-place editor without ending it: the
  // next act of the window (a button, the close box) hands it over, as
  // the screen's editor does. The procedure's next update of the list
  // shows its own value there again.
  void typeInEditor(Win w, std::string_view list, std::string value);
  void closeBox(Win w);
  void activate(Win w);                                 // GainFocus
  void resize(Win w, std::string_view list, int lines);  // the list now shows `lines`; then Sized
  void tick(Win w);                                     // one timer tick
  // A click on the box of tree row `row`: Expanded on a closed row,
  // Contracted on an open one (a row without a box has nothing to click).
  void clickBox(Win w, std::string_view tree, int row);
  // A tree's levels, one per row.
  std::vector<int> levels(Win w, std::string_view tree) const;
  // Drags row `row` of `fromList` onto `toList`; returns when both threads
  // have reacted.
  void drag(Win from, std::string_view fromList, int row, Win to, std::string_view toList);

  // ---- answering ----
  Request waitMessage();
  Request waitPopup();
  Request waitDialog();  // file, directory or printer dialog
  Request waitCalendar();
  // Answers with a Button value (or a custom button's number).
  void answer(const Request& r, int button);
  // 0 dismisses the popup.
  void choosePopup(const Request& r, int item);
  // nullopt cancels the dialog.
  void answerDialog(const Request& r, std::optional<std::string> choice);
  // Picks day number `date` in the calendar; nullopt closes it without.
  void answerCalendar(const Request& r, std::optional<int32_t> date);
  bool pending() const;                    // a request waits for an answer
  std::vector<Request> answered() const;   // every request answered, in order

  // ---- what procedures told the screen ----
  int beeps() const;
  bool waitCursor() const;
  // Waits out another station's lock begun so far, by any thread, and
  // whether one is being waited out now (LockWait notices).
  int lockWaits() const;
  bool lockWaiting() const;
  std::string clipboardText() const;
  void setClipboardText(std::string text);
  std::string frameStatus(int zone) const;
  int arranged() const;  // the last ui::Arrange asked for; 0 none
  std::optional<std::string> halted() const;

  // Waits until the window's thread waits for input; Timeout when it does not.
  void settle(Win w);
  // How long the window's thread has worked since it started (see
  // thread::Mailbox::busy); the difference across an action is the thread's
  // own time for it, without the handoff. Zero once the thread has ended.
  std::chrono::nanoseconds busy(Win w) const;
  std::chrono::milliseconds timeout() const { return timeout_; }

  // ---- Backend ----
  void open(WindowHandle h, ThreadId owner, std::shared_ptr<const Update> all) override;
  void update(WindowHandle h, std::shared_ptr<const Update> changes) override;
  void close(WindowHandle h) override;
  void request(const Request& r) override;
  void notify(const Notice& n) override;
  // The close box's road: an open in-place editor's cell as the procedure
  // last showed it goes with the close.
  void askClose(WindowHandle h) override;
  // A question withdrawn before the test answered it is no longer waiting.
  void withdraw(ThreadId thread, uint64_t request) override;
  // A test's procedure that gets a list row wrong fails (docs/ui.md).
  bool strict() const override { return true; }

 private:
  struct Mirror {
    ThreadId thread = 0;
    uint64_t order = 0;
    bool open = true;
    WindowState ws;
    std::vector<ControlState> controls;
    std::map<std::string, size_t, std::less<>> byId;
    std::string focus;
    uint64_t seq = 0;  // the procedure's last update, stamped on what the test does
  };
  const Mirror& mirror(Win w) const;  // lock held
  const ControlState& ctl(const Mirror& m, std::string_view id) const;
  bool shown(const Mirror& m, const ControlState& c, bool checkDisabled) const;
  // Checks the user could reach the control (lock held).
  const ControlState& usable(Win w, std::string_view id) const;
  void checkTop(Win w) const;
  // CloseWindow carrying the cell of the window's open in-place editor, if
  // any, as the screen's close hands it over (lock held).
  Input closeInput(Win w) const;
  // Posts EditLeave for each list of the window whose editor is open
  // (other than `to`), as the screen does before an act elsewhere.
  void leaveEditors(Win w, std::string_view to);
  void post(Win w, Input in);
  void settleThread(ThreadId t, const std::string& what);
  Request waitRequest(std::initializer_list<Request::Type> types, const char* what);
  void reply(const Request& r, Answer a);

  std::chrono::milliseconds timeout_;
  mutable std::mutex m_;
  std::condition_variable changed_;
  std::map<Win, Mirror> windows_;
  uint64_t order_ = 0;
  std::deque<Request> pending_;
  std::vector<Request> answered_;
  int beeps_ = 0;
  int waitCursor_ = 0;
  int lockWaits_ = 0;
  std::map<ThreadId, bool> lockWaiting_;
  std::string clipboard_;
  std::map<int, std::string> frameStatus_;
  int arranged_ = 0;
  std::optional<std::string> halted_;
};

}  // namespace tav::ui::headless
