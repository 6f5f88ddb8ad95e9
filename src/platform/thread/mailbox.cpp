/*
 * Keeps a deque of messages under one mutex and wakes the owner when something arrives. take()
 * scans the queue from the front with the caller's predicate and sleeps when nothing matches;
 * post() clears waiting_, so watchers see the owner as busy until it has scanned again. The same
 * flag splits time into work and wait: since_ marks where the current stretch began, busy_ sums
 * the finished ones.
 */
#include "platform/thread/mailbox.h"

#include <algorithm>

namespace tav::thread {

bool Mailbox::post(Message m) {
  {
    std::lock_guard<std::mutex> g(m_);
    if (ended_) return false;
    q_.push_back(std::move(m));
    // A new message may match what the owner waits for: not idle until the
    // owner has looked at it.
    waiting_ = false;
  }
  arrived_.notify_one();
  return true;
}

Message Mailbox::take(const Match& match) {
  return *take(match, std::chrono::steady_clock::time_point::max());
}

std::optional<Message> Mailbox::take(const Match& match, std::chrono::steady_clock::time_point until) {
  std::unique_lock<std::mutex> lk(m_);
  for (;;) {
    for (auto it = q_.begin(); it != q_.end(); ++it) {
      if (match(*it)) {
        Message m = std::move(*it);
        q_.erase(it);
        waiting_ = false;
        return m;
      }
    }
    // Still set after a spurious wakeup, waiting_ keeps the same stretch from being added twice.
    if (!waiting_) busy_ += std::chrono::steady_clock::now() - since_;
    waiting_ = true;
    idle_.notify_all();
    if (until == std::chrono::steady_clock::time_point::max()) {
      arrived_.wait(lk);
    } else if (arrived_.wait_until(lk, until) == std::cv_status::timeout) {
      // A message that arrives right at the deadline is not looked at here; it stays queued for
      // the next take.
      waiting_ = false;
      since_ = std::chrono::steady_clock::now();
      return std::nullopt;
    }
    if (!waiting_) since_ = std::chrono::steady_clock::now();
  }
}

std::optional<Message> Mailbox::tryTake(const Match& match) {
  std::lock_guard<std::mutex> g(m_);
  for (auto it = q_.begin(); it != q_.end(); ++it) {
    if (match(*it)) {
      Message m = std::move(*it);
      q_.erase(it);
      return m;
    }
  }
  return std::nullopt;
}

void Mailbox::drop(const Match& match) {
  std::lock_guard<std::mutex> g(m_);
  // The predicate runs with m_ held, here as in take(), so it must not call back into this
  // mailbox.
  q_.erase(std::remove_if(q_.begin(), q_.end(), match), q_.end());
}

bool Mailbox::idle() const {
  std::lock_guard<std::mutex> g(m_);
  return ended_ || waiting_;
}

bool Mailbox::waitIdle(std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lk(m_);
  return idle_.wait_for(lk, timeout, [&] { return ended_ || waiting_; });
}

std::chrono::nanoseconds Mailbox::busy() const {
  std::lock_guard<std::mutex> g(m_);
  return busy_;
}

void Mailbox::begin() {
  std::lock_guard<std::mutex> g(m_);
  since_ = std::chrono::steady_clock::now();
  busy_ = std::chrono::nanoseconds{0};
}

void Mailbox::end() {
  {
    std::lock_guard<std::mutex> g(m_);
    if (!ended_ && !waiting_) busy_ += std::chrono::steady_clock::now() - since_;
    ended_ = true;
    q_.clear();
  }
  idle_.notify_all();
}

bool Mailbox::ended() const {
  std::lock_guard<std::mutex> g(m_);
  return ended_;
}

size_t Mailbox::queued() const {
  std::lock_guard<std::mutex> g(m_);
  return q_.size();
}

}  // namespace tav::thread
