// The contract-line form: the available budget and its colours, the
// over-budget question, the checks at OK, the change controls, the delete
// guard and the contract asked for when a new line has none.
#include "other_station_lock.h"
#include "contracts/contract_windows.h"
#include "wait_until.h"

namespace fwtest {
namespace {

class FormKontr_LTest : public ContractWindowTest {
 protected:
  Win OpenLine(Outcome& out, int request, int k, const char* konto = "", int endringNr = 0) {
    StartKontr_L(out, request, [k, konto, endringNr] {
      K_L.OPPDRAG_NR = "100";
      K_L.KONTRAKT_NR = k;
      K_L.KONTO_NR = konto;
      K_L.ENDRING_NR = endringNr;
    });
    return drv->waitWindow("Kontrakt nr: [" + std::to_string(k) + " - Grunnarbeid]");
  }
};

TEST(AvailableBudget, IsTheApprovedBudgetLessContractsAndUnlessFollowingThemTheExpected) {
  struct Case {
    const char* name;
    double b2, kontrakt, forventet;
    bool forvEndr;
    double oldBelop, belop;
    double leaving;  // an expected amount going with the line
    long long expected;
  } cases[] = {
      {"new line over budget", 1000, 300, 200, false, 0, 600, 0, -100},
      {"expected amount follows the contracts", 1000, 300, 200, true, 0, 600, 0, 100},
      {"a changed line counts only its difference", 1000, 900, 0, true, 600, 650, 0, 50},
      {"a fraction is truncated toward zero", 1000, 899.25, 0, true, 0, 0, 0, 100},
      {"a small overrun is no overrun", 1000, 1000.5, 0, true, 0, 0, 0, 0},
      {"the expected amount leaving with the line", 1000, 300, 900, false, 0, 600, 900, 100},
      // Past what a LONG holds: never wrapped.
      {"a negative expected change leaving", 1000, 0, 2000000000, false, 0, 0, -2000000000, -3999999000},
      {"an expected change leaving a negative total", 1000, 0, -2000000000, false, 0, 0, 2000000000, 4000001000},
      {"contracts below the range", 2147483647, -2147483648.0, 0, true, 0, 0, 0, 4294967295},
  };
  for (const Case& c : cases) {
    BudsjettRecord b{};
    b.BUDSJETT_2 = static_cast<int>(c.b2);
    b.KONTRAKT = c.kontrakt;
    b.FORVENTET = static_cast<int>(c.forventet);
    b.FORV_ENDR = c.forvEndr;
    EXPECT_EQ(tav::contracts::AvailableBudget(b, c.oldBelop, c.belop, c.leaving), c.expected) << c.name;
  }
}

TEST_F(FormKontr_LTest, OverTheAvailableBudgetItAsksAndShowsItInRed) {
  AddProject("100");
  AddBudget("100", "2310", 1000, 200, false);
  AddParty("100", "P1");
  AddKontrakt("100", 1);
  BUD.OPPDRAG_NR = "100";
  BUD.KONTO_NR = "2310";
  BUD.get(BUD.BUDSJETT_KEY);
  BUD.KONTRAKT = 300;
  BUD.put();
  Outcome out;
  Win w = OpenLine(out, fw::kInsert, 1);
  drv->set(w, "K_L_KONTO_NR", "2310");
  EXPECT_EQ(drv->value(w, "LOC_KONTO_TEKST"), "Konto 2310");
  EXPECT_TRUE(drv->hidden(w, "IMAGE1"));
  drv->set(w, "K_L_BELOP", "600");
  EXPECT_EQ(Trim(drv->value(w, "LOC_DISPONIBELTBUDSJETT")), "-100");
  EXPECT_FALSE(drv->hidden(w, "IMAGE1"));
  EXPECT_EQ(drv->control(w, "LOC_DISPONIBELTBUDSJETT").fontColor, ui::rgb(255, 0, 0));
  EXPECT_EQ(drv->control(w, "K_L_BELOP").fontColor, ui::rgb(255, 0, 0));
  drv->press(w, "OK");
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.text, "Obs! Beløp overskrider disponibelt i budsjett med kr 100|Vil du fortsette?");
  EXPECT_EQ(m.title, "Advarsel!");
  drv->answer(m, Button_No);
  EXPECT_TRUE(drv->isOpen(w));
  drv->set(w, "K_L_BELOP", "400");
  EXPECT_EQ(Trim(drv->value(w, "LOC_DISPONIBELTBUDSJETT")), "100");
  EXPECT_EQ(drv->control(w, "LOC_DISPONIBELTBUDSJETT").fontColor, ui::rgb(0, 0, 255));
  EXPECT_TRUE(drv->hidden(w, "IMAGE1"));
  // The set-amount button takes the figure as last shown, which stays until
  // the next refresh.
  drv->press(w, "SETTLIKDISPONIBELTBUTTON");
  EXPECT_EQ(Trim(drv->value(w, "K_L_BELOP")), "100,00");
  EXPECT_EQ(Trim(drv->value(w, "LOC_DISPONIBELTBUDSJETT")), "100");
  drv->set(w, "K_L_BELOP", "700");
  drv->press(w, "OK");
  Answer("Obs! Beløp overskrider disponibelt i budsjett med kr 200|Vil du fortsette?", Button_Yes);
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCompleted);
  BUD.get(BUD.BUDSJETT_KEY);
  EXPECT_EQ(BUD.KONTRAKT.get(), 1000);
}

TEST_F(FormKontr_LTest, OkRefusesAMissingBudgetLineOrChangeOrder) {
  AddProject("100");
  AddBudget("100", "2310", 1000);
  AddParty("100", "P1");
  AddKontrakt("100", 1);
  StandIn("BrowseBudsjettKonto", [] { return false; });
  Outcome out;
  Win w = OpenLine(out, fw::kInsert, 1);
  // An account without a budget line opens the picker; no pick keeps the focus.
  drv->set(w, "K_L_KONTO_NR", "9999");
  EXPECT_EQ(drv->focus(w), "K_L_KONTO_NR");
  drv->press(w, "OK");
  Answer("Angitt budsjettkonto finnes IKKE!", Button_Ok);
  EXPECT_EQ(drv->focus(w), "K_L_KONTO_NR");
  drv->set(w, "K_L_KONTO_NR", "2310");
  drv->check(w, "K_L_ENDRING", true);
  EXPECT_FALSE(drv->hidden(w, "K_L_ENDRING_NR"));
  drv->set(w, "K_L_ENDRING_NR", "5");
  const int beeps = drv->beeps();
  drv->press(w, "OK");
  Answer("Endringen finnes IKKE!", Button_Ok);
  EXPECT_EQ(drv->beeps(), beeps + 1);
  EXPECT_EQ(drv->focus(w), "K_L_ENDRING_NR");
  // Clearing the check box clears the change number and hides its controls;
  // their prompt stays.
  drv->check(w, "K_L_ENDRING", false);
  EXPECT_TRUE(drv->hidden(w, "K_L_ENDRING_NR"));
  EXPECT_TRUE(drv->hidden(w, "END_TEKST"));
  EXPECT_FALSE(drv->hidden(w, "K_L_ENDRING_NR_PROMPT"));
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCompleted);
  K_L.OPPDRAG_NR = "100";
  K_L.KONTRAKT_NR = 1;
  K_L.KONTO_NR = "2310";
  K_L.ENDRING_NR = 0;
  K_L.get(K_L.KONTR_L_KEY);
  EXPECT_EQ(st::errorCode(), 0);
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

// A read refused for another reason than a missing record (another
// station's lock, a file that cannot be read) says nothing of the account:
// neither the look-up's picker nor "finnes IKKE", but the failed read,
// and the form stays open for another OK.
TEST_F(FormKontr_LTest, AnAccountThatCannotBeReadIsNotAMissingOne) {
  AddProject("100");
  AddBudget("100", "2310", 1000);
  AddParty("100", "P1");
  AddKontrakt("100", 1);
  int picked = 0;
  StandIn("BrowseBudsjettKonto", [&picked] {
    ++picked;
    return false;
  });
  const auto unreadable = [this](bool on) {
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open((root + "/data/Tavrik.db").c_str(), &c), SQLITE_OK);
    sqlite3_busy_timeout(c, tav::testing::kGiveUpMs);
    // The keys' collation, as far as a rename needs it.
    sqlite3_create_collation(c, "TAVNOCASE", SQLITE_UTF8, nullptr,
                             [](void*, int na, const void* a, int nb, const void* b) {
                               const int n = std::min(na, nb);
                               const int r = sqlite3_strnicmp(static_cast<const char*>(a),
                                                              static_cast<const char*>(b), n);
                               return r != 0 ? r : na - nb;
                             });
    const char* sql = on ? "ALTER TABLE Budsjett RENAME TO Budsjett_away" : "ALTER TABLE Budsjett_away RENAME TO Budsjett";
    ASSERT_EQ(sqlite3_exec(c, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(c);
    sqlite3_close(c);
  };
  const auto saveFailure = [this] {
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.title, "Record Retrieval Error");
    EXPECT_NE(m.text.find("attempting to access a record from the Budsjett file."), std::string::npos) << m.text;
    EXPECT_EQ(m.text.find("finnes IKKE"), std::string::npos) << m.text;
    drv->answer(m, Button_Ok);
  };
  Outcome out;
  Win w = OpenLine(out, fw::kInsert, 1);
  drv->set(w, "K_L_KONTO_NR", "2310");
  drv->set(w, "K_L_BELOP", "100");
  unreadable(true);
  // The look-up of the field.
  drv->set(w, "K_L_KONTO_NR", "2310");
  saveFailure();
  EXPECT_EQ(picked, 0);
  EXPECT_EQ(drv->focus(w), "K_L_KONTO_NR");
  // The check at OK.
  drv->press(w, "OK");
  saveFailure();
  drv->settle(w);
  EXPECT_FALSE(drv->pending());
  EXPECT_TRUE(drv->isOpen(w));
  EXPECT_EQ(picked, 0);
  // Once the account can be read again, the same OK saves the line.
  unreadable(false);
  drv->set(w, "K_L_BELOP", "100");  // shown again from the budget line as it now reads
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCompleted);
  EXPECT_EQ(All(K_L, K_L.KONTR_L_KEY, [] { return K_L.KONTO_NR.clip(); }), std::vector<std::string>{"2310"});
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

// Another station holds the data's lock past the wait: the refresh that
// an amount typed causes cannot read the budget line. The failure is said
// once, as a lock; the figures shown last stay, and OK asks nothing from
// them. Once the lock is gone the same OK works on the budget line as read.
TEST_F(FormKontr_LTest, ARefreshThatCannotReadTheBudgetLineKeepsWhatItShowedAndAsksNothing) {
  AddProject("100");
  AddBudget("100", "2310", 1000);
  AddParty("100", "P1");
  AddKontrakt("100", 1);
  struct LockWait {
    int was = st::setLockWait(20);
    ~LockWait() { st::setLockWait(was); }
  } shortWait;
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((root + "/data/Tavrik.db").c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, tav::testing::kGiveUpMs);  // until the form's own reads are done
  struct Closer {
    sqlite3* db;
    ~Closer() { sqlite3_close(db); }
  } closer{other};
  const auto hold = [other](bool on) {
    ASSERT_EQ(sqlite3_exec(other, on ? "BEGIN EXCLUSIVE" : "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(other);
  };
  // The refresh's first read meets the lock.
  const std::string locked = tav::testing::LockedRead("Endring");
  Outcome out;
  Win w = OpenLine(out, fw::kInsert, 1, "2310");
  drv->set(w, "K_L_BELOP", "100");
  ASSERT_EQ(Trim(drv->value(w, "LOC_DISPONIBELTBUDSJETT")), "900");

  hold(true);
  for (const char* amount : {"600", "1200"}) {
    SCOPED_TRACE(amount);
    drv->set(w, "K_L_BELOP", amount);
    Answer(locked, Button_Ok);
    drv->settle(w);
    EXPECT_FALSE(drv->pending()) << "said once";
    EXPECT_EQ(drv->focus(w), "K_L_BELOP");
    EXPECT_EQ(Trim(drv->value(w, "LOC_DISPONIBELTBUDSJETT")), "900");
    EXPECT_EQ(drv->value(w, "LOC_KONTO_TEKST"), "Konto 2310");
    EXPECT_EQ(drv->control(w, "LOC_DISPONIBELTBUDSJETT").fontColor, ui::rgb(0, 0, 255));
    EXPECT_TRUE(drv->hidden(w, "IMAGE1"));
  }
  drv->press(w, "OK");
  Answer(locked, Button_Ok);
  drv->settle(w);
  EXPECT_FALSE(drv->pending()) << "no question from figures not read";
  EXPECT_TRUE(drv->isOpen(w));
  hold(false);

  // 1200 overruns the line as read now: the question names the true overrun.
  drv->press(w, "OK");
  Answer("Obs! Beløp overskrider disponibelt i budsjett med kr 200|Vil du fortsette?", Button_No);
  EXPECT_EQ(Trim(drv->value(w, "LOC_DISPONIBELTBUDSJETT")), "-200");
  drv->set(w, "K_L_BELOP", "600");
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCompleted);
  BUD.OPPDRAG_NR = "100";
  BUD.KONTO_NR = "2310";
  BUD.get(BUD.BUDSJETT_KEY);
  EXPECT_EQ(BUD.KONTRAKT.get(), 600);
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

TEST_F(FormKontr_LTest, ANewLineWithoutAContractAsksForOneAndClosesWithoutAPick) {
  AddProject("100");
  AddBudget("100", "2310", 1000);
  AddParty("100", "P1");
  AddKontrakt("100", 4);
  bool pick = false;
  int shownAt = -1;
  StandIn("SelectKontrakt", [&] {
    shownAt = KON.KONTRAKT_NR.get();
    if (!pick) return false;
    KON.OPPDRAG_NR = "100";
    KON.KONTRAKT_NR = 4;
    KON.get(KON.KONTR_KEY);
    return true;
  });
  for (bool p : {false, true}) {
    pick = p;
    Outcome out;
    StartKontr_L(out, fw::kInsert, [] {
      FOR.clear();
      FOR.KONTRAKT_NR = 4;  // the expected change being transferred
      K_L.OPPDRAG_NR = "100";
    });
    if (p) {
      Win w = drv->waitWindow("Kontrakt nr: [4 - Grunnarbeid]");
      drv->press(w, "CANCEL");
      drv->waitClosed(w);
    }
    Finish(out);
    EXPECT_EQ(out.response, fw::kCancelled);
    EXPECT_EQ(shownAt, 4);
  }
}

TEST_F(FormKontr_LTest, ALineWithInvoiceLinesIsNotDeleted) {
  AddProject("100");
  AddBudget("100", "2310", 1000);
  AddParty("100", "P1");
  AddKontrakt("100", 1);
  AddLineRaw("100", 1, "2310", 100, 0);
  F_L.clear();
  F_L.OPPDRAG_NR = "100";
  F_L.BILAG_NR = 1;
  F_L.KONTRAKT_NR = 1;
  F_L.KONTO_NR = "2310";
  F_L.add();
  ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  Outcome out;
  StartKontr_L(out, fw::kDelete, [] {
    K_L.OPPDRAG_NR = "100";
    K_L.KONTRAKT_NR = 1;
    K_L.KONTO_NR = "2310";
  });
  ui::Request m = drv->waitMessage();
  EXPECT_TRUE(drv->windows().empty()) << "refused before any window";
  EXPECT_EQ(m.text, "Obs! Det er registrert fakturalinjer til denne kontraktlinje!|Disse må slettes slettet før kontraktlinjen "
                    "slettes!");
  drv->answer(m, Button_Ok);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCancelled);
  EXPECT_EQ(All(K_L, K_L.KONTR_L_KEY, [] { return K_L.KONTO_NR.clip(); }), std::vector<std::string>{"2310"});
}

}  // namespace
}  // namespace fwtest
