// The suppliers end to end: the browse, its form with the postcode look-up,
// the e-mail and web buttons, the invoice address, the contact, and drag
// and drop with lists on other threads.
#include "framework/fixture.h"
#include "framework/requests.h"
#include "platform/os/document.h"
#include "platform/ui/window.h"
#include "registers/registers.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Ev;
using ui::Key;

// A contract-party list on a thread of its own: hands over one party.
void PartyList(std::string project, std::string party) {
  // Both texts are taken by value, so the window's thread has its own copies.
  ui::Window w("Tabell kontraktsparter");
  ui::ListFormat f;
  f.add({"Nr", 15});
  w.list("LIST", f, 5).rows({ui::Row{ui::Cell{party}}}).select(1).dragId("K_pList");
  while (auto ev = w.accept())
    if (ev->is(Ev::Drag, "LIST")) {
      // The list name and project number are set before the value is handed over, so the receiver
      // finds them ready when the drop arrives.
      GLO_DragListe = "K_pList";
      GLO_DragOppdrag_Nr = project;
      w.dropValue(party);
    }
}

// A contact list that takes suppliers: notes what arrived.
void ContactList(std::shared_ptr<Outcome> o) {
  ui::Window w("Tabell forbindelser");
  ui::ListFormat f;
  f.add({"Navn", 30});
  w.list("LIST", f, 5).dropId("LevList");
  while (auto ev = w.accept())
    if (ev->is(Ev::Drop, "LIST"))
      o->text = ev->dragId + ":" + ev->text + ":" + GLO_DragListe.clip() + ":" + GLO_DragOppdrag_Nr.clip();
}

// The three suppliers cover the address cases: L1 has an e-mail and a web address, L2 has a common
// and a local e-mail address, and L3 has neither kind.
class LeverandTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    tav::os::setDocumentService(&documents);
    AddPostAdr("0150", "Oslo");
    AddPostAdr("5003", "Bergen");
    AddLever("L1", "Alfa Bygg", "0150");
    // AddLever() leaves the new supplier in the buffer, so the extra fields are set there and
    // saved with put().
    LEV.EMAIL = "post@alfa.no";
    LEV.URL = "www.alfa.no";
    LEV.put();
    AddLever("L2", "Beta Rør");
    LEV.EMAIL = "post@beta.no";
    LEV.LOKAL_EMAIL = "kari@beta.no";
    LEV.KONTAKTPERSON = "Kari Nord";
    LEV.put();
    AddLever("L3", "Gamma Elektro");
  }
  void TearDown() override {
    WindowTest::TearDown();
    // The service must let go of the recorder before the fixture that owns it is destroyed.
    tav::os::setDocumentService(nullptr);
  }
  Win Start() {
    tav::START(tav::registers::BrowseLeverand);
    return drv->waitWindow("Tabell Leverandører");
  }
  // Returns the latest target and empties the recorder, so an earlier press cannot satisfy a later
  // check.
  std::string Opened() {
    auto r = documents.requests();
    documents.clear();
    return r.empty() ? "" : r.back().target;
  }

  tav::os::RecordingDocumentService documents;
};

TEST_F(LeverandTest, ASupplierIsAddedWithItsPostcodeLookedUp) {
  Win w = Start();
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"L1", "L2", "L3"}));
  EXPECT_EQ(drv->rows(w, "BROWSE_1")[0][4], "Oslo");  // the postal place, looked up
  drv->press(w, "INSERT_3");
  Win f = drv->waitWindow("Skjema leverandør");
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Ny post viol bli lagret");
  EXPECT_EQ(drv->frameStatus(2), "Ny post viol bli lagret");
  EXPECT_EQ(drv->focus(f), "URL_BUTTON");
  drv->set(f, "LEV_LEVER_NR", "L0");
  drv->set(f, "LEV_NAVN", "Nytt Bygg");
  drv->set(f, "LEV_POSTNR", "4000");
  Win p = drv->waitWindow("Postadresser");
  // "4000" is not stored, and the picker starts at the next higher code, past "0150".
  EXPECT_EQ(Current(p, "BROWSE_1"), "5003");
  drv->press(p, "SELECT_2");
  drv->waitClosed(p);
  EXPECT_EQ(drv->value(f, "LOC_POSTSTED"), "Bergen");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(Current(w, "BROWSE_1"), "L0");
  // "L0" sorts before "L1", so the new supplier is the first row, and its place is looked up like
  // the others.
  EXPECT_EQ(drv->rows(w, "BROWSE_1")[0][4], "Bergen");

  drv->press(w, "INSERT_3");  // an existing number
  f = drv->waitWindow("Skjema leverandør");
  drv->set(f, "LEV_LEVER_NR", "L1");
  drv->press(f, "OK");
  Answer("Adding this record creates a duplicate entry for the key:Lev:LEVER_KEY1", ui::Button::Ok);
  // A refused add keeps the form and what was typed in it.
  EXPECT_TRUE(drv->isOpen(f));
  drv->press(f, "CANCEL");
  drv->waitClosed(f);
}

TEST_F(LeverandTest, OnlyTheAdministratorChangesASupplierEveryoneMayAddOne) {
  Glo_Ident = "ANNE";
  Win w = Start();
  drv->press(w, "CHANGE_3");
  Answer("Krav til å være Systemansvarlig", ui::Button::Ok);
  // Only the list is open: the refusal comes before any form is shown.
  EXPECT_EQ(drv->windows().size(), 1u);
  drv->press(w, "DELETE_3");
  Answer("Krav til å være Systemansvarlig", ui::Button::Ok);
  drv->press(w, "INSERT_3");
  Win f = drv->waitWindow("Skjema leverandør");
  drv->press(f, "CANCEL");
  drv->waitClosed(f);
}

TEST_F(LeverandTest, TheMailAndWebButtons) {
  Win w = Start();
  // The expected button states and the expected mail target are kept together for each row; the
  // target matters only where the mail button is enabled.
  struct Case {
    int row;
    bool mail, web;
    const char* mailto;
  } cases[] = {
      {1, true, true, "mailto:post@alfa.no"},
      {2, true, false, "mailto:kari@beta.no"},  // the local address wins
      {3, false, false, ""},
  };
  for (const Case& c : cases) {
    drv->choose(w, "BROWSE_1", c.row);
    EXPECT_EQ(drv->disabled(w, "EMAILBUTTON"), !c.mail) << c.row;
    EXPECT_EQ(drv->disabled(w, "URLBUTTON"), !c.web) << c.row;
    if (c.mail) {
      drv->press(w, "EMAILBUTTON");
      EXPECT_EQ(Opened(), c.mailto);
    }
  }
  drv->choose(w, "BROWSE_1", 1);
  drv->press(w, "URLBUTTON");
  EXPECT_EQ(Opened(), "http://www.alfa.no");  // stored without a scheme: the browser's, not a file

  drv->choose(w, "BROWSE_1", 2);
  drv->press(w, "CHANGE_3");
  Win f = drv->waitWindow("Skjema leverandør");
  // L2 has no web address yet, so there is nothing for the button to open.
  EXPECT_TRUE(drv->disabled(f, "URL_BUTTON"));
  drv->press(f, "EPOST_BUTTON");
  EXPECT_EQ(Opened(), "mailto:kari@beta.no");
  drv->set(f, "LEV_URL", "www.beta.no");  // the button follows the field
  for (const char* url : {"www.beta.no", "https://beta.no/om oss", "ftp://beta.no"}) {
    drv->set(f, "LEV_URL", url);
    drv->press(f, "URL_BUTTON");
    EXPECT_EQ(Opened(), std::string(url).find("://") == std::string::npos ? "http://" + std::string(url) : url);
  }
  drv->press(f, "CANCEL");
  drv->waitClosed(f);
}

TEST_F(LeverandTest, TheInvoiceAddressAndTheContact) {
  Win w = Start();
  drv->choose(w, "BROWSE_1", 2);
  drv->press(w, "CHANGE_3");
  Win f = drv->waitWindow("Skjema leverandør");
  drv->set(f, "LEV_ADRESSE", "Storgata 1");
  drv->check(f, "LEV_FAKTURAADRESSE", true);
  ui::Request q = drv->waitMessage();
  EXPECT_EQ(q.text, "Skal adressedata kopieres til fakturaadresse?");
  EXPECT_EQ(q.title, "Fakturaadresse");
  EXPECT_EQ(q.custom, (std::vector<std::string>{"Ja", "Nei"}));
  // Answers count from 1 in the order of the button texts, so 1 is "Ja".
  drv->answer(q, 1);
  EXPECT_EQ(drv->value(f, "LEV_FAK_NAVN"), "Beta Rør");
  EXPECT_EQ(drv->value(f, "LEV_FAK_ADRESSE"), "Storgata 1");
  drv->check(f, "LEV_FAKTURAADRESSE", false);  // blanked at once
  EXPECT_FALSE(drv->pending());
  EXPECT_EQ(drv->value(f, "LEV_FAK_NAVN"), "");
  // The fields are blank again at this point, so if they are still blank after "Nei", nothing was
  // copied.
  drv->check(f, "LEV_FAKTURAADRESSE", true);
  drv->answer(drv->waitMessage(), 2);  // "Nei": left as they are
  EXPECT_EQ(drv->value(f, "LEV_FAK_NAVN"), "");

  drv->press(f, "SEND_BUTTON");
  Answer("Ny forbindelse er lagret", ui::Button::Ok);
  // The first press stored a contact named after the supplier's contact person; the second finds
  // that name and has to ask before updating it.
  drv->press(f, "SEND_BUTTON");
  Answer("Forbindelsen finnes fra før.|Ønsker du å oppdatere denne?", ui::Button::Yes);
  Answer("Forbindelsen er oppdatert", ui::Button::Ok);
  drv->press(f, "OK");
  drv->waitClosed(f);
  // One entry shows that the second press updated the contact instead of adding another. Its
  // address was typed in the form and sent before OK, so the contact is made from the form's
  // current values and not from the stored supplier.
  auto contacts = All(FRB, FRB.FORBINDELSESE_KEY, [] { return FRB.NAVN.clip() + "/" + FRB.FIRMA.clip() + "/" + FRB.ADRESSE.clip(); });
  EXPECT_EQ(contacts, (std::vector<std::string>{"Kari Nord/Beta Rør/Storgata 1"}));
}

TEST_F(LeverandTest, DragAndDropWithListsOnOtherThreads) {
  Win w = Start();
  auto got = std::make_shared<Outcome>();
  tav::START([got] { ContactList(got); });
  Win contacts = drv->waitWindow("Tabell forbindelser");
  drv->drag(w, "BROWSE_1", 2, contacts, "LIST");
  EXPECT_EQ(got->text, "LevList:L2:LevList:");

  Open(K_P);
  K_P.clear();
  // The project and party numbers must equal those PartyList() hands over, since the drop carries
  // only these and the other values have to be read from this record.
  K_P.OPPDRAG_NR = "24001001";
  K_P.KONTR_P_NR = "K9";
  K_P.KONTR_PART = "Kappa Tak";
  K_P.EMAIL = "post@kappa.no";
  K_P.URL = "www.kappa.no";
  K_P.add();
  tav::START([] { PartyList("24001001", "K9"); });
  Win parties = drv->waitWindow("Tabell kontraktsparter");
  drv->drag(parties, "LIST", 1, w, "BROWSE_1");
  Win f = drv->waitWindow("Skjema leverandør");
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Ny post viol bli lagret");
  EXPECT_EQ(drv->value(f, "LEV_LEVER_NR"), "K9");
  EXPECT_EQ(drv->value(f, "LEV_NAVN"), "Kappa Tak");
  EXPECT_EQ(drv->value(f, "LEV_EMAIL"), "post@kappa.no");
  // The record does have a web address, so the blank shows that the field was left out and not
  // that it was missing.
  EXPECT_EQ(drv->value(f, "LEV_URL"), "");  // the web address is not copied
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(Current(w, "BROWSE_1"), "K9");
  // The project number set by the other list is cleared once the drop is dealt with, so it cannot
  // be taken for part of a later drag.
  EXPECT_EQ(GLO_DragOppdrag_Nr.clip(), "");

  // The drop itself does not check for an existing number: the form opens again as for a new
  // supplier, and the unique key refuses "K9" only at OK.
  drv->drag(parties, "LIST", 1, w, "BROWSE_1");  // now a supplier already
  f = drv->waitWindow("Skjema leverandør");
  drv->press(f, "OK");
  Answer("Adding this record creates a duplicate entry for the key:Lev:LEVER_KEY1", ui::Button::Ok);
  drv->press(f, "CANCEL");
  drv->waitClosed(f);
}

}  // namespace
}  // namespace fwtest
