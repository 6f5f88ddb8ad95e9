#include "platform/ui/window.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ui/detail.h"
#include "platform/ui/services.h"

namespace tav::ui {
namespace {

// The open windows of this thread, oldest first; the last one runs the loop.
thread_local std::vector<Window*> tlsWindows;
// How many windows this thread has opened.
thread_local uint64_t tlsOpened = 0;
// The thread is closing its windows because it was asked to (the program's
// exit): a window of it took the request, or opened while it was on its way.
thread_local bool tlsClosing = false;

// What the user does to leave a window or move on in it, once what was
// typed has been handed over: a button, menu or toolbar item, a tab, Esc,
// the close box.
bool isAct(const Event& ev, const Control* c) {
  switch (ev.kind) {
    case Ev::Accepted: return c && (c->kind() == Kind::Button || c->kind() == Kind::Item);
    case Ev::NewSelection: return c && c->kind() == Kind::Sheet;
    case Ev::AlertKey: return ev.key == Key::Esc;
    case Ev::CloseWindow: return ev.control.empty();
    default: return false;
  }
}

// Controls whose value is typed (and handed over when they are left).
bool typedInto(Kind k) { return k == Kind::Entry || k == Kind::Memo || k == Kind::Combo || k == Kind::Spin; }

Backend& need() {
  Backend* b = backend();
  if (!b) throw std::logic_error("no window backend installed");
  return *b;
}

}  // namespace

Window::Window(std::string caption) {
  ws_.caption = std::move(caption);
  // Until a window of the thread is open, the user knows its procedure by
  // the title this one will have (the program's exit names it so, also when
  // its open is refused).
  if (tlsWindows.empty() && !ws_.caption.empty()) thread::setName(ws_.caption);
  ControlState root;
  root.kind = Kind::Window;
  controls_.push_back(std::make_unique<Control>(this, std::move(root), Binding{}));
  byId_[""] = controls_.front().get();
}

Window::~Window() {
  try {
    if (opened_ && !closed_) doClose();
  } catch (...) {
  }
}

// ---- attributes ---------------------------------------------------------------

#define WSETTER(name, type, field)   \
  Window& Window::name(type v) {     \
    if (ws_.field != v) {            \
      ws_.field = std::move(v);      \
      wsDirty_ = true;               \
    }                                \
    return *this;                    \
  }
WSETTER(caption, std::string, caption)
WSETTER(help, std::string, help)
WSETTER(icon, std::string, icon)
WSETTER(remember, std::string, positionKey)
WSETTER(timer, int, timer)
WSETTER(status, std::vector<int>, statusWidths)
WSETTER(resizable, bool, resizable)
#undef WSETTER

Window& Window::mdi() {
  ws_.kind = WindowKind::Mdi;
  wsDirty_ = true;
  return *this;
}
Window& Window::modal() {
  ws_.kind = WindowKind::Modal;
  wsDirty_ = true;
  return *this;
}
Window& Window::frame() {
  ws_.kind = WindowKind::Frame;
  wsDirty_ = true;
  return *this;
}

Window& Window::statusText(int zone, std::string text) {
  if (zone < 1) throw std::out_of_range("status zones count from 1");
  auto& t = ws_.statusTexts;
  if (static_cast<int>(t.size()) < zone) t.resize(zone);
  if (t[zone - 1] != text) {
    t[zone - 1] = std::move(text);
    wsDirty_ = true;
  }
  return *this;
}

Window& Window::size(int w, int h) {
  ws_.w = w;
  ws_.h = h;
  wsDirty_ = true;
  return *this;
}

Window& Window::alert(Key k) {
  root().alert(k);
  return *this;
}

// ---- controls -----------------------------------------------------------------

Control& Window::adopt(std::unique_ptr<Control> c) {
  Control* p = c.get();
  controls_.push_back(std::move(c));
  byId_[p->id()] = p;
  return *p;
}

Control* Window::find(std::string_view id) {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

bool Window::has(std::string_view id) const { return byId_.find(id) != byId_.end(); }

Control& Window::operator[](std::string_view id) {
  Control* c = find(id);
  if (!c) throw std::out_of_range("window '" + ws_.caption + "' has no control '" + std::string(id) + "'");
  return *c;
}

// ---- running ---------------------------------------------------------------------

void Window::open() {
  if (opened_) return;
  Backend& b = need();
  handle_ = detail::registerWindow(THREAD());
  opened_ = true;
  tlsWindows.push_back(this);
  ++tlsOpened;
  detail::nameWindow(handle_, ws_.caption);
  if (thread::closeRequested()) closeAsked_ = tlsClosing = true;

  auto u = std::make_shared<Update>();
  u->window = ws_;
  wsDirty_ = false;
  for (auto& c : controls_) {
    c->refresh();
    u->controls.push_back(c->st_);
    c->dirty_ = false;
  }
  u->focus = std::move(pendingFocus_);
  pendingFocus_.clear();
  u->seq = ++sent_;
  b.open(handle_, THREAD(), std::move(u));
}

void Window::flush() {
  if (!opened_ || closed_) return;
  auto u = std::make_shared<Update>();
  if (wsDirty_) {
    u->window = ws_;
    wsDirty_ = false;
    detail::nameWindow(handle_, ws_.caption);
  }
  for (auto& c : controls_) {
    c->refresh();
    if (c->dirty_) {
      u->controls.push_back(c->st_);
      c->dirty_ = false;
    }
  }
  u->focus = std::move(pendingFocus_);
  pendingFocus_.clear();
  if (u->empty()) return;
  u->seq = ++sent_;
  need().update(handle_, std::move(u));
}

void Window::display() { flush(); }

void Window::doClose() {
  if (!opened_ || closed_) return;
  finishDrag();
  closed_ = true;
  tlsWindows.erase(std::remove(tlsWindows.begin(), tlsWindows.end(), this), tlsWindows.end());
  detail::unregisterWindow(handle_);
  if (Backend* b = backend()) b->close(handle_);
}

std::optional<Event> Window::accept() {
  if (closed_) return std::nullopt;
  endHandOver();
  if (!opened_) {
    open();
    return Event{Ev::OpenWindow};
  }
  finishDrag();
  if (closing_ || closePending_) {
    doClose();
    return std::nullopt;
  }
  if (closeOn_) {
    closeOn_ = false;
    closePending_ = true;
    return Event{Ev::CloseWindow};
  }
  if (auto ev = nextPassEvent()) return ev;
  // The exit was given up elsewhere before this thread had answered it
  // (its close withdrawn): the windows not yet asked are not asked.
  if (tlsClosing && !thread::closeRequested()) forgetClose();
  if (closeAsked_) {
    closeAsked_ = false;
    askClose();
  }
  flush();
  const WindowHandle h = handle_;
  auto& mb = thread::mailbox();
  const auto mine = [h](const thread::Message& m) {
    return m.target == h || (m.target == 0 && m.body.type() == typeid(thread::CloseRequest));
  };
  // A close still on its way to this window: the thread's, or its own.
  const auto isClose = [](const thread::Message& m) {
    if (m.target == 0) return true;
    const Input* in = std::any_cast<Input>(&m.body);
    return in && in->ev.kind == Ev::CloseWindow && in->ev.control.empty();
  };
  // The window's own timer ticks are no input and nothing the procedure
  // posted itself: the user's input and the procedure's own go first, and
  // a tick queued never keeps the window from saying that it waits (a
  // progress window whose step outlasts its tick always has one queued).
  const auto tick = [](const thread::Message& m) {
    const Input* in = std::any_cast<Input>(&m.body);
    return in && in->ev.kind == Ev::Timer;
  };
  const auto mineNoTick = [&](const thread::Message& m) { return mine(m) && !tick(m); };
  for (;;) {
    std::optional<thread::Message> next = mb.tryTake(mineNoTick);
    // The answer is in only once nothing the procedure posted to itself
    // (a close on Esc, a refresh) is left to run: the close may still ask
    // a question that what the user typed meanwhile must not answer.
    if (!next && told_ != taken_) {
      told_ = taken_;
      need().waiting(h, taken_);
    }
    // Asked to close, a window of the thread waits for its user instead: the
    // user kept it, or it could not go. Once its close was handled that is
    // known at once, before anything else it does (a refresh that waits out
    // a lock); a window the close never reached refuses when it waits.
    if (tlsClosing && !closeAsking_ && !(next && isClose(*next)) && (closeAnswered_ || !next)) refuse();
    if (!next) next = mb.tryTake(mine);
    thread::Message m = next ? std::move(*next) : mb.take(mine);
    if (m.target == 0) {
      // The program is ending: every window of the thread closes, this one
      // first; the others when their loops run again.
      tlsClosing = true;
      for (Window* w : tlsWindows)
        if (w != this) w->closeAsked_ = true;
      askClose();
      continue;
    }
    const Input* in = std::any_cast<Input>(&m.body);
    if (!in) continue;
    taken_ = std::max(taken_, in->number);
    Input own = *in;
    if (closeAsking_ && own.ev.kind == Ev::CloseWindow && own.ev.control.empty()) {
      // The screen's answer to the program's own close: never held back.
      closeAsking_ = false;
      closeAnswered_ = tlsClosing;
      own.shown = 0;
    }
    if (auto ev = apply(std::move(own))) {
      if (ev->kind == Ev::CloseWindow) closePending_ = true;
      return ev;
    }
    flush();
  }
}

void Window::askClose() {
  closeAsking_ = true;
  flush();
  if (Backend* b = backend()) {
    b->askClose(handle_);
  } else {
    Input in;
    in.ev.kind = Ev::CloseWindow;
    deliver(handle_, std::move(in));
  }
}

void Window::forgetClose() {
  tlsClosing = false;
  for (Window* w : tlsWindows) {
    w->closeAsked_ = false;
    w->closeAnswered_ = false;
  }
}

void Window::refuse() {
  forgetClose();
  thread::refuseClose();
}

std::optional<Event> Window::apply(Input in) {
  Control* c = nullptr;
  if (!in.ev.control.empty()) {
    c = find(in.ev.control);
    if (!c) return std::nullopt;  // sent before a control the window no longer has
  }
  const bool isList = c && c->kind() == Kind::List;
  if (isList && in.items >= 0) c->st_.list.items = std::max(1, in.items);
  if (in.silent) return std::nullopt;
  if (heldBack(in, c)) {
    // The screen goes back to what the model holds: the tab it shows and
    // the field the user is to go on in.
    if (c && c->kind() == Kind::Sheet) c->touch();
    const std::string& focus = in.shown < actsBefore_ ? refocus_ : spentFocus_;
    if (!focus.empty() && has(focus)) pendingFocus_ = focus;
    return std::nullopt;
  }

  Event ev = std::move(in.ev);
  // A typed character (or its erasing) goes to the list's locator, whatever
  // row was selected on the page the user saw: it is never dropped or
  // turned to another row because the procedure has sent a page since (the
  // locator's own, when keys come faster than its pages are shown).
  const bool typed = ev.kind == Ev::AlertKey && (ev.key == Key::Char || ev.key == Key::Backspace);
  if (isList && typed && in.page && in.page != c->st_.list.page) ev.row = 0;
  if (isList && in.page && ev.row > 0 && !c->st_.list.tree) {
    // The user acted on a page the procedure has since replaced (a refresh
    // between two clicks): the event goes to the record clicked, where it
    // stands now, or nowhere when it left the page.
    ev.row = c->rowNow(in.page, ev.row);
    if (ev.row == 0) {
      // A popup menu asked for a record gone meanwhile (another station
      // removed it) opens for no other: the user hears that nothing came,
      // and the list shows again the row the model holds.
      if ((ev.kind == Ev::NewSelection || ev.kind == Ev::AlertKey) &&
          (ev.key == Key::MouseRight || ev.key == Key::Apps)) {
        need().notify(Notice{Notice::Beep, THREAD()});
        c->touch();
      }
      return std::nullopt;
    }
  }
  auto selectRow = [&](int row) {
    if (isList && row >= 1 && row <= static_cast<int>(c->rows().size())) {
      c->st_.list.selected = row;
      c->touch();
    }
  };
  switch (ev.kind) {
    case Ev::Timer:
      detail::timerTaken(handle_);
      break;
    case Ev::Selected:
      focus_ = ev.control;
      break;
    case Ev::Accepted:
      if (c && in.value && in.shown != 0 && typedInto(c->kind())) handOver_ = HandOver{c->id(), tlsOpened, {}};
      if (c && in.value) c->owe(false);
      if (c && in.value && !c->store(*in.value)) {
        ev.kind = Ev::Rejected;
        ev.text = *in.value;
      }
      selectRow(ev.row);
      break;
    case Ev::NewSelection:
      if (isList) {
        selectRow(ev.row);
      } else if (c && c->kind() == Kind::Sheet) {
        c->st_.choice = ev.row;
        c->touch();
      } else if (c && in.value && !c->store(*in.value)) {
        ev.kind = Ev::Rejected;
        ev.text = *in.value;
      }
      break;
    case Ev::EditKey:
    case Ev::EditLeave:
      // An editor that stood at another cell than the one the procedure
      // edits now (it moved the editor while the key was on its way: a row
      // started again at its first column after a failed save, the next
      // row) held another column's value: it is stored nowhere, and the key
      // acts where the procedure edits.
      if (isList && in.value && c->editing() && ev.row > 0 && ev.column > 0 &&
          (ev.row != c->st_.list.edit.row || ev.column != c->st_.list.edit.field))
        break;
      if (isList && in.value && c->editing() && !c->storeEdit(*in.value)) {
        ev.kind = Ev::Rejected;
        ev.text = *in.value;
      }
      break;
    case Ev::AlertKey:
      selectRow(ev.row);
      break;
    case Ev::CloseWindow:
      // A close hands an open in-place editor's text over with itself, so
      // that its row is ended once, by the close. Text the cell refuses
      // keeps the window open, as when the editor is left.
      if (!in.value || !ev.control.empty()) break;
      for (auto& l : controls_) {
        if (l->kind() != Kind::List || !l->editing()) continue;
        if (ev.row == l->st_.list.edit.row && ev.column == l->st_.list.edit.field && !l->storeEdit(*in.value)) {
          ev.kind = Ev::Rejected;
          ev.control = l->id();
          ev.text = *in.value;
        }
        break;
      }
      break;
    case Ev::Drag:
      selectRow(ev.row);
      drag_ = PendingDrag{in.dropWindow, in.dropControl, ev.dragId, {}};
      break;
    default:
      break;
  }
  return ev;
}

void Window::endHandOver() {
  if (!handOver_) return;
  const HandOver h = std::move(*handOver_);
  handOver_.reset();
  const bool picked = tlsOpened != h.opened;
  if (h.focus.empty() && !picked) return;
  // An act made once the screen showed the update sent now was made seeing
  // the outcome.
  flush();
  if (!h.focus.empty()) {
    actsBefore_ = sent_;
    refocus_ = h.focus;
  }
  if (picked) {
    spentBefore_ = sent_;
    spentButton_ = lookupButton(h.control);
    spentFocus_ = h.focus.empty() ? h.control : h.focus;
  }
}

bool Window::heldBack(const Input& in, const Control* c) const {
  if (in.shown == 0) return false;
  if (in.shown < actsBefore_ && isAct(in.ev, c)) return true;
  return in.shown < spentBefore_ && in.ev.is(Ev::Accepted) && !spentButton_.empty() &&
         in.ev.control == spentButton_;
}

std::string Window::lookupButton(const std::string& field) const {
  const Control* f = nullptr;
  for (auto& c : controls_) {
    if (c->id() == field) {
      f = c.get();
    } else if (f && c->state().parent == f->state().parent) {
      return c->kind() == Kind::Button && c->text() == "..." ? c->id() : std::string();
    }
  }
  return {};
}

std::string Window::entryBefore(std::string_view control) const {
  const auto it = byId_.find(control);
  if (it == byId_.end()) return {};
  const std::string& parent = it->second->state().parent;
  std::string entry;
  for (auto& c : controls_) {
    if (c.get() == it->second) return entry;
    if (c->kind() == Kind::Entry && c->state().parent == parent) entry = c->id();
  }
  return {};
}

void Window::finishDrag() {
  if (!drag_) return;
  Input in;
  in.ev.kind = Ev::Drop;
  in.ev.control = drag_->control;
  in.ev.text = std::move(drag_->value);
  in.ev.dragId = std::move(drag_->dragId);
  WindowHandle to = drag_->to;
  drag_.reset();
  deliver(to, std::move(in));
}

void Window::dropValue(std::string value) {
  if (drag_) drag_->value = std::move(value);
}

void Window::cancelDrag() { drag_.reset(); }

void Window::select(std::string_view id) {
  // A control on a tab that is not shown brings its tab forward (and the
  // tabs around that one), so the focus lands where the user sees it.
  for (Control* c = &(*this)[id]; c && c->kind() != Kind::Window; c = find(c->state().parent)) {
    if (c->kind() != Kind::Tab || c->hidden() || c->disabled()) continue;
    Control* sheet = find(c->state().parent);
    if (!sheet || sheet->kind() != Kind::Sheet) continue;
    int n = 0;
    for (auto& t : controls_)
      if (t->state().parent == sheet->id() && t->kind() == Kind::Tab) {
        ++n;
        if (t.get() == c) break;
      }
    sheet->choose(n);
  }
  pendingFocus_ = std::string(id);
  focus_ = pendingFocus_;
  ++selections_;
  passActive_ = false;
  if (handOver_) handOver_->focus = focus_;
}

void Window::refuseInput(std::string_view id) {
  beep();
  select(id);
}

void Window::acceptAll() {
  pass_.clear();
  for (auto& c : controls_)
    if (takesInput(c->kind())) pass_.push_back(c->id());
  passNext_ = 0;
  passActive_ = true;
}

std::optional<Event> Window::nextPassEvent() {
  if (!passActive_) return std::nullopt;
  auto reachable = [this](Control* c) {
    for (; c; c = c->kind() == Kind::Window ? nullptr : find(c->state().parent))
      if (c->hidden() || c->disabled()) return false;
    return true;
  };
  while (passNext_ < pass_.size()) {
    Control* c = find(pass_[passNext_++]);
    if (!c || !reachable(c)) continue;
    if (c->state().required && c->blank()) {
      select(c->id());
      return std::nullopt;
    }
    return Event{Ev::Accepted, c->id()};
  }
  passActive_ = false;
  return Event{Ev::Completed};
}

void Window::close() { closing_ = true; }

void Window::cancelClose() { closePending_ = false; }

void Window::passClose() {
  closePending_ = false;
  closeOn_ = true;
}

void Window::post(Ev kind, std::string control, int code) {
  if (!opened_ || closed_) throw std::logic_error("post to window '" + ws_.caption + "' that is not open");
  Input in;
  in.ev.kind = kind;
  in.ev.control = std::move(control);
  in.ev.code = code;
  deliver(handle_, std::move(in));
}

void flushTopWindow() {
  if (!tlsWindows.empty()) tlsWindows.back()->flush();
}

WindowHandle topWindow() { return tlsWindows.empty() ? 0 : tlsWindows.back()->handle(); }

}  // namespace tav::ui
