// The contacts: drag and drop with the supplier list and a participant list
// on other threads, the typed locator, "&Kopier", the mail and web buttons,
// the picker's opening, and the form's supplier button and stamps.
#include "framework/fixture.h"
#include "framework/requests.h"
#include "platform/os/document.h"
#include "platform/text/date.h"
#include "platform/ui/window.h"
#include "registers/registers.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
using ui::Ev;
using ui::Key;

// A participant list on a thread of its own: takes contacts as the
// project's lists do, by the name in the drop and GLO_DragListe.
void ParticipantList(std::shared_ptr<Outcome> o) {
  // The window belongs to whichever thread runs this function, and the loop ends when accept()
  // yields no further event.
  ui::Window w("Tabell prosjektdeltakere");
  ui::ListFormat f;
  f.add({"Navn", 30});
  w.list("LIST", f, 5).dropId("FrbList");
  while (auto ev = w.accept())
    if (ev->is(Ev::Drop, "LIST")) {
      // The drop carries only the contact's name, so the firm has to come from a keyed read of the
      // contacts file.
      OpenFiles files{File_Forbindelser};
      FRB.NAVN = ev->text;
      FRB.get(FRB.FORBINDELSESE_KEY);
      // A failed read puts "?" in place of the firm. An outcome text that is still empty therefore
      // means that no drop arrived at all, which is what the test of the deleted contact relies
      // on.
      o->text = GLO_DragListe.clip() + ":" + (st::errorCode() == 0 ? FRB.FIRMA.clip() : "?");
    }
}

// Every test starts with the document recorder installed, so pressing a mail or web button leaves
// a request to inspect instead of starting a program.
class ForbindelserTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    tav::os::setDocumentService(&documents);
  }
  void TearDown() override {
    // The base is taken down first, while the recorder is still registered.
    WindowTest::TearDown();
    // The service holds a pointer to a member of this fixture, so it must be reset before the
    // fixture is destroyed.
    tav::os::setDocumentService(nullptr);
  }
  // The callback runs after the two named fields are set and before the record is stored, so it
  // can fill in or override any field. The assertion returns from this function only; the calling
  // test goes on after a failed add.
  template <class F>
  static void Add(const std::string& name, const std::string& firm, F more) {
    Open(FRB);
    // The record buffer is shared by the whole test, so without this a field from an earlier
    // contact would be stored with the new one.
    FRB.clear();
    FRB.NAVN = name;
    FRB.FIRMA = firm;
    more();
    FRB.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  static void Add(const std::string& name, const std::string& firm) {
    Add(name, firm, [] {});
  }
  // Reads the file itself in key order, independently of what a window shows, so the expected
  // names must be listed alphabetically.
  static std::vector<std::string> Names() {
    return All(FRB, FRB.FORBINDELSESE_KEY, [] { return FRB.NAVN.clip(); });
  }
  Win Start() {
    tav::START(tav::registers::BrowseForbindelser);
    return drv->waitWindow("Tabell forbindelser");
  }
  std::string Opened() {
    auto r = documents.requests();
    documents.clear();
    return r.empty() ? "<none>" : r.back().target;
  }

  tav::os::RecordingDocumentService documents;
};

TEST_F(ForbindelserTest, ASupplierDroppedOnTheListBecomesANewContact) {
  Add("Anne Berg", "Firma A");
  AddLever("L1", "Alfa Bygg");
  // The supplier just added is still in the buffer; these fields complete it and put() rewrites
  // it.
  LEV.KONTAKTPERSON = "Kari Nord";
  LEV.FUNKSJON = "Leder";
  LEV.AVDELING = "Salg";
  LEV.TELEFON = "11111111";
  LEV.LOKAL_EMAIL = "kari@alfa.no";
  LEV.EMAIL = "post@alfa.no";
  LEV.URL = "www.alfa.no";
  LEV.put();
  AddLever("L2", "Beta Rør");

  Win contacts = Start();
  tav::START(tav::registers::BrowseLeverand);
  Win suppliers = drv->waitWindow("Tabell Leverandører");
  // On a shared thread the drag would not exercise the hand-over between threads.
  ASSERT_NE(drv->thread(contacts), drv->thread(suppliers));

  drv->drag(suppliers, "BROWSE_1", 1, contacts, "LIST");
  Win f = drv->waitWindow("Skjema forbindelse");
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Ny post vil bli lagret");
  struct Field {
    const char* id;
    const char* value;
  } filled[] = {
      {"FRB_NAVN", "Kari Nord"},        {"FRB_FIRMA", "Alfa Bygg"},         {"FRB_TELEFON", "11111111"},
      {"FRB_LOKAL_EMAIL", "kari@alfa.no"}, {"FRB_EMAIL", "post@alfa.no"},
      {"FRB_FUNKSJON", ""},             {"FRB_AVDELING", ""},               {"FRB_URL", ""},  // not taken over
  };
  for (const Field& c : filled) EXPECT_EQ(drv->value(f, c.id), c.value) << c.id;
  drv->press(f, "OK");
  drv->waitClosed(f);
  // The contact takes its name from the supplier's contact person, not from the supplier's name,
  // which ends up as the firm.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Anne Berg", "Kari Nord"}));
  EXPECT_EQ(Current(contacts, "LIST"), "Kari Nord");

  drv->drag(suppliers, "BROWSE_1", 1, contacts, "LIST");  // that contact exists now
  f = drv->waitWindow("Skjema forbindelse");
  // The name is a unique key, so the second add is refused and the form stays open until it is
  // cancelled.
  drv->press(f, "OK");
  Answer("Adding this record creates a duplicate entry for the key:Frb:Forbindelsese_Key", ui::Button::Ok);
  drv->press(f, "CANCEL");  // OK's stamps count as a change
  Answer("Do you want to save the changes to this record?", ui::Button::No);
  drv->waitClosed(f);

  Open(LEV);  // a supplier that is gone by the time it is dropped
  LEV.LEVER_NR = "L2";
  LEV.get(LEV.LEVER_KEY1);
  LEV.erase();
  // The supplier window has not been refreshed, so its second row still shows L2 although the
  // record is erased.
  drv->drag(suppliers, "BROWSE_1", 2, contacts, "LIST");
  EXPECT_FALSE(drv->pending());
  // Just the two lists are open: the failed drop brought up neither a message nor a form.
  EXPECT_EQ(drv->windows().size(), 2u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Anne Berg", "Kari Nord"}));
}

TEST_F(ForbindelserTest, AContactIsDraggedToAParticipantListOnAnotherThread) {
  Add("Anne Berg", "Firma A");
  Add("Per Dahl", "Firma B");
  Win w = Start();
  // Shared ownership keeps the outcome alive for both the test and the window's thread, whichever
  // finishes last.
  auto got = std::make_shared<Outcome>();
  tav::START([got] { ParticipantList(got); });
  Win participants = drv->waitWindow("Tabell prosjektdeltakere");
  // Set to a value beforehand, so that the blank checked below proves that the drag cleared it.
  GLO_DragOppdrag_Nr = "24001001";
  drv->drag(w, "LIST", 2, participants, "LIST");
  EXPECT_EQ(got->text, "FrbList:Firma B");
  EXPECT_EQ(GLO_DragOppdrag_Nr.clip(), "");
}

TEST_F(ForbindelserTest, AContactDeletedMeanwhileIsNotHandedOver) {
  Add("Anne Berg", "Firma A");
  Add("Per Dahl", "Firma B");
  Win w = Start();
  auto got = std::make_shared<Outcome>();
  tav::START([got] { ParticipantList(got); });
  Win participants = drv->waitWindow("Tabell prosjektdeltakere");
  FRB.NAVN = "Per Dahl";  // another station deletes the contact
  FRB.get(FRB.FORBINDELSESE_KEY);
  FRB.erase();
  // A marker from an earlier drag: it must survive, since a contact that cannot be read must not
  // be announced.
  GLO_DragListe = "Tidligere";
  drv->drag(w, "LIST", 2, participants, "LIST");
  // Lets the receiving thread work through its events first; otherwise the empty text could merely
  // mean that a drop had not been handled yet.
  drv->settle(participants);
  EXPECT_EQ(got->text, "");
  EXPECT_EQ(GLO_DragListe.clip(), "Tidligere");
  // The failed drag also refreshes the list, so the deleted row is gone.
  EXPECT_EQ(Column(w, "LIST"), (std::vector<std::string>{"Anne Berg"}));
}

TEST_F(ForbindelserTest, TypedTextFindsAContactInEitherOrder) {
  // The contacts are added in neither name nor firm order, and the two orders differ, so a correct
  // listing must come from the chosen key.
  for (auto [name, firm] : {std::pair{"Ola", "Charlie"}, {"Kari", "Brann"}, {"Per", "Bravo"},
                            {"Anne", "Alfa"}, {"Pål", "Delta"}})
    Add(name, firm);
  Win w = Start();
  drv->chooseTab(w, "TAB2");
  EXPECT_EQ(Column(w, "LIST", 1), (std::vector<std::string>{"Alfa", "Brann", "Bravo", "Charlie", "Delta"}));
  EXPECT_EQ(Current(w, "LIST", 1), "Alfa");  // a new order starts at its top
  // The steps build on one another, each key extending or shortening the text left by the previous
  // one. The capital "A" turns "br" into "bra" and still finds "Brann", so case does not matter.
  struct Step {
    Key key;
    const char* ch;
    const char* firm;
  } steps[] = {
      {Key::Char, "b", "Brann"}, {Key::Char, "r", "Brann"}, {Key::Char, "A", "Brann"},
      {Key::Char, "v", "Bravo"},  // "brav"
      {Key::Backspace, "", "Brann"},  // "bra"
      {Key::Char, "x", "Charlie"},   // "brax": after every B
      {Key::Char, "\x01", "Charlie"},  // below the blank: ignored
  };
  for (const Step& s : steps) {
    drv->key(w, "LIST", s.key, s.ch);
    EXPECT_EQ(Current(w, "LIST", 1), s.firm) << s.ch;
  }
  drv->scroll(w, "LIST", Ev::ScrollDown);  // a scroll empties the locator
  // Had the scroll kept "brax", this key would make "braxa" and stay at "Charlie".
  drv->type(w, "LIST", "a");
  EXPECT_EQ(Current(w, "LIST", 1), "Alfa");
  drv->chooseTab(w, "TAB1");
  // Changing the order empties the locator as well: "ap" would have led to "Kari".
  drv->type(w, "LIST", "p");
  EXPECT_EQ(Current(w, "LIST"), "Per");
  // The letter extends "p" to "på", which lies after "Per".
  drv->type(w, "LIST", "å");
  EXPECT_EQ(Current(w, "LIST"), "Pål");
}

TEST_F(ForbindelserTest, KopierMakesANewContactFromTheCurrentOne) {
  Win w = Start();
  drv->press(w, "KOPI");  // on an empty list: a blank new contact
  Win f = drv->waitWindow("Skjema forbindelse");
  EXPECT_EQ(drv->value(f, "FRB_NAVN"), "");
  drv->press(f, "CANCEL");
  drv->waitClosed(f);

  Add("Anne Berg", "Firma A", [] {
    FRB.FUNKSJON = "Leder";
    FRB.URL = "www.a.no";
  });
  // The contact was added straight to the file, so the open list has to be activated to pick it up
  // before it can be copied.
  drv->activate(w);
  drv->press(w, "KOPI");
  f = drv->waitWindow("Skjema forbindelse");
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Ny post vil bli lagret");
  EXPECT_EQ(drv->value(f, "FRB_FUNKSJON"), "Leder");
  drv->press(f, "OK");  // the name is still the original's
  Answer("Adding this record creates a duplicate entry for the key:Frb:Forbindelsese_Key", ui::Button::Ok);
  drv->set(f, "FRB_NAVN", "");
  drv->press(f, "OK");  // a nameless contact would vanish from the list
  Answer("Forbindelse må fylles ut!", ui::Button::Ok);
  drv->set(f, "FRB_NAVN", "Anne Berg 2");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Anne Berg", "Anne Berg 2"}));
  EXPECT_EQ(Current(w, "LIST"), "Anne Berg 2");
  FRB.NAVN = "Anne Berg 2";
  FRB.get(FRB.FORBINDELSESE_KEY);
  // The address was never touched in the form, so it can only have come from the copied contact.
  EXPECT_EQ(FRB.URL.clip(), "www.a.no");
  // Add() left both stamps blank; they were written when the form was saved.
  EXPECT_EQ(FRB.REG_IDENT.clip(), "VEVOZU");
  EXPECT_EQ(FRB.REG_DATO.get(), tav::Today());
}

TEST_F(ForbindelserTest, TheMailAndWebButtons) {
  Add("A", "", [] {
    FRB.LOKAL_EMAIL = "a@intern.no";
    FRB.EMAIL = "a@firma.no";
    FRB.URL = "www.a.no";
  });
  Add("B", "", [] { FRB.EMAIL = "b@firma.no"; });
  Add("C", "");
  Win w = Start();
  struct Case {
    int row;
    const char* mailto;  // nullptr: the button is disabled
    bool web;
  } cases[] = {
      {1, "mailto:a@intern.no", true},  // the internal address wins
      {2, "mailto:b@firma.no", false},
      {3, nullptr, false},
  };
  for (const Case& c : cases) {
    // The buttons follow the selected row, so each case selects its row before looking at them.
    drv->choose(w, "LIST", c.row);
    EXPECT_EQ(drv->disabled(w, "EMAILBUTTON"), c.mailto == nullptr) << c.row;
    EXPECT_EQ(drv->disabled(w, "URLBUTTON"), !c.web) << c.row;
    if (c.mailto) {
      drv->press(w, "EMAILBUTTON");
      EXPECT_EQ(Opened(), c.mailto);
    }
  }
  drv->choose(w, "LIST", 1);
  drv->press(w, "URLBUTTON");
  EXPECT_EQ(Opened(), "http://www.a.no");
}

TEST_F(ForbindelserTest, ThePickerOpensAtTheFirstContactWhateverTheCallerLeft) {
  Add("Anne Berg", "Firma A");
  Add("Per Dahl", "Firma B");
  auto o = std::make_shared<Outcome>();
  tav::START([o] {
    // A leftover name in the buffer, which must not decide where the picker starts.
    FRB.NAVN = "Per Dahl";
    Thr_Request = fw::kSelect;
    tav::registers::BrowseForbindelser();
    // Read on the picker's own thread after it returns, when the chosen contact is still in the
    // buffer.
    o->response = Thr_Response;
    o->text = FRB.NAVN.clip();
  });
  Win w = drv->waitWindow("Tabell forbindelser");
  EXPECT_EQ(Current(w, "LIST"), "Anne Berg");
  drv->doubleClick(w, "LIST", 1);
  drv->waitClosed(w);
  EXPECT_EQ(o->response, fw::kCompleted);
  EXPECT_EQ(o->text, "Anne Berg");
}

TEST_F(ForbindelserTest, TheFormTakesASupplierAndAPostcodeFromTheirPickers) {
  AddPostAdr("5003", "Bergen");
  AddLever("L1", "Alfa Bygg", "5003");
  LEV.KONTAKTPERSON = "Kari Nord";
  LEV.LOKAL_EMAIL = "kari@alfa.no";
  LEV.EMAIL = "post@alfa.no";
  LEV.put();
  Add("Anne Berg", "Firma A", [] { FRB.LOKAL_EMAIL = "anne@intern.no"; });
  Win w = Start();
  drv->press(w, "CHANGE");
  Win f = drv->waitWindow("Skjema forbindelse");
  drv->press(f, "LEVERANDBUTTON");
  Win p = drv->waitWindow("Tabell Leverandører");
  drv->press(p, "SELECT_2");
  drv->waitClosed(p);
  EXPECT_EQ(drv->value(f, "FRB_NAVN"), "Kari Nord");
  EXPECT_EQ(drv->value(f, "FRB_FIRMA"), "Alfa Bygg");
  EXPECT_EQ(drv->value(f, "FRB_EMAIL"), "post@alfa.no");
  EXPECT_EQ(drv->value(f, "FRB_LOKAL_EMAIL"), "anne@intern.no");  // kept
  EXPECT_EQ(drv->value(f, "PAD_POSTADRESSE"), "Bergen");
  drv->set(f, "FRB_POSTNR", "9999");  // not a code: the picker, cancelled
  p = drv->waitWindow("Postadresser");
  drv->press(p, "CLOSE");
  drv->waitClosed(p);
  EXPECT_EQ(drv->focus(f), "FRB_POSTNR");
  // Cancelling leaves the unknown code in focus and blanks the place, so "Bergen" does not stay
  // beside "9999".
  EXPECT_EQ(drv->value(f, "PAD_POSTADRESSE"), "");
  drv->press(f, "CALLLOOKUP");
  p = drv->waitWindow("Postadresser");
  drv->press(p, "SELECT_2");
  drv->waitClosed(p);
  drv->press(f, "OK");
  drv->waitClosed(f);
  // A single contact remains: the form rewrote "Anne Berg" under the new name rather than adding a
  // second record.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Kari Nord"}));  // renamed
  FRB.NAVN = "Kari Nord";
  FRB.get(FRB.FORBINDELSESE_KEY);
  EXPECT_EQ(FRB.POSTNR.clip(), "5003");
}

}  // namespace
}  // namespace fwtest
