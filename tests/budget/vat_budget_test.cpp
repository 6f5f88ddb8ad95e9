// The automatic VAT lines of the budget and its periods, the reserve line,
// the period list and the delete guards, on a data set of their own.
#include <gtest/gtest.h>

#include "budget/budget.h"
#include "economy_fixture.h"
#include "platform/text/date.h"

namespace tav::budget {
namespace {

using namespace tav::economy_testing;

class BudgetFiles : public ::testing::Test {
 protected:
  EconomyDataSet ds;
  const std::string P = "24001001";
};

TEST_F(BudgetFiles, UpdateMvaBudsjettTruncatesTheRunningSumAfterEachLine) {
  AddProsjekt({.nr = P, .autoBudsj = true});
  AddBudsjett(P, {.konto = "21", .b1 = 10, .b2 = 10, .forventet = 10, .inn = true});
  AddBudsjett(P, {.konto = "22", .b2 = 10, .inn = true});
  AddBudsjett(P, {.konto = "23", .b2 = 10, .inn = true});
  AddBudsjett(P, {.konto = "24", .b2 = 1000, .ut = true, .sats = 25, .andel = 50});
  AddBudsjett(P, {.konto = "25", .b2 = -10, .inv = true});
  // A line on a VAT account never feeds a VAT line, whatever its flags.
  AddBudsjett(P, {.konto = "95", .b2 = 400, .inn = true});
  const int32_t before = Prosjekt(P).BUDSJETT;

  UpdateMvaBudsjett(kMvaInn, "95", P);
  UpdateMvaBudsjett(kMvaUt, "96", P);
  UpdateMvaBudsjett(kInvAvg, "97", P);

  // 2.5 -> 2, 4.5 -> 4, 6.5 -> 6; the approved budget of the VAT line replaces
  // the 400 that a user had put on it.
  EXPECT_EQ(Budsjett(P, "95").BUDSJETT_2, 6);
  EXPECT_EQ(Budsjett(P, "95").BUDSJETT_1, 2);
  EXPECT_EQ(Budsjett(P, "95").FORVENTET, 2);
  EXPECT_EQ(Budsjett(P, "95").KTO_GRUPPE, "4");
  EXPECT_EQ(Budsjett(P, "96").BUDSJETT_2, -125);
  EXPECT_EQ(Budsjett(P, "97").BUDSJETT_2, -2);  // a credit: -2.5 truncates toward zero
  EXPECT_EQ(Budsjett(P, "97").KONTO_TEKST, "** Inv.avg **");
  EXPECT_EQ(Prosjekt(P).BUDSJETT, before + (6 - 400) - 125 - 2);
  EXPECT_EQ(Prosjekt(P).FORVENTET, 10 + 2);
}

TEST_F(BudgetFiles, UpdateMvaBudsjettDoesNothingWithoutAutomaticVatOrAccount) {
  AddProsjekt({.nr = P, .autoBudsj = false});
  AddBudsjett(P, {.konto = "21", .b2 = 1000, .inn = true});
  UpdateMvaBudsjett(kMvaInn, "95", P);
  EXPECT_FALSE(HasBudsjett(P, "95"));
  AddProsjekt({.nr = "24002001", .autoBudsj = true});
  AddBudsjett("24002001", {.konto = "21", .b2 = 1000, .inn = true});
  UpdateMvaBudsjett(kMvaInn, "", "24002001");
  EXPECT_FALSE(HasBudsjett("24002001", "95"));
}

TEST_F(BudgetFiles, UpdateMvaBudsjettCarriesTheVatOfAChangedLineIntoTheProject) {
  AddProsjekt({.nr = P, .autoBudsj = true});
  AddBudsjett(P, {.konto = "21", .b2 = 1000, .inn = true});
  UpdateMvaBudsjett(kMvaInn, "95", P);
  EXPECT_EQ(Budsjett(P, "95").BUDSJETT_2, 250);
  EXPECT_EQ(Prosjekt(P).BUDSJETT, 1250);
  // The budget form raises the line to 1400 and adds its 400 to the project.
  BUD.OPPDRAG_NR = P;
  BUD.KONTO_NR = "21";
  BUD.get(BUD.BUDSJETT_KEY);
  BUD.BUDSJETT_2 = 1400;
  BUD.put();
  PRO.OPPDRAG_NR = P;
  PRO.get(PRO.PROSJEKT_KEY);
  PRO.BUDSJETT += 400;
  PRO.put();
  UpdateMvaBudsjett(kMvaInn, "95", P);
  EXPECT_EQ(Budsjett(P, "95").BUDSJETT_2, 350);
  EXPECT_EQ(Prosjekt(P).BUDSJETT, 1750);
}

TEST_F(BudgetFiles, UpdateMvaBudsjettGivesTheCallersBudgetLineBack) {
  AddProsjekt({.nr = P, .autoBudsj = true});
  AddBudsjett(P, {.konto = "21", .b2 = 1000, .inn = true});
  AddBudsjett(P, {.konto = "22", .b2 = 500});
  Budsjett(P, "22");
  UpdateMvaBudsjett(kMvaInn, "95", P);
  EXPECT_EQ(BUD.KONTO_NR, "22");
  EXPECT_EQ(BUD.BUDSJETT_2, 500);
}

TEST_F(BudgetFiles, UpdateMvaPeriodeSumsThePeriodsRowsAndAddsARowOnlyForABudget) {
  AddProsjekt({.nr = P, .autoBudsj = true, .periodisert = true});
  AddBudsjett(P, {.konto = "21", .inn = true});
  AddBudsjett(P, {.konto = "22", .ut = true, .sats = 25, .andel = 50});
  AddBudsjett(P, {.konto = "23"});  // no flag
  AddPeriode(P, "21", "2024", 3, 10);
  AddPeriode(P, "22", "2024", 3, 0);
  AddPeriode(P, "23", "2024", 3, 10);
  AddPeriode(P, "21", "2024", 4, 10);  // another period
  AddPeriode(P, "24", "2024", 3, 10);  // a row without a budget line adds nothing  // a row without a budget line adds nothing

  UpdateMvaPeriode(kMvaInn, "95", "2024", 3, P);
  B_P.clear();
  B_P.OPPDRAG_NR = P;
  B_P.KONTO_NR = "95";
  B_P.AAR = "2024";
  B_P.PERIODE = 3;
  B_P.get(B_P.BUDSJETT_PERIODER_KEY1);
  ASSERT_EQ(tav::store::errorCode(), 0);
  EXPECT_EQ(B_P.BUDSJETT_2, 2);

  // No budget in the period for MVA-ut: no row is added.
  UpdateMvaPeriode(kMvaUt, "96", "2024", 3, P);
  B_P.KONTO_NR = "96";
  B_P.get(B_P.BUDSJETT_PERIODER_KEY1);
  EXPECT_EQ(tav::store::errorCode(), tav::store::RecNotFoundErr);
}

TEST_F(BudgetFiles, UpdateMvaPeriodeTruncatesAfterEachRowAndRewritesAnExistingRow) {
  AddProsjekt({.nr = P, .autoBudsj = true, .periodisert = true});
  AddBudsjett(P, {.konto = "21", .inn = true});
  AddBudsjett(P, {.konto = "22", .inn = true});
  AddPeriode(P, "21", "2024", 3, 10);
  AddPeriode(P, "22", "2024", 3, 10);
  UpdateMvaPeriode(kMvaInn, "95", "2024", 3, P);
  auto row = [&] {
    B_P.clear();
    B_P.OPPDRAG_NR = P;
    B_P.KONTO_NR = "95";
    B_P.AAR = "2024";
    B_P.PERIODE = 3;
    B_P.get(B_P.BUDSJETT_PERIODER_KEY1);
    return B_P.BUDSJETT_2.get();
  };
  EXPECT_EQ(row(), 4);  // 2.5 -> 2, then 4.5 -> 4: not 5
  // Nothing feeds it any more: the existing row is rewritten to zeros.
  BUD.OPPDRAG_NR = P;
  for (const char* k : {"21", "22"}) {
    BUD.KONTO_NR = k;
    BUD.get(BUD.BUDSJETT_KEY);
    BUD.AVG_MVA_INN = 0;
    BUD.put();
  }
  UpdateMvaPeriode(kMvaInn, "95", "2024", 3, P);
  EXPECT_EQ(row(), 0);
}

TEST_F(BudgetFiles, ReserveHoldsWhatTheFinancedAmountLeavesNetOfItsVat) {
  AddProsjekt({.nr = P, .autoBudsj = true, .autoReserve = true, .ktoReserve = "19",
               .finansiert = 1000000});
  AddBudsjett(P, {.konto = "21", .b1 = 700000, .b2 = 720000});
  AddBudsjett(P, {.konto = "22", .b2 = 180000});
  AddBudsjett(P, {.konto = "19", .b1 = 5, .b2 = 5, .inn = true, .sats = 25});

  ASSERT_TRUE(RunReconcileReserve(P, false));
  EXPECT_EQ(Budsjett(P, "19").BUDSJETT_2, 80000);  // TRUNC(100 000 / 1.25)
  EXPECT_EQ(Budsjett(P, "19").BUDSJETT_1, 5);      // a silent run keeps it
  EXPECT_EQ(Budsjett(P, "95").BUDSJETT_2, 20000);
  EXPECT_EQ(Prosjekt(P).BUDSJETT, 1000000);

  // Other lines above the financed amount: a reserve of 0, never negative.
  BUD.OPPDRAG_NR = P;
  BUD.KONTO_NR = "22";
  BUD.get(BUD.BUDSJETT_KEY);
  BUD.BUDSJETT_2 = 480000;
  BUD.put();
  ASSERT_TRUE(RunReconcileReserve(P, true));
  EXPECT_EQ(Budsjett(P, "19").BUDSJETT_2, 0);
  EXPECT_EQ(Budsjett(P, "19").BUDSJETT_1, 240000);  // (1 000 000 - 700 000) / 1.25
}

TEST_F(BudgetFiles, AMissingReserveLineIsCreatedAndStageProjectsCountUnderTheMainProject) {
  AddProsjekt({.nr = "24001   ", .ktoReserve = "19", .finansiert = 500000});
  AddProsjekt({.nr = "24001001"});
  AddProsjekt({.nr = "24001002"});
  AddProsjekt({.nr = "24002001"});
  AddBudsjett("24001001", {.konto = "21", .b2 = 100000});
  AddBudsjett("24001002", {.konto = "21", .b2 = 150000});
  AddBudsjett("24002001", {.konto = "21", .b2 = 999999});  // another number
  KPL.clear();
  KPL.KONTO_NR = "19";
  KPL.KONTO_TEKST = "Reserve";
  KPL.add();

  ASSERT_TRUE(RunReconcileReserve("24001", false));
  const auto r = Budsjett("24001   ", "19");
  EXPECT_EQ(r.BUDSJETT_2, 250000);
  EXPECT_EQ(r.KONTO_TEKST, "Reserve");
  EXPECT_EQ(r.KTO_GRUPPE, "1");
  EXPECT_TRUE(r.AVG_MVA_INN);  // the project's VAT account and rate
  EXPECT_DOUBLE_EQ(r.AVG_MVA_SATS, 25);
}

TEST_F(BudgetFiles, ReserveWithoutAccountOrFinancingSaysWhyAndWritesNothing) {
  AddProsjekt({.nr = P, .finansiert = 1000});
  EXPECT_FALSE(RunReconcileReserve(P, false));
  AddProsjekt({.nr = "24001002", .ktoReserve = "19"});
  EXPECT_FALSE(RunReconcileReserve("24001002", false));
  EXPECT_EQ(ds.said(), (std::vector<std::string>{
                           "Kontonummer for reserve ikke satt i Skjema prosjekt!",
                           "Det er ikke registrert Finansiert i Tabell prosjekt!"}));
  EXPECT_FALSE(HasBudsjett("24001002", "19"));
  // The silent run of a save says nothing.
  ReconcileReserveSilent("24001002");
  EXPECT_EQ(ds.said().size(), 2u);
}

TEST_F(BudgetFiles, FillPeriodeListeRunsFromPlanningStartToCompletion) {
  AddProsjekt({.nr = P, .periodisert = true, .antallPerioder = 4, .start = Date(11, 15, 2005),
               .slutt = Date(2, 10, 2007)});
  FillPeriodeListe(P);
  std::vector<std::string> rows;
  for (const auto& r : dict::P_Q.get()) rows.push_back(r.AAR.str() + "/" + r.BESKRIVELSE.clip());
  EXPECT_EQ(rows, (std::vector<std::string>{"    /", "2005/Periode  4", "2006/Periode  1",
                                            "2006/Periode  2", "2006/Periode  3",
                                            "2006/Periode  4", "2007/Periode  1"}));
  // An end in an earlier period of the same year: only the blank row.
  AddProsjekt({.nr = "24001002", .periodisert = true, .antallPerioder = 12,
               .start = Date(6, 1, 2024), .slutt = Date(3, 1, 2024)});
  FillPeriodeListe("24001002");
  EXPECT_EQ(dict::P_Q.get().size(), 1u);
  // Not periodised, or not there: empty.
  AddProsjekt({.nr = "24001003"});
  FillPeriodeListe("24001003");
  EXPECT_TRUE(dict::P_Q.get().empty());
  FillPeriodeListe("99999999");
  EXPECT_TRUE(dict::P_Q.get().empty());
}

TEST_F(BudgetFiles, DeleteGuardsLookOnlyInTheProject) {
  K_L.clear();
  K_L.OPPDRAG_NR = "24002001";
  K_L.KONTRAKT_NR = 1;
  K_L.KONTO_NR = "21";
  K_L.add();
  EXPECT_FALSE(ExistsKontr_L("21", P));
  EXPECT_TRUE(ExistsKontr_L("21", "24002001"));
  EXPECT_FALSE(ExistsKontr_L("22", "24002001"));
  EXPECT_FALSE(ExistsForventet("21", P));
  FOR.clear();
  FOR.OPPDRAG_NR = P;
  FOR.KONTO_NR = "21";
  FOR.FORVENTET_NR = 1;
  FOR.add();
  EXPECT_TRUE(ExistsForventet("21", P));
  EXPECT_FALSE(ExistsForventet("2", P));
}

}  // namespace
}  // namespace tav::budget
