/*
 * Stands in for the screen in tests: it mirrors the windows a program draws and plays the user who
 * types, clicks and answers questions. The ui layer reports through open, update, close, request
 * and notify, which change the mirror, the pending questions and the notice counters under the
 * mutex m_. An act checks the mirror under m_, releases it, delivers an Input and waits until the
 * window's thread is idle, so that the next read sees the result. The lookup helpers expect m_ to
 * be held; waiting for a thread needs it free, because that thread takes it to report what it
 * draws.
 */
#include "platform/ui/headless.h"

#include <algorithm>
#include <cstdlib>

#include "platform/text/strfun.h"
#include "platform/thread/thread.h"
#include "platform/ui/listnav.h"

namespace tav::ui::headless {
namespace {

std::string ms(std::chrono::milliseconds t) { return std::to_string(t.count()) + " ms"; }

// ScrollDrag is not in this set: it carries a thumb position, so dragThumb() sends it and scroll()
// refuses it.
bool isScroll(Ev e) {
  switch (e) {
    case Ev::ScrollUp:
    case Ev::ScrollDown:
    case Ev::PageUp:
    case Ev::PageDown:
    case Ev::ScrollTop:
    case Ev::ScrollBottom:
      return true;
    default:
      return false;
  }
}

// "&Ja" and "Ja" name the same button or radio.
std::string plain(std::string_view s) {
  // Drops each '&' wherever it stands, so a doubled one vanishes as well.
  std::string out;
  for (char c : s)
    if (c != '&') out += c;
  return out;
}

// What a field or editor taking at most `max` characters keeps of a text
// typed or pasted into it, as the screen's does: the room there is, and
// true (a beep) when some of it found none.
bool cutToRoom(std::string& text, int max) {
  // A max of 0 or less means no limit. Room is counted in characters, not bytes: with max 3,
  // "abcd" becomes "abc" and the result is true, while "abc" stays as it is and gives false.
  if (max <= 0 || charCount(text) <= static_cast<size_t>(max)) return false;
  text = sub(text, 1, max);
  return true;
}

// Fills in only the kind and the control; the caller adds key, row or value, and post() stamps the
// state the input refers to.
Input input(Ev kind, std::string_view control) {
  Input in;
  in.ev.kind = kind;
  in.ev.control = std::string(control);
  return in;
}

}  // namespace

Driver::Driver(std::chrono::milliseconds timeout) : timeout_(timeout) { setBackend(this); }

Driver::~Driver() {
  // Close what the test left open, so no procedure thread outlives the
  // driver it draws on; questions asked on the way out are dismissed.
  std::vector<ThreadId> threads;
  {
    // One thread may own several windows, so its id is collected once, however many of them are
    // still open.
    std::lock_guard<std::mutex> g(m_);
    for (auto& [h, m] : windows_)
      if (m.open && std::find(threads.begin(), threads.end(), m.thread) == threads.end())
        threads.push_back(m.thread);
  }
  // All threads are asked before any is joined, so they can wind down side by side within the one
  // deadline.
  for (ThreadId t : threads) thread::requestClose(t);
  // The deadline is shared by all the threads, not granted to each. A thread reached after it has
  // passed still gets one join of 20 ms.
  const auto deadline = std::chrono::steady_clock::now() + timeout_;
  for (ThreadId t : threads) {
    // Joining in short slices leaves room to answer questions in between: a thread that waits for
    // an answer can't end, and closing may itself raise a new question.
    while (!thread::join(t, std::chrono::milliseconds(20)) &&
           std::chrono::steady_clock::now() < deadline) {
      std::vector<Request> open;
      {
        // The questions are taken out under the lock and answered after it is released. A message
        // gets its escape answer, the other types get 0.
        std::lock_guard<std::mutex> g(m_);
        open.assign(pending_.begin(), pending_.end());
        pending_.clear();
      }
      for (auto& r : open)
        ui::answer(r.thread, Answer{r.id, r.type == Request::Message ? r.escapeAnswer() : 0, {}});
    }
  }
  // If another backend has been installed since, it stays in place.
  if (backend() == this) setBackend(nullptr);
}

// ---- Backend -----------------------------------------------------------------------

void Driver::open(WindowHandle h, ThreadId owner, std::shared_ptr<const Update> all) {
  {
    std::lock_guard<std::mutex> g(m_);
    Mirror& m = windows_[h];
    m.thread = owner;
    // Rises with each window opened, so among a thread's open windows the highest order is the one
    // on top. checkTop(), waitWindow() and windows() rely on it.
    m.order = ++order_;
    if (all->window) m.ws = *all->window;
    for (auto& c : all->controls) {
      // byId holds positions in controls. Controls are replaced in place or appended, never
      // removed, so a stored position stays right.
      m.byId[c.id] = m.controls.size();
      m.controls.push_back(c);
    }
    if (!all->focus.empty()) m.focus = all->focus;
    m.seq = all->seq;
  }
  changed_.notify_all();
}

// Applies a partial change: a seq of 0, a missing window state or an empty focus leaves the
// mirrored one as it was, and controls not named keep their state.
void Driver::update(WindowHandle h, std::shared_ptr<const Update> u) {
  {
    std::lock_guard<std::mutex> g(m_);
    auto it = windows_.find(h);
    if (it == windows_.end()) return;
    Mirror& m = it->second;
    if (u->seq) m.seq = u->seq;
    if (u->window) m.ws = *u->window;
    for (auto& c : u->controls) {
      auto at = m.byId.find(c.id);
      if (at == m.byId.end()) {
        m.byId[c.id] = m.controls.size();
        m.controls.push_back(c);
      } else {
        // The control is replaced whole, so an editor text set by typeInEditor() gives way to what
        // the update brings.
        m.controls[at->second] = c;
      }
    }
    if (!u->focus.empty()) m.focus = u->focus;
  }
  changed_.notify_all();
}

// The mirror is kept and only marked closed, so a test can still read the last values of a closed
// window and checkTop() can name it in its error.
void Driver::close(WindowHandle h) {
  {
    std::lock_guard<std::mutex> g(m_);
    auto it = windows_.find(h);
    if (it != windows_.end()) it->second.open = false;
  }
  changed_.notify_all();
}

void Driver::request(const Request& r) {
  // A clipboard read needs no decision by the test, so it is answered at once and never enters
  // pending_. Other requests wait there until reply(), withdraw() or the destructor takes them
  // out.
  if (r.type == Request::Clipboard) {
    std::string text;
    {
      std::lock_guard<std::mutex> g(m_);
      text = clipboard_;
    }
    ui::answer(r.thread, Answer{r.id, 1, std::move(text)});
    return;
  }
  {
    std::lock_guard<std::mutex> g(m_);
    pending_.push_back(r);
  }
  changed_.notify_all();
}

// Only records the notice. It does not signal changed_, so no wait in this driver can be built on
// a notice without adding that.
void Driver::notify(const Notice& n) {
  std::lock_guard<std::mutex> g(m_);
  switch (n.type) {
    case Notice::Beep: ++beeps_; break;
    // A count rather than a flag, so that nested use works: on, on, off leaves 1, and waitCursor()
    // is still true.
    case Notice::WaitCursor: waitCursor_ += n.n ? 1 : -1; break;
    case Notice::HoldInput: break;  // the driver acts only once the thread takes input again
    case Notice::DropHeld: break;   // the driver holds nothing
    case Notice::SetClipboard: clipboard_ = n.text; break;
    case Notice::ClipboardAction: break;
    case Notice::FrameStatus: frameStatus_[n.n] = n.text; break;
    case Notice::Halt: halted_ = n.text; break;
    case Notice::ArrangeWindows: arranged_ = n.n; break;
    // The value 1 counts a new wait, any other nonzero value only keeps the thread marked as
    // waiting, and 0 clears the mark. The sequence 1, 2, 0 adds one to lockWaits_ and ends
    // unmarked.
    case Notice::LockWait:
      if (n.n == 1) ++lockWaits_;
      lockWaiting_[n.thread] = n.n != 0;
      break;
  }
}

// ---- lookups (lock held) ---------------------------------------------------------

const Driver::Mirror& Driver::mirror(Win w) const {
  // Throws for a handle that was never opened; a closed window is still found. The reference is
  // meant for use while m_ is held, since a thread may update the mirror as soon as it is free.
  auto it = windows_.find(w);
  if (it == windows_.end()) throw std::logic_error("no window " + std::to_string(w));
  return it->second;
}

const ControlState& Driver::ctl(const Mirror& m, std::string_view id) const {
  auto it = m.byId.find(id);
  if (it == m.byId.end())
    throw std::logic_error("window '" + m.ws.caption + "' has no control '" + std::string(id) + "'");
  return m.controls[it->second];
}

// A control counts as shown only if its whole chain of parents does, so a field on a hidden tab is
// hidden although its own flag is clear. The walk ends at the window itself or at a parent the
// mirror doesn't know. With checkDisabled a disabled link breaks the chain too.
bool Driver::shown(const Mirror& m, const ControlState& c, bool checkDisabled) const {
  for (const ControlState* p = &c;;) {
    if (p->hidden || (checkDisabled && p->disabled)) return false;
    if (p->kind == Kind::Window) return true;
    auto it = m.byId.find(p->parent);
    if (it == m.byId.end()) return true;
    p = &m.controls[it->second];
  }
}

void Driver::checkTop(Win w) const {
  const Mirror& m = mirror(w);
  if (!m.open) {
    // A window its procedure's error closed says so: the error is the cause.
    const std::string failure = tav::thread::failure(m.thread);
    throw std::logic_error("window '" + m.ws.caption + "' is closed" +
                           (failure.empty() ? std::string() : "; its thread ended by an error: " + failure));
  }
  // Only a later window of the same thread covers this one; windows of other threads leave it
  // usable.
  for (auto& [h, o] : windows_)
    if (o.open && o.thread == m.thread && o.order > m.order)
      throw std::logic_error("window '" + m.ws.caption + "' is covered by '" + o.ws.caption +
                             "' of its thread");
  // A thread that waits for an answer takes no input, so its question blocks all of its windows,
  // not just the one that asked.
  for (auto& r : pending_)
    if (r.thread == m.thread)
      throw std::logic_error("window '" + m.ws.caption + "' waits for the answer to '" + r.text + "'");
}

// The gate for most acts on a control: the window must be open, on top and not waiting for an
// answer, and the control shown and enabled along with its parents. Failures throw at once instead
// of waiting for the state to change.
const ControlState& Driver::usable(Win w, std::string_view id) const {
  checkTop(w);
  const Mirror& m = mirror(w);
  const ControlState& c = ctl(m, id);
  if (!shown(m, c, true))
    throw std::logic_error("control '" + std::string(id) + "' of '" + m.ws.caption +
                           "' is hidden or disabled");
  return c;
}

// ---- reading --------------------------------------------------------------------

Driver::Win Driver::waitWindow(std::string_view caption) {
  Win found = 0;
  ThreadId t = 0;
  {
    std::unique_lock<std::mutex> lk(m_);
    // Runs again under the lock at each change. It resets found every time, so a window seen in an
    // earlier run can't linger, and it picks the newest when several open windows share the
    // caption.
    auto pick = [&] {
      uint64_t best = 0;
      found = 0;
      for (auto& [h, m] : windows_)
        if (m.open && m.ws.caption == caption && m.order > best) {
          best = m.order;
          found = h;
          t = m.thread;
        }
      return found != 0;
    };
    if (!changed_.wait_for(lk, timeout_, pick)) {
      std::string open;
      for (auto& [h, m] : windows_)
        if (m.open) open += " '" + m.ws.caption + "'";
      throw Timeout("no window '" + std::string(caption) + "' within " + ms(timeout_) +
                    "; open:" + (open.empty() ? " none" : open));
    }
  }
  // Done after the lock is released: the thread may still be drawing, and its updates need m_. On
  // return the window has finished its opening work and is ready for input.
  settleThread(t, "window '" + std::string(caption) + "'");
  return found;
}

void Driver::waitClosed(Win w) {
  ThreadId t = 0;
  {
    std::unique_lock<std::mutex> lk(m_);
    const Mirror& m = mirror(w);
    t = m.thread;
    if (!changed_.wait_for(lk, timeout_, [&] { return !mirror(w).open; }))
      throw Timeout("window '" + m.ws.caption + "' still open after " + ms(timeout_));
  }
  // The window may close before its procedure has finished, so the wait goes on until the thread
  // is idle or has ended.
  settleThread(t, "the thread of a closed window");
}

// An unknown handle gives false here, where the other reads throw.
bool Driver::isOpen(Win w) const {
  std::lock_guard<std::mutex> g(m_);
  auto it = windows_.find(w);
  return it != windows_.end() && it->second.open;
}

std::vector<Driver::Win> Driver::windows() const {
  std::lock_guard<std::mutex> g(m_);
  // Pairs sort by their first part, so the handles come out in the order the windows were opened,
  // the newest last.
  std::vector<std::pair<uint64_t, Win>> v;
  for (auto& [h, m] : windows_)
    if (m.open) v.emplace_back(m.order, h);
  std::sort(v.begin(), v.end());
  std::vector<Win> out;
  for (auto& p : v) out.push_back(p.second);
  return out;
}

WindowState Driver::window(Win w) const {
  std::lock_guard<std::mutex> g(m_);
  return mirror(w).ws;
}

ThreadId Driver::thread(Win w) const {
  std::lock_guard<std::mutex> g(m_);
  return mirror(w).thread;
}

ControlState Driver::control(Win w, std::string_view id) const {
  std::lock_guard<std::mutex> g(m_);
  return ctl(mirror(w), id);
}

std::string Driver::value(Win w, std::string_view id) const { return control(w, id).value; }
std::string Driver::text(Win w, std::string_view id) const { return control(w, id).text; }

bool Driver::hidden(Win w, std::string_view id) const {
  std::lock_guard<std::mutex> g(m_);
  const Mirror& m = mirror(w);
  return !shown(m, ctl(m, id), false);
}

// True only for a control that can be seen but not used. A hidden control is not reported as
// disabled, even if its flag is set.
bool Driver::disabled(Win w, std::string_view id) const {
  std::lock_guard<std::mutex> g(m_);
  const Mirror& m = mirror(w);
  const ControlState& c = ctl(m, id);
  return shown(m, c, false) && !shown(m, c, true);
}

// Returns the texts of the displayed fields only, in the order the format gives them. A row that
// is shorter than a field's position yields an empty string, so all rows have the same length.
std::vector<std::vector<std::string>> Driver::rows(Win w, std::string_view list) const {
  ControlState c = control(w, list);
  if (c.kind != Kind::List) throw std::logic_error("'" + std::string(list) + "' is not a list");
  const auto shownFields = c.list.format.shownFields();
  std::vector<std::vector<std::string>> out;
  for (auto& r : c.list.rows) {
    std::vector<std::string> texts;
    for (int f : shownFields) texts.push_back(f < static_cast<int>(r.size()) ? r[f].text : "");
    out.push_back(std::move(texts));
  }
  return out;
}

int Driver::selected(Win w, std::string_view list) const { return control(w, list).list.selected; }

std::string Driver::focus(Win w) const {
  std::lock_guard<std::mutex> g(m_);
  return mirror(w).focus;
}

// ---- acting ----------------------------------------------------------------------

void Driver::post(Win w, Input in) {
  // The common end of nearly every act. Callers have already checked that the act is possible and
  // must have released m_, because this takes it again and then waits for the thread.
  ThreadId t = 0;
  std::string what;
  {
    std::lock_guard<std::mutex> g(m_);
    const Mirror& m = mirror(w);
    t = m.thread;
    // Tells the receiver which state of the window the user was looking at when acting.
    in.shown = m.seq;
    // Built before the input is moved away, since both error messages below need its event.
    what = "window '" + m.ws.caption + "' after " + evName(in.ev.kind) +
           (in.ev.control.empty() ? "" : " of '" + in.ev.control + "'");
  }
  if (!deliver(w, std::move(in))) throw std::logic_error(what + ": the window has closed");
  settleThread(t, what);
}

void Driver::settleThread(ThreadId t, const std::string& what) {
  auto mb = thread::mailboxOf(t);
  // Without a mailbox there is nothing to wait for, so an act that ends the program's thread
  // counts as settled.
  if (!mb) return;  // the thread has ended
  if (!mb->waitIdle(timeout_)) throw Timeout(what + ": still busy after " + ms(timeout_));
}

void Driver::settle(Win w) { settleThread(thread(w), "window " + std::to_string(w)); }

std::chrono::nanoseconds Driver::busy(Win w) const {
  auto mb = thread::mailboxOf(thread(w));
  return mb ? mb->busy() : std::chrono::nanoseconds{0};
}

// Checks the value against what the control would take, turns a label into the value behind it and
// posts it as Accepted. The mirror itself isn't changed: the new value shows up when the
// procedure's update arrives.
void Driver::set(Win w, std::string_view id, std::string value) {
  Input in = input(Ev::Accepted, id);
  {
    std::lock_guard<std::mutex> g(m_);
    const ControlState& c = usable(w, id);
    const Mirror& m = mirror(w);
    switch (c.kind) {
      case Kind::Entry:
      case Kind::Memo:
      case Kind::Combo:
        if (c.readOnly) throw std::logic_error("'" + c.id + "' is read-only");
        // The limit applies to the text as typed, so it is cut before a combo looks for a matching
        // choice; the value found may be longer than the box.
        if (cutToRoom(value, c.maxChars)) ++beeps_;
        // A code typed that names a choice hands over that choice's value,
        // as the screen's box does.
        if (c.kind == Kind::Combo) value = comboValue(c, value);
        break;
      case Kind::Spin: {
        // Its box takes only whole numbers within its range (blank is 0).
        const size_t from = value.find_first_not_of(' '), to = value.find_last_not_of(' ');
        // Blanks around the number are dropped for the check only; the value is posted as it was
        // given.
        const std::string t = from == std::string::npos ? std::string() : value.substr(from, to - from + 1);
        char* end = nullptr;
        const long n = t.empty() ? 0 : std::strtol(t.c_str(), &end, 10);
        // " 12 " is read as 12, and "12a" is refused because the parse stops at the 'a'. Blank
        // counts as 0 and must still lie in the range, so with a low of 1 it throws.
        if ((!t.empty() && *end) || n < c.low || n > c.high)
          throw std::logic_error("spin box '" + c.id + "' takes " + std::to_string(c.low) + " to " +
                                 std::to_string(c.high) + ", not '" + value + "'");
        break;
      }
      case Kind::Check:
        if (value != c.trueValue && value != c.falseValue)
          throw std::logic_error("check box '" + c.id + "' has no value '" + value + "'");
        break;
      case Kind::DropList: {
        bool ok = false;
        // Either the value or the label shown may be given, and the first item that matches by
        // either wins. The value is what gets posted.
        for (size_t i = 0; i < c.items.size() && !ok; ++i)
          if (value == c.itemValues[i] || value == c.items[i]) {
            value = c.itemValues[i];
            ok = true;
          }
        if (!ok) throw std::logic_error("drop list '" + c.id + "' has no item '" + value + "'");
        break;
      }
      case Kind::Option: {
        bool ok = false;
        // Only radios directly under this option that are shown and enabled can be picked, by
        // value or by label without its '&'.
        for (auto& r : m.controls)
          if (r.kind == Kind::Radio && r.parent == c.id && shown(m, r, true) &&
              (value == r.radioValue || value == plain(r.text))) {
            value = r.radioValue;
            ok = true;
            break;
          }
        if (!ok) throw std::logic_error("option '" + c.id + "' has no radio '" + value + "'");
        break;
      }
      default:
        throw std::logic_error("cannot type into " + std::string(kindName(c.kind)) + " '" + c.id + "'");
    }
  }
  in.value = std::move(value);
  post(w, std::move(in));
}

void Driver::check(Win w, std::string_view id, bool on) {
  // The lock isn't held here, because set() takes it itself and std::mutex can't be locked twice
  // by one thread.
  ControlState c = control(w, id);
  set(w, id, on ? c.trueValue : c.falseValue);
}

void Driver::press(Win w, std::string_view id) {
  {
    std::lock_guard<std::mutex> g(m_);
    const ControlState& c = usable(w, id);
    if (c.kind != Kind::Button && c.kind != Kind::Item)
      throw std::logic_error("'" + c.id + "' is not a button or menu item");
  }
  // Typed text in an open editor must reach the procedure before the button does, so that the
  // button acts on it.
  leaveEditors(w, id);
  post(w, input(Ev::Accepted, id));
}

void Driver::leaveEditors(Win w, std::string_view to) {
  // Collected under the lock and delivered after it, in the order of the controls.
  std::vector<Input> leaves;
  {
    std::lock_guard<std::mutex> g(m_);
    for (const ControlState& c : mirror(w).controls)
      if (c.kind == Kind::List && c.list.edit.row > 0 && c.id != to) {
        Input in = input(Ev::EditLeave, c.id);
        in.value = c.list.edit.value;
        in.ev.text = std::string(to);
        in.ev.row = c.list.edit.row;
        in.ev.column = c.list.edit.field;
        // These inputs go straight to deliver() and skip post(), so the state they refer to has to
        // be stamped here.
        in.shown = mirror(w).seq;
        leaves.push_back(std::move(in));
      }
  }
  // Queued with the act, as the screen queues them: the procedure takes
  // both before the driver looks again.
  for (Input& in : leaves) deliver(w, std::move(in));
}

// Decides what a key does in a fixed order: an alert on the control or its window wins, then a
// tree's own keys, then a move in a list, then Enter as a button press. A key that fits none is an
// error, except on a list, where it is ignored.
void Driver::key(Win w, std::string_view id, Key k, std::string ch) {
  Input in = input(Ev::AlertKey, id);
  in.ev.key = k;
  in.ev.text = std::move(ch);
  {
    std::lock_guard<std::mutex> g(m_);
    const ControlState& c = usable(w, id);
    // The control with the empty id is the window itself; a key alerted there works on every
    // control.
    const ControlState& root = ctl(mirror(w), "");
    // Typed characters are alerted by a single flag, while the other keys are listed one by one.
    auto has = [k](const ControlState& s) {
      return k == Key::Char ? s.alertChars : std::find(s.alerts.begin(), s.alerts.end(), k) != s.alerts.end();
    };
    const bool isList = c.kind == Kind::List;
    in.ev.row = isList ? c.list.selected : 0;
    if (isList && c.list.tree && (k == Key::CtrlRight || k == Key::CtrlLeft) && !has(c) && !has(root)) {
      // The tree's own keys: open or close the selected row when it can be.
      if (treeBox(c.list.levels, c.list.selected) != (k == Key::CtrlRight ? TreeBox::Closed : TreeBox::Open))
        return;
      // Reached only if the box can change: Ctrl+Right on a closed row sends Expanded and on an
      // open one nothing. Ctrl+Left is the reverse, and a row without a box ignores both.
      in.ev.kind = k == Key::CtrlRight ? Ev::Expanded : Ev::Contracted;
      in.ev.key = Key::None;
    } else if (!has(c) && !has(root)) {
      auto move = isList ? listMove(k, c.list.imm, static_cast<int>(c.list.rows.size()),
                                    c.list.selected, c.list.items)
                         : std::nullopt;
      const ControlState* pressed = nullptr;
      // A list move takes precedence over pressing a button. In a memo Enter presses nothing, so
      // without an alert it ends in the error below.
      if (!move && k == Key::Enter && c.kind != Kind::Memo) {
        // Enter nobody alerted: a button presses itself, elsewhere it
        // presses the window's default button, as on the screen.
        const Mirror& m = mirror(w);
        if (c.kind == Kind::Button) pressed = &c;
        // Runs only if the focused control isn't a button. The first default button that is shown
        // and enabled is taken; a hidden or disabled one is passed over.
        for (size_t i = 0; i < m.controls.size() && !pressed; ++i)
          if (m.controls[i].kind == Kind::Button && m.controls[i].isDefault && shown(m, m.controls[i], true))
            pressed = &m.controls[i];
      }
      if (pressed) {
        in = input(Ev::Accepted, pressed->id);
      } else if (!move) {
        if (isList) return;  // a move key that moves nowhere
        throw std::logic_error("key " + std::string(keyName(k)) + " does nothing on '" + c.id + "'");
      } else {
        in.ev.kind = move->event;
        in.ev.row = move->row;
        // The procedure gets the move and its row, not the key that caused it.
        in.ev.key = Key::None;
      }
    }
  }
  post(w, std::move(in));
}

void Driver::focus(Win w, std::string_view id) {
  {
    std::lock_guard<std::mutex> g(m_);
    usable(w, id);
  }
  // The mirrored focus is not touched here; focus(w) changes once the window reports a new one.
  post(w, input(Ev::Selected, id));
}

// The number n is 1-based for each kind. In lists and sheets this is a new selection, while in
// drop lists and combos it commits the item's value.
void Driver::choose(Win w, std::string_view id, int n) {
  Input in = input(Ev::NewSelection, id);
  in.ev.row = n;
  {
    std::lock_guard<std::mutex> g(m_);
    const ControlState& c = usable(w, id);
    const Mirror& m = mirror(w);
    if (c.kind == Kind::List) {
      if (n < 1 || n > static_cast<int>(c.list.rows.size()))
        throw std::logic_error("list '" + c.id + "' has no row " + std::to_string(n));
    } else if (c.kind == Kind::Sheet) {
      int i = 0;
      const ControlState* tab = nullptr;
      // Hidden and disabled tabs count too, so a tab's number doesn't shift when another is
      // hidden: with the second of three hidden, 3 is still the last one and 2 throws.
      for (auto& t : m.controls)
        if (t.parent == c.id && t.kind == Kind::Tab && ++i == n) tab = &t;
      if (!tab || !shown(m, *tab, true))
        throw std::logic_error("sheet '" + c.id + "' has no usable tab " + std::to_string(n));
    } else if (c.kind == Kind::DropList || c.kind == Kind::Combo) {
      if (n < 1 || n > static_cast<int>(c.items.size()))
        throw std::logic_error(std::string(kindName(c.kind)) + " '" + c.id + "' has no item " + std::to_string(n));
      // Choosing from a drop-down hands over a value as typing does, so it goes out as Accepted
      // with the value stored for the item.
      in.ev.kind = Ev::Accepted;
      in.value = c.itemValues[n - 1];
    } else {
      throw std::logic_error("cannot choose in " + std::string(kindName(c.kind)) + " '" + c.id + "'");
    }
  }
  post(w, std::move(in));
}

void Driver::chooseTab(Win w, std::string_view tab) {
  std::string sheet;
  int n = 0;
  {
    std::lock_guard<std::mutex> g(m_);
    const Mirror& m = mirror(w);
    const ControlState& t = ctl(m, tab);
    if (t.kind != Kind::Tab) throw std::logic_error("'" + t.id + "' is not a tab");
    sheet = t.parent;
    // Counts tabs the way choose() does, hidden ones included, and stops at the tab itself, so
    // both agree on the number.
    for (auto& c : m.controls) {
      if (c.parent == sheet && c.kind == Kind::Tab) ++n;
      if (&c == &t) break;
    }
  }
  // Called with the lock released, as choose() takes it again and also checks that the sheet and
  // tab can be used.
  choose(w, sheet, n);
}

void Driver::doubleClick(Win w, std::string_view list, int row, int column) {
  Input in = input(Ev::Accepted, list);
  in.ev.row = row;
  in.ev.column = column;
  {
    std::lock_guard<std::mutex> g(m_);
    const ControlState& c = usable(w, list);
    if (c.kind != Kind::List) throw std::logic_error("'" + c.id + "' is not a list");
    if (row < 1 || row > static_cast<int>(c.list.rows.size()))
      throw std::logic_error("list '" + c.id + "' has no row " + std::to_string(row));
    // An alert on the list turns the double click into a key event; without one it is the list's
    // Accepted. Only the list's own alerts are looked at, not the window's.
    if (std::find(c.alerts.begin(), c.alerts.end(), Key::MouseLeft2) != c.alerts.end()) {
      in.ev.kind = Ev::AlertKey;
      in.ev.key = Key::MouseLeft2;
    }
  }
  post(w, std::move(in));
}

void Driver::rightClick(Win w, std::string_view list, int row) {
  Input in = input(Ev::NewSelection, list);
  in.ev.key = Key::MouseRight;
  {
    std::lock_guard<std::mutex> g(m_);
    const ControlState& c = usable(w, list);
    if (c.kind != Kind::List) throw std::logic_error("'" + c.id + "' is not a list");
    // A click below the last row hits no row.
    in.ev.row = row >= 1 && row <= static_cast<int>(c.list.rows.size()) ? row : 0;
    // Without an alert the event stays a NewSelection that carries MouseRight as its key, which
    // tells it from a selection by other means.
    if (std::find(c.alerts.begin(), c.alerts.end(), Key::MouseRight) != c.alerts.end())
      in.ev.kind = Ev::AlertKey;
  }
  post(w, std::move(in));
}

void Driver::scroll(Win w, std::string_view list, Ev e) {
  if (!isScroll(e)) throw std::logic_error(std::string(evName(e)) + " is not a scroll event");
  Input in = input(e, list);
  {
    std::lock_guard<std::mutex> g(m_);
    const ControlState& c = usable(w, list);
    if (c.kind != Kind::List) throw std::logic_error("'" + c.id + "' is not a list");
    in.ev.row = c.list.selected;
  }
  post(w, std::move(in));
}

void Driver::dragThumb(Win w, std::string_view list, int pos) {
  Input in = input(Ev::ScrollDrag, list);
  // Positions outside the range are pulled to its ends: 140 becomes 100 and -5 becomes 0.
  in.ev.thumb = std::clamp(pos, 0, 100);
  {
    std::lock_guard<std::mutex> g(m_);
    if (usable(w, list).kind != Kind::List) throw std::logic_error("not a list");
  }
  post(w, std::move(in));
}

// Ends input in the open cell with a key: value is the cell's whole text, and the row and column
// come from the mirror, so a test can't name a cell that isn't being edited.
void Driver::edit(Win w, std::string_view list, std::string value, Key k) {
  Input in = input(Ev::EditKey, list);
  in.ev.key = k;
  in.value = std::move(value);
  {
    std::lock_guard<std::mutex> g(m_);
    const ControlState& c = usable(w, list);
    if (c.kind != Kind::List || c.list.edit.row == 0)
      throw std::logic_error("list '" + std::string(list) + "' is not editing a cell");
    if (cutToRoom(*in.value, c.list.edit.maxChars)) ++beeps_;
    in.ev.row = c.list.edit.row;
    in.ev.column = c.list.edit.field;
  }
  post(w, std::move(in));
}

// Ends input by a click on another cell of the same row. The event's column is the cell being left
// and its code the cell clicked.
void Driver::editClick(Win w, std::string_view list, std::string value, int field) {
  Input in = input(Ev::EditKey, list);
  in.ev.key = Key::MouseLeft;
  in.ev.code = field;
  in.value = std::move(value);
  {
    std::lock_guard<std::mutex> g(m_);
    const ControlState& c = usable(w, list);
    if (c.kind != Kind::List || c.list.edit.row == 0)
      throw std::logic_error("list '" + std::string(list) + "' is not editing a cell");
    const auto& cells = c.list.edit.cells;
    // The target must be one of the row's editable cells and not the current one. With cells 2 and
    // 4 and the editor in 2, only 4 passes; 2 and 3 throw.
    if (field == c.list.edit.field || std::find(cells.begin(), cells.end(), field) == cells.end())
      throw std::logic_error("list '" + std::string(list) + "': field " + std::to_string(field) +
                             " of the row in editing is no other cell to edit");
    if (cutToRoom(*in.value, c.list.edit.maxChars)) ++beeps_;
    in.ev.row = c.list.edit.row;
    in.ev.column = c.list.edit.field;
  }
  post(w, std::move(in));
}

void Driver::leaveEdit(Win w, std::string_view list, std::string value, std::string to) {
  Input in = input(Ev::EditLeave, list);
  in.value = std::move(value);
  in.ev.text = std::move(to);
  {
    std::lock_guard<std::mutex> g(m_);
    const ControlState& c = usable(w, list);
    if (c.kind != Kind::List || c.list.edit.row == 0)
      throw std::logic_error("list '" + std::string(list) + "' is not editing a cell");
    if (cutToRoom(*in.value, c.list.edit.maxChars)) ++beeps_;
    // A named control must be able to take the focus. An empty name stands for another window and
    // isn't checked.
    if (!in.ev.text.empty()) usable(w, in.ev.text);
    in.ev.row = c.list.edit.row;
    in.ev.column = c.list.edit.field;
  }
  post(w, std::move(in));
}

// Puts text into the open editor without ending the edit. Nothing is posted, so the procedure
// learns of it only when a later act, such as press() or closeBox(), hands the text over.
void Driver::typeInEditor(Win w, std::string_view list, std::string value) {
  std::lock_guard<std::mutex> g(m_);
  const ControlState& c = usable(w, list);
  if (c.kind != Kind::List || c.list.edit.row == 0)
    throw std::logic_error("list '" + std::string(list) + "' is not editing a cell");
  if (cutToRoom(value, c.list.edit.maxChars)) ++beeps_;
  // usable() gives a read-only view, so the same control is looked up again to be changed.
  Mirror& m = windows_.at(w);
  m.controls[m.byId.at(c.id)].list.edit.value = std::move(value);
}

// Needs m_ held. Takes along the text of the first open editor, because closing the window ends
// that edit and the typed text would otherwise not reach the procedure.
Input Driver::closeInput(Win w) const {
  Input in = input(Ev::CloseWindow, {});
  for (const ControlState& c : mirror(w).controls)
    if (c.kind == Kind::List && c.list.edit.row > 0) {
      in.value = c.list.edit.value;
      in.ev.row = c.list.edit.row;
      in.ev.column = c.list.edit.field;
      break;
    }
  return in;
}

void Driver::closeBox(Win w) {
  Input in;
  {
    std::lock_guard<std::mutex> g(m_);
    checkTop(w);
    in = closeInput(w);
  }
  post(w, std::move(in));
}

void Driver::askClose(WindowHandle h) {
  // On the window's own thread: nothing to wait for.
  Input in;
  {
    std::lock_guard<std::mutex> g(m_);
    // For a window the mirror doesn't know there is no editor to read, so a plain close goes out
    // instead of an exception from mirror().
    if (windows_.count(h)) in = closeInput(h);
    else in = input(Ev::CloseWindow, {});
  }
  deliver(h, std::move(in));
}

void Driver::withdraw(ThreadId thread, uint64_t request) {
  {
    std::lock_guard<std::mutex> g(m_);
    // Whoever removes the request from pending_ answers it. reply() follows the same rule, so a
    // question gets an answer from one of the two, not from both.
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Request& p) { return p.id == request; });
    if (it == pending_.end()) return;  // answered: that answer stands
    pending_.erase(it);
  }
  changed_.notify_all();
  ui::answer(thread, Answer{request, 0, {}});
}

void Driver::activate(Win w) {
  {
    std::lock_guard<std::mutex> g(m_);
    checkTop(w);
  }
  post(w, input(Ev::GainFocus, {}));
}

void Driver::resize(Win w, std::string_view list, int lines) {
  // Two inputs in a fixed order: the silent one carries the list's new line count, then the
  // window's Sized event tells the procedure. The other way round the procedure would still see
  // the old count.
  Input size = input(Ev::Sized, list);
  size.items = lines;
  size.silent = true;
  {
    std::lock_guard<std::mutex> g(m_);
    // Checks only that the list exists, since a window can be resized while it is covered or its
    // list is hidden.
    if (ctl(mirror(w), list).kind != Kind::List) throw std::logic_error("not a list");
  }
  post(w, std::move(size));
  post(w, input(Ev::Sized, {}));
}

void Driver::tick(Win w) {
  {
    std::lock_guard<std::mutex> g(m_);
    checkTop(w);
  }
  deliverTimer(w);
  // The tick doesn't go through post(), so the wait for the procedure is done here.
  settle(w);
}

void Driver::clickBox(Win w, std::string_view tree, int row) {
  Input in = input(Ev::Expanded, tree);
  in.ev.row = row;
  {
    std::lock_guard<std::mutex> g(m_);
    const ControlState& c = usable(w, tree);
    if (c.kind != Kind::List || !c.list.tree) throw std::logic_error("'" + c.id + "' is not a tree");
    if (row < 1 || row > static_cast<int>(c.list.levels.size()))
      throw std::logic_error("tree '" + c.id + "' has no row " + std::to_string(row));
    // The click toggles: a closed box keeps the Expanded set above, an open one becomes
    // Contracted. A row without a box can't be clicked.
    const TreeBox box = treeBox(c.list.levels, row);
    if (box == TreeBox::None) throw std::logic_error("row " + std::to_string(row) + " of '" + c.id + "' has no box");
    if (box == TreeBox::Open) in.ev.kind = Ev::Contracted;
  }
  post(w, std::move(in));
}

std::vector<int> Driver::levels(Win w, std::string_view tree) const {
  ControlState c = control(w, tree);
  if (c.kind != Kind::List || !c.list.tree) throw std::logic_error("'" + std::string(tree) + "' is not a tree");
  return c.list.levels;
}

void Driver::drag(Win from, std::string_view fromList, int row, Win to, std::string_view toList) {
  std::string matched;
  ThreadId target = 0;
  {
    std::lock_guard<std::mutex> g(m_);
    const ControlState& src = usable(from, fromList);
    const ControlState& dst = usable(to, toList);
    if (src.kind != Kind::List || dst.kind != Kind::List)
      throw std::logic_error("drag and drop works between lists");
    if (row < 1 || row > static_cast<int>(src.list.rows.size()))
      throw std::logic_error("list '" + src.id + "' has no row " + std::to_string(row));
    // The first id in the source's order that the target also accepts wins: with drag ids a, b and
    // drop ids b, a the match is a.
    for (auto& id : src.list.dragIds)
      if (std::find(dst.list.dropIds.begin(), dst.list.dropIds.end(), id) != dst.list.dropIds.end()) {
        matched = id;
        break;
      }
    if (matched.empty())
      throw std::logic_error("list '" + dst.id + "' does not accept drags from '" + src.id + "'");
    // Noted while the lock is held, since the drop may lead the target to close its window.
    target = mirror(to).thread;
  }
  if (!dragRow(from, std::string(fromList), row, matched, to, std::string(toList)))
    throw std::logic_error("the dragging window has closed");
  // The source comes first, because its procedure sets the drop value in answer to the Drag event;
  // only then can the target finish with the Drop.
  settle(from);
  settleThread(target, "the drop target");
}

// ---- answering -------------------------------------------------------------------

Request Driver::waitRequest(std::initializer_list<Request::Type> types, const char* what) {
  // Returns a copy of the oldest pending request of the given types. The request stays pending, so
  // a second call gives the same one until it is answered. The pointer found is safe to read
  // because the lock is held from the match to the copy.
  std::unique_lock<std::mutex> lk(m_);
  const Request* found = nullptr;
  auto pick = [&] {
    for (auto& r : pending_)
      if (std::find(types.begin(), types.end(), r.type) != types.end()) {
        found = &r;
        return true;
      }
    return false;
  };
  if (!changed_.wait_for(lk, timeout_, pick))
    throw Timeout(std::string("no ") + what + " within " + ms(timeout_));
  return *found;
}

Request Driver::waitMessage() { return waitRequest({Request::Message}, "message box"); }
Request Driver::waitPopup() { return waitRequest({Request::Popup}, "popup menu"); }
Request Driver::waitCalendar() { return waitRequest({Request::Calendar}, "calendar"); }

Request Driver::waitDialog() {
  return waitRequest({Request::OpenFile, Request::SaveFile, Request::Directory, Request::Printer}, "dialog");
}

void Driver::reply(const Request& r, Answer a) {
  {
    std::lock_guard<std::mutex> g(m_);
    // Matched by id, so a copy from one of the wait methods will do. A request already answered or
    // withdrawn is an error.
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Request& p) { return p.id == r.id; });
    if (it == pending_.end()) throw std::logic_error("request " + std::to_string(r.id) + " is not waiting");
    answered_.push_back(*it);
    pending_.erase(it);
  }
  // Sent with the lock free: the woken thread may draw or ask again at once, and the wait that
  // follows lets it finish.
  ui::answer(r.thread, std::move(a));
  settleThread(r.thread, "the thread that asked '" + r.text + "'");
}

void Driver::answer(const Request& r, int button) {
  if (r.type != Request::Message) throw std::logic_error("not a message box");
  // Standard buttons are bits, and the answer must be exactly one of those offered. With buttons 6
  // (2 and 4), 2 passes, 1 isn't offered, and 6 fails because 6 & 5 is not 0. Custom buttons are
  // numbered from 1 instead.
  const bool ok = r.custom.empty()
                      ? (button & r.buttons) == button && button != 0 && (button & (button - 1)) == 0
                      : button >= 1 && button <= static_cast<int>(r.custom.size());
  if (!ok) throw std::logic_error("message '" + r.text + "' has no button " + std::to_string(button));
  reply(r, Answer{r.id, button, {}});
}

void Driver::choosePopup(const Request& r, int item) {
  if (r.type != Request::Popup) throw std::logic_error("not a popup menu");
  // Item 0 means the menu was dismissed without a choice and needs no check. Any other number must
  // belong to an item that isn't grey.
  if (item != 0) {
    bool ok = false;
    for (auto& it : parsePopup(r.text))
      if (it.number == item) ok = !it.grey;
    if (!ok) throw std::logic_error("popup '" + r.text + "' has no usable item " + std::to_string(item));
  }
  reply(r, Answer{r.id, item, {}});
}

void Driver::answerDialog(const Request& r, std::optional<std::string> choice) {
  if (r.type == Request::Message || r.type == Request::Popup) throw std::logic_error("not a dialog");
  // No choice means cancelled and gives 0. An empty string is still a choice and gives 1, so the
  // asker can tell the two apart.
  reply(r, Answer{r.id, choice ? 1 : 0, choice.value_or("")});
}

void Driver::answerCalendar(const Request& r, std::optional<int32_t> date) {
  if (r.type != Request::Calendar) throw std::logic_error("not a calendar");
  Answer a{r.id, date ? 1 : 0, {}};
  // The date travels in its own field. When none was picked both it and the result are 0, so the
  // result decides whether the date counts.
  a.date = date.value_or(0);
  reply(r, std::move(a));
}

bool Driver::pending() const {
  std::lock_guard<std::mutex> g(m_);
  return !pending_.empty();
}

// Lists questions in the order they were answered through reply(). Withdrawn ones and clipboard
// reads don't appear.
std::vector<Request> Driver::answered() const {
  std::lock_guard<std::mutex> g(m_);
  return answered_;
}

// ---- notices ------------------------------------------------------------------------

int Driver::beeps() const {
  std::lock_guard<std::mutex> g(m_);
  return beeps_;
}

bool Driver::waitCursor() const {
  std::lock_guard<std::mutex> g(m_);
  return waitCursor_ > 0;
}

int Driver::lockWaits() const {
  std::lock_guard<std::mutex> g(m_);
  return lockWaits_;
}

bool Driver::lockWaiting() const {
  std::lock_guard<std::mutex> g(m_);
  // Threads that have stopped waiting keep an entry set to false, so the values must be checked; a
  // map that isn't empty proves nothing.
  for (const auto& [thread, on] : lockWaiting_)
    if (on) return true;
  return false;
}

std::string Driver::clipboardText() const {
  std::lock_guard<std::mutex> g(m_);
  return clipboard_;
}

void Driver::setClipboardText(std::string text) {
  std::lock_guard<std::mutex> g(m_);
  clipboard_ = std::move(text);
}

std::string Driver::frameStatus(int zone) const {
  std::lock_guard<std::mutex> g(m_);
  auto it = frameStatus_.find(zone);
  // A zone that was never set reads as empty, the same as one set to an empty text.
  return it == frameStatus_.end() ? std::string() : it->second;
}

int Driver::arranged() const {
  std::lock_guard<std::mutex> g(m_);
  return arranged_;
}

std::optional<std::string> Driver::halted() const {
  std::lock_guard<std::mutex> g(m_);
  return halted_;
}

}  // namespace tav::ui::headless
