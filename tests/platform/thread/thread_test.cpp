#include "platform/thread/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include "wait_until.h"

using namespace std::chrono_literals;
using tav::ThreadId;
using tav::thread::Mailbox;
using tav::thread::Message;
using tav::testing::WaitUntil;

namespace {

constexpr auto kWait = 5s;

bool isInt(const Message& m) { return m.body.type() == typeid(int); }
bool isClose(const Message& m) { return m.body.type() == typeid(tav::thread::CloseRequest); }

// Sends `value` back to `to` and returns.
void reply(ThreadId to, int value) { tav::thread::post(to, Message{0, value}); }

int receiveInt() { return std::any_cast<int>(tav::thread::mailbox().take(isInt).body); }

}  // namespace

TEST(Thread, StartRunsOnANewThreadWithFreshThreadLocals) {
  static thread_local int counter = 0;
  counter = 41;  // the test thread's copy; started threads must not see it
  const ThreadId me = tav::THREAD();
  auto proc = [me] {
    ++counter;
    reply(me, counter);
    reply(me, static_cast<int>(tav::THREAD() != me));
  };
  ThreadId a = tav::START(proc, 25000);
  ThreadId b = tav::START(proc, 35000);
  EXPECT_NE(a, b);
  // Each thread sends its counter (1: its own copy started at 0) and 1 for
  // "not the caller's thread".
  EXPECT_EQ(receiveInt() + receiveInt() + receiveInt() + receiveInt(), 4);
  EXPECT_TRUE(tav::thread::join(a, kWait));
  EXPECT_TRUE(tav::thread::join(b, kWait));
  EXPECT_EQ(counter, 41);
}

TEST(Thread, PostingBetweenThreadsAndSelectiveTake) {
  const ThreadId me = tav::THREAD();
  // The worker takes a text message first although ints arrive before it;
  // the ints must keep their order.
  ThreadId w = tav::START([me] {
    auto& mb = tav::thread::mailbox();
    auto text = mb.take([](const Message& m) { return m.body.type() == typeid(std::string); });
    reply(me, static_cast<int>(std::any_cast<std::string>(text.body).size()));
    reply(me, std::any_cast<int>(mb.take(isInt).body));
    reply(me, std::any_cast<int>(mb.take(isInt).body));
  });
  EXPECT_TRUE(tav::thread::post(w, Message{0, 1}));
  EXPECT_TRUE(tav::thread::post(w, Message{0, 2}));
  EXPECT_TRUE(tav::thread::post(w, Message{0, std::string("abc")}));
  EXPECT_EQ(receiveInt(), 3);
  EXPECT_EQ(receiveInt(), 1);
  EXPECT_EQ(receiveInt(), 2);
  EXPECT_TRUE(tav::thread::join(w, kWait));
  EXPECT_FALSE(tav::thread::post(w, Message{0, 4})) << "an ended thread takes no posts";
  EXPECT_EQ(tav::thread::mailboxOf(w), nullptr);
}

TEST(Thread, IdleMeansWaitingWithNothingToTake) {
  const ThreadId me = tav::THREAD();
  std::atomic<int> seen{0};
  ThreadId w = tav::START([&seen, me] {
    auto& mb = tav::thread::mailbox();
    while (std::any_cast<int>(mb.take(isInt).body) != 0) ++seen;
    reply(me, -1);
  });
  auto mb = tav::thread::mailboxOf(w);
  ASSERT_NE(mb, nullptr);
  ASSERT_TRUE(mb->waitIdle(kWait));
  // A message the worker does not take leaves it idle; one it takes is
  // handled before it is idle again.
  mb->post(Message{0, std::string("ignored")});
  ASSERT_TRUE(mb->waitIdle(kWait));
  EXPECT_EQ(seen, 0);
  mb->post(Message{0, 5});
  ASSERT_TRUE(mb->waitIdle(kWait));
  EXPECT_EQ(seen, 1);
  mb->post(Message{0, 0});
  EXPECT_EQ(receiveInt(), -1);
  EXPECT_TRUE(tav::thread::join(w, kWait));
  EXPECT_TRUE(mb->idle()) << "an ended owner counts as idle";
}

TEST(Thread, BusyCountsTheOwnersWorkNotItsWaits) {
  // The worker works (spins) for the microseconds each message asks.
  ThreadId w = tav::START([] {
    auto& mb = tav::thread::mailbox();
    for (int us; (us = std::any_cast<int>(mb.take(isInt).body)) != 0;) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
      while (std::chrono::steady_clock::now() < until) {
      }
    }
  });
  auto mb = tav::thread::mailboxOf(w);
  ASSERT_NE(mb, nullptr);
  ASSERT_TRUE(mb->waitIdle(kWait));
  const auto idle = mb->busy();
  mb->post(Message{0, std::string("ignored")});
  ASSERT_TRUE(mb->waitIdle(kWait));
  // Time passes while the owner waits; none of it is the owner's.
  const auto waiting = mb->busy();
  const auto since = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - since < 3ms) {
  }
  EXPECT_TRUE(mb->idle());
  EXPECT_EQ(mb->busy(), waiting) << "a waiting owner's time does not grow";
  mb->post(Message{0, 2000});
  ASSERT_TRUE(mb->waitIdle(kWait));
  EXPECT_GE(mb->busy() - idle, 2ms) << "the work done for a message is counted once it is idle again";
  mb->post(Message{0, 0});
  EXPECT_TRUE(tav::thread::join(w, kWait));
}

TEST(Thread, CloseAllAsksEveryThreadAndJoinsThem) {
  auto waitForClose = [] {
    tav::thread::mailbox().take(isClose);
    if (!tav::thread::closeRequested()) throw std::logic_error("flag not set");
  };
  ThreadId a = tav::START(waitForClose);
  ThreadId b = tav::START(waitForClose);
  EXPECT_TRUE(tav::thread::closeAll(kWait).empty());
  EXPECT_TRUE(tav::thread::ended(a));
  EXPECT_TRUE(tav::thread::ended(b));
  EXPECT_EQ(tav::thread::failure(a), "");
  // A thread that ignores the request is reported, not waited for forever.
  ThreadId stubborn = tav::START([] { tav::thread::mailbox().take(isInt); });
  EXPECT_EQ(tav::thread::closeAll(1ms), std::vector<ThreadId>{stubborn});
  tav::thread::post(stubborn, Message{0, 1});
  EXPECT_TRUE(tav::thread::join(stubborn, kWait));
  EXPECT_TRUE(tav::thread::running().empty());
}

// The exit's round: a thread that waits on its mailbox (for its user) is
// waited for past any patience, and so is everybody else meanwhile: a
// thread that works without waiting is named only once nothing else is
// left, and not at all when the user's answer refuses. A thread a closing
// one starts is asked too; a refusal ends the round and clears the
// thread's close flag.
TEST(Thread, CloseRoundWaitsOnWaitersNamesWorkersAndStopsAtARefusal) {
  enum Answer { Goes, Refuses };
  for (const Answer answer : {Goes, Refuses}) {
    SCOPED_TRACE(answer == Goes ? "the user lets the window go" : "the user keeps the window");
    std::atomic<bool> spin{true};
    const ThreadId user = tav::START([] {
      tav::thread::mailbox().take(isClose);
      if (receiveInt() == Goes) return;  // the user's answer to the closing question
      tav::thread::refuseClose();
      receiveInt();
    });
    const ThreadId worker = tav::START([&spin] {
      while (spin) {
      }
    });
    tav::thread::CloseRound round;
    // The user's window has taken the request and asks its user: from here
    // on the thread waits, however late a busy machine let it get there.
    ASSERT_TRUE(WaitUntil([&] { return tav::thread::waiting(user); }));
    // The user answers only after many a patience has run out. The answer
    // is in (the thread ended, or refused) before the round looks again: a
    // thread slow to act on its answer would be working past the patience.
    int looks = 0;
    const auto c = round.wait(20ms, [&](const std::vector<ThreadId>&) {
      if (++looks != 8) return;
      reply(user, answer);
      EXPECT_TRUE(WaitUntil([&] {
        return answer == Goes ? tav::thread::ended(user) : tav::thread::closeRefused(user);
      }));
    });
    EXPECT_GE(looks, 8) << "the worker was named while the user was still asked";
    if (answer == Goes) {
      ASSERT_TRUE(tav::thread::join(user, kWait));
      EXPECT_EQ(c.working, std::vector<ThreadId>{worker});
      EXPECT_TRUE(c.refused.empty());
      EXPECT_EQ(c.left, std::vector<ThreadId>{worker});
    } else {
      EXPECT_EQ(c.refused, std::vector<ThreadId>{user});
    }
    spin = false;
    ASSERT_TRUE(tav::thread::join(worker, kWait));
    if (answer == Refuses) {
      reply(user, 0);
      ASSERT_TRUE(tav::thread::join(user, kWait));
    }
  }

  const ThreadId starter = tav::START([] {
    tav::thread::mailbox().take(isClose);
    tav::START([] { tav::thread::mailbox().take(isClose); });
  });
  EXPECT_TRUE(tav::thread::CloseRound().wait(kWait).left.empty()) << "the started thread was asked too";
  EXPECT_TRUE(tav::thread::ended(starter));

  std::atomic<bool> flagAfter{true};
  const ThreadId keeper = tav::START([&flagAfter] {
    tav::thread::mailbox().take(isClose);
    tav::thread::refuseClose();
    flagAfter = tav::thread::closeRequested();
    receiveInt();
  });
  const auto kept = tav::thread::CloseRound().wait(kWait);
  EXPECT_EQ(kept.refused, std::vector<ThreadId>{keeper});
  EXPECT_TRUE(tav::thread::closeRefused(keeper));
  reply(keeper, 1);
  ASSERT_TRUE(tav::thread::join(keeper, kWait));
  EXPECT_FALSE(flagAfter);
}

// A refused exit takes its close back from every other thread it asked: one
// at work meanwhile finds neither the flag nor the request once its work
// is done, and would otherwise close its windows then by itself.
TEST(Thread, ARefusedRoundWithdrawsItsCloseFromTheThreadsThatHaveNotAnswered) {
  std::atomic<bool> spin{true}, flagAfter{true}, requestAfter{true};
  const ThreadId keeper = tav::START([] {
    tav::thread::mailbox().take(isClose);
    tav::thread::refuseClose();
    receiveInt();
  });
  const ThreadId worker = tav::START([&] {
    while (spin) {
    }
    flagAfter = tav::thread::closeRequested();
    requestAfter = tav::thread::mailbox().tryTake(isClose).has_value();
  });
  EXPECT_EQ(tav::thread::CloseRound().wait(kWait).refused, std::vector<ThreadId>{keeper});
  spin = false;
  ASSERT_TRUE(tav::thread::join(worker, kWait));
  EXPECT_FALSE(flagAfter);
  EXPECT_FALSE(requestAfter);
  reply(keeper, 1);
  ASSERT_TRUE(tav::thread::join(keeper, kWait));
}

TEST(Thread, HooksRunOnTheThreadAlsoWhenTheProcedureFails) {
  static std::mutex m;
  static std::map<ThreadId, std::string> trace;
  static bool installed = false;
  if (!installed) {
    installed = true;
    tav::thread::onThreadStart([] {
      std::lock_guard<std::mutex> g(m);
      trace[tav::THREAD()] += "start;";
    });
    tav::thread::onThreadEnd([] {
      std::lock_guard<std::mutex> g(m);
      trace[tav::THREAD()] += "end;";
    });
  }
  struct Case {
    const char* name;
    std::function<void()> proc;
    std::string failure;
  };
  const Case cases[] = {
      {"returns", [] {}, ""},
      {"throws", [] { throw std::runtime_error("disk full"); }, "disk full"},
      {"halts", [] { throw tav::thread::Halted{}; }, ""},
  };
  for (const auto& c : cases) {
    ThreadId id = tav::START(c.proc);
    ASSERT_TRUE(tav::thread::join(id, kWait)) << c.name;
    std::lock_guard<std::mutex> g(m);
    EXPECT_EQ(trace[id], "start;end;") << c.name;
    EXPECT_EQ(tav::thread::failure(id), c.failure) << c.name;
  }
}
