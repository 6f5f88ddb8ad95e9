// The change-order form: numbering and the defaults of a new change order,
// the deadline that follows the received date, the contract's account and
// alert type, the delete guard, saving without closing and the letters.
#include <optional>

#include "dictionary/alert_rules.h"
#include "changes/letter.h"
#include "changes/window_fixture.h"
#include "changes/windows.h"
#include "dictionary/shared.h"
#include "framework/procedures.h"
#include "platform/text/date.h"
#include "wait_until.h"
#include "stand_in.h"

namespace fwtest {
namespace {

namespace ui = tav::ui;

// Seeds change orders, opens the form in a started procedure through OpenForm and drives it from
// the test body; results are then read back from the file through Stored and Exists rather than
// from the form's own buffers.
class FormEndringTest : public ChangesWindowTest {
 protected:
  // The base set-up goes first. The 14 days set here are what the deadline checks count with:
  // received 20.02.27 gives 6.03.27, as February 2027 has 28 days.
  void SetUp() override {
    ChangesWindowTest::SetUp();
    GLO_VARSLINGSFRIST = 14;
  }
  // The term is a global and outlives the fixture, so it goes back to 0 before the base tears
  // down.
  void TearDown() override {
    GLO_VARSLINGSFRIST = 0;
    ChangesWindowTest::TearDown();
  }
  // Returns as soon as the window is up, while the form still runs. The project number and record
  // number are therefore captured by value, but out by reference: the caller must keep it alive
  // until done is set. For an insert the number is ignored.
  Win OpenForm(Outcome& out, int request, const std::string& nr, int number) {
    out.done = false;
    out.awaited = true;
    tav::START([&out, request, nr, number] {
      Thr_Oppdrag_Nr = nr;
      OpenDataFile(END);
      END.clear();
      END.OPPDRAG_NR = nr;
      if (request != fw::kInsert) {
        END.ENDRING_NR = number;
        // The form works on the record current in END, so a change has to read it before the call;
        // an insert hands over a cleared record with just the project number.
        END.get(END.ENDRING_KEY);
      }
      Thr_Request = request;
      tav::changes::FormEndring();
      out.response = Thr_Response;
      out.text = std::to_string(END.ENDRING_NR.get());
      // Set last: a test that waits for done may then read response and text.
      out.done = true;
    });
    return drv->waitWindow("Endring");
  }
  // Reads the record by project and number and returns a copy. A failed read gives an empty
  // record, so a check against a blank or 0 cannot tell a missing record from an empty field;
  // Exists can. The call moves END to another record.
  static EndringRecord Stored(const char* nr, int number) {
    END.OPPDRAG_NR = nr;
    END.ENDRING_NR = number;
    END.get(END.ENDRING_KEY);
    // The cast makes a separate copy, so later reads into END do not alter what the caller holds.
    return st::errorCode() == 0 ? static_cast<EndringRecord>(END) : EndringRecord{};
  }
  // Reports whether the read by key succeeded; a read that fails for another reason also counts as
  // absent.
  static bool Exists(const char* nr, int number) {
    END.OPPDRAG_NR = nr;
    END.ENDRING_NR = number;
    END.get(END.ENDRING_KEY);
    return st::errorCode() == 0;
  }
};

// The number is one above the highest in the same project: 3 and 12 on file give 13, and the gap
// from 4 to 11 is not filled. The record is written when the form opens and removed by CANCEL.
TEST_F(FormEndringTest, ANewChangeOrderIsNumberedInItsProjectWithItsDefaults) {
  AddProject("100");
  AddProject("200");
  // Number 40 stands in another project; were it counted, the first case would get 41 instead of
  // 1.
  AddEndring("200", 40, "Annet prosjekt");
  struct Case {
    const char* name;
    std::vector<int> onFile;
    int expected;
  } cases[] = {{"first", {}, 1}, {"after the last", {3, 12}, 13}};
  // Both cases use project 100. The first leaves nothing behind because its record is cancelled,
  // so the second counts from its own 3 and 12.
  for (const Case& c : cases) {
    for (int n : c.onFile) AddEndring("100", n, "x");
    Outcome out;
    Win w = OpenForm(out, fw::kInsert, "100", 0);
    // A search rather than a comparison, so padding around the number in the field does not
    // matter.
    EXPECT_EQ(drv->value(w, "END_ENDRING_NR").find(std::to_string(c.expected)) != std::string::npos, true) << c.name;
    // Read while the form is still open and before OK, which shows that the record and its
    // defaults are on file already.
    const EndringRecord added = Stored("100", c.expected);
    EXPECT_EQ(added.MOTTATT_DATO, tav::Today()) << c.name;
    EXPECT_EQ(added.FRIST_DATO, tav::Today() + 14) << c.name;
    EXPECT_EQ(added.ANSVARLIG_IDENT.clip(), "VEVOZU") << c.name;
    // Cancelled at once: gone again, without a question.
    drv->press(w, "CANCEL");
    drv->waitClosed(w);
    // The window closes before the procedure has necessarily returned; out.response may be read
    // once done is set.
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return out.done.load(); }));
    EXPECT_EQ(out.response, fw::kCancelled) << c.name;
    EXPECT_FALSE(Exists("100", c.expected)) << c.name;
  }
  // Cancelling in project 100 leaves the other project's record alone.
  EXPECT_TRUE(Exists("200", 40));
}

TEST_F(FormEndringTest, TheDeadlineFollowsTheReceivedDate) {
  AddProject("100");
  AddEndring("100", 1, "Sluk");
  Outcome out;
  Win w = OpenForm(out, fw::kChange, "100", 1);
  // Both dates show a day below 10 without its leading zero.
  drv->set(w, "END_FRIST_DATO", "01.03.27");
  EXPECT_EQ(drv->value(w, "END_FRIST_DATO"), "1.03.27");
  // 20 February plus 14 days is 6 March, which replaces the 1 March typed just before.
  drv->set(w, "END_MOTTATT_DATO", "20.02.27");
  EXPECT_EQ(drv->value(w, "END_FRIST_DATO"), "6.03.27");  // the typed deadline is overwritten
  // A received date cleared leaves the deadline as it is.
  drv->set(w, "END_MOTTATT_DATO", "");
  EXPECT_EQ(drv->value(w, "END_FRIST_DATO"), "6.03.27");
  // The calendar of the received date resets the deadline, chosen or not.
  drv->set(w, "END_MOTTATT_DATO", "01.01.27");
  EXPECT_EQ(drv->value(w, "END_MOTTATT_DATO"), "1.01.27");
  drv->set(w, "END_FRIST_DATO", "01.06.27");
  drv->press(w, "MOTTATT_CALENDAR");
  // nullopt closes the calendar without a date. The received date stays 1.01.27, yet the deadline
  // is worked out again: 1 January plus 14 days replaces the typed 1 June.
  drv->answerCalendar(drv->waitCalendar(), std::nullopt);
  drv->settle(w);
  EXPECT_EQ(drv->value(w, "END_FRIST_DATO"), "15.01.27");
  drv->press(w, "OK");
  drv->waitClosed(w);
  // Date takes month, day, year, so this is 15 January 2027.
  EXPECT_EQ(Stored("100", 1).FRIST_DATO, tav::Date(1, 15, 2027));
  EXPECT_EQ(Stored("100", 1).REG_IDENT.clip(), "VEVOZU");
}

// The alert-type button takes the alert types' deadline rule.
TEST(VarselFristForEndring, UnitsAndCarrying) {
  // 31 January is picked because February has no 31st. One month on, the two days beyond 29
  // February 2024 carry over into March and give 2 March.
  const int32_t d = tav::Date(1, 31, 2024);
  // Dates are day numbers, so days and weeks are plain additions: 2 weeks is d + 14. A unit may
  // carry trailing blanks; a blank or unknown unit gives no deadline.
  struct Case {
    int n;
    const char* unit;
    std::optional<int32_t> want;
  } cases[] = {
      {2, "Dager", d + 2},
      {2, "Uker     ", d + 14},
      {1, "Måneder", tav::Date(3, 2, 2024)},   // 31 January + 1 month, leap year
      {1, "År", tav::Date(1, 31, 2025)},
      {3, "", std::nullopt},
      {3, "Timer", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(tav::dict::VarselFrist(d, c.n, c.unit), c.want) << c.unit;
  // A zero received date gives no deadline even with a valid number and unit.
  EXPECT_EQ(tav::dict::VarselFrist(0, 2, "Dager"), std::nullopt);
}

// Without a contract the account and alert type are disabled, but a disabled field keeps its
// stored value. Clearing the contract in the form is what empties the account, and OK then stores
// the blank.
TEST_F(FormEndringTest, AccountAndAlertTypeGoOnlyWhenTheUserClearsTheContract) {
  AddProject("100");
  // A stored change order with an account and an alert type but without a
  // contract: opening and saving it keeps both.
  AddEndring("100", 1, "Uten kontrakt");
  // AddEndring leaves END on the record it added, so the fields set here and the put extend change
  // order 1.
  END.KONTO_NR = "21";
  END.VARSEL_TYPE = "Varsel";
  END.put();
  AddKontrakt("100", 3, "Tømrer");
  AddEndring("100", 2, "Med kontrakt");
  // Change order 2 gets a contract that exists, which is why its account field opens enabled
  // below.
  END.KONTRAKT_NR = 3;
  END.KONTO_NR = "21";
  END.put();
  {
    Outcome out;
    Win w = OpenForm(out, fw::kChange, "100", 1);
    EXPECT_TRUE(drv->disabled(w, "END_KONTO_NR"));
    EXPECT_TRUE(drv->disabled(w, "END_VARSEL_TYPE"));
    drv->press(w, "OK");
    drv->waitClosed(w);
    // OK writes the whole record, so a form that blanked its disabled fields on opening would lose
    // the 21 here.
    EXPECT_EQ(Stored("100", 1).KONTO_NR.clip(), "21");
    EXPECT_EQ(Stored("100", 1).VARSEL_TYPE.clip(), "Varsel");
  }
  {
    Outcome out;
    Win w = OpenForm(out, fw::kChange, "100", 2);
    EXPECT_FALSE(drv->disabled(w, "END_KONTO_NR"));
    drv->set(w, "END_KONTRAKT_NR", "");
    EXPECT_TRUE(drv->disabled(w, "END_KONTO_NR"));
    // The account goes blank as soon as the contract is cleared, before OK.
    EXPECT_EQ(drv->value(w, "END_KONTO_NR"), "");
    drv->press(w, "OK");
    drv->waitClosed(w);
    EXPECT_EQ(Stored("100", 2).KONTO_NR.clip(), "");
  }
}

// Three change orders: 1 is referred to by an expected change, 2 by a contract line, 3 by nothing.
// The first two are refused with a message naming the account or the contract; the third is
// deleted after OK.
TEST_F(FormEndringTest, DeleteIsRefusedWhileSomethingRefersToTheChangeOrder) {
  AddProject("100");
  AddLine("100", "21", 1000, 50);
  for (int n : {1, 2, 3}) AddEndring("100", n, "x");
  // The flag and the number together make the reference to change order 1; account 21 is the one
  // the refusal names. The amount of 50 matches the expected amount on the budget line.
  AddForventet("100", 1, [] { FOR.KONTO_NR = "21"; FOR.ENDRING = 1; FOR.ENDRING_NR = 1; FOR.BELOP = 50; });
  K_L.clear();
  K_L.OPPDRAG_NR = "100";
  K_L.KONTRAKT_NR = 7;
  K_L.KONTO_NR = "21";
  K_L.ENDRING = 1;
  K_L.ENDRING_NR = 2;
  K_L.add();
  struct Case {
    int number;
    const char* message;  // "" deleted
  } cases[] = {
      {1, "Denne endringen er knyttet til en forventet endring, konto 21!| Den forventede endringen må slettes "
          "før denne posten kan slettes!"},
      {2, "Denne endringen er knyttet til en linje i kontrakt 7!| Kontraktslinjen må slettes før denne posten kan "
          "slettes!"},
      {3, ""},
  };
  for (const Case& c : cases) {
    Outcome out;
    out.awaited = true;
    // OpenForm does not fit here: it waits for the form's window, and a refused delete shows a
    // message without that window. The number is copied into the lambda as n.
    tav::START([&out, n = c.number] {
      Thr_Oppdrag_Nr = "100";
      OpenDataFile(END);
      END.OPPDRAG_NR = "100";
      END.ENDRING_NR = n;
      END.get(END.ENDRING_KEY);
      Thr_Request = fw::kDelete;
      tav::changes::FormEndring();
      out.response = Thr_Response;
      out.done = true;
    });
    // Tests the first character, so an empty message selects the branch where the form opens and
    // deletes.
    if (*c.message) {
      Answer(c.message, Button_Ok);
    } else {
      Win w = drv->waitWindow("Endring");
      EXPECT_EQ(drv->text(w, "ACTIONMESSAGE"), "Tast OK for å slette!");
      drv->press(w, "OK");
      drv->waitClosed(w);
    }
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return out.done.load(); }));
    EXPECT_EQ(out.response, *c.message ? fw::kCancelled : fw::kCompleted) << c.number;
    // The record must still be there exactly when a message was expected.
    EXPECT_EQ(Exists("100", c.number), *c.message != 0) << c.number;
  }
  // A refused delete must not leave a window behind.
  EXPECT_EQ(drv->windows().size(), 0u);
}

// SAVE_BUTTON writes the record with the form still open. A later No to the save question drops
// what came after that save, not the text already written.
TEST_F(FormEndringTest, SaveWithoutClosingWritesAndKeepsTheFormOpen) {
  AddProject("100");
  AddEndring("100", 1, "Sluk");
  Outcome out;
  Win w = OpenForm(out, fw::kChange, "100", 1);
  drv->set(w, "END_TEKST", "Sluk flyttes");
  drv->press(w, "SAVE_BUTTON");
  EXPECT_TRUE(drv->isOpen(w));
  EXPECT_EQ(Stored("100", 1).TEKST.clip(), "Sluk flyttes");
  // The registration stamps made the record changed again.
  drv->press(w, "CANCEL");
  Answer("Do you want to save the changes to this record?", Button_No);
  drv->waitClosed(w);
  EXPECT_EQ(Stored("100", 1).TEKST.clip(), "Sluk flyttes");
}

TEST_F(FormEndringTest, TheLetterButtonsNameTheirKindToTheLetterProcedure) {
  AddProject("100");
  AddEndring("100", 5, "Sluk");
  static std::vector<std::string> asked;
  asked.clear();
  const tav::testing::StandIn standInMergeEndringsbrev("MergeEndringsbrev", [] {
    // Notes the one-character kind and the current change order's number, so kind H on number 5
    // becomes "H5". This also shows that END is on the right record when the letter procedure is
    // called.
    asked.push_back(std::string(1, tav::changes::Thr_Endringsbrev) + std::to_string(END.ENDRING_NR.get()));
  });
  Outcome out;
  Win w = OpenForm(out, fw::kChange, "100", 5);
  drv->chooseTab(w, "HANDLING");
  drv->press(w, "END_FILNAVN_HANDLING_NY");
  drv->press(w, "END_FILNAVN_BESTILLING_NY");
  drv->settle(w);
  // The order counts as well: the first button passes H, the second B.
  EXPECT_EQ(asked, (std::vector<std::string>{"H5", "B5"}));
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

// The chosen type gives 2 units counted from the received date, 31 January 2024: 2 weeks end on 14
// February, 2 months on 31 March. Its file names go into blank templates and leave a filled one
// alone. The rounds share one change order, so each starts from what the last one saved.
TEST_F(FormEndringTest, TheAlertTypeSetsTheDeadlineInItsUnitAndTheBlankTemplates) {
  AddProject("100");
  KON.clear();
  KON.OPPDRAG_NR = "100";
  KON.KONTRAKT_NR = 3;
  KON.STANDARD = "NS 8405";
  KON.add();
  AddEndring("100", 1, "Sluk");
  END.KONTRAKT_NR = 3;
  END.MOTTATT_DATO = tav::Date(1, 31, 2024);
  END.MAL_BESTILLING = "egen.docx";
  END.put();
  static std::string standard;
  struct Case {
    const char* unit;
    // 1 means a type was chosen, 2 that the list was closed.
    int chosen;  // the list's answer
    int32_t frist;
  } cases[] = {
      {"Uker", 1, tav::Date(2, 14, 2024)},
      {"Måneder", 1, tav::Date(3, 31, 2024)},
      {"Uker", 2, 0},  // closed without a choice: nothing changes
  };
  for (const Case& c : cases) {
    static const Case* now;
    now = &c;
    const tav::testing::StandIn standInBrowseVarselType("BrowseVarsel_Type", [] {
      // Catches the standard as it is when the list opens, so the form must have taken it from
      // contract 3 before the call.
      standard = Glo_Standard.get().clip();
      // The record is filled even when the answer is 2; the form must go by the response and not
      // by what lies in V_T.
      V_T.TYPE = "Krav";
      V_T.FRIST = 2;
      V_T.FRISTTYPE = now->unit;
      V_T.FILNAVNSVAR1 = "svar1.docx";
      V_T.FILNAVNSVAR2 = "svar2.docx";
      Thr_Request = 0;
      Thr_Response = now->chosen;
    });
    Outcome out;
    Win w = OpenForm(out, fw::kChange, "100", 1);
    // In the last round this is the 31 March saved by the round before.
    const std::string before = drv->value(w, "END_FRIST_DATO");
    drv->press(w, "VARSEL_TYPE_BUTTON");
    drv->settle(w);
    EXPECT_EQ(standard, "NS 8405");
    if (c.chosen == 1) {
      EXPECT_EQ(drv->value(w, "END_VARSEL_TYPE"), "Krav") << c.unit;
      drv->press(w, "OK");
      drv->waitClosed(w);
      const EndringRecord e = Stored("100", 1);
      // Counted from the received date and not from the deadline on file: the second round gives
      // 31 March although 14 February was stored.
      EXPECT_EQ(e.FRIST_DATO, c.frist) << c.unit;
      EXPECT_EQ(e.MAL_HANDLING.clip(), "svar1.docx");
      EXPECT_EQ(e.MAL_BESTILLING.clip(), "egen.docx");  // not blank: kept
    } else {
      EXPECT_EQ(drv->value(w, "END_FRIST_DATO"), before);
      drv->press(w, "CANCEL");
      drv->waitClosed(w);
    }
  }
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

// Four buttons fill four fields through file dialogs, and a fifth takes a template from the
// standard documents. The titles differ from button to button and are compared letter for letter.
TEST_F(FormEndringTest, TemplateAndLetterFilesComeFromTheirDialogsAndTheStandardDocuments) {
  AddProject("100");
  AddEndring("100", 1, "Sluk");
  DAT.DOKUMENTFILER = "/dok";
  // Puts the directory set above into effect; the dialogs are expected to start in it.
  tav::dict::PutDatasettInForce();
  const tav::testing::StandIn standInBrowseStandarddokument("BrowseStandard_dokument", [] {
    // Builds the path from the document type the form asked for, so "/maler/Endring.docx" below
    // proves that the type was "Endring".
    S_D.BREVMAL = std::string("/maler/") + Glo_Dokumenttype.get().clip() + ".docx";
    Thr_Request = 0;
    Thr_Response = 1;
  });
  Outcome out;
  Win w = OpenForm(out, fw::kChange, "100", 1);
  drv->chooseTab(w, "HANDLING");
  struct Case {
    const char* button;
    const char* title;
    const char* field;
    const char* chosen;
  } cases[] = {
      {"END_MAL_HANDLING_FIL", "Velg mal-file", "END_MAL_HANDLING", "/a/handling.docx"},
      {"END_FILNAVN_HANDLING_FIL", "Velg fil", "END_FILNAVN_HANDLING", "/a/brev1.docx"},
      {"END_MAL_BESTILLING_FIL", "Velg mal file", "END_MAL_BESTILLING", "/a/bestilling.docx"},
      {"END_FILNAVN_BESTILLING_FIL", "Velg file", "END_FILNAVN_BESTILLING", "/a/brev2.docx"},
  };
  for (const Case& c : cases) {
    drv->press(w, c.button);
    ui::Request d = drv->waitDialog();
    EXPECT_EQ(d.title, c.title);
    EXPECT_EQ(d.path, "/dok") << c.button;  // a blank field starts in the document directory
    EXPECT_EQ(d.filter, "Dokument filer|*.doc;*.docx|All Files|*.*");
    drv->answerDialog(d, std::string(c.chosen));
    drv->settle(w);
    EXPECT_EQ(drv->value(w, c.field), c.chosen) << c.button;
  }
  // A closed dialog keeps the file.
  drv->press(w, "END_MAL_HANDLING_FIL");
  drv->answerDialog(drv->waitDialog(), std::nullopt);
  drv->settle(w);
  EXPECT_EQ(drv->value(w, "END_MAL_HANDLING"), "/a/handling.docx");
  drv->press(w, "END_MAL_BESTILLING_STANDARD");
  drv->settle(w);
  // The standard document replaces "/a/bestilling.docx", chosen earlier through the dialog.
  EXPECT_EQ(drv->value(w, "END_MAL_BESTILLING"), "/maler/Endring.docx");
  drv->press(w, "OK");
  drv->waitClosed(w);
  EXPECT_EQ(Stored("100", 1).FILNAVN_BESTILLING.clip(), "/a/brev2.docx");
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

// A known type passes, an unknown one opens the list. A choice there replaces the typed text and
// lets OK go on; closing the list stops the save and puts the focus back on the field.
TEST_F(FormEndringTest, AnUnknownTypeOpensItsListAlsoWhenOkChecksEveryField) {
  AddProject("100");
  Open(E_T);
  E_T.clear();
  E_T.ENDRING_TYPE = "TIL";
  E_T.BESKRIVELSE = "Tillegg";
  E_T.add();
  static int chosen;
  const tav::testing::StandIn standInBrowseEndringType("BrowseEndring_Type", [] {
    // E_T is changed just for a choice, as the list would leave it.
    if (chosen == 1) E_T.ENDRING_TYPE = "TIL";
    Thr_Request = 0;
    Thr_Response = chosen;
  });
  struct Case {
    const char* typed;
    // For the known type this is 2, a refusal: if the list opened by mistake, the record would not
    // be saved and the case would fail.
    int chosen;      // the list's answer, when it opens
    bool saved;
    const char* stored;
  } cases[] = {{"TIL", 2, true, "TIL"}, {"XYZ", 1, true, "TIL"}, {"XYZ", 2, false, ""}};
  int n = 0;
  for (const Case& c : cases) {
    chosen = c.chosen;
    // Each case gets a change order of its own, numbers 1 to 3, so the last one starts with a
    // blank type.
    AddEndring("100", ++n, "x");
    Outcome out;
    Win w = OpenForm(out, fw::kChange, "100", n);
    // Typed into the field and left only by OK: the check runs in OK's pass.
    drv->set(w, "END_ENDRING_TYPE", c.typed);
    drv->press(w, "OK");
    drv->settle(w);
    if (c.saved) {
      drv->waitClosed(w);
      EXPECT_EQ(Stored("100", n).ENDRING_TYPE.clip(), c.stored) << c.typed;
    } else {
      EXPECT_TRUE(drv->isOpen(w));
      EXPECT_EQ(drv->focus(w), "END_ENDRING_TYPE");
      drv->press(w, "CANCEL");
      Answer("Do you want to save the changes to this record?", Button_No);
      drv->waitClosed(w);
      EXPECT_EQ(Stored("100", n).ENDRING_TYPE.clip(), "") << c.typed;
    }
  }
}

// The values to copy outlive the first form: they come from the change order saved there, and a
// second form opened later fetches them field by field.
TEST_F(FormEndringTest, TheHistoryKeyCopiesFromTheLastSavedChangeOrder) {
  AddProject("100");
  AddEndring("100", 1, "Sluk flyttes", "E-7");
  AddEndring("100", 2, "Annet");
  Outcome first;
  Win w = OpenForm(first, fw::kChange, "100", 1);
  // Nothing was edited, but OK still makes number 1 the one to copy from.
  drv->press(w, "OK");
  drv->waitClosed(w);
  Outcome second;
  w = OpenForm(second, fw::kChange, "100", 2);
  for (const char* id : {"END_TEKST", "END_EKSTERNT_NR"}) drv->key(w, id, ui::Key::CtrlApostrophe);
  drv->settle(w);
  EXPECT_EQ(drv->value(w, "END_TEKST"), "Sluk flyttes");
  EXPECT_EQ(drv->value(w, "END_EKSTERNT_NR"), "E-7");
  drv->press(w, "OK");
  drv->waitClosed(w);
  EXPECT_EQ(Stored("100", 2).TEKST.clip(), "Sluk flyttes");
}

}  // namespace
}  // namespace fwtest
