// The watch between two stations (two threads, each with its own instance of
// the file): which version a write is checked against, and that a position
// once given is never given again.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "fixture.h"

namespace tav::store::testing {
namespace {

// Another station changes (or erases) person `nr`.
void theyChange(Files& f, const char* nr, const char* navn) {
  // The thread opens its own instance on the same file name and reads the record first, since put
  // writes whatever record is current. A failed ASSERT inside the lambda leaves only the lambda,
  // not the calling test.
  onThread([&] {
    Person_File p(&f.personName);
    p.open();
    p.NR = nr;
    p.get(p.PERSON_KEY1);
    p.NAVN = navn;
    p.put();
    ASSERT_EQ(errorCode(), 0);
  });
}
void theyErase(Files& f, const char* nr) {
  onThread([&] {
    Person_File p(&f.personName);
    p.open();
    p.NR = nr;
    p.get(p.PERSON_KEY1);
    p.erase();
    ASSERT_EQ(errorCode(), 0);
  });
}

// watch() goes before the get it applies to. A later get without it still fills the buffer but
// does not replace the watched version, which is what the cases below rest on.
void readWatched(Person_File& p, const char* nr) {
  p.NR = nr;
  p.watch();
  p.get(p.PERSON_KEY1);
  ASSERT_EQ(errorCode(), 0);
}
void readPlain(Person_File& p, const char* nr) {
  p.NR = nr;
  p.get(p.PERSON_KEY1);
  ASSERT_EQ(errorCode(), 0);
}

// Each case starts on fresh files with "1" read under watch, so the version known at that point is
// the one holding "original". `between` then moves the stored or the known version, and `write`
// shows which of them the check used.
TEST(StoreWatch, AWriteIsCheckedAgainstTheVersionLastReadUnderWatchOrWrittenHere) {
  struct Case {
    const char* what;
    std::function<void(Files&)> between;  // after this station's watched read of "1"
    std::function<void(Files&)> write;    // this station's write
    int code;
    const char* stored;  // NAVN of "1" afterwards ("" when gone)
  };
  const auto put = [](Files& f) {
    f.person.NAVN = "mine";
    f.person.put();
  };
  // setCurrent: the record "1" was read under watch, another read since.
  Position one = 0;
  // The position is taken while "1" is still current, because addPerson makes the new record
  // current. Afterwards both the buffer and the current record are those of "2".
  const auto readTwo = [&one](Files& f) {
    one = f.person.position();
    addPerson(f.person, "2", "two");
    readPlain(f.person, "2");
  };
  // No read of "1" happens here, so the check can only use the version from the earlier watched
  // read. `one` is shared by all cases, so readTwo has to run first in the same case.
  const auto putOne = [&one, put](Files& f) {
    f.person.setCurrent(one);
    f.person.NR = "1";  // the buffer holds the record to write again
    put(f);
  };
  const Case cases[] = {
      {"nobody else wrote", [](Files&) {}, put, NoError, "mine"},
      {"they changed it", [](Files& f) { theyChange(f, "1", "theirs"); }, put, RecordChangedErr,
       "theirs"},
      {"they changed it, and a plain re-read here does not hide that",
       [](Files& f) {
         // The plain read puts "theirs" in the buffer, yet the put is refused: the watched version
         // is still that of "original".
         theyChange(f, "1", "theirs");
         readPlain(f.person, "1");
       },
       put, RecordChangedErr, "theirs"},
      {"they changed it, a walk here read it again",
       [](Files& f) {
         theyChange(f, "1", "theirs");
         f.person.set(f.person.PERSON_KEY1);
         f.person.next();
       },
       put, RecordChangedErr, "theirs"},
      {"they changed it, a re-read under watch takes their version",
       [](Files& f) {
         theyChange(f, "1", "theirs");
         readWatched(f.person, "1");
       },
       put, NoError, "mine"},
      {"this station's own write moves the version on",
       [](Files& f) {
         // The first put makes the stored version differ from the one read under watch. The second
         // passes only because the put also moved the known version on.
         f.person.NAVN = "first";
         f.person.put();
         ASSERT_EQ(errorCode(), 0);
       },
       put, NoError, "mine"},
      {"a write rolled back takes its version back",
       [](Files& f) {
         // The put inside the transaction moves the known version on, and the rollback restores
         // the old record, so the known version has to go back with it. The get afterwards is a
         // plain one and would not repair it.
         begin({&f.person}, 1);
         f.person.NAVN = "undone";
         f.person.put();
         ASSERT_EQ(errorCode(), 0);
         rollback();
         f.person.NR = "1";
         f.person.get(f.person.PERSON_KEY1);
       },
       put, NoError, "mine"},
      {"they erased it", [](Files& f) { theyErase(f, "1"); }, put, RecordChangedErr, ""},
      {"they changed it, this station erases", [](Files& f) { theyChange(f, "1", "theirs"); },
       [](Files& f) { f.person.erase(); }, RecordChangedErr, "theirs"},
      {"putRead is checked against the plain read, not the watched one",
       [](Files& f) {
         // The same steps before a put end in RecordChangedErr; putRead passes because the plain
         // read already saw "theirs".
         theyChange(f, "1", "theirs");
         readPlain(f.person, "1");
       },
       [](Files& f) {
         f.person.NAVN = "posted";
         f.person.putRead();
       },
       NoError, "posted"},
      {"made current again after another read, the record is written, checked as read", readTwo, putOne,
       NoError, "mine"},
      {"made current again, they changed it", [&](Files& f) {
         readTwo(f);
         theyChange(f, "1", "theirs");
       },
       putOne, RecordChangedErr, "theirs"},
      {"made current again, they erased it", [&](Files& f) {
         readTwo(f);
         theyErase(f, "1");
       },
       putOne, RecordChangedErr, ""},
      {"an unwatched station overwrites, as before",
       [](Files& f) {
         // Another instance of this thread that never watched.
         Person_File p(&f.personName);
         // This instance's put goes through although the record changed after its read, and
         // although f.person, on the same thread, holds a watched version of it. The closing
         // watched read leaves NoError for the loop to check, as this case's own write does
         // nothing.
         p.open();
         readPlain(p, "1");
         theyChange(f, "1", "theirs");
         p.NAVN = "mine";
         p.put();
         ASSERT_EQ(errorCode(), 0);
         readWatched(f.person, "1");
       },
       [](Files&) {}, NoError, "mine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files f;
    addPerson(f.person, "1", "original");
    readWatched(f.person, "1");
    c.between(f);
    c.write(f);
    // Checked before `check` is opened, because its open and get set the error code anew.
    EXPECT_EQ(errorCode(), c.code);
    Person_File check(&f.personName);
    check.open();
    check.NR = "1";
    check.get(check.PERSON_KEY1);
    EXPECT_EQ(errorCode() == 0 ? check.NAVN.clip() : std::string(), c.stored);
  }
}

TEST(StoreWatch, APositionIsNeverGivenAgain) {
  Files f;
  addPerson(f.person, "1", "a");
  addPerson(f.person, "2", "b");
  const Position two = f.person.position();
  // The station that read "2" keeps its position.
  Person_File holder(&f.personName);
  holder.open();
  holder.watch();
  holder.reget(two);
  ASSERT_EQ(errorCode(), 0);

  // "2" held the highest position. If that were given again, "3" would land on it, and the
  // holder's reget(two) would read "3" instead of failing.
  theyErase(f, "2");
  addPerson(f.person, "3", "c");  // would have taken the last position
  EXPECT_GT(f.person.position(), two);
  holder.NAVN = "stale";
  holder.put();
  EXPECT_EQ(errorCode(), RecordChangedErr);
  holder.reget(two);
  EXPECT_EQ(errorCode(), RecNotFoundErr);
  f.person.NR = "3";
  f.person.get(f.person.PERSON_KEY1);
  EXPECT_EQ(f.person.NAVN.clip(), "c");
}

TEST(StoreWatch, ADataSetMadeBeforePositionsWereKeptOpensAndKeepsThem) {
  Files f;
  addPerson(f.person, "1", "a");
  addPerson(f.person, "2", "b");
  const Position two = f.person.position();
  f.person.close();
  // The positions table is made when a directory is attached, so the thread's connection must go
  // before the table is dropped; the open below then attaches afresh.
  closeThreadConnection();
  {
    RawDb db(f.common);
    ASSERT_EQ(db.exec("DROP TABLE \"_tav_positions\""), SQLITE_OK);
  }
  f.person.open();
  ASSERT_EQ(errorCode(), 0);
  f.person.reget(two);
  f.person.erase();
  ASSERT_EQ(errorCode(), 0);
  addPerson(f.person, "3", "c");
  EXPECT_GT(f.person.position(), two);
}

}  // namespace
}  // namespace tav::store::testing

namespace tav::store::testing {
namespace {

// A file closed and opened on another data set: what this station knew of
// the first database's records does not judge its writes in the second,
// where the same positions hold other records.
TEST(StoreWatch, VersionsKnownOfOneDatabaseDoNotJudgeAnother) {
  TempDir tmp;
  const std::string a = tmp.sub("a"), b = tmp.sub("b");
  // The instance keeps a pointer to this name, so assigning it while the file is closed sends the
  // same instance to the other data set.
  FileName name;
  Person_File p(&name);
  for (const std::string& dir : {a, b}) {
    name = dir + "/Person.tps";
    p.create();
    p.open();
    addPerson(p, "1", dir == a ? "first" : "other");
    p.close();
  }
  name = a + "/Person.tps";
  p.open();
  readWatched(p, "1");
  p.NAVN = "changed";
  p.put();
  ASSERT_EQ(errorCode(), 0);
  p.close();

  name = b + "/Person.tps";
  p.open();
  // A plain read, so nothing is watched in b. A version left over from a for the same position
  // would make the put below fail with RecordChangedErr.
  readPlain(p, "1");
  p.NAVN = "mine";
  p.put();
  EXPECT_EQ(errorCode(), 0);
  p.close();
  EXPECT_EQ(RawDb(b).text("SELECT NAVN FROM Person"), "mine");
}

}  // namespace
}  // namespace tav::store::testing
