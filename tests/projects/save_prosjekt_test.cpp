// The project's save: project, key change and assignment in one
// transaction; the stored totals never come from the form.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "budget/economy_fixture.h"
#include "projects/projects.h"

namespace {

using namespace tav::economy_testing;
using namespace tav::dict;
namespace st = tav::store;

const std::string P = "24001001";

std::string Exec(const std::string& db, const std::string& sql) {
  sqlite3* c = nullptr;
  std::string err;
  sqlite3_open(db.c_str(), &c);
  sqlite3_busy_timeout(c, 5000);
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
  ReadOppdrag(P);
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
  auto r = tav::projects::SaveProsjekt(2, opening, {});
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
    ReadOppdrag(P);
    const ProsjektRecord opening = PRO;
    PRO.PROSJEKTLEDER = "ANNE";
    PRO.AUTO_AVG_BUDSJ = 0;
    auto r = tav::projects::SaveProsjekt(2, opening, {});
    EXPECT_EQ(r.response, c.response) << c.name << ::testing::PrintToString(ds.said());
    ASSERT_TRUE(ReadProsjekt(P));
    EXPECT_EQ(PRO.PROSJEKTLEDER.clip(), c.leader) << c.name;
    EXPECT_EQ(PRO.AUTO_AVG_BUDSJ, c.response == 1 ? 0 : 1) << c.name;
    if (*c.failOn) EXPECT_FALSE(ds.said().empty()) << c.name;
  }
}

}  // namespace
