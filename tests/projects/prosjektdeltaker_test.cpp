// The participants of a project: which project the list shows and how the
// user moves it, the mail button, contacts and contract parties dropped in
// from lists on other threads, and the form's fills, sends and cascades.
#include "around_fixture.h"
#include "contracts/integrity_window.h"
#include "framework/procedures.h"
#include "platform/os/document.h"
#include "platform/text/date.h"
#include "platform/ui/window.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Ev;
using ui::Key;

const char* const kList = "Tabell prosjektdeltagere";
const char* const kForm = "Skjema prosjektdeltager";

// A list that drags one row as `dragId`, setting the drag variables as the
// real contact and contract-party lists do.
void SourceList(std::string caption, std::string dragId, std::string project, std::string data) {
  ui::Window w(caption);
  ui::ListFormat f;
  f.add({"Nr", 15});
  w.list("LIST", f, 5).rows({ui::Row{ui::Cell{data}}}).select(1).dragId(dragId);
  // The loop serves the window until it closes. The drag variables are set before the value is
  // handed over, so that they are in place when the receiving list looks at the drop.
  while (auto ev = w.accept())
    if (ev->is(Ev::Drag, "LIST")) {
      GLO_DragListe = dragId;
      GLO_DragOppdrag_Nr = project;
      w.dropValue(data);
    }
}

class ProsjektdeltakerTest : public AroundProjectTest {
 protected:
  // The contract procedures are registered because the form opens the list of contract parties,
  // and the recording service catches the mail links so that no mail program starts. The
  // participants cover each choice of address: Kari has an internal and an ordinary one, Ola only
  // the ordinary one, Per none.
  void SetUp() override {
    AroundProjectTest::SetUp();
    tav::contracts::RegisterContractsProcedures();
    tav::os::setDocumentService(&documents);
    AddProject("P1");
    AddProject("P2");
    AddParticipant("P1", "Kari Holm", "Rådgiverne");
    // AddParticipant leaves the new record current, so the fields set here are written to it by
    // put.
    P_D.LOKAL_EMAIL = "kari@intern.no";
    P_D.EMAIL = "kari@firma.no";
    P_D.put();
    AddParticipant("P1", "Ola Nordmann", "Tegnestua");
    P_D.EMAIL = "ola@tegnestua.no";
    P_D.put();
    AddParticipant("P1", "Per Uten", "Ingen post");
    AddParticipant("P2", "Eva Berg", "Byggherren");
  }
  void TearDown() override {
    // The service is a member of this fixture, so the global pointer to it is taken away before
    // the object is destroyed.
    tav::os::setDocumentService(nullptr);
    AroundProjectTest::TearDown();
  }
  Win OpenList(const std::string& project) { return Start(tav::projects::BrowseProsjektdeltaker, kList, 0, project); }
  // The form for participant `name` of P1 with `request`.
  Win OpenForm(int request, const std::string& name, std::function<void()> more = {}) {
    return Start(tav::projects::FormProsjektdeltaker, kForm, request, "P1", [name, more] {
      OpenFiles f{File_Prosjektdeltaker};
      P_D.clear();
      P_D.OPPDRAG_NR = "P1";
      P_D.NAVN = name;
      if (!name.empty()) {
        // Under watch, as the list reads the participant it hands over.
        P_D.get(P_D.PROSJEKTDELTAGER_KEY);
        // The read by key finds the record, and its position is kept so that the same record can
        // be read again after watch. Only then can the form's save notice that another station has
        // changed it in between.
        const auto pos = P_D.position();
        P_D.watch();
        P_D.reget(pos);
      }
      // Runs last, on the form's thread, so that a test can leave other records in that thread's
      // buffers before the form opens.
      if (more) more();
    });
  }
  static std::string Participants() {
    return Joined(All(P_D, P_D.PROSJEKTDELTAGER_KEY,
                      [] { return P_D.OPPDRAG_NR.clip() + ":" + P_D.NAVN.clip() + "/" + P_D.FIRMA.clip(); }));
  }
  static std::string Contacts() {
    return Joined(All(FRB, FRB.FORBINDELSESE_KEY,
                      [] { return FRB.NAVN.clip() + "/" + FRB.FIRMA.clip() + "/" + FRB.URL.clip(); }));
  }
  static void AddContact(const std::string& name, const std::string& firm, const std::string& url) {
    Open(FRB);
    FRB.clear();
    FRB.NAVN = name;
    FRB.FIRMA = firm;
    FRB.TELEFON = "55 00 00 00";
    FRB.URL = url;
    FRB.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  std::string Opened() {
    auto r = documents.requests();
    documents.clear();
    return r.empty() ? "<none>" : r.back().target;
  }
  tav::os::RecordingDocumentService documents;
};

TEST_F(ProsjektdeltakerTest, TheListsProjectMovesOnItsOwnThreadOnly) {
  // The global project and the project passed in differ on purpose. With "Main" as the caller the
  // list takes the global one, P1, and clears the caller so that it counts for one opening only.
  GLO_OPPDRAG_NR = "P1";
  GLO_KALLER = "Main";
  Win w = OpenList("P2");
  EXPECT_EQ(GLO_KALLER.clip(), "");
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"Kari Holm", "Ola Nordmann", "Per Uten"}));
  EXPECT_EQ(drv->rows(w, "BROWSE_1")[0], (std::vector<std::string>{"Kari Holm", "Rådgiverne"}));  // two lines
  EXPECT_EQ(drv->value(w, "LOC_SAK"), "Skole P1");
  drv->set(w, "THR_OPPDRAG_NR", "P2");
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"Eva Berg"}));
  EXPECT_EQ(drv->value(w, "LOC_SAK"), "Skole P2");
  // Changing the project in the window moves the list but leaves the global project alone.
  EXPECT_EQ(GLO_OPPDRAG_NR.clip(), "P1");
  // The text is found in the firm, "Byggherren", and not in the name, and the case of the letters
  // does not matter.
  drv->set(w, "LOC_FILTER", "bygg");  // over the whole record
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"Eva Berg"}));
  // Only "Tegnestua" in P1 would match, so an empty list shows that the filter stays within the
  // chosen project. With no row to act on, the buttons that need one are disabled.
  drv->set(w, "LOC_FILTER", "tegne");
  EXPECT_TRUE(drv->rows(w, "BROWSE_1").empty());
  EXPECT_TRUE(drv->disabled(w, "CHANGE_3"));
  EXPECT_TRUE(drv->disabled(w, "EMAILBUTTON"));
  drv->press(w, "CLOSE");
  drv->waitClosed(w);
  EXPECT_EQ(outcome->text, "P2");
}

// Opened from the menu, on a thread whose buffers hold no project, the list
// hands its form the participant's project: the leader and a member edit,
// others are refused as before. An empty list's new participant too.
TEST_F(ProsjektdeltakerTest, TheLeaderAndMembersEditTheParticipantsOfTheirProject) {
  // With no row to take a project from, Insert in P3 must get it from the list itself.
  AddProject("P3");  // no participants yet
  struct Case {
    const char* who;
    const char* project;
    const char* button;
    bool opens;
  } const cases[] = {
      {"LEDER", "P1", "CHANGE_3", true},  {"LEDER", "P1", "INSERT_3", true}, {"LEDER", "P1", "DELETE_3", true},
      {"LEDER", "P3", "INSERT_3", true},  {"MEDLEM", "P1", "CHANGE_3", true}, {"ANDRE", "P1", "CHANGE_3", false},
      {"ANDRE", "P3", "INSERT_3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.who) + " " + c.project + " " + c.button);
    Glo_Ident = c.who;
    GLO_OPPDRAG_NR = c.project;
    // Set again in every round, because the list clears it when it opens. Without it the empty
    // project passed below would not be replaced by the global one.
    GLO_KALLER = "Main";
    Win w = OpenList("");
    drv->press(w, c.button);
    if (c.opens) {
      Win f = drv->waitWindow(kForm);
      drv->press(f, "CANCEL");
      drv->waitClosed(f);
    } else {
      Answer("Krav til å være Prosjektmedarbeider", ui::Button::Ok);
    }
    // Holds for both outcomes: neither a cancelled form nor an answered refusal may leave a
    // further message behind.
    EXPECT_FALSE(drv->pending());
    drv->press(w, "CLOSE");
    drv->waitClosed(w);
  }
}

TEST_F(ProsjektdeltakerTest, TheMailButtonWritesToTheInternalAddressFirst) {
  Win w = OpenList("P1");
  struct Case {
    int row;
    const char* link;  // nullptr: the button is disabled
  } cases[] = {
      {1, "mailto:kari%40intern.no?subject=Bergen-Skole%20P1"},
      {2, "mailto:ola%40tegnestua.no?subject=Bergen-Skole%20P1"},
      {3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    drv->choose(w, "BROWSE_1", c.row);
    EXPECT_EQ(drv->disabled(w, "EMAILBUTTON"), c.link == nullptr);
    if (c.link) {
      drv->press(w, "EMAILBUTTON");
      std::string got = Opened();
      // The address's "@" may stand as it is.
      for (size_t at; (at = got.find('@')) != std::string::npos;) got.replace(at, 1, "%40");
      // Any "@" has been turned into "%40" by now, so both ways of writing the address pass. The
      // loop ends because the replacement contains no "@".
      EXPECT_EQ(got, c.link);
    }
  }
}

// Contacts come from the contact register (no project), contract parties
// from any project: the new participant belongs to the list's project.
struct DropCase {
  const char* name;
  const char* dragId;
  const char* project;  // the dragged row's project
  const char* data;
  // A null pointer means that no form may open, while an empty text means that the form opens with
  // a blank name. The two must not be mixed up.
  const char* shownName;
  const char* shownFirm;
};
const DropCase kDrops[] = {
    {"Contact", "FrbList", "", "Siri Vik", "Siri Vik", "Vik Rør"},
    {"PartyWithoutContactPerson", "K_pList", "P2", "K9", "", "Kappa Tak"},
    {"Unknown", "FrbList", "", "Ingen", nullptr, nullptr},
};

class ProsjektdeltakerDrops : public ProsjektdeltakerTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(ProsjektdeltakerDrops, ADroppedRowOpensANewParticipantOfTheListsProject) {
  const DropCase& c = GetParam();
  AddContact("Siri Vik", "Vik Rør", "www.vik.no");
  // The party belongs to P2 while the list shows P1, so a form that took the dragged row's project
  // would be caught. It has no contact person, which leaves the participant's name blank.
  Open(K_P);
  K_P.clear();
  K_P.OPPDRAG_NR = "P2";
  K_P.KONTR_P_NR = "K9";
  K_P.KONTR_PART = "Kappa Tak";
  K_P.EMAIL = "post@kappa.no";
  K_P.add();
  Win w = OpenList("P1");
  // The case is copied into the lambda, since the source list runs on a thread of its own.
  tav::START([c] { SourceList("Kilde", c.dragId, c.project, c.data); });
  Win source = drv->waitWindow("Kilde");
  drv->drag(source, "LIST", 1, w, "BROWSE_1");
  // The drop must clear the dragged project, or it could be taken for that of a later drag.
  EXPECT_EQ(GLO_DragOppdrag_Nr.clip(), "");
  if (!c.shownName) {
    // Just the list and the source window are left, as the dragged name matches no contact.
    EXPECT_EQ(drv->windows().size(), 2u);  // no form
    return;
  }
  Win f = drv->waitWindow(kForm);
  EXPECT_EQ(drv->value(f, "P_D_OPPDRAG_NR"), "P1");
  EXPECT_EQ(drv->value(f, "P_D_NAVN"), c.shownName);
  EXPECT_EQ(drv->value(f, "P_D_FIRMA"), c.shownFirm);
  // Typed in both cases, as the contract party gives no name and the project and name together
  // make up the key.
  drv->set(f, "P_D_NAVN", "Ny Deltager");
  drv->press(f, "OK");
  drv->waitClosed(f);
  // After the save the list stands on the new participant.
  EXPECT_EQ(Current(w, "BROWSE_1"), "Ny Deltager");
  EXPECT_NE(Participants().find(std::string("P1:Ny Deltager/") + c.shownFirm), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sources, ProsjektdeltakerDrops, ::testing::ValuesIn(kDrops),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ProsjektdeltakerTest, ARenameCarriesToTheGroupMembersAndADeleteTakesThem) {
  AddType("P1", "A", "Arkitekter");
  AddMember("P1", "A", 1, "Ola Nordmann");
  AddMember("P1", "A", 2, "Kari Holm");
  // Members refer to participants by name within a project, so the same name in P2 shows whether
  // the cascade is limited to the form's project.
  AddMember("P2", "A", 1, "Ola Nordmann");  // another project's namesake stays
  Win f = OpenForm(fw::kChange, "Ola Nordmann");
  drv->set(f, "P_D_NAVN", "Ola Vik");
  drv->press(f, "OK");
  // No message is expected here. If one comes, its text goes into the test report, which says more
  // than a window that fails to close.
  if (drv->pending()) {
    auto m = drv->waitMessage();
    ADD_FAILURE() << m.title << ": " << m.text;
  }
  drv->waitClosed(f);
  EXPECT_EQ(Members(), "P1:A1=Ola Vik P1:A2=Kari Holm P2:A1=Ola Nordmann");
  // The participant is now found under the new name, and the delete must take the member that was
  // renamed with it.
  f = OpenForm(fw::kDelete, "Ola Vik");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(outcome->response, fw::kCompleted);
  EXPECT_EQ(Members(), "P1:A2=Kari Holm P2:A1=Ola Nordmann");
  EXPECT_EQ(Participants().find("Ola Vik"), std::string::npos);
}

TEST_F(ProsjektdeltakerTest, ANewParticipantIsStampedAndASecondOfTheSameNameRefused) {
  Win f = OpenForm(fw::kInsert, "");
  drv->set(f, "P_D_NAVN", "Siri Vik");
  drv->press(f, "OK");
  drv->waitClosed(f);
  // Read back from the file, as the user and date are stamped when the form saves and are not
  // typed in.
  Open(P_D);
  P_D.OPPDRAG_NR = "P1";
  P_D.NAVN = "Siri Vik";
  P_D.get(P_D.PROSJEKTDELTAGER_KEY);
  EXPECT_EQ(P_D.REG_IDENT.clip(), "VEVOZU");
  EXPECT_EQ(P_D.REG_DATO.get(), tav::Today());
  // The same name in the same project breaks the unique key. The form must stay open with what was
  // typed, so cancelling it asks about the unsaved changes.
  f = OpenForm(fw::kInsert, "");
  drv->set(f, "P_D_NAVN", "Siri Vik");
  drv->press(f, "OK");
  Answer("Adding this record creates a duplicate entry for the key:P_d:Prosjektdeltager_Key", ui::Button::Ok);
  EXPECT_TRUE(drv->isOpen(f));
  drv->press(f, "CANCEL");
  Answer("Do you want to save the changes to this record?", ui::Button::No);
  drv->waitClosed(f);
}

TEST_F(ProsjektdeltakerTest, FillsFromAContactOverwriteTheName) {
  AddContact("Siri Vik", "Vik Rør", "www.vik.no");
  Win f = OpenForm(fw::kChange, "Per Uten");
  // The beginning of a name is enough: the look-up opens at "Siri Vik", and Select takes it
  // without any row being chosen first.
  drv->set(f, "P_D_NAVN", "Siri");
  drv->press(f, "FORBINDELSE_BUTTON");
  Win contacts = drv->waitWindow("Tabell forbindelser");
  drv->press(contacts, "SELECT");
  drv->waitClosed(contacts);
  EXPECT_EQ(drv->value(f, "P_D_NAVN"), "Siri Vik");
  EXPECT_EQ(drv->value(f, "P_D_FIRMA"), "Vik Rør");
  EXPECT_EQ(drv->value(f, "P_D_TELEFON"), "55 00 00 00");
  drv->press(f, "OK");
  drv->waitClosed(f);
  // Still three participants in P1: the fill and save renamed Per Uten and did not add a fourth.
  EXPECT_EQ(Participants(), "P1:Kari Holm/Rådgiverne P1:Ola Nordmann/Tegnestua P1:Siri Vik/Vik Rør P2:Eva Berg/Byggherren");
}

TEST_F(ProsjektdeltakerTest, FillsFromAContractPartyOverwriteTheName) {
  Open(K_P);
  K_P.clear();
  K_P.OPPDRAG_NR = "P1";
  K_P.KONTR_P_NR = "1";
  K_P.KONTR_PART = "Vik Rør AS";
  K_P.KONTAKTPERSON = "Siri Vik";
  K_P.TELEFON = "55 11 22 33";
  K_P.EMAIL = "siri@vik.no";
  K_P.add();
  ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  Win f = OpenForm(fw::kChange, "Per Uten");
  // The contract party in this test has no department, so the text typed here must be blanked by
  // the fill and not left beside the new firm.
  drv->set(f, "P_D_AVDELING", "Bort");
  drv->press(f, "KONTR_P_BUTTON");
  Win parties = drv->waitWindow("Kontraktsparter [P1]");
  // The list opens on the party of project P1, the only one there, so it can be selected at once.
  EXPECT_EQ(Current(parties, "BROWSE_1"), "Vik Rør AS");
  drv->press(parties, "SELECT_2");
  drv->waitClosed(parties);
  EXPECT_EQ(drv->value(f, "P_D_NAVN"), "Siri Vik");
  EXPECT_EQ(drv->value(f, "P_D_FIRMA"), "Vik Rør AS");
  EXPECT_EQ(drv->value(f, "P_D_AVDELING"), "");
  EXPECT_EQ(drv->value(f, "P_D_TELEFON"), "55 11 22 33");
  EXPECT_EQ(drv->value(f, "P_D_EMAIL"), "siri@vik.no");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(outcome->response, fw::kCompleted);
  EXPECT_EQ(Participants(),
            "P1:Kari Holm/Rådgiverne P1:Ola Nordmann/Tegnestua P1:Siri Vik/Vik Rør AS P2:Eva Berg/Byggherren");
}

// A changed participant whose save fails asks whether to try again: No
// closes unsaved after the closing question, Cancel keeps the form; nothing
// is written either way.
class ProsjektdeltakerChangeFails : public ProsjektdeltakerTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(ProsjektdeltakerChangeFails, TheRetryQuestionDecides) {
  // Taken before the form opens, so that the check at the end shows that neither answer wrote
  // anything.
  const std::string before = Participants();
  Win f = OpenForm(fw::kChange, "Per Uten");
  // Kari Holm already exists in P1, so the write breaks the unique key on project and name every
  // time.
  drv->set(f, "P_D_NAVN", "Kari Holm");  // another participant's name
  drv->press(f, "OK");
  ui::Request m = drv->waitMessage();  // the write's own failure
  drv->answer(m, ui::Button::Ok);
  Answer("An error was experienced changing this record.  Do you want to try to save again?", GetParam().button);
  // No asks the window to close, which asks its closing question.
  if (GetParam().open) {
    // When the form stays open the test cancels it by hand. Both ways then lead to the same
    // closing question, and the steps below serve every case.
    EXPECT_TRUE(drv->isOpen(f));
    drv->press(f, "CANCEL");
  }
  Answer("Do you want to save the changes to this record?", ui::Button::No);
  drv->waitClosed(f);
  EXPECT_EQ(outcome->response, fw::kCancelled);
  EXPECT_EQ(Participants(), before);
}
INSTANTIATE_TEST_SUITE_P(Answers, ProsjektdeltakerChangeFails, ::testing::ValuesIn(kRetries),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ProsjektdeltakerTest, AnotherStationsChangeIsShownAndTheFormStaysOpen) {
  Win f = OpenForm(fw::kChange, "Per Uten");
  // The form has already read the participant under watch, so this write makes its copy out of
  // date.
  OtherStation([] {
    P_D.OPPDRAG_NR = "P1";
    P_D.NAVN = "Per Uten";
    P_D.get(P_D.PROSJEKTDELTAGER_KEY);
    P_D.FIRMA = "Annet firma";
    P_D.put();
  });
  drv->set(f, "P_D_AVDELING", "Drift");
  drv->press(f, "OK");
  Answer("This record was changed by another station. Those changes will now be displayed. Use the Ditto Button "
         "or Ctrl+' to recall your changes.",
         ui::Button::Ok);
  EXPECT_TRUE(drv->isOpen(f));
  EXPECT_EQ(drv->value(f, "P_D_FIRMA"), "Annet firma");
  // The user's own entry is gone from the screen, because the whole record now shows what the
  // other station saved. It has to be entered again before the second save.
  EXPECT_EQ(drv->value(f, "P_D_AVDELING"), "");
  drv->set(f, "P_D_AVDELING", "Drift");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(outcome->response, fw::kCompleted);
  // The other station's firm is still there after the save, since the second attempt started from
  // the record as read again.
  EXPECT_NE(Participants().find("P1:Per Uten/Annet firma"), std::string::npos);
}

// The contact register gets the participant: a new contact without the web
// address of the contact last read on the thread; an existing one, after
// Yes, replaced but with its own web address kept.
TEST_F(ProsjektdeltakerTest, SendingToTheContactRegisterAddsOrReplaces) {
  AddContact("Kari Holm", "Gammel firma", "www.kari.no");
  AddContact("Siri Vik", "Vik Rør", "www.vik.no");
  Win f = OpenForm(fw::kChange, "Ola Nordmann", [] {
    OpenFiles c{File_Forbindelser};
    FRB.NAVN = "Siri Vik";
    FRB.get(FRB.FORBINDELSESE_KEY);
  });
  drv->press(f, "SENDFORBINDELSE_BUTTON");
  Answer("Ny forbindelsespost lagret!", ui::Button::Ok);
  // Sending to the register does not change the participant, so the form closes without a
  // question.
  drv->press(f, "CANCEL");
  drv->waitClosed(f);

  f = OpenForm(fw::kChange, "Kari Holm");
  drv->press(f, "SENDFORBINDELSE_BUTTON");
  ui::Request q = drv->waitMessage();
  EXPECT_EQ(q.text, "Posten finnes fra før. Skal den erstattes?");
  EXPECT_EQ(q.title, "Advarsel");
  EXPECT_EQ(q.defaultButton, ui::Button::No);
  drv->answer(q, ui::Button::No);
  // After No the old firm stands. Ola's entry ends in a bare slash, which means that the new
  // contact has no web address.
  EXPECT_EQ(Contacts(), "Kari Holm/Gammel firma/www.kari.no Ola Nordmann/Tegnestua/ Siri Vik/Vik Rør/www.vik.no");
  drv->press(f, "SENDFORBINDELSE_BUTTON");
  Answer("Posten finnes fra før. Skal den erstattes?", ui::Button::Yes);
  Answer("Forbindelsespost oppdatert!", ui::Button::Ok);
  EXPECT_EQ(Contacts(), "Kari Holm/Rådgiverne/www.kari.no Ola Nordmann/Tegnestua/ Siri Vik/Vik Rør/www.vik.no");
  drv->press(f, "CANCEL");
  drv->waitClosed(f);
}

TEST_F(ProsjektdeltakerTest, TheFrameCommandOpensTheRealWindow) {
  // Started by name the window gets no project from the caller, so the global one must decide, as
  // it does from the menu.
  GLO_OPPDRAG_NR = "P2";
  GLO_KALLER = "Main";
  fw::StartProcedure("BrowseProsjektdeltaker", 25000);
  Win w = drv->waitWindow(kList);
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"Eva Berg"}));
  drv->closeBox(w);
  drv->waitClosed(w);
}

}  // namespace
}  // namespace fwtest
