// The invoice form and the invoice-line form: numbering, period from date,
// "&Opprett" with its first line, the invoiceable amount and its question,
// look-ups that never answer for the form, and a session through the
// contract and invoice windows after which the stored totals are exact.
#include "budget/upkeep.h"
#include "contracts/contract_windows.h"
#include "contracts/integrity.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"

namespace fwtest {
namespace {

// Plays the part of a user at the invoice and invoice-line windows. A helper hands tav::START a
// lambda that fills the file buffers and Thr_Request and runs the form, while the test body waits
// for the window through drv, sets fields and presses buttons. When the form returns, the lambda
// copies Thr_Response into the test's Outcome. A test therefore closes the window, calls Finish,
// and only then judges the answer and reads the files. The fixture tests begin with Economy,
// because the forms need a project, budget, party and contract to work on.
class InvoiceFormsTest : public ContractWindowTest {
 protected:
  // Returns while the form is still open, so nr and bilag are captured by value. The Outcome is
  // captured by reference and must outlive the form, which is why callers keep it until Finish. On
  // an insert bilag is ignored, since the form finds the number itself.
  Win CallFaktura(Outcome& out, int request, const std::string& nr, int bilag = 0) {
    out.done = false;
    out.awaited = true;
    tav::START([&out, request, nr, bilag] {
      Thr_Oppdrag_Nr = nr;
      OpenDataFile(FAK);
      FAK.clear();
      FAK.OPPDRAG_NR = nr;
      // A change or delete works on a stored invoice, so it is read by key into the buffer before
      // the form starts. An insert gets a cleared record holding only the project number.
      if (request != fw::kInsert) {
        FAK.BILAG_NR = bilag;
        FAK.get(FAK.FAKT_KEY);
      }
      Thr_Request = request;
      tav::contracts::FormFaktura();
      out.response = Thr_Response;
      out.done = true;
    });
    return drv->waitWindow("Skjema faktura");
  }
  // Walks the whole invoice file in key order and builds "project:voucher" for each record, then
  // splits at the first colon. The project is compared as a whole, so "100" does not take in the
  // vouchers of "1001", and the result comes in voucher order whatever the order of adding.
  static std::vector<int> Vouchers(const char* nr) {
    std::vector<int> out;
    for (const std::string& s :
         All(FAK, FAK.FAKT_KEY, [] { return FAK.OPPDRAG_NR.clip() + ":" + std::to_string(FAK.BILAG_NR.get()); }))
      if (s.substr(0, s.find(':')) == nr) out.push_back(std::stoi(s.substr(s.find(':') + 1)));
    return out;
  }
  static void AddFaktura(const char* nr, int bilag, int k, const char* tekst = "Faktura") {
    FAK.clear();
    FAK.OPPDRAG_NR = nr;
    FAK.BILAG_NR = bilag;
    FAK.KONTRAKT_NR = k;
    FAK.TEKST = tekst;
    FAK.add();
    // A failed ASSERT in a helper returns from the helper only; the calling test goes on, with its
    // failure recorded.
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // A contract line saved through its form.
  void SaveLine(int k, const char* konto, const char* belop) {
    Outcome lo;
    // Only the key down to the contract is set here. The account is typed in the window
    // afterwards, so the form's own handling of it runs as well.
    StartKontr_L(lo, fw::kInsert, [k] {
      K_L.OPPDRAG_NR = "100";
      K_L.KONTRAKT_NR = k;
    });
    // The title carries the contract's text, so this helper works only for contracts named
    // "Grunnarbeid".
    Win line = drv->waitWindow("Kontrakt nr: [" + std::to_string(k) + " - Grunnarbeid]");
    drv->set(line, "K_L_KONTO_NR", konto);
    drv->set(line, "K_L_BELOP", belop);
    drv->press(line, "OK");
    drv->waitClosed(line);
    Finish(lo);
    ASSERT_EQ(lo.response, fw::kCompleted);
  }
  // Unlike CallFaktura this does not wait for the window: its title holds the invoice's number and
  // text, which the caller knows. The invoice is read before the line buffer is prepared, so the
  // form has its parent record at hand. konto is used only when an existing line is to be fetched,
  // and inserts pass an empty one. The pointer is captured as it is, so the text must live as long
  // as the form.
  void StartFakt_L(Outcome& out, int request, int bilag, const char* konto) {
    out.done = false;
    out.awaited = true;
    tav::START([&out, request, bilag, konto] {
      OpenDataFile(F_L);
      OpenDataFile(FAK);
      FAK.OPPDRAG_NR = "100";
      FAK.BILAG_NR = bilag;
      FAK.get(FAK.FAKT_KEY);
      F_L.clear();
      F_L.OPPDRAG_NR = "100";
      F_L.BILAG_NR = bilag;
      if (request != fw::kInsert) {
        F_L.KONTO_NR = konto;
        F_L.get(F_L.FAKT_L_KEY);
      }
      Thr_Request = request;
      tav::contracts::FormFakt_L();
      out.response = Thr_Response;
      out.done = true;
    });
  }
  // Contract 1 starts without lines. A test that needs something to invoice against adds a line
  // with SaveLine on 2310 or 2450, the two accounts budgeted here.
  void Economy() {
    AddProject("100");
    AddBudget("100", "2310", 5000);
    AddBudget("100", "2450", 5000);
    AddParty("100", "P1");
    AddKontrakt("100", 1);
  }
};

// The rest is BELOP less FAKTURERT, and a change also takes off the difference between the new and
// the old amount. Changing 300 to 800 gives 1000 - 400 - (800 - 300) = 100, and to 1000 gives 600
// - 700 = -100. The result may go below zero and is not cut off there. The values are whole
// numbers, which a double holds exactly, so plain equality will do.
TEST(Fakturerbart, IsTheContractLinesRestWithTheLinesChange) {
  struct Case {
    const char* name;
    double belop, fakturert, oldBelop, newBelop;
    bool insert;
    double expected;
  } cases[] = {
      {"insert: the amount typed is not taken off", 1000, 400, 0, 5000, true, 600},
      {"change 300 to 800", 1000, 400, 300, 800, false, 100},
      {"change 300 to 1000", 1000, 400, 300, 1000, false, -100},
      {"already over-invoiced", 1000, 1200, 0, 0, true, -200},
  };
  for (const Case& c : cases) {
    Kontr_LRecord k{};
    k.BELOP = c.belop;
    k.FAKTURERT = c.fakturert;
    EXPECT_EQ(tav::contracts::Fakturerbart(k, c.oldBelop, c.newBelop, c.insert), c.expected) << c.name;
  }
}

// Vouchers 4 and 2 are stored, in that order, and the form must offer 5: one above the highest,
// neither the gap at 3 nor one above the last added. Each case cancels, so the next one is offered
// 5 again.
TEST_F(InvoiceFormsTest, ANewInvoiceIsNumberedAndTakesItsPeriodFromTheDate) {
  Economy();
  AddFaktura("100", 4, 1);
  AddFaktura("100", 2, 1);
  // The year is split evenly into the project's number of periods. March falls in period 3 of 12
  // and in period 1 of 4 (three months each), and December in period 6 of 6 (two months each). A
  // project with 0 periods counts by month, as with 12.
  struct Case {
    int periods;
    int32_t date;
    const char* aar;
    const char* periode;
  } cases[] = {
      {12, tav::Date(3, 15, 2024), "2024", "3"},
      {4, tav::Date(3, 15, 2024), "2024", "1"},
      {0, tav::Date(3, 15, 2024), "2024", "3"},
      {6, tav::Date(12, 31, 2025), "2025", "6"},
  };
  for (const Case& c : cases) {
    // The project is read again before it is changed, so that put updates the stored record with
    // its other fields intact.
    PRO.OPPDRAG_NR = "100";
    PRO.get(PRO.PROSJEKT_KEY);
    PRO.ANTALL_PERIODER = c.periods;
    PRO.put();
    Outcome out;
    Win w = CallFaktura(out, fw::kInsert, "100");
    EXPECT_EQ(Trim(drv->value(w, "FAK_BILAG_NR")), "5");
    EXPECT_FALSE(drv->hidden(w, "GLO_AUTONYFAKTURA"));
    // Lines hang on a stored invoice, so their tab stays closed until the new one has been saved.
    EXPECT_TRUE(drv->disabled(w, "LINJERTAB"));
    drv->set(w, "FAK_FAKT_DATO", tav::formatPicture("@d05.B", c.date));
    EXPECT_EQ(drv->value(w, "FAK_AAR"), c.aar) << c.periods;
    EXPECT_EQ(Trim(drv->value(w, "FAK_PERIODE")), c.periode) << c.periods;
    drv->press(w, "CANCEL");
    drv->waitClosed(w);
    Finish(out);
    EXPECT_EQ(Vouchers("100"), (std::vector<int>{2, 4}));
  }
}

// "Sluttfaktura" closes the invoice's contract at OK (closing and hand-over
// dates from the invoice date), whether it was ticked on a new invoice
// before "&Opprett" stored it or on an invoice already stored.
TEST_F(InvoiceFormsTest, AFinalInvoiceClosesItsContractAlsoWhenMadeThroughOpprett) {
  const int32_t dato = tav::Date(5, 20, 2024);
  Economy();
  AddKontrakt("100", 2);
  AddFaktura("100", 1, 2);
  struct Case {
    const char* name;
    // For the new invoice, bilag is the number the form is expected to give: voucher 1 exists, so
    // it becomes 2. It is used for the line window's title and for reading the invoice back. The
    // two cases name different contracts, so neither can pass on dates the other one wrote.
    int request, bilag, kontrakt;
  } cases[] = {
      {"an invoice already stored", fw::kChange, 1, 2},
      {"a new invoice through Opprett", fw::kInsert, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome out;
    Win w = CallFaktura(out, c.request, "100", c.bilag);
    drv->set(w, "FAK_KONTRAKT_NR", std::to_string(c.kontrakt));
    drv->set(w, "FAK_FAKT_DATO", tav::formatPicture("@d05.B", dato));
    drv->check(w, "FAK_SLUTTFAKTURA", true);
    // Opprett stores the invoice and opens its first line at once. Cancelling that line leaves the
    // invoice stored, and OK then saves a record that already exists, which is the path where the
    // closing of the contract could be missed.
    if (c.request == fw::kInsert) {
      drv->press(w, "OPPRETTBUTTON");
      Win line = drv->waitWindow("Bilag nr: [" + std::to_string(c.bilag) + " - ]");
      drv->press(line, "CANCEL");
      drv->waitClosed(line);
    }
    drv->press(w, "OK");
    drv->waitClosed(w);
    Finish(out);
    EXPECT_EQ(out.response, fw::kCompleted);
    FAK.OPPDRAG_NR = "100";
    FAK.BILAG_NR = c.bilag;
    FAK.get(FAK.FAKT_KEY);
    EXPECT_EQ(FAK.SLUTTFAKTURA.get(), 1);
    KON.OPPDRAG_NR = "100";
    KON.KONTRAKT_NR = c.kontrakt;
    KON.get(KON.KONTR_KEY);
    // Stops if the contract was not found, so that the dates compared below come from a stored
    // record.
    ASSERT_EQ(st::errorCode(), 0);
    EXPECT_EQ(KON.AVSL_DATO.get(), dato);
    EXPECT_EQ(KON.OVERTATT.get(), dato);
  }
}

TEST_F(InvoiceFormsTest, OpprettStoresTheInvoiceAndItsFirstLineThenOnlyOkLeaves) {
  Economy();
  SaveLine(1, "2310", "1000");
  Outcome out;
  Win w = CallFaktura(out, fw::kInsert, "100");
  // Contract 0 is no contract.
  drv->press(w, "OPPRETTBUTTON");
  Answer("Angitt kontrakt finnes IKKE!", Button_Ok);
  EXPECT_EQ(drv->focus(w), "FAK_KONTRAKT_NR");
  drv->set(w, "FAK_KONTRAKT_NR", "1");
  EXPECT_EQ(drv->value(w, "KON_TEKST"), "Grunnarbeid");
  drv->set(w, "FAK_TEKST", "Første avdrag");
  drv->press(w, "OPPRETTBUTTON");
  // The first invoice of the project gets number 1, and the title shows the text typed before
  // Opprett.
  Win line = drv->waitWindow("Bilag nr: [1 - Første avdrag]");
  EXPECT_EQ(Trim(drv->value(line, "KON_KONTRAKT_NR")), "1");
  drv->set(line, "F_L_KONTO_NR", "2310");
  // Choosing the account fetches the contract line, and its full 1000 is still free before an
  // amount is typed.
  EXPECT_EQ(Trim(drv->value(line, "LOC_FAKTURERBART")), "1.000,00");
  drv->set(line, "F_L_BELOP", "400");
  drv->press(line, "OK");
  drv->waitClosed(line);
  EXPECT_EQ(drv->text(w, "ACTIONMESSAGE"), "Fakturalinjer endret. Posten må lagres!");
  // The stored line has changed the invoice's sum, so the invoice must be saved and Cancel is
  // shut. The contract can no longer be changed either, as the line has been counted against
  // contract 1.
  EXPECT_TRUE(drv->disabled(w, "CANCEL"));
  EXPECT_TRUE(drv->disabled(w, "FAK_KONTRAKT_NR"));
  EXPECT_TRUE(drv->disabled(w, "KONTRAKTBUTTON"));
  EXPECT_EQ(Trim(drv->value(w, "LOC_SUM_FAKT_L")), "400,00");
  // Each value under its own heading: the budget line's text, what is left
  // to invoice of the contract line, the line's amount.
  const auto shown = drv->rows(w, "BROWSE_2");
  ASSERT_EQ(shown.size(), 1u);
  const std::vector<std::string> cells(shown[0].begin(), shown[0].end());
  // The exact width is asserted before the cells are picked by position, so a column added or lost
  // stops the test instead of shifting the values.
  ASSERT_EQ(cells.size(), 12u);
  EXPECT_EQ(cells[0], "2310");
  EXPECT_EQ(cells[4], "Konto 2310");
  EXPECT_EQ(Trim(cells[10]), "600,00");
  EXPECT_EQ(Trim(cells[11]), "400,00");
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCompleted);
  FAK.OPPDRAG_NR = "100";
  FAK.BILAG_NR = 1;
  FAK.get(FAK.FAKT_KEY);
  // The sum comes from the lines and the party from the contract; neither was typed in the invoice
  // form.
  EXPECT_EQ(FAK.SUM.get(), 400);
  EXPECT_EQ(FAK.KONTR_P_NR.clip(), "P1");
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

// The 400 is split over two invoices, 300 and 100, so that changing the line of 300 shows its own
// old amount being given back while the other 100 stays counted.
TEST_F(InvoiceFormsTest, TheInvoiceableAmountAndItsQuestion) {
  Economy();
  SaveLine(1, "2310", "1000");
  AddFaktura("100", 1, 1);
  // 400 already invoiced on the contract line, through the line form.
  Outcome first;
  StartFakt_L(first, fw::kInsert, 1, "");
  Win w = drv->waitWindow("Bilag nr: [1 - Faktura]");
  drv->set(w, "F_L_KONTO_NR", "2310");
  drv->set(w, "F_L_BELOP", "300");
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(first);
  AddFaktura("100", 2, 1);
  Outcome second;
  StartFakt_L(second, fw::kInsert, 2, "");
  w = drv->waitWindow("Bilag nr: [2 - Faktura]");
  drv->set(w, "F_L_KONTO_NR", "2310");
  drv->set(w, "F_L_BELOP", "100");
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(second);

  // A new line: 1000 - 400 whatever is typed; the button takes it.
  AddFaktura("100", 3, 1);
  Outcome ins;
  StartFakt_L(ins, fw::kInsert, 3, "");
  w = drv->waitWindow("Bilag nr: [3 - Faktura]");
  drv->set(w, "F_L_KONTO_NR", "2310");
  drv->set(w, "F_L_BELOP", "5000");
  EXPECT_EQ(Trim(drv->value(w, "LOC_FAKTURERBART")), "600,00");
  // The button replaces the 5000 typed with the 600 on offer.
  drv->press(w, "SETTLIKFAKTURERBARTBUTTON");
  EXPECT_EQ(Trim(drv->value(w, "F_L_BELOP")), "600,00");
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
  Finish(ins);

  // The line of 300 changed to 800, then to 1000.
  Outcome ch;
  StartFakt_L(ch, fw::kChange, 1, "2310");
  w = drv->waitWindow("Bilag nr: [1 - Faktura]");
  drv->set(w, "F_L_BELOP", "800");
  // The old 300 is part of the 400 already invoiced, so the sum is 1000 - 400 - (800 - 300) = 100.
  EXPECT_EQ(Trim(drv->value(w, "LOC_FAKTURERBART")), "100,00");
  EXPECT_TRUE(drv->hidden(w, "IMAGE1"));
  drv->set(w, "F_L_BELOP", "1000");
  // One step further, 600 - (1000 - 300) = -100, and the warning picture and the red figure
  // appear. The question below gives the excess without its sign.
  EXPECT_EQ(Trim(drv->value(w, "LOC_FAKTURERBART")), "-100,00");
  EXPECT_FALSE(drv->hidden(w, "IMAGE1"));
  EXPECT_EQ(drv->control(w, "LOC_FAKTURERBART").fontColor, ui::rgb(255, 0, 0));
  drv->press(w, "OK");
  Answer("Obs! Beløp overskrider fakturerbart for denne kontraktslinjen med kr 100|Vil du fortsette?", Button_No);
  // Answering No returns to the form with nothing saved; the window stays for another amount.
  EXPECT_TRUE(drv->isOpen(w));
  // An account without a contract line: the picker, closed unchosen.
  StandIn("SelectKontr_L", [] { return false; });
  // 2450 is in the budget but SaveLine made a contract line for 2310 only, so the form turns to
  // the picker. With nothing chosen the field keeps the focus, and OK refuses the account as well.
  drv->set(w, "F_L_KONTO_NR", "2450");
  EXPECT_EQ(drv->focus(w), "F_L_KONTO_NR");
  drv->press(w, "OK");
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.text, "Kontraktlinjeposten finnes IKKE!");
  drv->answer(m, Button_Ok);
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
  Finish(ch);
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

TEST_F(InvoiceFormsTest, ALookUpsAnswerIsNeverTheFormsAndAnUnsavedNewInvoiceIsGone) {
  Economy();
  SaveLine(1, "2310", "1000");
  AddFaktura("100", 1, 1);
  StandIn("SelectKontrakt", [] {
    KON.OPPDRAG_NR = "100";
    KON.KONTRAKT_NR = 1;
    KON.get(KON.KONTR_KEY);
    return true;
  });
  StandIn("SelectKontr_L", [] {
    K_L.OPPDRAG_NR = "100";
    K_L.KONTRAKT_NR = 1;
    K_L.KONTO_NR = "2310";
    K_L.ENDRING_NR = 0;
    K_L.get(K_L.KONTR_L_KEY);
    return true;
  });
  // This one changes the buffer and still returns false, to show that the form copies from KKO
  // only after a real choice: "A1" must survive and "LEFT" must not appear.
  StandIn("BrowseKostrakonto", [] {
    KKO.clear();
    KKO.ANSVAR = "LEFT";
    return false;
  });
  // The invoice form: a contract picked, then the close box.
  Outcome out;
  Win w = CallFaktura(out, fw::kInsert, "100");
  drv->press(w, "KONTRAKTBUTTON");
  EXPECT_EQ(Trim(drv->value(w, "FAK_KONTRAKT_NR")), "1");
  drv->closeBox(w);
  drv->waitClosed(w);
  Finish(out);
  // The contract picker succeeded, yet the form was closed unsaved. The answer has to be the
  // form's own.
  EXPECT_EQ(out.response, fw::kCancelled);
  EXPECT_EQ(Vouchers("100"), std::vector<int>{1});
  // The line form: a contract line picked, the KOSTRA table closed, then the close box.
  PRO.OPPDRAG_NR = "100";
  PRO.get(PRO.PROSJEKT_KEY);
  PRO.KOSTRA = 1;
  PRO.put();
  Outcome line;
  StartFakt_L(line, fw::kInsert, 1, "");
  w = drv->waitWindow("Bilag nr: [1 - Faktura]");
  drv->press(w, "CALLLOOKUP");
  EXPECT_EQ(drv->value(w, "F_L_KONTO_NR"), "2310");
  drv->set(w, "F_L_ANSVAR", "A1");
  drv->press(w, "KOSTRABUTTON");
  EXPECT_EQ(drv->value(w, "F_L_ANSVAR"), "A1");
  drv->closeBox(w);
  drv->waitClosed(w);
  Finish(line);
  EXPECT_EQ(line.response, fw::kCancelled);
  EXPECT_EQ(All(F_L, F_L.FAKT_L_KEY, [] { return F_L.KONTO_NR.clip(); }), std::vector<std::string>{});
}

// A session through the windows: contracts with lines, invoices with lines,
// changes and deletes; afterwards the stored totals are those the oracle
// computes and the integrity test has nothing to correct.
TEST_F(InvoiceFormsTest, ASessionThroughTheWindowsKeepsEveryTotalExact) {
  Economy();
  // Contract 2 made in its form, with two lines.
  Outcome k;
  Win w = CallKontrakt(k, fw::kInsert, "100");
  drv->set(w, "KON_TEKST", "Grunnarbeid");
  drv->set(w, "KON_KONTR_P_NR", "P1");
  drv->press(w, "OPPRETTBUTTON");
  Win line = drv->waitWindow("Kontrakt nr: [2 - Grunnarbeid]");
  drv->set(line, "K_L_KONTO_NR", "2310");
  drv->set(line, "K_L_BELOP", "1200");
  drv->press(line, "OK");
  drv->waitClosed(line);
  drv->press(w, "INSERT_3");
  line = drv->waitWindow("Kontrakt nr: [2 - Grunnarbeid]");
  drv->set(line, "K_L_KONTO_NR", "2450");
  drv->set(line, "K_L_BELOP", "800,50");
  drv->press(line, "OK");
  drv->waitClosed(line);
  // The first line changed from the list.
  drv->choose(w, "BROWSE_2", 1);
  drv->press(w, "CHANGE_3");
  line = drv->waitWindow("Kontrakt nr: [2 - Grunnarbeid]");
  drv->set(line, "K_L_BELOP", "1500");
  drv->press(line, "OK");
  drv->waitClosed(line);
  // 1200 + 800,50 made 2.000,50. Changing the first line to 1500 adds the difference of 300, not
  // the whole new amount.
  EXPECT_EQ(Trim(drv->value(w, "LOC_SUMTOTALT_2")), "2.300,50");
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(k);
  ASSERT_EQ(k.response, fw::kCompleted);
  SaveLine(1, "2310", "300");

  // An invoice on contract 2 with lines on both accounts.
  Outcome f;
  w = CallFaktura(f, fw::kInsert, "100");
  drv->set(w, "FAK_KONTRAKT_NR", "2");
  drv->set(w, "FAK_TEKST", "A-konto 1");
  drv->set(w, "FAK_FAKT_DATO", "15.03.24");
  drv->press(w, "OPPRETTBUTTON");
  // Opprett has already opened the form for the first line. INSERT_3 is pressed after that line
  // only, since pressing it after the second would leave a third line window open.
  for (auto [konto, belop] : {std::pair{"2310", "700"}, std::pair{"2450", "200,25"}}) {
    line = drv->waitWindow("Bilag nr: [1 - A-konto 1]");
    drv->set(line, "F_L_KONTO_NR", konto);
    drv->set(line, "F_L_BELOP", belop);
    drv->press(line, "OK");
    drv->waitClosed(line);
    if (std::string(konto) == "2310") drv->press(w, "INSERT_3");
  }
  // One line deleted from the list.
  drv->choose(w, "BROWSE_2", 2);
  // Row 2 is the line on 2450 for 200,25, which leaves 700 on the invoice. The line form asks for
  // the delete to be confirmed with OK.
  drv->press(w, "DELETE_3");
  line = drv->waitWindow("Bilag nr: [1 - A-konto 1]");
  drv->press(line, "OK");
  drv->waitClosed(line);
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(f);
  ASSERT_EQ(f.response, fw::kCompleted);
  // The oracle is asked here as well as at the end, so a wrong total from inserting or changing
  // shows before the deletes can cancel it out.
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});

  // A second invoice on contract 1, then deleted whole.
  Outcome g;
  w = CallFaktura(g, fw::kInsert, "100");
  drv->set(w, "FAK_KONTRAKT_NR", "1");
  drv->press(w, "OPPRETTBUTTON");
  line = drv->waitWindow("Bilag nr: [2 - ]");
  drv->set(line, "F_L_KONTO_NR", "2310");
  drv->set(line, "F_L_BELOP", "150");
  drv->press(line, "OK");
  drv->waitClosed(line);
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(g);
  Outcome gd;
  // Invoice 2 goes before contract 1, so no invoice names the contract when it is deleted in its
  // turn.
  w = CallFaktura(gd, fw::kDelete, "100", 2);
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(gd);
  EXPECT_EQ(gd.response, fw::kCompleted);
  EXPECT_EQ(Vouchers("100"), std::vector<int>{1});

  // Contract 1 deleted with its line.
  Outcome kd;
  w = CallKontrakt(kd, fw::kDelete, "100", 1);
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(kd);
  EXPECT_EQ(kd.response, fw::kCompleted);

  PRO.OPPDRAG_NR = "100";
  PRO.get(PRO.PROSJEKT_KEY);
  // What remains is contract 2 with 1500 + 800,50 and invoice 1 with 700. The 300 of contract 1
  // and the 150 of invoice 2 must have been taken out again.
  EXPECT_DOUBLE_EQ(PRO.KONTRAKT.get(), 2300.5);
  EXPECT_DOUBLE_EQ(PRO.FAKTURA.get(), 700);
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
  tav::contracts::IntegritetOptions o;
  o.fraOppdrag = o.tilOppdrag = "100";
  // (The project keeps no periods: their rows are not looked for.)
  o.kontrollForvent = o.kontrollGruppe = true;
  const auto r = tav::contracts::RunIntegritetstest(o);
  EXPECT_FALSE(r.brokenOff);
  // A run broken off could also count no corrections, so the zero means something only together
  // with the check above.
  EXPECT_EQ(r.corrections, 0);
}

}  // namespace
}  // namespace fwtest
