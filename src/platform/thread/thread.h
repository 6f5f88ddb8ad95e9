// Procedure threads.
//
// Every procedure started with START runs on an OS thread of its own. What a
// procedure keeps per thread (record buffers, Thr_ variables, use counters,
// saved error state, link snapshots) is thread_local in the library that owns
// it, so a new thread starts with all of it fresh; this layer only supplies
// the thread, its mailbox, and hooks at its start and end.
//
// Program end: the frame asks every running procedure thread to close its
// windows (CloseRound) and waits for each to end or to refuse: a thread whose
// user keeps a window (or whose window cannot go) refuses, and the program
// runs on. A thread asked to close finds a CloseRequest in its mailbox; the
// window layer turns it into a close request of each of its windows, and
// reports a refusal (refuseClose) as soon as one of them stays. The close
// listener lets the screen close what a thread waits on outside its windows
// meanwhile (a dialog, a preview), where the request would wait unread.
#pragma once

#include <chrono>
#include <map>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/thread/mailbox.h"

namespace tav {

using ThreadId = uint64_t;  // 0 is no thread; ids are never reused

// Runs `procedure` on a new thread and returns at once with its id. `stack`
// is the procedure's stack in bytes; sizes below the platform's default are
// raised to it, since the sizes the callers give were chosen for another
// runtime and per-thread storage lives in the same allocation.
ThreadId START(std::function<void()> procedure, size_t stack = 0);

// The calling thread's id. A thread that START did not create (the process's
// main thread, a test) gets an id the first time it asks.
ThreadId THREAD();

namespace thread {

// Thrown to unwind a procedure when the program is ending; the thread ends
// quietly. Business code must let it pass.
struct Halted {};

// The body of the message that asks a thread to close its windows.
struct CloseRequest {};

// Hooks run on every START thread: start hooks before the procedure, end
// hooks after it (also when it ended by an exception), in registration
// order. Register them before the first START.
void onThreadStart(std::function<void()> hook);
void onThreadEnd(std::function<void()> hook);

// The calling thread's mailbox.
Mailbox& mailbox();
// Another thread's mailbox; null when the thread has ended or never existed.
std::shared_ptr<Mailbox> mailboxOf(ThreadId id);
// Posts to a thread; false when it has ended.
bool post(ThreadId id, Message m);

// Asks one thread to close its windows: sets its close flag and posts a
// CloseRequest (both at once: a thread that sees the flag finds the request
// queued or taken), and forgets an earlier refusal; then tells the close
// listener. Does nothing for an ended thread.
void requestClose(ThreadId id);
// Whether the calling thread has been asked to close and has not refused
// (for procedures that run without a window and poll).
bool closeRequested();
// The same for any thread.
bool closeRequested(ThreadId id);
// Hears every close asked of a thread (requestClose), on the thread that
// asked, after the request is posted: the screen closes what a thread waits
// on outside its windows, where the request would wait unread. One
// listener; nullptr for none.
void setCloseListener(void (*listener)(ThreadId));
// The calling thread keeps running after a close it was asked for: its user
// kept a window, or the window could not go. Clears its close flag, drops a
// CloseRequest still queued, and marks the refusal for the closer.
void refuseClose();
// Takes back the close asked of a thread that has not answered it (another
// thread refused, and the program runs on): clears its close flag and drops
// a CloseRequest still queued. A thread that took the request already asks
// no more of its windows once it sees the flag gone.
void withdrawClose(ThreadId id);
// Whether the thread refused the last close it was asked for.
bool closeRefused(ThreadId id);
// Whether the thread waits on its mailbox with nothing there for it: for a
// window's procedure, its user's input or answer. Also true once it ended.
bool waiting(ThreadId id);

// For its life the calling thread waits out something outside the program
// (another station's lock): it is not at work meanwhile, though it does
// not wait on its mailbox. Nothing for a thread START did not make. A
// wait made of several steps takes one scope per step, `first` on the
// first of them.
class WaitingOutside {
 public:
  explicit WaitingOutside(bool first = false);
  ~WaitingOutside();
  WaitingOutside(const WaitingOutside&) = delete;
  WaitingOutside& operator=(const WaitingOutside&) = delete;
};
// Called on the waiting thread as each WaitingOutside scope begins (`on`,
// with its `first`) and ends, so that the screen can show the wait. Returns
// the hook it replaces.
using OutsideHook = void (*)(bool on, bool first);
OutsideHook setOutsideHook(OutsideHook hook);
// Whether the thread waits outside the program now.
bool waitingOutside(ThreadId id);
// Whether the thread is not at work now: it waits on its mailbox (its user)
// or outside the program, or it ended.
bool idle(ThreadId id);

// A name for the calling thread that its user knows (the procedure it
// runs); name() is empty for a thread never named.
void setName(std::string name);
std::string name(ThreadId id);

// START threads that have not ended.
std::vector<ThreadId> running();
bool ended(ThreadId id);
// Waits until the thread has ended (true) or `timeout` passed (false).
bool join(ThreadId id, std::chrono::milliseconds timeout);
// Asks every running START thread except the caller to close, then waits for
// them all within `timeout`. Returns the threads still running. For an end
// that does not wait on anybody's answer (a halt, a test's teardown).
std::vector<ThreadId> closeAll(std::chrono::milliseconds timeout);

// Where a close of every other thread stands.
struct Closing {
  std::vector<ThreadId> refused;  // refused the close: the program runs on
  std::vector<ThreadId> working;  // neither ended nor waited, for the whole patience
  std::vector<ThreadId> left;     // not ended
  // Nothing is left but threads that work without waiting for anybody:
  // the round cannot tell by itself whether they will ever end.
  bool onlyWorking() const { return !left.empty() && working.size() == left.size(); }
};

// The program's exit: asks every running START thread except the caller to
// close, once each (also those started while it waits).
class CloseRound {
 public:
  CloseRound();
  // Waits until every thread asked has ended, or one refused, or none is
  // left but threads that have worked for `patience` without ever waiting
  // on their mailboxes. A thread that waits there (for its user: a question
  // up, its answer may still refuse), or waits out another station's lock,
  // is waited for without limit, and so is every other thread meanwhile.
  // A refusal ends the round: its close is withdrawn (withdrawClose) from
  // every thread asked, so that none closes its windows later, once its
  // work is done. Each wait measures the threads' work afresh. `progress`
  // (when given) hears the threads not yet ended at each look (a few times
  // a second), so the caller can keep its own window up to date meanwhile.
  Closing wait(std::chrono::milliseconds patience,
               const std::function<void(const std::vector<ThreadId>&)>& progress = {});
  // Where the round stands now, one look as the last wait takes them, for
  // a caller that waits in its own way meanwhile (on its user).
  Closing look();

 private:
  void askNew();
  ThreadId self_;
  std::vector<ThreadId> asked_;
  std::chrono::milliseconds patience_{0};
  // Since when each thread has been at work without a break.
  std::map<ThreadId, std::chrono::steady_clock::time_point> since_;
};

// Why a thread's procedure ended by an exception; empty when it returned
// normally or is still running.
std::string failure(ThreadId id);
// Every thread whose procedure ended by an exception, with why.
std::map<ThreadId, std::string> failures();

}  // namespace thread
}  // namespace tav
