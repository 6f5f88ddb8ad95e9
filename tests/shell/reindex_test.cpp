/*
 * Checks the run that packs and reindexes a fixed list of data files, and who may start it.
 * PackRegistre goes through PackFiles() in order, reports one line per file and "Ferdig" at the
 * end, and returns a tick for each file it could pack. A file it cannot open gets its own line and
 * the run continues. Files the caller already has open are reopened afterwards, so the tests hold
 * some open around the call.
 */
#include <future>
#include <thread>

#include "fixture.h"
#include "other_station_lock.h"
#include "seed.h"
#include "shell/core/paths.h"
#include "shell/reindex.h"

using namespace tav::dict;
using namespace tav::shell;
using namespace shelltest;

namespace {

class ReindexTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    UseDataSet();
    SetDataFileNames();
    // Every packed file but Kontr_L exists.
    for (const PackEntry& e : PackFiles()) {
      // The file left out gives the runs one entry that cannot be opened.
      if (e.file == File_Kontr_L) continue;
      FileOf(e.file).create();
      ASSERT_EQ(tav::store::errorCode(), 0) << DeclOf(e.file).label;
    }
  }
};

}  // namespace

TEST_F(ReindexTest, PacksWhatOpensAndReopensTheFramesFiles) {
  {
    OpenFiles f{File_Budsjett};
    BUD.stream();
    // Filled comments make the 200 records take up space, and erasing 190 of them leaves room that
    // the pack can give back.
    for (int i = 0; i < 200; ++i) {
      BUD.clear();
      BUD.OPPDRAG_NR = "24001001";
      BUD.KONTO_NR = std::to_string(1000 + i);
      BUD.KOMMENTAR.fill('k');
      BUD.add();
    }
    BUD.set();
    for (int i = 0; i < 190; ++i) {
      BUD.next();
      BUD.erase();
    }
    BUD.flush();
  }
  // Measured after the erasing, so the smaller size checked later comes from the pack and not from
  // the deletions.
  const auto before = fs::file_size(data + "/Tavrik.db");

  // The frame's files stay open around the run.
  OpenFiles frame{File_Endring, File_Oppdrag, File_Prosjekt};
  std::vector<std::string> lines;
  std::vector<int> ticked;
  // The second run shows that the first left the files in a state that can be packed again. The
  // lists are emptied each time, so the checks after the loop see the second run.
  for (int run = 0; run < 2; ++run) {
    lines.clear();
    ticked.clear();
    PackTicks ticks = PackRegistre([&](const std::string& s) { lines.push_back(s); },
                                   [&](int i) { ticked.push_back(i); });
    for (size_t i = 0; i < ticks.size(); ++i)
      EXPECT_EQ(ticks[i], PackFiles()[i].file != File_Kontr_L) << PackFiles()[i].checkText;
    // Ten files are listed and one is missing, so nine are ticked.
    EXPECT_EQ(ticked.size(), 9u);
  }
  std::vector<std::string> expected = {
      "Indekserer Oppdrag",  "Indekserer Prosjekt", "Indekserer Budsjett", "Indekserer Kontrakt",
      "Kan ikke åpne Kontr_l", "Indekserer Forventet", "Indekserer Endring", "Indekserer Faktura",
      "Indekserer Fakt_l",   "Indekserer Rapport",  "Ferdig"};
  EXPECT_EQ(lines, expected);

  for (int f : {File_Endring, File_Oppdrag, File_Prosjekt}) {
    EXPECT_TRUE(FileOf(f).isOpen()) << DeclOf(f).label;
    // Still 1: the run reopens the file without adding a use of its own. Files that were closed
    // before the run stay closed, as checked next.
    EXPECT_EQ(UseCount(f), 1);
  }
  for (int f : {File_Budsjett, File_Rapport, File_Kontr_L}) EXPECT_FALSE(FileOf(f).isOpen());
  EXPECT_LT(fs::file_size(data + "/Tavrik.db"), before);

  // The records left are all there, in key order.
  OpenFiles f{File_Budsjett};
  // 200 added less 190 erased.
  EXPECT_EQ(BUD.records(), 10u);
  OPP.clear();
  OPP.OPPDRAG_NR = "24001001";
  OPP.get(OPP.OPPDRAG_KEY1);  // the reopened file answers
  // The file is empty, so "not found" is the right answer and shows that the read reached an open
  // file.
  EXPECT_EQ(tav::store::errorCode(), tav::store::RecNotFoundErr);
}

// A file the frame keeps open whose re-open after the pack another
// station's lock refuses (while a window holds typed input, so it is said,
// not a halt) is opened again by its next user.
TEST_F(ReindexTest, AFrameFileNotReopenedForALockIsOpenedByItsNextUser) {
  OpenFiles frame{File_Oppdrag};
  {
    // Must live through the whole run, as it is what turns the refused reopening into a message.
    const UnsavedInput typing(true);
    // Oppdrag lies in the assignment directory, so that is the database to lock; it is also first
    // in the list, hence lines.front() below.
    tav::testing::OtherStationLock other(assignment + "/Tavrik.db");
    other.hold();
    std::vector<std::string> lines;
    PackRegistre([&](const std::string& s) { lines.push_back(s); });
    EXPECT_EQ(lines.front(), "Kan ikke åpne Oppdrag");
    EXPECT_FALSE(FileOf(File_Oppdrag).isOpen());
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().front().title, "File Access Error");
  }
  OpenFiles next{File_Oppdrag};
  EXPECT_TRUE(next.opened());
  EXPECT_TRUE(FileOf(File_Oppdrag).isOpen());
  // The frame's use was kept although its file was closed, so the new user makes it 2.
  EXPECT_EQ(UseCount(File_Oppdrag), 2);
  OPP.clear();
  OPP.OPPDRAG_NR = "24001001";
  OPP.get(OPP.OPPDRAG_KEY1);
  EXPECT_EQ(tav::store::errorCode(), tav::store::RecNotFoundErr);
}

TEST_F(ReindexTest, AFileOpenOnAnotherThreadIsSkippedWithItsText) {
  std::promise<void> opened, release;
  std::thread other([&] {
    OpenFiles f{File_Kontrakt};
    opened.set_value();
    release.get_future().wait();
  });
  // Waits until the other thread really has the file open; it then keeps it until release is set
  // after the run.
  opened.get_future().wait();
  std::vector<std::string> lines;
  PackTicks ticks = PackRegistre([&](const std::string& s) { lines.push_back(s); });
  release.set_value();
  other.join();
  // Ticks and lines share the order of the list, so index 3 is Kontrakt in both. The entries
  // before and after it are packed as usual.
  EXPECT_FALSE(ticks[3]);
  EXPECT_TRUE(ticks[2]);
  EXPECT_TRUE(ticks[5]);
  // One line for each of the ten files and one for "Ferdig".
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[3], "Kan ikke åpne Kontrakt");
  EXPECT_EQ(lines[5], "Indekserer Forventet");
  // A file held by another thread is reported only in the lines, with no message box to answer.
  EXPECT_TRUE(messages.shown().empty());
}

TEST_F(ReindexTest, OnlyTheAdministrator) {
  Glo_Ident = "ANNE";
  EXPECT_FALSE(ReindexAuthorised());
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].title, "Manglende autorisasjon!");
  EXPECT_EQ(messages.shown()[0].text, "Du er ikke autorisert for tilgang til denne funksjonen!");
  Glo_Ident = "VEVOZU";
  EXPECT_TRUE(ReindexAuthorised());
  // Still the one message from the refusal: the administrator is let in without any.
  EXPECT_EQ(messages.shown().size(), 1u);
}
