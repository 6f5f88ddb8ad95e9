// Read batches: reads share read transactions, writers elsewhere still get
// in, and every write runs exactly as outside a batch.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "fixture.h"
#include "platform/store/internal.h"
#include "platform/store/read_batch.h"
#include "wait_until.h"

namespace tav::store::testing {
namespace {

// Reads with `read` until the batch transaction stays open after it. On a
// busy machine a single read can outlast the batch's time bound, which then
// ends the transaction at once; the next read begins another.
template <class Read>
bool readIntoBatch(Read read) {
  for (int i = 0; i < 100; ++i) {
    read();
    if (readBatchOpen()) return true;
  }
  return false;
}

// Reads the record at `pos` of `reader` over and over until `write` has run
// on a thread of its own: a reader that keeps its batch, as a report does.
void readWhile(Person_File& reader, Position pos, const std::function<void()>& write) {
  std::atomic<bool> done{false};
  std::thread t([&] {
    write();
    done = true;
  });
  // The way out should the writer never get in: the test then fails, not hangs.
  const auto giveUp = std::chrono::steady_clock::now() + tav::testing::kGiveUp;
  while (!done && std::chrono::steady_clock::now() < giveUp) {
    reader.reget(pos);
    if (errorCode() != 0) break;
  }
  EXPECT_EQ(errorCode(), 0);
  EXPECT_TRUE(done) << "the writer did not get in while the batch kept reading";
  t.join();
}

// Another station's writes: a record of its own, and a change made in a
// transaction. Returns the error code.
int otherStationWrites(FileName& name) {
  Person_File p(&name);
  p.open();
  addPerson(p, "2", "added");
  if (errorCode() != 0) return errorCode();
  begin({&p}, 2);
  p.NR = "1";
  p.get(p.PERSON_KEY1);
  p.NAVN = "theirs";
  p.put();
  commit();
  const int e = errorCode();
  p.close();
  return e;
}

TEST(StoreReadBatch, AWriterElsewhereGetsInWhileABatchKeepsReading) {
  for (const bool process : {false, true}) {
    SCOPED_TRACE(process ? "another process" : "another thread");
    Files f;
    addPerson(f.person, "1", "original");
    const Position pos = f.person.position();
    int code = -1;
    if (!process) {
      ReadBatch batch;
      EXPECT_TRUE(readIntoBatch([&] { f.person.reget(pos); }));
      readWhile(f.person, pos, [&] { code = otherStationWrites(f.personName); });
    } else {
      closeThreadConnection();  // the child must not share this process's connection
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) _exit(otherStationWrites(f.personName));
      ReadBatch batch;
      int status = 0;
      pid_t ended = 0;
      const auto giveUp = std::chrono::steady_clock::now() + tav::testing::kGiveUp;
      while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < giveUp) {
        f.person.reget(pos);
        if (errorCode() != 0) break;
      }
      EXPECT_EQ(errorCode(), 0);
      if (ended == 0) {
        // Still running: it never got in (or the reads failed). Not an exit.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the other process did not get in while the batch kept reading";
      }
      ASSERT_EQ(ended, pid);
      ASSERT_TRUE(WIFEXITED(status));
      code = WEXITSTATUS(status);
    }
    EXPECT_EQ(code, 0);
    // A batch goes on and reads what they committed.
    ReadBatch batch;
    f.person.reget(pos);
    EXPECT_EQ(f.person.NAVN.clip(), "theirs");
    f.person.NR = "2";
    f.person.get(f.person.PERSON_KEY1);
    EXPECT_EQ(errorCode(), 0);
  }
}

// A write after reads in a batch: committed (or not) exactly as outside one,
// as another connection sees it while the batch scope is still open.
TEST(StoreReadBatch, WritesInsideABatchRunAsOutsideOne) {
  struct Case {
    const char* what;
    std::function<void(Files&)> write;
    const char* seen;  // NR|NAVN of every person, by another connection
  };
  const Case cases[] = {
      {"add", [](Files& f) { addPerson(f.person, "3", "c"); }, "1|a;2|b;3|c"},
      {"put",
       [](Files& f) {
         f.person.NAVN = "changed";
         f.person.put();
       },
       "1|a;2|changed"},
      {"erase", [](Files& f) { f.person.erase(); }, "1|a"},
      {"begin, put, commit",
       [](Files& f) {
         begin({&f.person}, 2);
         ASSERT_EQ(errorCode(), 0);
         EXPECT_TRUE(inTransaction());
         f.person.NAVN = "committed";
         f.person.put();
         commit();
       },
       "1|a;2|committed"},
      {"begin, put, rollback",
       [](Files& f) {
         begin({&f.person}, 2);
         ASSERT_EQ(errorCode(), 0);
         f.person.NAVN = "rolled back";
         f.person.put();
         rollback();
       },
       "1|a;2|b"},
      {"stream, flush",
       [](Files& f) {
         f.person.stream();
         addPerson(f.person, "3", "c");
         addPerson(f.person, "4", "d");
         f.person.flush();
       },
       "1|a;2|b;3|c;4|d"},
      {"create", [](Files& f) { f.person.create(); }, ""},
  };
  for (const Case& c : cases) {
    Files f;
    addPerson(f.person, "1", "a");
    addPerson(f.person, "2", "b");
    ReadBatch batch;
    f.person.set(f.person.PERSON_KEY1);
    f.person.next();
    f.person.next();
    ASSERT_TRUE(readIntoBatch([&] { f.person.reget(f.person.position()); })) << c.what;
    EXPECT_FALSE(inTransaction()) << c.what;  // a batch is not the program's transaction
    c.write(f);
    EXPECT_EQ(errorCode(), 0) << c.what << ": " << errorText();
    EXPECT_FALSE(inTransaction()) << c.what;
    RawDb raw(f.common);
    EXPECT_EQ(raw.rows("SELECT NR, NAVN FROM Person ORDER BY NR COLLATE BINARY"), c.seen) << c.what;
  }
}

TEST(StoreReadBatch, CommitAndRollbackWithOnlyABatchOpenAreAsWithNone) {
  Files f;
  addPerson(f.person, "1", "a");
  ReadBatch batch;
  f.person.reget(f.person.position());
  commit();
  EXPECT_EQ(errorCode(), FileSystemErr);
  f.person.reget(f.person.position());
  rollback();
  EXPECT_EQ(errorCode(), 0);
  f.person.reget(f.person.position());
  EXPECT_EQ(f.person.NAVN.clip(), "a");
}

// What this station knows of a record it read in a batch, and what it is
// refused, are what it would know and be refused without one.
TEST(StoreReadBatch, AReadInABatchSetsTheKnownVersionAsWithout) {
  struct Case {
    const char* what;
    bool batched, watch, erase;
    int code;
  };
  const Case cases[] = {
      {"watched put", true, true, false, RecordChangedErr},
      {"watched erase", true, true, true, RecordChangedErr},
      {"unwatched put", true, false, false, NoError},
      {"watched put, no batch", false, true, false, RecordChangedErr},
      {"unwatched put, no batch", false, false, false, NoError},
  };
  for (const Case& c : cases) {
    Files f;
    addPerson(f.person, "1", "original");
    addPerson(f.person, "2", "other");
    const Position other = f.person.position();
    Person_File keepReading(&f.personName);
    keepReading.open();
    std::optional<ReadBatch> batch;
    if (c.batched) batch.emplace();
    if (c.watch) f.person.watch();
    f.person.NR = "1";
    f.person.get(f.person.PERSON_KEY1);
    readWhile(keepReading, other, [&] {
      Person_File p(&f.personName);
      p.open();
      p.NR = "1";
      p.get(p.PERSON_KEY1);
      p.NAVN = "theirs";
      p.put();
      ASSERT_EQ(errorCode(), 0);
      p.close();
    });
    f.person.NAVN = "mine";
    if (c.erase)
      f.person.erase();
    else
      f.person.put();
    EXPECT_EQ(errorCode(), c.code) << c.what;
    // Read again under watch, the write goes through, and so does the next:
    // this station's own write moved its known version on.
    f.person.watch();
    f.person.reget(f.person.position());
    f.person.NAVN = "mine";
    f.person.put();
    EXPECT_EQ(errorCode(), 0) << c.what;
    f.person.NAVN = "mine again";
    f.person.put();
    EXPECT_EQ(errorCode(), 0) << c.what;
    keepReading.close();
  }
}

TEST(StoreReadBatch, OnlyTheOutermostScopeEndsTheTransaction) {
  Files f;
  addPerson(f.person, "1", "a");
  const Position pos = f.person.position();
  {
    ReadBatch outer;
    EXPECT_FALSE(readBatchOpen());  // nothing is begun before a read
    {
      ReadBatch inner;
      EXPECT_TRUE(readIntoBatch([&] { f.person.reget(pos); }));
    }
    EXPECT_TRUE(readBatchOpen());
    f.person.reget(pos);
    EXPECT_EQ(errorCode(), 0);
  }
  EXPECT_FALSE(readBatchOpen());
  // Without a batch a read leaves nothing open.
  f.person.reget(pos);
  EXPECT_FALSE(readBatchOpen());
  begin({&f.person}, 0);
  EXPECT_EQ(errorCode(), 0);
  rollback();
}

TEST(StoreReadBatch, AThreadEndingWithABatchOpenLeavesNoLock) {
  Files f;
  addPerson(f.person, "1", "a");
  onThread([&] {
    // Destroyed with the thread's other objects, in whatever order.
    static thread_local std::optional<ReadBatch> left;
    left.emplace();
    Person_File p(&f.personName);
    p.open();
    p.set(p.PERSON_KEY1);
    p.next();
    ASSERT_TRUE(readIntoBatch([&] { p.reget(p.position()); }));
    p.close();
  });
  begin({&f.person}, 0);
  EXPECT_EQ(errorCode(), 0);
  f.person.reget(f.person.position());
  f.person.NAVN = "b";
  f.person.put();
  commit();
  EXPECT_EQ(errorCode(), 0);
}

TEST(StoreReadBatch, ADirectoryFirstUsedInABatchIsAttached) {
  Files f;
  addLine(f.line, "24001001", "1000", "line");
  addPerson(f.person, "1", "a");
  ReadBatch batch;
  ASSERT_TRUE(readIntoBatch([&] { f.line.reget(f.line.position()); }));
  FileName name;
  name = f.tmp.sub("elsewhere") + "/Person.tps";
  Person_File p(&name);
  p.create();
  p.open();
  addPerson(p, "9", "elsewhere");
  p.set(p.PERSON_KEY1);
  p.next();
  EXPECT_EQ(errorCode(), 0);
  EXPECT_EQ(p.NAVN.clip(), "elsewhere");
  f.person.reget(f.person.position());
  EXPECT_EQ(f.person.NAVN.clip(), "a");
  p.close();
}

// A failed read is shown to the user, who may take their time: the batch's
// read locks must be gone by then.
TEST(StoreReadBatch, AFailedReadEndsTheBatchTransaction) {
  struct Case {
    const char* what;
    std::function<void(Files&)> fail;
  };
  const Case cases[] = {
      {"the table is gone",
       [](Files& f) {
         RawDb data(f.data);
         ASSERT_EQ(data.exec("DROP TABLE Line"), SQLITE_OK) << data.error();
         f.line.reget(f.line.position());
       }},
      {"the file is closed",
       [](Files& f) {
         f.line.close();
         f.line.next();
       }},
  };
  for (const Case& c : cases) {
    Files f;
    addLine(f.line, "24001001", "1000", "line");
    addPerson(f.person, "1", "a");
    f.line.reget(f.line.position());  // its statement is made before the table goes
    f.line.set();
    ReadBatch batch;
    // holds the common database
    ASSERT_TRUE(readIntoBatch([&] { f.person.reget(f.person.position()); })) << c.what;
    c.fail(f);
    EXPECT_NE(errorCode(), 0) << c.what;
    EXPECT_FALSE(readBatchOpen()) << c.what;
    RawDb common(f.common);
    EXPECT_EQ(common.exec("UPDATE Person SET REG_DATO = 1"), SQLITE_OK) << c.what << ": " << common.error();
  }
}

// A file with one instance for every thread.
const FileDecl kSharedPersonDecl = {"Person", "PER", "Person.tps", Directory::Common, true, 40,
                                    kPersonFields, 3, kPersonKeys, 2, nullptr, 0};
struct SharedPerson_File : File, PersonRecord {
  explicit SharedPerson_File(FileName* name)
      : File(kSharedPersonDecl, static_cast<PersonRecord*>(this), nullptr, name) {
    clear();
  }
  Key PERSON_KEY1{*this, 0};
};

// A thread in a batch that waits for a shared file another thread is writing
// through must not keep the read lock that write waits for.
TEST(StoreReadBatch, WaitingForASharedFileGivesUpTheBatchLocks) {
  Files f;
  SharedPerson_File shared(&f.personName);
  shared.open();
  addPerson(f.person, "1", "a");
  ReadBatch batch;
  shared.set(shared.PERSON_KEY1);
  shared.next();
  ASSERT_TRUE(readIntoBatch([&] { shared.reget(shared.position()); }));
  int added = -1;
  std::atomic<bool> adding{false};
  std::thread writer([&] {
    shared.clear();  // takes the file too: not the hold looked for below
    shared.NR = "2";
    adding = true;
    shared.add();  // holds the file while it waits for the reader's lock
    added = errorCode();
  });
  // The deadlock to be avoided: the writer inside its add, holding the file,
  // while this thread's batch holds the read lock the add waits for.
  std::recursive_mutex& file = shared.impl().mu;
  const bool held = tav::testing::WaitUntil([&] {
    if (!adding) return false;
    if (!file.try_lock()) return true;
    file.unlock();
    return false;
  });
  const bool batchOpen = readBatchOpen();
  if (held && batchOpen) {
    shared.set(shared.PERSON_KEY1);
    shared.next();
  }
  writer.join();
  ASSERT_TRUE(held) << "the writer never held the file";
  ASSERT_TRUE(batchOpen);
  EXPECT_EQ(added, 0);
  shared.close();
}

// Files a window opens together check their tables inside the batch's
// transaction: a table changed by another station before the opens is still
// found out, and an open that fails gives up the locks, so that a writer gets
// in while the caller shows the failure.
TEST(StoreReadBatch, OpensInABatchFindAChangedTableAndFreeTheLocksOnFailure) {
  struct Case {
    const char* what;
    const char* change;  // made by another connection after the first open
    int code;
  };
  const Case cases[] = {
      {"unchanged", "", 0},
      {"columns differ", "ALTER TABLE Person ADD COLUMN EKSTRA TEXT", BadFileErr},
      {"key missing", "DROP INDEX PERSON_KEY2", BadKeyErr},
      {"table gone", "DROP TABLE Person", NoFileErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files f;  // has opened, and so checked, Person on this connection
    f.person.close();
    f.rate.close();
    if (*c.change) { ASSERT_EQ(RawDb(f.common).exec(c.change), SQLITE_OK); }
    ReadBatch batch;
    EXPECT_TRUE(readIntoBatch([&] {
      f.rate.close();
      f.rate.open();
    }));
    ASSERT_EQ(errorCode(), 0);
    f.person.open();
    EXPECT_EQ(errorCode(), c.code) << fileErrorText();
    if (c.code != 0) {
      EXPECT_FALSE(readBatchOpen());
      EXPECT_EQ(RawDb(f.common).exec("CREATE TABLE Other(a)"), SQLITE_OK);
    }
  }
}

}  // namespace
}  // namespace tav::store::testing
