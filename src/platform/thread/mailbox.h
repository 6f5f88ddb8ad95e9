// The event queue of one thread.
//
// Every thread that owns windows has one mailbox. Other threads (the GUI
// thread, a test driver, another procedure) post into it; only the owner
// takes from it. The owner takes selectively: a thread waiting for the
// answer to its message box leaves the events of its windows queued, in
// order, until its window loop asks for them again.
#pragma once

#include <any>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace tav::thread {

struct Message {
  uint64_t target = 0;  // a window handle of the owner; 0 = the thread itself
  std::any body;        // its meaning belongs to the layer that posted it
};

class Mailbox {
 public:
  using Match = std::function<bool(const Message&)>;

  // Queues a message and wakes the owner. Dropped when the owner has ended;
  // returns false then.
  bool post(Message m);

  // Owner only: removes and returns the first queued message that `match`
  // accepts, waiting as long as it takes. Messages it does not accept keep
  // their place.
  Message take(const Match& match);
  // Owner only: the same, waiting no later than `until` (nullopt then). The
  // owner counts as waiting meanwhile, as in take().
  std::optional<Message> take(const Match& match, std::chrono::steady_clock::time_point until);
  // Owner only: the same without waiting.
  std::optional<Message> tryTake(const Match& match);
  // Any thread: removes every queued message that `match` accepts.
  void drop(const Match& match);

  // The owner cannot go on without a new message: it waits in take() and
  // nothing queued matches, or it has ended. A test driver waits for this
  // after each action, so it reads the screen only when the procedure has
  // finished reacting.
  bool idle() const;
  // Waits until idle(); false when `timeout` passed first.
  bool waitIdle(std::chrono::milliseconds timeout) const;

  // The owner's own time: how long it has worked (run outside take()'s wait)
  // since begin(), summed over finished stretches, so one read before an
  // action and one after its idle() tell the owner's share of the action
  // apart from the handoff to and from it. It costs a clock read per wait.
  std::chrono::nanoseconds busy() const;
  // Owner only: its work starts now (a started thread calls it first).
  void begin();

  // The owner has ended: later posts are dropped and idle() stays true.
  void end();
  bool ended() const;
  size_t queued() const;

 private:
  mutable std::mutex m_;
  std::condition_variable arrived_;      // wakes the owner
  mutable std::condition_variable idle_;  // wakes idle watchers
  std::deque<Message> q_;
  bool waiting_ = false;  // the owner is in take() and found nothing
  bool ended_ = false;
  std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();  // the stretch at work
  std::chrono::nanoseconds busy_{0};
};

}  // namespace tav::thread
