// The contract-party browse: the party's contracts and invoices with their
// sums, a supplier dropped in and a party dragged out across threads, the
// e-mail and web buttons, and the series of new invoices.
#include "contracts/contract_windows.h"
#include "platform/os/document.h"
#include "platform/ui/window.h"
#include "registers/registers.h"

namespace fwtest {
namespace {

// Runs the contract-party browse against stored parties, contracts and invoices, and lets it
// exchange rows by drag and drop with windows on other threads. SetUp puts a recording document
// service in place of the real one, so that pressing the e-mail button leaves a request to inspect
// instead of starting a program. Start opens the browse for a project, and each test ends it with
// Close. Where a drag is involved, the other window has its own thread and is closed before the
// browse.
class BrowseKontr_PTest : public ContractWindowTest {
 protected:
  void SetUp() override {
    ContractWindowTest::SetUp();
    tav::os::setDocumentService(&documents);
  }
  void TearDown() override {
    // The base is torn down while the recorder is still installed; the pointer is then cleared
    // before `documents` itself is destroyed with the fixture.
    ContractWindowTest::TearDown();
    tav::os::setDocumentService(nullptr);
  }
  Win Start(Outcome& out, const char* nr = "100") {
    return StartBrowse(out, tav::contracts::BrowseKontr_P, "Kontraktsparter", nr);
  }
  tav::os::RecordingDocumentService documents;
};

TEST_F(BrowseKontr_PTest, APartysContractsAndInvoicesWithTheirSums) {
  AddProject("100");
  AddParty("100", "P1", "Alfa AS");
  AddParty("100", "P2", "Bravo AS");
  AddKontrakt("100", 1, "P1");
  AddKontrakt("100", 2, "P2");
  AddKontrakt("100", 3, "P1");
  // Contract 2 belongs to P2, and its 999 must not reach the sums of P1. The closing date of 80000
  // on contract 3 is there for the icon.
  for (auto [k, sum, fakt, avsl] : {std::tuple{1, 100.0, 40.0, 0}, std::tuple{2, 999.0, 0.0, 0}, std::tuple{3, 250.5, 0.0, 80000}}) {
    KON.OPPDRAG_NR = "100";
    KON.KONTRAKT_NR = k;
    // Reads the stored contract before changing it, so that put keeps the party and the other
    // fields AddKontrakt wrote.
    KON.get(KON.KONTR_KEY);
    KON.SUM = sum;
    KON.FAKTURERT = fakt;
    KON.AVSL_DATO = avsl;
    KON.put();
  }
  for (auto [b, part, sum] : {std::tuple{1, "P1", 30.0}, std::tuple{2, "P2", 500.0}, std::tuple{3, "P1", 10.0}}) {
    FAK.clear();
    FAK.OPPDRAG_NR = "100";
    FAK.BILAG_NR = b;
    FAK.KONTR_P_NR = part;
    FAK.SUM = sum;
    FAK.add();
  }
  Outcome out;
  Win w = Start(out);
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"P1", "P2"}));
  // "&Velg" stands greyed, in the popup too; the other lists offer no "&Velg".
  EXPECT_FALSE(drv->hidden(w, "SELECT_2"));
  EXPECT_TRUE(drv->disabled(w, "SELECT_2"));
  drv->rightClick(w, "BROWSE_1", 1);
  ui::Request p = drv->waitPopup();
  EXPECT_EQ(p.text, "&Ny|&Endre|&Slette|-|~&Velg");
  drv->choosePopup(p, 0);
  drv->chooseTab(w, "KONTRAKTTAB");
  // Numbers are compared with their padding to four places, as the column shows them.
  EXPECT_EQ(Column(w, "BROWSE_KONTRAKT"), (std::vector<std::string>{"   1", "   3"}));
  // Only the contracts of P1 count: 100 + 250,50 = 350,50.
  EXPECT_EQ(Trim(drv->value(w, "LOC_SUM_TOTALT")), "350,50");
  EXPECT_EQ(Trim(drv->value(w, "LOC_FAKTURERT")), "40,00");
  const auto& rows = drv->control(w, "BROWSE_KONTRAKT").list.rows;
  EXPECT_EQ(rows[0][5].icon, 1);
  // Contract 3 has a closing date and gets icon 2; contract 1 has none and gets icon 1.
  EXPECT_EQ(rows[1][5].icon, 2);
  drv->chooseTab(w, "FAKTURATAB");
  EXPECT_EQ(Column(w, "BROWSE_FAKTURA"), (std::vector<std::string>{"   1", "   3"}));
  // Vouchers 1 and 3 of P1 give 30 + 10 = 40; the 500 of P2 stays out.
  EXPECT_EQ(Trim(drv->value(w, "LOC_SUMFAKTURA")), "40,00");
  Close(w, out);
}

TEST_F(BrowseKontr_PTest, ASupplierDroppedInBecomesANewPartyAndAPartyDraggedOutNamesItsProject) {
  AddProject("100");
  AddLever("L7", "Rør AS", "5003");
  LEV.LEVER_NR = "L7";
  LEV.get(LEV.LEVER_KEY1);
  // The web address is added to the stored supplier, so that its way into the new party can be
  // followed.
  LEV.URL = "http://ror.no";
  LEV.put();
  Outcome out;
  Win w = Start(out);
  EXPECT_TRUE(drv->disabled(w, "KONTRAKTTAB"));
  EXPECT_TRUE(drv->disabled(w, "CHANGE_3"));
  // A supplier table of another thread: a list handing over its number.
  std::string received;
  tav::START([&received] {
    ui::Window s("Leverandører test");
    // The drag and drop names pair this list with the party browse: rows leave it as "LevList",
    // and it takes rows offered as "K_pList".
    s.list("LEV", ui::ListFormat().add({"Nr", 10})).dragId("LevList").dropId("K_pList").rows({{ui::Cell{"L7"}}});
    while (auto ev = s.accept()) {
      // When a row is dragged out, the source supplies the value, here the supplier number. When
      // something is dropped in, the text is noted together with the two globals that tell which
      // list and which project it came from.
      if (ev->is(ui::Ev::Drag, "LEV")) s.dropValue("L7");
      if (ev->is(ui::Ev::Drop, "LEV"))
        received = ev->text + "|" + GLO_DragListe.get().clip() + "|" + GLO_DragOppdrag_Nr.get().clip();
    }
  });
  Win from = drv->waitWindow("Leverandører test");
  drv->drag(from, "LEV", 1, w, "BROWSE_1");
  Win f = drv->waitWindow("Skjema Kontraktspart");
  EXPECT_EQ(drv->value(f, "K_P_KONTR_P_NR"), "L7");
  EXPECT_EQ(drv->value(f, "K_P_KONTR_PART"), "Rør AS");
  EXPECT_EQ(drv->value(f, "K_P_URL"), "http://ror.no");
  EXPECT_EQ(drv->value(f, "K_P_OPPDRAG_NR"), "100");
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(Column(w, "BROWSE_1"), std::vector<std::string>{"L7"});
  // The supplier's address came along into the party, which enables the web button.
  EXPECT_FALSE(drv->disabled(w, "URLBUTTON"));
  // The same supplier again: the form refuses the duplicate.
  drv->drag(from, "LEV", 1, w, "BROWSE_1");
  f = drv->waitWindow("Skjema Kontraktspart");
  drv->press(f, "OK");
  ui::Request m = drv->waitMessage();
  // The message names the key that was violated, the one on project and party number.
  EXPECT_NE(m.text.find("K_P:Kontr_P_Key"), std::string::npos) << m.text;
  drv->answer(m, Button_Ok);
  // After the refusal the form is still open and has to be cancelled.
  drv->press(f, "CANCEL");
  drv->waitClosed(f);
  // The party dragged to the supplier table.
  drv->drag(w, "BROWSE_1", 1, from, "LEV");
  // In order: the party number, the list it was dragged from and its project.
  EXPECT_EQ(received, "L7|K_pList|100");
  drv->closeBox(from);
  // The thread writes to `received` by reference, so its window has to be gone before the test
  // returns.
  drv->waitClosed(from);
  Close(w, out);
}

TEST_F(BrowseKontr_PTest, TheSupplierTableAndThePartyTableHandOverAcrossThreads) {
  AddProject("100");
  AddLever("L7", "Rør AS", "5003");
  Outcome out, lev;
  Win w = Start(out);
  lev.awaited = true;
  // Here the real supplier table runs on the other thread, so both sides of the exchange are the
  // program's own.
  tav::START([&lev] {
    tav::registers::BrowseLeverand();
    lev.done = true;
  });
  Win l = drv->waitWindow("Tabell Leverandører");
  drv->drag(l, "BROWSE_1", 1, w, "BROWSE_1");
  Win f = drv->waitWindow("Skjema Kontraktspart");
  EXPECT_EQ(drv->value(f, "K_P_KONTR_P_NR"), "L7");
  EXPECT_EQ(drv->value(f, "K_P_KONTR_PART"), "Rør AS");
  drv->press(f, "OK");
  drv->waitClosed(f);
  // The party back to the supplier table: its supplier form opens on it.
  drv->drag(w, "BROWSE_1", 1, l, "BROWSE_1");
  Win s = drv->waitWindow("Skjema leverandør");
  EXPECT_EQ(drv->value(s, "LEV_LEVER_NR"), "L7");
  drv->press(s, "CANCEL");
  drv->waitClosed(s);
  Close(l, lev);
  Close(w, out);
  // Only the first drag made a record; dragging the party back opened a form that was cancelled.
  EXPECT_EQ(All(K_P, K_P.KONTR_P_KEY, [] { return K_P.OPPDRAG_NR.clip() + "/" + K_P.KONTR_P_NR.clip(); }),
            std::vector<std::string>{"100/L7"});
}

TEST_F(BrowseKontr_PTest, EmailCarriesTheProjectAsSubjectAndTheWebButtonNeedsAnAddress) {
  AddProject("100");
  OPP.OPPDRAG_NR = "100";
  OPP.get(OPP.OPPDRAG_KEY1);
  OPP.SAK = "Ny skole";
  OPP.put();
  AddParty("100", "P1");
  K_P.OPPDRAG_NR = "100";
  K_P.KONTR_P_NR = "P1";
  K_P.get(K_P.KONTR_P_KEY);
  // Both addresses are filled in with different values; the request below shows that the local one
  // goes first.
  K_P.LOKAL_EMAIL = "intern@bygg.no";
  K_P.EMAIL = "post@bygg.no";
  K_P.put();
  Outcome out;
  Win w = Start(out);
  EXPECT_FALSE(drv->disabled(w, "EMAILBUTTON"));
  EXPECT_TRUE(drv->disabled(w, "URLBUTTON"));
  drv->press(w, "EMAILBUTTON");
  ASSERT_EQ(documents.requests().size(), 1u);
  // The subject joins the project's place and its case name with a hyphen, and the blank in "Ny
  // skole" is encoded as %20.
  EXPECT_EQ(documents.requests()[0].target, "mailto:intern@bygg.no?subject=Bergen-Ny%20skole");
  Close(w, out);
}

TEST_F(BrowseKontr_PTest, NewInvoicesFollowOneAnotherUntilOneIsCancelled) {
  AddProject("100");
  AddParty("100", "P1");
  AddKontrakt("100", 1);
  GLO_AUTONYFAKTURA = 1;
  Outcome out;
  Win w = Start(out);
  drv->chooseTab(w, "FAKTURATAB");
  drv->press(w, "INSERT_FAKTURA");
  // Each saved invoice opens the next form without another press of the button, so the loop only
  // waits for it. The third form is cancelled, and nothing follows it.
  for (int i = 0; i < 2; ++i) {
    Win f = drv->waitWindow("Skjema faktura");
    drv->set(f, "FAK_KONTRAKT_NR", "1");
    drv->press(f, "OK");
    drv->waitClosed(f);
  }
  Win f = drv->waitWindow("Skjema faktura");
  drv->press(f, "CANCEL");
  drv->waitClosed(f);
  EXPECT_EQ(drv->windows().size(), 1u);
  EXPECT_EQ(Column(w, "BROWSE_FAKTURA"), (std::vector<std::string>{"   1", "   2"}));
  Close(w, out);
}

}  // namespace
}  // namespace fwtest
