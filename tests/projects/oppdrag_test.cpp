// The global assignments: the table's filters and "Merk som ferdig", and the
// assignment form's number, right, delete question, and the renumbering or
// delete that carries the whole project with it, all or nothing.
#include "around_fixture.h"
#include "framework/procedures.h"
#include "platform/text/date.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Button::No;
using ui::Button::Ok;
using ui::Button::Yes;

const char* const kList = "Tabell globale oppdrag";
const char* const kForm = "Oppdrag";

class OppdragTest : public AroundProjectTest {
 protected:
  // The two projects differ on purpose. The first has one participant, one group type and one
  // member, which Project1 reports as "26001001:111". The second has only an address and a case
  // handler beyond what AddProject writes, and shows whether a change to the first spills over.
  void SetUp() override {
    AroundProjectTest::SetUp();
    AddProject("26001001");
    AddProject("26002001");
    Open(OPP);
    OPP.OPPDRAG_NR = "26002001";
    OPP.get(OPP.OPPDRAG_KEY1);
    OPP.ADRESSE = "Strandgaten 5";
    OPP.SAKSBEH = "VEVOZU";
    OPP.put();
    AddParticipant("26001001", "Kari Holm");
    AddType("26001001", "A", "Arkitekter");
    AddMember("26001001", "A", 1, "Kari Holm");
    Open(SBH);
    SBH.clear();
    SBH.IDENT = "VEVOZU";
    SBH.NAVN = "Vera Vozu";
    SBH.add();
  }
  // With a number, the assignment is read into the record buffer before the form is called, as a
  // list would hand it over. With an empty number the buffer is only cleared, which is what an
  // insert starts from.
  Win OpenForm(int request, const std::string& nr) {
    return Start(tav::projects::FormOppdrag, kForm, request, "", [nr] {
      OPP.clear();
      if (!nr.empty()) {
        OPP.OPPDRAG_NR = nr;
        OPP.get(OPP.OPPDRAG_KEY1);
      }
    });
  }
  // Where the first project's records are: "nr:project participant member".
  static std::string Project1() {
    std::string s;
    for (const char* nr : {"26001001", "26009001"}) {
      Open(PRO);
      PRO.OPPDRAG_NR = nr;
      PRO.get(PRO.PROSJEKT_KEY);
      // The error code is taken at once, before the reads below can replace it. Zero means that
      // the project exists.
      const bool project = st::errorCode() == 0;
      size_t parts = 0, members = 0;
      // Goes through the participants of every project and counts those under this number; the
      // members below are counted the same way.
      for (auto& p : All(P_D, P_D.PROSJEKTDELTAGER_KEY, [] { return P_D.OPPDRAG_NR.clip(); })) parts += p == nr;
      for (auto& m : All(GRU, GRU.GRUPPE_KEY, [] { return GRU.OPPDRAG_NR.clip(); })) members += m == nr;
      // A number with no records at all is left out, so an empty string means that everything is
      // gone. "26009001:010" means no project, one participant and no member under that number.
      if (project || parts || members)
        s += std::string(s.empty() ? "" : " ") + nr + ":" + std::to_string(project) + std::to_string(parts) +
             std::to_string(members);
    }
    return s;
  }
};

TEST_F(OppdragTest, ANewNumberCarriesTheWholeProject) {
  EXPECT_EQ(Project1(), "26001001:111");
  Win w = OpenForm(fw::kChange, "26001001");
  drv->set(w, "OPP_OPPDRAG_NR", "26009001");
  drv->set(w, "OPP_SAKSBEH", "VEVOZU");
  drv->press(w, "OK");
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCompleted);
  // All three kinds of record must have moved. One left behind would add a "26001001:" part to the
  // string.
  EXPECT_EQ(Project1(), "26009001:111");
}

TEST_F(OppdragTest, ARenumberingThatFailsHalfWayChangesNothing) {
  // A participant left under the new number: the move of the first
  // project's participant collides with it after the project has moved.
  AddParticipant("26009001", "Kari Holm");
  Win w = OpenForm(fw::kChange, "26001001");
  drv->set(w, "OPP_OPPDRAG_NR", "26009001");
  drv->set(w, "OPP_SAKSBEH", "VEVOZU");
  drv->press(w, "OK");
  // Three messages come in a fixed order: the failed write's own error, the question whether to
  // save again, and, after Cancel, the notice that the transaction was broken off.
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.title, "Update Operation Error");
  drv->answer(m, Ok);
  Answer("An error was experienced changing this record.  Do you want to try to save again?", ui::Button::Cancel);
  Answer("Transaksjonen er avbrudt! Forsøk igjen eller avbryt", Ok);
  EXPECT_TRUE(drv->isOpen(w));
  // The first project is whole again under its old number. The "010" is only the participant
  // planted above, not a remnant of the move.
  EXPECT_EQ(Project1(), "26001001:111 26009001:010");
  // Project1 does not look at the assignment table, so the assignment's return to its old number
  // is checked by reading it.
  Open(OPP);
  OPP.OPPDRAG_NR = "26001001";
  OPP.get(OPP.OPPDRAG_KEY1);
  EXPECT_EQ(st::errorCode(), 0);
  // The form still holds the unsaved number, so cancelling asks first, unlike the untouched form
  // in a later test.
  drv->press(w, "CANCEL");
  Answer("Are you sure you want to cancel?", Yes);
  drv->waitClosed(w);
}

TEST_F(OppdragTest, ADeleteAsksAndThenTakesTheProjectWithIt) {
  const std::string question =
      "Å slette det \"globale\" oppdraget kan ha innvirkning på andre programmer fra Lumo|som også er knyttet til "
      "oppdraget. Ønsker du fortsatt å slette oppdraget?";
  Win w = OpenForm(fw::kDelete, "26001001");
  EXPECT_EQ(drv->text(w, "ACTIONMESSAGE"), "Posten vil bli slettet");
  drv->press(w, "OK");
  ui::Request q = drv->waitMessage();
  EXPECT_EQ(q.text, question);
  // No is the default, so a hasty Enter does not delete the project.
  EXPECT_EQ(q.defaultButton, No);
  drv->answer(q, No);
  EXPECT_EQ(Project1(), "26001001:111");
  // The form stayed open after No, so the same window can ask again.
  drv->press(w, "OK");
  Answer(question, Yes);
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCompleted);
  EXPECT_EQ(Project1(), "");
  // Only the deleted assignment may be gone; the second one must survive.
  EXPECT_EQ(Joined(All(OPP, OPP.OPPDRAG_KEY1, [] { return OPP.OPPDRAG_NR.clip(); })), "26002001");
}

TEST_F(OppdragTest, AnyoneAddsOnlyTheAdministratorChanges) {
  Glo_Ident = "ANDRE";
  Win w = OpenForm(fw::kInsert, "");
  const std::string year = std::to_string(tav::Year(tav::Today()));
  // A new assignment starts with the last two digits of the year as its number, for example "26"
  // in 2026, for the user to complete.
  EXPECT_EQ(drv->value(w, "OPP_OPPDRAG_NR"), year.substr(2));
  // This number belongs to the second project from SetUp. After the refusal the form is still
  // open, and another number is enough to save.
  drv->set(w, "OPP_OPPDRAG_NR", "26002001");
  drv->set(w, "OPP_SAKSBEH", "VEVOZU");
  drv->press(w, "OK");
  Answer("Adding this record creates a duplicate entry for the key:Nøkkel på oppdrag nr", Ok);
  drv->set(w, "OPP_OPPDRAG_NR", "26003001");
  drv->press(w, "OK");
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCompleted);
  OPP.OPPDRAG_NR = "26003001";
  OPP.get(OPP.OPPDRAG_KEY1);
  EXPECT_EQ(OPP.REG_IDENT.clip(), "ANDRE");

  outcome = std::make_shared<Outcome>();
  // This request ends in a refusal and no form, so the thread is started directly and not through
  // OpenForm, which is given a window caption. The lambda holds its own reference to the outcome.
  tav::START([o = outcome] {
    OpenFiles f{File_Oppdrag};
    OPP.OPPDRAG_NR = "26003001";
    OPP.get(OPP.OPPDRAG_KEY1);
    Thr_Request = fw::kChange;
    tav::projects::FormOppdrag();
    o->response = Thr_Response;
  });
  Answer("Krav til å være Systemansvarlig", Ok);
}

// The year filled in by the form itself must not count as a change by the user, or Cancel would
// ask a question here.
TEST_F(OppdragTest, AnUntouchedNewAssignmentClosesWithoutAQuestion) {
  Win w = OpenForm(fw::kInsert, "");
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCancelled);
}

TEST_F(OppdragTest, TheTableFiltersAndMarksAssignmentsFinished) {
  // With 0 the list shows finished assignments too. The check box further down sets the same
  // variable and hides them.
  GLO_IKKEAVSLUTTET = 0;
  Win w = Start(tav::projects::BrowseOppdrag, kList);
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"26001001", "26002001"}));
  EXPECT_EQ(drv->rows(w, "BROWSE_1")[0][2], "Skole 26001001");  // the case below the place
  drv->set(w, "LOC_FILTER", "STRANDGATEN");                       // the address, any case
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"26002001"}));
  drv->set(w, "LOC_FILTER", "");
  drv->choose(w, "BROWSE_1", 1);
  drv->press(w, "FERDIG_BUTTON");
  Open(OPP);
  OPP.OPPDRAG_NR = "26001001";
  OPP.get(OPP.OPPDRAG_KEY1);
  EXPECT_EQ(OPP.FERDIG_DATO.get(), tav::Today());
  // The mark shows in the list at once, as another icon in the fourth column.
  EXPECT_EQ(drv->control(w, "BROWSE_1").list.rows[0][3].icon, 2);
  drv->check(w, "GLO_IKKEAVSLUTTET", true);
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"26002001"}));
  drv->check(w, "GLO_IKKEAVSLUTTET", false);
  // The finished row is visible again only because the box was cleared, so row 1 is once more
  // 26001001. The button works as a switch, and the second press empties the date.
  drv->choose(w, "BROWSE_1", 1);
  drv->press(w, "FERDIG_BUTTON");  // and back
  // The buffer still holds the copy with today's date, so the record must be read again before the
  // check.
  OPP.get(OPP.OPPDRAG_KEY1);
  EXPECT_EQ(OPP.FERDIG_DATO.get(), 0);
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
  GLO_IKKEAVSLUTTET = 0;
}

// The row is read again as the button is pressed: another station's change
// made meanwhile is kept, not written over with the list's copy.
TEST_F(OppdragTest, MarkingFinishedKeepsAnotherStationsChange) {
  GLO_IKKEAVSLUTTET = 0;
  Win w = Start(tav::projects::BrowseOppdrag, kList);
  drv->choose(w, "BROWSE_1", 1);
  // The change is made after the row is chosen, so the list's own copy still has the old case text
  // when the button is pressed.
  OtherStation([] {
    OPP.OPPDRAG_NR = "26001001";
    OPP.get(OPP.OPPDRAG_KEY1);
    OPP.SAK = "Barnehage";
    OPP.put();
  });
  drv->press(w, "FERDIG_BUTTON");
  EXPECT_FALSE(drv->pending());
  Open(OPP);
  OPP.OPPDRAG_NR = "26001001";
  OPP.get(OPP.OPPDRAG_KEY1);
  EXPECT_EQ(OPP.FERDIG_DATO.get(), tav::Today());
  EXPECT_EQ(OPP.SAK.clip(), "Barnehage");
  // The list must also show the other station's text, not just leave it intact in the file.
  EXPECT_EQ(drv->rows(w, "BROWSE_1")[0][2], "Barnehage");
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

// "Lukk" in a look-up answers 2 with the highlighted assignment read again.
TEST_F(OppdragTest, CloseInALookUpReadsTheHighlightedRow) {
  // The look-up opens at 26002001, so row 1 is chosen to make the highlighted row differ from the
  // starting one. The answer can then come only from the highlight.
  GLO_OPPDRAG_NR = "26002001";
  Win w = Start(tav::projects::BrowseOppdrag, kList, fw::kSelect, "", {}, [] { return OPP.OPPDRAG_NR.clip(); });
  drv->choose(w, "BROWSE_1", 1);
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCancelled);
  EXPECT_EQ(outcome->text, "26001001");
}

// The list's keys reach the form with the highlighted assignment (a new one
// for Insert).
struct KeyCase {
  const char* name;
  ui::Key key;
  const char* action;
  bool highlighted;  // the form holds the highlighted assignment
};
const KeyCase kKeys[] = {
    {"InsertAdds", ui::Key::Insert, "Ny post vil bli lagret", false},
    {"CtrlEnterChanges", ui::Key::CtrlEnter, "Posten vil bli endret", true},
    {"DeleteDeletes", ui::Key::Delete, "Posten vil bli slettet", true},
};

class OppdragKeys : public OppdragTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(OppdragKeys, OpenTheFormForTheirRequest) {
  Win w = Start(tav::projects::BrowseOppdrag, kList);
  drv->choose(w, "BROWSE_1", 2);
  drv->key(w, "BROWSE_1", GetParam().key);
  Win f = drv->waitWindow(kForm);
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), GetParam().action);
  // Compared as true or false, so that the Insert case also proves something: its form must not
  // hold the highlighted number.
  EXPECT_EQ(drv->value(f, "OPP_OPPDRAG_NR") == "26002001", GetParam().highlighted);
  drv->press(f, "CANCEL");
  drv->waitClosed(f);
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
  EXPECT_EQ(Project1(), "26001001:111");
}
INSTANTIATE_TEST_SUITE_P(Keys, OppdragKeys, ::testing::ValuesIn(kKeys),
                         [](const auto& i) { return std::string(i.param.name); });

// The thumb stands for numbers spread between the first and the last: a
// middle position lands inside, the ends on the first and last row.
TEST_F(OppdragTest, TheThumbPositionsByNumber) {
  GLO_IKKEAVSLUTTET = 0;
  Open(OPP);
  // Adds 26100001 to 26100040, which leaves a wide gap after 26002001. Halfway between the first
  // and last number is about 26050520, where no row exists.
  for (int i = 1; i <= 40; ++i) {
    OPP.clear();
    OPP.OPPDRAG_NR = std::to_string(26100000 + i);
    OPP.add();
  }
  Win w = Start(tav::projects::BrowseOppdrag, kList);
  drv->dragThumb(w, "BROWSE_1", 100);
  EXPECT_EQ(Current(w, "BROWSE_1"), "26100040");
  drv->dragThumb(w, "BROWSE_1", 50);
  const std::string middle = Current(w, "BROWSE_1");
  // The numbers are equally long, so comparing them as text gives their numeric order. Together
  // the bounds allow only 26100001 to 26100039.
  EXPECT_GT(middle, "26002001");
  EXPECT_LT(middle, "26100040");
  drv->dragThumb(w, "BROWSE_1", 0);
  EXPECT_EQ(Current(w, "BROWSE_1"), "26001001");
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
}

TEST_F(OppdragTest, ALookUpOpensAtTheCurrentProject) {
  GLO_OPPDRAG_NR = "26002001";
  // The buffer is primed with the other assignment on purpose: the current project in
  // GLO_OPPDRAG_NR must decide where the list opens.
  Win w = Start(tav::projects::BrowseOppdrag, kList, fw::kSelect, "", [] { OPP.OPPDRAG_NR = "26001001"; },
                [] { return OPP.OPPDRAG_NR.clip(); });
  EXPECT_EQ(Current(w, "BROWSE_1"), "26002001");
  drv->press(w, "SELECT_2");
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCompleted);
  EXPECT_EQ(outcome->text, "26002001");
}

}  // namespace
}  // namespace fwtest
