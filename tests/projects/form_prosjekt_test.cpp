// The project form: what an insert and a change show, the look-ups' own
// rules (periods, output share, KOSTRA, received date), "Opprett", the OK
// checks, the VAT flags on save and on Cancel, the delete's questions about
// the shared assignment, and the financing sum.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "framework/fixture.h"
#include "framework/procedures.h"
#include "framework/requests.h"
#include "other_station_lock.h"
#include "budget/upkeep.h"
#include "projects/projects.h"
#include "project_records.h"
#include "shell/windows.h"
#include "wait_until.h"
#include "stand_in.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Button::No;
using ui::Button::Ok;
using ui::Button::Yes;

const char* const kCaption = "Skjema Prosjekt";
const char* const kStoredTabs[] = {"TAB_STATUS", "TAB_KOMMENTAR", "TAB_BILDE", "TAB_FINANS"};

class FormProsjektTest : public ProjectRecordsTest {
 protected:
  void SetUp() override {
    ProjectRecordsTest::SetUp();
    GLO_SATS_MVA = 25;
    GLO_KTO_MVA_INN = "27101234";
    GLO_KTO_MVA_UT = "2700";
    GLO_SATS_INV = 0;
    GLO_KTO_INV = "";
    GLO_PRINTERDEVICE_ETIKETT = "";
    tav::projects::RegisterProjectsProcedures();
    AddLeader("VEVOZU", "Vera Vozu");
    AddLeader("ANNE", "Anne Berg");
  }
  static void AddProject(const std::string& nr, const std::string& leader, int autoVat = 1) {
    Open(PRO);
    Open(OPP);
    PRO.clear();
    PRO.OPPDRAG_NR = nr;
    PRO.PROSJEKTLEDER = leader;
    PRO.AUTO_AVG_BUDSJ = autoVat;
    PRO.BUDSJETT = 1000;
    PRO.KONTRAKT = 600.75;
    PRO.FORVENTET = 500;
    PRO.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    AddAssignment(nr, "Bergen", leader);
  }
  // An assignment (with or without a project).
  static void AddAssignment(const std::string& nr, const std::string& place, const std::string& officer) {
    Open(OPP);
    OPP.clear();
    OPP.OPPDRAG_NR = nr;
    OPP.STED = place;
    OPP.SAKSBEH = officer;
    OPP.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void AddBudget(const std::string& nr, const std::string& account) {
    Open(BUD);
    BUD.clear();
    BUD.OPPDRAG_NR = nr;
    BUD.KONTO_NR = account;
    BUD.AVG_MVA_INN = 1;
    BUD.AVG_MVA_UT = 1;
    BUD.AVG_INV = 1;
    BUD.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void AddFinans(const std::string& nr, const std::string& account, int lnr, double amount) {
    Open(FIN);
    FIN.clear();
    FIN.OPPDRAG_NR = nr;
    FIN.KONTO = account;
    FIN.LNR = lnr;
    FIN.BELOP = amount;
    FIN.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // The VAT flags of the project's budget lines, "111 000 ".
  static std::string Flags(const std::string& nr) {
    std::string s;
    for (auto& f : All(BUD, BUD.BUDSJETT_KEY, [&nr] {
           if (BUD.OPPDRAG_NR.clip() != nr) return std::string();
           return std::to_string(BUD.AVG_MVA_INN) + std::to_string(BUD.AVG_MVA_UT) + std::to_string(BUD.AVG_INV);
         }))
      if (!f.empty()) s += f + " ";
    return s;
  }
  // Calls the form as the project list does: a cleared record for an
  // insert, the project with its assignment read for a change or delete.
  Win Call(int request, const std::string& nr = "", const std::string& ident = "VEVOZU") {
    out = std::make_shared<Outcome>();
    tav::START([request, nr, ident, o = out] {
      Glo_Ident = ident;
      OpenFiles files{File_Prosjekt, File_Oppdrag};
      PRO.clear();
      OPP.clear();
      if (request != fw::kInsert) {
        PRO.OPPDRAG_NR = nr;
        PRO.get(PRO.PROSJEKT_KEY);
        OPP.OPPDRAG_NR = nr;
        OPP.get(OPP.OPPDRAG_KEY1);
      }
      Thr_Request = request;
      tav::projects::FormProsjekt();
      o->response = Thr_Response;
      o->done = true;
    });
    try {
      return drv->waitWindow(kCaption);
    } catch (...) {
      if (drv->pending()) ADD_FAILURE() << drv->waitMessage().text;
      throw;
    }
  }
  int Response(Win f) {
    drv->waitClosed(f);
    EXPECT_TRUE(tav::testing::WaitUntil([&] { return out->done.load(); })) << "the procedure did not end";
    return out->response;
  }
  static bool HasProject(const std::string& nr) {
    for (auto& p : All(PRO, PRO.PROSJEKT_KEY, [] { return PRO.OPPDRAG_NR.clip(); }))
      if (p == nr) return true;
    return false;
  }
  static std::string Assignment(const std::string& nr) {
    for (auto& p : All(OPP, OPP.OPPDRAG_KEY1, [] { return OPP.OPPDRAG_NR.clip() + "|" + OPP.STED.clip() + "|" + OPP.SAKSBEH.clip(); }))
      if (p.rfind(nr + "|", 0) == 0) return p;
    return "";
  }

  std::shared_ptr<Outcome> out;
};

TEST_F(FormProsjektTest, AnInsertStartsPrimedWithTheDataSetsVatAndSavesProjectAndAssignment) {
  Win f = Call(fw::kInsert);
  for (const char* tab : kStoredTabs) EXPECT_TRUE(drv->disabled(f, tab)) << tab;
  EXPECT_FALSE(drv->hidden(f, "OPPRETT_BUTTON"));
  EXPECT_FALSE(drv->hidden(f, "OPPDRAG_BUTTON"));
  EXPECT_EQ(drv->value(f, "PRO_PROSJEKTLEDER"), "VEVOZU");
  EXPECT_EQ(drv->value(f, "LOC_PROSJEKTLEDER_NAVN"), "Vera Vozu");
  EXPECT_EQ(drv->value(f, "PRO_KTO_MVA_INN"), "2710");  // cut to the field
  EXPECT_EQ(drv->value(f, "PRO_KTO_MVA_UT"), "2700");
  EXPECT_EQ(drv->value(f, "PRO_AUTO_AVG_BUDSJ"), "1");
  EXPECT_EQ(drv->value(f, "PRO_STATUSRAPPORT"), "1");
  drv->set(f, "PRO_OPPDRAG_NR", "25001001");
  // A number without an assignment has no leader yet.
  EXPECT_EQ(drv->value(f, "PRO_PROSJEKTLEDER"), "");
  drv->set(f, "PRO_PROSJEKTLEDER", "ANNE");
  drv->set(f, "OPP_STED", "Voss");
  drv->press(f, "OK");
  EXPECT_EQ(Response(f), fw::kCompleted);
  EXPECT_TRUE(HasProject("25001001"));
  EXPECT_EQ(Assignment("25001001"), "25001001|Voss|ANNE");
  EXPECT_EQ(GLO_OPPDRAG_NR.clip(), "25001001");
}

TEST_F(FormProsjektTest, AnInsertOnAKnownAssignmentTakesItsLeader) {
  AddProject("24000100", "ANNE");
  Open(PRO);
  PRO.clear();
  PRO.OPPDRAG_NR = "24000100";
  PRO.get(PRO.PROSJEKT_KEY);
  PRO.erase();  // the assignment stays, shared with other programs
  Win f = Call(fw::kInsert);
  drv->set(f, "PRO_OPPDRAG_NR", "24000100");
  EXPECT_EQ(drv->value(f, "PRO_PROSJEKTLEDER"), "ANNE");
  EXPECT_EQ(drv->value(f, "OPP_STED"), "Bergen");
  drv->press(f, "CANCEL");
  EXPECT_EQ(Response(f), fw::kCancelled);
}

TEST_F(FormProsjektTest, OpprettStoresBothAtOnceAndGoesOnAsAChange) {
  AddProject("24000100", "ANNE");
  Win f = Call(fw::kInsert);
  // Without a leader nothing is stored.
  drv->set(f, "PRO_OPPDRAG_NR", "25001001");
  drv->press(f, "OPPRETT_BUTTON");
  drv->settle(f);
  EXPECT_EQ(drv->focus(f), "PRO_PROSJEKTLEDER");
  EXPECT_FALSE(HasProject("25001001"));
  // A number already taken: the text of "Opprett".
  drv->set(f, "PRO_OPPDRAG_NR", "24000100");
  drv->press(f, "OPPRETT_BUTTON");
  ui::Request m = drv->waitMessage();
  EXPECT_NE(m.text.find("Primærnøkkel på oppdrag"), std::string::npos) << m.text;
  drv->answer(m, Ok);
  drv->settle(f);
  EXPECT_FALSE(drv->pending()) << "warning 24 alone";
  EXPECT_EQ(Assignment("24000100"), "24000100|Bergen|ANNE");  // untouched
  drv->set(f, "PRO_OPPDRAG_NR", "25001001");
  drv->set(f, "PRO_PROSJEKTLEDER", "ANNE");
  drv->press(f, "OPPRETT_BUTTON");
  drv->settle(f);
  EXPECT_TRUE(HasProject("25001001"));
  EXPECT_EQ(Assignment("25001001"), "25001001||ANNE");
  for (const char* tab : kStoredTabs) EXPECT_FALSE(drv->disabled(f, tab)) << tab;
  EXPECT_TRUE(drv->hidden(f, "OPPRETT_BUTTON"));
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Posten vil bli endret");
  // Cancel keeps what "Opprett" stored; OK saves it as a change.
  drv->set(f, "OPP_STED", "Odda");
  drv->press(f, "OK");
  EXPECT_EQ(Response(f), fw::kCompleted);
  EXPECT_EQ(Assignment("25001001"), "25001001|Odda|ANNE");
}

TEST_F(FormProsjektTest, AChangeShowsTheStoredTotalsAndTheDuplicateTextOfTheSave) {
  AddProject("24000100", "ANNE");
  Win f = Call(fw::kChange, "24000100");
  EXPECT_TRUE(drv->hidden(f, "OPPRETT_BUTTON"));
  EXPECT_TRUE(drv->hidden(f, "OPPDRAG_BUTTON"));
  for (const char* tab : kStoredTabs) EXPECT_FALSE(drv->disabled(f, tab)) << tab;
  // The stored totals grouped by points, the reals with their decimals.
  EXPECT_EQ(drv->value(f, "PRO_BUDSJETT"), "1.000");
  EXPECT_EQ(drv->value(f, "PRO_KONTRAKT"), "600,75");
  EXPECT_EQ(drv->value(f, "LOC_DISPONERT"), "1.100");  // 600.75 + 500, truncated
  // No quantity: no per-unit value instead of a division by zero.
  EXPECT_EQ(drv->value(f, "LOC_BUDSJETTPRENHET"), "");
  drv->set(f, "PRO_STAT_ENHET", "m2");
  drv->set(f, "PRO_STAT_MENGDE", "0.2");
  EXPECT_EQ(drv->value(f, "LOC_PROMPTBUDPRENHET"), "Budsjett pr. m2");
  EXPECT_EQ(drv->value(f, "LOC_BUDSJETTPRENHET"), "5.000,00");
  EXPECT_EQ(drv->value(f, "DISPONERTPRENHET"), "5.503,75");
  drv->press(f, "CANCEL");
  EXPECT_EQ(Response(f), fw::kCancelled);
}

// OK without an edit writes no project: the stored version stays, with
// the stamp of its last save (another day's, another user's). An edit is
// stamped with today and the user.
TEST_F(FormProsjektTest, OkOnAnUnchangedProjectWritesNothing) {
  AddProject("24000100", "ANNE");
  const auto version = [this] {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open((root + "/oppdrag/Tavrik.db").c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, tav::testing::kGiveUpMs);
    sqlite3_stmt* q = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT _rev FROM Prosjekt", -1, &q, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    const int rev = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int(q, 0) : -1;
    sqlite3_finalize(q);
    sqlite3_close(db);
    return rev;
  };
  const auto stamp = [] {
    Open(PRO);
    PRO.clear();
    PRO.OPPDRAG_NR = "24000100";
    PRO.get(PRO.PROSJEKT_KEY);
    return std::to_string(PRO.REG_DATO.get()) + "/" + PRO.REG_IDENT.clip();
  };
  const int stored = version();
  Win f = Call(fw::kChange, "24000100");
  drv->press(f, "OK");
  EXPECT_EQ(Response(f), fw::kCompleted);
  EXPECT_EQ(version(), stored);
  EXPECT_EQ(stamp(), "0/");

  f = Call(fw::kChange, "24000100");
  drv->set(f, "PRO_STAT_ENHET", "m2");
  drv->press(f, "OK");
  EXPECT_EQ(Response(f), fw::kCompleted);
  EXPECT_GT(version(), stored);
  EXPECT_EQ(stamp(), std::to_string(tav::budget::Today()) + "/VEVOZU");
}

// "Disponert" shows contracts plus expected whole, past what a LONG holds
// too (it is never stored).
TEST_F(FormProsjektTest, DisposedIsShownWholePastTheRangeOfALong) {
  struct Case {
    const char* nr;
    double kontrakt;
    int32_t forventet;
    const char* shown;
  } cases[] = {
      {"24000100", 2000000000.75, 200000005, "2.200.000.005"},
      {"24000200", -2000000000.5, -2000000000, "-4.000.000.000"},
      {"24000300", 2147483647, 2147483647, "4.294.967.294"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nr);
    AddProject(c.nr, "ANNE");
    PRO.clear();
    PRO.OPPDRAG_NR = c.nr;
    PRO.get(PRO.PROSJEKT_KEY);
    PRO.KONTRAKT = c.kontrakt;
    PRO.FORVENTET = c.forventet;
    PRO.put();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    Win f = Call(fw::kChange, c.nr);
    drv->chooseTab(f, "TAB_STATUS");
    EXPECT_EQ(drv->value(f, "LOC_DISPONERT"), c.shown);
    drv->press(f, "CANCEL");
    EXPECT_EQ(Response(f), fw::kCancelled);
  }
}

// Another station changes the shared assignment while this station's form
// is open on it: the form's save would write its own copy over the other
// station's work. Nothing is saved, warning 38 says why, and the form shows
// the project and the assignment as they now stand; the next OK saves.
TEST_F(FormProsjektTest, AnAssignmentChangedByAnotherStationIsNotWrittenOver) {
  struct Case {
    const char* name;
    int request;
    const char* nr;
  } cases[] = {
      {"change of a project", fw::kChange, "24001001"},
      {"new project on an existing assignment", fw::kInsert, "24001002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddProject(c.nr, "VEVOZU");
    if (c.request == fw::kInsert) {
      Open(PRO);
      PRO.clear();
      PRO.OPPDRAG_NR = c.nr;
      PRO.get(PRO.PROSJEKT_KEY);
      PRO.erase();  // the assignment stays, shared with other programs
    }
    Win f = Call(c.request, c.request == fw::kInsert ? "" : c.nr);
    if (c.request == fw::kInsert) drv->set(f, "PRO_OPPDRAG_NR", c.nr);
    EXPECT_EQ(drv->value(f, "OPP_STED"), "Bergen");
    // Station B saves the assignment's case.
    Open(OPP);
    OPP.clear();
    OPP.OPPDRAG_NR = c.nr;
    OPP.get(OPP.OPPDRAG_KEY1);
    ASSERT_EQ(st::errorCode(), 0);
    OPP.SAK = "Theirs";
    OPP.put();
    ASSERT_EQ(st::errorCode(), 0);
    // A changes the place and the project's statistics.
    drv->set(f, "OPP_STED", "Voss");
    drv->set(f, "PRO_STAT_BETEGN", "Areal");
    drv->press(f, "OK");
    ui::Request m = drv->waitMessage();
    EXPECT_NE(m.text.find("This record was changed by another station."), std::string::npos) << m.text;
    drv->answer(m, Ok);
    drv->settle(f);
    EXPECT_FALSE(drv->pending());
    ASSERT_TRUE(drv->isOpen(f));
    EXPECT_EQ(drv->value(f, "OPP_SAK"), "Theirs");
    EXPECT_EQ(drv->value(f, "OPP_STED"), "Bergen");
    EXPECT_EQ(Assignment(c.nr), std::string(c.nr) + "|Bergen|VEVOZU");
    EXPECT_EQ(HasProject(c.nr), c.request != fw::kInsert);
    // The next OK starts from the assignment as now stored.
    drv->set(f, "OPP_STED", "Voss");
    drv->press(f, "OK");
    EXPECT_EQ(Response(f), fw::kCompleted);
    EXPECT_EQ(Assignment(c.nr), std::string(c.nr) + "|Voss|VEVOZU");
    Open(OPP);
    OPP.clear();
    OPP.OPPDRAG_NR = c.nr;
    OPP.get(OPP.OPPDRAG_KEY1);
    EXPECT_EQ(OPP.SAK.clip(), "Theirs");
    EXPECT_TRUE(HasProject(c.nr));
  }
}

// A project given another number takes its shared assignment along, with
// its budget lines; a number another assignment holds is refused with
// nothing written, and the form stays open for another number.
TEST_F(FormProsjektTest, ARenumberedProjectTakesItsAssignmentAlong) {
  AddProject("24000100", "ANNE");
  AddBudget("24000100", "10");
  AddAssignment("24000900", "Voss", "");
  Win f = Call(fw::kChange, "24000100");
  drv->set(f, "PRO_OPPDRAG_NR", "24000900");
  drv->press(f, "OK");
  Answer("Transaksjonen er avbrudt! Forsøk igjen eller avbryt", Ok);
  drv->settle(f);
  ASSERT_TRUE(drv->isOpen(f));
  EXPECT_EQ(Assignment("24000100"), "24000100|Bergen|ANNE");
  EXPECT_EQ(Assignment("24000900"), "24000900|Voss|");
  EXPECT_TRUE(HasProject("24000100"));
  EXPECT_FALSE(HasProject("24000900"));
  EXPECT_EQ(Flags("24000100"), "111 ");
  drv->set(f, "PRO_OPPDRAG_NR", "24000200");
  drv->press(f, "OK");
  EXPECT_EQ(Response(f), fw::kCompleted);
  EXPECT_EQ(Assignment("24000100"), "");
  EXPECT_EQ(Assignment("24000200"), "24000200|Bergen|ANNE");
  EXPECT_EQ(Assignment("24000900"), "24000900|Voss|");
  EXPECT_FALSE(HasProject("24000100"));
  EXPECT_TRUE(HasProject("24000200"));
  EXPECT_EQ(Flags("24000200"), "111 ");
  EXPECT_EQ(GLO_OPPDRAG_NR.clip(), "24000200");
}

// A new project on an assignment that has none: "Opprett" changes that
// assignment (it is not refused as taken), and a later number given to the
// project takes the same assignment along.
TEST_F(FormProsjektTest, ANewProjectOnAFreeAssignmentChangesIt) {
  AddAssignment("24000900", "Voss", "ANNE");
  Win f = Call(fw::kInsert);
  drv->set(f, "PRO_OPPDRAG_NR", "24000900");
  EXPECT_EQ(drv->value(f, "OPP_STED"), "Voss");
  drv->set(f, "OPP_STED", "Odda");
  drv->press(f, "OPPRETT_BUTTON");
  drv->settle(f);
  EXPECT_FALSE(drv->pending());
  EXPECT_TRUE(HasProject("24000900"));
  EXPECT_EQ(Assignment("24000900"), "24000900|Odda|ANNE");
  drv->set(f, "PRO_OPPDRAG_NR", "24000901");
  drv->press(f, "OK");
  EXPECT_EQ(Response(f), fw::kCompleted);
  EXPECT_EQ(Assignment("24000900"), "");
  EXPECT_EQ(Assignment("24000901"), "24000901|Odda|ANNE");
  EXPECT_FALSE(HasProject("24000900"));
  EXPECT_TRUE(HasProject("24000901"));
}

TEST_F(FormProsjektTest, PeriodsAreCutTo12AndMustDivide12AtOk) {
  AddProject("24000100", "ANNE");
  struct Case {
    const char* typed;
    const char* shown;
    bool beep;
    bool refused;  // "Antall perioder må gå opp i 12!" at OK
  } cases[] = {
      {"0", "0", false, false}, {"6", "6", false, false}, {"5", "5", false, true},
      {"11", "11", false, true}, {"13", "12", true, false}, {"99", "12", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Win f = Call(fw::kChange, "24000100");
    drv->check(f, "PRO_PERIODISERT_BUDSJETT", true);
    const int beeps = drv->beeps();
    drv->set(f, "PRO_ANTALL_PERIODER", c.typed);
    EXPECT_EQ(drv->value(f, "PRO_ANTALL_PERIODER"), c.shown);
    EXPECT_EQ(drv->beeps() - beeps, c.beep ? 1 : 0);
    drv->press(f, "OK");
    if (c.refused) {
      Answer("Antall perioder må gå opp i 12!", Ok);
      drv->settle(f);
      EXPECT_EQ(drv->focus(f), "PRO_ANTALL_PERIODER");
      drv->press(f, "CANCEL");
      EXPECT_EQ(Response(f), fw::kCancelled);
    } else {
      EXPECT_EQ(Response(f), fw::kCompleted);
    }
  }
}

TEST_F(FormProsjektTest, TheAccountsRules) {
  AddProject("24000100", "ANNE");
  Win f = Call(fw::kChange, "24000100");
  // The output share becomes 100 only when the account is given on a share of 0.
  drv->set(f, "PRO_KTO_MVA_UT", "");
  EXPECT_TRUE(drv->disabled(f, "PRO_ANDEL_MVA_UT"));
  drv->set(f, "PRO_KTO_MVA_UT", "2700");
  EXPECT_EQ(drv->value(f, "PRO_ANDEL_MVA_UT"), "100.00");
  drv->set(f, "PRO_ANDEL_MVA_UT", "40");
  drv->set(f, "PRO_KTO_MVA_UT", "2701");
  EXPECT_EQ(drv->value(f, "PRO_ANDEL_MVA_UT"), "40.00");
  // KOSTRA clears the VAT settings; switching it off does not bring them back.
  drv->set(f, "PRO_KTO_MVA_INN", "2710");
  drv->check(f, "PRO_KOSTRA", true);
  EXPECT_EQ(drv->value(f, "PRO_KTO_MVA_INN"), "");
  EXPECT_EQ(drv->value(f, "PRO_KTO_MVA_UT"), "");
  EXPECT_EQ(drv->value(f, "PRO_AUTO_AVG_BUDSJ"), "0");
  EXPECT_TRUE(drv->disabled(f, "AVGIFT_GROUP"));
  EXPECT_FALSE(drv->disabled(f, "KOSTRA_GROUP"));
  drv->check(f, "PRO_KOSTRA", false);
  EXPECT_EQ(drv->value(f, "PRO_KTO_MVA_INN"), "");
  EXPECT_FALSE(drv->disabled(f, "AVGIFT_GROUP"));
  // The received date drives the start; the calendar does not.
  drv->set(f, "OPP_MOTTATT_DATO", "01.02.25");
  const std::string received = drv->value(f, "OPP_MOTTATT_DATO");
  EXPECT_EQ(drv->value(f, "PRO_PLANLEGGING_STARTER"), received);
  drv->press(f, "MOTTATT_CALENDAR");
  drv->answerCalendar(drv->waitCalendar(), 80000);
  drv->settle(f);
  EXPECT_EQ(drv->value(f, "PRO_PLANLEGGING_STARTER"), received);
  EXPECT_NE(drv->value(f, "OPP_MOTTATT_DATO"), received);
  drv->press(f, "CANCEL");
  EXPECT_EQ(Response(f), fw::kCancelled);
}

// Automatic VAT switched off clears the VAT flags of the project's own
// budget lines when the form closes, saved or cancelled; the projects
// before and after it in the file keep theirs.
TEST_F(FormProsjektTest, SwitchingAutomaticVatOffClearsTheProjectsLinesWhenTheFormCloses) {
  struct Case {
    const char* name;
    const char* button;
    const char* typedNr;  // typed over the project number before closing ("" none)
    int response;
  } cases[] = {
      {"saved", "OK", "", fw::kCompleted},
      {"cancelled", "CANCEL", "", fw::kCancelled},
      {"cancelled with another number typed", "CANCEL", "24000300", fw::kCancelled},
  };
  for (const Case& c : cases) {
    for (const char* nr : {"24000100", "24000200", "24000300"}) {
      Open(PRO);
      PRO.OPPDRAG_NR = nr;
      PRO.get(PRO.PROSJEKT_KEY);
      if (st::errorCode() != 0) {
        AddProject(nr, "ANNE");
        AddBudget(nr, "10");
        AddBudget(nr, "20");
      }
      // Every line flagged again for the next case.
      for (const char* account : {"10", "20"}) {
        BUD.clear();
        BUD.OPPDRAG_NR = nr;
        BUD.KONTO_NR = account;
        BUD.get(BUD.BUDSJETT_KEY);
        BUD.AVG_MVA_INN = 1;
        BUD.AVG_MVA_UT = 1;
        BUD.AVG_INV = 1;
        BUD.put();
        ASSERT_EQ(st::errorCode(), 0) << st::errorText();
      }
      PRO.OPPDRAG_NR = nr;
      PRO.get(PRO.PROSJEKT_KEY);
      PRO.AUTO_AVG_BUDSJ = 1;
      PRO.put();
    }
    Win f = Call(fw::kChange, "24000200");
    drv->check(f, "PRO_AUTO_AVG_BUDSJ", false);
    if (*c.typedNr) drv->set(f, "PRO_OPPDRAG_NR", c.typedNr);
    drv->press(f, c.button);
    EXPECT_EQ(Response(f), c.response) << c.name;
    EXPECT_EQ(Flags("24000100"), "111 111 ") << c.name;
    EXPECT_EQ(Flags("24000200"), "000 000 ") << c.name;
    EXPECT_EQ(Flags("24000300"), "111 111 ") << c.name;
  }
}

TEST_F(FormProsjektTest, ADeleteAsksTheAdministratorTwiceAboutTheSharedAssignment) {
  struct Case {
    const char* ident;
    std::vector<int> answers;  // to the questions, in order
    bool assignmentKept;
  } cases[] = {
      {"VEVOZU", {Yes, Yes}, false},
      {"VEVOZU", {Yes, No}, true},
      {"VEVOZU", {No}, true},
      {"ANNE", {}, true},
  };
  const std::string questions[] = {
      "Skal det \"globale\" oppdraget slettes også?",
      "Å slette det \"globale\" oppdraget kan ha innvirkning på andre programmer fra Lumo|som også er knyttet "
      "til oppdraget. Ønsker du fortsatt å slette oppdraget?"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ident) + " " + std::to_string(c.answers.size()));
    AddProject("24000100", "ANNE");
    Win f = Call(fw::kDelete, "24000100", c.ident);
    drv->press(f, "OK");
    for (size_t i = 0; i < c.answers.size(); ++i) {
      ui::Request m = drv->waitMessage();
      EXPECT_EQ(m.text, questions[i]);
      EXPECT_EQ(m.defaultButton, No);
      drv->answer(m, c.answers[i]);
    }
    EXPECT_EQ(Response(f), fw::kCompleted);
    EXPECT_FALSE(HasProject("24000100"));
    EXPECT_EQ(!Assignment("24000100").empty(), c.assignmentKept);
    if (c.assignmentKept) {
      Open(OPP);
      OPP.OPPDRAG_NR = "24000100";
      OPP.get(OPP.OPPDRAG_KEY1);
      OPP.erase();
    }
  }
}

// The sum is shown also when it is 0: a project without financing lines
// shows "Sum:" 0, not a blank.
TEST_F(FormProsjektTest, TheFinancingSumAndTheListsShowOnlyTheProjectsRows) {
  AddProject("24000100", "ANNE");
  AddProject("24000300", "ANNE");
  AddFinans("24000100", "10", 1, 100);
  AddFinans("24000100", "20", 1, 250);
  AddFinans("24000100", "20", 2, -49);
  AddFinans("24000200", "10", 1, 5000);
  Open(MED);
  MED.clear();
  MED.OPPDRAG_NR = "24000100";
  MED.IDENT = "ANNE";
  MED.add();
  struct Case {
    const char* project;
    const char* sum;
    std::vector<std::string> accounts;
    std::vector<std::string> members;
  } cases[] = {
      {"24000100", "301", {"10", "20", "20"}, {"Anne Berg"}},
      {"24000300", "0", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    Win f = Call(fw::kChange, c.project);
    EXPECT_EQ(drv->value(f, "LOC_SUM_FINANSIERT_BELOP"), c.sum);
    EXPECT_EQ(Column(f, "FINANS_LIST"), c.accounts);
    EXPECT_EQ(Column(f, "MEDARBEIDER_LIST", 1), c.members);
    drv->press(f, "CANCEL");
    EXPECT_EQ(Response(f), fw::kCancelled);
  }
}

TEST_F(FormProsjektTest, OnlyTheLeaderOrTheAdministratorChangesAProject) {
  AddProject("24000100", "ANNE");
  AddLeader("OLE", "Ole Nes");
  out = std::make_shared<Outcome>();
  tav::START([o = out] {
    Glo_Ident = "OLE";
    OpenFiles files{File_Prosjekt, File_Oppdrag};
    PRO.clear();
    PRO.OPPDRAG_NR = "24000100";
    PRO.get(PRO.PROSJEKT_KEY);
    Thr_Request = fw::kChange;
    tav::projects::FormProsjekt();
    o->response = Thr_Response;
    o->done = true;
  });
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.text, "Krav til å være Prosjektansvarlig");
  drv->answer(m, Ok);
  ASSERT_TRUE(tav::testing::WaitUntil([&] { return out->done.load(); }));
  EXPECT_EQ(out->response, fw::kCancelled);
  EXPECT_TRUE(drv->windows().empty());
}

// Before any button, OK and Cancel included, the form re-reads the
// highlighted rows of its lists as another station left them, and then the
// leader's case officer, whom the member row's case officer replaced.
TEST_F(FormProsjektTest, EveryButtonFirstReReadsTheListsRowsAndTheLeader) {
  AddLeader("BOB", "Bob Dal");
  AddProject("24000100", "ANNE");
  AddFinans("24000100", "10", 1, 500);
  Open(MED);
  MED.clear();
  MED.OPPDRAG_NR = "24000100";
  MED.IDENT = "BOB";
  MED.add();
  ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  static std::string seen;  // the buffers as the button's action or the caller found them
  const tav::testing::StandIn standInBrowseOppdra("BrowseOppdr_a", [] {
    seen = FIN.TEKST.clip() + "|" + SBH.NAVN.clip();
    Thr_Response = fw::kCancelled;
  });
  // Another station's edits: the line's text and the leader's name.
  auto elsewhere = [](const char* tekst, const char* navn) {
    Open(FIN);
    Open(SBH);  // the form's end closes the case officers shared with this thread
    FIN.clear();
    FIN.OPPDRAG_NR = "24000100";
    FIN.KONTO = "10";
    FIN.LNR = 1;
    FIN.get(FIN.FINANS_L_KEY);
    FIN.TEKST = tekst;
    FIN.put();
    SBH.clear();
    SBH.IDENT = "ANNE";
    SBH.get(SBH.SAKSBEH_KEY);
    SBH.NAVN = navn;
    SBH.put();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    SBH.IDENT = "BOB";  // the one buffer of the case officers holds another again
    SBH.get(SBH.SAKSBEH_KEY);
  };
  for (const char* button : {"OPPDRAG_ART_BUTTON", "OK", "CANCEL"}) {
    SCOPED_TRACE(button);
    elsewhere("Kommunen", "Anne Berg");
    auto o = std::make_shared<Outcome>();
    o->awaited = true;
    tav::START([o] {
      Glo_Ident = "VEVOZU";
      OpenFiles files{File_Prosjekt, File_Oppdrag};
      PRO.OPPDRAG_NR = "24000100";
      PRO.get(PRO.PROSJEKT_KEY);
      OPP.OPPDRAG_NR = "24000100";
      OPP.get(OPP.OPPDRAG_KEY1);
      Thr_Request = fw::kChange;
      tav::projects::FormProsjekt();
      o->text = FIN.TEKST.clip() + "|" + SBH.NAVN.clip();
      o->done = true;
    });
    Win f = drv->waitWindow(kCaption);
    elsewhere("Fylket", "Anne Dal");
    seen.clear();
    drv->press(f, button);
    if (std::string(button) == "OPPDRAG_ART_BUTTON") {
      EXPECT_EQ(seen, "Fylket|Anne Dal");
      drv->press(f, "CANCEL");
    }
    drv->waitClosed(f);
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return o->done.load(); }));
    if (std::string(button) != "OPPDRAG_ART_BUTTON") { EXPECT_EQ(o->text, "Fylket|Anne Dal"); }
  }
}

TEST_F(FormProsjektTest, FinancingFromTheFormKeepsItsEditsAndTheTotal) {
  AddProject("24000100", "ANNE");
  Win f = Call(fw::kChange, "24000100");
  drv->set(f, "PRO_STAT_BETEGN", "Areal");  // not saved yet
  drv->chooseTab(f, "TAB_FINANS");
  // A new line of 500 000, then changed to 300 000, then a second line
  // taken twice, then deleted: the stored total follows each.
  struct Step {
    const char* button;
    int row;  // the list row acted on (0: insert)
    const char* konto;
    const char* belop;
    const char* total;
  } steps[] = {
      {"INSERT_FIN", 0, "10", "500000", "500.000"},
      {"CHANGE_FIN", 1, nullptr, "300000", "300.000"},
      {"INSERT_FIN", 0, "20", "25", "300.025"},
      {"DELETE_FIN", 1, nullptr, nullptr, "25"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.button) + " " + (s.belop ? s.belop : ""));
    if (s.row) drv->choose(f, "FINANS_LIST", s.row);
    drv->press(f, s.button);
    Win l = drv->waitWindow("Finansiering [24000100]");
    if (s.konto) drv->set(l, "FIN_KONTO", s.konto);
    if (s.belop) drv->set(l, "FIN_BELOP", s.belop);
    drv->press(l, "OK");
    drv->waitClosed(l);
    drv->settle(f);
    EXPECT_EQ(drv->value(f, "PRO_FINANSIERT"), s.total);
    // The sum and the stored total both group with points.
    EXPECT_EQ(drv->value(f, "LOC_SUM_FINANSIERT_BELOP"), s.total);
    EXPECT_EQ(drv->value(f, "PRO_STAT_BETEGN"), "Areal");
  }
  // The same account and number again: refused, the total unchanged.
  drv->press(f, "INSERT_FIN");
  Win l = drv->waitWindow("Finansiering [24000100]");
  drv->set(l, "FIN_KONTO", "20");
  drv->set(l, "FIN_BELOP", "7");
  drv->press(l, "OK");
  ui::Request m = drv->waitMessage();
  EXPECT_NE(m.text.find("FIN:Finans_L_Key"), std::string::npos) << m.text;
  drv->answer(m, Ok);
  drv->press(l, "CANCEL");
  drv->answer(drv->waitMessage(), ui::Button::No);
  drv->waitClosed(l);
  drv->settle(f);
  EXPECT_EQ(drv->value(f, "PRO_FINANSIERT"), "25");
  // The project form saves its own edits over the stored total, with no
  // "changed by another station".
  drv->press(f, "OK");
  EXPECT_EQ(Response(f), fw::kCompleted);
  Open(PRO);
  PRO.OPPDRAG_NR = "24000100";
  PRO.get(PRO.PROSJEKT_KEY);
  EXPECT_EQ(PRO.STAT_BETEGN.clip(), "Areal");
  EXPECT_EQ(PRO.FINANSIERT.get(), 25);
}

TEST_F(FormProsjektTest, TheDirectoryAndPictureDialogsFillTheirFieldsUnlessCancelled) {
  AddProject("24000100", "ANNE");
  Win f = Call(fw::kChange, "24000100");
  drv->set(f, "PRO_DATAKAT", "C:\\Prosjekt");
  struct Case {
    const char* button;
    ui::Request::Type type;
    const char* title;
    std::optional<std::string> choice;
    const char* field;
    const char* value;
    const char* caption;  // PRO_BILDETEKST afterwards ("" not looked at)
  } cases[] = {
      {"DATAKAT_BUTTON", ui::Request::Directory, "Velg en katalog", std::nullopt, "PRO_DATAKAT", "C:\\Prosjekt", ""},
      {"DATAKAT_BUTTON", ui::Request::Directory, "Velg en katalog", "D:\\Data\\P1", "PRO_DATAKAT", "D:\\Data\\P1",
       ""},
      {"BILDE_BUTTON", ui::Request::OpenFile, "Velg en billedfile", "C:\\Bilder\\skole.jpg", "PRO_BILDEFILE",
       "C:\\Bilder\\skole.jpg", "skole"},
      {"BILDE_BUTTON", ui::Request::OpenFile, "Velg en billedfile", std::nullopt, "PRO_BILDEFILE",
       "C:\\Bilder\\skole.jpg", "skole"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.choice ? " " + *c.choice : " cancelled"));
    const std::string before = drv->value(f, c.field);
    drv->press(f, c.button);
    ui::Request d = drv->waitDialog();
    EXPECT_EQ(d.type, c.type);
    EXPECT_EQ(d.title, c.title);
    EXPECT_EQ(d.path, before);  // it starts where the field stands
    drv->answerDialog(d, c.choice);
    drv->settle(f);
    EXPECT_EQ(drv->value(f, c.field), c.value);
    if (*c.caption) {
      EXPECT_EQ(drv->value(f, "PRO_BILDETEKST"), c.caption);
    }
  }
  drv->press(f, "CANCEL");
  if (drv->pending()) drv->answer(drv->waitMessage(), ui::Button::No);
  EXPECT_EQ(Response(f), fw::kCancelled);
}

// The project form's history key is Ctrl with the key left of 1.
TEST_F(FormProsjektTest, TheHistoryKeyRecallsTheLastSavedValue) {
  AddProject("24000100", "ANNE");
  AddProject("24000200", "ANNE");
  Win f = Call(fw::kChange, "24000100");
  drv->set(f, "PRO_STAT_BETEGN", "Areal");
  drv->press(f, "OK");
  EXPECT_EQ(Response(f), fw::kCompleted);
  f = Call(fw::kChange, "24000200");
  EXPECT_ANY_THROW(drv->key(f, "PRO_STAT_BETEGN", ui::Key::CtrlApostrophe));  // not a key of this form
  drv->key(f, "PRO_STAT_BETEGN", ui::Key::CtrlGrave);
  EXPECT_EQ(drv->value(f, "PRO_STAT_BETEGN"), "Areal");
  drv->press(f, "CANCEL");
  if (drv->pending()) drv->answer(drv->waitMessage(), ui::Button::No);
  EXPECT_EQ(Response(f), fw::kCancelled);
}

// Runs `sql` on the assignment directory's database from outside the program.
std::string ExecOnProjects(const std::string& root, const std::string& sql) {
  sqlite3* c = nullptr;
  std::string err;
  sqlite3_open((root + "/oppdrag/Tavrik.db").c_str(), &c);
  sqlite3_busy_timeout(c, tav::testing::kGiveUpMs);
  char* e = nullptr;
  if (sqlite3_exec(c, sql.c_str(), nullptr, nullptr, &e) != SQLITE_OK) err = e ? e : "failed";
  sqlite3_free(e);
  sqlite3_close(c);
  return err;
}

// "Opprett" that cannot write the assignment says so in its own words and
// stores nothing; the form stays an insert.
TEST_F(FormProsjektTest, OpprettWithoutItsAssignmentSaysItCannotCreateIt) {
  Open(OPP);
  ASSERT_EQ(ExecOnProjects(root, "CREATE TRIGGER refuse BEFORE INSERT ON Oppdrag BEGIN SELECT "
                                 "RAISE(ABORT, 'refused'); END;"),
            "");
  Win f = Call(fw::kInsert);
  drv->set(f, "PRO_OPPDRAG_NR", "25001001");
  drv->set(f, "PRO_PROSJEKTLEDER", "ANNE");
  drv->press(f, "OPPRETT_BUTTON");
  ui::Request m = drv->waitMessage();
  if (m.text != "Kan ikke opprette oppdraget") {  // the write's own error comes first
    drv->answer(m, Ok);
    m = drv->waitMessage();
  }
  EXPECT_EQ(m.text, "Kan ikke opprette oppdraget");
  drv->answer(m, Ok);
  drv->settle(f);
  EXPECT_FALSE(HasProject("25001001"));
  EXPECT_EQ(Assignment("25001001"), "");
  EXPECT_FALSE(drv->hidden(f, "OPPRETT_BUTTON"));
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Ny post vil bli lagret");
  drv->press(f, "CANCEL");
  EXPECT_EQ(Response(f), fw::kCancelled);
}

// A refused project write asks whether to try again: Yes saves once the
// cause is gone, Cancel keeps the form open, No closes it; nothing of a
// refused save stays, the assignment's stamp included.
TEST_F(FormProsjektTest, ARefusedSaveAsksToTryAgainAndLeavesNothingWritten) {
  const std::string again = "Do you want to try to save again?";
  struct Case {
    const char* nr;
    int answer;
    int response;
    const char* stored;  // PRO:STAT_BETEGN afterwards
  } cases[] = {
      {"24000100", ui::Button::Yes, fw::kCompleted, "Areal"},
      {"24000200", ui::Button::Cancel, fw::kCancelled, ""},
      {"24000300", ui::Button::No, fw::kCancelled, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    AddProject(c.nr, "ANNE");
    ASSERT_EQ(ExecOnProjects(root, "CREATE TRIGGER refuse BEFORE UPDATE ON Prosjekt BEGIN SELECT "
                                   "RAISE(ABORT, 'refused'); END;"),
              "");
    Win f = Call(fw::kChange, c.nr);
    drv->set(f, "PRO_STAT_BETEGN", "Areal");
    drv->press(f, "OK");
    ui::Request m = drv->waitMessage();
    if (m.text.find(again) == std::string::npos) {  // the write's own error comes first
      drv->answer(m, ui::Button::Ok);
      m = drv->waitMessage();
    }
    ASSERT_NE(m.text.find(again), std::string::npos) << m.text;
    if (c.answer == ui::Button::Yes) {
      ASSERT_EQ(ExecOnProjects(root, "DROP TRIGGER refuse;"), "");
    }
    drv->answer(m, c.answer);
    if (c.answer != ui::Button::Yes) Answer("Transaksjonen er avbrudt! Forsøk igjen eller avbryt", Ok);
    if (c.answer == ui::Button::Cancel) {
      drv->settle(f);
      EXPECT_TRUE(drv->isOpen(f));
      drv->press(f, "CANCEL");
    }
    // Whether to keep the edits, asked on the way out: no.
    while (drv->isOpen(f)) {
      try {
        drv->settle(f);
        break;
      } catch (const std::exception&) {
        ui::Request q = drv->waitMessage();
        drv->answer(q, (q.buttons & ui::Button::No) ? ui::Button::No : ui::Button::Ok);
      }
    }
    EXPECT_EQ(Response(f), c.response);
    Open(PRO);
    PRO.OPPDRAG_NR = c.nr;
    PRO.get(PRO.PROSJEKT_KEY);
    EXPECT_EQ(PRO.STAT_BETEGN.clip(), c.stored);
    Open(OPP);
    OPP.OPPDRAG_NR = c.nr;
    OPP.get(OPP.OPPDRAG_KEY1);
    EXPECT_EQ(OPP.REG_IDENT.clip(), c.response == fw::kCompleted ? "VEVOZU" : "");
    if (c.answer != ui::Button::Yes) {
      ASSERT_EQ(ExecOnProjects(root, "DROP TRIGGER refuse;"), "");
    }
  }
}

TEST(PictureText, TheNameWithoutDirectoryAndExtension) {
  struct Case {
    const char* file;
    const char* text;
  } cases[] = {
      {"C:\\Bilder\\Hus.jpg", "Hus"}, {"Hus.jpg", "Hus"}, {"/home/a/b/Skole nord.bmp", "Skole nord"}, {".bmp", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(tav::projects::PictureText(c.file), c.text) << c.file;
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

class FormMedarbeiderTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Open(SBH);
    SBH.clear();
    SBH.IDENT = "ANNE";
    SBH.NAVN = "Anne Berg";
    SBH.add();
    // The project the members are added to.
    Open(PRO);
    PRO.clear();
    PRO.OPPDRAG_NR = "24000100";
    PRO.add();
    ASSERT_EQ(st::errorCode(), 0);
  }
  // The project's members all gone, for a case to add its own.
  static void NoMembers(const std::string& nr) {
    Open(MED);
    for (auto& m : All(MED, MED.MEDARBEIDER_KEY, [] { return MED.IDENT.clip(); })) {
      MED.OPPDRAG_NR = nr;
      MED.IDENT = m;
      MED.get(MED.MEDARBEIDER_KEY);
      MED.erase();
    }
  }
  Win Call(Outcome& o) {
    o.awaited = true;
    tav::START([&o] {
      MED.clear();
      MED.OPPDRAG_NR = "24000100";
      Thr_Request = fw::kInsert;
      tav::projects::FormMedarbeider();
      o.response = Thr_Response;
      o.done = true;
    });
    return drv->waitWindow("Skjema medarbeider");
  }
  static std::string Members() {
    std::string s;
    for (auto& m : All(MED, MED.MEDARBEIDER_KEY, [] { return MED.OPPDRAG_NR.clip() + "/" + MED.IDENT.clip(); }))
      s += m + " ";
    return s;
  }
};

TEST_F(FormMedarbeiderTest, AMemberOnceAndOnlyAKnownCaseOfficer) {
  // The real picker whatever an earlier test left registered.
  const tav::testing::StandIn officers("BrowseSaksbeh", tav::shell::BrowseSaksbeh);
  Outcome first;
  Win f = Call(first);
  // An unknown ident opens the case-officer picker; closed without a
  // choice, the typed ident is selected again.
  drv->set(f, "MED_IDENT", "NOBODY");
  Win picker = drv->waitWindow("Tabell saksbehandlere");
  drv->closeBox(picker);
  drv->waitClosed(picker);
  drv->settle(f);
  EXPECT_EQ(drv->focus(f), "MED_IDENT");
  drv->set(f, "MED_IDENT", "ANNE");
  EXPECT_EQ(drv->value(f, "SBH_NAVN"), "Anne Berg");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(Members(), "24000100/ANNE ");

  Outcome second;
  f = Call(second);
  drv->set(f, "MED_IDENT", "ANNE");
  drv->press(f, "OK");
  ui::Request m = drv->waitMessage();
  EXPECT_NE(m.text.find("Nøkkel på Oppdrag + Ident"), std::string::npos) << m.text;
  drv->answer(m, Ok);
  drv->settle(f);
  EXPECT_TRUE(drv->isOpen(f));
  EXPECT_EQ(Members(), "24000100/ANNE ");
  drv->press(f, "CANCEL");
  drv->answer(drv->waitMessage(), ui::Button::No);  // warning 33: leave unsaved
  drv->waitClosed(f);
}

// The case-officer picker opens the officers' file for itself: under
// another station's lock, while the member form holds what was typed, that
// open is said once and the picker answers no choice; the program runs and
// the form keeps its ident. From the ident (the lock taken between the
// look-up's read and the picker's open) the ident is selected again, and
// its look-up is done again at OK; from "..." nothing more happens.
TEST_F(FormMedarbeiderTest, TheOfficerPickerUnderALockAnswersNoChoiceAndTheFormKeepsItsIdent) {
  tav::testing::OtherStationLock other(root + "/data/Tavrik.db");
  std::atomic<bool> lockFirst{false};
  const tav::testing::StandIn picker("BrowseSaksbeh", [&] {
    if (lockFirst.exchange(false)) other.hold();
    tav::shell::BrowseSaksbeh();
  });
  struct Case {
    const char* what;
    const char* typed;
    const char* pressed;  // "" the ident's own look-up
  } cases[] = {
      {"the ident", "NOBODY", ""},
      {"...", "ANNE", "IDENT_BUTTON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NoMembers("24000100");
    Outcome out;
    Win f = Call(out);
    if (*c.pressed) {
      drv->set(f, "MED_IDENT", c.typed);
      other.hold();
      drv->press(f, c.pressed);
    } else {
      lockFirst = true;
      drv->set(f, "MED_IDENT", c.typed);
    }
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.title, "File Access Error");
    EXPECT_EQ(m.text, "File (" + SBH.path() + ") could not be opened.  Error: File Is Locked (32).");
    drv->answer(m, Ok);
    drv->settle(f);
    // The focus the message gives back reads under the same lock.
    drv->activate(f);
    drv->settle(f);
    EXPECT_FALSE(drv->pending()) << "said once";
    EXPECT_FALSE(drv->halted());
    EXPECT_EQ(drv->windows(), std::vector<Win>{f});
    EXPECT_EQ(drv->value(f, "MED_IDENT"), c.typed);
    if (!*c.pressed) {
      EXPECT_EQ(drv->focus(f), "MED_IDENT");
    }
    other.release();

    if (!*c.pressed) {
      // OK does the stopped look-up first: the picker opens, and left
      // without a choice it stops the OK.
      drv->press(f, "OK");
      Win p = drv->waitWindow("Tabell saksbehandlere");
      drv->closeBox(p);
      drv->waitClosed(p);
      drv->settle(f);
      EXPECT_TRUE(drv->isOpen(f));
      EXPECT_EQ(drv->focus(f), "MED_IDENT");
      drv->set(f, "MED_IDENT", "ANNE");
    }
    drv->press(f, "OK");
    drv->waitClosed(f);
    EXPECT_EQ(Members(), "24000100/ANNE ");
  }
}

// The member form's history key is Ctrl+'; Ctrl+H recalls nothing.
TEST_F(FormMedarbeiderTest, TheHistoryKeyRecallsTheLastSavedIdent) {
  Outcome first;
  Win f = Call(first);
  drv->set(f, "MED_IDENT", "ANNE");
  drv->press(f, "OK");
  drv->waitClosed(f);
  Outcome second;
  f = Call(second);
  EXPECT_ANY_THROW(drv->key(f, "MED_IDENT", ui::Key::CtrlH));  // not a key of this form
  drv->key(f, "MED_IDENT", ui::Key::CtrlApostrophe);
  EXPECT_EQ(drv->value(f, "MED_IDENT"), "ANNE");
  drv->press(f, "CANCEL");
  if (drv->pending()) drv->answer(drv->waitMessage(), ui::Button::No);
  drv->waitClosed(f);
}

// The ident is looked up when it is accepted, not again in OK's pass over
// every field: typed and OK pressed at once, the picker opens once, and
// what it leaves in the field is saved.
TEST_F(FormMedarbeiderTest, OKDoesNotLookTheIdentUpAgain) {
  static int pickerCalls;
  static bool choose;
  const tav::testing::StandIn standInBrowseSaksbeh("BrowseSaksbeh", [] {
    ++pickerCalls;
    if (choose) SBH.IDENT = "ANNE";
    Thr_Response = choose ? fw::kCompleted : fw::kCancelled;
  });
  struct Case {
    bool choose;
    const char* saved;
  } cases[] = {
      {true, "24000100/ANNE "},
      {false, "24000100/NOBODY "},  // no choice: the typed ident stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    NoMembers("24000100");
    pickerCalls = 0;
    choose = c.choose;
    Outcome out;
    Win f = Call(out);
    drv->set(f, "MED_IDENT", "NOBODY");
    drv->press(f, "OK");
    drv->waitClosed(f);
    EXPECT_EQ(pickerCalls, 1);
    EXPECT_EQ(Members(), c.saved);
  }
}

// The member and the financing forms each open where their window first
// opened in this run: each keeps its place under a name of its own.
using SideFormsTest = WindowTest;
TEST_F(SideFormsTest, TheMemberAndFinancingFormsKeepTheirFirstPlace) {
  Glo_Ident = "VEVOZU";
  struct Case {
    const char* caption;
    void (*prime)();
    void (*form)();
  } cases[] = {
      {"Skjema medarbeider", [] { MED.clear(); MED.OPPDRAG_NR = "24000100"; }, tav::projects::FormMedarbeider},
      {"Finansiering [24000100]", [] { FIN.clear(); FIN.OPPDRAG_NR = "24000100"; }, tav::projects::FormFinans},
  };
  std::vector<std::string> keys;
  for (const Case& c : cases) {
    Outcome out;
    out.awaited = true;
    tav::START([&out, c] {
      c.prime();
      Thr_Request = fw::kInsert;
      c.form();
      out.done = true;
    });
    Win f = drv->waitWindow(c.caption);
    keys.push_back(drv->window(f).positionKey);
    EXPECT_FALSE(keys.back().empty()) << c.caption;
    drv->press(f, "CANCEL");
    drv->waitClosed(f);
  }
  EXPECT_NE(keys[0], keys[1]);
}

}  // namespace
}  // namespace fwtest
