// Saving expected changes: their amounts reach the budget line and the
// project by differences, and the budget line's automatic expected amount
// gives way to them.
#include <gtest/gtest.h>

#include "contracts/ops.h"
#include "platform/text/date.h"

namespace tav::changes {
namespace {

using namespace tav::economy_testing;

class Forventet : public ::testing::Test {
 protected:
  EconomyDataSet ds;
  const std::string P = "24001001";
  void SetUp() override {
    dict::Thr_Oppdrag_Nr = "24999001";  // the thread shows another project
    AddProsjekt({.nr = P, .autoBudsj = true});
    AddBudsjett(P, {.konto = "21", .b2 = 100000, .forventet = 30000, .inn = true, .forvEndr = true});
    AddBudsjett(P, {.konto = "22", .b2 = 100000, .forventet = 5000});
    AddBudsjett(P, {.konto = "23", .b2 = 100000});
    AddEndring(P, 4);
  }
};

TEST_F(Forventet, InsertChangeMoveAndDeletePostDifferences) {
  const int32_t project = Prosjekt(P).FORVENTET;  // 35 000
  ASSERT_EQ(NyForventet(P, 1, "23", 20000).response, 1);
  EXPECT_EQ(Budsjett(P, "23").FORVENTET, 20000);
  EXPECT_EQ(Prosjekt(P).FORVENTET, project + 20000);

  ASSERT_EQ(EndreForventet(P, 1, false, [] { FOR.BELOP = 22000; }).response, 1);
  EXPECT_EQ(Budsjett(P, "23").FORVENTET, 22000);
  EXPECT_EQ(Prosjekt(P).FORVENTET, project + 22000);

  // To account 21, whose automatic expected amount is switched off and
  // replaced (the user answered Yes to the question).
  ASSERT_EQ(EndreForventet(P, 1, true, [] {
              FOR.KONTO_NR = "21";
              FOR.BELOP = 12000;
            }).response,
            1);
  EXPECT_EQ(Budsjett(P, "23").FORVENTET, 0);
  EXPECT_EQ(Budsjett(P, "21").FORVENTET, 12000);
  EXPECT_EQ(Budsjett(P, "21").FORV_ENDR, 0);
  EXPECT_EQ(Prosjekt(P).FORVENTET, 5000 + 12000 + Budsjett(P, "95").FORVENTET);
  EXPECT_EQ(Budsjett(P, "95").FORVENTET, 3000);  // the VAT line follows: 25 % of 12 000

  ASSERT_EQ(SlettForventet(P, 1).response, 1);
  EXPECT_EQ(Budsjett(P, "21").FORVENTET, 0);
  EXPECT_EQ(Budsjett(P, "95").FORVENTET, 0);
  EXPECT_EQ(Prosjekt(P).FORVENTET, 5000);
}

TEST_F(Forventet, ReplacingTakesOnlyTheAmountNoExpectedChangeMadeUp) {
  ASSERT_EQ(NyForventet(P, 1, "22", 20000, /*replace=*/true).response, 1);
  EXPECT_EQ(Budsjett(P, "22").FORVENTET, 20000);  // the 5 000 registered before is gone
  // A second change with the question answered Yes all the same: the first
  // change's 20 000 stays.
  ASSERT_EQ(NyForventet(P, 2, "22", 1000, /*replace=*/true).response, 1);
  EXPECT_EQ(Budsjett(P, "22").FORVENTET, 21000);
  EXPECT_EQ(Prosjekt(P).FORVENTET, 30000 + 21000);
}

TEST_F(Forventet, TheLinkedChangeOrderIsMarkedOrderedOnce) {
  FOR.clear();
  FOR.OPPDRAG_NR = P;
  FOR.FORVENTET_NR = 1;
  FOR.KONTO_NR = "23";
  FOR.ENDRING = 1;
  FOR.ENDRING_NR = 4;
  FOR.BELOP = 100;
  const dict::ForventetRecord opening = FOR;
  ASSERT_EQ(SaveForventet(1, opening, false).response, 1);
  END.OPPDRAG_NR = P;
  END.ENDRING_NR = 4;
  END.get(END.ENDRING_KEY);
  EXPECT_EQ(END.BESTILT_DATO, tav::Today());
  END.BESTILT_DATO = 5;
  END.put();
  ASSERT_EQ(EndreForventet(P, 1, false, [] { FOR.BELOP = 200; }).response, 1);
  END.get(END.ENDRING_KEY);
  EXPECT_EQ(END.BESTILT_DATO, 5);
}

TEST_F(Forventet, AnExpectedChangeOnAMissingBudgetLineIsRefused) {
  EXPECT_EQ(NyForventet(P, 1, "29", 100).response, 2);
  EXPECT_EQ(NyForventet(P, 1, "23", 100, false, 9).response, 2);
  EXPECT_EQ(ds.said(), (std::vector<std::string>{"Angitt budsjettkonto finnes IKKE!",
                                                 "Angitt kontrakt finnes IKKE!"}));
  EXPECT_FALSE(LesForventet(P, 1));
  EXPECT_EQ(Prosjekt(P).FORVENTET, 35000);
}

}  // namespace
}  // namespace tav::changes
