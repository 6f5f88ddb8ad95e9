// The contract-party form and picker: the delete guard and the windowless
// test behind it, the supplier look-up and transfer, e-mail links, and the
// picker's tabs, filter and update actions.
#include "contracts/contract_windows.h"
#include "platform/os/document.h"
#include "other_station_lock.h"

namespace fwtest {
namespace {

class Kontr_PWindowsTest : public ContractWindowTest {
 protected:
  void SetUp() override {
    ContractWindowTest::SetUp();
    tav::os::setDocumentService(&documents);
  }
  // The service is a member of this fixture, so the pointer to it must be cleared before the
  // fixture is destroyed.
  void TearDown() override {
    ContractWindowTest::TearDown();
    tav::os::setDocumentService(nullptr);
  }
  // Starts the form; with `wait` it returns its window.
  Win OpenParty(Outcome& out, int request, const char* nr, const char* party, bool wait = true) {
    out.done = false;
    out.awaited = true;
    // nr and party are captured as pointers, so the texts must live until the form has returned.
    // The Outcome is captured by reference and must do so too.
    tav::START([&out, request, nr, party] {
      Thr_Oppdrag_Nr = nr;
      OpenDataFile(K_P);
      K_P.clear();
      K_P.OPPDRAG_NR = nr;
      K_P.KONTR_P_NR = party;
      if (request != fw::kInsert) K_P.get(K_P.KONTR_P_KEY);
      Thr_Request = request;
      tav::contracts::FormKontr_P();
      out.response = Thr_Response;
      out.done = true;
    });
    // A refused delete opens no window, so there is nothing to wait for; the caller then gets an
    // empty Win and must not use it.
    return wait ? drv->waitWindow("Skjema Kontraktspart") : Win{};
  }
  // The key of the current party is copied into out.text as soon as the picker returns, before
  // anything else can move the buffer. The project is included because the picker can hand back a
  // party of another one.
  Win OpenPicker(Outcome& out, const char* nr) {
    out.done = false;
    out.awaited = true;
    tav::START([&out, nr] {
      Thr_Oppdrag_Nr = nr;
      OpenDataFile(K_P);
      K_P.clear();
      Thr_Request = fw::kSelect;
      tav::contracts::SelectKontr_P();
      out.response = Thr_Response;
      out.text = K_P.OPPDRAG_NR.clip() + "/" + K_P.KONTR_P_NR.clip();
      out.done = true;
    });
    return drv->waitWindow(std::string("Kontraktsparter [") + nr + "]");
  }
  // Lists the parties of all projects in key order, so a party stored under the wrong project
  // shows up too.
  static std::vector<std::string> Parties() {
    return All(K_P, K_P.KONTR_P_KEY, [] { return K_P.OPPDRAG_NR.clip() + "/" + K_P.KONTR_P_NR.clip(); });
  }
  tav::os::RecordingDocumentService documents;
};

// P1 has contracts and is refused. P2 is named by an invoice only and may go. P3 may go as well,
// because the contract for "P3x" must be told apart by the whole number and not by its beginning.
TEST_F(Kontr_PWindowsTest, APartyNamedByContractsIsNotDeletedButOneWithOnlyInvoicesIs) {
  AddProject("100");
  AddParty("100", "P1");
  AddParty("100", "P2");
  AddParty("100", "P3");
  AddKontrakt("100", 1, "P1");
  AddKontrakt("100", 9, "P1");
  AddKontrakt("100", 2, "P3x");  // a longer number is another party
  FAK.clear();
  FAK.OPPDRAG_NR = "100";
  FAK.BILAG_NR = 1;
  FAK.KONTR_P_NR = "P2";
  FAK.add();
  struct Case {
    const char* party;
    bool refused;
  } cases[] = {{"P1", true}, {"P2", false}, {"P3", false}};
  for (const Case& c : cases) {
    Outcome out;
    // The last argument waits for the form only where the delete is allowed.
    Win w = OpenParty(out, fw::kDelete, "100", c.party, !c.refused);
    if (c.refused) {
      // The refusal comes before any window opens.
      ui::Request m = drv->waitMessage();
      EXPECT_TRUE(drv->windows().empty());
      EXPECT_EQ(m.text, "Det er registrert kontrakter til denne kontraktsparten. |Disse må slettes før kontraktsparten slettes!");
      drv->answer(m, Button_Ok);
    } else {
      EXPECT_EQ(drv->text(w, "ACTIONMESSAGE"), "Posten vil bli slettet");
      drv->press(w, "OK");
      drv->waitClosed(w);
    }
    Finish(out);
    EXPECT_EQ(out.response, c.refused ? fw::kCancelled : fw::kCompleted) << c.party;
  }
  EXPECT_EQ(Parties(), std::vector<std::string>{"100/P1"});
  // The windowless test leaves the caller's contract in the buffer.
  KON.clear();
  // The buffer gets a text that was never stored. If the test for contracts moved the buffer and
  // merely read contract 2 back, "ulagret" would be lost, so the text proves that the buffer
  // itself is kept.
  KON.OPPDRAG_NR = "100";
  KON.KONTRAKT_NR = 2;
  KON.TEKST = "ulagret";
  EXPECT_TRUE(tav::contracts::ExistsKontrakt("100", "P1"));
  EXPECT_FALSE(tav::contracts::ExistsKontrakt("100", "P3"));
  EXPECT_EQ(KON.KONTRAKT_NR.get(), 2);
  EXPECT_EQ(KON.TEKST.clip(), "ulagret");
}

// OK on a changed party while another station holds the data directory:
// the write carries the party to the files below it, whose open meets the
// lock. The act waits it out once, shown as it waits; then the open says
// warning 30 and the save warning 16, and nothing is written.
TEST_F(Kontr_PWindowsTest, ASaveWhoseFilesBelowAreLockedWaitsOutTheLockOnce) {
  AddProject("100");
  AddParty("100", "P1");
  Outcome out;
  Win w = OpenParty(out, fw::kChange, "100", "P1");
  drv->set(w, "K_P_KONTAKTPERSON", "Ny person");
  // The lock is taken only after the form is open and the field is filled in, so it is the save
  // that meets it and not the opening of the window.
  tav::testing::OtherStationLock other(root + "/data/Tavrik.db");
  other.hold();
  // The count runs on from earlier waits, so the test compares differences from this point.
  const int before = drv->lockWaits();
  drv->press(w, "OK");
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.title, "File Access Error");
  EXPECT_NE(m.text.find("Error: File Is Locked (32)"), std::string::npos) << m.text;
  // One wait by the first message, and the same count at the second: the failed save must not make
  // the user sit through the lock again.
  EXPECT_EQ(drv->lockWaits() - before, 1);
  EXPECT_FALSE(drv->lockWaiting());
  drv->answer(m, ui::Button::Ok);
  m = drv->waitMessage();
  EXPECT_EQ(m.title, "Record Update Error");
  EXPECT_EQ(drv->lockWaits() - before, 1);
  // The lock is let go before the last answer, so that the closing form and the read below can
  // reach the files. Answering No gives up the save and closes the form as cancelled.
  other.release();
  drv->answer(m, ui::Button::No);
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCancelled);
  // The party is read afresh from the file; the blank contact shows that no part of the change was
  // written.
  K_P.OPPDRAG_NR = "100";
  K_P.KONTR_P_NR = "P1";
  K_P.get(K_P.KONTR_P_KEY);
  EXPECT_EQ(K_P.KONTAKTPERSON.clip(), "");
}

TEST_F(Kontr_PWindowsTest, ASupplierLookUpFillsTheFieldsButOnlyASaveAnswersCompleted) {
  AddProject("100");
  AddParty("100", "P1");
  // The party gets a web address of its own while the supplier added below is given none. The
  // look-up must then keep the party's address and not blank it.
  K_P.OPPDRAG_NR = "100";
  K_P.KONTR_P_NR = "P1";
  K_P.get(K_P.KONTR_P_KEY);
  K_P.URL = "http://egen.no";
  K_P.put();
  AddLever("L7", "Rør AS", "5003");
  StandIn("BrowseLeverand", [] {
    LEV.LEVER_NR = "L7";
    LEV.get(LEV.LEVER_KEY1);
    LEV.GIRO = "12345678901";
    return true;
  });
  Outcome out;
  Win w = OpenParty(out, fw::kChange, "100", "P1");
  drv->press(w, "LEVERAND_BUTTON");
  // The look-up replaces even the party number on the screen. Nothing is stored until OK, so
  // closing the window leaves P1 as it was and no L7.
  EXPECT_EQ(drv->value(w, "K_P_KONTR_P_NR"), "L7");
  EXPECT_EQ(drv->value(w, "K_P_KONTR_PART"), "Rør AS");
  EXPECT_EQ(drv->value(w, "K_P_POSTNR"), "5003");
  EXPECT_EQ(drv->value(w, "K_P_URL"), "http://egen.no");
  drv->closeBox(w);
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCancelled);
  EXPECT_EQ(Parties(), std::vector<std::string>{"100/P1"});
}

// L1 is not in the register and is added without a question; L2 is, and the form asks first. The
// No case comes before the Yes case because it needs the old name still stored, and Yes overwrites
// it.
TEST_F(Kontr_PWindowsTest, TheTransferWritesTheSupplierRegisterAndSaysSoOnlyOnSuccess) {
  AddProject("100");
  AddParty("100", "L1", "Ny Leverandør AS");
  AddParty("100", "L2", "Endret AS");
  AddLever("L2", "Gammel AS");
  LEV.LEVER_NR = "L2";
  LEV.get(LEV.LEVER_KEY1);
  LEV.FUNKSJON = "Daglig leder";
  LEV.put();
  struct Case {
    const char* party;
    const char* question;  // "" none
    int answer;
    const char* told;
    const char* name;  // the supplier's name afterwards
  } cases[] = {
      {"L1", "", 0, "Ny leverandørpost lagret!", "Ny Leverandør AS"},
      {"L2", "Posten finnes fra før. Skal den erstattes?", Button_No, "", "Gammel AS"},
      {"L2", "Posten finnes fra før. Skal den erstattes?", Button_Yes, "Leverandørpost oppdatert!", "Endret AS"},
  };
  for (const Case& c : cases) {
    Outcome out;
    Win w = OpenParty(out, fw::kChange, "100", c.party);
    drv->press(w, "SENDTO_BUTTON");
    if (*c.question) Answer(c.question, c.answer);
    if (*c.told) Answer(c.told, Button_Ok);
    // No further message may be waiting. After a No this shows that the form does not claim a
    // transfer it did not make.
    EXPECT_FALSE(drv->pending());
    drv->press(w, "CANCEL");
    drv->waitClosed(w);
    Finish(out);
    LEV.LEVER_NR = c.party;
    LEV.get(LEV.LEVER_KEY1);
    EXPECT_EQ(LEV.NAVN.clip(), c.name) << c.party << " " << c.answer;
  }
  // The buffer still holds L2 from the last pass of the loop, after its record was replaced.
  EXPECT_EQ(LEV.FUNKSJON.clip(), "Daglig leder");  // not among the fields the transfer sets
}

// The two cases take the two ways of writing: L1 is new and fails on the insert, L2 exists and
// fails on the update after the user has said Yes.
TEST_F(Kontr_PWindowsTest, ARefusedTransferIsSaidAndLeavesTheSupplierRegisterAsItWas) {
  AddProject("100");
  AddParty("100", "L1", "Ny Leverandør AS");
  AddParty("100", "L2", "Endret AS");
  AddLever("L2", "Gammel AS");
  struct Case {
    const char* party;
    const char* refused;
    const char* question;  // "" none
    const char* name;      // the supplier's name afterwards ("" none stored)
  } cases[] = {
      {"L1", "BEFORE INSERT ON Lever", "", ""},
      {"L2", "BEFORE UPDATE ON Lever", "Posten finnes fra før. Skal den erstattes?", "Gammel AS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.party);
    // The refusal is set in the database for one kind of write, so the form meets a real file
    // error at the moment of saving.
    RefuseWrites("felles", c.refused);
    Outcome out;
    Win w = OpenParty(out, fw::kChange, "100", c.party);
    drv->press(w, "SENDTO_BUTTON");
    if (*c.question) Answer(c.question, Button_Yes);
    ui::Request m = drv->waitMessage();
    // rfind from position 0 tests for the beginning only, because the error text that follows is
    // not fixed here.
    EXPECT_EQ(m.text.rfind("Leverandørposten ble ikke lagret: ", 0), 0u) << m.text;
    drv->answer(m, ui::Button::Ok);
    EXPECT_FALSE(drv->pending());
    drv->press(w, "CANCEL");
    drv->waitClosed(w);
    Finish(out);
    RefuseWrites("felles", "");
    // The buffer is cleared first, so that a supplier left from an earlier read cannot pass for a
    // stored one.
    LEV.clear();
    LEV.LEVER_NR = c.party;
    LEV.get(LEV.LEVER_KEY1);
    // A failed read counts as no name, which is what L1 expects: the refused insert must leave no
    // record at all.
    EXPECT_EQ(st::errorCode() == 0 ? LEV.NAVN.clip() : "", c.name);
  }
}

// The fields are filled step by step: no address gives a bare "mailto:", the external one is used
// while it stands alone, and the internal one wins when both are there.
TEST_F(Kontr_PWindowsTest, EmailGoesToTheInternalAddressFirstAndADuplicateNumberIsRefused) {
  AddProject("100");
  AddParty("100", "P1");
  Outcome out;
  Win w = OpenParty(out, fw::kInsert, "100", "");
  drv->press(w, "EMAIL_BUTTON");
  drv->set(w, "K_P_EMAIL", "post@bygg.no");
  drv->press(w, "EMAIL_BUTTON");
  drv->set(w, "K_P_LOKAL_EMAIL", "intern@bygg.no");
  drv->press(w, "EMAIL_BUTTON");
  drv->set(w, "K_P_LOKAL_EMAIL", "");
  drv->set(w, "K_P_EMAIL", "");
  drv->press(w, "EMAIL_BUTTON");  // both blank: the last address again
  std::vector<std::string> links;
  for (auto& r : documents.requests()) links.push_back(r.target);
  EXPECT_EQ(links, (std::vector<std::string>{"mailto:", "mailto:post@bygg.no", "mailto:intern@bygg.no",
                                             "mailto:intern@bygg.no"}));
  drv->set(w, "K_P_KONTR_P_NR", "P1");
  drv->set(w, "K_P_KONTR_PART", "Dobbel AS");
  drv->press(w, "OK");
  ui::Request m = drv->waitMessage();
  // The message names the key that was broken. The form stays open with what was typed, so a new
  // number is enough to save it.
  EXPECT_NE(m.text.find("K_P:Kontr_P_Key"), std::string::npos) << m.text;
  drv->answer(m, Button_Ok);
  EXPECT_TRUE(drv->isOpen(w));
  EXPECT_EQ(drv->value(w, "K_P_KONTR_PART"), "Dobbel AS");
  drv->set(w, "K_P_KONTR_P_NR", "P2");
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCompleted);
  EXPECT_EQ(Parties(), (std::vector<std::string>{"100/P1", "100/P2"}));
  K_P.get(K_P.KONTR_P_KEY);
  EXPECT_EQ(K_P.REG_IDENT.clip(), "VEVOZU");
}

// Bravo is added before Alfa and has the higher number, so the first tab's order does not come
// from the order of adding. The party in project 200 shows the difference in reach: it is absent
// by name and present by number.
TEST_F(Kontr_PWindowsTest, ThePickerListsTheProjectByNameAndEveryProjectByNumber) {
  AddProject("100");
  AddProject("200");
  AddParty("100", "P2", "Bravo AS");
  AddParty("100", "P1", "Alfa AS");
  AddParty("200", "P9", "Charlie AS");
  K_P.OPPDRAG_NR = "200";
  K_P.KONTR_P_NR = "P9";
  K_P.get(K_P.KONTR_P_KEY);
  K_P.EMAIL = "faktura@charlie.no";
  K_P.put();
  Outcome out;
  Win w = OpenPicker(out, "100");
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"Alfa AS", "Bravo AS"}));
  drv->chooseTab(w, "TAB_NR");
  EXPECT_EQ(Column(w, "BROWSE_1", 1), (std::vector<std::string>{"P1", "P2", "P9"}));
  // A filter over the stored record finds the e-mail address.
  drv->set(w, "LOC_FILTER", "charlie.no");
  EXPECT_EQ(Column(w, "BROWSE_1", 1), std::vector<std::string>{"P9"});
  drv->set(w, "LOC_FILTER", "");
  // Ny on the number tab makes a party of the current project.
  drv->press(w, "INSERT_3");
  Win f = drv->waitWindow("Skjema Kontraktspart");
  EXPECT_EQ(drv->value(f, "K_P_OPPDRAG_NR"), "100");
  drv->set(f, "K_P_KONTR_P_NR", "P3");
  drv->set(f, "K_P_KONTR_PART", "Delta AS");
  drv->press(f, "OK");
  drv->waitClosed(f);
  // After the insert the list stands on the new party, not on the row chosen before.
  EXPECT_EQ(Current(w, "BROWSE_1", 1), "P3");
  // Velg on the number tab hands back a party of another project.
  drv->choose(w, "BROWSE_1", 4);
  // With P3 added the rows are P1, P2, P3 and P9, so row 4 is the party of project 200.
  EXPECT_EQ(Current(w, "BROWSE_1", 1), "P9");
  drv->press(w, "SELECT_2");
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCompleted);
  EXPECT_EQ(out.text, "200/P9");

  // A completed Ny is no choice: Lukk still answers 2.
  Outcome again;
  w = OpenPicker(again, "100");
  drv->press(w, "INSERT_3");
  f = drv->waitWindow("Skjema Kontraktspart");
  drv->set(f, "K_P_KONTR_P_NR", "P4");
  drv->press(f, "OK");
  drv->waitClosed(f);
  Close(w, again);
  EXPECT_EQ(again.response, fw::kCancelled);
  // P4 is stored although the picker answered cancelled: the inner form's save stands on its own.
  EXPECT_EQ(Parties(), (std::vector<std::string>{"100/P1", "100/P2", "100/P3", "100/P4", "200/P9"}));
}

// The delete guard looks through the contracts while the contract form below still holds contract
// 2 with unsaved text. If it left another contract in the buffer, OK would save the text on the
// wrong one. Two contracts are needed for such a mix-up to show.
TEST_F(Kontr_PWindowsTest, APartyDeletedFromTheContractFormsPickerLeavesThatFormsContractAlone) {
  AddProject("100");
  AddParty("100", "P1", "Alfa AS");
  AddParty("100", "P2", "Bravo AS");
  AddKontrakt("100", 1, "P1", "Første");
  AddKontrakt("100", 2, "P1", "Andre");
  Outcome out;
  Win k = CallKontrakt(out, fw::kChange, "100", 2);
  drv->set(k, "KON_TEKST", "Andre endret");
  drv->press(k, "CALLLOOKUP");
  Win p = drv->waitWindow("Kontraktsparter [100]");
  drv->choose(p, "BROWSE_1", 2);
  EXPECT_EQ(Current(p, "BROWSE_1"), "Bravo AS");
  // Both contracts name P1, so Bravo is free to be deleted.
  drv->press(p, "DELETE_3");
  Win f = drv->waitWindow("Skjema Kontraktspart");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(Column(p, "BROWSE_1"), std::vector<std::string>{"Alfa AS"});
  drv->press(p, "CLOSE");
  drv->waitClosed(p);
  EXPECT_EQ(drv->value(k, "KON_TEKST"), "Andre endret");
  drv->press(k, "OK");
  drv->waitClosed(k);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCompleted);
  EXPECT_EQ(All(KON, KON.KONTR_KEY, [] { return std::to_string(KON.KONTRAKT_NR.get()) + " " + KON.TEKST.clip(); }),
            (std::vector<std::string>{"1 Første", "2 Andre endret"}));
}

}  // namespace
}  // namespace fwtest
