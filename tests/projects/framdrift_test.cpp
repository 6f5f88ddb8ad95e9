// The phases of a project: the questions about the project's planned
// period at OK (and what a Yes writes), the milestone and date rules of the
// form, and what renumbering or deleting a phase does to its contracts and
// to the stored totals.
#include <fstream>
#include <iterator>

#include "around_fixture.h"
#include "budget/economy_fixture.h"
#include "contracts/integrity.h"
#include "contracts/oracle.h"
#include "contracts/ops.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace et = tav::economy_testing;

const char* const kCaption = "Skjema framdrift";
constexpr int32_t kDay = 80000;  // a day number; the phases lie around it

class FramdriftTest : public AroundProjectTest {
 protected:
  void SetUp() override {
    AroundProjectTest::SetUp();
    // Held open on the test thread, as a window holds its files: the saves'
    // own use counts then never close them under the test.
    held_ = std::make_unique<OpenFiles>(std::initializer_list<int>{
        File_Oppdrag, File_Prosjekt, File_Budsjett, File_Kontrakt, File_Kontr_L, File_Faktura, File_Fakt_L,
        File_Forventet, File_Framdrift, File_Budsjett_Perioder, File_Endring, File_Varsel, File_Varsel_L,
        File_Konto_Pl});
  }
  void TearDown() override {
    held_.reset();
    AroundProjectTest::TearDown();
  }
  std::unique_ptr<OpenFiles> held_;
  // Project P1 planned from `start` to `end` (0: not set), with one phase
  // "F1" from `from` to `to`.
  static void Project(int32_t start, int32_t end, int32_t from = kDay, int32_t to = kDay + 10) {
    et::ProsjektData p;
    p.nr = "P1";
    p.start = start;
    p.slutt = end;
    et::AddProsjekt(p);
    PRO.PROSJEKTLEDER = "LEDER";
    PRO.put();
    AddPhase("P1", "F1", from, to);
  }
  static void AddPhase(const std::string& nr, const std::string& phase, int32_t from, int32_t to) {
    FRA.clear();
    FRA.OPPDRAG_NR = nr;
    FRA.FASE_NR = phase;
    FRA.BESKRIVELSE = "Fase " + phase;
    FRA.START = from;
    FRA.SLUTT = to;
    FRA.MILEPEL = "Nei";
    FRA.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  Win OpenForm(int request, const std::string& phase = "F1") {
    return Start(tav::projects::FormFramdrift, kCaption, request, "P1", [phase, request] {
      OpenFiles f{File_Framdrift};
      FRA.clear();
      FRA.OPPDRAG_NR = "P1";
      if (request != fw::kInsert) {
        FRA.FASE_NR = phase;
        FRA.get(FRA.FRAMDRIFT_KEY);
      }
    });
  }
  static et::Oracle Oracle() {
    return et::Oracle(DAT.DATAKATALOG.clip() + "/Tavrik.db", DAT.OPPDRAGFILER.clip() + "/Tavrik.db");
  }
};

std::string Date(int32_t d) { return tav::formatPicture("@d05.", d); }

// The four questions at OK, by the project's planned period and the
// answers given. The phase runs from kDay to kDay + 10.
struct DatesCase {
  const char* name;
  int32_t start, end;                     // the project's planned period
  std::vector<std::pair<int, int>> asked;  // question (1-4) and answer
  int32_t startAfter, endAfter;           // the stored period afterwards
  bool saved;
};
const std::string kQuestion[] = {
    "",
    "Obs! Det er IKKE angitt noen startdato for prosjektet!|Ønsker du å endre startdato for prosjektet til ",
    "Obs! Det er IKKE angitt noen sluttdato for prosjektet!|Ønsker du å endre sluttdato for prosjektet til ",
    "Obs! Det er angitt at denne fase startes FØR prosjektet startes!|Ønsker du å endre startdato for prosjektet "
    "til ",
    "Obs! Det er angitt at denne fase avsluttes ETTER at prosjektet skal avsluttes!|Ønsker du å endre sluttdato "
    "for prosjektet til ",
};
using ui::Button::Cancel;
using ui::Button::No;
using ui::Button::Yes;
const DatesCase kDates[] = {
    {"Inside", kDay - 5, kDay + 20, {}, kDay - 5, kDay + 20, true},
    {"UnsetYesYes", 0, 0, {{1, Yes}, {2, Yes}}, kDay, kDay + 10, true},
    // No to the unset end still finds the phase ending after it.
    {"UnsetNoNo", 0, 0, {{1, No}, {2, No}, {4, No}}, 0, 0, true},
    {"OutsideYesYes", kDay + 2, kDay + 5, {{3, Yes}, {4, Yes}}, kDay, kDay + 10, true},
    // The Yes stays written though the OK ends at the Cancel.
    {"OutsideYesThenCancel", kDay + 2, kDay + 5, {{3, Yes}, {4, Cancel}}, kDay, kDay + 5, false},
};

class FramdriftDates : public FramdriftTest, public ::testing::WithParamInterface<DatesCase> {};

TEST_P(FramdriftDates, OkHoldsThePhaseAgainstTheProjectsPeriod) {
  const DatesCase& c = GetParam();
  Project(c.start, c.end);
  Win w = OpenForm(fw::kChange);
  // Another station's upkeep changes the project's totals meanwhile: a Yes
  // writes the date alone, over the stored record.
  PRO.OPPDRAG_NR = "P1";
  PRO.get(PRO.PROSJEKT_KEY);
  PRO.KONTRAKT = 777;
  PRO.put();
  drv->set(w, "FRA_BESKRIVELSE", "Grunnarbeid");
  drv->press(w, "OK");
  for (auto [q, answer] : c.asked) {
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.title, "Advarsel!");
    EXPECT_EQ(m.defaultButton, No);
    EXPECT_EQ(m.text, kQuestion[q] + Date(q == 1 || q == 3 ? kDay : kDay + 10) + "?") << q;
    drv->answer(m, answer);
  }
  if (c.saved) {
    if (drv->pending()) {
      ui::Request m = drv->waitMessage();
      ADD_FAILURE() << m.title << ": " << m.text;
      drv->answer(m, ui::Button::Ok);
    }
    drv->waitClosed(w);
    EXPECT_EQ(outcome->response, fw::kCompleted);
  } else {
    EXPECT_FALSE(drv->pending());
    EXPECT_EQ(drv->focus(w), "FRA_SLUTT");
    drv->press(w, "CANCEL");
    Answer("Do you want to save the changes to this record?", No);
    drv->waitClosed(w);
  }
  const auto pro = et::Prosjekt("P1");
  EXPECT_EQ(pro.PLANLEGGING_STARTER.get(), c.startAfter);
  EXPECT_EQ(pro.GJENNOMF_AVSLUTTES.get(), c.endAfter);
  EXPECT_EQ(pro.KONTRAKT.get(), 777);
  FRA.OPPDRAG_NR = "P1";
  FRA.FASE_NR = "F1";
  FRA.get(FRA.FRAMDRIFT_KEY);
  EXPECT_EQ(FRA.BESKRIVELSE.clip(), c.saved ? "Grunnarbeid" : "Fase F1");
}

INSTANTIATE_TEST_SUITE_P(Questions, FramdriftDates, ::testing::ValuesIn(kDates),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(FramdriftTest, ANewPhaseStartsFromTheLeaderAndToday) {
  Project(kDay - 5, kDay + 20);
  Open(SBH);
  SBH.clear();
  SBH.IDENT = "LEDER";
  SBH.NAVN = "Lea Leder";
  SBH.add();
  auto o = std::make_shared<Outcome>();
  outcome = o;
  tav::START([o] {
    OpenFiles f{File_Framdrift, File_Prosjekt};
    PRO.OPPDRAG_NR = "P1";  // the caller's project
    PRO.get(PRO.PROSJEKT_KEY);
    FRA.clear();
    FRA.OPPDRAG_NR = "P1";
    Thr_Request = fw::kInsert;
    tav::projects::FormFramdrift();
    o->response = Thr_Response;
  });
  Win w = drv->waitWindow(kCaption);
  EXPECT_EQ(drv->value(w, "FRA_ANSVARLIG"), "Lea Leder");
  EXPECT_EQ(drv->value(w, "FRA_MILEPEL"), "Nei");
  EXPECT_EQ(drv->value(w, "FRA_START"), tav::formatPicture("@d05.B", tav::Today()));
  EXPECT_EQ(drv->value(w, "FRA_SLUTT"), drv->value(w, "FRA_START"));
  // The defaults count as typed: closing asks.
  drv->press(w, "CANCEL");
  Answer("Do you want to save the changes to this record?", No);
  drv->waitClosed(w);
}

TEST_F(FramdriftTest, AMilestoneEndsOnItsStartAndAnEndBeforeTheStartIsCorrected) {
  Project(kDay - 5, kDay + 20);
  Win w = OpenForm(fw::kChange);
  EXPECT_TRUE(drv->hidden(w, "ICON_B"));
  drv->set(w, "FRA_SLUTT", Date(kDay - 3));
  EXPECT_EQ(drv->value(w, "FRA_SLUTT"), Date(kDay));
  drv->set(w, "FRA_MILEPEL", "Ja");
  EXPECT_TRUE(drv->disabled(w, "FRA_SLUTT"));
  EXPECT_TRUE(drv->disabled(w, "SLUTT_CALENDAR"));
  drv->set(w, "FRA_START", Date(kDay - 8));  // before the project starts
  EXPECT_EQ(drv->value(w, "FRA_SLUTT"), Date(kDay - 8));
  EXPECT_FALSE(drv->hidden(w, "ICON_B"));
  EXPECT_FALSE(drv->hidden(w, "ICON_C"));
  EXPECT_TRUE(drv->hidden(w, "ICON_A"));
  drv->set(w, "FRA_MILEPEL", "Nei");
  EXPECT_FALSE(drv->disabled(w, "FRA_SLUTT"));
  drv->press(w, "CANCEL");
  Answer("Do you want to save the changes to this record?", No);
  drv->waitClosed(w);
}

TEST_F(FramdriftTest, APhaseNumberIsUniqueInItsProjectWhateverTheCase) {
  Project(kDay - 5, kDay + 20);
  Win w = OpenForm(fw::kInsert);
  drv->set(w, "FRA_FASE_NR", "f1");
  drv->set(w, "FRA_START", Date(kDay));
  drv->set(w, "FRA_SLUTT", Date(kDay + 1));
  drv->press(w, "OK");
  // The duplicate is said once; no transaction message follows it.
  Answer("Adding this record creates a duplicate entry for the key:Fra:Framdrift_Key", ui::Button::Ok);
  EXPECT_TRUE(drv->isOpen(w));
  drv->press(w, "CANCEL");
  Answer("Do you want to save the changes to this record?", No);
  drv->waitClosed(w);
}

// Contracts of phase F1 (one with a line, an invoice with a line and an
// expected change) and of phase F2.
class FramdriftContracts : public FramdriftTest {
 protected:
  void SetUp() override {
    FramdriftTest::SetUp();
    // The saves below run on the test thread, which cannot answer a box.
    tav::dict::HeadlessMessages quiet;
    tav::dict::SetMessageService(&quiet);
    Seed();
    tav::dict::SetMessageService(&boxes);
    for (const auto& m : quiet.shown()) ADD_FAILURE() << m.title << ": " << m.text;
  }
  void Seed() {
    Project(kDay - 5, kDay + 20);
    AddPhase("P1", "F2", kDay, kDay + 1);
    et::AddBudsjett("P1", {.konto = "4000", .b1 = 5000, .b2 = 5000, .gruppe = "1"});
    et::AddBudsjett("P1", {.konto = "5000", .b1 = 3000, .b2 = 3000, .gruppe = "1"});
    for (auto [nr, phase, konto] : {std::tuple{1, "F1", "4000"}, {2, "F2", "5000"}, {3, "F1", "5000"}}) {
      KON.clear();
      KON.OPPDRAG_NR = "P1";
      KON.KONTRAKT_NR = nr;
      KON.FASE_NR = phase;
      const KontraktRecord primed = KON;
      ASSERT_EQ(tav::contracts::SaveKontrakt(1, primed).response, 1);
      ASSERT_EQ(et::NyKontr_L("P1", nr, konto, 1000.0 * nr).response, 1);
      ASSERT_EQ(et::NyFaktura("P1", nr, nr).response, 1);
      ASSERT_EQ(et::NyFakt_L("P1", nr, konto, 400.0 * nr).response, 1);
      ASSERT_EQ(et::NyForventet("P1", nr, konto, 100 * nr, false, nr).response, 1);
    }
  }
  static std::string Contracts() {
    return Joined(All(KON, KON.KONTR_KEY, [] { return std::to_string(KON.KONTRAKT_NR.get()) + ":" + KON.FASE_NR.clip(); }));
  }
  static std::string Log() {
    std::string path = tav::contracts::IntegritetLogPath();
    for (char& ch : path)
      if (ch == '\\') ch = '/';
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // No total to correct, and every stored total the sum of its records.
  void ExpectSound() {
    tav::dict::HeadlessMessages quiet;
    tav::dict::SetMessageService(&quiet);
    tav::contracts::IntegritetOptions o;
    o.fraOppdrag = o.tilOppdrag = "P1";
    o.kontrollForvent = o.kontrollGruppe = true;
    const auto r = tav::contracts::RunIntegritetstest(o);
    EXPECT_FALSE(r.brokenOff);
    EXPECT_EQ(r.corrections, 0) << Log();
    EXPECT_EQ(Oracle().disagreements(true), std::vector<std::string>{});
    tav::dict::SetMessageService(&boxes);
    for (const auto& m : quiet.shown()) ADD_FAILURE() << m.title << ": " << m.text;
  }
};

TEST_F(FramdriftContracts, DeletingAPhaseTakesItsContractsOutOfEveryTotal) {
  ExpectSound();
  Win w = OpenForm(fw::kDelete);
  drv->press(w, "OK");
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCompleted);
  EXPECT_EQ(Contracts(), "2:F2");
  const auto pro = et::Prosjekt("P1");
  EXPECT_EQ(pro.KONTRAKT.get(), 2000);
  EXPECT_EQ(pro.FAKTURA.get(), 800);
  const auto bud = et::Budsjett("P1", "4000");
  EXPECT_EQ(bud.KONTRAKT.get(), 0);
  EXPECT_EQ(bud.FAKTURERT.get(), 0);
  EXPECT_EQ(Oracle().rows("SELECT COUNT(*) FROM Fakt_L")[0][0], "1");
  EXPECT_EQ(Oracle().rows("SELECT COUNT(*) FROM Forventet")[0][0], "1");
  ExpectSound();
}

TEST_F(FramdriftContracts, ANewPhaseNumberIsCarriedToItsContracts) {
  Win w = OpenForm(fw::kChange);
  drv->set(w, "FRA_FASE_NR", "F9");
  drv->press(w, "OK");
  drv->waitClosed(w);
  EXPECT_EQ(Contracts(), "1:F9 2:F2 3:F9");
  ExpectSound();
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

// The phase picker of the contract form: opens at the contract's phase,
// hands the choice back, and never answers 1 with nothing listed.
TEST_F(FramdriftTest, ThePickerOpensAtThePhaseAndHandsItBack) {
  Project(kDay - 5, kDay + 20);
  AddPhase("P1", "10", kDay + 1, kDay + 1);
  AddPhase("P1", "2", kDay + 2, kDay + 3);
  FRA.MILEPEL = "Ja";
  FRA.put();
  struct Case {
    const char* project;
    const char* primed;
    const char* press;
    int response;
    const char* phase;  // FRA:FASE_NR afterwards
  } cases[] = {
      {"P1", "2", "SELECT_2", 1, "2"},
      {"P1", "11", "CLOSE", 2, "2"},  // the next one, re-read; "Lukk" of a look-up answers 2
      {"P2", "", "CLOSE", 2, ""},  // no phases: nothing to choose
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.primed);
    Win w = Start(tav::projects::SelectFramdrift, "Velg framdriftsfase", fw::kSelect, c.project,
                  [c] { FRA.FASE_NR = c.primed; }, [] { return FRA.FASE_NR.clip(); });
    if (std::string(c.project) == "P1") {
      EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"10", "2", "F1"}));  // as text
      EXPECT_EQ(drv->rows(w, "BROWSE_1")[1][2], Date(kDay + 2));
    } else {
      EXPECT_TRUE(drv->rows(w, "BROWSE_1").empty());
      EXPECT_TRUE(drv->disabled(w, "SELECT_2"));
    }
    drv->press(w, c.press);
    drv->waitClosed(w);
    EXPECT_EQ(outcome->response, c.response);
    EXPECT_EQ(outcome->text, c.phase);
  }
}

// The picker's thumb works at its ends only.
TEST_F(FramdriftTest, ThePickersThumbMovesToTheEndsOnly) {
  Project(kDay - 5, kDay + 20);
  for (int i = 10; i < 40; ++i) AddPhase("P1", "E" + std::to_string(i), kDay, kDay);
  Win w = Start(tav::projects::SelectFramdrift, "Velg framdriftsfase", fw::kSelect, "P1");
  EXPECT_EQ(Current(w, "BROWSE_1"), "E10");
  drv->dragThumb(w, "BROWSE_1", 50);
  EXPECT_EQ(Current(w, "BROWSE_1"), "E10");
  drv->dragThumb(w, "BROWSE_1", 100);
  EXPECT_EQ(Current(w, "BROWSE_1"), "F1");
  drv->dragThumb(w, "BROWSE_1", 50);
  EXPECT_EQ(Current(w, "BROWSE_1"), "F1");
  drv->dragThumb(w, "BROWSE_1", 0);
  EXPECT_EQ(Current(w, "BROWSE_1"), "E10");
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

}  // namespace
}  // namespace fwtest
