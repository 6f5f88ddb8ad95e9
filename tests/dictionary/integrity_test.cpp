/*
 * Checks the relation table and the cascades that follow it, on two seeded projects of which only
 * the first may change. The cascade tests read a parent record into this thread's global buffer,
 * run the cascade and compare counts and links scanned from the store on other threads. For an
 * update the order is read, snapshot the links, edit, cascade: the snapshot is what still holds
 * the old values. Other stations are played by threads with buffers of their own, and store
 * refusals by a trigger. The last suite repeats a delete and a key change for each parent in the
 * table.
 */
#include "dictionary/integrity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "demo_data.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "platform/store/error.h"
#include "test_data_set.h"

namespace tav::dict {
namespace {

using testing::AddOppdrag;
using testing::AddProject;
using testing::CountOf;
using testing::CountsOf;
using testing::ScriptedMessages;
using testing::TestDataSet;
namespace st = tav::store;

const std::string A = "24AB0001";  // the project under test, with case variants
const std::string B = "24AB0002";  // an unrelated project

// ---- the table --------------------------------------------------------------

std::vector<std::string> labels(std::span<const int> files) {
  std::vector<std::string> v;
  for (int f : files) v.push_back(DeclOf(f).label);
  return v;
}

// The 38 relations are the 32 that cascade on delete plus 6 that only carry key changes, the same
// split as CASCADING and UPDATE_ONLY below. A new relation changes these counts and belongs in one
// of those lists.
TEST(RelationTable, HoldsTheRelationsInProcessingOrder) {
  EXPECT_EQ(Relations().size(), 38u);
  int cascading = 0;
  for (const Relation& r : Relations()) cascading += r.cascadeDelete;
  EXPECT_EQ(cascading, 32);

  // Compared as a vector, so the order is tested too. The failing cascades further down count on
  // it: they expect Budsjett to be under way while the project's other children are still
  // untouched.
  std::vector<std::string> children;
  for (const Relation& r : RelationsOf(File_Prosjekt)) children.push_back(DeclOf(r.child).label);
  EXPECT_EQ(children, (std::vector<std::string>{
                          "Budsjett", "Budsjett_Perioder", "Endring", "Fakt_L", "Faktura", "Finans",
                          "Forventet", "Framdrift", "Gruppe", "Gruppetype", "Kontr_L", "Kontr_P",
                          "Kontrakt", "Medarbeider", "Prosjektdeltaker", "Varsel"}));
  // `walkKey` is an index into the child's own keys, so its name is looked up through the child's
  // declaration. The std::string makes the comparison one of text and not of pointers.
  EXPECT_EQ(DeclOf(File_Fakt_L).keys[RelationOf(File_Kontr_L, File_Fakt_L).walkKey].name,
            std::string("FAKT_L_KEY_3"));
}

// With `deleteOnly` just the relations that cascade on delete are followed. Kontr_P therefore has
// nothing below it for a delete, but seven files for an update: Faktura and Kontrakt directly, and
// through them Fakt_L, Forventet, Kontr_L, Varsel and Varsel_L. The file itself is not in its own
// list.
TEST(RelationTable, EachEntryOpensTheFilesBelowItsRecord) {
  struct Case {
    int file;
    bool deleteOnly;
    std::vector<std::string> files;
  } cases[] = {
      {File_Oppdrag,
       true,
       {"Budsjett", "Budsjett_Perioder", "Endring", "Fakt_L", "Faktura", "Finans", "Forventet",
        "Framdrift", "Gruppe", "Gruppetype", "Kontr_L", "Kontr_P", "Kontrakt", "Medarbeider",
        "Prosjekt", "Prosjektdeltaker", "Varsel", "Varsel_L"}},
      {File_Framdrift,
       true,
       {"Fakt_L", "Faktura", "Forventet", "Kontr_L", "Kontrakt", "Varsel", "Varsel_L"}},
      {File_Budsjett, true, {"Budsjett_Perioder", "Fakt_L", "Forventet", "Kontr_L"}},
      {File_Kontr_P, true, {}},
      {File_Endring, true, {}},
      {File_Kontr_P,
       false,
       {"Fakt_L", "Faktura", "Forventet", "Kontr_L", "Kontrakt", "Varsel", "Varsel_L"}},
      {File_Endring, false, {"Fakt_L", "Forventet", "Kontr_L", "Varsel", "Varsel_L"}},
      {File_Lever, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(DeclOf(c.file).label);
    EXPECT_EQ(labels(FilesBelow(c.file, c.deleteOnly)), c.files);
  }
  // One less than the 18 below Oppdrag, which include Prosjekt itself.
  EXPECT_EQ(FilesBelow(File_Prosjekt, true).size(), 17u);
}

// `tested` is a bit mask over a relation's links: bit k set means that a change in link k has to
// be carried on to the child's own children. Between Framdrift and Kontrakt only the project
// number is set, as the records below a contract do not link by phase; between Budsjett and
// Kontr_L the account is set as well, as invoice lines share it with their contract line.
TEST(RelationTable, AChildsOwnChildrenMoveOnlyWithTheFieldsTheyShare) {
  auto tested = [](int parent, int child) {
    const Relation& r = RelationOf(parent, child);
    std::vector<std::string> names;
    for (int k = 0; k < r.linkCount; ++k)
      if (r.tested & (1u << k)) names.push_back(r.links[k].name);
    // Sorted because the order of the links is not what is tested; the expected lists are in
    // alphabetical order.
    std::sort(names.begin(), names.end());
    return names;
  };
  using V = std::vector<std::string>;
  const V nr{"OPPDRAG_NR"};
  struct Case {
    int parent, child;
    V fields;
  } cases[] = {
      {File_Budsjett, File_Kontr_L, {"KONTO_NR", "OPPDRAG_NR"}},
      {File_Endring, File_Kontr_L, {"ENDRING_NR", "OPPDRAG_NR"}},
      {File_Endring, File_Varsel, nr},
      {File_Framdrift, File_Kontrakt, nr},
      {File_Kontr_P, File_Faktura, nr},
      {File_Kontr_P, File_Kontrakt, nr},
      {File_Kontrakt, File_Faktura, nr},
      {File_Kontrakt, File_Varsel, nr},
      {File_Kontrakt, File_Kontr_L, {"KONTRAKT_NR", "OPPDRAG_NR"}},
      {File_Oppdrag, File_Prosjekt, nr},
      {File_Prosjekt, File_Budsjett, nr},
      {File_Prosjekt, File_Endring, nr},
      {File_Prosjekt, File_Faktura, nr},
      {File_Prosjekt, File_Framdrift, nr},
      {File_Prosjekt, File_Gruppetype, nr},
      {File_Prosjekt, File_Kontr_L, nr},
      {File_Prosjekt, File_Kontr_P, nr},
      {File_Prosjekt, File_Kontrakt, nr},
      {File_Prosjekt, File_Prosjektdeltaker, nr},
      {File_Prosjekt, File_Varsel, nr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(DeclOf(c.parent).label) + " to " + DeclOf(c.child).label);
    EXPECT_EQ(tested(c.parent, c.child), c.fields);
  }
  // A child that is nobody's parent has no children of its own to move.
  for (const Relation& r : Relations())
    if (!IsParent(r.child)) { EXPECT_EQ(r.tested, 0) << DeclOf(r.child).label; }
}

// The forms call the entries by name: every one must exist with its shape.
#define FILES(X)                                                                                 \
  X(Avdeling)                                                                                    \
  X(Budsjett) X(Budsjett_Perioder) X(Datasett) X(Endring) X(Endring_Type) X(Fakt_L) X(Faktura)   \
      X(Finans) X(Forbindelser) X(Forventet) X(Framdrift) X(Gruppe) X(Gruppetype) X(I_Type)      \
          X(Konto_Pl) X(Konto_gruppe) X(Kontr_L) X(Kontr_P) X(Kontrakt) X(Kostrakonto) X(Kunder) \
              X(Lever) X(MVA_sats) X(MVAkode) X(Medarbeider) X(Oppdr_a) X(Oppdrag) X(PostAdr)    \
                  X(Prosjekt) X(Prosjektdeltaker) X(Rapport) X(Saksbeh) X(Seksjon) X(Standard)   \
                      X(Standard_dokument) X(Varsel) X(Varsel_L) X(Varsel_Type)
// The files whose link values can be saved ahead of an edit. Fakt_L and Varsel_L are here although
// they are nobody's parent; their functions exist and do nothing, as the LinkSnapshot test shows.
#define SNAPSHOTS(X)                                                                         \
  X(Budsjett)                                                                                \
  X(Budsjett_Perioder) X(Datasett) X(Endring) X(Fakt_L) X(Faktura) X(Finans) X(Forbindelser) \
      X(Forventet) X(Framdrift) X(Gruppe) X(Gruppetype) X(Kontr_L) X(Kontr_P) X(Kontrakt)    \
          X(Konto_Pl) X(Kostrakonto) X(Kunder) X(Lever) X(MVAkode) X(Medarbeider) X(Oppdrag) \
              X(Prosjekt) X(Prosjektdeltaker) X(Rapport) X(Saksbeh) X(Seksjon)               \
                  X(Standard_dokument) X(Varsel) X(Varsel_L) X(Varsel_Type)
// Pairs are child first, then parent. Each has both a delete and a relink function.
#define CASCADING(X)                                                                              \
  X(Budsjett_Perioder, Budsjett)                                                                  \
  X(Fakt_L, Budsjett) X(Forventet, Budsjett) X(Kontr_L, Budsjett) X(Fakt_L, Faktura)              \
      X(Kontrakt, Framdrift) X(Gruppe, Gruppetype) X(Fakt_L, Kontr_L) X(Fakt_L, Kontrakt)         \
          X(Faktura, Kontrakt) X(Forventet, Kontrakt) X(Kontr_L, Kontrakt) X(Varsel, Kontrakt)    \
              X(Prosjekt, Oppdrag) X(Budsjett, Prosjekt) X(Budsjett_Perioder, Prosjekt)           \
                  X(Endring, Prosjekt) X(Fakt_L, Prosjekt) X(Faktura, Prosjekt)                   \
                      X(Finans, Prosjekt) X(Forventet, Prosjekt) X(Framdrift, Prosjekt)           \
                          X(Gruppe, Prosjekt) X(Gruppetype, Prosjekt) X(Kontr_L, Prosjekt)        \
                              X(Kontr_P, Prosjekt) X(Kontrakt, Prosjekt) X(Medarbeider, Prosjekt) \
                                  X(Prosjektdeltaker, Prosjekt) X(Varsel, Prosjekt)               \
                                      X(Gruppe, Prosjektdeltaker) X(Varsel_L, Varsel)
// Relations that follow a key change but not a delete, so only the relink function is checked for
// them.
#define UPDATE_ONLY(X)                                                             \
  X(Fakt_L, Endring)                                                               \
  X(Forventet, Endring) X(Kontr_L, Endring) X(Varsel, Endring) X(Faktura, Kontr_P) \
      X(Kontrakt, Kontr_P)

// Checked by the compiler alone: a missing function or another signature stops the build before a
// test can run. X(Budsjett) asks for DeleteCascadeBudsjett without arguments and
// UpdateCascadeBudsjett with one int, both returning int.
#define CHECK_FILE(L)                                                    \
  static_assert(std::is_same_v<decltype(&DeleteCascade##L), int (*)()>); \
  static_assert(std::is_same_v<decltype(&UpdateCascade##L), int (*)(int)>);
#define CHECK_SNAPSHOT(L) static_assert(std::is_same_v<decltype(&SnapshotLinks##L), void (*)()>);
// The names are pasted together as child, Of, parent: X(Fakt_L, Budsjett) asks for
// DeleteFakt_LOfBudsjett and RelinkFakt_LOfBudsjett.
#define CHECK_DELETE(C, P)                                               \
  static_assert(std::is_same_v<decltype(&Delete##C##Of##P), int (*)()>); \
  static_assert(std::is_same_v<decltype(&Relink##C##Of##P), int (*)()>);
#define CHECK_RELINK(C, P) static_assert(std::is_same_v<decltype(&Relink##C##Of##P), int (*)()>);
FILES(CHECK_FILE)
SNAPSHOTS(CHECK_SNAPSHOT)
CASCADING(CHECK_DELETE)
UPDATE_ONLY(CHECK_RELINK)

// ---- LinkSnapshot -------------------------------------------------------------

TEST(LinkSnapshot, StartsBlankOnEveryThreadAndIgnoresNonParents) {
  // Runs on a fresh thread because the snapshot is kept per thread; on the test's own thread an
  // earlier test may already have filled it.
  std::thread([] {
    const auto& s = LinkSnapshot;
    EXPECT_TRUE(std::string(s.Kontr_L.KONTO_NR.raw()) == "        ");
    EXPECT_TRUE(std::string(s.Prosjektdeltaker.NAVN.raw()) == std::string(50, ' '));
    EXPECT_EQ(s.Kontr_L.ENDRING_NR.get(), 0);
    EXPECT_EQ(s.Varsel.NR.get(), 0);

    // A byte image of the whole snapshot, so a write to any field would show, not just to the ones
    // a test thought of. The buffer is filled first to give a stray copy something to carry over.
    LinkSnapshotRecord before;
    std::memcpy(&before, &LinkSnapshot, sizeof before);
    F_L.OPPDRAG_NR = "24AB0001";
    SnapshotLinksFakt_L();
    SnapshotLinksVarsel_L();
    EXPECT_EQ(std::memcmp(&before, &LinkSnapshot, sizeof before), 0);

    // The counterpart: Kontrakt is a parent, so its link fields do reach the snapshot.
    KON.OPPDRAG_NR = "24AB0001";
    KON.KONTRAKT_NR = 7;
    SnapshotLinksKontrakt();
    EXPECT_EQ(LinkSnapshot.Kontrakt.OPPDRAG_NR, "24AB0001");
    EXPECT_EQ(LinkSnapshot.Kontrakt.KONTRAKT_NR.get(), 7);
  }).join();
}

// ---- cascades -----------------------------------------------------------------

class Cascade : public ::testing::Test {
 protected:
  // Project A carries the case variants and B is the plain bystander. Assignment 24AB0009 has no
  // project, which makes it a free target when a project is renumbered.
  void SetUp() override {
    AddProject(A, true);
    AddProject(B, false);
    AddOppdrag("24AB0009");
    // Drops whatever was shown so far, so the tests can count messages from zero.
    box.m.reset();
  }
  // The forms are released first, as they hold files open themselves. What remains must be zero
  // for each file: a cascade that opened a file without closing it again is caught here, in
  // whichever test it happens.
  void TearDown() override {
    forms_.clear();
    for (int i = 0; i < FileCount; ++i) EXPECT_EQ(UseCount(i), 0) << DeclOf(i).label;
  }

  std::vector<std::string> titles() {
    std::vector<std::string> v;
    for (const auto& s : box.m.shown()) v.push_back(s.title + ": " + s.text);
    return v;
  }
  // Reads a record into this thread's buffer through a key, under watch, as a
  // form has it; the file stays open, as the form's would, until the test ends.
  template <class F>
  void read(F& f, const Key& key, std::function<void()> values) {
    forms_.push_back(
        std::make_unique<OpenFiles>(std::initializer_list<int>{IndexOfLabel(f.label())}));
    // Blanks the buffer so that key parts which `values` does not set are not left over from an
    // earlier record.
    f.clear();
    values();
    // Has to come before the get, which is then the read that a later change by another station is
    // measured against.
    f.watch();
    f.get(key);
    ASSERT_EQ(st::errorCode(), 0) << f.label();
  }
  // Every file that can hold a project's records, opened for the test.
  void beginAll() {
    // FilesBelow gives 18 files, and the assignment file makes 19, the indexes 0 to 18 spelled out
    // below. The list is written by hand because begin takes a braced list, so a new file below
    // Oppdrag needs another entry here.
    std::vector<st::File*> files;
    for (int f : FilesBelow(File_Oppdrag, false)) files.push_back(&FileOf(f));
    files.push_back(&OPP);
    st::begin({files[0], files[1], files[2], files[3], files[4], files[5], files[6], files[7],
               files[8], files[9], files[10], files[11], files[12], files[13], files[14], files[15],
               files[16], files[17], files[18]},
              2);
    ASSERT_EQ(st::errorCode(), 0);
  }

  // Members are destroyed in reverse order, so the data set, declared first, outlives the message
  // box and the open files.
  TestDataSet set;
  ScriptedMessages box;
  std::vector<std::unique_ptr<OpenFiles>> forms_;
};

TEST_F(Cascade, DeletingAProjectDeletesItsRecordsInEveryRelatedFile) {
  // Taken before the delete; the same counts afterwards show that the walk stopped at the end of
  // project A.
  auto before = CountsOf(B);
  read(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = A; });
  EXPECT_EQ(DeleteCascadeProsjekt(), 0);
  // CountsOf ignores letter case, so the children stored under 24ab0001 must be gone as well, not
  // just those spelled like the project.
  auto after = CountsOf(A);
  EXPECT_EQ(after[File_Oppdrag], 1);
  after.erase(File_Oppdrag);  // the project's parent, not below it
  for (auto [file, n] : after) EXPECT_EQ(n, 0) << DeclOf(file).label;
  EXPECT_EQ(CountsOf(B), before);
  EXPECT_TRUE(box.m.shown().empty()) << ::testing::PrintToString(titles());
}

TEST_F(Cascade, ADeleteTakesTheStoredRecordNotTheBuffer) {
  auto before = CountsOf(B);
  read(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = A; });
  // A cascade that trusted the buffer would now delete project B's records and leave A's.
  PRO.OPPDRAG_NR = B;  // edited in the buffer, not stored
  EXPECT_EQ(DeleteCascadeProsjekt(), 0);
  EXPECT_EQ(CountOf(File_Prosjekt, A), 0);
  EXPECT_EQ(CountOf(File_Budsjett, A), 0);
  EXPECT_EQ(CountsOf(B), before);
}

// What another station did to the record between its read and its delete:
// nothing is deleted, below it or of it, and one warning says why.
TEST_F(Cascade, ADeleteOfARecordGoneOrRekeyedMeanwhileFailsAndDeletesNothing) {
  struct Case {
    const char* name;
    const char* newKey;  // nullptr: deleted
    const char* title;
    const char* text;
  } cases[] = {
      {"given another key", "99999999", "Delete Operation Error", "from the file Prosjekt."},
      {"deleted", nullptr, "Record Retrieval Error", "from the Prosjekt file"},
  };
  // The order of the cases matters: the rekeyed project is put back at the end of its round, while
  // the deleted one is not and has to come last.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    read(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = A; });
    // A thread has its own record buffers and store connection, so it acts as the other station
    // without touching the record read above. Joining it fixes the order: read here, change there,
    // delete here.
    std::thread([&c] {
      OpenFiles f{File_Prosjekt};
      PRO.OPPDRAG_NR = A;
      PRO.get(PRO.PROSJEKT_KEY);
      if (c.newKey) {
        PRO.OPPDRAG_NR = c.newKey;
        PRO.put();
      } else {
        PRO.erase();
      }
      EXPECT_EQ(st::errorCode(), 0);
      f.close();
      st::closeThreadConnection();
    }).join();
    // Counted after the other station's change, so that only the effect of the failed delete is
    // measured.
    auto before = CountsOf(A);
    // Messages pile up over the two rounds; each round may add exactly one.
    const size_t shownBefore = box.m.shown().size();

    EXPECT_EQ(DeleteCascadeProsjekt(), 1);
    auto shown = box.m.shown();
    ASSERT_EQ(shown.size(), shownBefore + 1);
    EXPECT_EQ(shown.back().title, c.title);
    EXPECT_NE(shown.back().text.find(c.text), std::string::npos) << shown.back().text;
    EXPECT_EQ(CountsOf(A), before);
    // The record under its new key must have survived the delete that was meant for the old one.
    if (c.newKey) {
      EXPECT_EQ(CountOf(File_Prosjekt, c.newKey), 1);
      std::thread([&c] {  // put back for the next case
        OpenFiles f{File_Prosjekt};
        PRO.OPPDRAG_NR = c.newKey;
        PRO.get(PRO.PROSJEKT_KEY);
        PRO.OPPDRAG_NR = A;
        PRO.put();
        f.close();
        st::closeThreadConnection();
      }).join();
    }
  }
}

// Party LEV1 is used by contracts 1 and 2, and change order 1 by a contract line and an alert, yet
// both go alone. Each file drops from two records to one, while contracts, invoices, contract
// lines and alerts keep their seeded 3, 3, 4 and 2.
TEST_F(Cascade, AContractPartyOrAChangeOrderIsDeletedAlone) {
  read(K_P, K_P.KONTR_P_KEY, [] {
    K_P.OPPDRAG_NR = A;
    K_P.KONTR_P_NR = "LEV1";
  });
  EXPECT_EQ(DeleteCascadeKontr_P(), 0);
  read(END, END.ENDRING_KEY, [] {
    END.OPPDRAG_NR = A;
    END.ENDRING_NR = 1;
  });
  EXPECT_EQ(DeleteCascadeEndring(), 0);
  EXPECT_EQ(CountOf(File_Kontr_P, A), 1);
  EXPECT_EQ(CountOf(File_Endring, A), 1);
  EXPECT_EQ(CountOf(File_Kontrakt, A), 3);
  EXPECT_EQ(CountOf(File_Faktura, A), 3);
  EXPECT_EQ(CountOf(File_Kontr_L, A), 4);
  EXPECT_EQ(CountOf(File_Varsel, A), 2);
}

// The cascade opens the files it needs on top of those already open and gives back only its own.
// Fakt_L, held by `browse`, returns to a count of 1; Varsel_L, which nobody else holds, is closed
// again.
TEST_F(Cascade, ADeleteLeavesTheCallersFilesOpen) {
  OpenFiles browse{File_Fakt_L, File_Kontrakt};
  read(KON, KON.KONTR_KEY, [] {
    KON.OPPDRAG_NR = A;
    KON.KONTRAKT_NR = 1;
  });
  EXPECT_EQ(DeleteCascadeKontrakt(), 0);
  EXPECT_TRUE(F_L.isOpen());
  EXPECT_EQ(UseCount(File_Fakt_L), 1);
  EXPECT_FALSE(V_L.isOpen());
  EXPECT_EQ(UseCount(File_Varsel_L), 0);
}

// A refusal from the store in the middle of a cascade: the third of the
// contract lines under budget line 3000 and contract 2.
class FailingCascade : public Cascade {
 protected:
  // `when` is pasted in as SQL and sees the row as it was, through `old`. In SQLite, RAISE(ABORT)
  // undoes just the refused statement, so whatever the cascade did earlier stands unless the
  // cascade takes it back itself. RunSql answers with an empty text on success.
  void refuse(const char* table, const char* when, const char* what) {
    ASSERT_EQ(
        testing::RunSql(set.database(st::Directory::Data),
                        std::string("CREATE TRIGGER refuse BEFORE ") + what + " ON \"" + table +
                            "\" WHEN " + when + " BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
        "");
  }
};

// Children go before their parent. Under account 3000 the periods and contract 1's line are
// already deleted when contract 2's line is refused, so the budget line and the project above it
// are still there. The message names the file that refused, Kontr_L, and not the one the delete
// was asked for.
TEST_F(FailingCascade, AFailedDeleteOutsideATransactionKeepsWhatIsDoneAndSaysSo) {
  refuse("Kontr_L", "old.KONTRAKT_NR = 2", "DELETE");
  auto before = CountsOf(A);
  read(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = A; });
  EXPECT_EQ(DeleteCascadeProsjekt(), 1);

  auto shown = box.m.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Delete Operation Error");
  EXPECT_NE(shown[0].text.find("refused"), std::string::npos);
  EXPECT_NE(shown[0].text.find("from the file Kontr_L."), std::string::npos);
  auto after = CountsOf(A);
  EXPECT_EQ(after[File_Prosjekt], 1);
  EXPECT_EQ(after[File_Budsjett], before[File_Budsjett]);
  EXPECT_LT(after[File_Budsjett_Perioder], before[File_Budsjett_Perioder]);
  EXPECT_LT(after[File_Kontr_L], before[File_Kontr_L]);
}

TEST_F(FailingCascade, AFailedDeleteInsideATransactionBringsEverythingBack) {
  refuse("Kontr_L", "old.KONTRAKT_NR = 2", "DELETE");
  auto before = CountsOf(A);
  read(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = A; });
  // The file is opened before the transaction begins, as a form would have it.
  OpenFiles form{File_Prosjekt};
  beginAll();
  EXPECT_EQ(DeleteCascadeProsjekt(), 1);
  // The cascade itself ends the transaction that the test began; a caller that gets 1 back has
  // nothing left to commit or roll back.
  EXPECT_FALSE(st::inTransaction());
  EXPECT_EQ(box.m.shown().size(), 1u);
  EXPECT_EQ(CountsOf(A), before);
}

TEST_F(FailingCascade, AFailedRelinkOutsideATransactionKeepsWhatIsDoneAndSaysSo) {
  refuse("Kontr_L", "old.KONTRAKT_NR = 2", "UPDATE");
  read(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = A; });
  // Must stand between the read and the edit: the children are found by the old number, which is
  // only in the snapshot once the buffer is changed.
  SnapshotLinksProsjekt();
  PRO.OPPDRAG_NR = "24CD0001";
  // An update runs the other way round from a delete: the record itself is written first, then its
  // children are moved.
  EXPECT_EQ(UpdateCascadeProsjekt(1), 1);

  auto shown = box.m.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Update Operation Error");
  EXPECT_NE(shown[0].text.find("Probable Cause: Kontr_L."), std::string::npos);
  // The project is written, the children before the failure moved with it.
  EXPECT_EQ(CountOf(File_Prosjekt, "24CD0001"), 1);
  EXPECT_GT(CountOf(File_Budsjett_Perioder, "24CD0001"), 0);
  EXPECT_GT(CountOf(File_Kontr_L, A), 0);
}

// The same refusal as above, but now the project's own write is undone too, although it had
// succeeded before the children were reached.
TEST_F(FailingCascade, AFailedRelinkInsideATransactionBringsEverythingBack) {
  refuse("Kontr_L", "old.KONTRAKT_NR = 2", "UPDATE");
  auto before = CountsOf(A);
  read(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = A; });
  SnapshotLinksProsjekt();
  OpenFiles form{File_Prosjekt};
  beginAll();
  PRO.OPPDRAG_NR = "24CD0001";
  EXPECT_EQ(UpdateCascadeProsjekt(1), 1);
  EXPECT_FALSE(st::inTransaction());
  EXPECT_EQ(CountsOf(A), before);
  EXPECT_EQ(CountOf(File_Prosjekt, "24CD0001"), 0);
}

// ---- update cascade -------------------------------------------------------------

TEST_F(Cascade, ANewProjectNumberReachesEveryRecordBelowTheProject) {
  auto before = CountsOf(A);
  auto others = CountsOf(B);
  read(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = A; });
  SnapshotLinksProsjekt();
  PRO.OPPDRAG_NR = "24CD0001";
  EXPECT_EQ(UpdateCascadeProsjekt(1), 0);
  EXPECT_TRUE(box.m.shown().empty()) << ::testing::PrintToString(titles());

  // The count that ignores case would accept a child left as 24cd0001; the exact one demands that
  // the variants took over the new spelling byte for byte.
  auto exact = CountsOf("24CD0001", true);
  for (auto [file, n] : CountsOf("24CD0001")) {
    if (file == File_Oppdrag) continue;  // the project's parent, not below it
    EXPECT_EQ(n, before[file]) << DeclOf(file).label;
    EXPECT_EQ(exact[file], n) << DeclOf(file).label;
  }
  EXPECT_EQ(CountsOf(B), others);
}

TEST_F(Cascade, AChangeOfLetterCaseOnlyIsCarriedToEveryChild) {
  auto before = CountsOf(A);
  read(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = A; });
  SnapshotLinksProsjekt();
  // Old and new number are equal when letter case is ignored, so a cascade that compared them that
  // way would see no change and leave the children as they were.
  PRO.OPPDRAG_NR = "24ab0001";
  EXPECT_EQ(UpdateCascadeProsjekt(1), 0);
  auto after = CountsOf("24ab0001", true);
  for (int file : FilesBelow(File_Prosjekt, false))
    EXPECT_EQ(after[file], before[file]) << DeclOf(file).label;
}

// Reads one field of a file's records of project A, in key order.
template <class F, class Get>
std::vector<std::string> column(F& f, const Key& key, Get get) {
  // Reads on the test's own thread, unlike CountOf, and so overwrites the buffer of `f`. Call it
  // only when the cascade under test is done with that record.
  OpenFiles files{IndexOfLabel(f.label())};
  std::vector<std::string> v;
  f.clear(-1);
  f.OPPDRAG_NR = A;
  f.setAt(key);
  for (f.next(); st::errorCode() == 0; f.next()) {
    // Works on a copy, so the buffer keeps its spelling for `get`. Folding keeps the loop going
    // past the 24ab0001 variants; it ends at the first record of another project or at the end of
    // the file.
    auto nr = f.OPPDRAG_NR;
    nr.upper();
    if (!(nr == A)) break;
    v.push_back(get(f));
  }
  return v;
}

TEST_F(Cascade, ANewContractNumberReachesItsLinesInvoicesExpectationsAndAlerts) {
  read(KON, KON.KONTR_KEY, [] {
    KON.OPPDRAG_NR = A;
    KON.KONTRAKT_NR = 1;
  });
  SnapshotLinksKontrakt();
  KON.KONTRAKT_NR = 99;
  EXPECT_EQ(UpdateCascadeKontrakt(0), 0);
  auto nr = [](auto& f) { return std::to_string(f.KONTRAKT_NR.get()); };
  using V = std::vector<std::string>;
  // Each list is in key order. Contract lines sort by contract, so the two that moved from 1 to 99
  // now come last; invoice lines, invoices, expectations and alerts sort by numbers of their own
  // and keep their places.
  EXPECT_EQ(column(K_L, K_L.KONTR_L_KEY, nr), (V{"2", "3", "99", "99"}));
  EXPECT_EQ(column(F_L, F_L.FAKT_L_KEY, nr), (V{"99", "99", "2", "3"}));
  EXPECT_EQ(column(FAK, FAK.FAKT_KEY, nr), (V{"99", "2", "3"}));
  EXPECT_EQ(column(FOR, FOR.FORVENTET_KEY, nr), (V{"99", "99", "3"}));
  EXPECT_EQ(column(VAR, VAR.VARSEL_KEY, nr), (V{"99", "3"}));
}

TEST_F(Cascade, ANewAccountOnABudgetLineReachesItsRecordsInEveryFile) {
  read(BUD, BUD.BUDSJETT_KEY, [] {
    BUD.OPPDRAG_NR = A;
    BUD.KONTO_NR = "3000";
  });
  SnapshotLinksBudsjett();
  BUD.KONTO_NR = "3999";
  EXPECT_EQ(UpdateCascadeBudsjett(0), 0);
  auto konto = [](auto& f) { return f.KONTO_NR.clip(); };
  using V = std::vector<std::string>;
  // Budget periods sort by account, so the two of 3999 move behind 3100. Invoice and contract
  // lines sort by account only within their invoice or contract: number 1 now gives 3100 before
  // 3999, number 2 gives 3999 and number 3 gives 3200.
  EXPECT_EQ(column(B_P, B_P.BUDSJETT_PERIODER_KEY1, konto), (V{"3100", "3999", "3999"}));
  EXPECT_EQ(column(F_L, F_L.FAKT_L_KEY, konto), (V{"3100", "3999", "3999", "3200"}));
  EXPECT_EQ(column(FOR, FOR.FORVENTET_KEY, konto), (V{"3999", "3100", "3200"}));
  EXPECT_EQ(column(K_L, K_L.KONTR_L_KEY, konto), (V{"3100", "3999", "3999", "3200"}));
}

// Contract 1 and its invoice carry the party as lev1, contract 2 as LEV1. Both must end as LEV9,
// while those of LEV2 stay.
TEST_F(Cascade, ANewPartyNumberReachesContractsAndInvoicesWhateverTheirCase) {
  read(K_P, K_P.KONTR_P_KEY, [] {
    K_P.OPPDRAG_NR = A;
    K_P.KONTR_P_NR = "LEV1";
  });
  SnapshotLinksKontr_P();
  K_P.KONTR_P_NR = "LEV9";
  EXPECT_EQ(UpdateCascadeKontr_P(1), 0);
  auto part = [](auto& f) { return f.KONTR_P_NR.clip(); };
  using V = std::vector<std::string>;
  EXPECT_EQ(column(KON, KON.KONTR_KEY, part), (V{"LEV9", "LEV9", "LEV2"}));
  EXPECT_EQ(column(FAK, FAK.FAKT_KEY, part), (V{"LEV9", "LEV9", "LEV2"}));
}

// The flag only picks the wording: with 1 the user is told how to get the typed values back, with
// 0 it is a plain update error. Either way the result is 2, which sets this apart from the 1 of a
// failed write.
TEST_F(Cascade, ARecordChangedByAnotherStationIsReReadAndNothingIsRelinked) {
  struct Case {
    int flag;
    const char* title;
    const char* text;
  } cases[] = {
      {1, "Record Was Not Updated",
       "This record was changed by another station. Those changes will now be displayed. Use the "
       "Ditto Button or Ctrl+' to recall your changes."},
      {0, "Update Operation Error", "This record was changed by another station."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    box.m.reset();
    auto before = CountsOf(A);
    OpenFiles form{File_Prosjekt};
    read(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = A; });
    SnapshotLinksProsjekt();
    // Each round needs a value the record does not hold yet: it is seeded with OLA, becomes KARI
    // in the first round and PER in the second. The same name twice would leave nothing changed to
    // detect.
    std::string leader = c.flag ? "KARI" : "PER";
    std::thread([&] {
      OpenFiles f{File_Prosjekt};
      PRO.OPPDRAG_NR = A;
      PRO.get(PRO.PROSJEKT_KEY);
      PRO.PROSJEKTLEDER = leader;
      PRO.put();
      EXPECT_EQ(st::errorCode(), 0);
      f.close();
      st::closeThreadConnection();
    }).join();

    PRO.OPPDRAG_NR = "24CD0001";
    EXPECT_EQ(UpdateCascadeProsjekt(c.flag), 2);
    auto shown = box.m.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, c.title);
    EXPECT_EQ(shown[0].text, c.text);
    // The buffer holds the stored record again: the typed number is gone and the other station's
    // leader has come in.
    EXPECT_EQ(PRO.OPPDRAG_NR, A);
    EXPECT_EQ(PRO.PROSJEKTLEDER, leader);
    EXPECT_EQ(CountsOf(A), before);

    // Re-read under watch: the user's next save goes through.
    PRO.STAT_ENHET = "m2";
    EXPECT_EQ(UpdateCascadeProsjekt(c.flag), 0);
  }
}

TEST_F(Cascade, ADuplicateKeyOnTheRecordItselfWritesAndRelinksNothing) {
  read(KON, KON.KONTR_KEY, [] {
    KON.OPPDRAG_NR = A;
    KON.KONTRAKT_NR = 1;
  });
  SnapshotLinksKontrakt();
  // Contract 2 exists already, so the write of the record itself is refused before any child is
  // touched.
  KON.KONTRAKT_NR = 2;
  EXPECT_EQ(UpdateCascadeKontrakt(0), 1);
  auto shown = box.m.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text,
            "An error (Creates Duplicate Key (40)) was experienced when attempting to update a "
            "record from the file.  Probable Cause: Kontrakt.");
  auto nr = [](auto& f) { return std::to_string(f.KONTRAKT_NR.get()); };
  // Had the lines been relinked anyway, contract 1's two would now be mixed in with contract 2's.
  EXPECT_EQ(column(K_L, K_L.KONTR_L_KEY, nr), (std::vector<std::string>{"1", "1", "2", "3"}));
}

// ---- no orphans, whatever parent is deleted or renumbered -------------------

struct ParentCase {
  // Becomes part of a generated test name, so it may hold only letters, digits and underscores.
  const char* name;
  int file;
  std::function<void()> read;    // the record of project A into the buffer
  std::function<void()> change;  // a new value for its own link field
};

std::vector<ParentCase> parentCases() {
  // Makes a reader to be run later. It refers to the file and its key, which outlive the case, but
  // copies `values`, a parameter that would be gone by then. It reads without watch, unlike
  // Cascade::read.
  auto get = [](auto& f, const Key& key, std::function<void()> values) {
    return [&f, &key, values] {
      f.clear();
      values();
      f.get(key);
      ASSERT_EQ(st::errorCode(), 0) << f.label();
    };
  };
  // Each change gives a value that no record of its file has yet, so none is refused as a
  // duplicate. The project must go to an assignment that exists, or it would become an orphan
  // itself; the lower-case 24ab0009 matches 24AB0009 only when letter case is ignored.
  return {
      {"Oppdrag", File_Oppdrag, get(OPP, OPP.OPPDRAG_KEY1, [] { OPP.OPPDRAG_NR = A; }),
       [] { OPP.OPPDRAG_NR = "24CD0001"; }},
      // Renumbered to an assignment that has no project yet.
      {"Prosjekt", File_Prosjekt, get(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = A; }),
       [] { PRO.OPPDRAG_NR = "24ab0009"; }},
      {"Budsjett", File_Budsjett,
       get(BUD, BUD.BUDSJETT_KEY,
           [] {
             BUD.OPPDRAG_NR = A;
             BUD.KONTO_NR = "3000";
           }),
       [] { BUD.KONTO_NR = "3999"; }},
      {"Endring", File_Endring,
       get(END, END.ENDRING_KEY,
           [] {
             END.OPPDRAG_NR = A;
             END.ENDRING_NR = 1;
           }),
       [] { END.ENDRING_NR = 99; }},
      {"Faktura", File_Faktura,
       get(FAK, FAK.FAKT_KEY,
           [] {
             FAK.OPPDRAG_NR = A;
             FAK.BILAG_NR = 1;
           }),
       [] { FAK.BILAG_NR = 99; }},
      {"Framdrift", File_Framdrift,
       get(FRA, FRA.FRAMDRIFT_KEY,
           [] {
             FRA.OPPDRAG_NR = A;
             FRA.FASE_NR = "Fase1";
           }),
       [] { FRA.FASE_NR = "Fase9"; }},
      {"Gruppetype", File_Gruppetype,
       get(GRT, GRT.GRUPPETYPE_KEY,
           [] {
             GRT.OPPDRAG_NR = A;
             GRT.KODE = "GT1";
           }),
       [] { GRT.KODE = "GT9"; }},
      // A contract line's links all lead to parents: move it to the other
      // change order.
      {"Kontr_L", File_Kontr_L,
       get(K_L, K_L.KONTR_L_KEY,
           [] {
             // Of contract 1's lines this is the one that belongs to a change order. Order 2
             // exists as well, so the moved line and the invoice line that follows it still have a
             // parent.
             K_L.OPPDRAG_NR = A;
             K_L.KONTRAKT_NR = 1;
             K_L.KONTO_NR = "3100";
             K_L.ENDRING_NR = 1;
           }),
       [] { K_L.ENDRING_NR = 2; }},
      {"Kontr_P", File_Kontr_P,
       get(K_P, K_P.KONTR_P_KEY,
           [] {
             K_P.OPPDRAG_NR = A;
             K_P.KONTR_P_NR = "LEV1";
           }),
       [] { K_P.KONTR_P_NR = "LEV9"; }},
      {"Kontrakt", File_Kontrakt,
       get(KON, KON.KONTR_KEY,
           [] {
             KON.OPPDRAG_NR = A;
             KON.KONTRAKT_NR = 1;
           }),
       [] { KON.KONTRAKT_NR = 99; }},
      {"Prosjektdeltaker", File_Prosjektdeltaker,
       get(P_D, P_D.PROSJEKTDELTAGER_KEY,
           [] {
             P_D.OPPDRAG_NR = A;
             P_D.NAVN = "Ola Normann";
           }),
       [] { P_D.NAVN = "Ola Nordmann"; }},
      {"Varsel", File_Varsel,
       get(VAR, VAR.VARSEL_KEY,
           [] {
             VAR.OPPDRAG_NR = A;
             VAR.NR = 1;
           }),
       [] { VAR.NR = 99; }},
  };
}

// Ties parentCases to the table: a new parent fails here until it gets a case, and the range of
// the suite below has to grow with it.
TEST_F(Cascade, EveryParentCoversTheTable) {
  std::set<int> parents;
  for (const Relation& r : Relations()) parents.insert(r.parent);
  std::set<int> covered;
  for (const auto& c : parentCases()) covered.insert(c.file);
  EXPECT_EQ(parents, covered);
}

// The parameter is an index into parentCases and whether to delete (true) or change the key
// (false).
class NoOrphans : public Cascade, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(NoOrphans, AfterADeleteOrAKeyChange) {
  auto [index, isDelete] = GetParam();
  const ParentCase c = parentCases()[index];
  SCOPED_TRACE(c.name);
  // Scanned before anything is touched, as Orphans can only report a link that is in this list.
  auto linked = testing::LinkedChildren();
  auto others = CountsOf(B);
  OpenFiles form{c.file};
  c.read();
  int result;
  if (isDelete) {
    result = DeleteCascade(c.file);
  } else {
    // After the read and before the change; taken later, it would hold the new values and the old
    // children would not be found.
    SnapshotLinks(c.file);
    c.change();
    result = UpdateCascade(c.file, 1);
  }
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(box.m.shown().empty()) << ::testing::PrintToString(titles());
  // After a delete, relations from that file which do not cascade are let off; -1 matches no file,
  // so after a change all of them are checked.
  EXPECT_EQ(testing::Orphans(linked, isDelete ? c.file : -1), std::vector<std::string>{});
  EXPECT_EQ(CountsOf(B), others);
}

// 12 parents times two gives 24 tests, with names such as Prosjekt_Delete and Prosjekt_Change.
INSTANTIATE_TEST_SUITE_P(EveryParent, NoOrphans,
                         ::testing::Combine(::testing::Range(0, 12), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(parentCases()[std::get<0>(info.param)].name) +
                                  (std::get<1>(info.param) ? "_Delete" : "_Change");
                         });

}  // namespace
}  // namespace tav::dict
