// The project's save: project, key change and assignment in one
// transaction; the stored totals never come from the form.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "budget/economy_fixture.h"
#include "dictionary/integrity.h"
#include "projects/projects.h"
#include "wait_until.h"

namespace {

using namespace tav::economy_testing;
using namespace tav::dict;
namespace st = tav::store;

const std::string P = "24001001";

std::string Exec(const std::string& db, const std::string& sql) {
  sqlite3* c = nullptr;
  std::string err;
  sqlite3_open(db.c_str(), &c);
  sqlite3_busy_timeout(c, tav::testing::kGiveUpMs);
  char* e = nullptr;
  if (sqlite3_exec(c, sql.c_str(), nullptr, nullptr, &e) != SQLITE_OK) err = e ? e : "failed";
  sqlite3_free(e);
  sqlite3_close(c);
  return err;
}

bool ReadProsjekt(const std::string& nr) {
  PRO.clear();
  PRO.OPPDRAG_NR = nr;
  PRO.get(PRO.PROSJEKT_KEY);
  return st::errorCode() == 0;
}
bool ReadOppdrag(const std::string& nr) {
  OPP.clear();
  OPP.OPPDRAG_NR = nr;
  OPP.get(OPP.OPPDRAG_KEY1);
  return st::errorCode() == 0;
}
// What a form that read the project's assignment as stored saves with.
tav::projects::ProsjektSave AsRead(const std::string& nr) {
  tav::projects::ProsjektSave o;
  o.assignment = tav::projects::AssignmentRead::InBuffer(ReadOppdrag(nr));
  return o;
}

// Every stored row of a file, one text each, in key order.
template <class F, class Row>
std::vector<std::string> Rows(F& f, const tav::store::Key& k, Row row) {
  std::vector<std::string> out;
  f.clear();
  f.set(k);
  for (f.next(); st::errorCode() == 0; f.next()) out.push_back(row());
  return out;
}
TEST(SaveProsjekt, ANewProjectIsWrittenWithItsAssignmentAndBecomesCurrent) {
  EconomyDataSet ds(true);
  GLO_OPPDRAG_NR = "";
  PRO.clear();
  PRO.OPPDRAG_NR = "25000100";
  PRO.PROSJEKTLEDER = "ANNE";
  OPP.clear();
  OPP.STED = "Bergen";
  ProsjektRecord opening = PRO;
  auto r = tav::projects::SaveProsjekt(1, opening, {});
  EXPECT_EQ(r.response, 1) << ::testing::PrintToString(ds.said());
  ASSERT_TRUE(ReadProsjekt("25000100"));
  ASSERT_TRUE(ReadOppdrag("25000100"));
  EXPECT_EQ(OPP.STED.clip(), "Bergen");
  EXPECT_EQ(OPP.SAKSBEH.clip(), "ANNE");
  EXPECT_EQ(OPP.REG_IDENT.clip(), "TEST");
  EXPECT_EQ(GLO_OPPDRAG_NR.clip(), "25000100");
}

TEST(SaveProsjekt, AChangeKeepsTheStoredTotalsAndWritesTheFormsFields) {
  EconomyDataSet ds(true);
  AddProsjekt({.nr = P});
  AddBudsjett(P, {.konto = "10", .b2 = 1000, .forventet = 600});
  ASSERT_TRUE(ReadProsjekt(P));
  const auto o = AsRead(P);
  const ProsjektRecord opening = PRO;
  // Another station's invoice raises the totals while the form is open.
  {
    const ProsjektRecord mine = PRO;
    PRO.FAKTURA = 500;
    PRO.BUDSJETT = 1200;
    PRO.put();
    ASSERT_EQ(st::errorCode(), 0);
    static_cast<ProsjektRecord&>(PRO) = mine;
  }
  PRO.PROSJEKTLEDER = "ANNE";
  PRO.BUDSJETT = 1;  // a stale or stray total in the form's buffer
  auto r = tav::projects::SaveProsjekt(2, opening, o);
  EXPECT_EQ(r.response, 1) << ::testing::PrintToString(ds.said());
  ASSERT_TRUE(ReadProsjekt(P));
  EXPECT_EQ(PRO.PROSJEKTLEDER.clip(), "ANNE");
  EXPECT_EQ(PRO.BUDSJETT, 1200);
  EXPECT_EQ(PRO.FAKTURA, 500);
  ASSERT_TRUE(ReadOppdrag(P));
  EXPECT_EQ(OPP.SAKSBEH.clip(), "ANNE");
}

TEST(SaveProsjekt, AFailedAssignmentWritesNothing) {
  struct Case {
    const char* name;
    const char* failOn;  // the assignment's write refused ("" none)
    int response;
    const char* leader;
  } cases[] = {
      {"saved", "", 1, "ANNE"},
      {"change of the assignment refused", "UPDATE", 2, ""},
      {"the assignment's add refused", "INSERT", 2, ""},
  };
  for (const Case& c : cases) {
    EconomyDataSet ds(true);
    AddProsjekt({.nr = P, .autoBudsj = true});
    if (*c.failOn) {
      if (std::string(c.failOn) == "INSERT") {
        OPP.OPPDRAG_NR = P;
        OPP.get(OPP.OPPDRAG_KEY1);
        OPP.erase();  // the project without its assignment: the save adds it
      }
      ASSERT_EQ(Exec(ds.database(st::Directory::Data), std::string("CREATE TRIGGER no_opp BEFORE ") + c.failOn +
                                                            " ON Oppdrag BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
                "");
    }
    ASSERT_TRUE(ReadProsjekt(P));
    const auto o = AsRead(P);
    const ProsjektRecord opening = PRO;
    PRO.PROSJEKTLEDER = "ANNE";
    PRO.AUTO_AVG_BUDSJ = 0;
    auto r = tav::projects::SaveProsjekt(2, opening, o);
    EXPECT_EQ(r.response, c.response) << c.name << ::testing::PrintToString(ds.said());
    ASSERT_TRUE(ReadProsjekt(P));
    EXPECT_EQ(PRO.PROSJEKTLEDER.clip(), c.leader) << c.name;
    EXPECT_EQ(PRO.AUTO_AVG_BUDSJ, c.response == 1 ? 0 : 1) << c.name;
    if (*c.failOn) { EXPECT_FALSE(ds.said().empty()) << c.name; }
  }
}

// The assignment a save writes is the record the form read, under the
// project's number as it now stands: a renumbered project takes it along,
// a number another assignment holds is refused with nothing written, and
// another station's change or delete of the record read is not written
// over (a deleted one is added again).
TEST(SaveProsjekt, TheAssignmentReadIsTheOneWritten) {
  const std::string kFree = "24009001";  // an assignment without a project
  const std::string kAborted = "Transaksjonen er avbrudt! Forsøk igjen eller avbryt";
  enum Station { None, Changes, Deletes };
  struct Case {
    const char* name;
    int request;
    std::string nr;  // the project's number as saved
    Station station;  // what another station does to the record read first
    int response;
    std::vector<std::string> assignments, projects;
    std::string budgetOf;  // the project the budget line belongs to afterwards
    std::string said;      // "" nothing
  } cases[] = {
      {"renumbered", 2, "24002001", None, 1,
       {"24002001|Sted 24001001|Sak 24001001|ANNE", kFree + "|Sted " + kFree + "|Sak " + kFree + "|"},
       {"24002001"}, "24002001", ""},
      {"renumbered onto another assignment's number", 2, kFree, None, 2,
       {P + "|Sted " + P + "|Sak " + P + "|", kFree + "|Sted " + kFree + "|Sak " + kFree + "|"},
       {P}, P, kAborted},
      {"renumbered after another station changed the record read", 2, "24002001", Changes, 2,
       {P + "|Sted " + P + "|Theirs|", kFree + "|Sted " + kFree + "|Sak " + kFree + "|"},
       {P}, P, "This record was changed by another station."},
      {"renumbered after another station deleted the record read", 2, "24002001", Deletes, 1,
       {"24002001|Sted 24001001|Sak 24001001|ANNE", kFree + "|Sted " + kFree + "|Sak " + kFree + "|"},
       {"24002001"}, "24002001", ""},
      {"a new project on an assignment without one", 1, kFree, None, 1,
       {P + "|Sted " + P + "|Sak " + P + "|", kFree + "|Sted " + kFree + "|Sak " + kFree + "|ANNE"},
       {P, kFree}, P, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EconomyDataSet ds(true);
    AddProsjekt({.nr = P});
    AddBudsjett(P, {.konto = "10", .b2 = 1000});
    OPP.clear();
    OPP.OPPDRAG_NR = kFree;
    OPP.STED = "Sted " + kFree;
    OPP.SAK = "Sak " + kFree;
    OPP.add();
    ASSERT_EQ(st::errorCode(), 0);
    // The form: the project as stored for a change, a cleared one for a new
    // project; the assignment read by the number (the caller, or the number
    // typed into a new project's form).
    PRO.clear();
    if (c.request == 2) { ASSERT_TRUE(ReadProsjekt(P)); }
    SnapshotLinksProsjekt();  // as the form does when it opens
    const ProsjektRecord opening = PRO;
    const auto o = AsRead(c.request == 2 ? P : c.nr);
    ASSERT_NE(o.assignment.at, 0);
    if (c.station == Changes) {
      ASSERT_EQ(Exec(ds.database(st::Directory::Assignment), "UPDATE Oppdrag SET SAK = 'Theirs' WHERE STED = 'Sted " + P + "'"), "");
    }
    if (c.station == Deletes) {
      const OppdragRecord mine = OPP;
      OPP.erase();  // the record just read
      ASSERT_EQ(st::errorCode(), 0);
      static_cast<OppdragRecord&>(OPP) = mine;
    }
    PRO.OPPDRAG_NR = c.nr;
    PRO.PROSJEKTLEDER = "ANNE";
    auto r = tav::projects::SaveProsjekt(c.request, opening, o);
    EXPECT_EQ(r.response, c.response) << ::testing::PrintToString(ds.said());
    const auto said = ds.said();
    if (c.said.empty())
      EXPECT_EQ(said, std::vector<std::string>{});
    else
      EXPECT_TRUE(said.size() == 1 && said[0].find(c.said) != std::string::npos) << ::testing::PrintToString(said);
    if (c.station == Changes) {
      // The form shows the other station's version, and saves from it next.
      EXPECT_TRUE(r.reread);
      EXPECT_EQ(r.assignment.record.SAK.clip(), "Theirs");
      EXPECT_EQ(OPP.SAK.clip(), "Theirs");
    }
    if (c.response == 1) {
      // The next save starts from the record now written.
      ASSERT_NE(r.assignment.at, 0);
      EXPECT_EQ(r.assignment.record.OPPDRAG_NR.clip(), c.nr);
    }
    EXPECT_EQ(Rows(OPP, OPP.OPPDRAG_KEY1,
                   [] { return OPP.OPPDRAG_NR.clip() + "|" + OPP.STED.clip() + "|" + OPP.SAK.clip() + "|" + OPP.SAKSBEH.clip(); }),
              c.assignments);
    EXPECT_EQ(Rows(PRO, PRO.PROSJEKT_KEY, [] { return PRO.OPPDRAG_NR.clip(); }), c.projects);
    EXPECT_EQ(Rows(BUD, BUD.BUDSJETT_KEY, [] { return BUD.OPPDRAG_NR.clip(); }), std::vector<std::string>{c.budgetOf});
  }
}

}  // namespace
