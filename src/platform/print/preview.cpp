/*
 * Routes preview requests to one process-wide service held in an atomic pointer, and carries
 * results between threads for services that work elsewhere. The asking thread takes a number from
 * newTicket() and blocks in waitAnswer() until answer() posts a message with that number to its
 * mailbox. RecordingPreview swaps itself into the pointer and replies from a queue instead.
 */
#include "platform/print/preview.h"

#include <atomic>
#include <stdexcept>

namespace tav::print {
namespace {

std::atomic<PreviewService*> installed{nullptr};
std::atomic<uint64_t> nextTicket{1};

// The body of the mailbox message that carries an answer.
struct Answered {
  uint64_t ticket;
  PreviewResult result;
};

}  // namespace

PreviewResult preview(const Document& doc, const PrintJob& job) {
  PreviewService* s = installed.load();
  if (!s) throw std::logic_error("no print preview installed");
  if (doc.pages.empty()) return {};
  return s->preview(doc, job);
}

void setPreviewService(PreviewService* service) { installed = service; }
PreviewService* previewService() { return installed.load(); }

RecordingPreview::RecordingPreview() : previous_(installed.exchange(this)) {}

RecordingPreview::~RecordingPreview() {
  PreviewService* self = this;
  // Puts the previous service back only while this one is still installed; one set in the meantime
  // stays.
  installed.compare_exchange_strong(self, previous_);
}

void RecordingPreview::answer(PreviewResult r) {
  std::lock_guard<std::mutex> g(m_);
  script_.push_back(std::move(r));
}

std::vector<RecordingPreview::Shown> RecordingPreview::shown() const {
  std::lock_guard<std::mutex> g(m_);
  return shown_;
}

PreviewResult RecordingPreview::preview(const Document& doc, const PrintJob& job) {
  std::lock_guard<std::mutex> g(m_);
  PreviewResult r;
  if (!script_.empty()) {
    r = std::move(script_.front());
    script_.erase(script_.begin());
  }
  shown_.push_back(Shown{doc, job, r});
  return r;
}

uint64_t newTicket() { return nextTicket++; }

PreviewResult waitAnswer(uint64_t ticket) {
  thread::Message m = thread::mailbox().take([ticket](const thread::Message& m) {
    // The pointer form of any_cast gives null for a body of another type, so other messages are
    // passed over without an exception.
    const Answered* a = std::any_cast<Answered>(&m.body);
    return m.target == 0 && a && a->ticket == ticket;
  });
  return std::any_cast<Answered>(m.body).result;
}

bool answer(ThreadId thread, uint64_t ticket, PreviewResult result) {
  return thread::post(thread, thread::Message{0, Answered{ticket, std::move(result)}});
}

}  // namespace tav::print
