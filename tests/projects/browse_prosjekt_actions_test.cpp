// The main project browse's actions: marking a project finished, "Lagre"
// of the comment tab, the print criteria per tab, and the groups tab (type
// stepping, moving a member, mail links, drops).
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "budget/upkeep.h"
#include "contracts/windows.h"
#include "platform/text/picture.h"
#include "platform/ui/window.h"

#include "other_station_lock.h"
#include "platform/os/document.h"
#include "projects/around_project.h"
#include "projects/browse_prosjekt_fixture.h"
#include "stand_in.h"
#include "wait_until.h"

namespace fwtest {
namespace {

// Drives the main project browse through the window driver and checks what each action leaves
// behind in the controls, in the stored records and in the procedures it calls. The tests seed
// records through the file buffers, set globals such as the group type, open the window on a
// project, choose a tab, act, and answer the messages before checking. Forms, pickers and reports
// are replaced by small registered procedures that note the buffers and request they were given
// and set a response. Records and globals have to be in place before the window or tab that reads
// them is opened.
class BrowseProsjektActions : public BrowseProsjektTest {
 protected:
  void SetUp() override {
    BrowseProsjektTest::SetUp();
    tav::os::setDocumentService(&documents);
  }
  void TearDown() override {
    // Unhooked before anything else is torn down: the service points at this fixture's own member
    // and would dangle once the test object is gone.
    tav::os::setDocumentService(nullptr);
    BrowseProsjektTest::TearDown();
  }
  static void AddAutoBudget(const std::string& nr, const std::string& konto, int forvEndr) {
    Open(BUD);
    BUD.clear();
    BUD.OPPDRAG_NR = nr;
    BUD.KONTO_NR = konto;
    BUD.FORV_ENDR = forvEndr;
    BUD.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // One digit per budget line of the project, in key order: account 1000 with 1 and account 2000
  // with 0 give "10". Lines of other projects give an empty string and so add nothing.
  static std::string Switches(const std::string& nr) {
    std::string s;
    for (auto& f : All(BUD, BUD.BUDSJETT_KEY, [&nr] {
           return BUD.OPPDRAG_NR.clip() == nr ? std::to_string(BUD.FORV_ENDR) : std::string();
         }))
      s += f;
    return s;
  }
  // Reads the record again by its key, so the answer is the stored date and not what the window
  // shows. The tests take 0 as not finished. The read replaces what the calling thread had in its
  // OPP buffer.
  static int32_t Finished(const std::string& nr) {
    Open(OPP);
    OPP.OPPDRAG_NR = nr;
    OPP.get(OPP.OPPDRAG_KEY1);
    return OPP.FERDIG_DATO.get();
  }
  static void AddType(const std::string& nr, const std::string& kode, const std::string& name) {
    Open(GRT);
    GRT.clear();
    GRT.OPPDRAG_NR = nr;
    GRT.KODE = kode;
    GRT.GRUPPETYPE = name;
    GRT.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void AddMember(const std::string& nr, const std::string& kode, int nummer, const std::string& name,
                        const std::string& memo = "") {
    Open(GRU);
    GRU.clear();
    GRU.OPPDRAG_NR = nr;
    GRU.KODE = kode;
    GRU.NUMMER = nummer;
    GRU.NAVN = name;
    GRU.GRUPPEFUNKSJON = "Rolle " + name;
    GRU.KOMMENTAR = memo;
    GRU.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void AddParticipant(const std::string& nr, const std::string& name, const std::string& lokal,
                             const std::string& email) {
    Open(P_D);
    P_D.clear();
    P_D.OPPDRAG_NR = nr;
    P_D.NAVN = name;
    P_D.FIRMA = "Firma " + nr;
    P_D.LOKAL_EMAIL = lokal;
    P_D.EMAIL = email;
    P_D.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // "number:name:function:memo" of the project's members, by key.
  static std::vector<std::string> Members(const std::string& nr) {
    std::vector<std::string> out;
    for (auto& m : All(GRU, GRU.GRUPPE_KEY, [&nr] {
           if (GRU.OPPDRAG_NR.clip() != nr) return std::string();
           return std::to_string(GRU.NUMMER.get()) + ":" + GRU.NAVN.clip() + ":" + GRU.GRUPPEFUNKSJON.clip() + ":" +
                  GRU.KOMMENTAR.clip();
         }))
      if (!m.empty()) out.push_back(m);
    return out;
  }
  // Gives "name|firm" for each participant of the project, in key order. The firm is included so
  // that a test can tell a replaced participant from one left alone under the same name.
  static std::vector<std::string> Participants(const std::string& nr) {
    std::vector<std::string> out;
    for (auto& p : All(P_D, P_D.PROSJEKTDELTAGER_KEY, [&nr] {
           return P_D.OPPDRAG_NR.clip() == nr ? P_D.NAVN.clip() + "|" + P_D.FIRMA.clip() : std::string();
         }))
      if (!p.empty()) out.push_back(p);
    return out;
  }
  // A window elsewhere whose one row drags `value` with the drag id `id`.
  Win Source(const std::string& id, const std::string& value) {
    // The id and value are captured by copy, since the window's thread runs on after this method
    // has returned and its reference parameters are gone.
    tav::START([id, value] {
      ui::Window w("Kilde");
      w.list("SRC", ui::ListFormat().add({"Verdi", 20})).dragId(id).rows({{ui::Cell{value}}});
      w.button("CLOSE", "Lukk");
      // The window stays up until the test presses CLOSE, so one source can outlast the drop and
      // whatever messages follow it. A drag from the list is answered with `value`, the text the
      // target receives.
      while (auto ev = w.accept()) {
        if (ev->is(ui::Ev::Drag, "SRC")) w.dropValue(value);
        if (ev->accepted("CLOSE")) w.close();
      }
    });
    return drv->waitWindow("Kilde");
  }
  // Gives just the latest request, or "" when there has been none, so a test that presses several
  // mail buttons has to check after each press.
  std::string LastLink() {
    auto r = documents.requests();
    return r.empty() ? "" : r.back().target;
  }
  tav::os::RecordingDocumentService documents;
};

TEST_F(BrowseProsjektActions, MarkingFinishedAsksThenWritesTheDateAndStopsAutomaticExpectedAmounts) {
  const int32_t today = tav::budget::Today();
  struct Case {
    const char* project;
    int answer;
    int32_t finishedAfter;  // -1: today
    const char* switchesAfter;
    const char* question;
  } cases[] = {
      {"100", ui::Button::No, 0, "10", " merkes som avsluttet "},
      {"100", ui::Button::Yes, -1, "00", " merkes som avsluttet "},
      {"200", ui::Button::Yes, 0, "11", " merkes som ikke avsluttet "},  // switches left as they are
  };
  // The rows build on each other: the No of the first leaves project 100 unfinished, so the second
  // can put the same question again and this time have the date written.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.project) + c.question);
    Open(BUD);
    // Erases the budget lines from the start of the key until a read fails at the end. Lines left
    // from the preceding row would otherwise turn up as extra digits in Switches.
    BUD.set(BUD.BUDSJETT_KEY);
    for (BUD.next(); st::errorCode() == 0; BUD.next()) BUD.erase();
    AddAutoBudget(c.project, "1000", 1);
    // Project 100 gets one switch on and one off, so finishing takes "10" to "00". Project 200
    // gets both on, and "11" afterwards shows that reopening it touched neither.
    AddAutoBudget(c.project, "2000", c.project == std::string("100") ? 0 : 1);
    Win w = Open(c.project);
    drv->press(w, "FERDIG_BUTTON");
    ui::Request q = drv->waitMessage();
    EXPECT_EQ(q.title, "Merk som avsluttet");
    EXPECT_EQ(q.text, "Skal oppdrag: " + std::string(c.project) + c.question + tav::formatPicture("@d05.", today) + "?");
    drv->answer(q, c.answer);
    EXPECT_EQ(Finished(c.project), c.finishedAfter < 0 ? today : c.finishedAfter);
    EXPECT_EQ(Switches(c.project), c.switchesAfter);
    // The driver counts selected rows from 1 while the vector counts from 0, hence the minus one;
    // column 0 holds the project number. The highlight has to stay on the project that was marked.
    EXPECT_EQ(drv->rows(w, "BROWSE_1")[drv->selected(w, "BROWSE_1") - 1][0], c.project);
    Close(w);
  }
}

// The totals change in the database between typing and saving. A save that wrote back the whole
// record as the window first read it would wipe out 5000, 1234.5 and 700, while the new comment
// and the saver's ident would still look right.
TEST_F(BrowseProsjektActions, LagreWritesTheCommentFieldsOverTheStoredTotals) {
  for (const char* ident : {"BOB", "ANNE"}) {  // neither leader nor VEVOZU may save the memo too
    SCOPED_TRACE(ident);
    Win w = Open("100", ident);
    drv->chooseTab(w, "TAB_KOMMENTAR");
    EXPECT_EQ(drv->disabled(w, "PRO_STATUSRAPPORT"), std::string(ident) == "BOB");
    drv->set(w, "PRO_KOMMENTAR", std::string("Notat fra ") + ident);
    // Meanwhile the economy posts to the project's totals.
    SetTotals("100", 5000, 1234.5, 100, 700);
    drv->press(w, "LAGRE_BUTTON");
    Answer("Dataene er lagret!", ui::Button::Ok);
    // Fetched by key again, since this thread's buffer does not follow what the window's thread
    // has written.
    Open(PRO);
    PRO.OPPDRAG_NR = "100";
    PRO.get(PRO.PROSJEKT_KEY);
    EXPECT_EQ(PRO.KOMMENTAR.clip(), std::string("Notat fra ") + ident);
    EXPECT_EQ(PRO.REG_IDENT.clip(), ident);
    EXPECT_EQ(PRO.BUDSJETT.get(), 5000);
    EXPECT_DOUBLE_EQ(PRO.KONTRAKT.get(), 1234.5);
    EXPECT_EQ(PRO.FINANSIERT.get(), 700);
    EXPECT_EQ(drv->text(w, "TAB_KOMMENTAR"), "Kommentar/bilde...");
    Close(w);
  }
}

// "Endre" on the financing list clicked under a fresh lock of another
// station while the window is not the active one: the focus's refill meets
// the lock, waits it out once and says warning 35; neither the refill's
// other lists nor the click wait it out again, and the window closes.
TEST_F(BrowseProsjektActions, EndreOnTheFinancingListUnderAFreshLockWaitsItOutOnce) {
  Open(FIN);
  FIN.clear();
  FIN.OPPDRAG_NR = "300";
  FIN.KONTO = "10";
  FIN.LNR = 1;
  FIN.BELOP = 5;
  FIN.add();
  ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  Win w = Open("300");
  drv->chooseTab(w, "TAB_FINANS");
  tav::testing::OtherStationLock other(root + "/data/Tavrik.db");
  other.hold();
  // The counter runs on through the driver's life, so the waits are measured as a difference from
  // here.
  const int before = drv->lockWaits();
  // The click activates the window and lands after its focus, at once.
  for (const auto& [kind, control] : {std::pair{ui::Ev::GainFocus, ""}, std::pair{ui::Ev::Accepted, "FIN_CHANGE"}}) {
    ui::Input in;
    in.ev.kind = kind;
    in.ev.control = control;
    ui::deliver(w, std::move(in));
  }
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.title, "Record Retrieval Error");
  EXPECT_NE(m.text.find("Finans file"), std::string::npos) << m.text;
  EXPECT_EQ(drv->lockWaits() - before, 1);
  drv->answer(m, ui::Button::Ok);
  drv->waitClosed(w);
  EXPECT_FALSE(drv->pending());
  // Counted a second time after the window has closed: the click queued behind the focus is
  // handled late, and a wait of its own would not yet have shown when the message came up.
  EXPECT_EQ(drv->lockWaits() - before, 1);
}

TEST_F(BrowseProsjektActions, PrintHandsTheCatalogueTheTabsCategoryAndSelection) {
  // Static, so that the procedure, which captures nothing, can write to it. It is emptied before
  // each press; otherwise a press that called nothing could pass on the text of the row before.
  static std::string seen;
  tav::framework::RegisterProcedure("BrowseRapportKategori", [] {
    seen = GLO_RAPPKAT.clip() + "|" + GLO_RAPPORTUTVALG.clip() + "|" + THR_OPPDRAG_NR2.clip() + "|" +
           THR_FRAKONTO.clip() + "-" + THR_TILKONTO.clip();
  });
  struct Case {
    const char* tab;
    const char* criteria;
  } cases[] = {
      {"TAB_PROSJEKT", "Prosjekt|Prosjekt|300|-"},
      {"TAB_GRUPPE", "Prosjekt|Gruppe|300|-"},
      {"TAB_FINANS", "Prosjekt|Finansiering|300|-"},
      {"TAB_BUDSJETT", "Budsjett|Prosjekt|300|-"},
      {"TAB_FORVENTET", "Forventet|Prosjekt|300|1000-1000"},
      {"TAB_KONTR_P", "Kontrakter|Prosjekt|300|-"},
      {"TAB_KONTRAKT", "Kontrakter|Prosjekt|300|-"},
      {"TAB_FAKTURA", "Fakturert|Prosjekt|300|-"},
  };
  // The account must exist in the project's budget before it is typed below, as an unknown code
  // would open the account picker instead of filtering.
  AddBudget("300", "1000", 100, 0, 0, 0);
  Win w = Open("300");
  drv->chooseTab(w, "TAB_KOMMENTAR");
  EXPECT_TRUE(drv->disabled(w, "PRINT_BUTTON"));
  drv->chooseTab(w, "TAB_FORVENTET");
  // The filter is set before the loop and stays in force, yet just the expected-changes tab passes
  // it on, as both ends of the range: "1000-1000". The other tabs must give two blanks, which
  // leaves "-".
  drv->set(w, "LOC_KONTO_NR", "1000");
  EXPECT_EQ(drv->value(w, "LOC_FROVENTET_KONTO_TEKST"), "Konto 1000");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    seen.clear();
    drv->chooseTab(w, c.tab);
    drv->press(w, "PRINT_BUTTON");
    EXPECT_EQ(seen, c.criteria);
  }
  Close(w);
}

TEST_F(BrowseProsjektActions, TheFolderLabelGoesToTheLabelPrinterAndPutsEverythingBack) {
  namespace fs = std::filesystem;
  struct Home {
    fs::path at = fs::current_path();
    ~Home() {
      std::error_code ignored;
      fs::current_path(at, ignored);
    }
  } home;
  static std::string printedOn;
  static int printed = 0;
  tav::framework::RegisterProcedure("RunRapport", [] {
    ++printed;
    printedOn = GLO_PRINTERDEVICE.clip() + "|" + RAP.RAPPORT.clip();
    fs::current_path(fs::temp_directory_path());  // a report may move the current directory
  });
  // The initial value of a static is set once per process, so the count is reset here for a test
  // that is run repeatedly.
  printed = 0;
  GLO_PRINTERDEVICE = "Laser";

  Win w = Open("300");
  EXPECT_TRUE(drv->disabled(w, "ETIKETT_BUTTON"));  // no label printer
  Close(w);

  GLO_PRINTERDEVICE_ETIKETT = "Dymo 400";
  w = Open("300");
  EXPECT_FALSE(drv->disabled(w, "ETIKETT_BUTTON"));
  EXPECT_EQ(drv->control(w, "ETIKETT_BUTTON").tip, "Skriver ut Mappeetikett til Dymo 400");
  drv->press(w, "ETIKETT_BUTTON");  // no label report in the catalogue: nothing, no message
  EXPECT_EQ(printed, 0);

  // The report is added while the window is already open, and the next press finds it: the
  // catalogue has to be read at the press, not when the window opens.
  Open(RAP);
  RAP.clear();
  RAP.RAPPORT = "Mappeetikett (Dymo)";
  RAP.add();
  ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  drv->press(w, "ETIKETT_BUTTON");
  EXPECT_EQ(printed, 1);
  EXPECT_EQ(printedOn, "Dymo 400|Mappeetikett (Dymo)");
  EXPECT_EQ(GLO_PRINTERDEVICE.clip(), "Laser");
  EXPECT_EQ(fs::current_path(), fs::path(GLO_PROGRAMPATH.clip()));
  Close(w);
  GLO_PRINTERDEVICE = "";
}

TEST_F(BrowseProsjektActions, GroupTypesStepByTheProjectsTypes) {
  AddType("100", "A", "Arkitekter");
  AddType("100", "C", "Consulenter");
  AddType("100", "E", "Entreprenører");
  // B sorts between A and C, so a step that forgot to check the project would go from A to B
  // instead of to C.
  AddType("200", "B", "Byggherre");  // another project's
  struct Case {
    const char* typed;
    const char* button;
    const char* after;
  } cases[] = {
      {"", "NESTE_GRUPPETYPE", "A"},      // blank: the first
      {"A", "NESTE_GRUPPETYPE", "C"},
      {"E", "NESTE_GRUPPETYPE", "E"},     // the last stays
      {"B", "NESTE_GRUPPETYPE", "E"},     // unknown: its first neighbour counts as itself
      {"", "FORRIGE_GRUPPETYPE", "E"},    // blank backwards: the last
      {"C", "FORRIGE_GRUPPETYPE", "A"},
      {"A", "FORRIGE_GRUPPETYPE", "A"},   // the first stays
  };
  Win w = Open("100");
  drv->chooseTab(w, "TAB_GRUPPE");
  // Each row types its own starting code, so the rows do not depend on each other. For the unknown
  // B the nearest type forwards is C; C is taken as the current type, and the step from it lands
  // on E.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + c.button);
    drv->set(w, "THR_KODE_GRUPPETYPE", c.typed);
    EXPECT_EQ(GLO_KODE_GRUPPETYPE.clip(), c.typed) << "a typed code is shared";
    // The first character of an empty string is 0, so this expects the insert button to be off
    // exactly when no type is typed.
    EXPECT_EQ(drv->disabled(w, "GRU_INSERT"), *c.typed == 0);
    drv->press(w, c.button);
    EXPECT_EQ(drv->value(w, "THR_KODE_GRUPPETYPE"), c.after);
  }
  EXPECT_EQ(GLO_KODE_GRUPPETYPE.clip(), "A") << "a stepped type is not shared";
  EXPECT_EQ(drv->value(w, "GRT_GRUPPETYPE"), "Arkitekter");
  Close(w);
}

// The type's name beside its code is the highlighted project's, read when
// the group tab is chosen.
TEST_F(BrowseProsjektActions, TheGroupTypesNameFollowsTheProjectChosen) {
  AddType("100", "A", "Arkitekter");
  AddType("300", "A", "Arkitektkontor");
  GLO_KODE_GRUPPETYPE = "A";
  Win w = Open("100");
  // The project in row 2 has no type A, so the name must go blank and not linger from row 1. The
  // last step, back to row 1, shows that a blanked name is read again.
  const std::pair<int, const char*> cases[] = {{1, "Arkitekter"}, {2, ""}, {3, "Arkitektkontor"}, {1, "Arkitekter"}};
  for (const auto& [row, name] : cases) {
    SCOPED_TRACE(row);
    drv->chooseTab(w, "TAB_PROSJEKT");
    drv->choose(w, "BROWSE_1", row);
    drv->chooseTab(w, "TAB_GRUPPE");
    EXPECT_EQ(drv->value(w, "GRT_GRUPPETYPE"), name);
  }
  Close(w);
}

TEST_F(BrowseProsjektActions, MovingAMemberTakesItsMemoAlong) {
  AddType("100", "A", "Arkitekter");
  AddMember("100", "A", 1, "Kari", "Karis notat");
  AddMember("100", "A", 2, "Per");
  AddMember("100", "A", 3, "Ola", "Olas notat");
  GLO_KODE_GRUPPETYPE = "A";
  Win w = Open("100");
  drv->chooseTab(w, "TAB_GRUPPE");
  struct Case {
    int row;
    const char* button;
    std::vector<std::string> after;
    const char* highlighted;
  } cases[] = {
      {1, "FLYTT_OPP", {"1:Kari:Rolle Kari:Karis notat", "2:Per:Rolle Per:", "3:Ola:Rolle Ola:Olas notat"}, "Kari"},
      {1, "FLYTT_NED", {"1:Per:Rolle Per:", "2:Kari:Rolle Kari:Karis notat", "3:Ola:Rolle Ola:Olas notat"}, "Kari"},
      {3, "FLYTT_NED", {"1:Per:Rolle Per:", "2:Kari:Rolle Kari:Karis notat", "3:Ola:Rolle Ola:Olas notat"}, "Ola"},
      {3, "FLYTT_OPP", {"1:Per:Rolle Per:", "2:Ola:Rolle Ola:Olas notat", "3:Kari:Rolle Kari:Karis notat"}, "Ola"},
  };
  // The moves add up. Kari up from the top changes nothing; Kari down swaps with Per; Ola down
  // from the bottom changes nothing; Ola up swaps with Kari. The numbers stay 1 to 3 while
  // function and memo follow the name, and the highlight follows the member to its new row.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + c.button);
    drv->choose(w, "GRU_LIST", c.row);
    drv->press(w, c.button);
    EXPECT_EQ(Members("100"), c.after);
    EXPECT_EQ(Current(w, "GRU_LIST"), c.highlighted);
  }
  Close(w);
}

TEST_F(BrowseProsjektActions, MailLinksEncodeTheSubjectAndSkipMembersWithoutAddress) {
  Open(OPP);
  OPP.OPPDRAG_NR = "300";
  OPP.get(OPP.OPPDRAG_KEY1);
  // An unencoded "&" would end the subject and begin a new field of the mail link, so it has to
  // come out as %26, and the spaces as %20. Stored before the window is opened, so the browse
  // reads this place name.
  OPP.STED = "Odda & Tyssedal";
  OPP.put();
  AddType("100", "A", "Arkitekter");
  AddMember("100", "A", 1, "Kari");
  AddMember("100", "A", 2, "Per");
  AddMember("100", "A", 3, "Ola");
  AddParticipant("100", "Kari", "kari@intern.no", "kari@ute.no");
  AddParticipant("100", "Per", "", "");
  AddParticipant("100", "Ola", "", "ola@ute.no");
  GLO_KODE_GRUPPETYPE = "A";
  Win w = Open("100");
  drv->chooseTab(w, "TAB_GRUPPE");
  drv->press(w, "MAIL_DELTAKER");
  // Kari has both a local and an ordinary address, and the local one wins. Ola, with no local
  // address, is reached by the ordinary one in the group link below, where Per is left out without
  // an empty entry between the commas.
  EXPECT_EQ(LastLink(), "mailto:kari@intern.no?subject=Bergen-Ny%20skole");
  drv->choose(w, "GRU_LIST", 2);
  EXPECT_TRUE(drv->disabled(w, "MAIL_DELTAKER")) << "Per has no address";
  drv->press(w, "MAIL_GRUPPE");
  EXPECT_EQ(LastLink(), "mailto:kari@intern.no,ola@ute.no?subject=Bergen-Ny%20skole");
  Close(w);
  w = Open("300");
  drv->chooseTab(w, "TAB_GRUPPE");
  EXPECT_TRUE(drv->disabled(w, "MAIL_GRUPPE")) << "no members";
  Close(w);
  Open(K_P);
  K_P.clear();
  K_P.OPPDRAG_NR = "300";
  K_P.KONTR_P_NR = "K1";
  K_P.KONTR_PART = "Anlegg AS";
  K_P.EMAIL = "post@bygg.no";
  K_P.add();
  K_P.clear();
  K_P.OPPDRAG_NR = "300";
  K_P.KONTR_P_NR = "K2";
  K_P.KONTR_PART = "Bygg AS";
  K_P.add();
  w = Open("300");
  drv->chooseTab(w, "TAB_KONTR_P");
  drv->press(w, "MAIL_KONTR_P");
  EXPECT_EQ(LastLink(), "mailto:post@bygg.no?subject=Odda%20%26%20Tyssedal-Bru");
  drv->choose(w, "K_P_LIST", 2);
  EXPECT_TRUE(drv->disabled(w, "MAIL_KONTR_P")) << "the second party has no address";
  Close(w);
}

TEST_F(BrowseProsjektActions, DropsMakeTheParticipantBeforeTheMember) {
  static std::vector<std::string> forms;
  // Notes the request and the member the browse has primed, as in "1:100:A:Eva": request, project,
  // type, name. It then cancels, so no row leaves a member behind for the next.
  tav::framework::RegisterProcedure("FormGruppe", [] {
    forms.push_back(std::to_string(Thr_Request) + ":" + GRU.OPPDRAG_NR.clip() + ":" + GRU.KODE.clip() + ":" +
                    GRU.NAVN.clip());
    Thr_Response = fw::kCancelled;
  });
  AddType("100", "A", "Arkitekter");
  AddParticipant("200", "Eva", "", "eva@ute.no");  // another project's participant
  AddParticipant("100", "Kari", "", "");
  AddParticipant("200", "Kari", "", "annen@kari.no");
  Open(FRB);
  FRB.clear();
  FRB.NAVN = "Kari";
  FRB.FIRMA = "Ny AS";
  FRB.add();
  Open(K_P);
  K_P.clear();
  K_P.OPPDRAG_NR = "200";
  K_P.KONTR_P_NR = "K1";
  K_P.add();
  struct Case {
    const char* name;
    const char* type;
    const char* list;
    const char* dragProject;
    const char* value;
    int replace;  // 0: no question expected
    const char* message;
    std::vector<std::string> participants;
    const char* form;
  } cases[] = {
      {"no type chosen: ignored", "", "P_dList", "200", "Eva", 0, "", {"Kari|Firma 100"}, ""},
      {"another project's participant is copied first", "A", "P_dList", "200", "Eva", 0, "",
       {"Eva|Firma 200", "Kari|Firma 100"}, "1:100:A:Eva"},
      {"this project's own name is used unchanged", "A", "P_dList", "200", "Kari", 0, "",
       {"Eva|Firma 200", "Kari|Firma 100"}, "1:100:A:Kari"},
      {"a known contact, not replaced", "A", "FrbList", "", "Kari", ui::Button::No, "",
       {"Eva|Firma 200", "Kari|Firma 100"}, "1:100:A:Kari"},
      {"a known contact, replaced", "A", "FrbList", "", "Kari", ui::Button::Yes, "",
       {"Eva|Firma 200", "Kari|Ny AS"}, "1:100:A:Kari"},
      {"a party without contact person", "A", "K_pList", "200", "K1", 0, "Det må være registrert en kontaktperson!",
       {"Eva|Firma 200", "Kari|Ny AS"}, ""},
  };
  // Participants carry over from row to row: Eva, copied in the second, is expected in the rest,
  // and Kari's firm changes only once the replacement is answered with Yes. Reordering the table
  // changes the expected lists.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forms.clear();
    GLO_KODE_GRUPPETYPE = c.type;
    Win w = Open("100");
    drv->chooseTab(w, "TAB_GRUPPE");
    // The participant list drags as "PrdList" and names itself "P_dList".
    Win source = Source(std::string(c.list) == "P_dList" ? "PrdList" : c.list, c.value);
    // These globals tell the target which list the value comes from and which project it belongs
    // to; the dropped text alone is just a name or a number. They must be set before the drag.
    GLO_DragListe = c.list;
    GLO_DragOppdrag_Nr = c.dragProject;
    drv->drag(source, "SRC", 1, w, "GRU_LIST");
    if (c.replace) Answer("Prosjektdeltaker finnes fra før. Skal den erstattes?", c.replace);
    if (*c.message) Answer(c.message, ui::Button::Ok);
    EXPECT_EQ(Participants("100"), c.participants);
    EXPECT_EQ(forms, *c.form ? std::vector<std::string>{c.form} : std::vector<std::string>{});
    // A drop that is acted on clears the drag project, even when it ends in a message. One ignored
    // for lack of a type leaves it as it was, here "200".
    EXPECT_EQ(GLO_DragOppdrag_Nr.clip(), *c.type ? "" : c.dragProject);
    Close(w);
    drv->press(source, "CLOSE");
    drv->waitClosed(source);
  }
}

TEST_F(BrowseProsjektActions, TheAccountFilterNarrowsTheExpectedChangesAndTheirSum) {
  static std::string pickerChoice;
  // Plays the account picker. An empty choice cancels; otherwise the account is left in the BUD
  // buffer with a completed response, and the browse takes it from there.
  tav::framework::RegisterProcedure("BrowseBudsjettKonto", [] {
    if (pickerChoice.empty()) {
      Thr_Response = fw::kCancelled;
      return;
    }
    BUD.KONTO_NR = pickerChoice;
    Thr_Response = fw::kCompleted;
  });
  AddBudget("100", "1000", 100, 0, 0, 0);
  AddBudget("100", "2000", 100, 0, 0, 0);
  Open(FOR);
  // Gives numbers 1 and 3 to account 1000 with 100 and 300, and number 2 to account 2000 with 200.
  // The sums are therefore 400 and 200 by account and 600 without a filter.
  for (int i = 1; i <= 3; ++i) {
    FOR.clear();
    FOR.OPPDRAG_NR = "100";
    FOR.FORVENTET_NR = i;
    FOR.KONTO_NR = i == 2 ? "2000" : "1000";
    FOR.BELOP = 100 * i;
    FOR.add();
  }
  Win w = Open("100");
  drv->chooseTab(w, "TAB_FORVENTET");
  // Strips the leading blanks the field is padded with. A field of nothing but blanks becomes "",
  // since erasing up to npos empties the string.
  auto sum = [&] {
    std::string s = drv->value(w, "LOC_FORVENTET");
    s.erase(0, s.find_first_not_of(' '));
    return s;
  };
  struct Case {
    const char* typed;
    const char* picked;  // "" cancels the picker
    const char* kept;
    std::vector<std::string> listed;
    const char* sum;
  } cases[] = {
      {"1000", "", "1000", {"   1", "   3"}, "400"},
      {"", "", "", {"   1", "   2", "   3"}, "600"},
      {"9999", "2000", "2000", {"   2"}, "200"},  // not a budget account: picked instead
      {"8888", "", "8888", {"   2"}, "200"},      // picker cancelled: the list stays
  };
  // The last row leans on the one before it: the picker for 8888 is cancelled, so the typed code
  // stays in the field while list and sum still show account 2000.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    pickerChoice = c.picked;
    drv->set(w, "LOC_KONTO_NR", c.typed);
    EXPECT_EQ(drv->value(w, "LOC_KONTO_NR"), c.kept);
    EXPECT_EQ(Column(w, "FOR_LIST"), c.listed);
    EXPECT_EQ(sum(), c.sum);
  }
  Close(w);
}

// A code typed in a list's header is looked up, and a missing one opens its
// picker: a read refused for another station's lock is no missing record.
// It is said once, as a read; no picker opens, the typed code stays
// selected, and the refresh the focus the message gives back brings says
// nothing more. Once the lock is gone the same code opens the picker.
TEST_F(BrowseProsjektActions, AHeaderLookUpUnderALockIsSaidOnceAndOpensNoPicker) {
  // Atomic, because the pickers count on the window's thread while the test reads from its own.
  static std::atomic<int> picked{0};
  const tav::testing::StandIn accounts("BrowseBudsjettKonto", [] {
    ++picked;
    Thr_Response = fw::kCancelled;
  });
  const tav::testing::StandIn projects("SelectProsjekt", [] {
    ++picked;
    Thr_Response = fw::kCancelled;
  });
  AddBudget("100", "1000", 100, 0, 0, 0);
  struct Case {
    const char* what;
    std::function<Win()> open;
    const char* field;
    const char* dir;   // whose database is locked
    const char* file;  // what the look-up reads
  } cases[] = {
      {"expected changes' account",
       [this] {
         Win w = Open("100");
         drv->chooseTab(w, "TAB_FORVENTET");
         return w;
       },
       "LOC_KONTO_NR", "data", "Budsjett"},
      {"participants' project",
       [this] {
         GLO_OPPDRAG_NR = "100";
         tav::START([] {
           Thr_Request = 0;
           tav::projects::BrowseProsjektdeltaker();
         });
         return drv->waitWindow("Tabell prosjektdeltagere");
       },
       "THR_OPPDRAG_NR", "oppdrag", "Oppdrag"},
      {"contracts' project",
       [this] {
         GLO_OPPDRAG_NR = "100";
         tav::START([] {
           Thr_Request = 0;
           tav::contracts::BrowseKontrakt();
         });
         return drv->waitWindow("Kontrakter");
       },
       "THR_OPPDRAG_NR", "oppdrag", "Prosjekt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    picked = 0;
    Win w = c.open();
    {
      // Held only within this block. Leaving it frees the database, so the same code can be typed
      // again below with the record truly missing.
      tav::testing::OtherStationLock other(root + "/" + c.dir + "/Tavrik.db");
      other.hold();
      drv->set(w, c.field, "999");
      ui::Request m = drv->waitMessage();
      EXPECT_EQ(m.text, tav::testing::LockedRead(c.file));
      drv->answer(m, ui::Button::Ok);
      drv->settle(w);
      // Activating the window once more provokes another refresh under the lock, which has to stay
      // silent; settling on both sides lets any late message show up before the check.
      drv->activate(w);
      drv->settle(w);
      EXPECT_FALSE(drv->pending()) << "said once";
      EXPECT_TRUE(drv->isOpen(w));
      EXPECT_EQ(picked, 0);
      EXPECT_EQ(drv->value(w, c.field), "999");
      EXPECT_EQ(drv->focus(w), c.field);
    }
    // The same code again, now without the lock: the look-up can tell that the record is missing,
    // and exactly one picker opens.
    drv->set(w, c.field, "999");
    drv->settle(w);
    EXPECT_EQ(picked, 1);
    Close(w);
  }
}

// The filtered account's budget text is the chosen project's, read when the
// expected-change tab is chosen again.
TEST_F(BrowseProsjektActions, TheFilteredAccountsTextFollowsTheProjectChosen) {
  AddBudget("100", "1000", 100, 0, 0, 0);
  Win w = Open("100");
  drv->chooseTab(w, "TAB_FORVENTET");
  drv->set(w, "LOC_KONTO_NR", "1000");
  // The project in row 3 has no budget line for account 1000, so the text must go blank there
  // although the filter is kept, and return with the project in row 1.
  const std::pair<int, const char*> cases[] = {{1, "Konto 1000"}, {3, ""}, {1, "Konto 1000"}};
  for (const auto& [row, text] : cases) {
    SCOPED_TRACE(row);
    drv->chooseTab(w, "TAB_PROSJEKT");
    drv->choose(w, "BROWSE_1", row);
    drv->chooseTab(w, "TAB_FORVENTET");
    EXPECT_EQ(drv->value(w, "LOC_FROVENTET_KONTO_TEKST"), text);
  }
  Close(w);
}

TEST_F(BrowseProsjektActions, KontraktOpensTheContractLineFormOnlyWhenTheTransferPrimedOne) {
  static std::vector<std::string> calls;
  static int transfer = fw::kCancelled;
  // Stands in for the transfer and answers with whatever the row has put in `transfer`. It also
  // notes the expected change it finds in its buffer, which shows that the highlighted line was
  // read before the call.
  tav::framework::RegisterProcedure("TransferForventet", [] {
    calls.push_back("transfer " + std::to_string(FOR.FORVENTET_NR.get()));
    Thr_Response = transfer;
  });
  tav::framework::RegisterProcedure("FormKontr_L", [] {
    calls.push_back("line " + std::to_string(Thr_Request));
    Thr_Response = fw::kCompleted;
  });
  Win w = Open("100");
  drv->chooseTab(w, "TAB_FORVENTET");
  EXPECT_TRUE(drv->disabled(w, "KONTRAKT_BUTTON")) << "no expected change";
  Close(w);
  Open(FOR);
  FOR.clear();
  FOR.OPPDRAG_NR = "100";
  FOR.FORVENTET_NR = 7;
  FOR.KONTO_NR = "1000";
  FOR.add();
  struct Case {
    int transfer;
    bool popup;
    std::vector<std::string> calls;
  } cases[] = {
      {fw::kCancelled, false, {"transfer 7"}},
      {fw::kCompleted, false, {"transfer 7", "line 1"}},
      {fw::kCompleted, true, {"transfer 7", "line 1"}},
  };
  // The window is opened anew for each row, now with number 7 in the list. A cancelled transfer
  // must stop there; a completed one goes on to the line form, alike from the button and from the
  // popup.
  for (const Case& c : cases) {
    calls.clear();
    transfer = c.transfer;
    w = Open("100");
    drv->chooseTab(w, "TAB_FORVENTET");
    if (c.popup) {
      drv->rightClick(w, "FOR_LIST", 1);
      ui::Request p = drv->waitPopup();
      EXPECT_EQ(p.text, "&Ny|&Endre|&Slette|-|Kontrakt");
      // The separator is not counted, so Kontrakt is entry 4 though it stands fifth in the text.
      drv->choosePopup(p, 4);
    } else {
      drv->press(w, "KONTRAKT_BUTTON");
    }
    EXPECT_EQ(calls, c.calls);
    Close(w);
  }
}

// Runs `sql` on a directory's database from outside the program.
std::string Exec(const std::string& db, const std::string& sql) {
  sqlite3* c = nullptr;
  std::string err;
  sqlite3_open(db.c_str(), &c);
  sqlite3_busy_timeout(c, tav::testing::kGiveUpMs);
  char* e = nullptr;
  if (sqlite3_exec(c, sql.c_str(), nullptr, nullptr, &e) != SQLITE_OK) err = e ? e : "failed";
  // The text has been copied into `err` by now. On success the pointer is null, which sqlite3_free
  // accepts.
  sqlite3_free(e);
  sqlite3_close(c);
  return err;
}

TEST_F(BrowseProsjektActions, AFailedWriteIsSaidAndLeavesNothingHalfWritten) {
  const std::string aborted = "Transaksjonen er avbrudt! Forsøk igjen eller avbryt";
  AddAutoBudget("100", "1000", 1);
  AddType("100", "A", "Arkitekter");
  AddMember("100", "A", 1, "Kari", "Karis notat");
  AddMember("100", "A", 2, "Per");
  GLO_KODE_GRUPPETYPE = "A";
  struct Case {
    const char* name;
    const char* dir;
    const char* trigger;  // refuses the write that comes last
  } cases[] = {
      {"finishing: a budget line refused", "data", "BEFORE UPDATE ON Budsjett"},
      {"Lagre: the project refused", "oppdrag", "BEFORE UPDATE ON Prosjekt"},
      {"moving: the second member refused", "data", "BEFORE UPDATE ON Gruppe WHEN NEW.NUMMER = 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string db = root + "/" + c.dir + "/Tavrik.db";
    // RAISE(ABORT) undoes just the refused statement and leaves the transaction open. Whatever the
    // action wrote before it, such as the finish date ahead of the budget lines, disappears only
    // if the program rolls back itself.
    ASSERT_EQ(Exec(db, std::string("CREATE TRIGGER refuse ") + c.trigger +
                           " BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
              "");
    Win w = Open("100");
    // The start of the row's name picks the action to perform, so renaming a row can send it to
    // the wrong branch.
    if (std::string(c.name).starts_with("finishing")) {
      drv->press(w, "FERDIG_BUTTON");
      drv->answer(drv->waitMessage(), ui::Button::Yes);
    } else if (std::string(c.name).starts_with("Lagre")) {
      drv->chooseTab(w, "TAB_KOMMENTAR");
      drv->set(w, "PRO_KOMMENTAR", "Ny tekst");
      drv->press(w, "LAGRE_BUTTON");
    } else {
      drv->chooseTab(w, "TAB_GRUPPE");
      drv->press(w, "FLYTT_NED");
    }
    Answer(aborted, ui::Button::Ok);
    drv->settle(w);
    EXPECT_FALSE(drv->pending()) << "no \"Dataene er lagret!\"";
    // All the records are checked in each row, whichever write was refused. As nothing may have
    // changed, the next row starts from the same data.
    EXPECT_EQ(Finished("100"), 0);
    EXPECT_EQ(Switches("100"), "1");
    EXPECT_EQ(Members("100"), (std::vector<std::string>{"1:Kari:Rolle Kari:Karis notat", "2:Per:Rolle Per:"}));
    Open(PRO);
    PRO.OPPDRAG_NR = "100";
    PRO.get(PRO.PROSJEKT_KEY);
    EXPECT_EQ(PRO.KOMMENTAR.clip(), "");
    Close(w);
    // The rows share the trigger name and two of them the same database, so a trigger left behind
    // would make the next CREATE fail and would also refuse writes meant to go through.
    ASSERT_EQ(Exec(db, "DROP TRIGGER refuse;"), "");
  }
}

TEST_F(BrowseProsjektActions, ARefusedParticipantOpensNoMemberForm) {
  static int forms = 0;
  tav::framework::RegisterProcedure("FormGruppe", [] {
    ++forms;
    Thr_Response = fw::kCancelled;
  });
  AddType("100", "A", "Arkitekter");
  AddParticipant("200", "Eva", "", "eva@ute.no");
  GLO_KODE_GRUPPETYPE = "A";
  // Created after the test has added its own participant, whose insert it would refuse as well.
  // Eva belongs to project 200, so the drop on 100 has to copy her first, and that copy is what
  // fails.
  ASSERT_EQ(Exec(root + "/data/Tavrik.db",
                 "CREATE TRIGGER refuse BEFORE INSERT ON Prosjektdeltaker BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
            "");
  Win w = Open("100");
  drv->chooseTab(w, "TAB_GRUPPE");
  Win source = Source("PrdList", "Eva");
  GLO_DragListe = "P_dList";
  GLO_DragOppdrag_Nr = "200";
  drv->drag(source, "SRC", 1, w, "GRU_LIST");
  Answer("Transaksjonen er avbrudt! Forsøk igjen eller avbryt", ui::Button::Ok);
  drv->settle(w);
  EXPECT_TRUE(Participants("100").empty());
  EXPECT_EQ(forms, 0);
  Close(w);
  drv->press(source, "CLOSE");
  drv->waitClosed(source);
}

TEST_F(BrowseProsjektActions, AProjectNumberDroppedOnTheListOpensANewProjectOfItsAssignment) {
  static std::string seen;
  // Stands in for the project form and notes what the drop has primed: "1:600:BOB:Lærdal" is the
  // request, the dropped number, the assignment's SAKSBEH taken over as project leader, and the
  // place still in the OPP buffer.
  tav::framework::RegisterProcedure("FormProsjekt", [] {
    seen = std::to_string(Thr_Request) + ":" + PRO.OPPDRAG_NR.clip() + ":" + PRO.PROSJEKTLEDER.clip() + ":" +
           OPP.STED.clip();
    Thr_Response = fw::kCancelled;
  });
  Open(OPP);
  OPP.clear();
  OPP.OPPDRAG_NR = "600";
  OPP.STED = "Lærdal";
  OPP.SAKSBEH = "BOB";
  OPP.add();
  Win w = Open("100");
  Win source = Source("OppdrList", "600");
  drv->drag(source, "SRC", 1, w, "BROWSE_1");
  EXPECT_EQ(seen, "1:600:BOB:Lærdal");
  EXPECT_EQ(Column(w, "BROWSE_1").size(), 5u) << "the list is not refilled by the drop";
  Close(w);
  drv->press(source, "CLOSE");
  drv->waitClosed(source);
}

TEST_F(BrowseProsjektActions, TheParticipantBrowseStartsOnAThreadOfItsOwnWithTheCallerTag) {
  // The procedure sets this last, after `tag` and `thread`. Those two are plain variables, and the
  // test may read them only once it has seen the flag true.
  static std::atomic<bool> started{false};
  static std::string tag;
  static tav::ThreadId thread = 0;
  tav::framework::RegisterProcedure("BrowseProsjektdeltaker", [] {
    tag = GLO_KALLER.clip();
    GLO_KALLER = "";
    thread = tav::THREAD();
    started = true;
  });
  Win w = Open("300");
  drv->chooseTab(w, "TAB_GRUPPE");
  drv->press(w, "TABELL_DELTAKER");
  // The press does not wait for a browse started on another thread. The ASSERT ends the test here
  // if it never starts, as there would be no tag or thread to compare.
  ASSERT_TRUE(tav::testing::WaitUntil([&] { return started.load(); }));
  EXPECT_EQ(tag, "Main");
  EXPECT_NE(thread, drv->thread(w));
  EXPECT_EQ(GLO_OPPDRAG_NR.clip(), "300") << "the browse it starts takes this project";
  Close(w);
}

}  // namespace
}  // namespace fwtest
