// The expected-change form: its number taken at once and given back, the
// available budget and its colours, the questions at OK, and the saves that
// keep the stored totals exact.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "changes/windows.h"
#include "changes/window_fixture.h"
#include "framework/procedures.h"
#include "platform/text/date.h"
#include "stand_in.h"
#include "wait_until.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;

using FormForventetTest = ChangesWindowTest;

// The result is b2 less kontrakt and forventet, plus old, less now, cut toward zero once at the
// end. With 1000 and 0.6 that is 999.4 and so 999; cutting 0.6 to 0 first would give 1000.
TEST(DisponibeltBudsjett, TruncatesTheWholeNotEachTerm) {
  struct Case {
    int32_t b2;
    double kontrakt;
    // old is the amount already counted in forventet and is added back before now is taken off:
    // 100000 - 60000 - 30000 + 20000 - 20000 = 10000.
    int32_t forventet, old, now, want;
  } cases[] = {
      {100000, 60000, 30000, 0, 20000, -10000},
      {100000, 60000, 30000, 20000, 20000, 10000},  // a primed amount is not counted twice
      {1000, 0.6, 0, 0, 0, 999},                   // 999.4
      {1000, 0.6, 0, 0, 1000, 0},                  // -0.6 truncates to 0, not -1
      {0, 0, 0, 0, -500, 500},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tav::changes::DisponibeltBudsjett(c.b2, c.kontrakt, c.forventet, c.old, c.now), c.want)
        << c.b2 << " " << c.kontrakt << " " << c.now;
}

// The number is one above the highest in the project, so 1, 2 and 5 give 6 and the gap is not
// filled. The record goes on file when the form opens, which keeps the number taken, and CANCEL
// removes it again.
TEST_F(FormForventetTest, TheNumberIsTakenAtOnceAndGivenBackOnCancel) {
  AddProject("100");
  AddProject("200");
  AddLine("100", "21", 100000, 0);
  AddLine("200", "21", 100000, 0);
  AddForventet("200", 7, "21", 0);  // another project's numbers do not count
  struct Case {
    const char* name;
    std::vector<int> onFile;
    int expected;
  } cases[] = {{"first", {}, 1}, {"after a gap", {1, 2, 5}, 6}};
  for (const Case& c : cases) {
    for (int n : c.onFile) AddForventet("100", n, "21", 0);
    Outcome out;
    // The lambda primes the record the form opens with, here with an amount of 700.
    Win w = Call(out, fw::kInsert, "100", 0, [] { FOR.BELOP = 700; });
    EXPECT_EQ(Trim(drv->value(w, "FOR_FORVENTET_NR")), std::to_string(c.expected)) << c.name;
    // On file at once, without the amount the form holds.
    auto numbers = Numbers("100");
    // Numbers gives "number=amount". The stored amount is 0 while the form shows 700, so an
    // unfinished entry does not weigh on the totals.
    EXPECT_EQ(numbers.back(), std::to_string(c.expected) + "=0") << c.name;
    EXPECT_EQ(Trim(drv->value(w, "FOR_BELOP")), "700") << c.name;
    drv->press(w, "CANCEL");
    drv->waitClosed(w);
    Finish(out);
    EXPECT_EQ(out.response, fw::kCancelled) << c.name;
    EXPECT_EQ(Numbers("100").size(), c.onFile.size()) << c.name;
    // Clears the seeded records so that the next case would start from an empty project.
    for (int n : c.onFile) {
      FOR.OPPDRAG_NR = "100";
      FOR.FORVENTET_NR = n;
      FOR.get(FOR.FORVENTET_KEY);
      FOR.erase();
    }
  }
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

// Budget 100000 less 90000 expected leaves 10000. Typing 20000 turns that into -10000: the icon
// appears and the font colour changes from 0xFF0000 to 0xFF. OK then asks, and No leaves both form
// and file as they were.
TEST_F(FormForventetTest, AvailableBudgetColoursAndTheOverBudgetQuestion) {
  AddProject("100");
  // The line's 90000 is the amount of expected change 1 below, so the stored total agrees with its
  // records from the start.
  AddLine("100", "21", 100000, 90000);
  AddForventet("100", 1, "21", 90000);
  Outcome out;
  Win w = Call(out, fw::kInsert, "100", 0, [] { FOR.KONTO_NR = "21"; });
  EXPECT_EQ(Trim(drv->value(w, "LOC_DISPONIBELTBUDSJETT")), "10.000");
  EXPECT_TRUE(drv->hidden(w, "WARNING_ICON"));
  EXPECT_EQ(drv->control(w, "LOC_DISPONIBELTBUDSJETT").fontColor, ui::bgr(0xFF0000));
  drv->set(w, "FOR_BELOP", "20000");
  EXPECT_EQ(Trim(drv->value(w, "LOC_DISPONIBELTBUDSJETT")), "-10.000");
  EXPECT_FALSE(drv->hidden(w, "WARNING_ICON"));
  EXPECT_EQ(drv->control(w, "FOR_BELOP").fontColor, ui::bgr(0xFF));
  EXPECT_EQ(drv->control(w, "LOC_DISPONIBELTBUDSJETT").fontColor, ui::bgr(0xFF));
  drv->press(w, "OK");
  // The overdraft is given without its sign: -10.000 in the field becomes 10.000 in the question.
  Answer("Obs! Beløp overskrider disponibelt i budsjett med kr 10.000|Vil du fortsette?", Button_No);
  EXPECT_TRUE(drv->isOpen(w));
  EXPECT_EQ(LineForventet("100", "21"), 90000);
  // A No is not remembered; the next OK puts the question again.
  drv->press(w, "OK");
  Answer("Obs! Beløp overskrider disponibelt i budsjett med kr 10.000|Vil du fortsette?", Button_Yes);
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCompleted);
  // 90000 on the line plus the new 20000; the project total moves by the same amount.
  EXPECT_EQ(LineForventet("100", "21"), 110000);
  EXPECT_EQ(ProjectForventet("100"), 110000);
  EXPECT_EQ(Numbers("100").back(), "2=20000");
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

// A record of the tests that cannot be read (another station's lock, a
// broken file) is not a missing one: the failed read is said instead.
TEST_F(FormForventetTest, MissingRecordsAreRefusedInOrder) {
  AddProject("100");
  AddLine("100", "21", 100000, 0);
  AddKontrakt("100", 5, "Grunnarbeid");
  AddEndring("100", 6, "Tillegg");
  // In the first case account, contract and change order are all missing and just the account is
  // reported, which fixes the order of the tests. In the third the contract flag is off, so the
  // contract is passed over and the change order is refused.
  struct Case {
    const char* konto;
    int kontrakt, endring;
    const char* unreadable;  // the file whose reads fail ("" none)
    const char* message;     // "" the failed read
    const char* focus;
  } cases[] = {
      {"29", 3, 4, "", "Angitt budsjettkonto finnes IKKE!", "FOR_KONTO_NR"},
      {"21", 3, 4, "", "Angitt kontrakt finnes IKKE!", "FOR_KONTRAKT_NR"},
      {"21", 0, 4, "", "Angitt endring finnes IKKE!", "FOR_ENDRING_NR"},
      {"21", 5, 6, "Budsjett", "", "FOR_KONTO_NR"},
      {"21", 5, 6, "Kontrakt", "", "FOR_KONTRAKT_NR"},
      {"21", 5, 6, "Endring", "", "FOR_ENDRING_NR"},
  };
  // Makes the reads of one file fail by renaming its table from a second connection, and puts it
  // back the same way. A missing table is a read error, unlike a missing record.
  const auto rename = [this](const std::string& from, const std::string& to) {
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open((root + "/data/Tavrik.db").c_str(), &c), SQLITE_OK);
    // The program has the same database open, so the rename waits for a lock instead of failing at
    // once.
    sqlite3_busy_timeout(c, tav::testing::kGiveUpMs);
    // The keys' collation, as far as a rename needs it.
    sqlite3_create_collation(c, "TAVNOCASE", SQLITE_UTF8, nullptr,
                             [](void*, int na, const void* a, int nb, const void* b) {
                               const int r = sqlite3_strnicmp(static_cast<const char*>(a),
                                                              static_cast<const char*>(b), std::min(na, nb));
                               // When the common part is equal the shorter key sorts first: "ab"
                               // against "abc" gives -1.
                               return r != 0 ? r : na - nb;
                             });
    const std::string sql = "ALTER TABLE " + from + " RENAME TO " + to;
    ASSERT_EQ(sqlite3_exec(c, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(c);
    sqlite3_close(c);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.unreadable ? c.unreadable : c.message);
    Outcome out;
    Win w = Call(out, fw::kInsert, "100", 0, [&c] {
      FOR.KONTO_NR = c.konto;
      // The contract flag follows the number, while the change-order flag below is set in each
      // case.
      FOR.KONTRAKT = c.kontrakt != 0;
      FOR.KONTRAKT_NR = c.kontrakt;
      FOR.ENDRING = 1;
      FOR.ENDRING_NR = c.endring;
    });
    // Renamed after the form has opened, so that the read that fails is the one made by OK.
    if (*c.unreadable) rename(c.unreadable, std::string(c.unreadable) + "_away");
    drv->press(w, "OK");
    if (*c.message) {
      Answer(c.message, Button_Ok);
    } else {
      ui::Request m = drv->waitMessage();
      EXPECT_EQ(m.title, "Record Retrieval Error");
      EXPECT_NE(m.text.find(std::string("attempting to access a record from the ") + c.unreadable + " file."),
                std::string::npos)
          << m.text;
      drv->answer(m, Button_Ok);
      // Put back before CANCEL and the next case, which need the table again.
      rename(std::string(c.unreadable) + "_away", c.unreadable);
      drv->settle(w);
      // The read error must stand alone, without a message after it that the record does not
      // exist.
      EXPECT_FALSE(drv->pending());
    }
    // Both kinds of refusal put the focus on the field whose record could not be had.
    EXPECT_EQ(drv->focus(w), c.focus) << c.message;
    drv->press(w, "CANCEL");
    drv->waitClosed(w);
    Finish(out);
  }
  // Each case was cancelled, so no number taken on opening may remain.
  EXPECT_TRUE(Numbers("100").empty());
}

// A viewed expected change is held to the tests of OK, but nothing of it is
// saved, stamps included. Number 2 stands on an account gone from the budget.
TEST_F(FormForventetTest, ViewRunsTheTestsOfOkAndSavesNothing) {
  AddProject("100");
  AddLine("100", "21", 100000, 1000);
  struct Case {
    int number;
    const char* konto;
    const char* refusal;  // blank: OK closes
  } cases[] = {
      {1, "21", ""},
      {2, "29", "Angitt budsjettkonto finnes IKKE!"},
  };
  // Number 2 has amount 0 because account 29 has no budget line to carry one. The foreign
  // REG_IDENT serves as a marker: a save that stamped the record would overwrite it.
  for (const Case& c : cases) AddForventet("100", c.number, [&c] {
      FOR.KONTO_NR = c.konto;
      FOR.BELOP = c.number == 1 ? 1000 : 0;
      FOR.REG_IDENT = "ANNEN";
    });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.konto);
    Outcome out;
    Win w = Call(out, fw::kView, "100", c.number);
    EXPECT_EQ(drv->text(w, "ACTIONMESSAGE"), "View Record");
    drv->press(w, "OK");
    if (*c.refusal) {
      Answer(c.refusal, Button_Ok);
      EXPECT_TRUE(drv->isOpen(w));
      // A refused view stays open, and CANCEL is the way out.
      drv->press(w, "CANCEL");
    }
    drv->waitClosed(w);
    Finish(out);
    // A view reports kCancelled even when OK closed it.
    EXPECT_EQ(out.response, fw::kCancelled);
    FOR.OPPDRAG_NR = "100";
    FOR.FORVENTET_NR = c.number;
    FOR.get(FOR.FORVENTET_KEY);
    EXPECT_EQ(FOR.REG_IDENT.clip(), "ANNEN");
    // The seed sets no date, so 0 shows that the stamp did not run.
    EXPECT_EQ(FOR.REG_DATO.get(), 0);
  }
  EXPECT_EQ(Numbers("100"), (std::vector<std::string>{"1=1000", "2=0"}));
  EXPECT_EQ(LineForventet("100", "21"), 1000);
}

// Each number field follows its flag: hidden while the flag is off, and emptied when it goes off.
// Ticking the flag again brings back an empty field, not the old 4.
TEST_F(FormForventetTest, UntickingAFlagZeroesAndHidesItsNumber) {
  AddProject("100");
  AddLine("100", "21", 100000, 0);
  Outcome out;
  Win w = Call(out, fw::kInsert, "100", 0, [] {
    FOR.KONTO_NR = "21";
    FOR.ENDRING = 1;
    FOR.ENDRING_NR = 4;
    FOR.KONTRAKT_NR = 3;  // as the contract table primes it: without the flag
  });
  EXPECT_FALSE(drv->hidden(w, "FOR_ENDRING_NR"));
  // The 3 was primed without its flag, so opening the form already hides and blanks it.
  EXPECT_TRUE(drv->hidden(w, "FOR_KONTRAKT_NR"));
  EXPECT_EQ(Trim(drv->value(w, "FOR_KONTRAKT_NR")), "");
  drv->check(w, "FOR_ENDRING", false);
  EXPECT_TRUE(drv->hidden(w, "FOR_ENDRING_NR"));
  drv->check(w, "FOR_ENDRING", true);
  EXPECT_EQ(Trim(drv->value(w, "FOR_ENDRING_NR")), "");
  drv->press(w, "OK");  // "Endring" with number 0 passes
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCompleted);
}

// Account 22 holds 5000 with no expected change behind it, so the form asks: Yes puts the new 1000
// in its place, No saves nothing. With another expected change there, the amounts are added
// without a question: 1000 + 1000 = 2000.
TEST_F(FormForventetTest, TheReplaceQuestionOnlyWhenNoOtherExpectedChangeIsOnTheAccount) {
  struct Case {
    const char* nr;
    const char* name;
    bool otherOn22;
    int answer;  // 0: no question
    int32_t line22, project;
  } cases[] = {
      {"101", "asked, Yes replaces", false, Button_Yes, 1000, 1000 + 100},
      {"102", "asked, No saves nothing", false, Button_No, 5000, 5000 + 100},
      {"103", "another expected change: not asked", true, 0, 2000, 2000 + 100},
  };
  for (const Case& c : cases) {
    // A project for each case, so that the totals do not run into each other.
    AddProject(c.nr);
    AddLine(c.nr, "21", 100000, 100);
    // 1000 is the amount of the other expected change seeded below; 5000 has no record to explain
    // it.
    AddLine(c.nr, "22", 100000, c.otherOn22 ? 1000 : 5000);
    AddForventet(c.nr, 1, "21", 100);
    if (c.otherOn22) AddForventet(c.nr, 2, "22", 1000);
    Outcome out;
    Win w = Call(out, fw::kInsert, c.nr, 0, [] { FOR.KONTO_NR = "22"; FOR.BELOP = 1000; });
    drv->press(w, "OK");
    if (c.answer) {
      ui::Request m = drv->waitMessage();
      EXPECT_EQ(m.text,
                "Nytt kontonummer: 22      !|Det er registrert kr.:        5.000,00 som forventet for denne "
                "konto i budsjett.|Skal dette erstattes?")
          << c.name;
      EXPECT_EQ(m.title, "Skal forventet endres?") << c.name;
      drv->answer(m, c.answer);
    }
    if (c.answer == Button_No) {
      // No leaves the form open with the focus on CANCEL; the test then has to close it itself.
      EXPECT_EQ(drv->focus(w), "CANCEL") << c.name;
      drv->press(w, "CANCEL");
    }
    drv->waitClosed(w);
    Finish(out);
    EXPECT_EQ(LineForventet(c.nr, "22"), c.line22) << c.name;
    // The project total is the 100 on account 21 plus whatever ends up on account 22.
    EXPECT_EQ(ProjectForventet(c.nr), c.project) << c.name;
  }
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

// The replace question is put before the save from the line as OK read it.
// When another station changes the line's amount while a question of OK is
// open, the save finds another amount than the one asked about (or one
// where nothing was asked): it saves nothing and the question is asked
// again with the amount as stored.
TEST_F(FormForventetTest, TheReplaceQuestionIsAskedAgainWhenTheLineChangedMeanwhile) {
  // first is a piece of the text of the question that is open while B writes; again is the answer
  // to the second question, which must show B's amount.
  struct Case {
    const char* nr;
    const char* name;
    int32_t b2, before;    // line 22 when the form opens
    const char* first;     // the question open while station B writes
    int32_t theirs;        // line 22's amount as B leaves it
    int again;             // the answer to the question put again
    int32_t line22;        // afterwards
  } cases[] = {
      {"111", "asked about 5000, B makes it 7000, Yes again", 100000, 5000, "5.000,00", 7000, Button_Yes, 1000},
      {"112", "asked about 5000, B makes it 7000, No", 100000, 5000, "5.000,00", 7000, Button_No, 7000},
      // A budget below nothing: the over-budget question is open while B writes.
      {"113", "nothing asked, B puts 3000 on the line", -500, 0, "overskrider", 3000, Button_Yes, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddProject(c.nr);
    AddLine(c.nr, "21", 100000, 100);
    AddLine(c.nr, "22", c.b2, c.before);
    AddForventet(c.nr, 1, "21", 100);
    Outcome out;
    Win w = Call(out, fw::kInsert, c.nr, 0, [] { FOR.KONTO_NR = "22"; FOR.BELOP = 1000; });
    drv->press(w, "OK");
    ui::Request m = drv->waitMessage();
    // Makes sure the expected question is up before B writes; otherwise the change would come at
    // another moment than the case describes.
    ASSERT_NE(m.text.find(c.first), std::string::npos) << m.text;
    // Station B, a budget form saving the line's expected amount by hand.
    BUD.OPPDRAG_NR = c.nr;
    BUD.KONTO_NR = "22";
    // The line is read afresh before it is changed, so the put alters just the expected amount.
    BUD.get(BUD.BUDSJETT_KEY);
    BUD.FORVENTET = c.theirs;
    BUD.put();
    PRO.OPPDRAG_NR = c.nr;
    PRO.get(PRO.PROSJEKT_KEY);
    // The project total moves by the difference, as it must stay the sum of its lines: 5000 to
    // 7000 adds 2000 and makes it 7100.
    PRO.FORVENTET += c.theirs - c.before;
    PRO.put();
    // This Yes answers the question put before B's write. It must not count as leave to replace
    // the new amount, so a second question has to follow.
    drv->answer(m, Button_Yes);
    m = drv->waitMessage();
    EXPECT_EQ(m.title, "Skal forventet endres?");
    EXPECT_NE(m.text.find("kr.: " + std::string(c.theirs == 7000 ? "       7.000,00" : "       3.000,00") +
                          " som forventet"),
              std::string::npos)
        << m.text;
    drv->answer(m, c.again);
    if (c.again == Button_No) {
      drv->settle(w);
      EXPECT_TRUE(drv->isOpen(w));
      EXPECT_EQ(drv->focus(w), "CANCEL");
      // B's amount stands, since the Yes to the first question saved nothing.
      EXPECT_EQ(LineForventet(c.nr, "22"), c.theirs);  // nothing saved yet
      drv->press(w, "CANCEL");
    }
    drv->waitClosed(w);
    Finish(out);
    EXPECT_EQ(out.response, c.again == Button_Yes ? fw::kCompleted : fw::kCancelled);
    EXPECT_EQ(LineForventet(c.nr, "22"), c.line22);
    // Replacing gives 100 + 1000 = 1100; after No the total keeps B's amount, 100 + 7000 = 7100.
    EXPECT_EQ(ProjectForventet(c.nr), 100 + c.line22);
  }
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

// Moving an expected change takes its old amount off the old account and puts the new amount on
// the new one. Deleting takes the amount off again. The project total follows both.
TEST_F(FormForventetTest, ChangeAndDeleteKeepTheTotals) {
  AddProject("100");
  AddLine("100", "21", 100000, 100);
  AddLine("100", "22", 100000, 1000);
  AddForventet("100", 1, "21", 100);
  AddForventet("100", 2, "22", 1000);
  Outcome out;
  Win w = Call(out, fw::kChange, "100", 1);
  drv->set(w, "FOR_KONTO_NR", "22");
  drv->set(w, "FOR_BELOP", "300");
  drv->press(w, "OK");  // another change on 22: no question
  drv->waitClosed(w);
  Finish(out);
  // 100 - 100 on the old account; on the new one 1000 + 300 = 1300.
  EXPECT_EQ(LineForventet("100", "21"), 0);
  EXPECT_EQ(LineForventet("100", "22"), 1300);
  EXPECT_EQ(ProjectForventet("100"), 1300);

  Outcome del;
  w = Call(del, fw::kDelete, "100", 2);
  EXPECT_EQ(drv->text(w, "ACTIONMESSAGE"), "Tast OK for å slette!");
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(del);
  EXPECT_EQ(del.response, fw::kCompleted);
  // Number 2 carried 1000, so the 300 of the moved number 1 is what remains.
  EXPECT_EQ(LineForventet("100", "22"), 300);
  EXPECT_EQ(ProjectForventet("100"), 300);
  EXPECT_EQ(OracleSays(), std::vector<std::string>{});
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

// A saved expected change is the source for a later form, also when that form is an insert. Text,
// account and amount are each fetched by the key in their own field.
TEST_F(FormForventetTest, TheHistoryKeyCopiesFromTheLastSavedExpectedChange) {
  AddProject("100");
  AddLine("100", "21", 100000, 0);
  Outcome first;
  Win w = Call(first, fw::kInsert, "100", 0, [] {
    FOR.KONTO_NR = "21";
    FOR.TEKST = "Tillegg etter befaring";
    FOR.BELOP = 400;
  });
  drv->press(w, "OK");
  drv->waitClosed(w);
  Outcome second;
  w = Call(second, fw::kInsert, "100", 0);
  struct Case {
    const char* field;
    const char* value;
  } cases[] = {{"FOR_TEKST", "Tillegg etter befaring"}, {"FOR_KONTO_NR", "21"}, {"FOR_BELOP", "400"}};
  for (const Case& c : cases) {
    // This form is tried with CtrlGrave, the change-order form with CtrlApostrophe.
    drv->key(w, c.field, ui::Key::CtrlGrave);
    drv->settle(w);
    EXPECT_EQ(Trim(drv->value(w, c.field)), c.value) << c.field;
  }
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
  // The second form had taken a number of its own; after CANCEL just the first record, with its
  // 400, is left.
  EXPECT_EQ(Numbers("100"), (std::vector<std::string>{"1=400"}));
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

// Choosing a change order in the list fills in its number and overwrites a text typed before. The
// external number stays blank because the seeded change order was given none.
TEST_F(FormForventetTest, AChosenChangeOrderBringsItsTextAndComment) {
  AddProject("100");
  AddLine("100", "21", 100000, 0);
  AddEndring("100", 4, "Flytting av sluk");
  // END is still on the record just added, so the comment is stored on change order 4.
  END.KOMMENTAR = "Avtalt på byggemøte";
  END.put();
  // Puts the real list behind the name, so pressing the button opens a window that the test can
  // operate.
  const tav::testing::StandIn standInSelectEndring("SelectEndring", tav::changes::SelectEndring);
  Outcome out;
  Win w = Call(out, fw::kInsert, "100", 0, [] {
    FOR.KONTO_NR = "21";
    // The flag is on without a number, leaving the number for the list to supply.
    FOR.ENDRING = 1;
    FOR.TEKST = "skrevet selv";
  });
  drv->press(w, "ENDRING_BUTTON");
  // The project number in the title is padded to eight characters.
  Win p = drv->waitWindow("Endringer [100     ]");
  drv->press(p, "SELECT_2");
  drv->waitClosed(p);
  // The list has closed, but the form still has to take over the choice before its fields are
  // read.
  drv->settle(w);
  EXPECT_EQ(Trim(drv->value(w, "FOR_ENDRING_NR")), "4");
  EXPECT_EQ(Trim(drv->value(w, "FOR_TEKST")), "Flytting av sluk");
  EXPECT_EQ(drv->text(w, "KOMMENTAR"), "&Kommentar...");
  EXPECT_EQ(drv->value(w, "END_EKSTERNT_NR"), "");
  drv->press(w, "CANCEL");
  drv->waitClosed(w);
}

}  // namespace
}  // namespace fwtest
