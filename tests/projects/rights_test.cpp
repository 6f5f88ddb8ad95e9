// Who may edit around a project: the administrator, the project's leader,
// a member of the project and anyone else, against every window here that
// checks a right. A refusal says why and edits nothing; a refused list
// stays open. The forms' action texts, in their own words (typing slips
// included), on the form and in the frame's status bar.
#include <chrono>
#include <thread>

#include "around_fixture.h"
#include "wait_until.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Key;

// Checks who may edit in seven windows, by running each of them as four different users, and then
// checks the action texts of the project forms. The fixture stores the records, a prime function
// loads the one a window opens on, and the window runs on a thread of its own while the test
// drives it through drv. Lists and forms are tested differently: a refused list stays open without
// editing, while a refused form ends as cancelled. The kWindows and kPeople tables are combined,
// so a new entry in either adds a whole row of cases.
enum class Kind { EditList, Form };

struct Window {
  const char* name;
  Kind kind;
  void (*procedure)();
  const char* caption;
  // Puts the record of P1 the form opens on into the thread's buffers
  // (with the caller's project in the Prosjekt buffer).
  void (*prime)();
  // The message expected for a user without the right; it is answered with Ok.
  const char* refusal;
  bool leaderAndMember;  // the member right (else the administrator's "S")
};

void ReadProject() {
  PRO.OPPDRAG_NR = "P1";
  PRO.get(PRO.PROSJEKT_KEY);
}
void PrimeGruppe() {
  ReadProject();
  GRU.OPPDRAG_NR = "P1";
  GRU.KODE = "A";
  GRU.NUMMER = 1;
  GRU.get(GRU.GRUPPE_KEY);
}
void PrimeDeltaker() {
  ReadProject();
  P_D.OPPDRAG_NR = "P1";
  P_D.NAVN = "Kari Holm";
  P_D.get(P_D.PROSJEKTDELTAGER_KEY);
}
void PrimeFramdrift() {
  ReadProject();
  FRA.OPPDRAG_NR = "P1";
  FRA.FASE_NR = "F1";
  FRA.get(FRA.FRAMDRIFT_KEY);
}
// Reads only the assignment and leaves the Prosjekt buffer alone; the window it serves asks for
// the administrator's right, not for a place in the project.
void PrimeOppdrag() {
  OPP.OPPDRAG_NR = "P1";
  OPP.get(OPP.OPPDRAG_KEY1);
}
void PrimeFinans() {
  ReadProject();
  FIN.OPPDRAG_NR = "P1";
  FIN.KONTO = "10";
  FIN.LNR = 1;
  FIN.get(FIN.FINANS_L_KEY);
}
// For the lists, which open on no particular record and need only the project.
void PrimeNothing() { ReadProject(); }

const char* const kMember = "Krav til å være Prosjektmedarbeider";
const char* const kSystem = "Krav til å være Systemansvarlig";
const Window kWindows[] = {
    {"BrowseGruppetype", Kind::EditList, tav::projects::BrowseGruppetype, "Tabell gruppetype", PrimeNothing, kMember,
     true},
    {"FormGruppe", Kind::Form, tav::projects::FormGruppe, "Skjema gruppe", PrimeGruppe, kMember, true},
    {"FormProsjektdeltaker", Kind::Form, tav::projects::FormProsjektdeltaker, "Skjema prosjektdeltager",
     PrimeDeltaker, kMember, true},
    {"FormFramdrift", Kind::Form, tav::projects::FormFramdrift, "Skjema framdrift", PrimeFramdrift, kMember, true},
    {"FormFinans", Kind::Form, tav::projects::FormFinans, "Finansiering [P1]", PrimeFinans, kMember, true},
    {"FormOppdrag", Kind::Form, tav::projects::FormOppdrag, "Oppdrag", PrimeOppdrag, kSystem, false},
    {"BrowseOppdr_a", Kind::EditList, tav::projects::BrowseOppdr_a, "Tabell oppdragsart", PrimeNothing, kSystem,
     false},
};

struct Who {
  const char* ident;
  bool leaderOrMember;
};
// The flag tells whether leading or belonging to the project is enough. VEVOZU passes everywhere
// by name, whatever the flag says.
const Who kPeople[] = {{"VEVOZU", true}, {"LEDER", true}, {"MEDLEM", true}, {"ANDRE", false}};

class Rights : public AroundProjectTest,
               public ::testing::WithParamInterface<std::tuple<Window, Who>> {
 protected:
  // Stores the records the prime functions fetch, so the keys here and there must agree: phase F1,
  // group member A number 1, and financing account 10 with line number 1.
  void SetUp() override {
    AroundProjectTest::SetUp();
    AddProject("P1");
    AddType("P1", "A", "Arkitekter");
    AddParticipant("P1", "Kari Holm");
    AddMember("P1", "A", 1, "Kari Holm");
    Open(FRA);
    FRA.clear();
    FRA.OPPDRAG_NR = "P1";
    FRA.FASE_NR = "F1";
    FRA.add();
    Open(O_A);
    O_A.clear();
    O_A.OPPDR_A_NR = "100";
    O_A.add();
    Open(FIN);
    FIN.clear();
    FIN.OPPDRAG_NR = "P1";
    FIN.KONTO = "10";
    FIN.LNR = 1;
    FIN.BELOP = 500;
    FIN.add();
  }
};

TEST_P(Rights, OnlyThoseWithTheRightEdit) {
  const auto& [win, who] = GetParam();
  // LEDER on FormGruppe is allowed, since both flags are true, but refused on FormOppdrag, where
  // leaderAndMember is false. ANDRE is refused everywhere. Over the 28 combinations this gives 17
  // allowed and 11 refused.
  const bool allowed = std::string(who.ident) == "VEVOZU" || (win.leaderAndMember && who.leaderOrMember);
  Glo_Ident = who.ident;
  // The program's current project is another: each window checks the
  // project it shows or edits.
  GLO_OPPDRAG_NR = "P2";
  if (win.kind == Kind::EditList) {
    Win w = Start(win.procedure, win.caption, 0, "P1", win.prime);
    // Insert is the attempt to edit: the list itself opens for everyone, and the right is tested
    // only at this key.
    drv->key(w, "BROWSE_1", Key::Insert);
    if (allowed) {
      // A row other than 0 means that editing in the list has begun; Esc then leaves it so that
      // the list can be closed normally.
      EXPECT_NE(drv->control(w, "BROWSE_1").list.edit.row, 0);
      drv->edit(w, "BROWSE_1", "", Key::Esc);
    } else {
      Answer(win.refusal, ui::Button::Ok);
      // After the refusal no row may be in edit, and the list must still be there for reading.
      EXPECT_EQ(drv->control(w, "BROWSE_1").list.edit.row, 0);
      EXPECT_TRUE(drv->isOpen(w));
    }
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
    return;
  }
  outcome = std::make_shared<Outcome>();
  // The thread holds its own share of the outcome, so the object survives even if the test gives
  // up early. The window entry is copied for the same reason.
  tav::START([o = outcome, win] {
    OpenFiles held{File_Prosjekt, File_Gruppe, File_Prosjektdeltaker, File_Framdrift, File_Oppdrag, File_Finans};
    Thr_Oppdrag_Nr = "P1";
    win.prime();
    Thr_Request = fw::kChange;
    win.procedure();
    // Stored before done is set, because the test reads the response as soon as it sees done.
    o->response = Thr_Response;
    o->done = true;
  });
  if (allowed) {
    Win w = drv->waitWindow(win.caption);
    drv->press(w, "CANCEL");
    drv->waitClosed(w);
  } else {
    // No window is waited for here, as the refusal comes in place of the form.
    Answer(win.refusal, ui::Button::Ok);
  }
  ASSERT_TRUE(tav::testing::WaitUntil([&] { return outcome->done.load(); }));
  // Both ways end alike: an allowed user pressed CANCEL, and a refused form reports itself
  // cancelled too.
  EXPECT_EQ(outcome->response, fw::kCancelled);
}

INSTANTIATE_TEST_SUITE_P(Matrix, Rights, ::testing::Combine(::testing::ValuesIn(kWindows), ::testing::ValuesIn(kPeople)),
                         [](const auto& i) {
                           // Builds names such as FormGruppe_LEDER, which must be unique within
                           // the suite; two entries of one window would need different names.
                           return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).ident;
                         });

void PrimeMedarbeider() {
  ReadProject();
  MED.OPPDRAG_NR = "P1";
  MED.IDENT = "MEDLEM";
  MED.get(MED.MEDARBEIDER_KEY);
}
// Clears the record and sets only the project number, so the form starts on a blank financing line
// that already belongs to P1.
void PrimeNewFinans() {
  ReadProject();
  FIN.clear();
  FIN.OPPDRAG_NR = "P1";
}
// A new project has neither a record nor an assignment yet, so both buffers start empty.
void PrimeNewProsjekt() {
  PRO.clear();
  OPP.clear();
}

// Each form of a project's data says what it will do in its own words, and
// shows that text in zone 2 of the frame's status bar while it is open,
// taking it away when it closes.
TEST_F(Rights, TheFormsActionTextStandsInTheStatusZoneWhileTheyAreOpen) {
  // The test is a plain TEST_F on the parameterised fixture, so it has no parameter and must not
  // call GetParam; its cases stand in this table instead.
  struct Case {
    const char* name;
    void (*procedure)();
    const char* caption;
    void (*prime)();
    int request;
    const char* text;
  } const cases[] = {
      {"FormProsjekt", tav::projects::FormProsjekt, "Skjema Prosjekt", PrimeNewProsjekt, fw::kInsert,
       "Ny post vil bli lagret"},
      {"FormProsjekt", tav::projects::FormProsjekt, "Skjema Prosjekt", ReadProject, fw::kChange,
       "Posten vil bli endret"},
      {"FormProsjekt", tav::projects::FormProsjekt, "Skjema Prosjekt", ReadProject, fw::kDelete,
       "Tast OK for å slette posten"},
      {"FormMedarbeider", tav::projects::FormMedarbeider, "Skjema medarbeider", PrimeMedarbeider, fw::kChange,
       "Posten vil bli endret"},
      {"FormFinans", tav::projects::FormFinans, "Finansiering [P1]", PrimeFinans, fw::kChange,
       "Posten vil bli endret"},
      {"FormFinans", tav::projects::FormFinans, "Finansiering [P1]", PrimeNewFinans, fw::kInsert,
       "Ny post vil blli lagret"},
      {"FormFinans", tav::projects::FormFinans, "Finansiering [P1]", PrimeFinans, fw::kDelete,
       "Tast Ok for å slette!"},
      {"FormGruppe", tav::projects::FormGruppe, "Skjema gruppe", PrimeGruppe, fw::kChange, "Posten vil bli endret"},
      {"FormProsjektdeltaker", tav::projects::FormProsjektdeltaker, "Skjema prosjektdeltager", PrimeDeltaker,
       fw::kChange, "Posten vil bli endret"},
      {"FormFramdrift", tav::projects::FormFramdrift, "Skjema framdrift", PrimeFramdrift, fw::kChange,
       "Posten vil blli endret"},
      {"FormOppdrag", tav::projects::FormOppdrag, "Oppdrag", PrimeOppdrag, fw::kChange, "Posten vil bli endret"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    outcome = std::make_shared<Outcome>();
    // The case is copied into the thread, which therefore does not depend on the test's local
    // table.
    tav::START([c] {
      OpenFiles held{File_Prosjekt, File_Gruppe, File_Prosjektdeltaker, File_Framdrift,
                     File_Oppdrag,  File_Finans, File_Medarbeider};
      Thr_Oppdrag_Nr = "P1";
      c.prime();
      Thr_Request = c.request;
      c.procedure();
    });
    Win w = drv->waitWindow(c.caption);
    // Compared letter for letter, so the spelling "blli" in two of the cases has to match what
    // those forms show.
    EXPECT_EQ(drv->text(w, "ACTIONMESSAGE"), c.text);
    EXPECT_EQ(drv->frameStatus(2), c.text);
    // Cancelling may bring up questions; they are answered with No until none is pending, and only
    // then can the window be expected to close.
    drv->press(w, "CANCEL");
    while (drv->pending()) drv->answer(drv->waitMessage(), ui::Button::No);
    drv->waitClosed(w);
    EXPECT_EQ(drv->frameStatus(2), "") << "the text went with the form";
  }
}

}  // namespace
}  // namespace fwtest
