/*
 * Runs procedures on pthreads and tracks threads by id in one registry of shared records. START
 * registers a record and hands it to body(), which runs the start hooks, the procedure and the end
 * hooks, then ends the mailbox and marks the record done; join() or a later START reaps it. A
 * thread not made by START gets a record the first time it calls self(), for instance through
 * mailbox() or THREAD(). Closing is cooperative: requestClose() sets a flag and posts a message,
 * the thread may refuse, and CloseRound polls the outcome.
 */
#include "platform/thread/thread.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <stdexcept>

namespace tav {
namespace thread {
namespace {

// glibc places a thread's static TLS inside its stack allocation, and the
// per-thread record buffers are large; 8 MiB is the usual Linux default.
constexpr size_t kMinStack = size_t{8} << 20;

// State of one thread, held by shared_ptr from the registry, the thread itself and callers at work
// on it, so it outlives its removal from the registry.
struct Record {
  ThreadId id = 0;
  std::shared_ptr<Mailbox> mb = std::make_shared<Mailbox>();
  // The close flag, the request's posting and a refusal go together; it
  // also guards the name.
  std::mutex closeM;
  std::atomic<bool> closeRequested{false};
  std::atomic<bool> closeRefused{false};
  std::atomic<int> outside{0};  // WaitingOutside scopes open now
  std::string name;  // guarded by closeM
  bool started = false;  // made by START (joinable), not a foreign thread
  pthread_t th{};
  std::function<void()> procedure;

  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  bool joined = false;  // guarded by the registry lock
};

struct Registry {
  std::mutex m;
  std::map<ThreadId, std::shared_ptr<Record>> live;  // started and foreign
  std::map<ThreadId, std::string> failures;
  std::vector<std::function<void()>> startHooks, endHooks;
  std::atomic<ThreadId> next{1};
};

// Never destroyed: threads still running at exit may touch it.
Registry& reg() {
  static Registry* r = new Registry;
  return *r;
}

// Ends a foreign thread's record when that thread exits.
struct ForeignHolder {
  std::shared_ptr<Record> rec;
  ~ForeignHolder() {
    if (!rec) return;
    rec->mb->end();
    std::lock_guard<std::mutex> g(reg().m);
    reg().live.erase(rec->id);
  }
};

thread_local std::shared_ptr<Record> tlsSelf;
thread_local ForeignHolder tlsForeign;

// Returns the calling thread's record. body() sets tlsSelf for a started thread; another thread is
// registered here on its first call, and tlsForeign removes it at thread exit.
Record& self() {
  if (!tlsSelf) {
    auto rec = std::make_shared<Record>();
    rec->id = reg().next++;
    {
      std::lock_guard<std::mutex> g(reg().m);
      reg().live[rec->id] = rec;
    }
    tlsSelf = rec;
    tlsForeign.rec = rec;
  }
  return *tlsSelf;
}

std::shared_ptr<Record> find(ThreadId id) {
  std::lock_guard<std::mutex> g(reg().m);
  auto it = reg().live.find(id);
  return it == reg().live.end() ? nullptr : it->second;
}

// A hook that throws is reported on stderr and the next one still runs, so nothing escapes into
// body().
void runHooks(const std::vector<std::function<void()>>& hooks, ThreadId id, const char* what) {
  for (const auto& h : hooks) {
    try {
      h();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "tavrik: thread %llu: %s hook failed: %s\n",
                   static_cast<unsigned long long>(id), what, e.what());
    } catch (...) {
      std::fprintf(stderr, "tavrik: thread %llu: %s hook failed\n",
                   static_cast<unsigned long long>(id), what);
    }
  }
}

void* body(void* arg) {
  std::shared_ptr<Record> rec(std::move(*static_cast<std::shared_ptr<Record>*>(arg)));
  delete static_cast<std::shared_ptr<Record>*>(arg);
  tlsSelf = rec;
  rec->mb->begin();

  std::vector<std::function<void()>> startHooks, endHooks;
  {
    // Copied so that the hooks run without the registry lock, which a post() from a hook would
    // need. Hooks added later do not reach this thread.
    std::lock_guard<std::mutex> g(reg().m);
    startHooks = reg().startHooks;
    endHooks = reg().endHooks;
  }
  std::string failure;
  runHooks(startHooks, rec->id, "start");
  // Halted is a normal end and leaves failure empty; an exception with an empty what() gets a
  // text, because an empty string means no failure here.
  try {
    rec->procedure();
  } catch (const Halted&) {
  } catch (const std::exception& e) {
    failure = e.what();
    if (failure.empty()) failure = "exception";
  } catch (...) {
    failure = "unknown exception";
  }
  rec->procedure = nullptr;
  if (!failure.empty())
    std::fprintf(stderr, "tavrik: thread %llu ended by an error: %s\n",
                 static_cast<unsigned long long>(rec->id), failure.c_str());
  runHooks(endHooks, rec->id, "end");
  rec->mb->end();
  // Stored before done is set, so a caller released by join() already finds the text in failure().
  if (!failure.empty()) {
    std::lock_guard<std::mutex> g(reg().m);
    reg().failures[rec->id] = failure;
  }
  {
    std::lock_guard<std::mutex> g(rec->m);
    rec->done = true;
  }
  rec->cv.notify_all();
  return nullptr;
}

// Joins a finished thread once and forgets it. Caller holds no lock.
void reap(const std::shared_ptr<Record>& rec) {
  // joined is tested and set under the registry lock, so of several callers just one calls
  // pthread_join, which must not be done twice for a thread. The join itself runs outside the
  // lock.
  bool doJoin = false;
  {
    std::lock_guard<std::mutex> g(reg().m);
    if (!rec->joined) {
      rec->joined = true;
      doJoin = true;
      reg().live.erase(rec->id);
    }
  }
  if (doJoin) pthread_join(rec->th, nullptr);
}

bool isDone(Record& r) {
  std::lock_guard<std::mutex> g(r.m);
  return r.done;
}

void reapFinished() {
  std::vector<std::shared_ptr<Record>> done;
  {
    std::lock_guard<std::mutex> g(reg().m);
    for (auto& [id, r] : reg().live)
      if (r->started) done.push_back(r);
  }
  for (auto& r : done)
    if (isDone(*r)) reap(r);
}

}  // namespace

void onThreadStart(std::function<void()> hook) {
  std::lock_guard<std::mutex> g(reg().m);
  reg().startHooks.push_back(std::move(hook));
}

void onThreadEnd(std::function<void()> hook) {
  std::lock_guard<std::mutex> g(reg().m);
  reg().endHooks.push_back(std::move(hook));
}

Mailbox& mailbox() { return *self().mb; }

// Null for an unknown or ended thread. The thread may still end after this check; Mailbox::post()
// then returns false.
std::shared_ptr<Mailbox> mailboxOf(ThreadId id) {
  auto r = find(id);
  if (!r || r->mb->ended()) return nullptr;
  return r->mb;
}

bool post(ThreadId id, Message m) {
  auto mb = mailboxOf(id);
  return mb && mb->post(std::move(m));
}

namespace {
bool isCloseRequest(const Message& m) { return m.target == 0 && m.body.type() == typeid(CloseRequest); }
}  // namespace

namespace {
std::atomic<void (*)(ThreadId)> closeListener{nullptr};
}  // namespace

void requestClose(ThreadId id) {
  auto r = find(id);
  if (!r) return;
  {
    // Holding closeM across the flags and the post keeps refuseClose() from running in between,
    // which could leave a request queued with its flag cleared.
    std::lock_guard<std::mutex> g(r->closeM);
    r->closeRefused = false;
    r->closeRequested = true;
    r->mb->post(Message{0, CloseRequest{}});
  }
  // Called on the requester's thread after closeM is released, so the listener may use functions
  // that lock it, such as name().
  if (auto* listener = closeListener.load()) listener(id);
}

bool closeRequested() { return self().closeRequested; }

bool closeRequested(ThreadId id) {
  auto r = find(id);
  return r && r->closeRequested;
}

void setCloseListener(void (*listener)(ThreadId)) { closeListener = listener; }

void refuseClose() {
  Record& r = self();
  {
    std::lock_guard<std::mutex> g(r.closeM);
    r.closeRequested = false;
    r.closeRefused = true;
    r.mb->drop(isCloseRequest);
  }
}

// Takes the request back but leaves closeRefused as it is; the next requestClose() resets it.
void withdrawClose(ThreadId id) {
  auto r = find(id);
  if (!r) return;
  std::lock_guard<std::mutex> g(r->closeM);
  r->closeRequested = false;
  r->mb->drop(isCloseRequest);
}

bool closeRefused(ThreadId id) {
  auto r = find(id);
  return r && r->closeRefused;
}

bool waiting(ThreadId id) {
  auto r = find(id);
  return !r || r->mb->idle();
}

namespace {
std::atomic<OutsideHook> outsideHook{nullptr};
}  // namespace

OutsideHook setOutsideHook(OutsideHook hook) { return outsideHook.exchange(hook); }

WaitingOutside::WaitingOutside(bool first) {
  if (!tlsSelf || !tlsSelf->started) return;
  // A counter, not a flag: with two nested scopes it goes 1, 2, 1, 0, and the thread counts as
  // outside until the last one closes.
  ++tlsSelf->outside;
  if (OutsideHook h = outsideHook.load()) h(true, first);
}

WaitingOutside::~WaitingOutside() {
  if (!tlsSelf || !tlsSelf->started) return;
  --tlsSelf->outside;
  if (OutsideHook h = outsideHook.load()) h(false, false);
}

bool waitingOutside(ThreadId id) {
  auto r = find(id);
  return r && r->outside > 0;
}

bool idle(ThreadId id) { return waiting(id) || waitingOutside(id); }

void setName(std::string name) {
  Record& r = self();
  std::lock_guard<std::mutex> g(r.closeM);
  r.name = std::move(name);
}

std::string name(ThreadId id) {
  auto r = find(id);
  if (!r) return {};
  std::lock_guard<std::mutex> g(r->closeM);
  return r->name;
}

std::vector<ThreadId> running() {
  std::vector<ThreadId> out;
  std::vector<std::shared_ptr<Record>> all;
  {
    std::lock_guard<std::mutex> g(reg().m);
    for (auto& [id, r] : reg().live)
      if (r->started) all.push_back(r);
  }
  for (auto& r : all)
    if (!isDone(*r)) out.push_back(r->id);
  return out;
}

bool ended(ThreadId id) {
  auto r = find(id);
  return !r || (r->started ? isDone(*r) : r->mb->ended());
}

bool join(ThreadId id, std::chrono::milliseconds timeout) {
  auto r = find(id);
  if (!r) return true;
  // A foreign thread is not waited for: the timeout is ignored and the answer is its present
  // state.
  if (!r->started) return r->mb->ended();
  {
    std::unique_lock<std::mutex> lk(r->m);
    if (!r->cv.wait_for(lk, timeout, [&] { return r->done; })) return false;
  }
  reap(r);
  return true;
}

std::vector<ThreadId> closeAll(std::chrono::milliseconds timeout) {
  const ThreadId me = THREAD();
  auto ids = running();
  ids.erase(std::remove(ids.begin(), ids.end(), me), ids.end());
  for (auto id : ids) requestClose(id);
  // One deadline for all: with a timeout of 1000 ms, if the first thread takes 700, the next gets
  // 300. Past the deadline the wait is 0 ms, which still reaps a thread that has finished.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::vector<ThreadId> left;
  for (auto id : ids) {
    auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!join(id, std::max(rest, std::chrono::milliseconds(0)))) left.push_back(id);
  }
  return left;
}

CloseRound::CloseRound() : self_(THREAD()) { askNew(); }

void CloseRound::askNew() {
  // Runs again on each look, so threads started during the round are asked too; asked_ keeps it to
  // one request per thread.
  for (ThreadId id : running()) {
    if (id == self_ || std::find(asked_.begin(), asked_.end(), id) != asked_.end()) continue;
    asked_.push_back(id);
    requestClose(id);
  }
}

Closing CloseRound::look() {
  // A thread's work is seen as one stretch while no look finds it waiting:
  // the looks come often enough that a procedure showing something (a
  // question, a progress bar's ticks) is found waiting between its steps.
  askNew();
  Closing c;
  const auto now = std::chrono::steady_clock::now();
  for (ThreadId id : asked_) {
    if (ended(id)) continue;
    c.left.push_back(id);
    if (closeRefused(id)) c.refused.push_back(id);
    // Sets the time at the first look and keeps it later; a look that finds the thread idle moves
    // it to now. With a patience of 2000 ms, a thread last seen idle at 500 is listed as working
    // from 2500 on.
    const auto it = since_.try_emplace(id, now).first;
    if (idle(id))
      it->second = now;
    else if (now - it->second >= patience_)
      c.working.push_back(id);
  }
  return c;
}

Closing CloseRound::wait(std::chrono::milliseconds patience,
                         const std::function<void(const std::vector<ThreadId>&)>& progress) {
  // Between looks the closer waits on its own mailbox (taking nothing), so
  // it counts as waiting too.
  constexpr auto kLook = std::chrono::milliseconds(50);
  const auto nothing = [](const Message&) { return false; };
  patience_ = patience;
  since_.clear();
  for (;;) {
    Closing c = look();
    if (progress) progress(c.left);
    // One refusal calls off the round: the request is withdrawn from the other asked threads too.
    if (!c.refused.empty())
      for (ThreadId id : asked_) withdrawClose(id);
    if (c.left.empty() || !c.refused.empty() || c.onlyWorking()) return c;
    mailbox().take(nothing, std::chrono::steady_clock::now() + kLook);
  }
}

std::string failure(ThreadId id) {
  std::lock_guard<std::mutex> g(reg().m);
  auto it = reg().failures.find(id);
  return it == reg().failures.end() ? std::string() : it->second;
}

std::map<ThreadId, std::string> failures() {
  std::lock_guard<std::mutex> g(reg().m);
  return reg().failures;
}

}  // namespace thread

ThreadId START(std::function<void()> procedure, size_t stack) {
  using namespace thread;
  reapFinished();
  auto rec = std::make_shared<Record>();
  rec->id = reg().next++;
  rec->started = true;
  rec->procedure = std::move(procedure);
  {
    // Registered before the thread runs, so the caller can post to it at once.
    std::lock_guard<std::mutex> g(reg().m);
    reg().live[rec->id] = rec;
  }
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // A smaller request is raised to kMinStack: 1 MiB becomes 8 MiB, while 16 MiB stays.
  pthread_attr_setstacksize(&attr, std::max(stack, kMinStack));
  auto* arg = new std::shared_ptr<Record>(rec);
  const int rc = pthread_create(&rec->th, &attr, body, arg);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    // body() never ran to take over arg, so it is freed here and the record is unregistered again.
    delete arg;
    std::lock_guard<std::mutex> g(reg().m);
    reg().live.erase(rec->id);
    throw std::runtime_error("cannot start a thread");
  }
  return rec->id;
}

ThreadId THREAD() { return thread::self().id; }

}  // namespace tav
