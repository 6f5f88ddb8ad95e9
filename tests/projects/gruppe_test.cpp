// The group member form: the number a new member is given (and given back
// when the form ends unsaved), the participant look-up and the unique key.
#include <algorithm>
#include <chrono>
#include <thread>

#include "around_fixture.h"
#include "wait_until.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Key;

const char* const kCaption = "Skjema gruppe";

class GruppeTest : public AroundProjectTest {
 protected:
  void SetUp() override {
    AroundProjectTest::SetUp();
    AddProject("P1");
    AddType("P1", "A", "Arkitekter");
    AddParticipant("P1", "Ola Nordmann", "Tegnestua");
    AddParticipant("P1", "Kari Holm", "Rådgiverne");
  }
  // The form on a thread of its own, as the group tab calls it.
  Win OpenForm(int request, const std::string& code = "A", int number = 0) {
    return Start(tav::projects::FormGruppe, kCaption, request, "P1", [code, number, request] {
      OpenFiles f{File_Gruppe};
      GRU.clear();
      GRU.OPPDRAG_NR = "P1";
      GRU.KODE = code;
      if (request != fw::kInsert) {
        GRU.NUMMER = static_cast<uint8_t>(number);
        GRU.get(GRU.GRUPPE_KEY);
        // Under watch, as the group list reads the member it hands over.
        const auto pos = GRU.position();
        GRU.watch();
        GRU.reget(pos);
      }
    });
  }
  void WaitDone() {
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return outcome->done.load(); }));
  }
};

struct NumberCase {
  const char* name;
  std::vector<int> taken;
  const char* number;  // shown for the new member; "" none free
};
const NumberCase kNumbers[] = {
    {"FirstIsOne", {}, "1"},
    {"HighestPlusOneOverGaps", {1, 5}, "6"},
    {"PastTheTopTheLowestFreeFromZero", {1, 2, 255}, "0"},
    {"PastTheTopAGapAboveZero", {0, 1, 2, 4, 255}, "3"},
    {"EveryNumberTaken", {}, ""},
};

class GruppeNumbering : public GruppeTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(GruppeNumbering, ANewMemberTakesTheNextNumberAndCancelGivesItBack) {
  const NumberCase& c = GetParam();
  std::vector<int> taken = c.taken;
  if (!*c.number)
    for (int i = 0; i <= 255; ++i) taken.push_back(i);
  for (int n : taken) AddMember("P1", "A", n, "Ola Nordmann");
  AddMember("P1", "B", 9, "Kari Holm");  // another code's numbers count for nothing
  const std::string before = Members();
  if (!*c.number) {
    outcome = std::make_shared<Outcome>();
    tav::START([o = outcome] {
      Thr_Oppdrag_Nr = "P1";
      OpenFiles f{File_Gruppe};
      GRU.clear();
      GRU.OPPDRAG_NR = "P1";
      GRU.KODE = "A";
      Thr_Request = fw::kInsert;
      tav::projects::FormGruppe();
      o->response = Thr_Response;
      o->done = true;
    });
    Answer("Alle gruppenummer for denne gruppetypen er i bruk.", ui::Button::Ok);
    WaitDone();
    EXPECT_EQ(outcome->response, fw::kCancelled);
    EXPECT_EQ(Members(), before);
    return;
  }
  Win w = OpenForm(fw::kInsert);
  EXPECT_EQ(drv->value(w, "GRU_NUMMER"), std::string(c.number) == "0" ? "" : c.number);  // "@n3B"
  EXPECT_NE(Members(), before);  // on file while the form is open
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCancelled);
  EXPECT_EQ(Members(), before);
}

INSTANTIATE_TEST_SUITE_P(Numbers, GruppeNumbering, ::testing::ValuesIn(kNumbers),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(GruppeTest, ANewMemberIsSavedUnderItsNumber) {
  AddMember("P1", "A", 1, "Kari Holm");
  Win w = OpenForm(fw::kInsert);
  EXPECT_EQ(drv->value(w, "GRT_GRUPPETYPE"), "Arkitekter");
  EXPECT_EQ(drv->value(w, "OPP_SAK"), "Skole P1");
  drv->set(w, "GRU_NAVN", "Ola Nordmann");
  EXPECT_EQ(drv->value(w, "P_D_FIRMA"), "Tegnestua");
  drv->set(w, "GRU_GRUPPEFUNKSJON", "Leder");
  drv->press(w, "OK");
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCompleted);
  EXPECT_EQ(Members(), "P1:A1=Kari Holm P1:A2=Ola Nordmann");
}

TEST_F(GruppeTest, AtProgramEndAnUnsavedNewMemberIsRemoved) {
  Win w = OpenForm(fw::kInsert);
  EXPECT_EQ(Members(), "P1:A1=");
  for (tav::ThreadId t : tav::thread::closeAll(tav::testing::kGiveUp)) ADD_FAILURE() << "thread " << t;
  EXPECT_FALSE(drv->isOpen(w));
  EXPECT_EQ(Members(), "");
}

TEST_F(GruppeTest, ANumberTypedOverAnotherMembersIsRefusedWithTheKeysText) {
  AddMember("P1", "A", 1, "Kari Holm");
  Win w = OpenForm(fw::kInsert);
  drv->set(w, "GRU_NAVN", "Ola Nordmann");
  drv->set(w, "GRU_NUMMER", "1");
  drv->press(w, "OK");
  Answer("Adding this record creates a duplicate entry for the key:Nøkkel på Gruppe og nummer", ui::Button::Ok);
  EXPECT_TRUE(drv->isOpen(w));
  drv->press(w, "CANCEL");
  Answer("Do you want to save the changes to this record?", ui::Button::No);
  drv->waitClosed(w);
  EXPECT_EQ(Members(), "P1:A1=Kari Holm");
}

TEST_F(GruppeTest, ANameThatIsNoParticipantOpensTheParticipantList) {
  Win w = OpenForm(fw::kInsert);
  drv->set(w, "GRU_NAVN", "Ola");
  Win list = drv->waitWindow("Tabell prosjektdeltagere");
  EXPECT_EQ(Current(list, "BROWSE_1"), "Ola Nordmann");
  drv->press(list, "SELECT_2");
  drv->waitClosed(list);
  EXPECT_EQ(drv->value(w, "GRU_NAVN"), "Ola Nordmann");
  EXPECT_EQ(drv->value(w, "P_D_FIRMA"), "Tegnestua");
  drv->press(w, "CANCEL");
  Answer("Do you want to save the changes to this record?", ui::Button::No);
  drv->waitClosed(w);
}

// A changed member whose save fails asks whether to try again: No closes
// unsaved after the closing question, Cancel keeps the form; nothing is
// written either way.
class GruppeChangeFails : public GruppeTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(GruppeChangeFails, TheRetryQuestionDecides) {
  AddMember("P1", "A", 1, "Kari Holm");
  AddMember("P1", "A", 2, "Ola Nordmann");
  Win w = OpenForm(fw::kChange, "A", 2);
  drv->set(w, "GRU_NUMMER", "1");  // over Kari's number
  drv->press(w, "OK");
  ui::Request m = drv->waitMessage();  // the write's own failure
  drv->answer(m, ui::Button::Ok);
  Answer("An error was experienced changing this record.  Do you want to try to save again?", GetParam().button);
  // No asks the window to close, which asks its closing question.
  if (GetParam().open) {
    EXPECT_TRUE(drv->isOpen(w));
    drv->press(w, "CANCEL");
  }
  Answer("Do you want to save the changes to this record?", ui::Button::No);
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCancelled);
  EXPECT_EQ(Members(), "P1:A1=Kari Holm P1:A2=Ola Nordmann");
}
INSTANTIATE_TEST_SUITE_P(Answers, GruppeChangeFails, ::testing::ValuesIn(kRetries),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(GruppeTest, AnotherStationsChangeIsShownAndTheFormStaysOpen) {
  AddMember("P1", "A", 1, "Kari Holm");
  Win w = OpenForm(fw::kChange, "A", 1);
  OtherStation([] {
    GRU.OPPDRAG_NR = "P1";
    GRU.KODE = "A";
    GRU.NUMMER = 1;
    GRU.get(GRU.GRUPPE_KEY);
    GRU.GRUPPEFUNKSJON = "Sekretær";
    GRU.put();
  });
  drv->set(w, "GRU_GRUPPEFUNKSJON", "Leder");
  drv->press(w, "OK");
  Answer("This record was changed by another station. Those changes will now be displayed. Use the Ditto Button "
         "or Ctrl+' to recall your changes.",
         ui::Button::Ok);
  EXPECT_TRUE(drv->isOpen(w));
  EXPECT_EQ(drv->value(w, "GRU_GRUPPEFUNKSJON"), "Sekretær");
  // The next save starts from the stored version.
  drv->set(w, "GRU_GRUPPEFUNKSJON", "Leder");
  drv->press(w, "OK");
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCompleted);
  Open(GRU);
  GRU.OPPDRAG_NR = "P1";
  GRU.KODE = "A";
  GRU.NUMMER = 1;
  GRU.get(GRU.GRUPPE_KEY);
  EXPECT_EQ(GRU.GRUPPEFUNKSJON.clip(), "Leder");
}

// A participant changed in another window shows when the form is back in
// front.
TEST_F(GruppeTest, RegainingTheFocusReadsTheParticipantAgain) {
  AddMember("P1", "A", 1, "Kari Holm");
  Win w = OpenForm(fw::kChange, "A", 1);
  EXPECT_EQ(drv->value(w, "P_D_FIRMA"), "Rådgiverne");
  OtherStation([] {
    P_D.OPPDRAG_NR = "P1";
    P_D.NAVN = "Kari Holm";
    P_D.get(P_D.PROSJEKTDELTAGER_KEY);
    P_D.FIRMA = "Nytt firma";
    P_D.put();
  });
  drv->activate(w);
  EXPECT_EQ(drv->value(w, "P_D_FIRMA"), "Nytt firma");
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
}

// Ctrl+' (the key warning 38 names) fills a field from the member this program saved last.
TEST_F(GruppeTest, TheHistoryKeyRecallsTheLastSavedMember) {
  Win w = OpenForm(fw::kInsert);
  drv->set(w, "GRU_NAVN", "Ola Nordmann");
  drv->set(w, "GRU_GRUPPEFUNKSJON", "Leder");
  drv->press(w, "OK");
  drv->waitClosed(w);
  w = OpenForm(fw::kInsert);
  EXPECT_EQ(drv->value(w, "GRU_NUMMER"), "2");
  // The key works in each of the five fields, project and group included.
  for (const char* id : {"GRU_OPPDRAG_NR", "GRU_KODE", "GRU_NUMMER", "GRU_NAVN", "GRU_GRUPPEFUNKSJON"}) {
    const ui::ControlState c = drv->control(w, id);
    EXPECT_EQ(c.kind, ui::Kind::Entry) << id;
    EXPECT_NE(std::find(c.alerts.begin(), c.alerts.end(), Key::CtrlApostrophe), c.alerts.end()) << id;
  }
  for (const char* id : {"GRU_NAVN", "GRU_GRUPPEFUNKSJON"}) drv->key(w, id, Key::CtrlApostrophe);
  EXPECT_EQ(drv->value(w, "GRU_NAVN"), "Ola Nordmann");
  EXPECT_EQ(drv->value(w, "GRU_GRUPPEFUNKSJON"), "Leder");
  EXPECT_EQ(drv->value(w, "GRU_NUMMER"), "2");  // its own number stays
  drv->press(w, "OK");
  drv->waitClosed(w);
  EXPECT_EQ(Members(), "P1:A1=Ola Nordmann P1:A2=Ola Nordmann");
}

}  // namespace
}  // namespace fwtest
