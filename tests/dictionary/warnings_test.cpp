/*
 * Checks how a warning number, a caller's text and the store's current error turn into a message
 * box, and for some numbers into the end of the program. The fixture installs a message service
 * that records boxes and halts, and last() returns the newest box. A test sets the error before it
 * calls ShowWarning or ShowWarningText, because the text is built from that error, and scripts an
 * answer before a question is asked. The later tests cover what alters this path: the driver's own
 * text, the length cut, a saved error and a hold on a shared file.
 */
#include "dictionary/warnings.h"

#include <gtest/gtest.h>

#include <string>

#include "dictionary/globals.h"
#include "dictionary/shared.h"
#include "platform/store/error.h"
#include "test_data_set.h"

namespace tav::dict {
namespace {

using testing::ScriptedMessages;
namespace st = tav::store;

class Warnings : public ::testing::Test {
 protected:
  void SetUp() override { st::clearError(); }
  // The store's error and SavedErrorCode outlive a single test. A saved code left behind would
  // replace the current error in the next test's first warning, so both are cleared.
  void TearDown() override {
    st::clearError();
    SavedErrorCode = 0;
  }
  ScriptedMessages box;
  // The list is kept in a member so that the returned reference stays valid until the next call.
  // At least one box must have been shown, since back() on an empty vector is undefined.
  const HeadlessMessages::Shown& last() {
    shown = box.m.shown();
    return shown.back();
  }
  std::vector<HeadlessMessages::Shown> shown;
};

TEST_F(Warnings, TitlesTextsIconsAndButtonsAreThoseOfTheTable) {
  // Button values are added into one int, so a single comparison checks a box's whole set of
  // buttons.
  const int YNC = Button_Yes + Button_No + Button_Cancel;
  const Icon I = Icon::Information, X = Icon::Exclamation;
  // Number 15 appears three times because its text depends on the input: code 40 gives the general
  // sentence, while code 89, or the text "Record Changed by Another Station" with code 0, gives
  // the short one about another station. Number 17 is passed "Kontr_L  " with trailing blanks,
  // which must be gone before the full stop.
  struct Case {
    int number;
    const char* t;
    int code;
    const char* title;
    const char* text;
    Icon icon;
    int buttons, def;
  } cases[] = {
      {14, "", 40, "Record Insert Error",
       "An error was experienced during the update of record.  Error: Creates Duplicate Key (40).",
       I, Button_Ok, Button_Ok},
      {15, "Budsjett", 40, "Update Operation Error",
       "An error (Creates Duplicate Key (40)) was experienced when attempting to update a record "
       "from the file.  Probable Cause: Budsjett.",
       I, Button_Ok, Button_Ok},
      {15, "Budsjett", 89, "Update Operation Error", "This record was changed by another station.",
       I, Button_Ok, Button_Ok},
      {15, "Record Changed by Another Station", 0, "Update Operation Error",
       "This record was changed by another station.", I, Button_Ok, Button_Ok},
      {16, "", 0, "Record Update Error",
       "An error was experienced changing this record.  Do you want to try to save again?", I, YNC,
       Button_Cancel},
      {17, "Kontr_L  ", 35, "Delete Operation Error",
       "An error (Record Not Found (35)) was experienced when attempting to delete a record from "
       "the file Kontr_L.",
       I, Button_Ok, Button_Ok},
      {18, "", 0, "Record Update Error",
       "An error was experienced deleting this record.  Do you want to try to save again?", I, YNC,
       Button_Cancel},
      {23, "", 0, "Update Cancelled", "Are you sure you want to cancel?", X, Button_Yes + Button_No,
       Button_No},
      {24, "Kontraktnummer", 40, "Duplicate Key Error",
       "Adding this record creates a duplicate entry for the key:Kontraktnummer", I, Button_Ok,
       Button_Ok},
      {25, "", 40, "Auto Increment Error",
       "Attempts to automatically number this record have failed.  Error: Creates Duplicate Key "
       "(40).",
       I, Button_Retry + Button_Cancel, Button_Cancel},
      {27, "rapporten", 0, "Cancel Request", "Are you certain you want to stop loading rapporten?",
       X, Button_Ok + Button_Cancel, Button_Cancel},
      {30, "/d/Budsjett.TPS", 32, "File Access Error",
       "File (/d/Budsjett.TPS) could not be opened.  Error: File Is Locked (32).", I, Button_Ok,
       Button_Ok},
      {32, "", 0, "Confirm Delete",
       "You've selected to delete the highlighted record.  Press OK to confirm deletion of this "
       "record.",
       X, Button_Ok + Button_Cancel, Button_Cancel},
      {33, "", 0, "Update Cancelled", "Do you want to save the changes to this record?", X, YNC,
       Button_No},
      {35, "Fakt_L", 33, "Record Retrieval Error",
       "Error: (Record Not Available (33)) attempting to access a record from the Fakt_L file.  "
       "Returning to previous window.",
       I, Button_Ok, Button_Ok},
      {36, "", 33, "View Open Error",
       "Error: (Record Not Available (33)) attempting to open the current VIEW. Filter and Range "
       "Limits ignored.",
       I, Button_Ok, Button_Ok},
      {38, "", 89, "Record Was Not Updated",
       "This record was changed by another station. Those changes will now be displayed. Use the "
       "Ditto Button or Ctrl+' to recall your changes.",
       I, Button_Ok, Button_Ok},
  };
  // The boxes pile up over the loop without a reset, so each pass looks at the newest one only.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    st::setError(c.code);
    ShowWarningText(c.number, c.t);
    const auto& s = last();
    EXPECT_EQ(s.title, c.title);
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(s.icon, c.icon);
    EXPECT_EQ(s.buttons, c.buttons);
    EXPECT_EQ(s.defaultButton, c.def);
  }
  // The recorder was never reset, so this covers the whole table: none of these numbers may end
  // the program.
  EXPECT_TRUE(box.m.halts().empty());
}

// These numbers show their box first and then throw ProgramHalted, so both the box and the halt
// message can be checked after the throw. The halt message is a separate, shorter string than the
// box's text. Numbers 4 and 5 share title and halt message and differ only in the text.
TEST_F(Warnings, TheProgramEndingOnesEndItWithTheirMessage) {
  struct Case {
    int number;
    const char* title;
    const char* text;
    const char* halt;
  } cases[] = {
      {1, "Invalid File",
       "Error: (File Does Not Match Its Declaration (47)) accessing /x/Budsjett.TPS.  Press OK to "
       "end this application.",
       "Invalid File!"},
      {3, "Key Rebuild Error",
       "Error: (File Does Not Match Its Declaration (47)) repairing key for /x/Budsjett.TPS.  "
       "Press "
       "OK to end this application.",
       "Error Rebuilding Key!"},
      {4, "File Creation Error",
       "Error: (File Does Not Match Its Declaration (47)) creating /x/Budsjett.TPS.  Press OK to "
       "end "
       "this application.",
       "File Creation Error!"},
      {5, "File Creation Error",
       "Error: (File Does Not Match Its Declaration (47)) opening created file:/x/Budsjett.TPS.  "
       "Press OK to end this application.",
       "File Creation Error!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    // Without the reset, the count of one box and the single halt message below would include
    // those of earlier cases.
    box.m.reset();
    st::setError(st::BadFileErr);
    EXPECT_THROW(ShowWarningText(c.number, "/x/Budsjett.TPS"), ProgramHalted);
    ASSERT_EQ(box.m.shown().size(), 1u);
    EXPECT_EQ(last().title, c.title);
    EXPECT_EQ(last().text, c.text);
    EXPECT_EQ(last().buttons, Button_Ok);
    EXPECT_EQ(box.m.halts(), std::vector<std::string>{c.halt});
  }
}

// Number 2 is a question whose answer decides: Yes is returned to the caller, who can then rebuild
// the key, while No ends the program. The recorder is not reset in between, so the single halt at
// the end also shows that Yes caused none.
TEST_F(Warnings, InvalidKeyAsksAndEndsTheProgramOnNo) {
  box.m.answer(Button_Yes);
  EXPECT_EQ(ShowWarningText(2, "/x/Kontr_L.tps"), Button_Yes);
  EXPECT_EQ(last().title, "Invalid Key");
  EXPECT_EQ(last().text, "/x/Kontr_L.tps key file is invalid.  Do you want to rebuild the key?");
  EXPECT_EQ(last().icon, Icon::Exclamation);
  EXPECT_EQ(last().buttons, Button_Yes + Button_No);
  EXPECT_EQ(last().defaultButton, Button_Yes);

  box.m.answer(Button_No);
  EXPECT_THROW(ShowWarningText(2, "/x/Kontr_L.tps"), ProgramHalted);
  EXPECT_EQ(box.m.halts(), std::vector<std::string>{"Invalid Key!"});
}

TEST_F(Warnings, DriverFailuresShowTheDriversOwnTextAndCode) {
  // With FileSystemErr the description comes from the driver's text and code, not from the store's
  // wording. The blanks after "constraint failed" are trimmed before the code is added, giving
  // "constraint failed (19)".
  st::setError(st::FileSystemErr, "Budsjett", "19", "constraint failed   ");
  ShowWarningText(17, "Budsjett");
  EXPECT_EQ(
      last().text,
      "An error (constraint failed (19)) was experienced when attempting to delete a record from "
      "the file Budsjett.");
}

TEST_F(Warnings, TheErrorDescriptionIsCutAt150Characters) {
  // The driver's code would follow the text as " (1)", but the first 150 characters are all x, so
  // the code falls off with the rest. The sentence's closing full stop is added after the cut and
  // survives.
  std::string longText(200, 'x');
  st::setError(st::FileSystemErr, "Budsjett", "1", longText);
  ShowWarning(14);
  std::string expected =
      "An error was experienced during the update of record.  Error: " + std::string(150, 'x') +
      ".";
  EXPECT_EQ(last().text, expected);

  // Cut by characters, not bytes.
  std::string letters;
  // Each letter takes two bytes in UTF-8, so 150 characters are the first 300 bytes. A cut at 150
  // bytes would leave only 75 letters.
  for (int i = 0; i < 200; ++i) letters += "\xC3\xB8";  // ø
  st::setError(st::FileSystemErr, "Budsjett", "1", letters);
  ShowWarning(14);
  EXPECT_EQ(last().text, "An error was experienced during the update of record.  Error: " +
                             letters.substr(0, 300) + ".");
}

TEST_F(Warnings, ASavedErrorIsShownOnceThenTheCurrentOne) {
  st::setError(st::RecordChangedErr);
  // The saved error takes precedence over the current one for exactly one warning. The first call
  // reports the record change and sets SavedErrorCode back to 0, so the second call falls through
  // to the duplicate key error, code 40.
  SaveErrorState();
  st::setError(st::DupKeyErr);  // what a later operation left behind
  ShowWarningText(15, "Budsjett");
  EXPECT_EQ(last().text, "This record was changed by another station.");
  EXPECT_EQ(SavedErrorCode, 0);
  ShowWarningText(15, "Budsjett");
  EXPECT_EQ(last().text,
            "An error (Creates Duplicate Key (40)) was experienced when attempting to update a "
            "record from the file.  Probable Cause: Budsjett.");
}

// A notice said while a file every thread shares is held waits for the
// hold's end, so the file is never kept while the user reads; a question
// cannot wait and is asked at once.
TEST_F(Warnings, UnderAHoldOnASharedFileANoticeWaitsForTheHoldsEnd) {
  st::setError(st::RecordChangedErr);
  {
    // Holds on the same file nest within a thread. The end of the inner one does not release the
    // file, so the waiting notice must stay back until the outer one ends.
    Hold outer(SBH);
    {
      Hold inner(SBH);
      EXPECT_TRUE(Holding());
      // The call returns Button_Ok at once although no box has appeared yet. The caller goes on as
      // if the notice had been read.
      EXPECT_EQ(ShowWarningText(15, "Saksbeh"), Button_Ok);
    }
    EXPECT_TRUE(box.m.shown().empty()) << "the outer hold still keeps the file";
    box.m.answer(Button_No);
    EXPECT_EQ(ShowWarning(16), Button_No);
    // The question overtakes the notice queued before it, so it is the only box so far.
    ASSERT_EQ(box.m.shown().size(), 1u);
    EXPECT_EQ(last().title, "Record Update Error");
  }
  EXPECT_FALSE(Holding());
  // The end of the outer hold shows the queued notice, which therefore comes second, after the
  // question.
  ASSERT_EQ(box.m.shown().size(), 2u);
  EXPECT_EQ(last().text, "This record was changed by another station.");
  {
    Hold perThread(BUD);  // a per-thread file is never held
    EXPECT_FALSE(Holding());
  }
}

}  // namespace
}  // namespace tav::dict
