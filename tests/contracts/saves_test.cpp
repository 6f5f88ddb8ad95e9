// The save entries of contract lines, invoice lines, invoices and contracts
// on small fixtures: each case shows one rule of the upkeep.
#include <gtest/gtest.h>

#include "contracts/ops.h"
#include "platform/text/date.h"

namespace tav::contracts {
namespace {

using namespace tav::economy_testing;

// Fixture for the save tests, giving each test a data set of its own. The project number of the
// thread is set to one that none of the tests adds, while the fixtures and expected totals all
// belong to P, so a save has to work from the project number in the record and not from the
// project shown. Kontrakt reads a contract and returns its sum, leaving that contract in the KON
// buffer. The tests run in one direction: add project and budget lines, then contract and contract
// lines, then invoices, and read the totals back after each save.
class Saves : public ::testing::Test {
 protected:
  EconomyDataSet ds;
  const std::string P = "24001001";
  void SetUp() override { dict::Thr_Oppdrag_Nr = "99999999"; }  // another project shown
  // Goes through LesKontrakt on each call, so the sum is the stored one; whatever KON held before
  // is overwritten.
  static double Kontrakt(const std::string& p, int nr) {
    LesKontrakt(p, nr);
    return KON.SUM;
  }
};

TEST_F(Saves, ContractLineAmountsReachContractBudgetLineAndProject) {
  AddProsjekt({.nr = P});
  AddBudsjett(P, {.konto = "21", .b2 = 1000, .forventet = 1000, .forvEndr = true});
  AddBudsjett(P, {.konto = "22", .b2 = 500});
  ASSERT_EQ(NyKontrakt(P, 1).response, 1);

  ASSERT_EQ(NyKontr_L(P, 1, "21", 400).response, 1);
  EXPECT_EQ(Kontrakt(P, 1), 400);
  EXPECT_EQ(Budsjett(P, "21").KONTRAKT, 400);
  EXPECT_EQ(Budsjett(P, "21").FORVENTET, 600);  // automatic: 1000 - 400
  EXPECT_EQ(Prosjekt(P).KONTRAKT, 400);
  // Account 22 starts with no expected amount, so the project's 600 comes from account 21 alone.
  EXPECT_EQ(Prosjekt(P).FORVENTET, 600);

  // 400 -> 250 on the same account.
  ASSERT_EQ(EndreKontr_L(P, 1, "21", 0, [] { K_L.BELOP = 250.0; }).response, 1);
  EXPECT_EQ(Kontrakt(P, 1), 250);
  EXPECT_EQ(Budsjett(P, "21").KONTRAKT, 250);
  EXPECT_EQ(Prosjekt(P).KONTRAKT, 250);
  // Account 21 now expects 1000 - 250 = 750. The save has to take out the old 400 as well as put
  // in the new 250.
  EXPECT_EQ(Prosjekt(P).FORVENTET, 750);

  // Moved to an account whose expected amount is set by hand: it stays.
  ASSERT_EQ(EndreKontr_L(P, 1, "21", 0, [] { K_L.KONTO_NR = "22"; }).response, 1);
  // A move is two updates in one save: 21 gives back its 250 and expects the full 1000 again,
  // while 22 takes the 250 and keeps its expected 0. The project's contract total stays at 250
  // because the two cancel out.
  EXPECT_EQ(Budsjett(P, "21").KONTRAKT, 0);
  EXPECT_EQ(Budsjett(P, "21").FORVENTET, 1000);
  EXPECT_EQ(Budsjett(P, "22").KONTRAKT, 250);
  EXPECT_EQ(Budsjett(P, "22").FORVENTET, 0);
  EXPECT_EQ(Prosjekt(P).KONTRAKT, 250);
  EXPECT_EQ(Prosjekt(P).FORVENTET, 1000);

  ASSERT_EQ(SlettKontr_L(P, 1, "22").response, 1);
  EXPECT_EQ(Kontrakt(P, 1), 0);
  EXPECT_EQ(Budsjett(P, "22").KONTRAKT, 0);
  EXPECT_EQ(Prosjekt(P).KONTRAKT, 0);
  EXPECT_FALSE(LesKontr_L(P, 1, "22"));
}

TEST_F(Saves, AContractLineIsRefusedWithoutBudgetLineContractOrChangeOrder) {
  AddProsjekt({.nr = P});
  AddBudsjett(P, {.konto = "21", .b2 = 1000});
  ASSERT_EQ(NyKontrakt(P, 1).response, 1);
  // Each of the three calls lacks exactly one thing: budget account 29, contract 2, then change
  // order 7. The other references exist, so each refusal has a single cause.
  EXPECT_EQ(NyKontr_L(P, 1, "29", 100).response, 2);
  EXPECT_EQ(NyKontr_L(P, 2, "21", 100).response, 2);
  EXPECT_EQ(NyKontr_L(P, 1, "21", 100, 7).response, 2);
  // said() gathers the messages of all three calls in order, so equality also shows that each
  // refusal gives one message and no more.
  EXPECT_EQ(ds.said(), (std::vector<std::string>{"Angitt budsjettkonto finnes IKKE!",
                                                 "Angitt kontrakt finnes IKKE!",
                                                 "Endringen finnes IKKE!"}));
  EXPECT_FALSE(LesKontr_L(P, 1, "29"));
  EXPECT_EQ(Prosjekt(P).KONTRAKT, 0);
}

TEST_F(Saves, TheContractVatLineFollowsTheFlaggedLinesRoundedPerLine) {
  AddProsjekt({.nr = P, .autoKontr = true});
  AddBudsjett(P, {.konto = "21", .b2 = 5000, .inn = true, .sats = 25});
  AddBudsjett(P, {.konto = "22", .b2 = 5000, .ut = true, .sats = 25, .andel = 50});
  ASSERT_EQ(NyKontrakt(P, 1).response, 1);
  // Read before the first contract line, because saving that line creates a VAT budget line whose
  // amount raises the project's budget.
  const int32_t budget = Prosjekt(P).BUDSJETT;

  ASSERT_EQ(NyKontr_L(P, 1, "21", 1000.02).response, 1);  // 250.005 -> 250.01
  ASSERT_TRUE(LesKontr_L(P, 1, "95"));
  EXPECT_DOUBLE_EQ(K_L.BELOP, 250.01);
  // 1000.02 for the line and 250.01 for its VAT line make 1250.03; the VAT line counts in the
  // contract's sum like an ordinary line.
  EXPECT_DOUBLE_EQ(Kontrakt(P, 1), 1250.03);
  // The VAT budget line is created with the truncated VAT as its budget,
  // and that budget counts in the project's.
  const auto vat = Budsjett(P, "95");
  EXPECT_EQ(vat.KONTO_TEKST, "Opprettet MVA-inn Konto!");
  EXPECT_EQ(vat.BUDSJETT_2, 250);
  EXPECT_DOUBLE_EQ(vat.KONTRAKT, 250.01);
  EXPECT_EQ(Prosjekt(P).BUDSJETT, budget + 250);
  EXPECT_DOUBLE_EQ(Prosjekt(P).KONTRAKT, 1250.03);

  ASSERT_EQ(NyKontr_L(P, 1, "22", 1000).response, 1);
  ASSERT_TRUE(LesKontr_L(P, 1, "96"));
  // 25 % of 1000 is 250, of which the 50 % share is 125. Outgoing VAT is entered with a minus
  // sign, so it lowers the contract's sum.
  EXPECT_DOUBLE_EQ(K_L.BELOP, -125.0);

  // Only VAT lines left for MVA-inn: its line goes, and its amount with it.
  ASSERT_EQ(SlettKontr_L(P, 1, "21").response, 1);
  EXPECT_FALSE(LesKontr_L(P, 1, "95"));
  EXPECT_DOUBLE_EQ(Budsjett(P, "95").KONTRAKT, 0);
  // What remains is the 1000 on account 22 and its -125 on account 96. Both the 1000.02 and its
  // 250.01 of VAT have gone.
  EXPECT_DOUBLE_EQ(Kontrakt(P, 1), 875);
  EXPECT_DOUBLE_EQ(Prosjekt(P).KONTRAKT, 875);
}

TEST_F(Saves, AMissingVatAccountIsSaidAfterTheSaveWhichStillCompletes) {
  AddProsjekt({.nr = P, .autoKontr = true, .ktoInn = ""});
  AddBudsjett(P, {.konto = "21", .b2 = 5000, .inn = true});
  ASSERT_EQ(NyKontrakt(P, 1).response, 1);
  ASSERT_EQ(NyKontr_L(P, 1, "21", 1000).response, 1);
  EXPECT_EQ(ds.said(), std::vector<std::string>{"Konto for MVA-inn er IKKE registrert!"});
  // The contract holds the line's own amount and nothing for VAT; the message does not undo the
  // line.
  EXPECT_DOUBLE_EQ(Kontrakt(P, 1), 1000);
}

TEST_F(Saves, AnInsertWritesOverTheRecordItsFormAddedAlsoUnderANewNumber) {
  AddProsjekt({.nr = P});
  ASSERT_EQ(NyKontrakt(P, 1).response, 1);
  // The form numbered the invoice 5 and added it when it opened; the user
  // then typed 6.
  FAK.clear();
  FAK.OPPDRAG_NR = P;
  FAK.BILAG_NR = 5;
  FAK.KONTRAKT_NR = 1;
  FAK.add();
  FAK.watch();
  FAK.reget(FAK.position());
  // Copied after the reget and before the edits below, so it still carries number 5. The save
  // needs it to find the added record, since FAK itself will then say 6.
  const dict::FakturaRecord added = FAK;
  FAK.BILAG_NR = 6;
  FAK.TEKST = "Avdrag";
  ASSERT_EQ(SaveFaktura(1, added).response, 1);
  // Number 5 must be gone: the insert replaces the added record and does not leave it beside the
  // new one.
  EXPECT_FALSE(LesFaktura(P, 5));
  ASSERT_TRUE(LesFaktura(P, 6));
  EXPECT_EQ(FAK.TEKST, "Avdrag");
}

// Invoice 1 on contract 1 in period 3 of 2024, with nothing billed yet. Account 21 feeds incoming
// VAT and keeps its expected and accrued amounts automatically; account 22 does none of this, so
// moving a line between them shows what depends on those settings. The steps build on each other:
// contract lines need their budget line and contract, and invoice lines need the contract lines.
// Account 95 gets no period row here, so the first VAT line in the period has to create it. Row
// reads a period row back.
struct InvoiceCase : Saves {
  void SetUp() override {
    Saves::SetUp();
    AddProsjekt({.nr = P, .autoFakt = true, .periodisert = true});
    AddBudsjett(P, {.konto = "21", .b2 = 1000, .forventet = 1000, .inn = true, .forvEndr = true,
                    .autoPaalopt = true});
    AddBudsjett(P, {.konto = "22", .b2 = 1000});
    AddBudsjett(P, {.konto = "95"});
    ASSERT_EQ(NyKontrakt(P, 1).response, 1);
    ASSERT_EQ(NyKontr_L(P, 1, "21", 800).response, 1);
    ASSERT_EQ(NyKontr_L(P, 1, "22", 800).response, 1);
    ASSERT_EQ(NyKontr_L(P, 1, "95", 0).response, 1);  // the contract takes MVA-inn on invoices
    ASSERT_EQ(NyFaktura(P, 1, 1, "2024", 3).response, 1);
    AddPeriode(P, "21", "2024", 3);
    AddPeriode(P, "22", "2024", 3);
  }
  // Returns the billed amount of one period row, or -1 when there is no such row. An expected 0
  // therefore also proves that the row exists. When the row is missing, *paalopt is left as it
  // was.
  static double Row(const std::string& p, const std::string& konto, const std::string& aar,
                    int periode, int32_t* paalopt = nullptr) {
    B_P.clear();
    B_P.OPPDRAG_NR = p;
    B_P.KONTO_NR = konto;
    B_P.AAR = aar;
    B_P.PERIODE = periode;
    B_P.get(B_P.BUDSJETT_PERIODER_KEY1);
    if (tav::store::errorCode() != 0) return -1;
    if (paalopt) *paalopt = B_P.PAALOPT;
    return B_P.FAKTURERT;
  }
};

TEST_F(InvoiceCase, AnInvoiceLineFeedsEveryTotalAndItsVatLine) {
  ASSERT_EQ(NyFakt_L(P, 1, "21", 300.5).response, 1);
  LesFaktura(P, 1);
  EXPECT_DOUBLE_EQ(FAK.SUM, 300.5 + 75.13);  // 75.125 rounds half up
  ASSERT_TRUE(LesFakt_L(P, 1, "95"));
  EXPECT_DOUBLE_EQ(F_L.BELOP, 75.13);
  ASSERT_TRUE(LesKontr_L(P, 1, "21"));
  EXPECT_DOUBLE_EQ(K_L.FAKTURERT, 300.5);
  ASSERT_TRUE(LesKontr_L(P, 1, "95"));
  EXPECT_DOUBLE_EQ(K_L.FAKTURERT, 75.13);
  LesKontrakt(P, 1);
  // 300.5 plus the rounded VAT of 75.13. The same 375.63 has to appear on the invoice, the
  // contract and the project.
  EXPECT_DOUBLE_EQ(KON.FAKTURERT, 375.63);
  EXPECT_DOUBLE_EQ(Budsjett(P, "21").FAKTURERT, 300.5);
  EXPECT_EQ(Budsjett(P, "21").FORVENTET, 200);  // automatic: 1000 - 800
  EXPECT_DOUBLE_EQ(Budsjett(P, "95").FAKTURERT, 75.13);
  EXPECT_DOUBLE_EQ(Prosjekt(P).FAKTURA, 375.63);
  int32_t paalopt = 0;
  EXPECT_DOUBLE_EQ(Row(P, "21", "2024", 3, &paalopt), 300.5);
  // The fraction is dropped: 300.5 gives 300, where rounding half up would give 301.
  EXPECT_EQ(paalopt, 300);  // the line keeps its accrued amount automatically
  // The VAT line is an invoice line of the period: its row was created for it.
  EXPECT_DOUBLE_EQ(Row(P, "95", "2024", 3), 75.13);
  // One message only: account 21 had its row for period 3 from the fixture, account 95 had not.
  EXPECT_EQ(ds.said(), std::vector<std::string>{
                           "Periode: 2024- 3, er ikke opprettet i budsjettet for konto 95. Den "
                           "blir nå opprettet!"});
  EXPECT_EQ(ds.messages.shown().at(0).icon, tav::dict::Icon::None);  // a notice, not a warning
}

TEST_F(InvoiceCase, AMovedLineLeavesItsOldContractLineBudgetLineAndPeriodRow) {
  ASSERT_EQ(NyFakt_L(P, 1, "21", 300).response, 1);
  ASSERT_EQ(EndreFakt_L(P, 1, "21", 0, [] {
              F_L.KONTO_NR = "22";
              F_L.BELOP = 800.0;
            }).response,
            1);
  // The account and the amount change in the same save, so 21 must lose the old 300 and 22 gain
  // the new 800; posting only the difference of 500 would leave both wrong.
  EXPECT_DOUBLE_EQ(Budsjett(P, "21").FAKTURERT, 0);
  EXPECT_DOUBLE_EQ(Budsjett(P, "22").FAKTURERT, 800);
  LesKontr_L(P, 1, "21");
  EXPECT_DOUBLE_EQ(K_L.FAKTURERT, 0);
  LesKontr_L(P, 1, "22");
  EXPECT_DOUBLE_EQ(K_L.FAKTURERT, 800);
  // 0 and not -1: the old period row is emptied but stays.
  EXPECT_DOUBLE_EQ(Row(P, "21", "2024", 3), 0);
  EXPECT_DOUBLE_EQ(Row(P, "22", "2024", 3), 800);
  // Account 22 feeds no VAT: the invoice's VAT line is gone.
  EXPECT_FALSE(LesFakt_L(P, 1, "95"));
  EXPECT_DOUBLE_EQ(Prosjekt(P).FAKTURA, 800);
  LesFaktura(P, 1);
  EXPECT_DOUBLE_EQ(FAK.SUM, 800);
}

TEST_F(InvoiceCase, ALineOfAnotherContractOrWithoutContractLineIsRefused) {
  ASSERT_EQ(NyKontrakt(P, 2).response, 1);
  ASSERT_EQ(NyKontr_L(P, 2, "21", 100).response, 1);
  LesFaktura(P, 1);
  F_L.clear();
  F_L.OPPDRAG_NR = P;
  F_L.BILAG_NR = 1;
  const dict::Fakt_LRecord opening = F_L;
  // Contract 2 does have a line on account 21, so the line looked up exists; what is wrong is that
  // invoice 1 belongs to contract 1.
  F_L.KONTRAKT_NR = 2;
  F_L.KONTO_NR = "21";
  F_L.BELOP = 10.0;
  EXPECT_EQ(SaveFakt_L(1, opening).response, 2);
  EXPECT_EQ(NyFakt_L(P, 1, "23", 10).response, 2);
  EXPECT_EQ(ds.said(), (std::vector<std::string>{"Kontraktlinjen tilhører ikke fakturaens kontrakt!",
                                                 "Kontraktlinjeposten finnes IKKE!"}));
  EXPECT_DOUBLE_EQ(Prosjekt(P).FAKTURA, 0);
}

TEST_F(InvoiceCase, ANewPeriodMovesTheLinesBetweenPeriodRows) {
  ASSERT_EQ(NyFakt_L(P, 1, "21", 300).response, 1);
  ASSERT_EQ(NyFakt_L(P, 1, "22", 700).response, 1);
  // Adding the first line already announced a new row for account 95 in period 3. Without this
  // reset that message would be counted with the three below.
  ds.messages.reset();
  ASSERT_EQ(EndreFaktura(P, 1, [] { FAK.PERIODE = 5; }).response, 1);
  EXPECT_DOUBLE_EQ(Row(P, "21", "2024", 3), 0);
  EXPECT_DOUBLE_EQ(Row(P, "22", "2024", 3), 0);
  EXPECT_DOUBLE_EQ(Row(P, "95", "2024", 3), 0);
  EXPECT_DOUBLE_EQ(Row(P, "21", "2024", 5), 300);
  EXPECT_DOUBLE_EQ(Row(P, "22", "2024", 5), 700);
  // The VAT line moves with the others: 25 % of 300 is 75, and account 22 adds none.
  EXPECT_DOUBLE_EQ(Row(P, "95", "2024", 5), 75);
  EXPECT_EQ(ds.said().size(), 3u);  // three rows created, each said once committed
  EXPECT_EQ(ds.said()[0],
            "Oppdrag: 24001001 Periode: 2024- 5,|er ikke opprettet i budsjettet for konto 21. "
            "Posten blir nå opprettet!");
  for (const auto& m : ds.messages.shown()) EXPECT_EQ(m.icon, tav::dict::Icon::None) << m.text;
}

TEST_F(InvoiceCase, DeletingAnInvoiceTakesEveryLineOutOfEveryTotal) {
  ASSERT_EQ(NyFakt_L(P, 1, "21", 300).response, 1);
  ASSERT_EQ(NyFakt_L(P, 1, "22", 700).response, 1);
  ASSERT_EQ(SlettFaktura(P, 1).response, 1);
  EXPECT_FALSE(LesFaktura(P, 1));
  EXPECT_FALSE(LesFakt_L(P, 1, "21"));
  // 95 is included because the line on account 21 brought a VAT line of 75, which must leave the
  // totals too.
  for (const char* k : {"21", "22", "95"}) {
    EXPECT_DOUBLE_EQ(Budsjett(P, k).FAKTURERT, 0) << k;
    LesKontr_L(P, 1, k);
    EXPECT_DOUBLE_EQ(K_L.FAKTURERT, 0) << k;
    EXPECT_DOUBLE_EQ(Row(P, k, "2024", 3), 0) << k;
  }
  LesKontrakt(P, 1);
  EXPECT_DOUBLE_EQ(KON.FAKTURERT, 0);
  EXPECT_DOUBLE_EQ(Prosjekt(P).FAKTURA, 0);
  // Expected amounts follow the contract, not the invoices: 1000 - 800 is still 200 after the
  // delete.
  EXPECT_EQ(Budsjett(P, "21").FORVENTET, 200);
}

TEST_F(InvoiceCase, AnInvoiceWhoseVatLineHasNoVatBudgetLineCanBeDeleted) {
  ASSERT_EQ(NyFakt_L(P, 1, "21", 400).response, 1);
  // The VAT budget line goes (the budget form does not stop it: no contract
  // line of the VAT account has invoice lines of its own... but this one has).
  BUD.OPPDRAG_NR = P;
  BUD.KONTO_NR = "95";
  BUD.get(BUD.BUDSJETT_KEY);
  // Erased directly on the record, not through a save entry, so the invoice's VAT line of 100 is
  // left without its budget line.
  BUD.erase();
  ASSERT_EQ(SlettFaktura(P, 1).response, 1);
  EXPECT_FALSE(LesFaktura(P, 1));
  // Both the 400 and its 100 of VAT must leave the project's total, though the VAT has no budget
  // line to be taken from.
  EXPECT_DOUBLE_EQ(Prosjekt(P).FAKTURA, 0);
}

TEST_F(InvoiceCase, AFinalInvoiceClosesItsContract) {
  ASSERT_EQ(EndreFaktura(P, 1, [] {
              FAK.SLUTTFAKTURA = 1;
              FAK.FAKT_DATO = Date(6, 1, 2024);
            }).response,
            1);
  LesKontrakt(P, 1);
  // Both dates are taken from the invoice's own date.
  EXPECT_EQ(KON.AVSL_DATO, Date(6, 1, 2024));
  EXPECT_EQ(KON.OVERTATT, Date(6, 1, 2024));
  ASSERT_EQ(EndreFaktura(P, 1, [] { FAK.SLUTTFAKTURA = 0; }).response, 1);
  LesKontrakt(P, 1);
  // Taking the final mark away clears the closing date only; the takeover date stays as the final
  // invoice set it.
  EXPECT_EQ(KON.AVSL_DATO, 0);
  EXPECT_EQ(KON.OVERTATT, Date(6, 1, 2024));
}

TEST_F(InvoiceCase, AnInvoiceKeepsItsContractWhileItHasLines) {
  ASSERT_EQ(NyKontrakt(P, 2).response, 1);
  ASSERT_EQ(NyFakt_L(P, 1, "21", 100).response, 1);
  EXPECT_EQ(EndreFaktura(P, 1, [] { FAK.KONTRAKT_NR = 2; }).response, 2);
  // Read again because the refused edit was made in FAK, which could still show contract 2; the
  // stored record is what counts.
  LesFaktura(P, 1);
  EXPECT_EQ(FAK.KONTRAKT_NR, 1);
}

TEST_F(InvoiceCase, ContractsAndLinesWithInvoicesAreNotDeleted) {
  ASSERT_EQ(NyFakt_L(P, 1, "21", 100).response, 1);
  // The line is refused for its own billed amount, and the contract below because one of its lines
  // is billed.
  EXPECT_EQ(SlettKontr_L(P, 1, "21").response, 2);
  EXPECT_EQ(SlettKontrakt(P, 1).response, 2);
  EXPECT_TRUE(LesKontr_L(P, 1, "21"));
  EXPECT_EQ(ds.messages.shown().back().title, "Advarsel");
}

TEST_F(Saves, DeletingAContractTakesItsLinesOutOfTheTotals) {
  AddProsjekt({.nr = P});
  AddBudsjett(P, {.konto = "21", .b2 = 1000});
  AddBudsjett(P, {.konto = "22", .b2 = 1000, .forventet = 1000, .forvEndr = true});
  ASSERT_EQ(NyKontrakt(P, 1).response, 1);
  ASSERT_EQ(NyKontr_L(P, 1, "21", 100).response, 1);
  ASSERT_EQ(NyKontr_L(P, 1, "22", 250).response, 1);
  // 1000 - 250; account 21 has no automatic expected amount and adds nothing to the project's.
  EXPECT_EQ(Budsjett(P, "22").FORVENTET, 750);
  ASSERT_EQ(SlettKontrakt(P, 1).response, 1);
  EXPECT_FALSE(LesKontrakt(P, 1));
  EXPECT_FALSE(LesKontr_L(P, 1, "21"));
  EXPECT_DOUBLE_EQ(Budsjett(P, "21").KONTRAKT, 0);
  EXPECT_DOUBLE_EQ(Budsjett(P, "22").KONTRAKT, 0);
  EXPECT_EQ(Budsjett(P, "22").FORVENTET, 1000);
  EXPECT_DOUBLE_EQ(Prosjekt(P).KONTRAKT, 0);
  // All of it comes from account 22, which gets back the 250 its deleted line had taken.
  EXPECT_EQ(Prosjekt(P).FORVENTET, 1000);
}

TEST_F(Saves, AChangeNumberGivenForTheFirstTimeMarksTheChangeOrderOrdered) {
  AddProsjekt({.nr = P});
  AddBudsjett(P, {.konto = "21", .b2 = 1000});
  AddEndring(P, 12);
  ASSERT_EQ(NyKontrakt(P, 1).response, 1);
  // Saved without a change number, so the edit below is the first time the line gets one.
  ASSERT_EQ(NyKontr_L(P, 1, "21", 100).response, 1);
  ASSERT_EQ(EndreKontr_L(P, 1, "21", 0, [] {
              K_L.ENDRING = 1;
              K_L.ENDRING_NR = 12;
            }).response,
            1);
  END.OPPDRAG_NR = P;
  END.ENDRING_NR = 12;
  END.get(END.ENDRING_KEY);
  // The contract line's save writes to the change order itself, so END is read afresh by key to
  // see the stored date.
  EXPECT_EQ(END.BESTILT_DATO, Today());
  EXPECT_EQ(ds.said(), std::vector<std::string>{"Endringen blir markert som bestilt"});
  EXPECT_EQ(ds.messages.shown().at(0).icon, tav::dict::Icon::None);
}

}  // namespace
}  // namespace tav::contracts
