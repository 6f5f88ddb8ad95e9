// The screen behind the window model.
//
// A Backend is called from procedure threads and must never block them on
// the user: it takes a copy of what to show and returns. What the user does
// comes back as Input posted with deliver(); answers to requests with
// answer(). Both are safe from any thread, the GUI thread included, and
// never block beyond a short lock.
//
// On each thread only the window opened last can take input: its procedure
// is the one running the accept loop (a browse waits inside the form it
// called). A backend disables, or a driver refuses, the thread's other
// windows until that one closes.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/state.h"

namespace tav::ui {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual void open(WindowHandle h, ThreadId owner, std::shared_ptr<const Update> all) = 0;
  virtual void update(WindowHandle h, std::shared_ptr<const Update> changes) = 0;
  virtual void close(WindowHandle h) = 0;
  virtual void request(const Request& r) = 0;
  virtual void notify(const Notice& n) = 0;
  // The window's procedure has handled every input numbered up to `taken`
  // (Input::number) and waits for the next: what it changed has been sent
  // before this. Until then a screen holds back what the user does next in
  // the window, so nothing typed ahead lands where the answer is not yet
  // shown. Said again whenever `taken` grows, and once after the opening.
  virtual void waiting(WindowHandle h, uint64_t taken) {
    (void)h;
    (void)taken;
  }
  // The program asks the window to close (its thread is to end): the screen
  // closes it as its own close box does, what was typed in it handed over
  // first and an open in-place editor's text with the close itself
  // (CloseWindow carrying the editor's cell and value), so a row in editing
  // ends as the window's own close ends it. The default sends a plain
  // CloseWindow.
  virtual void askClose(WindowHandle h);
  // The program asks thread `thread` to close its windows (the exit, a
  // halt), and the request waits in its mailbox while the thread waits on
  // something outside its windows. A dialog, the calendar or a print
  // preview the thread waits on closes as its Cancel or close box closes it,
  // so its procedure goes on from that answer to its windows' close; also
  // one it opens later, while the request stands. A question or message
  // stays for its user to answer, brought forward. The default does nothing.
  virtual void closeThread(ThreadId thread) { (void)thread; }
  // Thread `thread` no longer asks its question `request`: a box still up
  // goes, and the thread gets the answer 0. A question the user answered
  // meanwhile keeps that answer; either way the thread gets one answer.
  virtual void withdraw(ThreadId thread, uint64_t request) = 0;
  // Whether the window model refuses what a procedure gets wrong instead of
  // mending it for the screen (a list row whose cells do not match the
  // list's fields): a test driver says yes, so the fault fails the test.
  virtual bool strict() const { return false; }
};

// The process's backend (not owned). Set it before the first window opens.
// Setting one begins a run of the program: an earlier run's halt no longer
// stands (halted()).
void setBackend(Backend* b);
Backend* backend();

// ---- for backends and drivers, from any thread ------------------------------

// Posts input to a window's thread. False when the window has closed.
bool deliver(WindowHandle h, Input in);
// Posts a timer tick unless the window has one not yet taken, so a busy
// procedure is not flooded.
bool deliverTimer(WindowHandle h);
// Posts the answer to a request.
bool answer(ThreadId thread, Answer a);
// A row of list `srcList` was dropped on list `dstList`, matching `dragId`.
// The source gets a Drag event; after its procedure has set the drop value
// (Window::dropValue), the target gets the Drop.
bool dragRow(WindowHandle src, const std::string& srcList, int row, const std::string& dragId,
             WindowHandle dst, const std::string& dstList);
// The thread that owns a window; 0 when it has closed.
ThreadId ownerOf(WindowHandle h);

// ---- for procedures -----------------------------------------------------------

// The caption of the newest window a thread has open; empty when it has none.
std::string threadCaption(ThreadId thread);

// Posts a user event (Ev::User with `code`) to any window, of any thread.
bool post(WindowHandle h, int code, const std::string& control = {});

}  // namespace tav::ui
