// A write that fails anywhere in a save leaves every file as it was.
//
// SQLite triggers in the data set's database make its k-th write fail (the
// store sees an ordinary failed write); the save is run for k = 1, 2, ...
// until it gets through, and after each failed try the whole database must
// be byte for byte what it was before.
#include <gtest/gtest.h>

#include <functional>

#include "budget/budget.h"
#include "contracts/ops.h"
#include "contracts/oracle.h"
#include "platform/text/date.h"
#include "wait_until.h"

namespace tav::contracts {
namespace {

using namespace tav::economy_testing;

// Checks that budget, contract and invoice saves are all-or-nothing, by failing one chosen write
// at a time through triggers. These tables get the triggers and are also what Dump reads, so a
// table missing here would be neither failed nor compared. The test builds one project, lets the
// case add its own data, installs the triggers and then repeats the save with a higher count until
// it answers 1. After that success the stored totals are compared with the oracle.
const char* const kTables[] = {"Budsjett", "Budsjett_Perioder", "Endring", "Fakt_L", "Faktura",
                               "Forventet", "Kontr_L", "Kontrakt", "Prosjekt", "Varsel"};

// Runs the SQL on a connection of its own and returns an empty string on success, so callers
// compare with "". The busy timeout lets it wait for a lock held by another connection instead of
// failing at once.
std::string Exec(const std::string& db, const std::string& sql) {
  sqlite3* c = nullptr;
  std::string err;
  sqlite3_open(db.c_str(), &c);
  sqlite3_busy_timeout(c, tav::testing::kGiveUpMs);
  char* e = nullptr;
  // SQLite may give no message with an error; the fallback text keeps a failure from looking like
  // the empty string of success.
  if (sqlite3_exec(c, sql.c_str(), nullptr, nullptr, &e) != SQLITE_OK) err = e ? e : "failed";
  sqlite3_free(e);
  sqlite3_close(c);
  return err;
}

// Every row of the economy's tables, as text.
std::string Dump(const Oracle& db) {
  std::string out;
  // Ordering by rowid makes two dumps comparable, since SQLite promises no row order without it.
  // The table name in front of a row tells apart equal rows of two tables.
  for (const char* t : kTables)
    for (const auto& row : db.rows(std::string("SELECT * FROM ") + t + " ORDER BY rowid")) {
      out += t;
      for (const auto& c : row) out += "|" + c;
      out += "\n";
    }
  return out;
}

// Triggers that count the writes of the save down from _inject.n and fail
// the one that brings it to 0 (a count of 0 at the start fails nothing).
void InstallTriggers(const std::string& db) {
  // _inject is not in kTables, so counting down fires no trigger and the count never shows up in a
  // dump.
  std::string sql = "CREATE TABLE _inject(n INTEGER); INSERT INTO _inject VALUES (0);";
  // SQLite triggers run per row, so n counts rows written, not statements: one UPDATE touching
  // three rows takes it down by 3. ABORT also undoes the failing statement's own countdown, which
  // leaves n at 1, so a further write in the same try would fail as well.
  for (const char* t : kTables)
    for (const char* op : {"INSERT", "UPDATE", "DELETE"})
      sql += std::string("CREATE TRIGGER _inject_") + t + "_" + op + " BEFORE " + op + " ON " + t +
             " BEGIN UPDATE _inject SET n = n - 1; SELECT RAISE(ABORT, 'injected failure') "
             "WHERE (SELECT n FROM _inject) = 0; END;";
  ASSERT_EQ(Exec(db, sql), "");
}

// `before` runs before the triggers exist, so its writes are neither counted nor failed. `save`
// must answer response 1 when it got through; the loop takes another value as a failed try.
struct Case {
  const char* name;
  std::function<void(const std::string& p)> before;  // the data the save starts from
  std::function<budget::SaveResult(const std::string& p)> save;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FailureInjection : public ::testing::TestWithParam<Case> {};

// With a save of 6 row writes, k = 1 to 6 each fail at write k. At k = 7 the count stops at 1, the
// save answers 1 and the loop ends with failed at 6.
TEST_P(FailureInjection, AFailedWriteAnywhereLeavesEveryFileAsItWas) {
  EconomyDataSet ds(/*oneDirectory=*/true);
  const std::string P = "24001001", db = ds.database(tav::store::Directory::Data);
  AddProsjekt({.nr = P, .autoBudsj = true, .autoKontr = true, .autoFakt = true,
               .autoReserve = true, .periodisert = true, .ktoReserve = "19",
               .finansiert = 2000000});
  AddFinans(P, 1, 2000000);
  AddBudsjett(P, {.konto = "19", .gruppe = "1"});
  AddBudsjett(P, {.konto = "21", .b2 = 300000, .forventet = 300000, .inn = true, .inv = true,
                  .forvEndr = true, .autoPaalopt = true, .gruppe = "1"});
  AddBudsjett(P, {.konto = "22", .b2 = 200000, .ut = true, .sats = 25, .andel = 50,
                  .gruppe = "1"});
  AddEndring(P, 1);
  ASSERT_EQ(NyKontrakt(P, 1).response, 1);
  ASSERT_EQ(NyKontr_L(P, 1, "21", 50000).response, 1);
  ASSERT_EQ(NyKontr_L(P, 1, "22", 20000).response, 1);
  ASSERT_EQ(NyFaktura(P, 1, 1, "2024", 3).response, 1);
  ASSERT_EQ(NyFakt_L(P, 1, "21", 12000.5).response, 1);
  // The lines above were added without their upkeep: a save of each flagged
  // line brings the VAT lines in line with them.
  ASSERT_EQ(EndreBudsjett(P, "21", [] {}).response, 1);
  ASSERT_EQ(EndreBudsjett(P, "22", [] {}).response, 1);
  GetParam().before(P);

  // The data set was made with one directory, so the same database serves as both of the oracle's
  // paths.
  Oracle oracle(db, db);
  // The VAT lines must agree before anything is made to fail; otherwise a disagreement at the end
  // could come from the setup.
  ASSERT_EQ(oracle.vatDisagreements(), std::vector<std::string>{});
  InstallTriggers(db);
  int failed = 0;
  for (int k = 1; k < 500; ++k) {
    const std::string before = Dump(oracle);
    ASSERT_EQ(Exec(db, "UPDATE _inject SET n = " + std::to_string(k)), "");
    const auto r = GetParam().save(P);
    // How far the count got depends on how the try ended, so it is set back. From 0 the next write
    // gives -1, and counting on down never meets 0 again.
    ASSERT_EQ(Exec(db, "UPDATE _inject SET n = 0"), "");
    // This comes before the comparison because a save that got through is meant to change the
    // tables.
    if (r.response == 1) break;
    ++failed;
    ASSERT_EQ(Dump(oracle), before) << "after a failure at write " << k;
  }
  // Guards against a test that proves nothing: if the triggers never fired, the first try would
  // succeed and failed would be 0.
  EXPECT_GT(failed, 3) << "the save should have many writes to fail";
  EXPECT_EQ(oracle.disagreements(false), std::vector<std::string>{});
  EXPECT_EQ(oracle.vatDisagreements(), std::vector<std::string>{});
}

// The names become part of the test names, so they must be unique and hold letters and digits
// only. The edit lambdas change the record buffer, while the arguments before them name the record
// by its old key.
const Case kCases[] = {
    {"InvoiceLineInsert", [](const std::string&) {},
     [](const std::string& p) { return NyFakt_L(p, 1, "22", 8000); }},
    {"InvoiceLineMove", [](const std::string&) {},
     [](const std::string& p) {
       return EndreFakt_L(p, 1, "21", 0, [] {
         F_L.KONTO_NR = "22";
         F_L.BELOP = 7000.0;
       });
     }},
    {"ContractLineMoveWithInvoiceLines", [](const std::string&) {},
     [](const std::string& p) {
       return EndreKontr_L(p, 1, "21", 0, [] {
         K_L.ENDRING = 1;
         K_L.ENDRING_NR = 1;
         K_L.KONTO_NR = "19";
       });
     }},
    {"InvoicePeriodChange", [](const std::string&) {},
     [](const std::string& p) { return EndreFaktura(p, 1, [] { FAK.PERIODE = 7; }); }},
    {"InvoiceDelete", [](const std::string&) {},
     [](const std::string& p) { return SlettFaktura(p, 1); }},
    {"ContractDelete", [](const std::string& p) { ASSERT_EQ(SlettFaktura(p, 1).response, 1); },
     [](const std::string& p) { return SlettKontrakt(p, 1); }},
    {"ExpectedChangeMove",
     [](const std::string& p) { ASSERT_EQ(NyForventet(p, 1, "22", 4000).response, 1); },
     [](const std::string& p) {
       // Moves the change from account 22, set up without .forvEndr, to account 21, set up with
       // it, and raises it from 4000 to 5000 in the same save.
       return EndreForventet(p, 1, true, [] {
         FOR.KONTO_NR = "21";
         FOR.BELOP = 5000;
       });
     }},
    {"BudgetLineChange", [](const std::string&) {},
     [](const std::string& p) {
       return EndreBudsjett(p, "22", [] {
         BUD.BUDSJETT_2 = 250000;
         BUD.FORVENTET = 100;
         BUD.AVG_MVA_INN = 1;
       });
     }},
    {"BudgetLineDelete",
     [](const std::string& p) {
       ASSERT_EQ(NyBudsjettLinje(p, "23", [] {
                   BUD.BUDSJETT_2 = 5000;
                   BUD.AVG_MVA_INN = 1;
                   BUD.AVG_MVA_SATS = 25.0;
                   BUD.FORV_ENDR = 0;
                 }).response, 1);
       // Gives account 23 a period row, so the delete meets a line that has a row below it.
       ASSERT_EQ(NyPeriodeRad(p, "23", "2024", 3, 1000).response, 1);
     },
     [](const std::string& p) { return SlettBudsjett(p, "23"); }},
    {"PeriodRowMove",
     [](const std::string& p) {
       ASSERT_EQ(NyPeriodeRad(p, "21", "2024", 5, 1000).response, 1);
     },
     [](const std::string& p) {
       return EndrePeriodeRad(p, "21", "2024", 5, [] { B_P.PERIODE = 3; });
     }},
    {"CreatePeriods",
     [](const std::string& p) {
       // The record is read by its key before the dates are set, because put stores the whole
       // buffer.
       PRO.OPPDRAG_NR = p;
       PRO.get(PRO.PROSJEKT_KEY);
       PRO.PLANLEGGING_STARTER = tav::Date(1, 1, 2024);
       PRO.GJENNOMF_AVSLUTTES = tav::Date(12, 31, 2024);
       PRO.put();
       ASSERT_EQ(EndrePeriodeRad(p, "21", "2024", 3, [] { B_P.PAALOPT = 500; }).response, 1);
     },
     [](const std::string& p) {
       // The function answers true or false; 1 and 2 translate that into the response the loop
       // tests for.
       return budget::SaveResult{budget::CreateBudsjettPerioder(p, "21", true) ? 1 : 2};
     }},
    {"BudgetLineInsert", [](const std::string&) {},
     [](const std::string& p) {
       return NyBudsjettLinje(p, "24", [] {
         BUD.KTO_GRUPPE = "1";
         BUD.BUDSJETT_2 = 40000;
         BUD.FORVENTET = 40000;
         BUD.AVG_MVA_INN = 1;
         BUD.AVG_MVA_UT = 1;
         BUD.AVG_MVA_SATS = 25.0;
         BUD.ANDEL_MVA_UT = 50.0;
       });
     }},
    {"BudgetLineAccountChangeWithChildren",
     [](const std::string& p) { ASSERT_EQ(NyPeriodeRad(p, "21", "2024", 5, 1000).response, 1); },
     [](const std::string& p) {
       return EndreBudsjett(p, "21", [] {
         BUD.KONTO_NR = "25";
         BUD.BUDSJETT_2 = 310000;
         BUD.FORVENTET = budget::CalcForventet();  // as the form does with the switch on
         BUD.AVG_INV = 0;
         BUD.AVG_MVA_UT = 1;
       });
     }},
    {"AccruedFromInvoiced",
     [](const std::string& p) {
       ASSERT_EQ(NyPeriodeRad(p, "21", "2024", 6, 1000, 300).response, 1);
     },
     [](const std::string& p) {
       return budget::SaveResult{budget::SetPaaloptFromFakturert(p, "21") ? 1 : 2};
     }},
    {"ReserveRun",
     [](const std::string& p) {
       ASSERT_EQ(EndreBudsjett(p, "19", [] {
                   BUD.AVG_MVA_INN = 1;
                   BUD.AVG_INV = 1;
                 }).response, 1);
       // Account 19 is the project's .ktoReserve. Cutting account 22 from 200000 to 180000 shifts
       // the budget by 20000 before the reserve is run.
       ASSERT_EQ(EndreBudsjett(p, "22", [] { BUD.BUDSJETT_2 = 180000; }).response, 1);
     },
     [](const std::string& p) {
       return budget::SaveResult{budget::SaveReconcileReserve(p, true) ? 1 : 2};
     }},
};

INSTANTIATE_TEST_SUITE_P(Saves, FailureInjection, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tav::contracts
