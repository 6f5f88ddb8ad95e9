// The error codes the program tells apart, each from the situation that
// causes it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <vector>
#include <fstream>
#include <functional>

#include "fixture.h"

namespace tav::store::testing {
namespace {

// `run` starts with p1 as the person file's current record and must make the failing call last,
// since the test reads the error left after it. `what` only names the case in messages.
struct Case {
  const char* what;
  std::function<void(Files&)> run;
  int code;
};

// The close is needed: opening a file that is already open gives IsOpenErr, whatever else is
// wrong.
void reopenPerson(Files& f) {
  f.person.close();
  f.person.open();
}

const Case kCases[] = {
    {"open, no database in the directory",
     [](Files& f) {
       // The new name counts from the next open, so the cases that change it reopen the file.
       f.personName = f.tmp.sub("empty") + "\\Person.tps";
       reopenPerson(f);
     },
     NoFileErr},
    {"open, database without the table",
     [](Files& f) {
       // This directory has a database, but the person table is in another one, so a missing table
       // gives the same code as a missing database.
       f.personName = f.data + "\\Person.tps";
       reopenPerson(f);
     },
     NoFileErr},
    {"open, directory missing",
     [](Files& f) {
       f.personName = f.tmp.path() + "/nowhere/Person.tps";
       reopenPerson(f);
     },
     NoFileErr},
    {"open, already open", [](Files& f) { f.person.open(); }, IsOpenErr},
    {"open, columns differ",
     [](Files& f) {
       // Changes the table behind the file's back, so it no longer has the columns the program
       // declares.
       RawDb(f.common).exec("ALTER TABLE Person ADD COLUMN EKSTRA TEXT");
       reopenPerson(f);
     },
     BadFileErr},
    {"open, not a database",
     [](Files& f) {
       const std::string dir = f.tmp.sub("junk");
       // The database file is there but does not start with SQLite's header, so it is bad, not
       // missing.
       std::ofstream(dir + "/Tavrik.db") << std::string(4096, 'x');
       f.personName = dir + "/Person.tps";
       reopenPerson(f);
     },
     BadFileErr},
    {"open, key missing",
     [](Files& f) {
       RawDb(f.common).exec("DROP INDEX PERSON_KEY2");
       reopenPerson(f);
     },
     BadKeyErr},
    {"open, key with other columns",
     [](Files& f) {
       RawDb db(f.common);
       // The key is made again under its old name with another column, so a check of the name
       // alone would let it through.
       db.exec("DROP INDEX PERSON_KEY2");
       db.exec("CREATE INDEX PERSON_KEY2 ON Person(REG_DATO)");
       reopenPerson(f);
     },
     BadKeyErr},
    {"next past the end",
     [](Files& f) {
       // The file holds one record: the first next() reads it and the second runs past the end.
       f.person.set(f.person.PERSON_KEY1);
       f.person.next();
       f.person.next();
     },
     NoRecErr},
    {"get, no such key value",
     [](Files& f) {
       f.person.NR = "nope";
       f.person.get(f.person.PERSON_KEY1);
     },
     RecNotFoundErr},
    {"add, duplicate key", [](Files& f) { addPerson(f.person, "p1", "again"); }, DupKeyErr},
    {"put, no current record",
     [](Files& f) {
       // Opening again leaves no record read, so put() has nothing to write back.
       f.person.close();
       f.person.open();
       f.person.put();
     },
     NoRecErr},
    {"put, record erased by another instance",
     [](Files& f) {
       // Here a current record exists but its row is gone, which is told apart from having none:
       // RecNotFoundErr, not NoRecErr.
       Person_File other(&f.personName);
       other.open();
       other.NR = "p1";
       other.get(other.PERSON_KEY1);
       other.erase();
       f.person.put();
     },
     RecNotFoundErr},
    {"read, file not open",
     [](Files& f) {
       f.person.close();
       f.person.set();
     },
     NotOpenErr},
    {"add, value the database refuses",
     [](Files& f) {
       f.line.clear();
       f.line.OPPDRAG_NR = "1";
       // SQLite stores NaN as NULL, which a NOT NULL column refuses.
       f.line.SATS = std::nan("");
       f.line.add();
     },
     FileSystemErr},
};

TEST(StoreErrors, EachSituationGivesItsCode) {
  for (const Case& c : kCases) {
    // New files for each case, because the cases drop keys, change columns and rename.
    Files f;
    addPerson(f.person, "p1", "first");  // the current record
    // Makes sure that the code read below comes from the case and not from the setup.
    ASSERT_EQ(errorCode(), 0);
    c.run(f);
    EXPECT_EQ(errorCode(), c.code) << c.what << ": " << errorText() << " / " << fileErrorText();
    EXPECT_EQ(errorText(), standardErrorText(c.code)) << c.what;
    EXPECT_FALSE(errorFile().empty()) << c.what;
  }
}

TEST(StoreErrors, DriverFailureCarriesTheDatabaseCodeAndText) {
  Files f;
  f.line.clear();
  f.line.SATS = std::nan("");
  f.line.add();
  ASSERT_EQ(errorCode(), FileSystemErr);
  // The extended SQLite code, as decimal text; it says which kind of constraint failed.
  EXPECT_EQ(fileErrorCode(), std::to_string(SQLITE_CONSTRAINT_NOTNULL));
  EXPECT_NE(fileErrorText().find("SATS"), std::string::npos) << fileErrorText();
  EXPECT_EQ(errorFile(), "Line");
  // A call that succeeds clears both the code and the driver's text.
  f.line.records();
  EXPECT_EQ(errorCode(), 0);
  EXPECT_EQ(fileErrorText(), "");
}

// A database that is there but cannot be opened now (the process out of
// file handles) is a failure, never a missing file: the open that answered
// "no file" would have its caller create the file, over what it holds.
TEST(StoreErrors, AnExistingDatabaseThatCannotBeOpenedIsNoMissingFile) {
  Files f;
  addPerson(f.person, "1", "a");
  f.person.close();
  // With the old connection gone, opening the person file later has to open its database anew,
  // which takes a file handle.
  closeThreadConnection();
  f.line.close();
  f.line.open();  // the thread's connection, with data/ attached; common/ is not
  ASSERT_EQ(errorCode(), 0);
  rlimit was{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &was), 0);
  int top = 0;
  // Ends as the highest handle in use. With 9 as the highest the limit becomes 10, so handles 0 to
  // 9 stay usable and none above can be had.
  for (int fd = 0; fd < 4096; ++fd)
    if (fcntl(fd, F_GETFD) != -1) top = fd;
  rlimit low = was;
  low.rlim_cur = static_cast<rlim_t>(top + 1);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> filled;  // every handle below the limit taken
  for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) filled.push_back(fd);
  f.person.open();
  // Kept at once, and the handles and the limit are restored before the checks, which may need
  // handles themselves.
  const int code = errorCode();
  for (int fd : filled) ::close(fd);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &was), 0);
  EXPECT_NE(code, NoFileErr);
  EXPECT_NE(code, NoError);
  f.person.open();
  ASSERT_EQ(errorCode(), 0);
  f.person.NR = "1";
  f.person.get(f.person.PERSON_KEY1);
  EXPECT_EQ(f.person.NAVN.clip(), "a");
  // And the repair of a "no file" answer makes only what is missing.
  f.person.close();
  // The table is there, so nothing may be made or emptied; the record read below proves it.
  f.person.createMissing();
  ASSERT_EQ(errorCode(), 0);
  f.person.open();
  f.person.NR = "1";
  f.person.get(f.person.PERSON_KEY1);
  EXPECT_EQ(f.person.NAVN.clip(), "a") << "a file that was there emptied";
  RawDb(f.common).exec("DROP TABLE \"Person\"");
  f.person.close();
  // The table was dropped through another connection; this thread starts afresh, so
  // createMissing() meets the database as it now is.
  closeThreadConnection();
  f.person.createMissing();
  ASSERT_EQ(errorCode(), 0);
  f.person.open();
  EXPECT_EQ(errorCode(), 0) << "a missing file not made";
}

TEST(StoreErrors, OpenCreatesNothingAndBuildRepairsKeys) {
  TempDir tmp;
  const std::string empty = tmp.sub("empty");
  FileName name;
  name = empty + "/Person.tps";
  Person_File p(&name);
  p.open();
  EXPECT_EQ(errorCode(), NoFileErr);
  // SQLite by default creates a database it is asked to open, so the failed open must not have
  // left one.
  EXPECT_TRUE(std::filesystem::is_empty(empty));

  p.create();
  ASSERT_EQ(errorCode(), 0);
  // create() makes the file but does not open it, so this add is refused.
  addPerson(p, "x", "y");
  EXPECT_EQ(errorCode(), NotOpenErr);
  RawDb(empty).exec("DROP INDEX PERSON_KEY1");
  p.open();
  EXPECT_EQ(errorCode(), BadKeyErr);
  // Called while the file is closed, since the open was refused; it makes the dropped key again
  // and keeps the file openable.
  p.build();
  ASSERT_EQ(errorCode(), 0) << fileErrorText();
  p.open();
  EXPECT_EQ(errorCode(), 0);
  addPerson(p, "x", "y");
  // "X" collides with "x": the key does not tell upper from lower case.
  addPerson(p, "X", "z");
  EXPECT_EQ(errorCode(), DupKeyErr);
  p.send("Recover=10");
  EXPECT_EQ(errorCode(), 0);
  // create() empties the file again, and the open file goes on working.
  p.create();
  // Counted through the instance that was open during create(), without a new open.
  EXPECT_EQ(p.records(), 0u);
  EXPECT_EQ(errorCode(), 0);
}

TEST(StoreErrors, LockIsExclusiveBetweenInstances) {
  Files f;
  Person_File other(&f.personName);
  other.open();
  f.person.lock();
  EXPECT_EQ(errorCode(), 0);
  // The second instance gets an error at once instead of waiting, and can lock after the first has
  // unlocked.
  other.lock();
  EXPECT_EQ(errorCode(), IsLockedErr);
  f.person.unlock();
  other.lock();
  EXPECT_EQ(errorCode(), 0);
  other.close();  // closing releases the lock
  f.person.lock();
  EXPECT_EQ(errorCode(), 0);
}

}  // namespace
}  // namespace tav::store::testing
