// Threads: each has its own connection and its own instances of per-thread
// files; a record changed through another connection is caught by watch.
#include <gtest/gtest.h>

#include <thread>

#include "fixture.h"

namespace tav::store::testing {
namespace {

TEST(StoreThreads, EachThreadKeepsItsOwnCurrentRecord) {
  Files f;
  for (const char* nr : {"1", "2", "3"}) addPerson(f.person, nr, "x");
  f.person.set(f.person.PERSON_KEY1);
  f.person.next();  // this thread stands on "1"

  std::string other;
  onThread([&] {
    Person_File p(&f.personName);  // the thread's own instance
    p.open();
    p.set(p.PERSON_KEY1);
    p.next();
    p.next();
    p.NAVN = "by thread";
    p.put();
    other = p.NR.clip() + (errorCode() == 0 ? " ok" : " " + errorText());
    p.close();
  });
  EXPECT_EQ(other, "2 ok");
  EXPECT_EQ(errorCode(), 0);  // the error state is per thread too
  EXPECT_EQ(f.person.NR.clip(), "1");
  f.person.next();
  EXPECT_EQ(f.person.NR.clip(), "2");
  EXPECT_EQ(f.person.NAVN.clip(), "by thread");
}

TEST(StoreThreads, WatchedRecordChangedElsewhereGives89) {
  struct Case {
    const char* what;
    bool watch;
    bool erase;
    int code;
  };
  const Case cases[] = {
      {"watched put", true, false, RecordChangedErr},
      {"watched erase", true, true, RecordChangedErr},
      {"unwatched put overwrites", false, false, NoError},
  };
  for (const Case& c : cases) {
    Files f;
    addPerson(f.person, "1", "original");
    if (c.watch) f.person.watch();
    f.person.NR = "1";
    f.person.get(f.person.PERSON_KEY1);
    onThread([&] {
      Person_File p(&f.personName);
      p.open();
      p.NR = "1";
      p.get(p.PERSON_KEY1);
      p.NAVN = "theirs";
      p.put();
      ASSERT_EQ(errorCode(), 0);
    });
    f.person.NAVN = "mine";
    if (c.erase)
      f.person.erase();
    else
      f.person.put();
    EXPECT_EQ(errorCode(), c.code) << c.what;
    // After 89 the record is read again and the change succeeds.
    if (c.code == RecordChangedErr) {
      f.person.watch();
      f.person.reget(f.person.position());
      EXPECT_EQ(f.person.NAVN.clip(), "theirs");
      f.person.put();
      EXPECT_EQ(errorCode(), 0) << c.what;
    }
  }
}

TEST(StoreThreads, WatchedRecordErasedElsewhereGives89) {
  Files f;
  addPerson(f.person, "1", "x");
  f.person.watch();
  f.person.reget(f.person.position());
  onThread([&] {
    Person_File p(&f.personName);
    p.open();
    p.NR = "1";
    p.get(p.PERSON_KEY1);
    p.erase();
  });
  f.person.put();
  EXPECT_EQ(errorCode(), RecordChangedErr);
}

// A file declared shared: one buffer and open state for every thread.
const FileDecl kSharedDecl = {"Person", "PER", "Person.tps", Directory::Data, true, 40,
                              kPersonFields, 3, kPersonKeys, 2, nullptr, 0};
struct SharedPerson : File, PersonRecord {
  explicit SharedPerson(FileName* n) : File(kSharedDecl, static_cast<PersonRecord*>(this), nullptr, n) {
    clear();
  }
  Key PERSON_KEY1{*this, 0};
};

// Each thread holds the shared file over its sequence (clear, fill, add;
// get and copy out): no other thread's call comes in between.
TEST(StoreThreads, SharedFileServesEveryThreadThroughItsOwnConnection) {
  Files f;
  SharedPerson s(&f.personName);
  s.open();
  std::vector<std::thread> ts;
  for (int t = 0; t < 4; ++t)
    ts.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        const std::string nr = std::to_string(t * 100 + i);
        {
          Hold h(s);
          s.clear();
          s.NR = nr;
          s.NAVN = "Person " + nr;
          s.add();
          EXPECT_EQ(errorCode(), 0);
        }
        PersonRecord copy;
        {
          Hold h(s);
          s.clear();
          s.NR = nr;
          s.get(s.PERSON_KEY1);
          EXPECT_EQ(errorCode(), 0);
          copy = s;
        }
        EXPECT_EQ(copy.NAVN.clip(), "Person " + nr);
      }
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(s.records(), 100u);
  s.set(s.PERSON_KEY1);
  for (s.next(); errorCode() == 0; s.next()) EXPECT_EQ(s.NAVN.clip(), "Person " + s.NR.clip());
  s.close();
}

FileName gEndName;
thread_local Person_File tEndPerson{&gEndName};

TEST(StoreThreads, AThreadMayEndWithItsFilesOpen) {
  Files f;
  addPerson(f.person, "1", "x");
  gEndName = f.personName.get();
  std::string seen;
  onThread([&] {
    // The thread's connection opens before tEndPerson is made, so the file
    // is destroyed first at the thread's end; both orders must be safe.
    Person_File first(&f.personName);
    first.open();
    tEndPerson.open();
    tEndPerson.set();
    tEndPerson.next();
    seen = tEndPerson.NR.clip();
    tEndPerson.stream();
    addPerson(tEndPerson, "2", "streamed");
  });  // tEndPerson ends still open and streaming
  EXPECT_EQ(seen, "1");
  EXPECT_EQ(f.person.records(), 2u);  // what was streamed is kept
}

}  // namespace
}  // namespace tav::store::testing
