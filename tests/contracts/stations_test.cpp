// Two stations saving the same records: this thread is station A, with its
// form's watched read and opening copy; a second thread, with its own
// instances of the files, is station B. Each case ends with the answer A's
// save gets, what is stored, and every stored total as the oracle sums it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "budget/budget.h"
#include "contracts/oracle.h"
#include "dictionary/integrity.h"
#include "contracts/ops.h"

namespace tav::contracts {
namespace {

using namespace tav::economy_testing;

const std::string P = "24001001";

// Station B runs in a thread of this process, or in a process of its own.
bool gOwnProcess = false;

// Station B: runs `what` on a thread of its own (in a child process when the
// stations are processes), with the economy's files open there, and waits.
void StationB(const std::function<void()>& what) {
  const auto station = [&] {
    std::thread t([&] {
      {
        dict::OpenFiles files(EconomyDataSet::kFiles, EconomyDataSet::kFileCount);
        dict::OpenFiles lever{dict::File_Lever};
        what();
      }
      tav::store::closeThreadConnection();
    });
    t.join();
  };
  if (!gOwnProcess) {
    station();
    return;
  }
  // The child starts a thread of its own, so that it opens its own
  // connection and file instances; it never uses what the parent holds.
  const pid_t pid = fork();
  if (pid == 0) {
    station();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "station B failed";
}

class Stations : public ::testing::TestWithParam<bool> {
 protected:
  EconomyDataSet ds;
  void SetUp() override {
    gOwnProcess = GetParam();
    AddProsjekt({.nr = P});
    AddBudsjett(P, {.konto = "21", .b2 = 1000, .forventet = 1000, .forvEndr = true});
    AddBudsjett(P, {.konto = "22", .b2 = 1000});
    ASSERT_EQ(NyKontrakt(P, 1).response, 1);
    ASSERT_EQ(NyKontr_L(P, 1, "21", 100).response, 1);
    ASSERT_EQ(NyFaktura(P, 1, 1).response, 1);
    ASSERT_EQ(NyFakt_L(P, 1, "21", 40).response, 1);
    ds.messages.reset();
  }
  std::vector<std::string> Disagreements() const {
    Oracle oracle(ds.database(Directory::Data), ds.database(Directory::Assignment));
    return oracle.disagreements(false);
  }
  // The titles and texts of the boxes A saw.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const auto& m : ds.messages.shown()) out.push_back(m.text);
    return out;
  }
};

// A form's read: under watch, as the browse hands the record over.
void WatchKontr_L() {
  K_L.clear();
  K_L.OPPDRAG_NR = P;
  K_L.KONTRAKT_NR = 1;
  K_L.KONTO_NR = "21";
  K_L.watch();
  K_L.get(K_L.KONTR_L_KEY);
  ASSERT_EQ(tav::store::errorCode(), 0);
}
void WatchKontrakt() {
  KON.clear();
  KON.OPPDRAG_NR = P;
  KON.KONTRAKT_NR = 1;
  KON.watch();
  KON.get(KON.KONTR_KEY);
  ASSERT_EQ(tav::store::errorCode(), 0);
}
void WatchFaktura() {
  FAK.clear();
  FAK.OPPDRAG_NR = P;
  FAK.BILAG_NR = 1;
  FAK.watch();
  FAK.get(FAK.FAKT_KEY);
  ASSERT_EQ(tav::store::errorCode(), 0);
}

// Warning 15 as the message service shows it.
const char* const kChanged = "This record was changed by another station.";
// A delete of a record another station deleted first: 17, then 18 (not
// answered Yes), then the save's own word.
const std::vector<std::string> kDeleteFailed = {
    "An error (Record Not Found (35)) was experienced when attempting to delete a record from the file Kontr_L.",
    "An error was experienced deleting this record.  Do you want to try to save again?",
    "Transaksjonen er avbrudt! Forsøk igjen eller avbryt"};
// A change of a record another station deleted first: nothing to show
// again, a failed write: 15 with the file, then 16, then the save's word.
const std::vector<std::string> kChangeFailed = {
    "An error (Record Not Found (35)) was experienced when attempting to update a record from the file.  "
    "Probable Cause: Kontr_L.",
    "An error was experienced changing this record.  Do you want to try to save again?",
    "Transaksjonen er avbrudt! Forsøk igjen eller avbryt"};

TEST_P(Stations, AContractLineSavedByTwoStations) {
  struct Case {
    const char* what;
    std::function<void()> b;          // station B, after A's watched read
    std::function<void()> aBetween;   // A again, before its save
    int request;                      // A's save: 2 change (amount 300), 3 delete
    int response;
    bool reread;
    double stored;                    // the line's amount afterwards; -1: gone
  };
  const auto bChanges = [] {
    ASSERT_EQ(EndreKontr_L(P, 1, "21", 0, [] { K_L.BELOP = 200.0; }).response, 1);
  };
  const auto bDeletes = [] { ASSERT_EQ(SlettKontr_L(P, 1, "21").response, 1); };
  const Case cases[] = {
      {"change/change", bChanges, [] {}, 2, 2, true, 200},
      {"change after a re-read", bChanges,
       [] {
         // A question re-reads the record; the watched version stays.
         const dict::Kontr_LRecord mine = K_L;
         K_L.get(K_L.KONTR_L_KEY);
         static_cast<dict::Kontr_LRecord&>(K_L) = mine;
       },
       2, 2, true, 200},
      {"change/delete: the stored amount is taken out", bChanges, [] {}, 3, 1, false, -1},
      {"delete/change", bDeletes, [] {}, 2, 2, false, -1},
      {"delete/delete", bDeletes, [] {}, 3, 2, false, -1},
      {"another station's add took the old position",
       [] {
         ASSERT_EQ(SlettKontr_L(P, 1, "21").response, 1);
         ASSERT_EQ(NyKontr_L(P, 1, "22", 70).response, 1);
       },
       [] {}, 2, 2, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh line 100 on account 21 for each case.
    if (LesKontr_L(P, 1, "22")) { ASSERT_EQ(SlettKontr_L(P, 1, "22").response, 1); }
    if (LesFakt_L(P, 1, "21")) { ASSERT_EQ(SlettFakt_L(P, 1, "21").response, 1); }
    if (LesKontr_L(P, 1, "21")) { ASSERT_EQ(SlettKontr_L(P, 1, "21").response, 1); }
    ASSERT_EQ(NyKontr_L(P, 1, "21", 100).response, 1);
    ds.messages.reset();

    WatchKontr_L();
    const dict::Kontr_LRecord opening = K_L;
    StationB(c.b);
    c.aBetween();
    K_L.BELOP = 300.0;
    const SaveResult r = SaveKontr_L(c.request, opening);
    EXPECT_EQ(r.response, c.response);
    EXPECT_EQ(r.reread, c.reread);
    if (c.reread) { EXPECT_EQ(K_L.BELOP, 200.0); }  // the other station's version, shown
    if (c.response == 2 && c.request == 3) EXPECT_EQ(Warnings(), kDeleteFailed);
    else if (c.response == 2 && c.stored < 0) EXPECT_EQ(Warnings(), kChangeFailed);
    else if (c.response == 2) EXPECT_EQ(Warnings(), std::vector<std::string>{kChanged});
    else EXPECT_EQ(Warnings(), std::vector<std::string>{});
    EXPECT_EQ(LesKontr_L(P, 1, "21") ? double(K_L.BELOP) : -1.0, c.stored);
    EXPECT_EQ(Disagreements(), std::vector<std::string>{});
    if (c.reread) {
      // The re-read version is the new opening copy: saving again works.
      const dict::Kontr_LRecord again = K_L;
      K_L.BELOP = 300.0;
      ASSERT_EQ(SaveKontr_L(2, again).response, 1);
      EXPECT_EQ(Disagreements(), std::vector<std::string>{});
    }
  }
}

TEST_P(Stations, AnAddOfAKeyAnotherStationAddedIsRefused) {
  StationB([] { ASSERT_EQ(NyKontr_L(P, 1, "22", 50).response, 1); });
  ASSERT_EQ(NyKontr_L(P, 1, "22", 80).response, 2);
  ASSERT_FALSE(Warnings().empty());
  EXPECT_NE(Warnings()[0].find("Nøkkel på Oppdrag, kontrakt, konto og endring"), std::string::npos)
      << Warnings()[0];
  ASSERT_TRUE(LesKontr_L(P, 1, "22"));
  EXPECT_EQ(K_L.BELOP, 50.0);
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

TEST_P(Stations, ANumberedRecordIsWrittenOverOnlyByTheStationThatAddedIt) {
  // B's save of invoice 2 is a plain add; A's form had not taken number 2.
  StationB([] { ASSERT_EQ(NyFaktura(P, 2, 1).response, 1); });
  FAK.clear();
  FAK.OPPDRAG_NR = P;
  FAK.BILAG_NR = 2;
  FAK.KONTRAKT_NR = 1;
  const dict::FakturaRecord primed = FAK;
  FAK.TEKST = "Mine";
  EXPECT_EQ(SaveFaktura(1, primed).response, 2);
  ASSERT_TRUE(LesFaktura(P, 2));
  EXPECT_EQ(FAK.TEKST.clip(), "Faktura 2");

  // A's own numbered record (added, then read under watch) is written over.
  FAK.clear();
  FAK.OPPDRAG_NR = P;
  FAK.BILAG_NR = 3;
  FAK.KONTRAKT_NR = 1;
  FAK.add();
  FAK.watch();
  FAK.reget(FAK.position());
  const dict::FakturaRecord added = FAK;
  FAK.TEKST = "Mine";
  EXPECT_EQ(SaveFaktura(1, added).response, 1);
  ASSERT_TRUE(LesFaktura(P, 3));
  EXPECT_EQ(FAK.TEKST.clip(), "Mine");
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

TEST_P(Stations, ATotalPostedWhileAFormIsOpenIsNoReasonToRefuseAndIsKept) {
  struct Case {
    const char* what;
    std::function<void()> posting;  // a line save posting to the open record's total
    bool byA;                       // A's own line save, or station B's
  };
  const Case cases[] = {
      {"contract, B posts a line", [] { ASSERT_EQ(NyKontr_L(P, 1, "22", 60).response, 1); },
       false},
      {"contract, A's own line save rewrote it",
       [] { ASSERT_EQ(NyKontr_L(P, 1, "22", 60).response, 1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (LesKontr_L(P, 1, "22")) { ASSERT_EQ(SlettKontr_L(P, 1, "22").response, 1); }
    ds.messages.reset();
    WatchKontrakt();
    const dict::KontraktRecord opening = KON;
    if (c.byA) {
      c.posting();
      // The form's record is its own copy; the line save used the buffer.
      static_cast<dict::KontraktRecord&>(KON) = opening;
      KON.reget(KON.position());
      static_cast<dict::KontraktRecord&>(KON) = opening;
    } else {
      StationB(c.posting);
    }
    KON.TEKST = "Endret";
    const SaveResult r = SaveKontrakt(2, opening);
    EXPECT_EQ(r.response, 1);
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
    ASSERT_TRUE(LesKontrakt(P, 1));
    EXPECT_EQ(KON.TEKST.clip(), "Endret");
    EXPECT_EQ(KON.SUM, 160.0);
    EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  }

  // An invoice open in A's form while B books a line on it.
  WatchFaktura();
  const dict::FakturaRecord opening = FAK;
  StationB([] { ASSERT_EQ(NyFakt_L(P, 1, "22", 25).response, 1); });
  FAK.TEKST = "Endret";
  EXPECT_EQ(SaveFaktura(2, opening).response, 1);
  ASSERT_TRUE(LesFaktura(P, 1));
  EXPECT_EQ(FAK.SUM, 65.0);
  EXPECT_EQ(FAK.TEKST.clip(), "Endret");
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

TEST_P(Stations, AnInvoiceChangedByTwoStations) {
  WatchFaktura();
  const dict::FakturaRecord opening = FAK;
  StationB([] { ASSERT_EQ(EndreFaktura(P, 1, [] { FAK.TEKST = "Theirs"; }).response, 1); });
  FAK.TEKST = "Mine";
  const SaveResult r = SaveFaktura(2, opening);
  EXPECT_EQ(r.response, 2);
  EXPECT_TRUE(r.reread);
  EXPECT_EQ(FAK.TEKST.clip(), "Theirs");
  // Even a save that never watched is refused: it is judged against its copy.
  LesFaktura(P, 1);
  const dict::FakturaRecord unwatched = FAK;
  StationB([] { ASSERT_EQ(EndreFaktura(P, 1, [] { FAK.TEKST = "Again"; }).response, 1); });
  FAK.TEKST = "Mine";
  EXPECT_EQ(SaveFaktura(2, unwatched).response, 2);
  ASSERT_TRUE(LesFaktura(P, 1));
  EXPECT_EQ(FAK.TEKST.clip(), "Again");
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

TEST_P(Stations, ARegisterRecordChangedByTwoStations) {
  dict::OpenFiles lever{dict::File_Lever};
  struct Case {
    const char* what;
    bool deleteIt;        // A deletes instead of changing
    bool theyDelete;      // B deletes instead of changing
    int result;           // of A's entry
    const char* stored;   // NAVN afterwards; "" gone
  };
  const Case cases[] = {
      {"change/change", false, false, 2, "Theirs"},
      {"change/delete", true, false, 0, ""},
      {"delete/change", false, true, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LEV.clear();
    LEV.LEVER_NR = "L1";
    LEV.get(LEV.LEVER_KEY1);
    if (tav::store::errorCode() == 0) LEV.erase();
    LEV.clear();
    LEV.LEVER_NR = "L1";
    LEV.NAVN = "Original";
    LEV.add();
    ds.messages.reset();
    LEV.watch();
    LEV.get(LEV.LEVER_KEY1);
    StationB([&] {
      LEV.clear();
      LEV.LEVER_NR = "L1";
      LEV.get(LEV.LEVER_KEY1);
      if (c.theyDelete) {
        ASSERT_EQ(dict::DeleteCascade(dict::File_Lever), 0);
      } else {
        LEV.NAVN = "Theirs";
        ASSERT_EQ(dict::UpdateCascade(dict::File_Lever, 1), 0);
      }
    });
    LEV.NAVN = "Mine";
    EXPECT_EQ(c.deleteIt ? dict::DeleteCascade(dict::File_Lever)
                         : dict::UpdateCascade(dict::File_Lever, 1),
              c.result);
    LEV.clear();
    LEV.LEVER_NR = "L1";
    LEV.get(LEV.LEVER_KEY1);
    EXPECT_EQ(tav::store::errorCode() == 0 ? LEV.NAVN.clip() : std::string(), c.stored);
  }
}

// A's watched read of budget line 22, its opening copy, and its save of a
// new approved budget.
budget::SaveResult SaveLine22(int32_t b2, const std::function<void()>& meanwhile) {
  BUD.clear();
  BUD.OPPDRAG_NR = P;
  BUD.KONTO_NR = "22";
  BUD.watch();
  BUD.get(BUD.BUDSJETT_KEY);
  EXPECT_EQ(tav::store::errorCode(), 0);
  const dict::BudsjettRecord old = BUD;
  meanwhile();
  BUD.BUDSJETT_2 = b2;
  return budget::SaveBudsjett(2, old);
}

TEST_P(Stations, AnotherStationsChangeOfABudgetLineIsRefused) {
  const auto r = SaveLine22(1200, [] {
    StationB([] { EXPECT_EQ(EndreBudsjett(P, "22", [] { BUD.BUDSJETT_2 = 700; }).response, 1); });
  });
  EXPECT_EQ(r.response, 2);
  EXPECT_TRUE(r.reread);
  EXPECT_EQ(BUD.BUDSJETT_2, 700);  // the form shows the stored line
  EXPECT_EQ(Warnings(), std::vector<std::string>{kChanged});
  EXPECT_EQ(Budsjett(P, "22").BUDSJETT_2, 700);
  EXPECT_EQ(Prosjekt(P).BUDSJETT, 1700);
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

TEST_P(Stations, AnotherStationsPostingToABudgetLinesTotalIsKept) {
  const auto r = SaveLine22(1200, [] {
    StationB([] { EXPECT_EQ(NyKontr_L(P, 1, "22", 250).response, 1); });
  });
  EXPECT_EQ(r.response, 1);
  EXPECT_EQ(Warnings(), std::vector<std::string>{});
  EXPECT_EQ(Budsjett(P, "22").BUDSJETT_2, 1200);
  EXPECT_EQ(Budsjett(P, "22").KONTRAKT, 250);
  EXPECT_EQ(Prosjekt(P).BUDSJETT, 2200);
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

// A's delete form opens on line 22 while nothing uses it; before A says
// OK, B books something on the account. The guards run again inside A's
// transaction: the delete is refused and B's record keeps its budget line.
TEST_P(Stations, ABudgetLineDeleteIsRefusedWhenAnotherStationUsedTheAccountMeanwhile) {
  struct Case {
    const char* what;
    std::function<void()> booking;  // station B's save on account 22
    const char* says;
    double kontrakt;                // line 22's contract total afterwards
    int32_t forventet;              // and its expected amount
  };
  const Case cases[] = {
      {"contract line", [] { ASSERT_EQ(NyKontr_L(P, 1, "22", 250).response, 1); },
       "Det er registrert kontraktsposter til denne budsjettposten. |Disse må slettes før "
       "budsjettposten kan slettes!",
       250, 0},
      {"expected change", [] { ASSERT_EQ(NyForventet(P, 1, "22", 300).response, 1); },
       "Det er registrert forventetposter til denne budsjettposten. |Disse må slettes før "
       "budsjettposten kan slettes!",
       0, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(LesKontr_L(P, 1, "22"));
    ds.messages.reset();
    BUD.clear();
    BUD.OPPDRAG_NR = P;
    BUD.KONTO_NR = "22";
    BUD.watch();
    BUD.get(BUD.BUDSJETT_KEY);
    ASSERT_EQ(tav::store::errorCode(), 0);
    const dict::BudsjettRecord old = BUD;
    StationB(c.booking);
    const SaveResult r = budget::SaveBudsjett(3, old);
    EXPECT_EQ(r.response, 2);
    EXPECT_EQ(Warnings(), std::vector<std::string>{c.says});
    ASSERT_TRUE(HasBudsjett(P, "22"));
    EXPECT_EQ(Budsjett(P, "22").BUDSJETT_2, 1000);
    EXPECT_EQ(Budsjett(P, "22").KONTRAKT, c.kontrakt);
    EXPECT_EQ(Budsjett(P, "22").FORVENTET, c.forventet);
    EXPECT_EQ(Prosjekt(P).BUDSJETT, 2000);
    EXPECT_EQ(Disagreements(), std::vector<std::string>{});
    // B's booking undone, so the next case starts from an unused account.
    if (LesKontr_L(P, 1, "22")) { ASSERT_EQ(SlettKontr_L(P, 1, "22").response, 1); }
    if (LesForventet(P, 1)) { ASSERT_EQ(SlettForventet(P, 1).response, 1); }
  }
  // With nothing on the account any more, the same delete goes through.
  ASSERT_EQ(SlettBudsjett(P, "22").response, 1);
  EXPECT_FALSE(HasBudsjett(P, "22"));
  EXPECT_EQ(Prosjekt(P).BUDSJETT, 1000);
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

// Another station deletes a period row (5.104 lets it) under invoice lines
// of this station's project; a later save of those lines finds the row
// missing and adds it again. The row then holds what the period's lines
// sum to, not the last change alone.
TEST_P(Stations, APeriodRowAddedAgainHoldsThePeriodsLinesNotTheLastChange) {
  const std::string Q = "24001002";
  struct Case {
    const char* what;
    std::function<SaveResult()> save;  // A's save after B deleted row (21, 2024, 3)
    double row3, row5;                 // rows (21, 2024, 3) and (21, 2024, 5) afterwards; -1 none
    size_t said;                       // rows added, each said once
  };
  const Case cases[] = {
      {"an invoice line deleted", [&] { return SlettFakt_L(Q, 1, "21"); }, 0, -1, 1},
      {"an invoice line changed",
       [&] { return EndreFakt_L(Q, 1, "21", 0, [] { F_L.BELOP = 400.0; }); }, 400, -1, 1},
      {"an invoice deleted", [&] { return SlettFaktura(Q, 1); }, 0, -1, 1},
      {"an invoice moved to another period",
       [&] { return EndreFaktura(Q, 1, [] { FAK.PERIODE = 5; }); }, 0, 1000, 2},
  };
  AddProsjekt({.nr = Q, .periodisert = true});
  AddBudsjett(Q, {.konto = "21", .b2 = 5000});
  ASSERT_EQ(NyKontrakt(Q, 1).response, 1);
  ASSERT_EQ(NyKontr_L(Q, 1, "21", 2000).response, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from one invoice of 2024/3 with a line of 1000 on
    // account 21, and that period's row at 1000.
    if (LesFaktura(Q, 1)) { ASSERT_EQ(SlettFaktura(Q, 1).response, 1); }
    if (LesPeriodeRad(Q, "21", "2024", 5)) { ASSERT_EQ(SlettPeriodeRad(Q, "21", "2024", 5).response, 1); }
    ASSERT_EQ(NyFaktura(Q, 1, 1, "2024", 3).response, 1);
    ASSERT_EQ(NyFakt_L(Q, 1, "21", 1000).response, 1);
    ASSERT_TRUE(LesPeriodeRad(Q, "21", "2024", 3));
    ASSERT_EQ(B_P.FAKTURERT, 1000.0);

    StationB([&] { ASSERT_EQ(SlettPeriodeRad(Q, "21", "2024", 3).response, 1); });
    ds.messages.reset();
    ASSERT_EQ(c.save().response, 1);
    EXPECT_EQ(LesPeriodeRad(Q, "21", "2024", 3) ? double(B_P.FAKTURERT) : -1.0, c.row3);
    EXPECT_EQ(LesPeriodeRad(Q, "21", "2024", 5) ? double(B_P.FAKTURERT) : -1.0, c.row5);
    EXPECT_EQ(Warnings().size(), c.said) << ::testing::PrintToString(Warnings());
    EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  }
}

// A budget form open on a line whose expected amount follows its totals
// (automatic, no expected changes) while another station books a contract
// line on it: the form computes the amount from its own copy of the
// totals, the save from the totals as stored. The VAT line and the
// project's expected total follow the saved amount.
TEST_P(Stations, AnAutomaticExpectedAmountIsComputedFromTheTotalsAsStored) {
  const std::string Q = "24001003";
  AddProsjekt({.nr = Q, .autoBudsj = true});
  AddBudsjett(Q, {.konto = "31", .inn = true, .forvEndr = true});
  ASSERT_EQ(NyKontrakt(Q, 1).response, 1);
  ASSERT_TRUE(LesBudsjett(Q, "31"));
  const dict::BudsjettRecord opening = BUD;
  // Under an approved budget of 0 the contract line leaves the expected
  // amount at 0, so the line as stored differs from A's only in its totals.
  StationB([&] { ASSERT_EQ(NyKontr_L(Q, 1, "31", 5000).response, 1); });
  BUD.BUDSJETT_2 = 1000000;
  BUD.FORVENTET = budget::CalcForventet();  // as the form does, from its copy: 1,000,000
  ASSERT_EQ(budget::SaveBudsjett(2, opening).response, 1);
  EXPECT_EQ(Budsjett(Q, "31").FORVENTET, 995000);
  EXPECT_EQ(BUD.FORVENTET, 995000);
  EXPECT_EQ(Budsjett(Q, "95").FORVENTET, 248750);
  EXPECT_EQ(Prosjekt(Q).FORVENTET, 995000 + 248750);
  EXPECT_EQ(Warnings(), std::vector<std::string>{});
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Stations, Stations, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Processes" : "Threads"; });

}  // namespace
}  // namespace tav::contracts
