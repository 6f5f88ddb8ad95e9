/*
 * Carries a program thread's requests to the window backend. A call that needs a result fills in a
 * Request, which pose() stamps with an id, the calling thread and its newest window; the thread
 * then blocks in detail::waitAnswer until the Answer with that id arrives. A call that needs none
 * goes out through tell() as a Notice and waits for no reply. Either way need() throws when no
 * backend is installed. The halt flag is the one piece of state kept here, and all threads share
 * it.
 */
#include "platform/ui/services.h"

#include <any>
#include <atomic>
#include <chrono>
#include <stdexcept>

#include "platform/ui/backend.h"
#include "platform/ui/detail.h"
#include "platform/ui/window.h"

namespace tav::ui {
namespace {

Backend& need() {
  Backend* b = backend();
  if (!b) throw std::logic_error("no window backend installed");
  return *b;
}

// Puts the question on the screen for the calling thread's newest window;
// its id, which the answer carries.
uint64_t pose(Request& r) {
  Backend& b = need();
  // Written into the caller's own Request, not a copy: messageUnless reads r.thread again to
  // withdraw the question.
  r.id = detail::nextRequestId();
  r.thread = THREAD();
  r.window = topWindow();
  flushTopWindow();
  b.request(r);
  return r.id;
}

Answer ask(Request r) { return detail::waitAnswer(pose(r)); }

void tell(Notice n) {
  n.thread = THREAD();
  need().notify(n);
}

std::vector<std::string> split(std::string_view s) {
  // Starting with one empty piece means the result is never empty: "A|B" gives two pieces, "A||B"
  // three with an empty one in the middle.
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '|')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

}  // namespace

int message(std::string_view text, std::string_view title, Icon icon, int buttons, int defaultButton) {
  Request r;
  r.type = Request::Message;
  r.text = std::string(text);
  r.title = std::string(title);
  r.icon = icon;
  r.buttons = buttons ? buttons : Button::Ok;
  // A default that is 0 or not among the buttons is replaced: with Yes and No shown and Cancel
  // asked for, the loop passes over Ok and settles on Yes.
  if (!(r.buttons & defaultButton)) {
    // The first button in the order the box shows them.
    for (int b : {Button::Ok, Button::Yes, Button::No, Button::Abort, Button::Retry, Button::Ignore,
                  Button::Cancel, Button::Help})
      if (r.buttons & b) {
        defaultButton = b;
        break;
      }
  }
  r.defaultButton = defaultButton;
  return ask(std::move(r)).result;
}

namespace {
Request ownButtons(std::string_view text, std::string_view title, Icon icon, std::string_view buttons,
                   int defaultButton) {
  Request r;
  r.type = Request::Message;
  r.text = std::string(text);
  r.title = std::string(title);
  r.icon = icon;
  r.buttons = 0;
  r.custom = split(buttons);
  const int n = static_cast<int>(r.custom.size());
  // Captions count from 1: with three of them 1 to 3 are kept, while 0 or 4 becomes 1.
  r.defaultButton = defaultButton >= 1 && defaultButton <= n ? defaultButton : 1;
  return r;
}
}  // namespace

int message(std::string_view text, std::string_view title, Icon icon, std::string_view buttons,
            int defaultButton) {
  return ask(ownButtons(text, title, icon, buttons, defaultButton)).result;
}

// Alternates between waiting up to 100 ms for the answer and calling moot() on this same thread,
// so the question is posed before moot() is first asked.
int messageUnless(std::string_view text, std::string_view title, Icon icon, std::string_view buttons,
                  int defaultButton, int escapeButton, const std::function<bool()>& moot) {
  constexpr auto kLook = std::chrono::milliseconds(100);
  Request r = ownButtons(text, title, icon, buttons, defaultButton);
  r.escapeButton = escapeButton;
  const uint64_t id = pose(r);
  // Matches by id, so an answer to another question is not taken for this one.
  const auto answer = [id](const thread::Message& m) {
    const Answer* a = std::any_cast<Answer>(&m.body);
    return m.target == 0 && a && a->request == id;
  };
  for (;;) {
    if (auto m = thread::mailbox().take(answer, std::chrono::steady_clock::now() + kLook))
      return std::any_cast<Answer>(m->body).result;
    if (moot()) break;
  }
  // Exactly one answer comes: the user's, had they answered meanwhile, or 0.
  need().withdraw(r.thread, id);
  // Still waited for after the withdrawal, or the answer would be left unread in the mailbox.
  return detail::waitAnswer(id).result;
}

int popup(std::string_view menu) {
  Request r;
  r.type = Request::Popup;
  r.text = std::string(menu);
  return ask(std::move(r)).result;
}

// `path` goes out with the request and comes back as the choice; it is left untouched unless the
// result is 1.
bool fileDialog(std::string_view title, std::string& path, std::string_view filter, FileMode mode) {
  Request r;
  r.type = mode == FileMode::Open ? Request::OpenFile
           : mode == FileMode::Save ? Request::SaveFile
                                    : Request::Directory;
  r.title = std::string(title);
  r.path = path;
  r.filter = std::string(filter);
  Answer a = ask(std::move(r));
  if (a.result != 1) return false;
  path = std::move(a.text);
  return true;
}

bool printerDialog(std::string_view title, std::string& printer) {
  Request r;
  r.type = Request::Printer;
  r.title = std::string(title);
  r.path = printer;
  Answer a = ask(std::move(r));
  if (a.result != 1) return false;
  printer = std::move(a.text);
  return true;
}

std::optional<int32_t> calendar(std::string_view title, int32_t date) {
  Request r;
  r.type = Request::Calendar;
  r.title = std::string(title);
  r.date = date;
  Answer a = ask(std::move(r));
  // A result of 1 with a date of 0 or below counts as no choice too.
  if (a.result != 1 || a.date <= 0) return std::nullopt;
  return a.date;
}

void beep() { tell(Notice{Notice::Beep}); }
void dropHeldInput() { tell(Notice{Notice::DropHeld}); }

// The input is held before the cursor shows and given back after it is
// gone, so no click made under the wait cursor gets through.
WaitCursor::WaitCursor(Input input) : dropped_(input == Input::Dropped) {
  if (dropped_) tell(Notice{Notice::HoldInput, 0, 1});
  try {
    tell(Notice{Notice::WaitCursor, 0, 1});
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the hold is released
    // here.
    if (dropped_) tell(Notice{Notice::HoldInput, 0, 0});
    throw;
  }
}
WaitCursor::~WaitCursor() {
  // Two separate try blocks: a failure to remove the cursor must not keep the input held, and an
  // exception leaving a destructor would end the program.
  try {
    tell(Notice{Notice::WaitCursor, 0, 0});
  } catch (...) {
  }
  try {
    if (dropped_) tell(Notice{Notice::HoldInput, 0, 0});
  } catch (...) {
  }
}

// Reading blocks for an answer, unlike setClipboard, which only sends a notice.
std::string clipboard() {
  Request r;
  r.type = Request::Clipboard;
  return ask(std::move(r)).text;
}

void setClipboard(std::string_view text) { tell(Notice{Notice::SetClipboard, 0, 0, std::string(text)}); }

void clipboardAction(ClipAction a) { tell(Notice{Notice::ClipboardAction, 0, static_cast<int>(a)}); }

void frameStatus(int zone, std::string_view text) {
  tell(Notice{Notice::FrameStatus, 0, zone, std::string(text)});
}

void arrangeWindows(Arrange a) { tell(Notice{Notice::ArrangeWindows, 0, static_cast<int>(a)}); }

namespace {
std::atomic<bool> gHalted{false};
}  // namespace

bool halted() { return gHalted.load(); }

void detail::clearHalt() { gHalted = false; }

// Never returns normally. The flag is set first, so other threads see halted() while the message
// box still blocks this one; they are asked to close only after it is answered. The calling thread
// is left out of that loop because it leaves by the throw.
void halt(std::string_view text) {
  gHalted = true;
  if (!text.empty()) message(text, {}, Icon::Hand);
  tell(Notice{Notice::Halt, 0, 0, std::string(text)});
  for (ThreadId id : thread::running())
    if (id != THREAD()) thread::requestClose(id);
  throw thread::Halted{};
}

}  // namespace tav::ui
