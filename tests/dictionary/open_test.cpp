#include "dictionary/open.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "dictionary/files.h"
#include "other_station_lock.h"
#include "platform/store/error.h"
#include "test_data_set.h"

namespace tav::dict {
namespace {

using testing::ScriptedMessages;
using testing::TestDataSet;
namespace st = tav::store;

class Opening : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int i = 0; i < FileCount; ++i) EXPECT_EQ(UseCount(i), 0) << DeclOf(i).label;
  }
  ScriptedMessages box;
  TestDataSet set;
};

TEST_F(Opening, AMissingFileIsCreatedEmptyWithoutAQuestion) {
  OpenDataFile(BUD);
  EXPECT_EQ(st::errorCode(), 0);
  EXPECT_TRUE(BUD.isOpen());
  EXPECT_EQ(BUD.records(), 0u);
  EXPECT_TRUE(box.m.shown().empty());
  BUD.close();

  // Created once: what is added stays there at the next open.
  OpenDataFile(BUD);
  BUD.clear();
  BUD.OPPDRAG_NR = "24AB0001";
  BUD.KONTO_NR = "3000";
  BUD.add();
  ASSERT_EQ(st::errorCode(), 0);
  BUD.close();
  OpenDataFile(BUD);
  EXPECT_EQ(BUD.records(), 1u);
  BUD.close();
}

TEST_F(Opening, AFileThatDoesNotMatchItsLayoutEndsTheProgram) {
  OpenDataFile(BUD);
  BUD.close();
  ASSERT_EQ(testing::RunSql(set.database(st::Directory::Data),
                            "DROP TABLE \"Budsjett\"; CREATE TABLE \"Budsjett\"(x);"),
            "");
  EXPECT_THROW(OpenDataFile(BUD), ProgramHalted);
  auto shown = box.m.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Invalid File");
  EXPECT_NE(shown[0].text.find(BUD.path()), std::string::npos);
  EXPECT_EQ(box.m.halts(), std::vector<std::string>{"Invalid File!"});
}

TEST_F(Opening, DamagedKeysAreRebuiltWhenTheUserAgrees) {
  struct Case {
    int answer;
    bool open;
    std::vector<std::string> halts;
  } cases[] = {
      {Button_No, false, {"Invalid Key!"}},
      {Button_Yes, true, {}},
  };
  OpenDataFile(BUD);
  BUD.close();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    box.m.reset();
    ASSERT_EQ(testing::RunSql(set.database(st::Directory::Data),
                              "DROP INDEX IF EXISTS \"BUDSJETT_KEY2\";"),
              "");
    box.m.answer(c.answer);
    if (c.open) {
      OpenDataFile(BUD);
    } else {
      EXPECT_THROW(OpenDataFile(BUD), ProgramHalted);
    }
    auto shown = box.m.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, BUD.path() + " key file is invalid.  Do you want to rebuild the key?");
    EXPECT_EQ(BUD.isOpen(), c.open);
    EXPECT_EQ(box.m.halts(), c.halts);
    BUD.close();
  }
  // Rebuilt: the next open asks nothing.
  box.m.reset();
  OpenDataFile(BUD);
  EXPECT_TRUE(box.m.shown().empty());
  BUD.close();
}

TEST_F(Opening, AFileThatCannotBeCreatedEndsTheProgram) {
  FileName_Budsjett = set.root() + "/absent/dir\\Budsjett.TPS";
  EXPECT_THROW(OpenDataFile(BUD), ProgramHalted);
  auto shown = box.m.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "File Creation Error");
  EXPECT_NE(shown[0].text.find("creating " + BUD.path() + ".  Press OK"), std::string::npos);
  EXPECT_EQ(box.m.halts(), std::vector<std::string>{"File Creation Error!"});
}

TEST_F(Opening, AListAndAFormOnOneThreadShareTheFile) {
  {
    OpenFiles list{File_Prosjekt, File_Budsjett};
    EXPECT_TRUE(BUD.isOpen());
    {
      OpenFiles form{File_Budsjett, File_Kontr_L};
      EXPECT_EQ(UseCount(File_Budsjett), 2);
      EXPECT_EQ(UseCount(File_Kontr_L), 1);
    }
    // The form's close leaves the list's files open and closes its own.
    EXPECT_TRUE(BUD.isOpen());
    EXPECT_EQ(UseCount(File_Budsjett), 1);
    EXPECT_FALSE(K_L.isOpen());
  }
  EXPECT_FALSE(BUD.isOpen());
  EXPECT_FALSE(PRO.isOpen());
}

TEST_F(Opening, TwoThreadsOpenTheirOwnInstance) {
  OpenFiles mine{File_Budsjett};
  std::thread other([] {
    {
      OpenFiles theirs{File_Budsjett};
      EXPECT_EQ(UseCount(File_Budsjett), 1);
    }
    EXPECT_FALSE(BUD.isOpen());
    st::closeThreadConnection();
  });
  other.join();
  EXPECT_TRUE(BUD.isOpen());
  EXPECT_EQ(UseCount(File_Budsjett), 1);
}

TEST_F(Opening, TheSharedCounterLosesNoOpenOrCloseAcrossThreads) {
  OpenFiles mine{File_Saksbeh};
  std::atomic<bool> alwaysOpen{true};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        OpenFiles f{File_Saksbeh};
        if (!SBH.isOpen()) alwaysOpen = false;
      }
      st::closeThreadConnection();
    });
  for (auto& t : threads) t.join();
  EXPECT_TRUE(alwaysOpen);
  EXPECT_EQ(UseCount(File_Saksbeh), 1);
  EXPECT_TRUE(SBH.isOpen());
  mine.close();
  EXPECT_EQ(UseCount(File_Saksbeh), 0);
  EXPECT_FALSE(SBH.isOpen());
}

TEST_F(Opening, TheLastOfManyThreadsClosesTheSharedFile) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) OpenFiles f{File_Saksbeh, File_Datasett};
      st::closeThreadConnection();
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(UseCount(File_Saksbeh), 0);
  EXPECT_EQ(UseCount(File_Datasett), 0);
  EXPECT_FALSE(SBH.isOpen());
  EXPECT_FALSE(DAT.isOpen());
}

TEST_F(Opening, AnOpenStepThatEndsTheProgramLeavesNoCounterRaised) {
  OpenDataFile(BUD);
  BUD.close();
  ASSERT_EQ(testing::RunSql(set.database(st::Directory::Data),
                            "DROP TABLE \"Budsjett\"; CREATE TABLE \"Budsjett\"(x);"),
            "");
  EXPECT_THROW((OpenFiles{File_Prosjekt, File_Budsjett}), ProgramHalted);
  EXPECT_EQ(UseCount(File_Prosjekt), 0);
  EXPECT_FALSE(PRO.isOpen());
}

// A file another station keeps locked past the wait and "Recover=10" ends
// the program, unless a window of the thread holds unsaved input: then the
// open step fails, says the lock once, and gives back what it counted.
TEST_F(Opening, AFileStillLockedEndsTheProgramUnlessAWindowHoldsUnsavedInput) {
  // The assignment files live in another database than the budget's: the
  // first two open, the third meets the lock.
  OpenDataFile(BUD);
  BUD.close();
  OpenFiles before{File_Prosjekt};
  tav::testing::OtherStationLock other(set.database(st::Directory::Data));
  const std::string lockText =
      "File (" + BUD.path() + ") could not be opened.  Error: File Is Locked (32).";
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "unsaved input" : "none");
    box.m.reset();
    other.hold();
    {
      UnsavedInput input(held);
      EXPECT_EQ(UnsavedInput::held(), held);
      if (held) {
        OpenFiles step{File_Prosjekt, File_Oppdrag, File_Budsjett, File_Kontr_L};
        EXPECT_FALSE(step.opened());
        EXPECT_EQ(st::errorCode(), st::IsLockedErr);
      } else {
        EXPECT_THROW((OpenFiles{File_Prosjekt, File_Oppdrag, File_Budsjett, File_Kontr_L}), ProgramHalted);
      }
    }
    EXPECT_FALSE(UnsavedInput::held());
    other.release();
    auto shown = box.m.shown();
    ASSERT_EQ(shown.size(), 1u) << "said once";
    EXPECT_EQ(shown[0].title, "File Access Error");
    EXPECT_EQ(shown[0].text, lockText);
    EXPECT_EQ(box.m.halts(), held ? std::vector<std::string>{} : std::vector<std::string>{"Disk Error"});
    // What the step counted is given back; what was open before stays so.
    EXPECT_EQ(UseCount(File_Prosjekt), 1);
    EXPECT_TRUE(PRO.isOpen());
    for (int f : {File_Oppdrag, File_Budsjett, File_Kontr_L}) EXPECT_EQ(UseCount(f), 0) << DeclOf(f).label;
    EXPECT_FALSE(OPP.isOpen());
    EXPECT_FALSE(BUD.isOpen());
  }
  // Once the lock is gone the same step opens.
  UnsavedInput input(true);
  OpenFiles step{File_Budsjett};
  EXPECT_TRUE(step.opened());
  EXPECT_TRUE(BUD.isOpen());
}

// The repairs meet the lock too: the create of a missing file and the
// rebuild of its keys are writes, which another station in the middle of
// its own writes holds up past the wait. Each ends the program with its own
// warning, unless a window holds unsaved input: then the open is refused
// with the lock said once.
TEST_F(Opening, ARepairThatMeetsALockIsRefusedWhileAWindowHoldsUnsavedInput) {
  const std::string lockText = "File (" + BUD.path() + ") could not be opened.  Error: File Is Locked (32).";
  struct Case {
    const char* what;
    const char* damage;  // SQL that leaves the budget file to repair
    std::vector<std::string> said, halts;  // the boxes' titles
  } cases[] = {
      {"create", "DROP TABLE \"Budsjett\";", {"File Creation Error"}, {"File Creation Error!"}},
      {"rebuild", "DROP INDEX \"BUDSJETT_KEY2\";", {"Invalid Key", "Key Rebuild Error"}, {"Error Rebuilding Key!"}},
  };
  OpenDataFile(BUD);
  BUD.close();
  tav::testing::OtherStationLock other(set.database(st::Directory::Data));
  for (const Case& c : cases) {
    for (bool held : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (held ? ", unsaved input" : ""));
      ASSERT_EQ(testing::RunSql(set.database(st::Directory::Data), c.damage), "");
      box.m.reset();
      box.m.answer(Button_Yes);  // rebuild the keys
      other.holdWrites();
      {
        UnsavedInput input(held);
        if (held) {
          EXPECT_FALSE(OpenDataFile(BUD));
          EXPECT_EQ(st::errorCode(), st::IsLockedErr);
        } else {
          EXPECT_THROW(OpenDataFile(BUD), ProgramHalted);
        }
      }
      other.release();
      EXPECT_FALSE(BUD.isOpen());
      std::vector<std::string> titles;
      for (const auto& m : box.m.shown()) titles.push_back(m.title);
      std::vector<std::string> said = c.said;
      if (held) said.back() = "File Access Error";
      EXPECT_EQ(titles, said);
      if (held) {
        EXPECT_EQ(box.m.shown().back().text, lockText);
      }
      EXPECT_EQ(box.m.halts(), held ? std::vector<std::string>{} : c.halts);
      // Repaired once the other station is done.
      box.m.reset();
      box.m.answer(Button_Yes);
      EXPECT_TRUE(OpenDataFile(BUD));
      BUD.close();
    }
  }
}

}  // namespace
}  // namespace tav::dict
