// An exclusive open (packing) succeeds only while no other instance has the
// file open: on this thread, another thread, or in another process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "fixture.h"

namespace tav::store::testing {
namespace {

// Something that keeps the person file open elsewhere until destroyed.
using Holder = std::shared_ptr<void>;

// Another thread opens the file and keeps it open until released; with
// `endOpen` the thread ends with the file still open.
Holder onOtherThread(FileName* name, bool endOpen) {
  struct Held {
    std::promise<void> release;
    std::thread t;
    ~Held() {
      release.set_value();
      t.join();
    }
  };
  auto h = std::make_shared<Held>();
  std::promise<int> opened;
  auto ready = opened.get_future();
  std::future<void> go = h->release.get_future();
  h->t = std::thread([name, endOpen, &opened, go = std::move(go)]() mutable {
    Person_File p(name);
    p.open();
    opened.set_value(errorCode());
    go.wait();
    if (!endOpen) p.close();  // else the thread's end drops it
  });
  EXPECT_EQ(ready.get(), 0);
  if (endOpen) h.reset();  // the thread ends, its file still open
  return h;
}

// A child process opens the file and keeps it open until released.
Holder inOtherProcess(FileName* name) {
  int toChild[2], toParent[2];
  EXPECT_EQ(pipe(toChild), 0);
  EXPECT_EQ(pipe(toParent), 0);
  closeThreadConnection();  // the child must not share this thread's connection
  const pid_t pid = fork();
  if (pid == 0) {
    Person_File p(name);
    p.open();
    const char c = errorCode() == 0 ? 'o' : 'x';
    if (write(toParent[1], &c, 1) != 1) _exit(2);
    char r;
    if (read(toChild[0], &r, 1) != 1) _exit(3);
    _exit(0);
  }
  char c = 0;
  EXPECT_EQ(read(toParent[0], &c, 1), 1);
  EXPECT_EQ(c, 'o');
  struct Child {
    pid_t pid;
    int out, in;
    ~Child() {
      const char r = 'r';
      (void)!write(out, &r, 1);
      int status = 0;
      waitpid(pid, &status, 0);
      close(out);
      close(in);
    }
  };
  close(toChild[0]);
  close(toParent[1]);
  return std::make_shared<Child>(pid, toChild[1], toParent[0]);
}

struct Case {
  const char* what;
  // Runs with the fixture's person file closed; what it returns stays alive
  // while the exclusive open is tried.
  std::function<Holder(Files&)> before;
  int code;
};

const Case kCases[] = {
    {"nobody else", [](Files&) { return Holder(); }, NoError},
    {"another instance on this thread",
     [](Files& f) {
       auto p = std::make_shared<Person_File>(&f.personName);
       p->open();
       return Holder(p);
     },
     NoAccessErr},
    {"another instance opened and closed again",
     [](Files& f) {
       Person_File p(&f.personName);
       p.open();
       p.close();
       return Holder();
     },
     NoError},
    {"two instances, one closed again",
     [](Files& f) {
       auto p = std::make_shared<Person_File>(&f.personName);
       p->open();
       Person_File q(&f.personName);
       q.open();
       q.close();
       return Holder(p);
     },
     NoAccessErr},
    {"another thread", [](Files& f) { return onOtherThread(&f.personName, false); }, NoAccessErr},
    {"a thread that ended with it open", [](Files& f) { return onOtherThread(&f.personName, true); },
     NoError},
    {"another process", [](Files& f) { return inOtherProcess(&f.personName); }, NoAccessErr},
    {"another exclusive instance",
     [](Files& f) {
       auto p = std::make_shared<Person_File>(&f.personName);
       p->openExclusive();
       return Holder(p);
     },
     NoAccessErr},
    {"no such table",
     [](Files& f) {
       f.personName = f.data + "/Person.tps";
       return Holder();
     },
     NoFileErr},
};

TEST(StoreExclusive, FailsWhileAnyOtherInstanceHasTheFileOpen) {
  for (const Case& c : kCases) {
    Files f;  // its line file, and the rate file beside the person file, stay open
    addPerson(f.person, "p1", "first");
    f.person.close();
    Holder h = c.before(f);
    Person_File mine(&f.personName);
    mine.openExclusive();
    EXPECT_EQ(errorCode(), c.code) << c.what << ": " << errorText();
    EXPECT_EQ(mine.isOpen(), c.code == NoError) << c.what;
    if (c.code != NoError) continue;
    mine.set(mine.PERSON_KEY1);
    mine.next();
    EXPECT_EQ(errorCode(), NoError) << c.what;
    EXPECT_EQ(mine.NR.clip(), "p1") << c.what;
    mine.pack();
    EXPECT_EQ(errorCode(), NoError) << c.what;
    // Others open it meanwhile; once it is closed, it can be had again.
    Person_File other(&f.personName);
    other.open();
    EXPECT_EQ(errorCode(), NoError) << c.what;
    other.close();
    mine.close();
    mine.openExclusive();
    EXPECT_EQ(errorCode(), NoError) << c.what << " (again)";
    mine.close();
  }
}

}  // namespace
}  // namespace tav::store::testing
