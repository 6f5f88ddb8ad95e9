// The budget's save entries: budget lines, period rows, period creation,
// accrued amounts, comments and the reserve run. Every case ends with the
// stored totals, the VAT lines and the VAT period rows as the oracle sums
// them from the detail rows.
#include <gtest/gtest.h>

#include <functional>

#include "contracts/ops.h"
#include "contracts/oracle.h"
#include "platform/text/date.h"

namespace tav::contracts {
namespace {

using namespace tav::economy_testing;

// Project number used for the rows in these cases. It differs from the "99999999" put in
// Thr_Oppdrag_Nr, so a save that took its project from there instead of from its arguments would
// miss the rows checked here.
const std::string P = "24001001";

// Fixture for cases that run a chain of saves against one data set. GoogleTest builds a new
// instance for each TEST_F, so ds starts over each time. The table-driven tests use plain TEST and
// declare a data set per case instead.
class BudgetSaves : public ::testing::Test {
 protected:
  EconomyDataSet ds;
  void SetUp() override { dict::Thr_Oppdrag_Nr = "99999999"; }  // another project shown
  // Can be called several times in a test, to check the state after each group of saves. Comparing
  // with an empty list rather than testing a flag makes a failure print the disagreements
  // themselves.
  void ExpectOracleAgrees() {
    Oracle oracle(ds.database(Directory::Data), ds.database(Directory::Assignment));
    EXPECT_EQ(oracle.disagreements(false), std::vector<std::string>{});
    EXPECT_EQ(oracle.vatDisagreements(), std::vector<std::string>{});
  }
  // Matches on a fragment, so callers need not give the whole message. Reset the messages first
  // when an earlier step may have said the same, or the old message will satisfy the check.
  bool Said(const std::string& text) const {
    for (const auto& s : ds.said())
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
};

// Counts by walking the key: year and period stay cleared, so the walk starts ahead of the
// account's first row and stops at a store error or the first row of another account or project.
// Duplicate periods count separately. The shared B_P buffer is overwritten.
int Rows(const std::string& project, const std::string& konto) {
  int n = 0;
  B_P.clear();
  B_P.OPPDRAG_NR = project;
  B_P.KONTO_NR = konto;
  B_P.setAt(B_P.BUDSJETT_PERIODER_KEY1);
  for (B_P.next(); tav::store::errorCode() == 0 && B_P.OPPDRAG_NR == project &&
                   B_P.KONTO_NR == konto;
       B_P.next())
    ++n;
  return n;
}

// A row read back (no watch: nothing is saved from it).
dict::Budsjett_PerioderRecord Rad(const std::string& konto, const std::string& aar, int periode) {
  // Looks up one row by its full key. A missing row comes back cleared, so an expected amount of 0
  // holds both for a row reduced to zero and for a row that is gone. The result is a copy, which
  // later reads into B_P do not change.
  B_P.clear();
  B_P.OPPDRAG_NR = P;
  B_P.KONTO_NR = konto;
  B_P.AAR = aar;
  B_P.PERIODE = periode;
  B_P.get(B_P.BUDSJETT_PERIODER_KEY1);
  if (tav::store::errorCode() != 0) B_P.clear();
  return B_P;
}

// A line with input VAT at 25 % and a line with output VAT at 25 % of 50 %.
void Inn(int32_t b2) {
  // Fills fields in the shared BUD buffer and saves nothing itself, so it belongs inside the
  // callback of a save helper. A caller wanting another rate must set AVG_MVA_SATS after this
  // call, since 25 is written here.
  BUD.BUDSJETT_2 = b2;
  BUD.FORVENTET = b2;
  BUD.FORV_ENDR = 0;
  BUD.AVG_MVA_INN = 1;
  BUD.AVG_MVA_SATS = 25.0;
}

TEST(BudgetSaveTables, BudgetLines) {
  // There is no fixture here to set this, so the test does it itself.
  dict::Thr_Oppdrag_Nr = "99999999";
  struct Case {
    const char* what;
    ProsjektData project;
    // Brings the data to the state the save starts from. The ASSERTs in it return from the lambda
    // only, so the case still goes on to its save after a failed setup, and the first reported
    // failure is the one to read.
    std::function<void()> before;
    std::function<SaveResult()> save;
    // 1 when the save was carried out, 2 when it was refused.
    int response;
    std::function<void()> check;
  };
  const ProsjektData vat{.nr = P, .autoBudsj = true};
  const ProsjektData periods{.nr = P, .autoBudsj = true, .periodisert = true};
  // Without an output VAT account: the reserve line is created with input
  // VAT only.
  const ProsjektData reserve{.nr = P, .autoBudsj = true, .autoReserve = true, .ktoUt = "",
                             .ktoReserve = "19", .finansiert = 10000};
  const Case cases[] = {
      {"insert reaches the project and the VAT line", vat, [] {},
       [] { return NyBudsjettLinje(P, "21", [] { Inn(1000); }); }, 1,
       [] {
         // 25 % of 1000 gives 250 on the VAT account 95, and the project total takes both lines:
         // 1000 + 250 = 1250.
         EXPECT_EQ(Budsjett(P, "95").BUDSJETT_2, 250);
         EXPECT_EQ(Prosjekt(P).BUDSJETT, 1250);
         EXPECT_EQ(Prosjekt(P).FORVENTET, 1250);
       }},
      {"a new line's totals are not the buffer's", vat, [] {},
       [] {
         return NyBudsjettLinje(P, "21", [] {
           BUD.BUDSJETT_2 = 100;
           BUD.FORV_ENDR = 0;
           BUD.KONTRAKT = 55.0;  // left over in the buffer
           BUD.FAKTURERT = 7.0;
         });
       },
       1,
       [] {
         // Contract and invoiced totals are sums of detail rows. A new line has none, so both must
         // start at 0 whatever the buffer held.
         EXPECT_EQ(Budsjett(P, "21").KONTRAKT, 0);
         EXPECT_EQ(Budsjett(P, "21").FAKTURERT, 0);
       }},
      {"change adds new minus stored", vat,
       [] { ASSERT_EQ(NyBudsjettLinje(P, "21", [] { BUD.BUDSJETT_2 = 1000; BUD.FORVENTET = 300; BUD.FORV_ENDR = 0; }).response, 1); },
       [] {
         return EndreBudsjett(P, "21", [] {
           BUD.BUDSJETT_2 = 1500;
           BUD.FORVENTET = 200;
         });
       },
       1,
       [] {
         // The project moves by the difference from the stored line: budget 1000 + (1500 - 1000) =
         // 1500, expected 300 + (200 - 300) = 200. Adding the new amounts outright would give 2500
         // and 500.
         EXPECT_EQ(Prosjekt(P).BUDSJETT, 1500);
         EXPECT_EQ(Prosjekt(P).FORVENTET, 200);
       }},
      {"a line never changes project", vat,
       [] { ASSERT_EQ(NyBudsjettLinje(P, "21", [] { Inn(1000); }).response, 1); },
       [] { return EndreBudsjett(P, "21", [] { BUD.OPPDRAG_NR = "24001002"; }); }, 2,
       [] { EXPECT_EQ(Prosjekt(P).BUDSJETT, 1250); }},
      {"a cleared flag still recomputes the VAT line", vat,
       [] { ASSERT_EQ(NyBudsjettLinje(P, "21", [] { Inn(1000); }).response, 1); },
       [] { return EndreBudsjett(P, "21", [] { BUD.AVG_MVA_INN = 0; }); }, 1,
       [] {
         // The line no longer carries VAT after the change, yet its old 250 must leave account 95.
         // Looking only at the new flag would skip the recompute and keep the project at 1250.
         EXPECT_EQ(Budsjett(P, "95").BUDSJETT_2, 0);
         EXPECT_EQ(Prosjekt(P).BUDSJETT, 1000);
       }},
      {"a duplicate account is refused with warning 24", vat,
       [] { ASSERT_EQ(NyBudsjettLinje(P, "21", [] { Inn(1000); }).response, 1); },
       [] { return NyBudsjettLinje(P, "21", [] { Inn(700); }); }, 2,
       [] { EXPECT_EQ(Prosjekt(P).BUDSJETT, 1250); }},
      {"delete takes out what is stored", vat,
       [] {
         ASSERT_EQ(NyBudsjettLinje(P, "21", [] { Inn(1000); }).response, 1);
         // A second line without VAT, so that something is left to measure: 1650 before the
         // delete, less 1000 and its VAT of 250, is 400.
         ASSERT_EQ(NyBudsjettLinje(P, "22", [] {
           BUD.BUDSJETT_2 = 400;
           BUD.FORV_ENDR = 0;
         }).response, 1);
       },
       [] {
         LesBudsjett(P, "21");
         // The copy must be taken before the buffer is altered, as it is passed to the save as the
         // line's earlier state.
         const dict::BudsjettRecord old = BUD;
         BUD.BUDSJETT_2 = 5;  // the form's buffer counts for nothing in a delete
         return budget::SaveBudsjett(3, old);
       },
       1,
       [] {
         EXPECT_FALSE(HasBudsjett(P, "21"));
         EXPECT_EQ(Budsjett(P, "95").BUDSJETT_2, 0);
         EXPECT_EQ(Prosjekt(P).BUDSJETT, 400);
       }},
      {"delete refused while a contract line uses the account", vat,
       [] {
         ASSERT_EQ(NyBudsjettLinje(P, "21", [] { Inn(1000); }).response, 1);
         ASSERT_EQ(NyKontrakt(P, 1).response, 1);
         ASSERT_EQ(NyKontr_L(P, 1, "21", 100).response, 1);
         // Both a contract line and an expected change now use the account; the next case has the
         // expected change alone.
         ASSERT_EQ(NyForventet(P, 1, "21", 50, true).response, 1);
       },
       [] { return SlettBudsjett(P, "21"); }, 2,
       [] { EXPECT_TRUE(HasBudsjett(P, "21")); }},
      {"delete refused while an expected change uses the account", vat,
       [] {
         ASSERT_EQ(NyBudsjettLinje(P, "21", [] { Inn(1000); }).response, 1);
         ASSERT_EQ(NyForventet(P, 1, "21", 50, true).response, 1);
       },
       [] { return SlettBudsjett(P, "21"); }, 2,
       [] { EXPECT_TRUE(HasBudsjett(P, "21")); }},
      {"a stale buffer's contract total is not written", vat,
       [] {
         ASSERT_EQ(NyBudsjettLinje(P, "21", [] { BUD.BUDSJETT_2 = 1000; BUD.FORV_ENDR = 0; }).response, 1);
         ASSERT_EQ(NyKontrakt(P, 1).response, 1);
       },
       [] {
         LesBudsjett(P, "21");
         const dict::BudsjettRecord old = BUD;
         // Raises the stored contract total to 300 while the copy in old still has the earlier
         // one. EXPECT is used because ASSERT needs a void function, and this lambda returns a
         // SaveResult.
         EXPECT_EQ(NyKontr_L(P, 1, "21", 300).response, 1);  // meanwhile
         LesBudsjett(P, "21");  // the form's buffer stays on its line, with its values
         // Assigning through the record base class replaces the field values only, so the table
         // object stays on the line just read while showing the older values.
         static_cast<dict::BudsjettRecord&>(BUD) = old;
         BUD.BUDSJETT_2 = 900;
         return budget::SaveBudsjett(2, old);
       },
       1,
       [] {
         // The typed budget is taken but the contract total is kept. Writing the whole buffer
         // would have lost the 300 added in between.
         EXPECT_EQ(Budsjett(P, "21").KONTRAKT, 300);
         EXPECT_EQ(Budsjett(P, "21").BUDSJETT_2, 900);
         EXPECT_EQ(Prosjekt(P).BUDSJETT, 900);
       }},
      {"a new account with period rows and VAT moves them and their VAT", periods,
       [] {
         ASSERT_EQ(NyBudsjettLinje(P, "21", [] { Inn(1000); }).response, 1);
         ASSERT_EQ(NyPeriodeRad(P, "21", "2024", 2, 600).response, 1);
         ASSERT_EQ(NyPeriodeRad(P, "21", "2024", 3, 400).response, 1);
       },
       [] {
         return EndreBudsjett(P, "21", [] {
           BUD.KONTO_NR = "23";
           // The rate changes together with the account, so the VAT rows must be recomputed and
           // not just carried over: 600 and 400 gave 150 and 100 at 25 %, and give 60 and 40 at 10
           // %.
           BUD.AVG_MVA_SATS = 10.0;
         });
       },
       1,
       [] {
         EXPECT_EQ(Rows(P, "23"), 2);
         EXPECT_EQ(Rows(P, "21"), 0);
         EXPECT_EQ(Rad("95", "2024", 2).BUDSJETT_2, 60);
         EXPECT_EQ(Rad("95", "2024", 3).BUDSJETT_2, 40);
       }},
      {"a deleted line leaves its VAT period rows", periods,
       [] {
         ASSERT_EQ(NyBudsjettLinje(P, "21", [] { Inn(1000); }).response, 1);
         ASSERT_EQ(NyPeriodeRad(P, "21", "2024", 2, 600).response, 1);
       },
       [] { return SlettBudsjett(P, "21"); }, 1,
       [] {
         EXPECT_EQ(Rows(P, "21"), 0);
         // The row had 25 % of 600 = 150 before the delete.
         EXPECT_EQ(Rad("95", "2024", 2).BUDSJETT_2, 0);
       }},
      {"the reserve follows a new line", reserve, [] { AddFinans(P, 1, 10000); },
       [] { return NyBudsjettLinje(P, "21", [] { BUD.BUDSJETT_2 = 4000; BUD.FORVENTET = 4000; BUD.FORV_ENDR = 0; }); },
       1,
       [] {
         // 6000 left, the reserve line's input VAT at 25 % taken out.
         EXPECT_EQ(Budsjett(P, "19").BUDSJETT_2, 4800);
         // The lines add up to the financed amount: 4000 + 4800 + 1200 VAT on the reserve = 10000.
         EXPECT_EQ(Prosjekt(P).BUDSJETT, 10000);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The data set must exist before any row is added and live until the oracle has read it. Each
    // case gets its own, so no rows carry over from the case before.
    EconomyDataSet fresh;
    AddProsjekt(c.project);
    c.before();
    fresh.messages.reset();
    EXPECT_EQ(c.save().response, c.response);
    c.check();
    Oracle oracle(fresh.database(Directory::Data), fresh.database(Directory::Assignment));
    EXPECT_EQ(oracle.disagreements(false), std::vector<std::string>{});
    EXPECT_EQ(oracle.vatDisagreements(), std::vector<std::string>{});
  }
}

TEST(BudgetSaveTables, RefusalsSayWhy) {
  struct Case {
    std::function<void()> before;
    std::string konto, text;
  };
  const Case cases[] = {
      {[] {
         // With contract lines and expected changes both present, the last message shown must be
         // the one about contract lines.
         ASSERT_EQ(NyKontrakt(P, 1).response, 1);
         ASSERT_EQ(NyKontr_L(P, 1, "21", 100).response, 1);
         ASSERT_EQ(NyForventet(P, 1, "21", 50, true).response, 1);
       },
       "21", "Det er registrert kontraktsposter til denne budsjettposten. |Disse må slettes før "
             "budsjettposten kan slettes!"},
      {[] { ASSERT_EQ(NyForventet(P, 1, "21", 50, true).response, 1); }, "21",
       "Det er registrert forventetposter til denne budsjettposten."},
      // Invoice lines alone (their contract line moved on): written
      // directly, as no save leaves them so.
      {[] {
         F_L.clear();
         F_L.OPPDRAG_NR = P;
         F_L.BILAG_NR = 1;
         F_L.KONTO_NR = "22";
         F_L.BELOP = 40.0;
         F_L.add();
       },
       "22", "Det er registrert fakturaposter til denne budsjettposten. |Disse må slettes før "
             "budsjettposten kan slettes!"},
  };
  for (const Case& c : cases) {
    EconomyDataSet fresh;
    AddProsjekt({.nr = P});
    AddBudsjett(P, {.konto = "21", .b2 = 100});
    AddBudsjett(P, {.konto = "22", .b2 = 100});
    c.before();
    fresh.messages.reset();
    EXPECT_EQ(SlettBudsjett(P, c.konto).response, 2);
    // Has to stop the test when nothing was shown, since back() on an empty list is undefined.
    ASSERT_FALSE(fresh.messages.shown().empty());
    EXPECT_NE(fresh.messages.shown().back().text.find(c.text), std::string::npos) << c.text;
    EXPECT_EQ(fresh.messages.shown().back().title, "Advarsel!");
    EXPECT_TRUE(HasBudsjett(P, c.konto));
  }
  {
    EconomyDataSet fresh;
    AddProsjekt({.nr = P});
    AddBudsjett(P, {.konto = "21", .b2 = 100});
    EXPECT_EQ(NyBudsjettLinje(P, "21", [] { BUD.BUDSJETT_2 = 5; }).response, 2);
    bool warned = false;
    // Looks through all messages, so the warning need not be the last one shown.
    for (const auto& m : fresh.messages.shown())
      warned = warned || m.text.find("Nøkkel på NS3453-konto") != std::string::npos;
    EXPECT_TRUE(warned);
  }
}

// An invoice of period 2024/2 with lines on accounts 21 and 22.
void PeriodInvoices() {
  // Contract 1 gets two invoices, both on account 21: 1234.56 in 2024/2 and 100.25 in 2024/3. The
  // decimals matter to the accrual test, which expects whole amounts. Callers create account 21's
  // budget line first. A failed ASSERT leaves this function only, not the calling test.
  ASSERT_EQ(NyKontrakt(P, 1).response, 1);
  ASSERT_EQ(NyKontr_L(P, 1, "21", 10000).response, 1);
  ASSERT_EQ(NyFaktura(P, 1, 1, "2024", 2).response, 1);
  ASSERT_EQ(NyFakt_L(P, 1, "21", 1234.56).response, 1);
  ASSERT_EQ(NyFaktura(P, 2, 1, "2024", 3).response, 1);
  ASSERT_EQ(NyFakt_L(P, 2, "21", 100.25).response, 1);
}

TEST_F(BudgetSaves, PeriodRowSaves) {
  AddProsjekt({.nr = P, .autoBudsj = true, .periodisert = true});
  ASSERT_EQ(NyBudsjettLinje(P, "21", [] { Inn(1000); }).response, 1);
  PeriodInvoices();
  // The invoice saves made the invoiced rows; a typed row gets its period's.
  ASSERT_EQ(SlettPeriodeRad(P, "21", "2024", 2).response, 1);
  // Budget 600 and accrued 100, so the VAT row gets 150 and 25. The invoiced amount is not passed
  // in; it comes from the invoice, which outlived the deleted row.
  ASSERT_EQ(NyPeriodeRad(P, "21", "2024", 2, 600, 100).response, 1);
  EXPECT_DOUBLE_EQ(Rad("21", "2024", 2).FAKTURERT, 1234.56);
  EXPECT_EQ(Rad("95", "2024", 2).BUDSJETT_2, 150);
  EXPECT_EQ(Rad("95", "2024", 2).PAALOPT, 25);
  ExpectOracleAgrees();

  // A typed invoiced amount is not written.
  ASSERT_EQ(EndrePeriodeRad(P, "21", "2024", 2, [] {
              B_P.FAKTURERT = 99.0;
              B_P.BUDSJETT_2 = 800;
            }).response, 1);
  EXPECT_DOUBLE_EQ(Rad("21", "2024", 2).FAKTURERT, 1234.56);
  EXPECT_EQ(Rad("95", "2024", 2).BUDSJETT_2, 200);
  // A row moved from period 5 to 3 gets period 3's invoiced amount, and the
  // VAT rows of both periods follow.
  ASSERT_EQ(NyPeriodeRad(P, "21", "2024", 5, 200).response, 1);
  EXPECT_EQ(Rad("95", "2024", 5).BUDSJETT_2, 50);
  // Period 3 already has the row made by its invoice, so the move leaves two rows for 2024/3. The
  // VAT of 50 goes from period 5 to period 3.
  ASSERT_EQ(EndrePeriodeRad(P, "21", "2024", 5, [] { B_P.PERIODE = 3; }).response, 1);
  EXPECT_EQ(Rad("95", "2024", 5).BUDSJETT_2, 0);
  EXPECT_EQ(Rad("95", "2024", 3).BUDSJETT_2, 50);
  ExpectOracleAgrees();

  // Duplicates are allowed; a delete leaves the VAT of the rest.
  ASSERT_EQ(NyPeriodeRad(P, "21", "2024", 3, 40).response, 1);
  // The VAT row sums all rows of the period: (200 + 40) at 25 % = 60.
  EXPECT_EQ(Rad("95", "2024", 3).BUDSJETT_2, 60);
  ASSERT_EQ(SlettPeriodeRad(P, "21", "2024", 3).response, 1);
  EXPECT_EQ(Rows(P, "21"), 3);  // 2024/2 and two of 2024/3
  ExpectOracleAgrees();

  // A row moved to another line and period: the VAT rows of both follow,
  // each by the flags of its own line.
  ASSERT_EQ(NyBudsjettLinje(P, "22", [] {
              Inn(500);
              BUD.AVG_MVA_SATS = 10.0;
            }).response, 1);
  ASSERT_EQ(NyPeriodeRad(P, "21", "2024", 6, 400).response, 1);
  EXPECT_EQ(Rad("95", "2024", 6).BUDSJETT_2, 100);
  // The 400 counted 100 under account 21 at 25 %, and counts 40 under account 22 at 10 %. Using
  // one line's rate for both periods would leave one of the VAT rows wrong.
  ASSERT_EQ(EndrePeriodeRad(P, "21", "2024", 6, [] {
              B_P.KONTO_NR = "22";
              B_P.PERIODE = 7;
            }).response, 1);
  EXPECT_EQ(Rad("95", "2024", 6).BUDSJETT_2, 0);
  EXPECT_EQ(Rad("95", "2024", 7).BUDSJETT_2, 40);
  ExpectOracleAgrees();

  // A row needs its budget line, and stays in its project.
  ds.messages.reset();
  EXPECT_EQ(EndrePeriodeRad(P, "22", "2024", 7, [] { B_P.OPPDRAG_NR = "24001002"; }).response, 2);
  EXPECT_TRUE(Said("Periodeposten kan ikke flyttes til et annet prosjekt!"));
  ds.messages.reset();
  // Account 29 has no budget line in this project.
  EXPECT_EQ(NyPeriodeRad(P, "29", "2024", 2, 5).response, 2);
  EXPECT_TRUE(Said("Angitt budsjettkonto finnes IKKE!"));
}

TEST(BudgetSaveTables, CreatedPeriods) {
  struct Case {
    const char* what;
    int32_t start, slutt;
    int perAar;
    bool belop;
    bool done;
    // Rows on the account after the run. A refused run leaves the two rows made by the invoices.
    int rows;
    // The line's 100000 divided by the number of periods, fraction dropped: 100000 / 24 = 4166.67
    // is stored as 4166.
    int32_t b1;  // per row
  };
  // The first and last years count only the periods inside the dates. At 4 a year, March 2023
  // falls in period 1 and February 2025 in period 1, giving 4 + 4 + 1 = 9 rows. At 12 a year it is
  // 10 + 12 + 2 = 24.
  const Case cases[] = {
      {"4 a year over three years", tav::Date(3, 15, 2023), tav::Date(2, 10, 2025), 4, true, true,
       9, 11111},
      {"12 a year over three years", tav::Date(3, 15, 2023), tav::Date(2, 10, 2025), 12, true,
       true, 24, 4166},
      {"one year, periods 2 to 4", tav::Date(2, 1, 2024), tav::Date(4, 30, 2024), 12, true, true,
       3, 33333},
      {"0 a year counts as 12", tav::Date(2, 1, 2024), tav::Date(4, 30, 2024), 0, true, true, 3,
       33333},
      {"without amounts", tav::Date(2, 1, 2024), tav::Date(4, 30, 2024), 12, false, true, 3, 0},
      {"end before start", tav::Date(5, 1, 2024), tav::Date(2, 1, 2024), 12, true, false, 2, 0},
      {"no end date", tav::Date(5, 1, 2024), 0, 12, true, false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EconomyDataSet fresh;
    AddProsjekt({.nr = P, .autoBudsj = true, .periodisert = true, .antallPerioder = c.perAar,
                 .start = c.start, .slutt = c.slutt});
    ASSERT_EQ(NyBudsjettLinje(P, "21", [] {
                Inn(100000);
                BUD.BUDSJETT_1 = 100000;
              }).response, 1);
    PeriodInvoices();  // rows 2024/2 and 2024/3 from the invoices
    // Amounts entered on existing rows before the run. Creating periods must fill in the budget on
    // these rows and keep what else they hold. Period 2024/2 lies inside the span of each case
    // that succeeds.
    ASSERT_EQ(EndrePeriodeRad(P, "21", "2024", 2, [] { B_P.PAALOPT = 500; }).response, 1);
    ASSERT_EQ(EndrePeriodeRad(P, "21", "2024", 3, [] { B_P.PRODUSERT = 70; }).response, 1);

    EXPECT_EQ(budget::CreateBudsjettPerioder(P, "21", c.belop), c.done);
    EXPECT_EQ(Rows(P, "21"), c.rows);
    if (c.done) {
      const auto r2 = Rad("21", "2024", 2);
      EXPECT_EQ(r2.PAALOPT, 500);
      EXPECT_DOUBLE_EQ(r2.FAKTURERT, 1234.56);
      EXPECT_EQ(r2.BUDSJETT_1, c.b1);
      EXPECT_EQ(Rad("21", "2024", 3).PRODUSERT, 70);
    }
    Oracle oracle(fresh.database(Directory::Data), fresh.database(Directory::Assignment));
    EXPECT_EQ(oracle.disagreements(false), std::vector<std::string>{});
    EXPECT_EQ(oracle.vatDisagreements(), std::vector<std::string>{});
  }
}

TEST_F(BudgetSaves, PeriodsOutsideTheNewSpanGoWithTheirVat) {
  AddProsjekt({.nr = P, .autoBudsj = true, .periodisert = true, .antallPerioder = 12,
               .start = tav::Date(3, 1, 2024), .slutt = tav::Date(4, 30, 2024)});
  ASSERT_EQ(NyBudsjettLinje(P, "21", [] { Inn(1000); }).response, 1);
  ASSERT_EQ(NyPeriodeRad(P, "21", "2024", 1, 400).response, 1);
  // Checked before the run because Rad gives 0 for a missing row too; without this, the later 0
  // would prove nothing.
  ASSERT_EQ(Rad("95", "2024", 1).BUDSJETT_2, 100);
  ASSERT_TRUE(budget::CreateBudsjettPerioder(P, "21", true));
  EXPECT_EQ(Rows(P, "21"), 2);
  EXPECT_EQ(Rad("95", "2024", 1).BUDSJETT_2, 0);
  // The 1000 is spread over March and April, 500 each, and 25 % of 500 is 125.
  EXPECT_EQ(Rad("95", "2024", 3).BUDSJETT_2, 125);
  ExpectOracleAgrees();
}

TEST_F(BudgetSaves, AccruedFromInvoicedForEveryRow) {
  AddProsjekt({.nr = P, .autoBudsj = true, .periodisert = true});
  ASSERT_EQ(NyBudsjettLinje(P, "21", [] { Inn(1000); }).response, 1);
  PeriodInvoices();
  ASSERT_EQ(EndrePeriodeRad(P, "21", "2024", 2, [] { B_P.BUDSJETT_2 = 600; }).response, 1);
  ASSERT_TRUE(budget::SetPaaloptFromFakturert(P, "21"));
  // Accrued amounts are whole numbers with the decimals dropped: 1234.56 becomes 1234 and 100.25
  // becomes 100. The VAT row follows, with 25 % of 1234 = 308.5 stored as 308.
  EXPECT_EQ(Rad("21", "2024", 2).PAALOPT, 1234);
  EXPECT_EQ(Rad("21", "2024", 3).PAALOPT, 100);
  EXPECT_EQ(Rad("95", "2024", 2).PAALOPT, 308);
  ExpectOracleAgrees();
  ds.messages.reset();
  EXPECT_FALSE(budget::SetPaaloptFromFakturert(P, "29"));
  EXPECT_TRUE(Said("Angitt budsjettkonto finnes IKKE!"));
}

TEST_F(BudgetSaves, TheCommentAloneIsWritten) {
  AddProsjekt({.nr = P});
  ASSERT_EQ(NyBudsjettLinje(P, "21", [] { BUD.BUDSJETT_2 = 1000; BUD.FORV_ENDR = 0; }).response, 1);
  ASSERT_EQ(NyKontrakt(P, 1).response, 1);
  LesBudsjett(P, "21");  // the table's buffer, older than what follows
  ASSERT_EQ(NyKontr_L(P, 1, "21", 300).response, 1);
  // Makes the buffer wrong in a second field besides the outdated contract total. A comment save
  // that wrote the whole buffer would store a budget of 1 and lose the 300.
  BUD.BUDSJETT_2 = 1;
  ASSERT_TRUE(budget::SaveBudsjettKommentar(P, "21", "Ny kommentar"));
  // Reads the line again, as BUD may still hold the altered values and the checks are about what
  // is stored.
  LesBudsjett(P, "21");
  EXPECT_EQ(BUD.KOMMENTAR.clip(), "Ny kommentar");
  EXPECT_EQ(BUD.BUDSJETT_2, 1000);
  EXPECT_EQ(BUD.KONTRAKT, 300);
  ExpectOracleAgrees();
  ds.messages.reset();
  EXPECT_FALSE(budget::SaveBudsjettKommentar(P, "29", "x"));
  EXPECT_FALSE(ds.messages.shown().empty());
}

TEST_F(BudgetSaves, TheUsersReserveRun) {
  AddProsjekt({.nr = P, .autoBudsj = true, .ktoUt = "", .ktoReserve = "19",
               .finansiert = 1000000});
  AddFinans(P, 1, 1000000);
  ASSERT_EQ(NyBudsjettLinje(P, "21", [] {
              Inn(720000);
              BUD.BUDSJETT_1 = 720000;
            }).response, 1);
  // Other lines 900 000 with their VAT; the reserve carries input VAT.
  ASSERT_TRUE(budget::SaveReconcileReserve(P, true));
  EXPECT_EQ(Budsjett(P, "19").BUDSJETT_2, 80000);
  // BUDSJETT_1 was given the same 720000 as BUDSJETT_2, so the reserve comes out alike in both
  // columns.
  EXPECT_EQ(Budsjett(P, "19").BUDSJETT_1, 80000);
  EXPECT_EQ(Prosjekt(P).BUDSJETT, 1000000);
  ExpectOracleAgrees();
}

TEST_F(BudgetSaves, AReserveRunWithNothingFinancedWritesNothing) {
  // Neither a financed amount nor a finance row is given here, so the run has nothing to reconcile
  // against. It must return false and say why, without leaving a reserve line behind.
  AddProsjekt({.nr = P, .ktoReserve = "19"});
  EXPECT_FALSE(budget::SaveReconcileReserve(P, false));
  EXPECT_FALSE(HasBudsjett(P, "19"));
  EXPECT_TRUE(Said("Det er ikke registrert Finansiert i Tabell prosjekt!"));
}

}  // namespace
}  // namespace tav::contracts
