// The budget-line form: enabling by project, its buttons' arithmetic, the
// delete guards, the expected-changes note, and a save through the budget
// entry that keeps the project's totals exact.
#include <chrono>
#include <functional>
#include <thread>

#include "budget/budget.h"
#include "budget/save.h"
#include "budget/upkeep.h"
#include "budget/windows.h"
#include "contracts/oracle.h"
#include "framework/act.h"
#include "framework/fixture.h"
#include "framework/procedures.h"
#include "framework/requests.h"
#include "other_station_lock.h"
#include "platform/text/date.h"
#include "wait_until.h"
#include "stand_in.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
constexpr const char* kAsk33 = "Do you want to save the changes to this record?";

struct Project {
  const char* nr;
  bool kostra = false, periodisert = false, autoMva = false;
  const char* mvaInn = "";
  const char* mvaUt = "";
};

class FormBudjsettTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Open(FIN);  // the oracle reads every economy file
    Open(K_L);
    Open(F_L);
    Open(FAK);
    Open(KON);
    Open(FOR);
    Open(B_P);
    // The account groups a line's account falls in: the form keeps a group
    // that is not among them.
    Open(K_G);
    for (const char* g : {"1", "2", "3", "4"}) {
      K_G.clear();
      K_G.KTO_GRUPPE = g;
      K_G.add();
    }
  }
  static std::string Trim(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  static void AddProject(const Project& p) {
    Open(PRO);
    Open(OPP);
    PRO.clear();
    PRO.OPPDRAG_NR = p.nr;
    PRO.KOSTRA = p.kostra;
    PRO.PERIODISERT_BUDSJETT = p.periodisert;
    PRO.AUTO_AVG_BUDSJ = p.autoMva;
    PRO.KTO_MVA_INN = p.mvaInn;
    PRO.KTO_MVA_UT = p.mvaUt;
    PRO.SATS_MVA = 25;
    PRO.ANDEL_MVA_UT = 40;
    PRO.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    OPP.clear();
    OPP.OPPDRAG_NR = p.nr;
    OPP.STED = "Bergen";
    OPP.add();
  }
  static void AddLine(const char* nr, const char* konto, int b2, int forventet, double kontrakt = 0,
                      double fakturert = 0, bool forvEndr = true) {
    Open(BUD);
    BUD.clear();
    BUD.OPPDRAG_NR = nr;
    BUD.KONTO_NR = konto;
    BUD.BUDSJETT_2 = b2;
    BUD.FORVENTET = forventet;
    BUD.KONTRAKT = kontrakt;
    BUD.FAKTURERT = fakturert;
    BUD.FORV_ENDR = forvEndr;
    BUD.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // A period row of a line, with its invoiced amount.
  static void AddPeriod(const char* nr, const char* konto, const char* aar, int periode, double fakturert = 0) {
    Open(B_P);
    B_P.clear();
    B_P.OPPDRAG_NR = nr;
    B_P.KONTO_NR = konto;
    B_P.AAR = aar;
    B_P.PERIODE = periode;
    B_P.FAKTURERT = fakturert;
    B_P.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // Opens the form as the budget table does: the line in the buffer.
  Win Call(Outcome& out, int request, const std::string& nr, const std::string& konto) {
    out.done = false;
    out.awaited = true;
    tav::START([&out, request, nr, konto] {
      Thr_Oppdrag_Nr = nr;
      OpenDataFile(BUD);
      OpenDataFile(FOR);
      BUD.clear();
      BUD.OPPDRAG_NR = nr;
      BUD.KONTO_NR = konto;
      if (request != fw::kInsert) BUD.get(BUD.BUDSJETT_KEY);
      Thr_Request = request;
      tav::budget::FormBudjsett();
      out.response = Thr_Response;
      out.done = true;
    });
    return drv->waitWindow(request == fw::kInsert ? "Budsjett  (New)" : "Budsjett  (Oppdr: " + nr + " Kto: " + konto + ")");
  }
  void Finish(Outcome& out) {
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return out.done.load(); }));
  }
  static std::pair<int, int> Totals(const char* nr) {
    Open(PRO);
    PRO.OPPDRAG_NR = nr;
    PRO.get(PRO.PROSJEKT_KEY);
    return {PRO.BUDSJETT.get(), PRO.FORVENTET.get()};
  }
  std::vector<std::string> OracleSays() {
    tav::economy_testing::Oracle o(root + "/data/Tavrik.db", root + "/oppdrag/Tavrik.db");
    return o.disagreements(false);
  }
};

TEST_F(FormBudjsettTest, EnablingFollowsTheProjectsKind) {
  AddProject({"100"});
  AddProject({"200", true});
  AddProject({"300", false, true});
  AddProject({"400", false, false, true, "2700", ""});
  AddProject({"500", false, false, true, "2700", "2710"});
  struct Case {
    const char* name;
    const char* nr;
    const char* konto;
    bool kostraOn, perioderShown, innOn, utOn;
    bool satsOn[2];  // insert (primed with the input flag), change (a stored line without flags)
    bool okOn;
  } cases[] = {
      {"plain", "100", "20", false, false, false, false, {false, false}, true},
      {"KOSTRA", "200", "20", true, false, false, false, {false, false}, true},
      {"periodised", "300", "20", false, true, false, false, {false, false}, true},
      {"automatic VAT, input account only", "400", "20", false, false, true, false, {true, false}, true},
      {"automatic VAT, both accounts", "500", "20", false, false, true, true, {true, false}, true},
      {"the automatic VAT line itself", "500", "2710", false, false, false, false, {false, false}, false},
  };
  for (const Case& c : cases) AddLine(c.nr, c.konto, 1000, 0);
  for (const Case& c : cases) {
    for (int request : {fw::kInsert, fw::kChange}) {
      if (request == fw::kInsert && std::string(c.konto) == "2710") continue;
      Outcome out;
      Win w = Call(out, request, c.nr, request == fw::kInsert ? "" : c.konto);
      const std::string name = std::string(c.name) + (request == fw::kInsert ? " (insert)" : " (change)");
      EXPECT_EQ(!drv->disabled(w, "BUD_ANSVAR"), c.kostraOn) << name;
      EXPECT_EQ(!drv->hidden(w, "PERIODER"), c.perioderShown) << name;
      EXPECT_EQ(!drv->hidden(w, "SUMMER_1"), c.perioderShown) << name;
      EXPECT_EQ(!drv->disabled(w, "BUD_AVG_MVA_INN"), c.innOn) << name;
      EXPECT_EQ(!drv->disabled(w, "BUD_AVG_MVA_UT"), c.utOn) << name;
      EXPECT_EQ(!drv->disabled(w, "BUD_AVG_MVA_SATS"), c.satsOn[request == fw::kInsert ? 0 : 1]) << name;
      EXPECT_EQ(!drv->disabled(w, "OK"), c.okOn) << name;
      EXPECT_FALSE(drv->disabled(w, "CANCEL")) << name;
      // The action text also in the frame's status bar, while the form is open.
      EXPECT_EQ(drv->frameStatus(2), request == fw::kInsert ? "Ny post vil bli lagret" : "Posten vil bli endret")
          << name;
      drv->press(w, "CANCEL");
      if (request == fw::kInsert) Answer(kAsk33, Button_No);
      drv->waitClosed(w);
      Finish(out);
      EXPECT_EQ(out.response, fw::kCancelled) << name;
      EXPECT_EQ(drv->frameStatus(2), "") << name;
    }
  }
}

TEST_F(FormBudjsettTest, ButtonsSetTheExpectedAmountFromDisposedOrInvoiced) {
  AddProject({"100"});
  AddLine("100", "20", 11000, 0, 3200.60, 1234.99);
  Outcome out;
  Win w = Call(out, fw::kChange, "100", "20");
  EXPECT_TRUE(drv->disabled(w, "KALKULER_DISPONERT"));  // the switch is on
  drv->check(w, "BUD_FORV_ENDR", false);
  drv->set(w, "LOC_DISPONERT", "5000");
  drv->press(w, "KALKULER_DISPONERT");
  EXPECT_EQ(Trim(drv->value(w, "BUD_FORVENTET")), "1.799");
  drv->press(w, "GODKJENT_LIK_FAKTURERT");
  EXPECT_EQ(Trim(drv->value(w, "BUD_BUDSJETT_2")), "1.234");
  // Switched on again: the automatic rule at once (contract above budget: 0).
  drv->check(w, "BUD_FORV_ENDR", true);
  EXPECT_EQ(Trim(drv->value(w, "BUD_FORVENTET")), "0");
  drv->press(w, "CANCEL");
  Answer(kAsk33, Button_No);
  drv->waitClosed(w);
  Finish(out);
}

// A button whose amount its whole-number field cannot hold refuses it in
// the program's words and leaves the field as it was.
TEST_F(FormBudjsettTest, ButtonsRefuseAnAmountPastWhatTheFieldHolds) {
  AddProject({"100"});
  AddLine("100", "20", 0, 0, 0, 3000000000.4, false);
  const struct {
    const char* button;
    const char* field;
    const char* total;
  } cases[] = {
      {"GODKJENT_LIK_FAKTURERT", "BUD_BUDSJETT_2", "Bud:Budsjett_2"},
      {"KALKULER_FORVENTET", "BUD_FORVENTET", "Bud:Forventet"},
      {"DISPONERT_LIK_FAKTURERT", "BUD_FORVENTET", "Bud:Forventet"},
  };
  Outcome out;
  Win w = Call(out, fw::kChange, "100", "20");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    drv->press(w, c.button);
    const ui::Request r = drv->waitMessage();
    EXPECT_EQ(r.text, std::string(c.total) + " ville bli 3.000.000.000 og gå over grensen 2.147.483.647!|Ingenting er endret.");
    drv->answer(r, ui::Button::Ok);
    drv->settle(w);
    EXPECT_EQ(Trim(drv->value(w, c.field)), "0");
  }
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(Totals("100"), std::make_pair(0, 0));
}

TEST_F(FormBudjsettTest, DisposedFromInvoicedWithTheSwitchOnSaysAndTurnsItOff) {
  AddProject({"100"});
  AddLine("100", "20", 12000, 0, 11000, 11500.7, false);
  Outcome out;
  Win w = Call(out, fw::kChange, "100", "20");
  drv->press(w, "DISPONERT_LIK_FAKTURERT");
  EXPECT_EQ(Trim(drv->value(w, "BUD_FORVENTET")), "500");
  drv->check(w, "BUD_FORV_ENDR", true);  // 12000 - round(max(11000, 11500.7))
  EXPECT_EQ(Trim(drv->value(w, "BUD_FORVENTET")), "499");
  drv->press(w, "CANCEL");
  Answer(kAsk33, Button_No);
  drv->waitClosed(w);
  Finish(out);
}

TEST_F(FormBudjsettTest, DeleteGuardsAndTheExpectedChangesNote) {
  AddProject({"100"});
  AddLine("100", "20", 1000, 4424000);
  AddLine("100", "30", 1000, 0);
  Open(K_L);
  K_L.clear();
  K_L.OPPDRAG_NR = "100";
  K_L.KONTO_NR = "20";
  K_L.add();
  Open(FOR);
  for (const char* konto : {"20", "30"}) {
    FOR.clear();
    FOR.OPPDRAG_NR = "100";
    FOR.FORVENTET_NR = konto[0] - '0';
    FOR.KONTO_NR = konto;
    FOR.add();
  }
  struct Case {
    const char* konto;
    const char* says;
  } cases[] = {
      {"20", "Det er registrert kontraktsposter til denne budsjettposten. |Disse må slettes før budsjettposten kan slettes!"},
      {"30", "Det er registrert forventetposter til denne budsjettposten. |Disse må slettes før budsjettposten kan slettes!"},
  };
  for (const Case& c : cases) {
    Outcome out;
    tav::START([&out, &c] {
      Thr_Oppdrag_Nr = "100";
      OpenDataFile(BUD);
      BUD.OPPDRAG_NR = "100";
      BUD.KONTO_NR = c.konto;
      BUD.get(BUD.BUDSJETT_KEY);
      Thr_Request = fw::kDelete;
      tav::budget::FormBudjsett();
      out.response = Thr_Response;
      out.done = true;
    });
    Win w = drv->waitWindow("Budsjett  (Oppdr: 100 Kto: " + std::string(c.konto) + ")");
    // Behind the refusal the window shows the line's own values, grouped.
    EXPECT_EQ(drv->text(w, "ACTIONMESSAGE"), "Tast OK for å slette!");
    EXPECT_EQ(drv->value(w, "BUD_BUDSJETT_2"), "1.000");
    EXPECT_EQ(drv->value(w, "LOC_DISPONERT"), c.konto[0] == '2' ? "4.424.000" : "0");
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.text, c.says);
    EXPECT_EQ(m.title, "Advarsel!");
    EXPECT_EQ(m.icon, ui::Icon::Information) << c.konto;
    drv->answer(m, Button_Ok);
    Finish(out);
    EXPECT_EQ(out.response, fw::kCancelled) << c.konto;
  }
  EXPECT_EQ(All(BUD, BUD.BUDSJETT_KEY, [] { return BUD.KONTO_NR.clip(); }), (std::vector<std::string>{"20", "30"}));

  Outcome out;
  Win w = Call(out, fw::kChange, "100", "30");
  EXPECT_EQ(drv->value(w, "LOC_FORVENTETMELDING"), "Obs! Forventede endringer er spesifisert i Tabell forventet!");
  for (const char* id : {"KALKULER_FORVENTET", "KALKULER_DISPONERT", "GODKJENT_LIK_FAKTURERT", "DISPONERT_LIK_FAKTURERT",
                         "BUD_FORVENTET", "LOC_DISPONERT", "BUD_FORV_ENDR"})
    EXPECT_TRUE(drv->disabled(w, id)) << id;
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
  Finish(out);
}

// The delete form opened on an unused line; before OK another station adds a
// contract line on the account. The form's save runs the guards again inside
// its transaction: nothing is deleted and the user is told why.
TEST_F(FormBudjsettTest, ADeleteIsRefusedWhenAContractLineArrivedAfterTheFormOpened) {
  AddProject({"100"});
  AddLine("100", "20", 1000, 0, 0, 0, false);
  Outcome del;
  Win w = Call(del, fw::kDelete, "100", "20");
  EXPECT_EQ(drv->text(w, "ACTIONMESSAGE"), "Tast OK for å slette!");
  EXPECT_EQ(drv->frameStatus(2), "Tast OK for å slette!");
  // The other station's contract line (this thread has its own file instances).
  K_L.clear();
  K_L.OPPDRAG_NR = "100";
  K_L.KONTRAKT_NR = 1;
  K_L.KONTO_NR = "20";
  K_L.add();
  ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  drv->press(w, "OK");
  Answer("Det er registrert kontraktsposter til denne budsjettposten. |Disse må slettes før budsjettposten kan "
         "slettes!",
         Button_Ok);
  if (drv->isOpen(w)) {
    drv->press(w, "CANCEL");
    drv->waitClosed(w);
  }
  Finish(del);
  EXPECT_EQ(del.response, fw::kCancelled);
  EXPECT_EQ(All(BUD, BUD.BUDSJETT_KEY, [] { return BUD.KONTO_NR.clip(); }), std::vector<std::string>{"20"});
  EXPECT_EQ(All(K_L, K_L.KONTR_L_KEY, [] { return K_L.KONTO_NR.clip(); }), std::vector<std::string>{"20"});
}

TEST_F(FormBudjsettTest, SavesThroughTheBudgetEntryKeepingTheProjectExact) {
  AddProject({"100"});
  Outcome in;
  Win w = Call(in, fw::kInsert, "100", "");
  drv->set(w, "BUD_KONTO_NR", "20");
  drv->check(w, "BUD_FORV_ENDR", false);
  drv->set(w, "BUD_BUDSJETT_2", "1000");
  drv->set(w, "BUD_FORVENTET", "300");
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(in);
  EXPECT_EQ(in.response, fw::kCompleted);
  EXPECT_EQ(Totals("100"), (std::pair{1000, 300}));
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});

  Outcome ch;
  w = Call(ch, fw::kChange, "100", "20");
  drv->set(w, "BUD_BUDSJETT_2", "1500");
  drv->set(w, "BUD_FORVENTET", "200");
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(ch);
  EXPECT_EQ(ch.response, fw::kCompleted);
  EXPECT_EQ(Totals("100"), (std::pair{1500, 200}));
  Open(BUD);
  BUD.OPPDRAG_NR = "100";
  BUD.KONTO_NR = "20";
  BUD.get(BUD.BUDSJETT_KEY);
  EXPECT_EQ(BUD.REG_IDENT.clip(), "VEVOZU");
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});

  Outcome del;
  w = Call(del, fw::kDelete, "100", "20");
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(del);
  EXPECT_EQ(del.response, fw::kCompleted);
  EXPECT_EQ(Totals("100"), (std::pair{0, 0}));
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

TEST_F(FormBudjsettTest, ProjectDateButtonsWriteOnlyTheirDateOnAFreshRead) {
  AddProject({"100"});
  Open(BUD);
  BUD.clear();
  BUD.OPPDRAG_NR = "100";
  BUD.KONTO_NR = "20";
  BUD.GODKJ_DATO = 80000;
  BUD.GODKJ_DATO_2 = 80100;
  BUD.add();
  struct Case {
    const char* button;
    const char* question;
    int answer;
    int opprinnelig, godkjent;  // the project's dates afterwards
  } cases[] = {
      {"PROSJEKTDATO_1", "Er du sikker på at du vil sette prosjektdato for|\"Opprinnelig budsjett\" til: ", Button_No, 0, 0},
      {"PROSJEKTDATO_1", "Er du sikker på at du vil sette prosjektdato for|\"Opprinnelig budsjett\" til: ", Button_Yes, 80000, 0},
      {"PROSJEKTDATO_2", "Er du sikker på at du vil sette prosjektdato for|\"Godkjent budsjett\" til: ", Button_Yes, 80000, 80100},
  };
  for (const Case& c : cases) {
    Outcome out;
    Win w = Call(out, fw::kChange, "100", "20");
    // Another station's total, stored after the form read the project.
    Open(PRO);
    PRO.OPPDRAG_NR = "100";
    PRO.get(PRO.PROSJEKT_KEY);
    PRO.BUDSJETT = PRO.BUDSJETT.get() + 7;
    PRO.put();
    ASSERT_EQ(st::errorCode(), 0);
    const int budsjett = PRO.BUDSJETT.get();
    drv->press(w, c.button);
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.text.substr(0, std::string(c.question).size()), c.question) << c.button;
    EXPECT_EQ(m.text.back(), '?');
    EXPECT_EQ(m.title, "Advarsel");
    drv->answer(m, c.answer);
    drv->press(w, "CANCEL");
    drv->waitClosed(w);
    Finish(out);
    PRO.OPPDRAG_NR = "100";
    PRO.get(PRO.PROSJEKT_KEY);
    EXPECT_EQ(PRO.DATO_OPPRINNELIG_BUDSJETT.get(), c.opprinnelig) << c.button;
    EXPECT_EQ(PRO.DATO_GODKJENT_BUDSJETT.get(), c.godkjent) << c.button;
    EXPECT_EQ(PRO.BUDSJETT.get(), budsjett) << c.button;
  }
}

TEST_F(FormBudjsettTest, ANewLineStartsFromTheProjectsVatAccounts) {
  AddProject({"100", false, false, false, "2700", "2710"});  // no automatic VAT: flags primed all the same
  AddProject({"200", true, false, true, "2700", ""});
  struct Case {
    const char* nr;
    bool inn, ut;
    double sats, andel;
  } cases[] = {{"100", true, true, 25, 40}, {"200", true, false, 25, 0}};
  for (const Case& c : cases) {
    Outcome out;
    Win w = Call(out, fw::kInsert, c.nr, "");
    drv->set(w, "BUD_KONTO_NR", "20");
    drv->press(w, "OK");
    drv->waitClosed(w);
    Finish(out);
    Open(BUD);
    BUD.OPPDRAG_NR = c.nr;
    BUD.KONTO_NR = "20";
    BUD.get(BUD.BUDSJETT_KEY);
    EXPECT_EQ(BUD.AVG_MVA_INN != 0, c.inn) << c.nr;
    EXPECT_EQ(BUD.AVG_MVA_UT != 0, c.ut) << c.nr;
    EXPECT_DOUBLE_EQ(BUD.AVG_MVA_SATS.get(), c.sats) << c.nr;
    EXPECT_DOUBLE_EQ(BUD.ANDEL_MVA_UT.get(), c.andel) << c.nr;
    EXPECT_EQ(BUD.FORV_ENDR.get(), 1) << c.nr;
  }
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

TEST_F(FormBudjsettTest, PeriodListSumsColoursAndCarryingTheSumsToTheLine) {
  AddProject({"100", false, true});
  AddLine("100", "20", 11000, 0, 3200.5, 1800.9);
  Open(BUD);
  BUD.get(BUD.BUDSJETT_KEY);
  BUD.BUDSJETT_1 = 11000;
  BUD.put();
  struct Row {
    int periode, b1, b2, paalopt;
    double fakturert;
    int32_t paaloptBg, fakturertBg;
  } rows[] = {
      {1, 6000, 5500, 700, 600.9, ui::bgr(0x0000FF), ui::kDefaultColor},  // accrued above invoiced
      {2, 6000, 5500, 800, 1000, ui::kDefaultColor, ui::bgr(0x00FFFF)},   // invoiced above accrued
      {3, 0, 0, 0, 200, ui::kDefaultColor, ui::bgr(0x0000FF)},          // invoiced above approved
  };
  Open(B_P);
  for (const Row& r : rows) {
    B_P.clear();
    B_P.OPPDRAG_NR = "100";
    B_P.KONTO_NR = "20";
    B_P.AAR = "2026";
    B_P.PERIODE = r.periode;
    B_P.BUDSJETT_1 = r.b1;
    B_P.BUDSJETT_2 = r.b2;
    B_P.PAALOPT = r.paalopt;
    B_P.FAKTURERT = r.fakturert;
    B_P.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  Outcome out;
  Win w = Call(out, fw::kChange, "100", "20");
  EXPECT_FALSE(drv->hidden(w, "SUMMER_1"));
  drv->chooseTab(w, "PERIODER");
  auto listed = drv->control(w, "PERIODELISTE").list.rows;
  ASSERT_EQ(listed.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(listed[i][4].bg, rows[i].paaloptBg) << i;
    EXPECT_EQ(listed[i][5].bg, rows[i].fakturertBg) << i;
  }
  // 12000 against 11000 on the line: red, and the tooltip offers the sum.
  EXPECT_EQ(drv->control(w, "SUMMER_1").tip, "Overfør periodesum= 12.000");
  EXPECT_EQ(drv->control(w, "SUMMER_1").fontColor, ui::bgr(0x0000FF));
  EXPECT_EQ(drv->control(w, "SUMMER_2").tip, "Summer perioder");
  EXPECT_EQ(drv->control(w, "SUM_BUDSJETT_1").fontColor, ui::bgr(0x0000FF));  // above the line's 11000
  EXPECT_EQ(drv->control(w, "SUM_BUDSJETT_2").fontColor, ui::bgr(0xFF0000));
  // The invoiced sum keeps its decimals; the line's four amounts stand above.
  EXPECT_EQ(Trim(drv->text(w, "SUM_FAKTURERT")), "1.800,90");
  EXPECT_EQ(drv->value(w, "LINE_BUDSJETT_1"), "11.000");
  EXPECT_EQ(drv->value(w, "LINE_BUDSJETT_2"), "11.000");
  EXPECT_EQ(drv->value(w, "LINE_DISPONERT"), "3.200");
  EXPECT_EQ(drv->value(w, "LINE_FAKTURERT"), "1.800,90");
  drv->press(w, "SUMMER_1");
  EXPECT_EQ(Trim(drv->value(w, "BUD_BUDSJETT_1")), "12.000");
  EXPECT_EQ(drv->control(w, "SUMMER_1").tip, "Summer perioder");

  drv->press(w, "PAALOPT_ALLE");
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.text, "Er du sikker på at du vil gjennomføre denne funksjonen?");
  drv->answer(m, 2);  // "Ja"
  listed = drv->control(w, "PERIODELISTE").list.rows;
  ASSERT_EQ(listed.size(), 3u);
  // The line the user changed stays as typed (the entry reads the stored one).
  EXPECT_EQ(Trim(drv->value(w, "BUD_BUDSJETT_1")), "12.000");
  EXPECT_EQ(Trim(listed[0][4].text), "600");
  EXPECT_EQ(Trim(listed[1][4].text), "1.000");
  drv->press(w, "CANCEL");
  Answer(kAsk33, Button_No);
  drv->waitClosed(w);
  Finish(out);
}

TEST_F(FormBudjsettTest, OpprettPerioderCreatesTheSpansRowsThroughTheEntry) {
  struct Case {
    const char* nr;
    int32_t start, slutt;
    const char* startText;
    const char* antall;
    const char* perPeriode;  // initial budget per period
    const char* godkjent;    // approved budget per period, from the one typed and not saved
    bool lagreOn;
    size_t rows;
  } cases[] = {
      {"100", tav::Date(2, 10, 2026), tav::Date(7, 1, 2027), "(10/02/26)", "7", "171", "128.571", true, 7},  // 1st quarter 2026 to 3rd quarter 2027
      {"200", 0, tav::Date(7, 1, 2027), "Denne dato er IKKE angitt!", "0", "0", "0", false, 0},
  };
  // The window and the list group thousands each their own way.
  auto Digits = [](std::string s) {
    std::erase_if(s, [](char ch) { return ch < '0' || ch > '9'; });
    return s;
  };
  for (const Case& c : cases) {
    AddProject({c.nr, false, true});
    Open(PRO);
    PRO.OPPDRAG_NR = c.nr;
    PRO.get(PRO.PROSJEKT_KEY);
    PRO.ANTALL_PERIODER = 4;
    PRO.PLANLEGGING_STARTER = c.start;
    PRO.GJENNOMF_AVSLUTTES = c.slutt;
    PRO.put();
    AddLine(c.nr, "20", 800, 0);
    Open(BUD);
    BUD.get(BUD.BUDSJETT_KEY);
    BUD.BUDSJETT_1 = 1200;
    BUD.put();
    Outcome out;
    Win w = Call(out, fw::kChange, c.nr, "20");
    drv->set(w, "BUD_KONTO_TEKST", "Typed");
    drv->set(w, "BUD_BUDSJETT_2", "900000");
    drv->chooseTab(w, "PERIODER");
    drv->press(w, "OPPRETT_PERIODER");
    Win o = drv->waitWindow("Opprett perioder");
    EXPECT_EQ(drv->text(o, "START"), c.startText) << c.nr;
    EXPECT_EQ(drv->text(o, "ANTALL"), c.antall) << c.nr;
    EXPECT_EQ(Trim(drv->text(o, "BUDSJETT_1")), c.perPeriode) << c.nr;
    EXPECT_EQ(Digits(drv->text(o, "BUDSJETT_2")), Digits(c.godkjent)) << c.nr;
    EXPECT_EQ(!drv->disabled(o, "LAGRE"), c.lagreOn) << c.nr;
    drv->press(o, c.lagreOn ? "LAGRE" : "AVBRYT");
    drv->waitClosed(o);
    const auto rows = drv->control(w, "PERIODELISTE").list.rows;
    EXPECT_EQ(rows.size(), c.rows) << c.nr;
    // Each row takes the amounts the window showed.
    for (const auto& row : rows) {
      EXPECT_EQ(Trim(row[2].text), c.perPeriode) << c.nr;
      EXPECT_EQ(Trim(row[3].text), c.godkjent) << c.nr;
    }
    EXPECT_EQ(drv->value(w, "BUD_KONTO_TEKST"), "Typed") << c.nr;
    drv->press(w, "CANCEL");
    Answer(kAsk33, Button_No);
    drv->waitClosed(w);
    Finish(out);
  }
  // The created rows as the oracle sums them (the fixture's lines were
  // written without their project totals).
  for (const std::string& d : OracleSays()) EXPECT_NE(d.substr(0, 4), "B_P:") << d;
}

// The period work reads other budget lines (the VAT line's periods) into
// the thread's buffer; OK afterwards saves the form's own line, with what
// the user typed, and leaves the others as they were.
TEST_F(FormBudjsettTest, OkAfterCreatingPeriodsSavesTheFormsOwnLine) {
  AddProject({"300", false, true, true, "95", ""});
  Open(PRO);
  PRO.OPPDRAG_NR = "300";
  PRO.get(PRO.PROSJEKT_KEY);
  PRO.ANTALL_PERIODER = 4;
  PRO.PLANLEGGING_STARTER = tav::Date(2, 10, 2026);
  PRO.GJENNOMF_AVSLUTTES = tav::Date(7, 1, 2027);
  PRO.put();
  AddLine("300", "20", 800, 0);
  BUD.AVG_MVA_INN = 1;
  BUD.AVG_MVA_SATS = 25;
  BUD.put();
  AddLine("300", "95", 200, 0);
  // A later line with its periods: the VAT periods' upkeep reads it last.
  AddLine("300", "30", 400, 0);
  BUD.AVG_MVA_INN = 1;
  BUD.AVG_MVA_SATS = 25;
  BUD.put();
  ASSERT_TRUE(tav::budget::CreateBudsjettPerioder("300", "30", true));
  Outcome out;
  Win w = Call(out, fw::kChange, "300", "20");
  drv->set(w, "BUD_KONTO_TEKST", "Typed");
  drv->set(w, "BUD_BUDSJETT_2", "900000");
  drv->chooseTab(w, "PERIODER");
  drv->press(w, "OPPRETT_PERIODER");
  Win o = drv->waitWindow("Opprett perioder");
  drv->press(o, "LAGRE");
  drv->waitClosed(o);
  drv->press(w, "OK");
  while (drv->pending()) drv->answer(drv->waitMessage(), ui::Button::Yes);
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCompleted);
  Open(BUD);
  auto Line = [](const char* konto) {
    BUD.clear();
    BUD.OPPDRAG_NR = "300";
    BUD.KONTO_NR = konto;
    BUD.get(BUD.BUDSJETT_KEY);
    return BUD.KONTO_TEKST.clip() + "|" + std::to_string(BUD.BUDSJETT_2.get());
  };
  EXPECT_EQ(Line("20"), "Typed|900000");
  EXPECT_EQ(Line("30"), "|400");
}

// Period work on a new line that is not stored yet meets no line on disk
// and says so. Behind that message the form shows the line as the user left
// it, not the cleared buffer the work looked for the stored line in.
TEST_F(FormBudjsettTest, ALineNotYetStoredIsShownAsTypedBehindTheMissingLineMessage) {
  AddProject({"100", false, true});
  Open(PRO);
  PRO.OPPDRAG_NR = "100";
  PRO.get(PRO.PROSJEKT_KEY);
  PRO.ANTALL_PERIODER = 4;
  PRO.PLANLEGGING_STARTER = tav::Date(2, 10, 2026);
  PRO.GJENNOMF_AVSLUTTES = tav::Date(7, 1, 2027);
  PRO.put();
  // Each road to the message, and what closes it after OK.
  struct Case {
    const char* name;
    std::function<void(Win)> act, after;
  };
  Win opprett{};
  const Case cases[] = {
      {"Opprett perioder",
       [&](Win w) {
         drv->press(w, "OPPRETT_PERIODER");
         opprett = drv->waitWindow("Opprett perioder");
         drv->press(opprett, "LAGRE");
       },
       [&](Win) { drv->waitClosed(opprett); }},
      {"a row added in the list",
       [this](Win w) {
         drv->press(w, "PER_NY");
         drv->edit(w, "PERIODELISTE", "2026", ui::Key::Tab);
         drv->edit(w, "PERIODELISTE", "1", ui::Key::Tab);
         drv->edit(w, "PERIODELISTE", "300", ui::Key::Enter);
       },
       [this](Win w) { drv->edit(w, "PERIODELISTE", "", ui::Key::Esc); }},
  };
  for (const Case& c : cases) {
    Outcome out;
    Win w = Call(out, fw::kInsert, "100", "");
    drv->set(w, "BUD_KONTO_NR", "20");
    drv->set(w, "BUD_KONTO_TEKST", "Typed");
    drv->set(w, "BUD_BUDSJETT_1", "120000");
    drv->chooseTab(w, "PERIODER");
    c.act(w);
    const ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.text, "Angitt budsjettkonto finnes IKKE!") << c.name;
    for (const char* id : {"BUD_KONTO_NR", "PER_KONTO_NR"}) EXPECT_EQ(Trim(drv->value(w, id)), "20") << c.name << " " << id;
    for (const char* id : {"BUD_KONTO_TEKST", "PER_KONTO_TEKST"}) EXPECT_EQ(drv->value(w, id), "Typed") << c.name << " " << id;
    for (const char* id : {"BUD_BUDSJETT_1", "LINE_BUDSJETT_1"})
      EXPECT_EQ(Trim(drv->value(w, id)), "120.000") << c.name << " " << id;
    drv->answer(m, ui::Button::Ok);
    c.after(w);
    drv->press(w, "CANCEL");
    Answer(kAsk33, Button_No);
    drv->waitClosed(w);
    Finish(out);
  }
  EXPECT_TRUE(All(B_P, B_P.BUDSJETT_PERIODER_KEY1, [] { return B_P.KONTO_NR.clip(); }).empty());
}

TEST_F(FormBudjsettTest, PeriodRowsEditedInPlaceSaveThroughThePeriodEntry) {
  AddProject({"100", false, true});
  AddLine("100", "20", 800, 0);
  // An invoice of the second period, already counted on the line.
  Open(FAK);
  FAK.clear();
  FAK.OPPDRAG_NR = "100";
  FAK.BILAG_NR = 1;
  FAK.AAR = "2026";
  FAK.PERIODE = 2;
  FAK.add();
  Open(F_L);
  F_L.clear();
  F_L.OPPDRAG_NR = "100";
  F_L.BILAG_NR = 1;
  F_L.KONTO_NR = "20";
  F_L.BELOP = 250.5;
  F_L.add();
  ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  Outcome out;
  Win w = Call(out, fw::kChange, "100", "20");
  drv->chooseTab(w, "PERIODER");
  for (const char* id : {"PER_ENDRE", "PER_SLETT", "SETT_GODKJ", "SETT_PAALOPT", "PAALOPT_ALLE"})
    EXPECT_TRUE(drv->disabled(w, id)) << id;
  struct Row {
    const char* periode;
    const char* b1;
  } typed[] = {{"1", "300"}, {"2", "500"}};
  for (const Row& r : typed) {
    drv->press(w, "PER_NY");
    drv->edit(w, "PERIODELISTE", "2026", ui::Key::Tab);
    drv->edit(w, "PERIODELISTE", r.periode, ui::Key::Tab);
    drv->edit(w, "PERIODELISTE", r.b1, ui::Key::Enter);
  }
  auto rows = drv->rows(w, "PERIODELISTE");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Trim(rows[0][2]), "300");
  EXPECT_EQ(Trim(rows[1][5]), "250,50");  // the period's invoiced amount, from the entry
  EXPECT_EQ(drv->control(w, "SUMMER_1").tip, "Overfør periodesum= 800");
  // A double click edits the row from the column clicked.
  drv->doubleClick(w, "PERIODELISTE", 1, 4);
  EXPECT_EQ(drv->control(w, "PERIODELISTE").list.edit.row, 1);
  EXPECT_EQ(drv->control(w, "PERIODELISTE").list.edit.field, 4);
  drv->edit(w, "PERIODELISTE", "", ui::Key::Esc);
  // The row buttons: the selected row's amount from its invoiced one.
  drv->choose(w, "PERIODELISTE", 2);
  drv->press(w, "SETT_PAALOPT");
  drv->press(w, "SETT_GODKJ");
  rows = drv->rows(w, "PERIODELISTE");
  EXPECT_EQ(Trim(rows[1][3]), "250");
  EXPECT_EQ(Trim(rows[1][4]), "250");
  // The second row deleted through the entry.
  drv->choose(w, "PERIODELISTE", 2);
  drv->press(w, "PER_SLETT");
  rows = drv->rows(w, "PERIODELISTE");
  ASSERT_EQ(rows.size(), 1u);
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(All(B_P, B_P.BUDSJETT_PERIODER_KEY1, [] { return std::to_string(B_P.PERIODE.get()) + ":" + std::to_string(B_P.BUDSJETT_1.get()); }),
            (std::vector<std::string>{"1:300"}));
}


// A whole amount past what its field holds is refused where it is typed, in
// an entry and in the period list's editor alike: a beep, the value shown
// before, the field to type again; just inside the range is taken.
TEST_F(FormBudjsettTest, AnAmountPastTheWholeNumberRangeIsRefusedWhereItIsTyped) {
  AddProject({"100", false, true});
  AddLine("100", "20", 800, 0);
  struct Case {
    const char* typed;
    bool taken;
    const char* shown;  // what the control shows afterwards
  } cases[] = {
      {"2.147.483.647", true, "2.147.483.647"},   {"2.147.483.648", false, "2.147.483.647"},
      {"-2.147.483.648", true, "-2.147.483.648"}, {"-2.147.483.649", false, "-2.147.483.648"},
  };
  Outcome out;
  Win w = Call(out, fw::kChange, "100", "20");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const int beeps = drv->beeps();
    drv->set(w, "BUD_BUDSJETT_2", c.typed);
    EXPECT_EQ(Trim(drv->value(w, "BUD_BUDSJETT_2")), c.shown);
    EXPECT_EQ(drv->beeps(), beeps + (c.taken ? 0 : 1));
    if (!c.taken) { EXPECT_EQ(drv->focus(w), "BUD_BUDSJETT_2"); }
  }
  drv->chooseTab(w, "PERIODER");
  int periode = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const int beeps = drv->beeps();
    drv->press(w, "PER_NY");
    drv->edit(w, "PERIODELISTE", "2026", ui::Key::Tab);
    drv->edit(w, "PERIODELISTE", std::to_string(++periode), ui::Key::Tab);
    drv->edit(w, "PERIODELISTE", c.typed, ui::Key::Enter);
    const ui::CellEdit edit = drv->control(w, "PERIODELISTE").list.edit;
    if (c.taken) {
      EXPECT_EQ(edit.row, 0) << "the row is saved";
      EXPECT_EQ(drv->beeps(), beeps);
    } else {
      // Still in the amount, showing what it held; Esc drops the new row.
      EXPECT_EQ(edit.field, 3);
      EXPECT_EQ(Trim(edit.value), "");
      EXPECT_EQ(drv->beeps(), beeps + 1);
      drv->edit(w, "PERIODELISTE", "", ui::Key::Esc);
    }
  }
  drv->press(w, "CANCEL");
  Answer(kAsk33, Button_No);
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(All(B_P, B_P.BUDSJETT_PERIODER_KEY1,
                [] { return std::to_string(B_P.PERIODE.get()) + ":" + std::to_string(B_P.BUDSJETT_1.get()); }),
            (std::vector<std::string>{"1:2147483647", "3:-2147483648"}));
}

TEST_F(FormBudjsettTest, PeriodListPopupFollowsTheRowsAndTheAutomaticVatLine) {
  AddProject({"300", false, true});
  AddProject({"600", false, true, true, "2700", "2710"});
  AddLine("300", "20", 800, 0);
  AddLine("300", "30", 800, 0);
  AddLine("600", "2710", 0, 0, 0, 0, false);
  auto addRow = [](const char* nr, const char* konto) {
    B_P.clear();
    B_P.OPPDRAG_NR = nr;
    B_P.KONTO_NR = konto;
    B_P.AAR = "2026";
    B_P.PERIODE = 1;
    B_P.FAKTURERT = 120.75;
    B_P.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  };
  addRow("300", "30");
  addRow("600", "2710");
  const std::string sett = "Sett Godkj.budsjett  lik Fakturert|Sett Påløpt lik Fakturert|"
                           "Sett Påløpt lik fakturert for alle perioder";
  const std::string settOff = "~Sett Godkj.budsjett  lik Fakturert|~Sett Påløpt lik Fakturert|"
                              "~Sett Påløpt lik fakturert for alle perioder";
  struct Case {
    const char* name;
    const char* nr;
    const char* konto;
    std::string menu;
    bool insertKeyEdits;
    bool rowButtonsOn;
  } cases[] = {
      {"no rows", "300", "20", "&Ny|~&Endre|~&Slett|-|" + settOff, true, false},
      {"a row", "300", "30", "&Ny|&Endre|&Slett|-|" + sett, true, true},
      {"the automatic VAT line", "600", "2710", "~&Ny|~&Endre|~&Slett|-|" + settOff, false, false},
  };
  for (const Case& c : cases) {
    Outcome out;
    Win w = Call(out, fw::kChange, c.nr, c.konto);
    drv->chooseTab(w, "PERIODER");
    for (const char* id : {"PER_ENDRE", "PER_SLETT", "SETT_GODKJ", "SETT_PAALOPT", "PAALOPT_ALLE"})
      EXPECT_EQ(!drv->disabled(w, id), c.rowButtonsOn) << c.name << " " << id;
    drv->rightClick(w, "PERIODELISTE", 1);
    ui::Request p = drv->waitPopup();
    EXPECT_EQ(p.text, c.menu) << c.name;
    drv->choosePopup(p, 0);
    drv->key(w, "PERIODELISTE", ui::Key::Insert);
    const bool edits = drv->control(w, "PERIODELISTE").list.edit.row > 0;
    EXPECT_EQ(edits, c.insertKeyEdits) << c.name;
    if (edits) drv->edit(w, "PERIODELISTE", "", ui::Key::Esc);  // the new row goes again
    drv->press(w, "CANCEL");
    drv->waitClosed(w);
    Finish(out);
  }
  // On the list as it opened (no row chosen yet), the popup's entry and the
  // button each set the selected row's amount from its invoiced one.
  for (bool popup : {true, false}) {
    Outcome out;
    Win w = Call(out, fw::kChange, "300", "30");
    drv->chooseTab(w, "PERIODER");
    if (popup) {
      drv->rightClick(w, "PERIODELISTE", 1);
      drv->choosePopup(drv->waitPopup(), 4);
    } else {
      drv->press(w, "SETT_PAALOPT");
    }
    EXPECT_EQ(Trim(drv->rows(w, "PERIODELISTE")[0][popup ? 3 : 4]), "120") << popup;
    drv->press(w, "CANCEL");
    drv->waitClosed(w);
    Finish(out);
  }
  EXPECT_EQ(All(B_P, B_P.BUDSJETT_PERIODER_KEY1, [] {
              return B_P.KONTO_NR.clip() + ":" + std::to_string(B_P.BUDSJETT_2.get()) + "/" +
                     std::to_string(B_P.PAALOPT.get());
            }),
            (std::vector<std::string>{"30:120/120", "2710:0/0"}));
}

// Two rows for one period: each button writes the row highlighted, and the
// highlight stays on that row, not on the first row of the same period.
TEST_F(FormBudjsettTest, TheSetButtonsLeaveTheHighlightOnTheRowTheyWrote) {
  AddProject({"300", false, true});
  AddLine("300", "30", 800, 0);
  for (double fakturert : {100.0, 200.0}) AddPeriod("300", "30", "2026", 1, fakturert);
  struct Case {
    const char* button;
    int column;  // the amount it sets
  } cases[] = {{"SETT_PAALOPT", 4}, {"SETT_GODKJ", 3}};
  Outcome out;
  Win w = Call(out, fw::kChange, "300", "30");
  drv->chooseTab(w, "PERIODER");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    drv->choose(w, "PERIODELISTE", 2);
    drv->press(w, c.button);
    const auto rows = drv->rows(w, "PERIODELISTE");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Trim(rows[1][c.column]), "200");
    EXPECT_EQ(Trim(rows[0][c.column]), "");  // the other row untouched
    EXPECT_EQ(drv->control(w, "PERIODELISTE").list.selected, 2);
  }
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(All(B_P, B_P.BUDSJETT_PERIODER_KEY1, [] {
              return std::to_string(B_P.BUDSJETT_2.get()) + "/" + std::to_string(B_P.PAALOPT.get());
            }),
            (std::vector<std::string>{"0/0", "200/200"}));
}

TEST_F(FormBudjsettTest, InvoicesOfThePeriodAndTheInvoiceFormKeepingTheTypedLine) {
  AddProject({"100", false, true});
  AddLine("100", "20", 1000, 0, 0, 350, false);
  Open(PRO);
  PRO.OPPDRAG_NR = "100";
  PRO.get(PRO.PROSJEKT_KEY);
  PRO.BUDSJETT = 1000;
  PRO.FAKTURA = 350;
  PRO.put();
  for (int per : {1, 2}) AddPeriod("100", "20", "2024", per);
  struct Inv {
    int bilag, periode;
    const char* konto;
    double belop;
  } lines[] = {{1, 2, "20", 100}, {1, 2, "20", 200}, {1, 2, "30", 999}, {2, 1, "20", 50}};
  int nr = 0;
  for (const Inv& l : lines) {
    FAK.clear();
    FAK.OPPDRAG_NR = "100";
    FAK.BILAG_NR = l.bilag;
    FAK.AAR = "2024";
    FAK.PERIODE = l.periode;
    FAK.add();  // the second line of an invoice finds it there
    F_L.clear();
    F_L.OPPDRAG_NR = "100";
    F_L.BILAG_NR = l.bilag;
    F_L.KONTO_NR = l.konto;
    F_L.ENDRING_NR = ++nr;  // keeps the lines apart
    F_L.BELOP = l.belop;
    F_L.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // The invoice form as a stand-in: it records what it was primed with and
  // stores an invoice of 100 on the line, as an invoice save does.
  std::string primed;
  const tav::testing::StandIn standInFormFaktura("FormFaktura", [&primed] {
    primed = FAK.OPPDRAG_NR.clip() + " " + FAK.AAR.clip() + "/" + std::to_string(FAK.PERIODE.get()) + " " +
             std::to_string(Thr_Request);
    BUD.OPPDRAG_NR = "100";
    BUD.KONTO_NR = "20";
    BUD.get(BUD.BUDSJETT_KEY);
    BUD.FAKTURERT = BUD.FAKTURERT.get() + 100;
    BUD.put();
    Thr_Response = fw::kCompleted;
  });
  Outcome out;
  Win w = Call(out, fw::kChange, "100", "20");
  drv->set(w, "BUD_BUDSJETT_2", "1500");  // typed before the invoice form opens
  drv->chooseTab(w, "PERIODER");
  drv->chooseTab(w, "PER_FAKTURERT");
  EXPECT_EQ(Trim(drv->value(w, "SUM_F_L_BELOP")), "50,00");  // 2024/1
  drv->chooseTab(w, "PER_PERIODER");
  drv->choose(w, "PERIODELISTE", 2);
  drv->chooseTab(w, "PER_FAKTURERT");
  EXPECT_EQ(Column(w, "FAKTURERT_LISTE").size(), 2u);  // the line on another account is not listed
  EXPECT_EQ(Trim(drv->value(w, "SUM_F_L_BELOP")), "300,00");
  EXPECT_TRUE(drv->hidden(w, "FAK_NY"));
  drv->key(w, "FAKTURERT_LISTE", ui::Key::Insert);
  EXPECT_EQ(primed, "100 2024/2 1");
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCompleted);
  BUD.OPPDRAG_NR = "100";
  BUD.KONTO_NR = "20";
  BUD.get(BUD.BUDSJETT_KEY);
  EXPECT_EQ(BUD.BUDSJETT_2.get(), 1500);        // what the user typed
  EXPECT_EQ(BUD.FAKTURERT.get(), 450);           // what the invoice stored
  EXPECT_EQ(Totals("100"), (std::pair{1500, 0}));
}


// An invoice saved from a period's invoice lines moves the line's stored
// invoiced and expected amounts: the form shows them as stored once the
// invoice form closes, with 5. Disponert after them, and keeps what the
// user typed. That alone is no change to ask about.
TEST_F(FormBudjsettTest, AnInvoiceSavedFromThePeriodsShowsTheLinesStoredAmounts) {
  AddProject({"100", false, true});
  AddLine("100", "20", 1000, 1000, 0, 0, true);
  AddPeriod("100", "20", "2024", 1);
  // The invoice form as a stand-in: an invoice of 400 on the line, with
  // the expected amount its save keeps in step.
  const tav::testing::StandIn standInFormFaktura("FormFaktura", [] {
    BUD.OPPDRAG_NR = "100";
    BUD.KONTO_NR = "20";
    BUD.get(BUD.BUDSJETT_KEY);
    BUD.FAKTURERT = BUD.FAKTURERT.get() + 400;
    BUD.FORVENTET = static_cast<int32_t>(tav::budget::CalcForventet());
    BUD.put();
    Thr_Response = fw::kCompleted;
  });
  struct Case {
    const char* typed;  // into 1. Opprinnelig budsjett before the invoice; "" nothing
    bool asks;          // Cancel asks warning 33
  } cases[] = {{"", false}, {"800", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Open(BUD);
    BUD.OPPDRAG_NR = "100";
    BUD.KONTO_NR = "20";
    BUD.get(BUD.BUDSJETT_KEY);
    BUD.FAKTURERT = 0.0;
    BUD.FORVENTET = 1000;
    BUD.put();
    Outcome out;
    Win w = Call(out, fw::kChange, "100", "20");
    if (*c.typed) drv->set(w, "BUD_BUDSJETT_1", c.typed);
    drv->chooseTab(w, "PERIODER");
    drv->chooseTab(w, "PER_FAKTURERT");
    drv->key(w, "FAKTURERT_LISTE", ui::Key::Insert);
    drv->settle(w);
    EXPECT_EQ(Trim(drv->value(w, "BUD_FAKTURERT")), "400,00");
    EXPECT_EQ(Trim(drv->value(w, "BUD_FORVENTET")), "600");
    EXPECT_EQ(Trim(drv->value(w, "LOC_DISPONERT")), "600");
    EXPECT_EQ(Trim(drv->value(w, "LINE_DISPONERT")), "600");
    EXPECT_EQ(Trim(drv->value(w, "BUD_BUDSJETT_1")), *c.typed ? c.typed : "0");
    drv->press(w, "CANCEL");
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return out.done.load() || drv->pending(); }));
    EXPECT_EQ(drv->pending(), c.asks);
    if (drv->pending()) Answer(kAsk33, Button_No);
    Finish(out);
  }
}

// The invoice form lists budget lines through the form's own buffer; the
// read that takes the form back to its line is refused by another
// station's lock. OK afterwards writes the line the form read, under the
// account typed, and never the line the invoice form left current.
TEST_F(FormBudjsettTest, AnInvoiceFormClosedUnderALockLeavesOkWritingTheFormsLine) {
  AddProject({"100", false, true});
  AddLine("100", "20", 1000, 0, 0, 0, false);
  AddLine("100", "30", 700, 0, 0, 0, false);
  Open(PRO);
  PRO.OPPDRAG_NR = "100";
  PRO.get(PRO.PROSJEKT_KEY);
  PRO.BUDSJETT = 1700;
  PRO.put();
  AddPeriod("100", "20", "2024", 1);
  tav::testing::OtherStationLock other(root + "/data/Tavrik.db");
  const tav::testing::StandIn standInFormFaktura("FormFaktura", [&other] {
    BUD.OPPDRAG_NR = "100";
    BUD.KONTO_NR = "30";
    BUD.get(BUD.BUDSJETT_KEY);
    other.hold();
    Thr_Response = fw::kCancelled;
  });
  Outcome out;
  Win w = Call(out, fw::kChange, "100", "20");
  drv->chooseTab(w, "PERIODER");
  drv->chooseTab(w, "PER_FAKTURERT");
  drv->key(w, "FAKTURERT_LISTE", ui::Key::Insert);
  Answer(tav::testing::LockedRead("Budsjett"), Button_Ok);
  drv->settle(w);
  EXPECT_FALSE(drv->pending()) << "said once";
  other.release();
  drv->set(w, "BUD_KONTO_NR", "40");
  drv->set(w, "BUD_BUDSJETT_2", "1500");
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCompleted);
  std::vector<std::string> lines;
  Open(BUD);
  BUD.clear();
  BUD.OPPDRAG_NR = "100";
  BUD.setAt(BUD.BUDSJETT_KEY);
  for (BUD.next(); st::errorCode() == 0 && Trim(BUD.OPPDRAG_NR.clip()) == "100"; BUD.next())
    lines.push_back(BUD.KONTO_NR.clip() + "=" + std::to_string(BUD.BUDSJETT_2.get()));
  EXPECT_EQ(lines, (std::vector<std::string>{"30=700", "40=1500"}));
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

// Work inside a form's act whose kept line cannot be read back for
// another station's lock: the line and its current record are given back
// and the act stops, rather than the refusal leaving a destructor.
TEST_F(FormBudjsettTest, AKeptLineThatCannotBeReadBackIsGivenBackAndStopsTheAct) {
  AddProject({"100"});
  AddLine("100", "20", 1000, 0);
  AddLine("100", "30", 700, 0);
  BUD.OPPDRAG_NR = "100";
  BUD.KONTO_NR = "20";
  BUD.get(BUD.BUDSJETT_KEY);
  const st::Position line20 = BUD.position();
  tav::testing::OtherStationLock other(root + "/data/Tavrik.db");
  bool stopped = false;
  {
    fw::Act act;
    try {
      tav::budget::KeepBuffer keep(BUD);
      BUD.KONTO_NR = "30";
      BUD.get(BUD.BUDSJETT_KEY);
      other.hold();
    } catch (const fw::ActStopped&) {
      stopped = true;
    }
  }
  other.release();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(BUD.KONTO_NR.clip(), "20");
  EXPECT_EQ(BUD.position(), line20);
}

// Yes on the closing question presses OK for the user: the line is saved
// exactly as OK saves it, with this user's stamp.
TEST_F(FormBudjsettTest, YesOnTheClosingQuestionSavesAsOkDoes) {
  AddProject({"100"});
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Esc, Yes" : "OK");
    const char* konto = yes ? "21" : "20";
    AddLine("100", konto, 1000, 0, 0, 0, false);
    BUD.REG_DATO = 1;
    BUD.REG_IDENT = "ANNEN";
    BUD.put();
    Outcome out;
    Win w = Call(out, fw::kChange, "100", konto);
    drv->set(w, "BUD_BUDSJETT_2", "1500");
    if (yes) {
      drv->key(w, "BUD_BUDSJETT_2", ui::Key::Esc);
      Answer(kAsk33, Button_Yes);
    } else {
      drv->press(w, "OK");
    }
    drv->waitClosed(w);
    Finish(out);
    EXPECT_EQ(out.response, fw::kCompleted);
    Open(BUD);
    BUD.OPPDRAG_NR = "100";
    BUD.KONTO_NR = konto;
    BUD.get(BUD.BUDSJETT_KEY);
    EXPECT_EQ(BUD.BUDSJETT_2.get(), 1500);
    EXPECT_EQ(BUD.REG_IDENT.clip(), "VEVOZU");
    EXPECT_EQ(BUD.REG_DATO.get(), tav::budget::Today());
  }
}

TEST_F(FormBudjsettTest, ANewPeriodRowPassedOverWithTheArrowsIsNotStored) {
  AddProject({"100", false, true});
  AddLine("100", "20", 800, 0);
  Outcome out;
  Win w = Call(out, fw::kChange, "100", "20");
  drv->chooseTab(w, "PERIODER");
  drv->press(w, "PER_NY");
  drv->edit(w, "PERIODELISTE", "2026", ui::Key::Tab);
  drv->edit(w, "PERIODELISTE", "1", ui::Key::Tab);
  drv->edit(w, "PERIODELISTE", "300", ui::Key::Up);  // saved; the next new row starts from it
  drv->edit(w, "PERIODELISTE", drv->control(w, "PERIODELISTE").list.edit.value, ui::Key::Down);
  EXPECT_FALSE(drv->control(w, "PERIODELISTE").list.edit.row > 0);  // nothing more is edited
  // Enter on such a row stores it, a second row of that period.
  drv->press(w, "PER_NY");
  drv->edit(w, "PERIODELISTE", "2026", ui::Key::Tab);
  drv->edit(w, "PERIODELISTE", "1", ui::Key::Tab);
  drv->edit(w, "PERIODELISTE", "300", ui::Key::Up);
  drv->edit(w, "PERIODELISTE", drv->control(w, "PERIODELISTE").list.edit.value, ui::Key::Enter);
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(All(B_P, B_P.BUDSJETT_PERIODER_KEY1,
                [] { return std::to_string(B_P.PERIODE.get()) + ":" + std::to_string(B_P.BUDSJETT_1.get()); }),
            (std::vector<std::string>{"1:300", "1:300", "1:300"}));
}

// The group's drop list is checked against the groups it was filled with
// when the form opened, not by a read at OK: a group not among them keeps
// the focus in its field, and nothing is saved.
TEST_F(FormBudjsettTest, CodesNotInTheDropListsAreJudgedAgainstTheListsAtOk) {
  AddProject({"100"});
  Open(MVA);
  MVA.clear();
  MVA.MVAKODE = "1";
  MVA.add();
  struct Case {
    const char* group;
    const char* code;
    bool saved;
    const char* storedCode;
  } cases[] = {
      {"1", "1", true, "1"},   // both listed
      {"9", "1", false, "1"},  // a group not listed stops OK on the group
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.group) + "/" + c.code);
    Open(BUD);
    BUD.clear();
    BUD.OPPDRAG_NR = "100";
    BUD.KONTO_NR = "20";
    BUD.get(BUD.BUDSJETT_KEY);
    if (st::errorCode() == 0) BUD.erase();
    BUD.clear();
    BUD.OPPDRAG_NR = "100";
    BUD.KONTO_NR = "20";
    BUD.KTO_GRUPPE = c.group;
    BUD.MVAKODE = c.code;
    BUD.add();
    Outcome out;
    Win w = Call(out, fw::kChange, "100", "20");
    drv->set(w, "BUD_BUDSJETT_1", "500");
    drv->press(w, "OK");
    if (c.saved) {
      drv->waitClosed(w);
    } else {
      drv->settle(w);
      EXPECT_EQ(drv->focus(w), "BUD_KTO_GRUPPE");
      drv->press(w, "CANCEL");
      drv->settle(w);
      if (drv->pending()) Answer("Do you want to save the changes to this record?", Button_No);
      drv->waitClosed(w);
    }
    Finish(out);
    BUD.get(BUD.BUDSJETT_KEY);
    EXPECT_EQ(BUD.BUDSJETT_1.get(), c.saved ? 500 : 0);
    EXPECT_EQ(BUD.MVAKODE.clip(), c.storedCode);
  }
}

}  // namespace
}  // namespace fwtest
