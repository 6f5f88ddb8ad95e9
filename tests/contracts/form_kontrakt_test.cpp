// The contract form: its number taken at once and given back, "&Opprett"
// with the first line, the line list's totals and colours, the display
// rules of dates and phases, the party's look-ups, and saves and deletes
// through the contract entry that keep the stored totals exact.
#include "budget/upkeep.h"
#include "contracts/contract_windows.h"
#include "platform/text/date.h"
#include "platform/ui/window.h"

namespace fwtest {
namespace {

// Plays the user of the contract form: the form runs on a thread started by StartKontrakt, while
// the test sets fields, presses buttons and answers messages through the driver. Finish has to
// come before out.response is read, since the form's thread fills it in. StandIn replaces pickers
// of other areas, and its lambda runs on the form's thread, so a choice travels in the record
// buffer there. Stored results are read back by key, and an empty list from OracleSays means the
// totals agree.
class FormKontraktTest : public ContractWindowTest {};

// The number is the project's highest plus one, so gaps are not filled: 3 and 7 give 8, not 4.
// Project 200 has no contracts and starts at 1, and the 12 in project 300 affects neither of the
// others.
TEST_F(FormKontraktTest, ANewContractTakesTheProjectsNextNumberAndGivesItBackOnCancel) {
  AddProject("100");
  AddProject("200");
  AddProject("300");
  AddKontrakt("100", 3);
  AddKontrakt("100", 7);
  AddKontrakt("300", 12);
  struct Case {
    const char* nr;
    int expected;
  } cases[] = {{"100", 8}, {"200", 1}, {"300", 13}};
  for (const Case& c : cases) {
    Outcome out;
    Win w = CallKontrakt(out, fw::kInsert, c.nr);
    EXPECT_EQ(Trim(drv->value(w, "KON_KONTRAKT_NR")), std::to_string(c.expected)) << c.nr;
    // Until the contract is created with its button, the tabs for lines and comments cannot be
    // reached.
    EXPECT_TRUE(drv->disabled(w, "LINJERTAB")) << c.nr;
    EXPECT_TRUE(drv->disabled(w, "KOMMENTARTAB")) << c.nr;
    EXPECT_FALSE(drv->hidden(w, "OPPRETTBUTTON")) << c.nr;
    // Read while the form is still open: the new number must already be a stored record, not just
    // a figure on the screen.
    std::vector<int> during = Contracts(c.nr);
    EXPECT_NE(std::find(during.begin(), during.end(), c.expected), during.end()) << c.nr;
    drv->press(w, "CANCEL");
    drv->waitClosed(w);
    Finish(out);
    EXPECT_EQ(out.response, fw::kCancelled);
    // Read again after Finish, when the form's thread has ended, so the removal of the record is
    // complete.
    during = Contracts(c.nr);
    EXPECT_EQ(std::find(during.begin(), during.end(), c.expected), during.end()) << c.nr << " kept its number";
  }
}

TEST_F(FormKontraktTest, OpprettStoresTheContractAndOpensTheLineFormForItsFirstLine) {
  AddProject("100");
  AddBudget("100", "2310", 1000);
  AddParty("100", "P1");
  Outcome out;
  Win w = CallKontrakt(out, fw::kInsert, "100");
  // Without a party nothing is stored.
  drv->press(w, "OPPRETTBUTTON");
  // The refused press puts the focus in the missing party and leaves the button visible, so the
  // same press can be repeated once a party is given.
  EXPECT_EQ(drv->focus(w), "KON_KONTR_P_NR");
  EXPECT_FALSE(drv->hidden(w, "OPPRETTBUTTON"));
  drv->set(w, "KON_TEKST", "Tømrer");
  drv->set(w, "KON_KONTR_P_NR", "P1");
  EXPECT_EQ(drv->value(w, "K_P_KONTR_PART"), "Bygg AS");
  drv->press(w, "OPPRETTBUTTON");
  // The caption holds the number and text of the contract, which is 1 because the project had
  // none.
  Win line = drv->waitWindow("Kontrakt nr: [1 - Tømrer]");
  EXPECT_EQ(drv->text(line, "ACTIONMESSAGE"), "Ny post vil bli lagret");
  drv->set(line, "K_L_KONTO_NR", "2310");
  drv->set(line, "K_L_BELOP", "400");
  drv->press(line, "OK");
  drv->waitClosed(line);
  // The saved line turns the form from creating into editing: the create button goes, the lines
  // tab opens up, and Cancel is shut off because contract and line are already stored.
  EXPECT_TRUE(drv->hidden(w, "OPPRETTBUTTON"));
  EXPECT_FALSE(drv->disabled(w, "LINJERTAB"));
  EXPECT_EQ(drv->text(w, "ACTIONMESSAGE"), "Kontraktlinjer endret. Posten må lagres!");
  EXPECT_TRUE(drv->disabled(w, "CANCEL"));
  // Nor is Esc the Cancel then: only OK leaves the form.
  const int beeps = drv->beeps();
  drv->key(w, "KON_TEKST", ui::Key::Esc);
  // The key is handled on the form's thread, so the test lets it settle first; otherwise an open
  // window would prove nothing.
  drv->settle(w);
  EXPECT_TRUE(drv->isOpen(w));
  EXPECT_EQ(drv->beeps(), beeps + 1);
  EXPECT_EQ(Trim(drv->value(w, "LOC_SUMTOTALT_2")), "400,00");
  EXPECT_EQ(Column(w, "BROWSE_2"), (std::vector<std::string>{"2310"}));
  // The user's text typed after "&Opprett" outlives the line form.
  drv->set(w, "KON_TEKST", "Tømrerarbeid");
  drv->chooseTab(w, "LINJERTAB");
  drv->press(w, "INSERT_3");
  // The caption still says "Tømrer" because the new text has only been typed and not saved. The
  // field in the contract form must nevertheless keep it, as checked after the line form closes.
  line = drv->waitWindow("Kontrakt nr: [1 - Tømrer]");
  drv->set(line, "K_L_KONTO_NR", "2310");
  drv->check(line, "K_L_ENDRING", true);
  drv->press(line, "CANCEL");
  drv->waitClosed(line);
  EXPECT_EQ(drv->value(w, "KON_TEKST"), "Tømrerarbeid");
  // OK after a line saved on this thread is no change by another station.
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCompleted);
  KON.OPPDRAG_NR = "100";
  KON.KONTRAKT_NR = 1;
  KON.get(KON.KONTR_KEY);
  ASSERT_EQ(st::errorCode(), 0);
  EXPECT_EQ(KON.TEKST.clip(), "Tømrerarbeid");
  EXPECT_EQ(KON.SUM.get(), 400);
  EXPECT_EQ(KON.REG_IDENT.clip(), "VEVOZU");
  BUD.OPPDRAG_NR = "100";
  BUD.KONTO_NR = "2310";
  BUD.get(BUD.BUDSJETT_KEY);
  EXPECT_EQ(BUD.KONTRAKT.get(), 400);
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

// AddLineRaw leaves the stored totals alone, so the figures shown must come from the lines
// themselves. Contract 1 has 100,00 + 250,50 = 350,50, of which 40,00 is invoiced and 310,50
// remains. The 999 of contract 2 must not be counted.
TEST_F(FormKontraktTest, TheLineListShowsItsTotalsColoursAndFourCharacterAccounts) {
  AddProject("100");
  AddKontrakt("100", 1);
  AddKontrakt("100", 2);
  AddLineRaw("100", 1, "231", 100.00, 40.00);
  AddLineRaw("100", 1, "2450123", 250.50, 0, 12);
  AddLineRaw("100", 2, "231", 999, 0);  // another contract's line
  Outcome out;
  Win w = CallKontrakt(out, fw::kChange, "100", 1);
  EXPECT_EQ(Trim(drv->value(w, "LOC_SUMTOTALT")), "350,50");
  EXPECT_EQ(Trim(drv->value(w, "LOC_SUMFAKTURERT")), "40,00");
  EXPECT_EQ(Trim(drv->value(w, "LOC_FAKTURERBART")), "310,50");
  // Blue because the 40,00 invoiced is within the 350,50 contracted.
  EXPECT_EQ(drv->control(w, "LOC_SUMFAKTURERT").fontColor, ui::rgb(0, 0, 255));
  drv->chooseTab(w, "LINJERTAB");
  // The list shows four characters at most: "2450123" becomes "2450", while the shorter "231"
  // stays whole.
  EXPECT_EQ(Column(w, "BROWSE_2"), (std::vector<std::string>{"231", "2450"}));
  const auto& rows = drv->control(w, "BROWSE_2").list.rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Trim(rows[1][1].text), "12");
  // Row 0 is the line without a change order, so the red belongs to the columns and does not
  // depend on the row's contents.
  for (int c : {1, 2, 4}) EXPECT_EQ(rows[0][c].fg, ui::rgb(255, 0, 0)) << "change columns are red";
  // Invoiced 40 of 100 is no overrun, so this cell keeps the default colour.
  EXPECT_EQ(rows[0][6].fg, ui::kDefaultColor);
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
  Finish(out);

  // Invoiced above the amount: red in the row and in the totals.
  AddLineRaw("100", 2, "240", 10, 50);
  Outcome two;
  w = CallKontrakt(two, fw::kChange, "100", 2);
  drv->chooseTab(w, "LINJERTAB");
  // Account 240 sorts after 231 and is therefore row 1. Its 50 invoiced against 10 turns the cell
  // red, although the contract as a whole is not overrun.
  const auto& r2 = drv->control(w, "BROWSE_2").list.rows;
  ASSERT_EQ(r2.size(), 2u);
  EXPECT_EQ(r2[1][6].fg, ui::rgb(255, 0, 0));
  EXPECT_EQ(drv->control(w, "LOC_SUMFAKTURERT_2").fontColor, ui::rgb(0, 0, 255));  // 1009 >= 50
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
  Finish(two);
}

TEST_F(FormKontraktTest, DatesAndPhaseFollowTheirRules) {
  using tav::Date;
  // Date takes month, day, year, so this project runs from 1 January to 31 December 2024. F1 lies
  // inside it, M1 is a milestone, and F0 begins a month before the planning start.
  AddProject("100", Date(1, 1, 2024), Date(12, 31, 2024));
  AddKontrakt("100", 1);
  AddPhase("100", "F1", Date(6, 1, 2024), Date(6, 30, 2024));
  AddPhase("100", "M1", Date(8, 1, 2024), Date(8, 31, 2024), "Ja");
  AddPhase("100", "F0", Date(12, 1, 2023), Date(2, 1, 2024));
  Outcome out;
  Win w = CallKontrakt(out, fw::kChange, "100", 1);
  // The approval date sets the index date to the 15th of its month.
  drv->set(w, "KON_GODKJ_DATO", "03.03.24");
  // Typed as 3 March, the date gives 15 March: the month is kept and the day replaced.
  EXPECT_EQ(drv->value(w, "KON_INDEKS_DATO"), "15.03.24");
  // A phase gives its start and end; a start outside it shows the icon.
  drv->set(w, "KON_FASE_NR", "F1");
  EXPECT_EQ(drv->value(w, "KON_STARTER"), "01.06.24");
  EXPECT_EQ(drv->value(w, "KON_FRIST"), "30.06.24");
  // F1 lies within the project and its dates were just copied into the contract, so there is
  // nothing to warn about.
  for (const char* id : {"ADVARSELIMAGE1", "ADVARSELIMAGE2", "ADVARSELIMAGE3", "VARSELIMAGE"})
    EXPECT_TRUE(drv->hidden(w, id)) << id;
  drv->set(w, "KON_STARTER", "01.05.24");
  // 1 May is before the phase's start on 1 June, which shows this icon. The deadline is still 30
  // June, inside the phase, so the other one stays hidden.
  EXPECT_FALSE(drv->hidden(w, "ADVARSELIMAGE2"));
  EXPECT_TRUE(drv->hidden(w, "ADVARSELIMAGE3"));
  // A deadline before the start is raised to it.
  drv->set(w, "KON_FRIST", "01.04.24");
  // 1 April is before the start of 1 May, so the form puts 1 May in the field instead of refusing
  // the entry.
  EXPECT_EQ(drv->value(w, "KON_FRIST"), "01.05.24");
  // A milestone locks the deadline to the start.
  drv->set(w, "KON_FASE_NR", "M1");
  EXPECT_FALSE(drv->hidden(w, "VARSELIMAGE"));
  EXPECT_TRUE(drv->disabled(w, "KON_FRIST"));
  // The two fields are compared with each other: a milestone has no span, so the phase's end on 31
  // August must not become the deadline.
  EXPECT_EQ(drv->value(w, "KON_FRIST"), drv->value(w, "KON_STARTER"));
  // A phase starting before the project's planning start.
  drv->set(w, "KON_FASE_NR", "F0");
  EXPECT_FALSE(drv->hidden(w, "ADVARSELIMAGE1"));
  // Into the phase field with a blank phase: start and deadline cleared.
  drv->set(w, "KON_FASE_NR", "");
  // With a control named, focus moves into the field rather than asking where the focus is. It is
  // entering the field with a blank phase that clears the two dates.
  drv->focus(w, "KON_FASE_NR");
  EXPECT_EQ(drv->value(w, "KON_STARTER"), "");
  EXPECT_EQ(drv->value(w, "KON_FRIST"), "");
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
  Finish(out);
}

// OK with a blank party while the lines tab is shown brings the contract
// tab forward with the focus in the party, where the user sees it.
TEST_F(FormKontraktTest, ABlankPartyOnOkBringsItsTabForward) {
  AddProject("100");
  // The blank party is passed on purpose, since AddKontrakt would otherwise name P1.
  AddKontrakt("100", 1, "");
  Outcome out;
  Win w = CallKontrakt(out, fw::kChange, "100", 1);
  drv->chooseTab(w, "LINJERTAB");
  // The sheet's choice counts tabs from 1: 1 is the contract tab and 2 the lines.
  EXPECT_EQ(drv->control(w, "SHEET").choice, 2);
  drv->press(w, "OK");
  EXPECT_EQ(drv->focus(w), "KON_KONTR_P_NR");
  EXPECT_EQ(drv->control(w, "SHEET").choice, 1);
  EXPECT_TRUE(drv->isOpen(w));
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
  Finish(out);
}

// A picker that answers cancelled may still have changed the record buffer, so the form must go by
// the answer and not by what the buffer holds. A completed pick must also belong to the contract's
// own project.
TEST_F(FormKontraktTest, PickersClosedWithoutAChoiceChangeNothingAndAPartyOfAnotherProjectIsRefused) {
  AddProject("100");
  AddProject("200");
  AddKontrakt("100", 1, "P1");
  AddParty("100", "P1");
  AddParty("200", "P9", "Fremmed AS");
  AddPhase("100", "F1", 80000, 80030);
  int chosen = 0;
  StandIn("SelectKontr_P", [&chosen] {
    if (chosen == 0) return false;
    K_P.OPPDRAG_NR = "200";
    K_P.KONTR_P_NR = "P9";
    K_P.get(K_P.KONTR_P_KEY);
    return true;
  });
  StandIn("BrowseLeverand", [] {
    LEV.clear();
    LEV.LEVER_NR = "L-LEFT";  // left in the buffer by a table closed unchosen
    return false;
  });
  StandIn("SelectFramdrift", [] {
    FRA.clear();
    FRA.FASE_NR = "LEFT";
    return false;
  });
  Outcome out;
  Win w = CallKontrakt(out, fw::kChange, "100", 1);
  // Gives the phase field a value that the cancelled phase picker could overwrite.
  drv->set(w, "KON_FASE_NR", "F1");
  drv->press(w, "LEVERANDBUTTON");
  drv->press(w, "FRAMDRIFT_BUTTON");
  drv->press(w, "CALLLOOKUP");
  EXPECT_EQ(drv->value(w, "KON_KONTR_P_NR"), "P1");
  EXPECT_EQ(drv->value(w, "KON_FASE_NR"), "F1");
  // None of the three cancelled pickers may leave a message behind.
  EXPECT_FALSE(drv->pending());
  chosen = 1;
  drv->press(w, "CALLLOOKUP");
  Answer("Kontraktsparten tilhører et annet prosjekt!", Button_Ok);
  EXPECT_EQ(drv->value(w, "KON_KONTR_P_NR"), "P1");
  // The project number must not be taken from the picked party either, whose record says 200.
  EXPECT_EQ(drv->value(w, "KON_OPPDRAG_NR"), "100");
  EXPECT_EQ(drv->value(w, "K_P_KONTR_PART"), "Bygg AS");  // the party block shows the contract's own party
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
  Finish(out);
}

// The party picker opens at the party the form shows, by its name within
// the project; a blank or unknown party opens it at the project's first.
TEST_F(FormKontraktTest, ThePartyPickerOpensAtTheContractsParty) {
  // By name the parties of project 100 run Alfa, Murer, Tak. Opening at Murer or Tak therefore
  // proves that the picker looked for the party, while Alfa is where it lands without a match. P4
  // belongs to project 200 and must not count.
  AddProject("100");
  AddProject("200");
  AddParty("100", "P1", "Alfa AS");
  AddParty("100", "P2", "Murer AS");
  AddParty("100", "P3", "Tak AS");
  AddParty("200", "P4", "Annen AS");
  AddKontrakt("100", 1, "P2");
  struct Case {
    const char* party;    // typed into the party field first ("" none)
    const char* control;  // what opens the picker
    const char* opensAt;
  } cases[] = {
      {"", "CALLLOOKUP", "Murer AS"},
      {"P3", "CALLLOOKUP", "Tak AS"},
      {"X9", "", "Alfa AS"},  // an unknown party typed opens the picker itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.party);
    Outcome out;
    Win w = CallKontrakt(out, fw::kChange, "100", 1);
    if (*c.party) drv->set(w, "KON_KONTR_P_NR", c.party);
    if (*c.control) drv->press(w, c.control);
    Win picker = drv->waitWindow("Kontraktsparter [100]");
    EXPECT_EQ(Current(picker, "BROWSE_1"), c.opensAt);
    drv->press(picker, "CLOSE");
    drv->waitClosed(picker);
    drv->press(w, "CANCEL");
    // After a typed party, Cancel can bring up a question. It is answered with No, as the window
    // would otherwise stay open and waitClosed could not finish.
    if (drv->pending()) drv->answer(drv->waitMessage(), ui::Button::No);
    drv->waitClosed(w);
    Finish(out);
  }
  // Without a party the picker opens at the project's first.
  KON.OPPDRAG_NR = "100";
  KON.KONTRAKT_NR = 1;
  // The contract is read first so that put changes the party alone and keeps the other fields.
  KON.get(KON.KONTR_KEY);
  KON.KONTR_P_NR = "";
  KON.put();
  Outcome out;
  Win w = CallKontrakt(out, fw::kChange, "100", 1);
  drv->press(w, "CALLLOOKUP");
  Win picker = drv->waitWindow("Kontraktsparter [100]");
  EXPECT_EQ(Current(picker, "BROWSE_1"), "Alfa AS");
  drv->press(picker, "CLOSE");
  drv->waitClosed(picker);
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
  Finish(out);
}

// The cases run in this order on the same data: L7 does not exist until the second case creates
// it, and L8 keeps its old name until the fourth. The contract starts from P1 each time because
// the form is closed with Cancel.
TEST_F(FormKontraktTest, ASupplierBecomesTheContractsPartyAfterTheQuestions) {
  AddProject("100");
  AddKontrakt("100", 1, "P1");
  AddParty("100", "P1");
  AddLever("L7", "Rør og Varme AS");
  AddParty("100", "L8", "Gammel AS");
  AddLever("L8", "Ny AS");
  // Gives L8 a URL, so the end of the test can tell a replaced party from one created anew.
  K_P.OPPDRAG_NR = "100";
  K_P.KONTR_P_NR = "L8";
  K_P.get(K_P.KONTR_P_KEY);
  K_P.URL = "http://gammel.no";
  K_P.put();
  std::string pick = "L7";
  StandIn("BrowseLeverand", [&pick] {
    LEV.LEVER_NR = pick;
    // Loads the supplier on the form's thread, where the form finds it in the LEV buffer after the
    // pick.
    LEV.get(LEV.LEVER_KEY1);
    return true;
  });
  struct Case {
    const char* supplier;
    const char* question;
    int answer;
    const char* told;     // "" none
    const char* party;    // the contract's party afterwards
    const char* name;     // the stored party's name ("" none stored)
    const char* shown;    // the party block's name afterwards
  } cases[] = {
      {"L7", "Er du sikker på at du vil opprette|Rør og Varme AS som ny kontraktspart?", Button_No, "", "P1", "",
       "Bygg AS"},
      {"L7", "Er du sikker på at du vil opprette|Rør og Varme AS som ny kontraktspart?", Button_Yes,
       "Ny Kontraktspart lagret!", "L7", "Rør og Varme AS", "Rør og Varme AS"},
      {"L8", "Kontraktspart finnes fra før. Skal den erstattes?", Button_No, "", "L8", "Gammel AS", "Gammel AS"},
      {"L8", "Kontraktspart finnes fra før. Skal den erstattes?", Button_Yes, "Kontraktspart oppdatert!", "L8",
       "Ny AS", "Ny AS"},
  };
  for (const Case& c : cases) {
    pick = c.supplier;
    Outcome out;
    Win w = CallKontrakt(out, fw::kChange, "100", 1);
    drv->set(w, "KON_KONTR_P_NR", "P1");
    drv->press(w, "LEVERANDBUTTON");
    Answer(c.question, c.answer);
    if (*c.told) Answer(c.told, Button_Ok);
    // The two refusals differ: No to creating L7 leaves P1 on the contract, whereas No to
    // replacing L8 still makes the existing L8 its party.
    EXPECT_EQ(drv->value(w, "KON_KONTR_P_NR"), c.party) << c.supplier << " " << c.answer;
    // The party block shows the party the contract names, as stored.
    EXPECT_EQ(drv->value(w, "K_P_KONTR_PART"), c.shown) << c.supplier << " " << c.answer;
    drv->press(w, "CANCEL");
    drv->waitClosed(w);
    Finish(out);
    K_P.clear();
    K_P.OPPDRAG_NR = "100";
    K_P.KONTR_P_NR = c.supplier;
    // Read after Cancel, so a party that was created or replaced must be stored on its own,
    // independent of the contract.
    K_P.get(K_P.KONTR_P_KEY);
    // A failed read means that no such party is stored, which the cases write as an empty name.
    EXPECT_EQ(st::errorCode() == 0 ? K_P.KONTR_PART.clip() : "", c.name) << c.supplier << " " << c.answer;
  }
  // A party made from a supplier has no URL; a replaced one keeps its own.
  K_P.OPPDRAG_NR = "100";
  K_P.KONTR_P_NR = "L7";
  K_P.get(K_P.KONTR_P_KEY);
  EXPECT_EQ(K_P.URL.clip(), "");
  K_P.KONTR_P_NR = "L8";
  K_P.get(K_P.KONTR_P_KEY);
  EXPECT_EQ(K_P.URL.clip(), "http://gammel.no");
}

// One case refuses the insert of a new party, the other the update of an existing one. A refused
// insert leaves P1 on the contract; after a refused update the contract names L8, which exists,
// but under its old name.
TEST_F(FormKontraktTest, ARefusedPartyWriteIsSaidAndNeitherNamesNorChangesTheParty) {
  AddProject("100");
  AddKontrakt("100", 1, "P1");
  AddParty("100", "P1");
  AddLever("L7", "Rør og Varme AS");
  AddParty("100", "L8", "Gammel AS");
  AddLever("L8", "Ny AS");
  std::string pick;
  StandIn("BrowseLeverand", [&pick] {
    LEV.LEVER_NR = pick;
    LEV.get(LEV.LEVER_KEY1);
    return true;
  });
  struct Case {
    const char* supplier;
    const char* refused;
    const char* question;
    const char* told;   // the start of the failure message
    const char* party;  // the contract's party afterwards
    const char* shown;  // the party block's name afterwards: the stored party's
  } cases[] = {
      {"L7", "BEFORE INSERT ON Kontr_P", "Er du sikker på at du vil opprette|Rør og Varme AS som ny kontraktspart?",
       "Kontraktsparten ble ikke lagret: ", "P1", "Bygg AS"},
      {"L8", "BEFORE UPDATE ON Kontr_P", "Kontraktspart finnes fra før. Skal den erstattes?",
       "Kontraktsparten ble ikke oppdatert: ", "L8", "Gammel AS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.supplier);
    // The refusal starts after the setup has added its own parties, since the trigger would stop
    // those inserts as well.
    RefuseWrites("data", c.refused);
    pick = c.supplier;
    Outcome out;
    Win w = CallKontrakt(out, fw::kChange, "100", 1);
    drv->press(w, "LEVERANDBUTTON");
    Answer(c.question, Button_Yes);
    ui::Request m = drv->waitMessage();
    // rfind with position 0 tests for a prefix, as the text after the colon depends on the store's
    // error.
    EXPECT_EQ(m.text.rfind(c.told, 0), 0u) << m.text;
    drv->answer(m, ui::Button::Ok);
    EXPECT_FALSE(drv->pending());  // no word of success after the failure
    EXPECT_EQ(drv->value(w, "KON_KONTR_P_NR"), c.party);
    EXPECT_EQ(drv->value(w, "K_P_KONTR_PART"), c.shown);
    drv->press(w, "CANCEL");
    drv->waitClosed(w);
    Finish(out);
    // The trigger has a fixed name, so creating the next case's one would fail if this one were
    // still there.
    RefuseWrites("data", "");
  }
  K_P.clear();
  K_P.OPPDRAG_NR = "100";
  K_P.KONTR_P_NR = "L7";
  K_P.get(K_P.KONTR_P_KEY);
  // The refused insert must not have left a party L7 behind.
  EXPECT_NE(st::errorCode(), 0);
  K_P.KONTR_P_NR = "L8";
  K_P.get(K_P.KONTR_P_KEY);
  EXPECT_EQ(K_P.KONTR_PART.clip(), "Gammel AS");
}

// Contract 2 is held by an invoice and contract 3 by an expected change, while contract 1 is free
// to be deleted. The first two must be stopped by a message before a window opens, and the third
// must take its lines and amounts with it.
TEST_F(FormKontraktTest, DeleteIsRefusedWithInvoicesOrExpectedChangesAndElseReversesTheTotals) {
  AddProject("100");
  AddBudget("100", "2310", 1000);
  AddBudget("100", "2450", 1000);
  AddParty("100", "P1");
  for (int k : {1, 2, 3}) AddKontrakt("100", k);
  FAK.clear();
  FAK.OPPDRAG_NR = "100";
  FAK.BILAG_NR = 1;
  FAK.KONTRAKT_NR = 2;
  FAK.add();
  FOR.clear();
  FOR.OPPDRAG_NR = "100";
  FOR.FORVENTET_NR = 1;
  FOR.KONTRAKT_NR = 3;
  FOR.add();
  struct Case {
    int k;
    const char* says;
  } cases[] = {
      {2, "Obs! Det er registrert fakturaer til denne kontrakt!|Disse må slettes slettet før kontrakten slettes!"},
      {3, "Obs! Det er registrert forventet endring til denne kontrakt!|Disse må slettes slettet før kontrakten "
          "slettes!"},
  };
  for (const Case& c : cases) {
    Outcome out;
    // Started without waiting for a window, because a refused delete shows just the message.
    StartKontrakt(out, fw::kDelete, "100", c.k);
    ui::Request m = drv->waitMessage();
    EXPECT_TRUE(drv->windows().empty()) << "refused before any window";
    EXPECT_EQ(m.text, c.says);
    drv->answer(m, Button_Ok);
    Finish(out);
    EXPECT_EQ(out.response, fw::kCancelled);
  }
  EXPECT_EQ(Contracts("100"), (std::vector<int>{1, 2, 3}));

  // Contract 1 with lines of 100 and 250 saved through the line form.
  for (auto [konto, belop] : {std::pair{"2310", "100"}, std::pair{"2450", "250"}}) {
    Outcome lo;
    // The lines go through the form rather than AddLineRaw because the totals that the delete has
    // to reverse must first be built up by real saves.
    StartKontr_L(lo, fw::kInsert, [] {
      K_L.OPPDRAG_NR = "100";
      K_L.KONTRAKT_NR = 1;
    });
    Win line = drv->waitWindow("Kontrakt nr: [1 - Grunnarbeid]");
    drv->set(line, "K_L_KONTO_NR", konto);
    drv->set(line, "K_L_BELOP", belop);
    drv->press(line, "OK");
    drv->waitClosed(line);
    Finish(lo);
    EXPECT_EQ(lo.response, fw::kCompleted);
  }
  PRO.OPPDRAG_NR = "100";
  PRO.get(PRO.PROSJEKT_KEY);
  // 100 + 250 from the two saved lines.
  EXPECT_EQ(PRO.KONTRAKT.get(), 350);
  Outcome del;
  Win w = CallKontrakt(del, fw::kDelete, "100", 1);
  EXPECT_EQ(drv->text(w, "ACTIONMESSAGE"), "Tast OK for å slette!");
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(del);
  EXPECT_EQ(del.response, fw::kCompleted);
  EXPECT_EQ(Contracts("100"), (std::vector<int>{2, 3}));
  // The key field still holds "100" from the read above, so this fetches the same project as it
  // now stands: 350 - 350 = 0.
  PRO.get(PRO.PROSJEKT_KEY);
  EXPECT_EQ(PRO.KONTRAKT.get(), 0);
  // The contract's lines must be gone too, not left without a contract.
  EXPECT_EQ(All(K_L, K_L.KONTR_L_KEY, [] { return K_L.KONTO_NR.clip(); }), std::vector<std::string>{});
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

TEST_F(FormKontraktTest, DroppedChangesBecomeNewLinesOfTheSameProjectOnly) {
  AddProject("100");
  AddBudget("100", "2310", 10000);
  AddParty("100", "P1");
  AddKontrakt("100", 1);
  // Change order 12 is the one both accepted drags refer to.
  END.clear();
  END.OPPDRAG_NR = "100";
  END.ENDRING_NR = 12;
  END.TEKST = "Ekstra vindu";
  END.add();
  // Test sources: one window per drag id, a row handing over (text, project).
  struct Source {
    const char* dragId;
    const char* text;
    const char* project;
  };
  // Opens a window on a thread of its own with a one-row list to drag from. The loop runs until
  // the window is closed, so the caller has to close its box before the test ends.
  auto startSource = [this](const Source& s, const std::string& caption) {
    tav::START([s, caption] {
      ui::Window w(caption);
      w.list("SRC", ui::ListFormat().add({"Id", 20})).dragId(s.dragId).rows({{ui::Cell{s.text}}});
      while (auto ev = w.accept()) {
        if (ev->is(ui::Ev::Drag, "SRC")) {
          // The project is set before the value is handed over, so the contract form can compare
          // it with its own when the drop arrives.
          GLO_DragOppdrag_Nr = s.project;
          w.dropValue(s.text);
        }
      }
    });
    return drv->waitWindow(caption);
  };
  Outcome out;
  Win w = CallKontrakt(out, fw::kChange, "100", 1);
  drv->chooseTab(w, "LINJERTAB");
  // A change order hands over its number alone, so account and amount stay blank. An expected
  // change also fills in account 2310 and the amount, 5000 shown as 5.000,00.
  struct Case {
    Source from;
    bool endring;
    const char* endringNr;
    const char* konto;
    const char* belop;
  } cases[] = {{{"EndList", "12", "100"}, true, "12", "", ""},
               {{"ForList", "23101        12   0        5000", "100"}, true, "12", "2310", "5.000,00"}};
  int n = 0;
  for (const Case& c : cases) {
    Win from = startSource(c.from, "Kilde " + std::to_string(++n));
    drv->drag(from, "SRC", 1, w, "BROWSE_2");
    Win line = drv->waitWindow("Kontrakt nr: [1 - Grunnarbeid]");
    EXPECT_EQ(drv->value(line, "K_L_ENDRING") == "1", c.endring) << c.from.dragId;
    EXPECT_EQ(Trim(drv->value(line, "K_L_ENDRING_NR")), c.endringNr) << c.from.dragId;
    EXPECT_EQ(drv->value(line, "K_L_KONTO_NR"), c.konto) << c.from.dragId;
    EXPECT_EQ(Trim(drv->value(line, "K_L_BELOP")), c.belop) << c.from.dragId;
    // Nothing is saved from the dropped rows, so the contract form can still be left with Cancel
    // at the end.
    drv->press(line, "CANCEL");
    drv->waitClosed(line);
    drv->closeBox(from);
    drv->waitClosed(from);
  }
  // The same row as in the first case but from project 200, so the project alone decides the
  // refusal.
  Win from = startSource({"EndList", "12", "200"}, "Kilde annet prosjekt");
  drv->drag(from, "SRC", 1, w, "BROWSE_2");
  Answer("Kan ikke hente fra et annet prosjekt!", Button_Ok);
  // The contract form and the source window: no line form was opened for the refused drop.
  EXPECT_EQ(drv->windows().size(), 2u);
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
  Finish(out);
  drv->closeBox(from);
  drv->waitClosed(from);
}

}  // namespace
}  // namespace fwtest
