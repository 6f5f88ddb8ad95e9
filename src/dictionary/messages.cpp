/*
 * Routes message boxes to the installed service, or to a headless one that takes its answers from
 * a script and records what it was asked. One mutex guards the script and both records, and
 * readers get copies.
 */
#include "dictionary/messages.h"

#include <atomic>

namespace tav::dict {

namespace {
// Built on first use, so a box shown during static initialisation finds it ready.
HeadlessMessages& fallback() {
  static HeadlessMessages h;
  return h;
}
std::atomic<MessageService*> installed{nullptr};
}  // namespace

MessageService& Messages() {
  // Pairs with the release store, so a thread that sees the pointer also sees the finished
  // service.
  MessageService* s = installed.load(std::memory_order_acquire);
  return s ? *s : fallback();
}

void SetMessageService(MessageService* service) {
  installed.store(service, std::memory_order_release);
}

void HeadlessMessages::answer(int button) {
  std::lock_guard<std::mutex> g(m_);
  script_.push_back(button);
}

std::vector<HeadlessMessages::Shown> HeadlessMessages::shown() const {
  std::lock_guard<std::mutex> g(m_);
  return shown_;
}

std::vector<std::string> HeadlessMessages::halts() const {
  std::lock_guard<std::mutex> g(m_);
  return halts_;
}

void HeadlessMessages::reset() {
  std::lock_guard<std::mutex> g(m_);
  script_.clear();
  shown_.clear();
  halts_.clear();
}

int HeadlessMessages::message(const std::string& title, const std::string& text, Icon icon,
                              int buttons, int defaultButton) {
  std::lock_guard<std::mutex> g(m_);
  int a = defaultButton;
  if (!script_.empty()) {
    a = script_.front();
    script_.pop_front();
  }
  shown_.push_back({title, text, icon, buttons, defaultButton, a});
  return a;
}

void HeadlessMessages::halt(const std::string& message) {
  {
    // Recorded before the throw, so halts() still lists it after a catch.
    std::lock_guard<std::mutex> g(m_);
    halts_.push_back(message);
  }
  throw ProgramHalted(message);
}

}  // namespace tav::dict
