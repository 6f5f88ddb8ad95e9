// "Kontrakt" on an expected change, through the real transfer and the real
// contract-line form: the expected amount goes only with a saved line.
#include "changes/transfer.h"
#include "changes/windows.h"
#include "changes/window_fixture.h"
#include "contracts/windows.h"
#include "framework/procedures.h"
#include "platform/text/date.h"

namespace fwtest {
namespace {

class TransferTest : public ChangesWindowTest {
 protected:
  void SetUp() override {
    ChangesWindowTest::SetUp();
    fw::RegisterProcedure("TransferForventet", tav::changes::TransferForventet);
    fw::RegisterProcedure("FormKontr_L", tav::contracts::FormKontr_L);
    tav::changes::PendingTransfer = std::optional<tav::changes::PendingForventet>();
  }
  void TearDown() override {
    for (const char* p : {"TransferForventet", "FormKontr_L"}) fw::RegisterProcedure(p, {});
    ChangesWindowTest::TearDown();
  }
  // The project's line 21 (budget 1000) holds expected change 1 of 900 on
  // contract 3.
  void Data(const char* nr = "100") {
    AddProject(nr);
    AddLine(nr, "21", 1000, 900);
    AddKontrakt(nr, 3, "Grunnarbeid");
    AddForventet(nr, 1, [] { FOR.KONTO_NR = "21"; FOR.KONTRAKT_NR = 3; FOR.BELOP = 900; });
  }
  Win Start(const char* nr = "100") {
    GLO_OPPDRAG_NR = nr;
    tav::START([] { tav::changes::BrowseForventet(); });
    return drv->waitWindow("Forventede endringer");
  }
  static std::vector<std::string> Lines(const std::string& nr) {
    std::vector<std::string> v;
    for (const std::string& s : All(K_L, K_L.KONTR_L_KEY, [] {
           return K_L.OPPDRAG_NR.clip() + ":" + std::to_string(K_L.KONTRAKT_NR.get()) + "/" + K_L.KONTO_NR.clip() +
                  "=" + std::to_string(static_cast<int>(K_L.BELOP.get()));
         }))
      if (s.rfind(nr + ":", 0) == 0) v.push_back(s.substr(nr.size() + 1));
    return v;
  }
};

// What another station does to the expected change while its line form
// is open.
enum class Meanwhile { Nothing, Changed, Deleted };

TEST_F(TransferTest, TheExpectedAmountGoesOnlyWithTheSavedLine) {
  struct Case {
    const char* name;
    const char* project;
    int answer;          // to "Ønskerdu å slette forventetbeløpet?"
    bool ok;             // OK in the line form, else Avbryt
    const char* shown;   // the available budget the form shows for the 900
    Meanwhile meanwhile;
    std::vector<std::string> left, lines;
    int32_t forventet;   // the line's and the project's expected total after
  } cases[] = {
      // The 900 leaving the expected total makes room for the line.
      {"Yes, saved", "100", Button_Yes, true, "100", Meanwhile::Nothing, {}, {"3/21=900"}, 0},
      {"Yes, cancelled", "101", Button_Yes, false, "100", Meanwhile::Nothing, {"1=900"}, {}, 900},
      // No: the amount stands in both totals, and the form says so.
      {"No, saved", "102", Button_No, true, "-800", Meanwhile::Nothing, {"1=900"}, {"3/21=900"}, 900},
      // Changed elsewhere: neither the line nor the deletion is saved; the
      // form stays for the user to start again.
      {"Yes, changed meanwhile", "103", Button_Yes, true, "100", Meanwhile::Changed, {"1=900"}, {}, 900},
      // Deleted elsewhere (with its totals): the line is saved alone, then
      // the user is told the amount was not there to take out.
      {"Yes, deleted meanwhile", "104", Button_Yes, true, "100", Meanwhile::Deleted, {}, {"3/21=900"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data(c.project);
    Win w = Start(c.project);
    drv->press(w, "TRANSFER");
    ui::Request q = drv->waitMessage();
    EXPECT_EQ(q.text, "Ønskerdu å slette forventetbeløpet?");
    EXPECT_EQ(q.title, "Slette forventet?");
    drv->answer(q, c.answer);
    Win f = drv->waitWindow("Kontrakt nr: [3 - Grunnarbeid]");
    EXPECT_EQ(drv->value(f, "K_L_KONTO_NR").substr(0, 2), "21");
    EXPECT_EQ(Trim(drv->value(f, "LOC_DISPONIBELTBUDSJETT")), c.shown);
    EXPECT_EQ(drv->hidden(f, "IMAGE1"), c.shown[0] != '-');
    if (c.meanwhile != Meanwhile::Nothing) {
      FOR.OPPDRAG_NR = c.project;
      FOR.FORVENTET_NR = 1;
      FOR.get(FOR.FORVENTET_KEY);
      if (c.meanwhile == Meanwhile::Changed) {
        FOR.TEKST = "Endret";
        FOR.put();
      } else {
        FOR.erase();
        // That station's delete takes the amount out of the totals.
        BUD.OPPDRAG_NR = c.project;
        BUD.KONTO_NR = "21";
        BUD.get(BUD.BUDSJETT_KEY);
        BUD.FORVENTET = 0;
        BUD.put();
        PRO.OPPDRAG_NR = c.project;
        PRO.get(PRO.PROSJEKT_KEY);
        PRO.FORVENTET = 0;
        PRO.put();
      }
      ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    }
    if (c.ok) {
      drv->press(f, "OK");
      if (c.shown[0] == '-') Answer("Obs! Beløp overskrider disponibelt i budsjett med kr 800|Vil du fortsette?", Button_Yes);
      if (c.meanwhile == Meanwhile::Changed) {
        Answer("Forventet endring er endret av en annen bruker!", Button_Ok);
        drv->settle(f);
        EXPECT_TRUE(drv->isOpen(f));
        drv->press(f, "CANCEL");
      }
      if (c.meanwhile == Meanwhile::Deleted)
        Answer("Kan ikke slette forventetposten! Den kan allerede være slettet.", Button_Ok);
    } else {
      drv->press(f, "CANCEL");
    }
    drv->waitClosed(f);
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
    EXPECT_EQ(Numbers(c.project), c.left);
    EXPECT_EQ(Lines(c.project), c.lines);
    EXPECT_EQ(LineForventet(c.project, "21"), c.forventet);
    EXPECT_EQ(ProjectForventet(c.project), c.forventet);
    EXPECT_EQ(OracleSays(), std::vector<std::string>{});
    // Nothing waits for a later line.
    EXPECT_FALSE(tav::changes::TakePendingTransfer(c.project));
  }
}

TEST_F(TransferTest, AnExistingLineIsRefusedAndNothingOpens) {
  Data();
  K_L.clear();
  K_L.OPPDRAG_NR = "100";
  K_L.KONTRAKT_NR = 3;
  K_L.KONTO_NR = "21";
  K_L.add();
  Win w = Start();
  drv->press(w, "TRANSFER");
  Answer("Denne kontraktslinjen finnes allerede!|Endre kontraktsnummer, konto eller endringsnummer", Button_Ok);
  drv->settle(w);
  EXPECT_EQ(drv->windows().size(), 1u);
  EXPECT_EQ(Numbers("100"), std::vector<std::string>{"1=900"});
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

// An expected change waiting for another hand-over's line (a drop refused,
// a form closed before the source's question was answered) is no business
// of a line made otherwise.
TEST_F(TransferTest, ALineOfAnotherHandOverLeavesAWaitingExpectedChangeAlone) {
  Data();
  FOR.OPPDRAG_NR = "100";
  FOR.FORVENTET_NR = 1;
  FOR.get(FOR.FORVENTET_KEY);
  tav::changes::PendingTransfer =
      std::optional<tav::changes::PendingForventet>(tav::changes::PendingForventet{FOR, tav::changes::NewTransferTicket()});
  Outcome out;
  out.awaited = true;
  tav::START([&out] {
    OpenDataFile(K_L);
    K_L.clear();
    K_L.OPPDRAG_NR = "100";
    K_L.KONTRAKT_NR = 3;
    K_L.KONTO_NR = "21";
    K_L.BELOP = 50.0;
    Thr_Request = fw::kInsert;
    tav::contracts::FormKontr_L();
    out.response = Thr_Response;
    out.done = true;
  });
  Win f = drv->waitWindow("Kontrakt nr: [3 - Grunnarbeid]");
  // 1000 - 900 expected - 50: the waiting change still counts.
  EXPECT_EQ(Trim(drv->value(f, "LOC_DISPONIBELTBUDSJETT")), "50");
  drv->press(f, "OK");
  drv->waitClosed(f);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCompleted);
  EXPECT_EQ(Numbers("100"), std::vector<std::string>{"1=900"});
  EXPECT_EQ(Lines("100"), std::vector<std::string>{"3/21=50"});
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

// A row of another project on the deadline tab becomes a line of its own
// project; the window and the program's project stay where they were.
TEST_F(TransferTest, ARowOfAnotherProjectIsTransferredInItsOwnProject) {
  AddProject("100");
  Data("300");
  FOR.OPPDRAG_NR = "300";
  FOR.FORVENTET_NR = 1;
  FOR.get(FOR.FORVENTET_KEY);
  FOR.FRIST_BESTILLING = tav::Today() + 3;
  FOR.put();
  Win w = Start("100");
  drv->chooseTab(w, "TAB_FRIST");
  drv->choose(w, "BROWSE_1", 1);
  drv->press(w, "TRANSFER");
  Answer("Ønskerdu å slette forventetbeløpet?", Button_Yes);
  Win f = drv->waitWindow("Kontrakt nr: [3 - Grunnarbeid]");
  drv->press(f, "OK");
  drv->waitClosed(f);
  drv->settle(w);
  EXPECT_EQ(std::string(drv->value(w, "THR_OPPDRAG_NR")).substr(0, 3), "100");
  EXPECT_EQ(GLO_OPPDRAG_NR.get().clip(), "100");
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
  EXPECT_EQ(Lines("300"), std::vector<std::string>{"3/21=900"});
  EXPECT_EQ(Lines("100"), std::vector<std::string>{});
  EXPECT_EQ(Numbers("300"), std::vector<std::string>{});
  EXPECT_EQ(ProjectForventet("300"), 0);
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

// The change-order browse hands the expected change over through the same
// transfer: the amount goes only with the saved line there too.
TEST_F(TransferTest, FromTheChangeOrderBrowseTheAmountGoesOnlyWithTheSavedLine) {
  struct Case {
    const char* name;
    const char* project;
    int answer;  // to "Ønskerdu å slette forventetbeløpet?"
    bool ok;     // OK in the line form, else Avbryt
    bool changedMeanwhile;  // by another station while the line form is open
    std::vector<std::string> left, lines;
    int32_t forventet;
  } cases[] = {
      {"Yes, saved", "200", Button_Yes, true, false, {}, {"3/21=900"}, 0},
      {"Yes, cancelled", "201", Button_Yes, false, false, {"1=900"}, {}, 900},
      {"No, saved", "202", Button_No, true, false, {"1=900"}, {"3/21=900"}, 900},
      // The save fails: neither the line nor the deletion is kept.
      {"Yes, changed meanwhile", "203", Button_Yes, true, true, {"1=900"}, {}, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddProject(c.project);
    AddLine(c.project, "21", 1000, 900);
    AddKontrakt(c.project, 3, "Grunnarbeid");
    AddEndring(c.project, 7, "Sluk flyttes");
    END.KONTRAKT_NR = 3;
    END.KONTO_NR = "21";
    END.put();
    AddForventet(c.project, 1, [] {
      FOR.KONTO_NR = "21";
      FOR.KONTRAKT_NR = 3;
      FOR.ENDRING = 1;
      FOR.ENDRING_NR = 7;
      FOR.BELOP = 900;
    });
    GLO_OPPDRAG_NR = c.project;
    tav::START([] { tav::changes::BrowseEndring(); });
    Win w = drv->waitWindow("Endringer");
    drv->choose(w, "LIST", 1);
    drv->settle(w);
    drv->chooseTab(w, "FORVENTETTAB");
    drv->press(w, "BUTTONNORECORDS_TILKONTRAKT");
    ui::Request q = drv->waitMessage();
    EXPECT_EQ(q.text, "Ønskerdu å slette forventetbeløpet?");
    drv->answer(q, c.answer);
    Win f = drv->waitWindow("Kontrakt nr: [3 - Grunnarbeid]");
    EXPECT_EQ(Trim(drv->value(f, "K_L_ENDRING_NR")), "7");
    if (c.changedMeanwhile) {  // another station edits the text only
      FOR.OPPDRAG_NR = c.project;
      FOR.FORVENTET_NR = 1;
      FOR.get(FOR.FORVENTET_KEY);
      FOR.TEKST = "Endret";
      FOR.put();
    }
    if (c.ok) {
      drv->press(f, "OK");
      if (c.answer == Button_No)
        Answer("Obs! Beløp overskrider disponibelt i budsjett med kr 800|Vil du fortsette?", Button_Yes);
      if (c.changedMeanwhile) {
        Answer("Forventet endring er endret av en annen bruker!", Button_Ok);
        drv->settle(f);
        EXPECT_TRUE(drv->isOpen(f));  // for the user to start again
        drv->press(f, "CANCEL");
      }
    } else {
      drv->press(f, "CANCEL");
    }
    drv->waitClosed(f);
    drv->settle(w);
    drv->chooseTab(w, "TAB1");
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
    EXPECT_EQ(Numbers(c.project), c.left);
    EXPECT_EQ(Lines(c.project), c.lines);
    EXPECT_EQ(LineForventet(c.project, "21"), c.forventet);
    EXPECT_EQ(ProjectForventet(c.project), c.forventet);
    EXPECT_EQ(OracleSays(), std::vector<std::string>{});
    EXPECT_FALSE(tav::changes::TakePendingTransfer(c.project));
  }
}

}  // namespace
}  // namespace fwtest
