// The project's save: project, key change, assignment and the budget lines'
// VAT flags in one transaction; the stored totals never come from the form.
#include <gtest/gtest.h>

#include "budget/economy_fixture.h"
#include "projects/projects.h"

namespace {

using namespace tav::economy_testing;
using namespace tav::dict;
namespace st = tav::store;

const std::string P = "24001001";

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

}  // namespace
