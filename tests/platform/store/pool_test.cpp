// A thread's connection handed on to the next thread: nothing of the first
// owner reaches the next, and a directory changed meanwhile is read afresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "fixture.h"
#include "platform/store/read_batch.h"

namespace tav::store::testing {
namespace {

// Runs `f` on a thread that ends the way a procedure's thread ends.
template <class F>
void onPooledThread(F f) {
  std::thread t([&] {
    f();
    releaseThreadConnection();
  });
  t.join();
}

std::string personsByNr(FileName& name) {
  Person_File p(&name);
  p.open();
  std::string out;
  for (p.set(p.PERSON_KEY1), p.next(); errorCode() == NoError; p.next())
    out += p.NR.clip() + "=" + p.NAVN.clip() + ";";
  p.close();
  return out;
}

TEST(StorePool, NothingOfTheEndedThreadReachesTheNext) {
  struct Case {
    const char* what;
    std::function<void(Person_File&)> leave;  // what the first thread leaves behind
    bool pooled;                              // whether its connection is handed on
    const char* rows;                         // what the next thread reads
  };
  const Case cases[] = {
      {"a read batch open",
       [](Person_File& p) {
         new ReadBatch;  // never ended: the thread stops inside it
         p.NR = "1";
         p.get(p.PERSON_KEY1);
       },
       true, "1=a;2=b;"},
      {"a walk standing in its rows read ahead",
       [](Person_File& p) {
         p.set(p.PERSON_KEY1);
         p.next();
       },
       true, "1=a;2=b;"},
      {"a failed read",
       [](Person_File& p) {
         p.NR = "7";
         p.get(p.PERSON_KEY1);
       },
       true, "1=a;2=b;"},
      {"a transaction never committed",
       [](Person_File& p) {
         begin({&p}, 1);
         addPerson(p, "3", "lost");
       },
       false, "1=a;2=b;"},
      {"a stream never flushed",
       [](Person_File& p) {
         p.stream();
         addPerson(p, "3", "kept");
       },
       false, "1=a;2=b;3=kept;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files f;
    addPerson(f.person, "1", "a");
    addPerson(f.person, "2", "b");
    closePooledConnections();
    onPooledThread([&] {
      Person_File p(&f.personName);
      p.open();
      c.leave(p);
    });
    EXPECT_EQ(pooledConnections(), c.pooled ? 1 : 0);
    // Another station can write at once: the ended thread holds no lock.
    {
      RawDb raw(f.common);
      EXPECT_EQ(raw.exec("UPDATE \"Person\" SET \"REG_DATO\" = 1"), SQLITE_OK) << raw.error();
    }
    bool inTxn = true, batch = true;
    int code = -1;
    std::string rows;
    onPooledThread([&] {
      code = errorCode();
      rows = personsByNr(f.personName);
      inTxn = inTransaction();
      batch = readBatchOpen();
    });
    EXPECT_EQ(code, NoError);
    EXPECT_EQ(rows, c.rows);
    EXPECT_FALSE(inTxn);
    EXPECT_FALSE(batch);
    EXPECT_EQ(pooledConnections(), 1);
    closePooledConnections();
  }
}

TEST(StorePool, ThreadsTakingTurnsSeeOnlyTheirOwnWalksAndEachOthersWrites) {
  Files f;
  for (const char* nr : {"1", "2", "3", "4", "5", "6"}) addPerson(f.person, nr, nr);
  closePooledConnections();
  std::string seen;
  for (int round = 0; round < 6; ++round) {
    const bool up = round % 2 == 0;
    onPooledThread([&] {
      Person_File p(&f.personName);
      p.open();
      // Each turn stands somewhere else in the file and walks its own way.
      p.NR = up ? "2" : "5";
      p.setAt(p.PERSON_KEY1);
      std::string walk;
      for (int i = 0; i < 2; ++i) {
        up ? p.next() : p.previous();
        walk += p.NR.clip();
      }
      seen += walk + (p.NAVN.clip() == "turn" ? "*" : "") + ";";
      p.NAVN = "turn";
      p.put();
      p.close();
    });
    EXPECT_EQ(pooledConnections(), 1);  // the one connection goes round
  }
  // A turn finds the name the turn before wrote on the record it ends on:
  // "3" and "4" alternate as the last record read.
  EXPECT_EQ(seen, "23;54;23*;54*;23*;54*;");
  closePooledConnections();
}

TEST(StorePool, ADirectoryRenamedOrReplacedIsReadAfresh) {
  struct Case {
    const char* what;
    bool renameAway;  // else the database file is replaced in place
  };
  const Case cases[] = {{"directory renamed, a new one made", true},
                        {"database file replaced", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files f;
    addPerson(f.person, "1", "old");
    f.person.close();
    f.line.close();
    f.rate.close();
    closePooledConnections();
    onPooledThread([&] { EXPECT_EQ(personsByNr(f.personName), "1=old;"); });
    ASSERT_EQ(pooledConnections(), 1);
    closeThreadConnection();
    const std::string moved = f.common + "-moved";
    if (c.renameAway) {
      std::filesystem::rename(f.common, moved);
      std::filesystem::create_directories(f.common);
    } else {
      std::filesystem::create_directories(moved);
      std::filesystem::copy_file(f.common + "/Tavrik.db", moved + "/Tavrik.db");
      std::filesystem::remove(f.common + "/Tavrik.db");
    }
    {
      Person_File p(&f.personName);
      p.create();
      p.open();
      addPerson(p, "1", "new");
      p.close();
      closeThreadConnection();
    }
    onPooledThread([&] { EXPECT_EQ(personsByNr(f.personName), "1=new;"); });
    FileName movedName;
    movedName = moved + "/Person.tps";
    onPooledThread([&] { EXPECT_EQ(personsByNr(movedName), "1=old;"); });
    closePooledConnections();
  }
}

}  // namespace
}  // namespace tav::store::testing
