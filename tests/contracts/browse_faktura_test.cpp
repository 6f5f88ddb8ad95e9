// The invoice browse: the marker text and final-invoice icon, the period
// filter on its own period list, the party tab, the totals after a line
// form, and the automatic new invoice.
#include "budget/budget.h"
#include "contracts/contract_windows.h"
#include "platform/text/date.h"

namespace fwtest {
namespace {

// Drives the invoice browse through its window, as a user would, and checks what the lists,
// buttons and totals show. Records are stored first, by AddInvoice and the inherited builders;
// Start then runs the browse for a project, and Close ends it with the same Outcome. Vouchers
// gives the listed voucher numbers without padding, in list order, which is how the filter and
// party tests see both selection and sorting. The last test goes through the real forms instead of
// ready-made records, so that the stored totals can be put before the oracle.
class BrowseFakturaTest : public ContractWindowTest {
 protected:
  Win Start(Outcome& out, const char* nr = "100") {
    return StartBrowse(out, tav::contracts::BrowseFaktura, "Tabell Faktura", nr);
  }
  // Files the invoice under project 100 and contract 1 whatever the test, with its sum written
  // straight into the record and no invoice lines behind it. The project, party and contract are
  // left to the caller.
  static void AddInvoice(int bilag, const char* aar, int periode, double sum, const char* tekst = "Faktura",
                         const char* part = "P1", bool slutt = false) {
    FAK.clear();
    FAK.OPPDRAG_NR = "100";
    FAK.BILAG_NR = bilag;
    FAK.KONTRAKT_NR = 1;
    FAK.KONTR_P_NR = part;
    FAK.AAR = aar;
    FAK.PERIODE = periode;
    FAK.SUM = sum;
    FAK.TEKST = tekst;
    FAK.SLUTTFAKTURA = slutt;
    FAK.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  std::vector<std::string> Vouchers(Win w) {
    std::vector<std::string> out;
    for (const std::string& s : Column(w, "BROWSE_1")) out.push_back(Trim(s));
    return out;
  }
};

TEST_F(BrowseFakturaTest, AProjectWithoutInvoicesOffersOnlyNewAndTheInstruction) {
  AddProject("100");
  Outcome out;
  Win w = Start(out);
  EXPECT_TRUE(drv->disabled(w, "LINJERTAB"));
  EXPECT_TRUE(drv->disabled(w, "CHANGE_3"));
  EXPECT_TRUE(drv->disabled(w, "DELETE_3"));
  EXPECT_FALSE(drv->disabled(w, "INSERT_3"));
  EXPECT_FALSE(drv->disabled(w, "ATTESTASJON"));
  EXPECT_EQ(Trim(drv->value(w, "LOC_BELOPTOTALT")), "");
  EXPECT_TRUE(drv->hidden(w, "PERIODEGROUP"));
  drv->rightClick(w, "BROWSE_1", 1);
  ui::Request p = drv->waitPopup();
  // A "~" before an entry means it is greyed, so the popup has to agree with the Change and Delete
  // buttons checked above.
  EXPECT_EQ(p.text, "&Ny|~&Endre|~&Slette");
  // The popup is answered with 0, no entry, before the window is closed.
  drv->choosePopup(p, 0);
  Close(w, out);
}

TEST_F(BrowseFakturaTest, NewDoesNothingWithoutAProject) {
  AddProject("100");
  Outcome out;
  Win w = Start(out, "");
  drv->press(w, "INSERT_3");
  // Lets the browse finish with the button press first; the two checks below look for something
  // absent and would pass too early without it.
  drv->settle(w);
  EXPECT_FALSE(drv->pending());
  EXPECT_EQ(drv->windows().size(), 1u);
  Close(w, out);
}

// A new invoice or contract under a number that has no project record (the
// records filed under it are listed all the same, as a list of a project
// another station deleted still shows it): no number is taken, said once
// (the project cannot be read), and no form opens.
TEST_F(BrowseFakturaTest, NoNewRecordUnderANumberWithoutAProject) {
  AddProject("100");
  struct Case {
    void (*browse)();
    const char* caption;
    st::File* file;
  } const cases[] = {
      {tav::contracts::BrowseFaktura, "Tabell Faktura", &FAK},
      {tav::contracts::BrowseKontrakt, "Kontrakter", &KON},
  };
  // Both browses are held to the same rule, each in a window of its own that is closed before the
  // next one starts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    Outcome out;
    Win w = StartBrowse(out, c.browse, c.caption, "999");
    drv->press(w, "INSERT_3");
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.title, "Record Retrieval Error");
    EXPECT_NE(m.text.find("Prosjekt file"), std::string::npos) << m.text;
    drv->answer(m, ui::Button::Ok);
    // Gives a second message or a form time to appear before the checks that there is none.
    drv->settle(w);
    EXPECT_FALSE(drv->pending()) << "said twice";
    EXPECT_EQ(drv->windows().size(), 1u) << "a form opened";
    Open(*c.file);
    // A number taken for the new record would leave a record in the file, so the count has to stay
    // at zero.
    EXPECT_EQ(c.file->records(), 0u) << "a record under no project";
    Close(w, out);
  }
}

// The second case begins with the marker text but goes on after it and keeps the default colour,
// so the whole text has to match. Its final-invoice mark gives icon 2 independently of the colour.
TEST_F(BrowseFakturaTest, TheMarkerTextIsRedAndAFinalInvoiceIsMarked) {
  AddProject("100");
  AddParty("100", "P1");
  AddKontrakt("100", 1);
  struct Case {
    const char* tekst;
    bool slutt;
    int32_t colour;
    int icon;
  } cases[] = {
      {"Opprettet av integritetstest!", false, ui::rgb(255, 0, 0), 1},
      {"Opprettet av integritetstest! mer", true, ui::kDefaultColor, 2},
      {"Vanlig", false, ui::kDefaultColor, 1},
  };
  int b = 0;
  // Vouchers are numbered 1, 2, 3 in the order of the cases, so that row i of the list answers to
  // cases[i].
  for (const Case& c : cases) AddInvoice(++b, "2024", 1, 10, c.tekst, "P1", c.slutt);
  Outcome out;
  Win w = Start(out);
  const auto& rows = drv->control(w, "BROWSE_1").list.rows;
  ASSERT_EQ(rows.size(), 3u);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][5].fg, cases[i].colour) << cases[i].tekst;
    EXPECT_EQ(rows[i][13].icon, cases[i].icon) << cases[i].tekst;
    // Style numbers count from 1: rows 0 and 2 use style 1 and row 1 uses style 2, which is
    // `styles.at(1)` below.
    for (const ui::Cell& c : rows[i]) EXPECT_EQ(c.style, i % 2 == 0 ? 1 : 2) << cases[i].tekst;
  }
  EXPECT_EQ(drv->control(w, "BROWSE_1").list.styles.at(1).bg, ui::rgb(236, 255, 217));
  // Three invoices of 10 each, written with a decimal comma.
  EXPECT_EQ(Trim(drv->value(w, "LOC_BELOPTOTALT")), "30,00");
  Close(w, out);
}

TEST_F(BrowseFakturaTest, ThePeriodFilterKeepsToItsOwnPeriodList) {
  AddProject("100", tav::Date(1, 1, 2019), tav::Date(12, 31, 2019));
  AddProject("200", tav::Date(1, 1, 2030), tav::Date(12, 31, 2030));
  // Both projects get a budget in four periods. Project 100 needs it for the period group to be
  // shown, and project 200 for a list that differs in its year.
  for (const char* nr : {"100", "200"}) {
    PRO.OPPDRAG_NR = nr;
    PRO.get(PRO.PROSJEKT_KEY);
    PRO.PERIODISERT_BUDSJETT = 1;
    PRO.ANTALL_PERIODER = 4;
    PRO.put();
  }
  AddParty("100", "P1");
  AddKontrakt("100", 1);
  AddInvoice(1, "2019", 3, 100);
  AddInvoice(2, "2019", 1, 200);
  AddInvoice(3, "2019", 3, 50);
  Outcome out;
  Win w = Start(out);
  EXPECT_FALSE(drv->hidden(w, "PERIODEGROUP"));
  EXPECT_EQ(drv->control(w, "LOC_PERIODE_AAR").items.size(), 5u);  // the blank row and four periods
  // Period 3 holds vouchers 1 and 3, so the total is 100 + 50 = 150; voucher 2 lies in period 1.
  drv->set(w, "LOC_PERIODE_AAR", "3");
  EXPECT_EQ(Trim(drv->value(w, "LOC_PERIODE")), "3");
  EXPECT_EQ(Vouchers(w), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(Trim(drv->value(w, "LOC_BELOPTOTALT")), "150,00");
  // Another window fills the program's period list for its own project.
  tav::budget::FillPeriodeListe("200");
  // Activating the window makes it refresh, the moment at which a list shared with project 200
  // would show through. The chosen period and the five rows have to survive it.
  drv->activate(w);
  EXPECT_EQ(Vouchers(w), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(drv->control(w, "LOC_PERIODE_AAR").items.size(), 5u);
  // Back to the blank row, which lifts the filter: 100 + 200 + 50 = 350.
  drv->set(w, "LOC_PERIODE_AAR", "0");
  EXPECT_EQ(Vouchers(w), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Trim(drv->value(w, "LOC_BELOPTOTALT")), "350,00");
  Close(w, out);
}

TEST_F(BrowseFakturaTest, ThePartyTabAndTheFreeTextFilterFollowTheParty) {
  AddProject("100");
  AddParty("100", "P1", "Alfa AS");
  AddParty("100", "P2", "Nordlys AS");
  AddKontrakt("100", 1);
  AddInvoice(1, "2024", 1, 10, "Faktura", "P2");
  AddInvoice(2, "2024", 1, 20, "Faktura", "P1");
  AddInvoice(3, "2024", 1, 30, "Faktura", "P2");
  Outcome out;
  Win w = Start(out);
  // Typed in lower case, the filter still finds "Nordlys AS", the name of party P2. The name
  // stands in the party record; the invoices carry only the party number.
  drv->set(w, "LOC_FILTER", "nordlys");
  EXPECT_EQ(Vouchers(w), (std::vector<std::string>{"1", "3"}));
  // The filter is emptied first, so that row 2 is voucher 2, the only invoice of P1.
  drv->set(w, "LOC_FILTER", "");
  drv->choose(w, "BROWSE_1", 2);
  drv->chooseTab(w, "PARTTAB");
  EXPECT_EQ(drv->value(w, "LOC_KONTR_P_NR"), "P1");
  EXPECT_EQ(drv->value(w, "LOC_KONTRAKTSPART"), "Alfa AS");
  EXPECT_EQ(Vouchers(w), std::vector<std::string>{"2"});
  drv->set(w, "LOC_KONTR_P_NR", "");
  // With no party chosen the tab lists all invoices ordered by party: voucher 2 of P1 comes before
  // 1 and 3 of P2.
  EXPECT_EQ(Vouchers(w), (std::vector<std::string>{"2", "1", "3"}));
  Close(w, out);
}

TEST_F(BrowseFakturaTest, ALineSavedShowsTheNewSumAndTotalAndANewInvoiceFollowsOnce) {
  AddProject("100");
  AddBudget("100", "2310", 5000);
  AddParty("100", "P1");
  AddKontrakt("100", 1);
  Outcome lo;
  // The contract line is saved through its own form rather than written raw, so that the totals
  // that depend on it are stored as well; the oracle compares them at the end.
  StartKontr_L(lo, fw::kInsert, [] {
    K_L.OPPDRAG_NR = "100";
    K_L.KONTRAKT_NR = 1;
  });
  Win line = drv->waitWindow("Kontrakt nr: [1 - Grunnarbeid]");
  drv->set(line, "K_L_KONTO_NR", "2310");
  drv->set(line, "K_L_BELOP", "1000");
  drv->press(line, "OK");
  drv->waitClosed(line);
  Finish(lo);
  // With this setting on, saving a new invoice opens the form for the next one.
  GLO_AUTONYFAKTURA = 1;
  Outcome out;
  Win w = Start(out);
  drv->press(w, "INSERT_3");
  Win f = drv->waitWindow("Skjema faktura");
  drv->set(f, "FAK_KONTRAKT_NR", "1");
  drv->press(f, "OK");
  drv->waitClosed(f);
  // The second form comes unasked after the first is saved. Cancelling it ends the series, and
  // only voucher 1 remains in the list.
  f = drv->waitWindow("Skjema faktura");
  drv->press(f, "CANCEL");
  drv->waitClosed(f);
  EXPECT_EQ(drv->windows().size(), 1u);
  EXPECT_EQ(Vouchers(w), std::vector<std::string>{"1"});
  drv->chooseTab(w, "LINJERTAB");
  drv->press(w, "INSERT_LINJER");
  // The caption holds the voucher number and the invoice text, which was left empty.
  line = drv->waitWindow("Bilag nr: [1 - ]");
  drv->set(line, "F_L_KONTO_NR", "2310");
  drv->set(line, "F_L_BELOP", "250");
  drv->press(line, "OK");
  drv->waitClosed(line);
  EXPECT_EQ(Trim(drv->value(w, "LOC_SUMFAKT_L")), "250,00");
  drv->chooseTab(w, "FAKTURATAB");
  EXPECT_EQ(Trim(drv->value(w, "LOC_BELOPTOTALT")), "250,00");
  // The sum has to be right in the row as well as in the total, which shows that the invoice list
  // was read again after the line form.
  EXPECT_EQ(Trim(drv->rows(w, "BROWSE_1")[0][12]), "250,00");
  Close(w, out);
  // Checked once the browse has ended: the contract line of 1000 and the invoice line of 250 both
  // went through the forms, so no stored total may disagree.
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

}  // namespace
}  // namespace fwtest
