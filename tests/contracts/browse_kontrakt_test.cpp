// The contract browse: its lists following the highlighted contract, the
// colour and icon rules, the party tab, the comment, the forms it calls and
// what it re-reads after them, and the posting instruction.
#include <fstream>

#include "contracts/contract_windows.h"
#include "platform/ini/ini.h"

namespace fwtest {
namespace {

class BrowseKontraktTest : public ContractWindowTest {
 protected:
  Win Start(Outcome& out, const char* nr = "100") {
    return StartBrowse(out, tav::contracts::BrowseKontrakt, "Kontrakter", nr);
  }
  // Overwrites the amounts of a contract that is already on file; it is read first, so party and
  // text are kept. FAKTURERT is set without any invoice behind it, which is enough for rules that
  // look at the contract record only.
  static void SetTotals(int k, double sum, double fakturert, int32_t avsl = 0, const char* kommentar = "") {
    KON.OPPDRAG_NR = "100";
    KON.KONTRAKT_NR = k;
    KON.get(KON.KONTR_KEY);
    KON.SUM = sum;
    KON.FAKTURERT = fakturert;
    KON.AVSL_DATO = avsl;
    KON.KOMMENTAR = kommentar;
    KON.put();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
};

// The contract and invoice browses: while the thread's project number has
// no project record, every refresh puts the focus back on the number (here
// the one after a form, which gave the focus to the list).
TEST_F(BrowseKontraktTest, ANumberWithoutAProjectTakesTheFocusAtEveryRefresh) {
  AddProject("100");
  Open(FAK);
  // Each number gets one contract and one invoice, so that the Change button has a row to work on
  // in both browses.
  for (const char* nr : {"100", "999"}) {  // 999: records filed under a number without a project
    AddKontrakt(nr, 1);
    FAK.clear();
    FAK.OPPDRAG_NR = nr;
    FAK.BILAG_NR = 1;
    FAK.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  struct Case {
    void (*browse)();
    const char* caption;
    const char* form;
    const char* nr;
    const char* focus;
  } const cases[] = {
      {tav::contracts::BrowseKontrakt, "Kontrakter", "Kontrakt/Bestilling", "100", "BROWSE_1"},
      {tav::contracts::BrowseKontrakt, "Kontrakter", "Kontrakt/Bestilling", "999", "THR_OPPDRAG_NR"},
      {tav::contracts::BrowseFaktura, "Tabell Faktura", "Skjema faktura", "100", "BROWSE_1"},
      {tav::contracts::BrowseFaktura, "Tabell Faktura", "Skjema faktura", "999", "THR_OPPDRAG_NR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + " " + c.nr);
    Outcome out;
    Win w = StartBrowse(out, c.browse, c.caption, c.nr);
    // The form is opened and cancelled merely to bring about a refresh. Afterwards the focus
    // belongs to the list for project 100 but to the number field for 999.
    drv->press(w, "CHANGE_3");
    Win f = drv->waitWindow(c.form);
    drv->press(f, "CANCEL");
    drv->waitClosed(f);
    EXPECT_EQ(drv->focus(w), c.focus);
    Close(w, out);
  }
}

TEST_F(BrowseKontraktTest, AProjectWithoutContractsLeavesOnlyTheCommentTabOpen) {
  AddProject("100");
  Outcome out;
  Win w = Start(out);
  for (const char* tab : {"LINJERTAB", "FAKTURATAB", "FORVENTETTAB"}) EXPECT_TRUE(drv->disabled(w, tab)) << tab;
  // The comment tab can be entered without a contract, but its save button below is greyed, since
  // there is no record to save to.
  EXPECT_FALSE(drv->disabled(w, "KOMMENTARTAB"));
  EXPECT_TRUE(drv->disabled(w, "CHANGE_3"));
  EXPECT_TRUE(drv->disabled(w, "DELETE_3"));
  EXPECT_TRUE(drv->disabled(w, "LAGREKOMMENTAR"));
  EXPECT_EQ(drv->value(w, "LOC_STED"), "Bergen");
  drv->rightClick(w, "BROWSE_1", 1);
  ui::Request p = drv->waitPopup();
  // Greyed entries carry a "~"; only a new contract can be made from an empty list.
  EXPECT_EQ(p.text, "&Ny|~&Endre|~&Slette");
  drv->choosePopup(p, 0);
  Close(w, out);
}

TEST_F(BrowseKontraktTest, NewDoesNothingWithoutAProject) {
  AddProject("100");
  Outcome out;
  Win w = Start(out, "");
  drv->press(w, "INSERT_3");
  // Waits for the press to be dealt with, so that a late message or form would be caught by the
  // checks below.
  drv->settle(w);
  EXPECT_FALSE(drv->pending());
  EXPECT_EQ(drv->windows().size(), 1u);
  Close(w, out);
}

// A number typed in the header with no project opens the project picker:
// the project chosen takes its place; a picker closed without a choice
// leaves the number for the user to correct and the lists as they were.
TEST_F(BrowseKontraktTest, AnUnknownProjectNumberOpensThePicker) {
  AddProject("100");
  AddProject("200");
  AddParty("100", "P1");
  AddKontrakt("100", 1, "P1");
  struct Case {
    const char* name;
    int answer;
    const char* shown;
    size_t rows;
  } cases[] = {
      {"chosen", fw::kCompleted, "200", 0},
      {"closed", fw::kCancelled, "999", 1},
  };
  for (const Case& c : cases) {
    // Static, so that the registered procedure can read it without a capture when the browse calls
    // it; each case sets it before its window opens.
    static int answer;
    answer = c.answer;
    // Stands in for the picker and answers as a called form does: the chosen project is left in
    // the PRO buffer and the outcome in Thr_Response.
    fw::RegisterProcedure("SelectProsjekt", [] {
      if (answer == fw::kCompleted) PRO.OPPDRAG_NR = "200";
      Thr_Request = 0;
      Thr_Response = answer;
    });
    Outcome out;
    Win w = Start(out);
    ASSERT_EQ(drv->rows(w, "BROWSE_1").size(), 1u) << c.name;
    drv->set(w, "THR_OPPDRAG_NR", "999");
    drv->settle(w);
    // The field's value may be padded, so only the three digits of the number are compared.
    EXPECT_EQ(std::string(drv->value(w, "THR_OPPDRAG_NR")).substr(0, 3), c.shown) << c.name;
    // Project 200 has no contracts, so the list becomes empty. After a cancelled picker the single
    // contract of project 100 is still listed, although the field shows 999.
    EXPECT_EQ(drv->rows(w, "BROWSE_1").size(), c.rows) << c.name;
    Close(w, out);
  }
  fw::RegisterProcedure("SelectProsjekt", {});
}

TEST_F(BrowseKontraktTest, ColoursAndIconsFollowTheInvoicedAmountClosingDateAndComment) {
  AddProject("100");
  AddParty("100", "P1");
  // Three contracts of 1000: one half invoiced keeps the default colour, one invoiced in full is
  // green, and one invoiced for 1200 is red. The second also has a closing date and gets icon 3,
  // and the third has a comment and gets icon 2 in its own column.
  struct Case {
    double sum, fakturert;
    int32_t avsl;
    const char* kommentar;
    int32_t colour;
    int iconA, iconK;
  } cases[] = {
      {1000, 500, 0, "", ui::kDefaultColor, 1, 0},
      {1000, 1000, 80000, "", ui::rgb(0, 128, 0), 3, 0},
      {1000, 1200, 0, "Merk", ui::rgb(255, 0, 0), 1, 2},
  };
  int k = 0;
  // Contracts are numbered from 1 in the order of the cases, so that rows[i] can be held against
  // cases[i].
  for (const Case& c : cases) {
    AddKontrakt("100", ++k);
    SetTotals(k, c.sum, c.fakturert, c.avsl, c.kommentar);
  }
  Outcome out;
  Win w = Start(out);
  const auto& rows = drv->control(w, "BROWSE_1").list.rows;
  ASSERT_EQ(rows.size(), 3u);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][6].fg, cases[i].colour) << i;
    EXPECT_EQ(rows[i][7].icon, cases[i].iconA) << i;
    EXPECT_EQ(rows[i][8].icon, cases[i].iconK) << i;
    // The page alternates its background whatever the row's colour rule.
    for (const ui::Cell& c : rows[i]) EXPECT_EQ(c.style, i % 2 == 0 ? 1 : 2) << i;
  }
  const auto& styles = drv->control(w, "BROWSE_1").list.styles;
  ASSERT_EQ(styles.size(), 2u);
  EXPECT_EQ(styles[0].bg, ui::kDefaultColor);
  EXPECT_EQ(styles[1].bg, ui::rgb(236, 255, 217));
  // Sums are written with a point for thousands and a comma for decimals: 3 x 1000 here, and 500 +
  // 1000 + 1200 = 2700 below.
  EXPECT_EQ(Trim(drv->value(w, "LOC_KONTRSUM")), "3.000,00");
  EXPECT_EQ(Trim(drv->value(w, "LOC_FAKTSUM")), "2.700,00");
  EXPECT_EQ(drv->control(w, "LOC_FAKTSUM").fontColor, ui::rgb(0, 0, 255));
  Close(w, out);
}

TEST_F(BrowseKontraktTest, ThePartyTabShowsTheHighlightedContractsPartyOnly) {
  AddProject("100");
  AddParty("100", "P1", "Alfa AS");
  AddParty("100", "P2", "Bravo AS");
  AddKontrakt("100", 1, "P2");
  AddKontrakt("100", 2, "P1");
  AddKontrakt("100", 3, "P2");
  Outcome out;
  Win w = Start(out);
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"   1", "   2", "   3"}));
  // Row 3 is contract 3 of party P2; the tab takes that party over and leaves out contract 2.
  drv->choose(w, "BROWSE_1", 3);
  drv->chooseTab(w, "PARTTAB");
  EXPECT_EQ(drv->value(w, "LOC_KONTR_P_NR"), "P2");
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"   1", "   3"}));
  drv->set(w, "LOC_KONTR_P_NR", "");
  // An emptied party number brings all contracts back, now ordered by party: 2 of P1, then 1 and 3
  // of P2.
  EXPECT_EQ(Column(w, "BROWSE_1"), (std::vector<std::string>{"   2", "   1", "   3"}));
  Close(w, out);
}

TEST_F(BrowseKontraktTest, ChildListsFollowTheContractAndAreReadAgainAfterALineForm) {
  AddProject("100");
  AddBudget("100", "2310", 5000);
  AddParty("100", "P1");
  AddKontrakt("100", 1);
  AddKontrakt("100", 2);
  // Written straight to the line file and not added to the contract's total, which matters for the
  // sum at the end.
  AddLineRaw("100", 2, "2310", 100, 0);
  Outcome out;
  Win w = Start(out);
  drv->chooseTab(w, "LINJERTAB");
  // The browse opens on contract 1, which has no lines; the one on file belongs to contract 2.
  EXPECT_EQ(Column(w, "BROWSE_LINJER"), std::vector<std::string>{});
  drv->chooseTab(w, "KONTRAKTTAB");
  drv->choose(w, "BROWSE_1", 2);
  drv->rightClick(w, "BROWSE_1", 2);
  ui::Request p = drv->waitPopup();
  EXPECT_EQ(p.text, "&Ny|&Endre|&Slette");
  drv->choosePopup(p, 0);
  // The expected changes offer no menu.
  drv->chooseTab(w, "FORVENTETTAB");
  drv->rightClick(w, "BROWSE_FORVENTET", 1);
  drv->settle(w);
  // A popup would be waiting here to be answered.
  EXPECT_FALSE(drv->pending());
  drv->chooseTab(w, "LINJERTAB");
  EXPECT_EQ(Column(w, "BROWSE_LINJER"), std::vector<std::string>{"2310"});
  drv->chooseTab(w, "KONTRAKTTAB");
  // Back to contract 1, so that the new line goes to a contract without lines.
  drv->choose(w, "BROWSE_1", 1);
  drv->chooseTab(w, "LINJERTAB");
  drv->press(w, "INSERT_LINJER");
  Win line = drv->waitWindow("Kontrakt nr: [1 - Grunnarbeid]");
  drv->set(line, "K_L_KONTO_NR", "2310");
  drv->set(line, "K_L_BELOP", "750");
  drv->press(line, "OK");
  drv->waitClosed(line);
  EXPECT_EQ(Column(w, "BROWSE_LINJER"), std::vector<std::string>{"2310"});
  EXPECT_EQ(Trim(drv->value(w, "LOC_SUMKONTR_L")), "750,00");
  // The contract list was read again too: its sum shows the stored total.
  drv->chooseTab(w, "KONTRAKTTAB");
  // Exactly 750, not 850: the list adds up the totals stored on the contracts, and the raw line of
  // 100 on contract 2 never reached its total.
  EXPECT_EQ(Trim(drv->value(w, "LOC_KONTRSUM")), "750,00");
  Close(w, out);
}

// The line and invoice lists place their thumbs by value, as the contract
// list does: a drag to the middle shows the middle of the contract's rows,
// and a row chosen there puts the thumb between the ends.
TEST_F(BrowseKontraktTest, TheLineAndInvoiceThumbsStandOnTheValues) {
  AddProject("100");
  AddKontrakt("100", 1);
  AddKontrakt("100", 2);
  Open(FAK);
  for (int i = 0; i < 40; ++i) {
    // Accounts run from 1000 to 4900 in steps of 100. All have four digits, so comparing them as
    // texts below gives the same order as comparing numbers.
    AddLineRaw("100", 1, std::to_string(1000 + 100 * i).c_str(), 10, 0);
    FAK.clear();
    FAK.OPPDRAG_NR = "100";
    FAK.KONTRAKT_NR = 1;
    FAK.BILAG_NR = 1 + i;
    FAK.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  AddLineRaw("100", 2, "9999", 10, 0);  // another contract's rows stay out of the range
  struct Case {
    const char* tab;
    const char* list;
    const char* first, *last;  // the first column of the first and the last row
  } const cases[] = {
      {"LINJERTAB", "BROWSE_LINJER", "1000", "4900"},
      {"FAKTURATAB", "BROWSE_FAKTURA", "   1", "  40"},
  };
  Outcome out;
  Win w = Start(out);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    drv->chooseTab(w, c.tab);
    drv->dragThumb(w, c.list, 50);
    std::vector<std::string> rows = Column(w, c.list);
    ASSERT_FALSE(rows.empty());
    // Voucher numbers are padded with blanks on the left, so the text comparison holds for them
    // too: "   2" comes after "   1".
    EXPECT_GT(rows.front(), c.first) << "not the first page";
    EXPECT_LT(rows.back(), c.last) << "not the last page";
    // The thumb is checked twice, first where the drag left it and then after a row is chosen,
    // which places it anew from that row's value.
    for (bool chosen : {false, true}) {
      if (chosen) drv->choose(w, c.list, 2);
      const int thumb = drv->control(w, c.list).list.thumb;
      EXPECT_GT(thumb, 1) << "chosen " << chosen;
      EXPECT_LT(thumb, 99) << "chosen " << chosen;
    }
    drv->scroll(w, c.list, ui::Ev::ScrollBottom);
    EXPECT_EQ(Column(w, c.list).back(), c.last);
    // At the last row the thumb stands at its end position, 100.
    EXPECT_EQ(drv->control(w, c.list).list.thumb, 100);
  }
  Close(w, out);
}

TEST_F(BrowseKontraktTest, AutomaticNewInvoiceOpensOneMoreNewInvoiceOnly) {
  AddProject("100");
  AddParty("100", "P1");
  AddKontrakt("100", 1);
  GLO_AUTONYFAKTURA = 1;
  Outcome out;
  Win w = Start(out);
  drv->chooseTab(w, "FAKTURATAB");
  drv->press(w, "INSERT_FAKTURA");
  Win f = drv->waitWindow("Skjema faktura");
  // The contract number is filled in from the highlighted contract, so the form can be saved as it
  // stands.
  EXPECT_EQ(Trim(drv->value(f, "FAK_KONTRAKT_NR")), "1");
  drv->press(f, "OK");
  drv->waitClosed(f);
  // The follow-up form comes by itself and already has the next voucher number. Saving it must not
  // open a third: unlike the series in the party browse, this one stops after one extra invoice.
  Win again = drv->waitWindow("Skjema faktura");
  EXPECT_EQ(Trim(drv->value(again, "FAK_BILAG_NR")), "2");
  drv->press(again, "OK");
  drv->waitClosed(again);
  // Only the browse is left.
  EXPECT_EQ(drv->windows().size(), 1u);
  EXPECT_EQ(Column(w, "BROWSE_FAKTURA"), (std::vector<std::string>{"   1", "   2"}));
  // A cancelled new invoice opens none.
  drv->press(w, "INSERT_FAKTURA");
  f = drv->waitWindow("Skjema faktura");
  drv->press(f, "CANCEL");
  drv->waitClosed(f);
  EXPECT_EQ(drv->windows().size(), 1u);
  Close(w, out);
}

TEST_F(BrowseKontraktTest, ANewExpectedChangeBelongsToTheContractItIsMadeIn) {
  AddProject("100");
  AddParty("100", "P1");
  AddKontrakt("100", 1);
  AddKontrakt("100", 2);
  std::string primed;
  StandIn("FormForventet", [&primed] {
    primed = std::to_string(FOR.KONTRAKT) + "/" + std::to_string(FOR.KONTRAKT_NR.get()) + "/" + FOR.OPPDRAG_NR.clip();
    return false;
  });
  Outcome out;
  Win w = Start(out);
  // The contract is chosen before the tab is changed, as the new record takes its number from the
  // highlighted row.
  drv->choose(w, "BROWSE_1", 2);
  drv->chooseTab(w, "FORVENTETTAB");
  drv->press(w, "INSERT_FORVENTET");
  // The mark for belonging to a contract, then contract number 2 and project 100.
  EXPECT_EQ(primed, "1/2/100");
  Close(w, out);
}

TEST_F(BrowseKontraktTest, TheCommentIsSavedAsTypedOnTheStoredContract) {
  AddProject("100");
  AddParty("100", "P1");
  AddKontrakt("100", 1);
  Outcome out;
  Win w = Start(out);
  drv->chooseTab(w, "KOMMENTARTAB");
  EXPECT_FALSE(drv->disabled(w, "LAGREKOMMENTAR"));
  // Another station's change of the contract meanwhile is kept.
  KON.OPPDRAG_NR = "100";
  KON.KONTRAKT_NR = 1;
  // The contract is changed on file while the browse still holds it as it was read earlier. Saving
  // that older copy whole would bring the former TEKST back.
  KON.get(KON.KONTR_KEY);
  KON.TEKST = "Endret av en annen";
  KON.put();
  drv->set(w, "KON_KOMMENTAR", "Husk sluttoppgjør");
  drv->press(w, "LAGREKOMMENTAR");
  Answer("Kommentaren er lagret!", Button_Ok);
  Close(w, out);
  // The key fields still hold project 100 and contract 1 from above, so this reads the same
  // contract again.
  KON.get(KON.KONTR_KEY);
  EXPECT_EQ(KON.KOMMENTAR.clip(), "Husk sluttoppgjør");
  EXPECT_EQ(KON.TEKST.clip(), "Endret av en annen");
  EXPECT_EQ(KON.REG_IDENT.clip(), "VEVOZU");
}

TEST_F(BrowseKontraktTest, ARefusedCommentIsSaidAndTheTypedTextStaysInTheBox) {
  AddProject("100");
  AddParty("100", "P1");
  AddKontrakt("100", 1);
  Outcome out;
  Win w = Start(out);
  drv->chooseTab(w, "KOMMENTARTAB");
  // Set up only now, after the contract has been stored and the window opened, because it makes
  // every update of a contract fail.
  RefuseWrites("data", "BEFORE UPDATE ON Kontrakt");
  drv->set(w, "KON_KOMMENTAR", "Husk sluttoppgjør");
  drv->press(w, "LAGREKOMMENTAR");
  ui::Request m = drv->waitMessage();
  // Tests that the message begins with this text; the reason for the failure follows it and is not
  // fixed here.
  EXPECT_EQ(m.text.rfind("Kommentaren ble ikke lagret: ", 0), 0u) << m.text;
  drv->answer(m, ui::Button::Ok);
  EXPECT_FALSE(drv->pending());
  // The box must not be refilled from the stored record after the failure, or the user would lose
  // what was typed.
  EXPECT_EQ(drv->value(w, "KON_KOMMENTAR"), "Husk sluttoppgjør");
  // Once the store takes writes again the same text gets through.
  RefuseWrites("data", "");
  drv->press(w, "LAGREKOMMENTAR");
  Answer("Kommentaren er lagret!", Button_Ok);
  Close(w, out);
  KON.OPPDRAG_NR = "100";
  KON.KONTRAKT_NR = 1;
  KON.get(KON.KONTR_KEY);
  EXPECT_EQ(KON.KOMMENTAR.clip(), "Husk sluttoppgjør");
}

TEST_F(BrowseKontraktTest, AttestasjonWritesTheVoucherAndPrintsOnThePostingPrinter) {
  AddProject("100");
  AddParty("100", "P1");
  AddKontrakt("100", 1);
  Open(RAP);
  RAP.clear();
  RAP.RAPPORT = "Anvisning";
  RAP.add();
  // Points the program's path for temporary files at the directory where the ini file below is
  // written and later read.
  GLO_TEMPPATH = root + "/program";
  GLO_PRINTERDEVICE = "Laser";
  GLO_PRINTERDEVICE_ANVISNING = "Anvisningsskriver";
  GLO_POSTERINGSANVRAPPORT = "Anvisning";
  // The stream that writes this file is a temporary and closes at the end of its statement, so the
  // text is on disk before the browse starts.
  const std::string ini = root + "/program/Tavrikrp.ini";
  // The program directory's file without the key keeps the user's report.
  { std::ofstream(ini) << "[RAPPORT]\r\nAnnet=1\r\n"; }
  std::vector<std::string> printed;
  // Notes the printer in force during the report run; it is changed only for that time and cannot
  // be seen afterwards.
  StandIn("RunRapport", [&printed] {
    printed.push_back(RAP.RAPPORT.clip() + "@" + GLO_PRINTERDEVICE.clip());
    return true;
  });
  Outcome out;
  Win w = Start(out);
  drv->chooseTab(w, "FAKTURATAB");
  drv->press(w, "ATTESTASJON");
  // There is no invoice in the list, so the voucher number handed to the report is 0.
  EXPECT_EQ(tav::ini::GetIni("Variables", "Rpt:Bilag_Nr", "", ini), "0");
  EXPECT_EQ(printed, std::vector<std::string>{"Anvisning@Anvisningsskriver"});
  // The ordinary printer is back after the run, so later reports do not go to the posting printer.
  EXPECT_EQ(GLO_PRINTERDEVICE.clip(), "Laser");
  Close(w, out);
  EXPECT_EQ(GLO_POSTERINGSANVRAPPORT.clip(), "Anvisning");
}

}  // namespace
}  // namespace fwtest
