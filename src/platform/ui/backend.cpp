/*
 * Routes what happens on the screen to the procedure threads that own the windows. A registry maps
 * each window handle to its owning thread; input, timer ticks and user events look the owner up
 * there and are posted to that thread's mailbox under the handle. Answers to requests skip the
 * registry: they go straight to a thread with target 0, where waitAnswer picks them out by request
 * number. A window must be registered before input can reach it, and once it is unregistered
 * deliveries return false.
 */
#include "platform/ui/backend.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "platform/ui/detail.h"

namespace tav::ui {
namespace {

// Held by shared_ptr, so a caller that looked an entry up can go on using it after another thread
// unregisters the window. The thread is set before the entry enters the map, so it is read without
// the lock.
struct Entry {
  ThreadId thread = 0;
  std::atomic<bool> timerQueued{false};
  std::string caption;  // guarded by the registry's lock
};

struct Registry {
  std::mutex m;
  std::unordered_map<WindowHandle, std::shared_ptr<Entry>> windows;
  // Starts at 1 because handle 0 stands for no window and marks answers in the mailbox.
  std::atomic<WindowHandle> next{1};
  std::atomic<uint64_t> nextRequest{1};
  std::atomic<Backend*> backend{nullptr};
};

// Never destroyed: procedure threads may outlive static destruction.
Registry& reg() {
  static Registry* r = new Registry;
  return *r;
}

std::shared_ptr<Entry> entry(WindowHandle h) {
  std::lock_guard<std::mutex> g(reg().m);
  auto it = reg().windows.find(h);
  return it == reg().windows.end() ? nullptr : it->second;
}

// Each step of another station's lock waited out, told to the screen from
// the waiting thread (whatever it was doing: a read, an open, a save).
void lockWaitStep(bool on, bool first) {
  Backend* b = reg().backend.load();
  if (!b) return;
  Notice n;
  n.type = Notice::LockWait;
  n.thread = THREAD();
  // 1 for the first step of a wait, 2 for a later step, 0 when a step ends.
  n.n = on ? (first ? 1 : 2) : 0;
  try {
    b->notify(n);
  } catch (...) {
    // Only a sign for the user: the wait goes on without it.
  }
}

}  // namespace

void Backend::askClose(WindowHandle h) {
  Input in;
  in.ev.kind = Ev::CloseWindow;
  deliver(h, std::move(in));
}

void setBackend(Backend* b) {
  if (b) detail::clearHalt();
  reg().backend = b;
  // Looks the backend up at each call, so after setBackend(nullptr) a close request is simply not
  // passed on.
  thread::setCloseListener([](ThreadId t) {
    if (Backend* now = backend()) now->closeThread(t);
  });
  thread::setOutsideHook(b ? lockWaitStep : nullptr);
}
Backend* backend() { return reg().backend.load(); }

bool deliver(WindowHandle h, Input in) {
  auto e = entry(h);
  return e && thread::post(e->thread, thread::Message{h, std::move(in)});
}

bool deliverTimer(WindowHandle h) {
  auto e = entry(h);
  // The exchange lets one caller through until timerTaken clears the flag; ticks in between are
  // dropped.
  if (!e || e->timerQueued.exchange(true)) return false;
  Input in;
  in.ev.kind = Ev::Timer;
  return thread::post(e->thread, thread::Message{h, std::move(in)});
}

bool answer(ThreadId thread, Answer a) { return thread::post(thread, thread::Message{0, std::move(a)}); }

bool dragRow(WindowHandle src, const std::string& srcList, int row, const std::string& dragId,
             WindowHandle dst, const std::string& dstList) {
  Input in;
  in.ev.kind = Ev::Drag;
  in.ev.control = srcList;
  in.ev.row = row;
  in.ev.dragId = dragId;
  in.dropWindow = dst;
  in.dropControl = dstList;
  return deliver(src, std::move(in));
}

std::string threadCaption(ThreadId thread) {
  std::lock_guard<std::mutex> g(reg().m);
  WindowHandle newest = 0;
  std::string caption;
  // Handles only grow, so the highest is the newest: of windows 3 and 7, the caption of 7 is
  // returned.
  for (auto& [h, e] : reg().windows)
    if (e->thread == thread && h > newest) {
      newest = h;
      caption = e->caption;
    }
  return caption;
}

ThreadId ownerOf(WindowHandle h) {
  auto e = entry(h);
  return e ? e->thread : 0;
}

bool post(WindowHandle h, int code, const std::string& control) {
  Input in;
  in.ev.kind = Ev::User;
  in.ev.code = code;
  in.ev.control = control;
  return deliver(h, std::move(in));
}

namespace detail {

WindowHandle registerWindow(ThreadId owner) {
  auto e = std::make_shared<Entry>();
  e->thread = owner;
  WindowHandle h = reg().next++;
  std::lock_guard<std::mutex> g(reg().m);
  reg().windows[h] = std::move(e);
  return h;
}

void nameWindow(WindowHandle h, const std::string& caption) {
  std::lock_guard<std::mutex> g(reg().m);
  if (auto it = reg().windows.find(h); it != reg().windows.end()) it->second->caption = caption;
}

void unregisterWindow(WindowHandle h) {
  std::lock_guard<std::mutex> g(reg().m);
  reg().windows.erase(h);
}

void timerTaken(WindowHandle h) {
  if (auto e = entry(h)) e->timerQueued = false;
}

uint64_t nextRequestId() { return reg().nextRequest++; }

Answer waitAnswer(uint64_t id) {
  // The pointer form of any_cast yields null for another body type, so other messages fail the
  // test instead of throwing.
  thread::Message m = thread::mailbox().take([id](const thread::Message& m) {
    const Answer* a = std::any_cast<Answer>(&m.body);
    return m.target == 0 && a && a->request == id;
  });
  return std::any_cast<Answer>(m.body);
}

}  // namespace detail
}  // namespace tav::ui
