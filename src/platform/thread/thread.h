// Procedure threads.
//
// Every procedure started with START runs on an OS thread of its own. What a
// procedure keeps per thread (record buffers, Thr_ variables, use counters,
// saved error state, link snapshots) is thread_local in the library that owns
// it, so a new thread starts with all of it fresh; this layer only supplies
// the thread, its mailbox, and hooks at its start and end.
//
// Program end: the frame asks every running procedure thread to close its
// windows (requestClose / closeAll) and waits for them with a time-out. A
// thread asked to close finds a CloseRequest in its mailbox; the window layer
// turns it into a close request of each of its windows.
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
// CloseRequest. Does nothing for an ended thread.
void requestClose(ThreadId id);
// Whether the calling thread has been asked to close (for procedures that
// run without a window and poll).
bool closeRequested();

// START threads that have not ended.
std::vector<ThreadId> running();
bool ended(ThreadId id);
// Waits until the thread has ended (true) or `timeout` passed (false).
bool join(ThreadId id, std::chrono::milliseconds timeout);
// Asks every running START thread except the caller to close, then waits for
// them all within `timeout`. Returns the threads still running.
std::vector<ThreadId> closeAll(std::chrono::milliseconds timeout);

// Why a thread's procedure ended by an exception; empty when it returned
// normally or is still running.
std::string failure(ThreadId id);
// Every thread whose procedure ended by an exception, with why.
std::map<ThreadId, std::string> failures();

}  // namespace thread
}  // namespace tav
