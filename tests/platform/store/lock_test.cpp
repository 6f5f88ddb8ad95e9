// A lock another station holds past the wait is told as a lock on every
// path: error 32 with the runtime's text, never a file-system error.
#include <gtest/gtest.h>

#include <functional>

#include "fixture.h"
#include "platform/store/read_batch.h"

namespace tav::store::testing {
namespace {

class StoreLocks : public ::testing::Test {
 protected:
  void SetUp() override { wait_ = setLockWait(20); }
  void TearDown() override { setLockWait(wait_); }

 private:
  int wait_ = 0;
};

TEST_F(StoreLocks, ALockHeldPastTheWaitIs32OnEveryPath) {
  // How the other station holds the common directory's database: writing
  // (no one reads or writes) or in a read transaction (no one commits).
  enum Hold { Writing, Reading };
  struct Case {
    const char* what;
    Hold hold;
    std::function<void(Files&)> run;
  } cases[] = {
      {"get",
       Writing,
       [](Files& f) {
         f.person.NR = "1";
         f.person.get(f.person.PERSON_KEY1);
       }},
      {"walk",
       Writing,
       [](Files& f) {
         f.person.set(f.person.PERSON_KEY2);
         f.person.next();
       }},
      {"re-read by position", Writing, [](Files& f) { f.person.reget(f.person.position()); }},
      {"reads in a batch",
       Writing,
       [](Files& f) {
         ReadBatch batch;
         f.person.set(f.person.PERSON_KEY1);
         f.person.next();
       }},
      {"add", Writing, [](Files& f) { addPerson(f.person, "2", "b"); }},
      {"put",
       Writing,
       [](Files& f) {
         f.person.NAVN = "changed";
         f.person.put();
       }},
      {"erase", Writing, [](Files& f) { f.person.erase(); }},
      {"begin", Writing, [](Files& f) { begin({&f.person}, 0); }},
      {"commit",
       Reading,
       [](Files& f) {
         begin({&f.person}, 0);
         ASSERT_EQ(errorCode(), 0) << errorText();
         f.person.NAVN = "changed";
         f.person.put();
         ASSERT_EQ(errorCode(), 0) << errorText();
         commit();
         const int e = errorCode();
         const std::string file = errorFile(), text = fileErrorText();
         rollback();
         setError(e, file, "", text);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files f;
    addPerson(f.person, "1", "a");
    ASSERT_EQ(errorCode(), 0);
    {
      RawDb other(f.common);
      ASSERT_EQ(other.exec(c.hold == Writing ? "BEGIN EXCLUSIVE" : "BEGIN; SELECT count(*) FROM Person"),
                SQLITE_OK)
          << other.error();
      c.run(f);
      EXPECT_EQ(errorCode(), IsLockedErr) << errorText() << " / " << fileErrorText();
      EXPECT_EQ(errorText(), "File Is Locked");
      other.exec("ROLLBACK");
    }
    // Once the other station lets go, the same station goes on.
    f.person.NR = "1";
    f.person.get(f.person.PERSON_KEY1);
    EXPECT_EQ(errorCode(), 0) << errorText();
  }
}

// A lock met is known by its directory, whichever path met it (a begin over
// several directories finds the one held). Once told, it counts as told
// until its directory is read or written again, by any thread; reads in
// another directory change nothing.
TEST_F(StoreLocks, ALockToldCountsAsToldUntilItsDirectoryIsReadAgain) {
  struct Case {
    const char* what;
    std::function<void(Files&)> meet;
  } cases[] = {
      {"get",
       [](Files& f) {
         f.person.NR = "1";
         f.person.get(f.person.PERSON_KEY1);
       }},
      {"add", [](Files& f) { addPerson(f.person, "2", "b"); }},
      {"begin over both directories", [](Files& f) { begin({&f.line, &f.person}, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files f;
    addPerson(f.person, "1", "a");
    addLine(f.line, "1", "10");
    RawDb dataStation(f.data);
    ASSERT_EQ(dataStation.exec("BEGIN EXCLUSIVE"), SQLITE_OK) << dataStation.error();
    f.line.set(f.line.LINE_KEY);
    f.line.next();
    const LockPlace data = lockPlace();
    dataStation.exec("ROLLBACK");
    ASSERT_NE(data, nullptr);

    RawDb other(f.common);
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK) << other.error();
    c.meet(f);
    ASSERT_EQ(errorCode(), IsLockedErr) << errorText();
    const LockPlace common = lockPlace();
    ASSERT_NE(common, nullptr);
    EXPECT_NE(common, data);
    EXPECT_FALSE(toldBefore(common));
    lockTold(common);
    EXPECT_TRUE(toldBefore(common));
    f.line.set(f.line.LINE_KEY);
    f.line.next();
    ASSERT_EQ(errorCode(), 0) << errorText();
    EXPECT_TRUE(toldBefore(common)) << "a read in another directory";
    f.person.NR = "1";
    f.person.get(f.person.PERSON_KEY1);
    EXPECT_TRUE(toldBefore(common)) << "the lock still held";
    other.exec("ROLLBACK");
    onThread([&f] {
      f.person.NR = "1";
      f.person.get(f.person.PERSON_KEY1);
    });
    EXPECT_FALSE(toldBefore(common)) << "read again on another thread";
  }
}

}  // namespace
}  // namespace tav::store::testing
