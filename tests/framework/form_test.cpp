// The update form's ways in and out: saves, warnings, the closing question,
// the access check, look-ups and the transaction frame.
#include <sqlite3.h>

#include "fixture.h"
#include "framework/procedures.h"
#include "other_station_lock.h"
#include "platform/ui/services.h"
#include "windows.h"
#include "wait_until.h"

namespace fwtest {
namespace {

using namespace tav::dict;
using ui::Button::Cancel;
using ui::Button::No;
using ui::Button::Ok;
using ui::Button::Yes;

constexpr const char* kChangedByOther =
    "This record was changed by another station. Those changes will now be displayed. Use the "
    "Ditto Button or Ctrl+' to recall your changes.";

// Runs `f` as another station would: on a thread (and connection) of its own.
template <class F>
void OtherStation(F f) {
  const tav::ThreadId t = tav::START([f] {
    OpenDataFile(LEV);
    f();
    LEV.close();
  });
  ASSERT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
}

class FormTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    formSetup = {};
    testHistory = fw::Image{};
    AddLever("S01", "Første");
    AddLever("S02", "Andre");
    AddPostAdr("0150", "Oslo");
    AddPostAdr("5003", "Bergen");
  }

  // Calls the form as its browse does: the record read with the change
  // watch (cleared for an insert) and the request set.
  Win Call(int request, std::string nr = "") {
    outcome = std::make_shared<Outcome>();
    tav::START([request, nr, o = outcome] {
      OpenFiles files{File_Lever};
      LEV.clear();
      if (request != fw::kInsert) {
        LEV.LEVER_NR = nr;
        LEV.get(LEV.LEVER_KEY1);
        const auto pos = LEV.position();
        LEV.watch();
        LEV.reget(pos);
      }
      Thr_Request = request;
      TestFormRun();
      o->response = Thr_Response;
      o->done = true;
    });
    return drv->waitWindow("Skjema test");
  }
  int Response(Win form) {
    drv->waitClosed(form);
    return outcome->response;
  }
  static void SetName(const std::string& nr, const std::string& name) {
    Open(LEV);
    LEV.clear();
    LEV.LEVER_NR = nr;
    LEV.get(LEV.LEVER_KEY1);
    LEV.NAVN = name;
    LEV.put();
  }
  static std::string Name(const std::string& nr) {
    Open(LEV);
    LEV.clear();
    LEV.LEVER_NR = nr;
    LEV.get(LEV.LEVER_KEY1);
    return st::errorCode() ? "<none>" : LEV.NAVN.clip();
  }

  std::shared_ptr<Outcome> outcome;
};

TEST_F(FormTest, AnInsertIsSaved) {
  Win f = Call(fw::kInsert);
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Ny post vil bli lagret");
  EXPECT_EQ(drv->frameStatus(2), "Ny post vil bli lagret");
  drv->set(f, "LEV_LEVER_NR", "S03");
  drv->set(f, "LEV_NAVN", "Tredje");
  drv->press(f, "OK");
  EXPECT_EQ(Response(f), fw::kCompleted);
  EXPECT_EQ(Name("S03"), "Tredje");
}

// Zone 2 shows the text of the form opened last of those still open, on
// any thread, and is blank once they have all closed: a closed form's text
// does not stay while the user goes on in the lists.
TEST_F(FormTest, TheStatusZoneFollowsTheOpenFormsAndIsClearedWhenTheyClose) {
  Win first = Call(fw::kChange, "S01");
  EXPECT_EQ(drv->frameStatus(2), "Posten vil bli endret");
  Win second = first;
  Call(fw::kInsert);  // on a thread of its own, over the first
  while (second == first) second = drv->waitWindow("Skjema test");
  EXPECT_EQ(drv->frameStatus(2), "Ny post vil bli lagret");
  drv->press(second, "CANCEL");
  drv->waitClosed(second);
  EXPECT_EQ(drv->frameStatus(2), "Posten vil bli endret") << "the form still open says its own again";
  drv->press(first, "OK");
  drv->waitClosed(first);
  EXPECT_EQ(drv->frameStatus(2), "");
}

TEST_F(FormTest, ADuplicateKeyKeepsTheFormOpenWithWhatWasTyped) {
  Win f = Call(fw::kInsert);
  drv->set(f, "LEV_LEVER_NR", "S01");
  drv->set(f, "LEV_NAVN", "Kopi");
  drv->press(f, "OK");
  Answer("Adding this record creates a duplicate entry for the key:Lev:LEVER_KEY1", Ok);
  EXPECT_TRUE(drv->isOpen(f));
  EXPECT_EQ(drv->value(f, "LEV_NAVN"), "Kopi");
  EXPECT_EQ(drv->focus(f), "LEV_LEVER_NR");
  drv->press(f, "CANCEL");
  EXPECT_EQ(Response(f), fw::kCancelled);
  EXPECT_EQ(Name("S01"), "Første");
}

TEST_F(FormTest, OkOnAnUnchangedRecordWritesNothing) {
  Win f = Call(fw::kChange, "S01");
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Posten vil bli endret");
  // Another station's change would be overwritten (or reported) by a write.
  OtherStation([] {
    LEV.LEVER_NR = "S01";
    LEV.get(LEV.LEVER_KEY1);
    LEV.NAVN = "Annen";
    LEV.put();
  });
  drv->press(f, "OK");
  EXPECT_EQ(Response(f), fw::kCompleted);
  EXPECT_FALSE(drv->pending());
  EXPECT_EQ(Name("S01"), "Annen");
}

TEST_F(FormTest, AChangeByAnotherStationShowsItsVersionAndTheHistoryKeyRecallsOurs) {
  Win f = Call(fw::kChange, "S01");
  OtherStation([] {
    LEV.LEVER_NR = "S01";
    LEV.get(LEV.LEVER_KEY1);
    LEV.NAVN = "Annen";
    LEV.put();
  });
  drv->set(f, "LEV_NAVN", "Min");
  drv->press(f, "OK");
  Answer(kChangedByOther, Ok);
  EXPECT_TRUE(drv->isOpen(f));
  EXPECT_EQ(drv->value(f, "LEV_NAVN"), "Annen");
  drv->key(f, "LEV_NAVN", ui::Key::CtrlApostrophe);
  EXPECT_EQ(drv->value(f, "LEV_NAVN"), "Min");
  drv->press(f, "OK");
  EXPECT_EQ(Response(f), fw::kCompleted);
  EXPECT_EQ(Name("S01"), "Min");
}

TEST_F(FormTest, ADeleteRemovesTheRecord) {
  Win f = Call(fw::kDelete, "S02");
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Tast Ok for å slette!");
  drv->press(f, "OK");
  EXPECT_EQ(Response(f), fw::kCompleted);
  EXPECT_EQ(Name("S02"), "<none>");
}

TEST_F(FormTest, AFailedWriteAsksWhetherToTryAgain) {
  constexpr const char* k16 = "An error was experienced changing this record.  Do you want to try to save again?";
  constexpr const char* k18 = "An error was experienced deleting this record.  Do you want to try to save again?";
  // A change onto an existing number: the update entry reports it (15).
  Win f = Call(fw::kChange, "S02");
  drv->set(f, "LEV_LEVER_NR", "S01");
  drv->press(f, "OK");
  EXPECT_EQ(drv->waitMessage().title, "Update Operation Error");
  drv->answer(drv->waitMessage(), Ok);
  Answer(k16, Yes);  // tries again, fails again
  drv->answer(drv->waitMessage(), Ok);
  Answer(k16, No);
  EXPECT_EQ(Response(f), fw::kCancelled);
  EXPECT_EQ(Name("S02"), "Andre");

  // A delete of a record another station removed meanwhile.
  f = Call(fw::kDelete, "S02");
  OtherStation([] {
    LEV.LEVER_NR = "S02";
    LEV.get(LEV.LEVER_KEY1);
    LEV.erase();
  });
  drv->press(f, "OK");
  EXPECT_EQ(drv->waitMessage().title, "Record Retrieval Error");
  drv->answer(drv->waitMessage(), Ok);
  Answer(k18, Cancel);  // stays open
  EXPECT_TRUE(drv->isOpen(f));
  drv->press(f, "OK");
  drv->answer(drv->waitMessage(), Ok);
  Answer(k18, No);
  EXPECT_EQ(Response(f), fw::kCancelled);
}

TEST_F(FormTest, TheClosingQuestion) {
  using C = fw::UpdateForm::Closing;
  struct Case {
    const char* name;
    C closing;
    bool edit;
    const char* question;  // "" none
    int answer;
    bool stays;
    int response;
    const char* stored;
  } cases[] = {
      {"unchanged", C::Ask33, false, "", 0, false, 2, "Første"},
      {"33 No", C::Ask33, true, "Do you want to save the changes to this record?", No, false, 2, "Første"},
      {"33 Cancel", C::Ask33, true, "Do you want to save the changes to this record?", Cancel, true, 2, "Første"},
      {"33 Yes", C::Ask33, true, "Do you want to save the changes to this record?", Yes, false, 1, "Endret"},
      {"23 No", C::Ask23, true, "Are you sure you want to cancel?", No, true, 2, "Første"},
      {"23 Yes", C::Ask23, true, "Are you sure you want to cancel?", Yes, false, 2, "Første"},
      {"none", C::None, true, "", 0, false, 2, "Første"},
  };
  // Cancel, or Esc from any field, which is the Cancel button.
  for (const bool esc : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (esc ? " by Esc" : " by Cancel"));
    SetName("S01", "Første");
    formSetup.closing = c.closing;
    Win f = Call(fw::kChange, "S01");
    if (c.edit) drv->set(f, "LEV_NAVN", "Endret");
    if (esc)
      drv->key(f, "LEV_LEVER_NR", ui::Key::Esc);
    else
      drv->press(f, "CANCEL");
    if (*c.question) Answer(c.question, c.answer);
    EXPECT_FALSE(drv->pending());
    if (c.stays) {
      ASSERT_TRUE(drv->isOpen(f));
      EXPECT_EQ(drv->focus(f), "LEV_LEVER_NR");
      drv->closeBox(f);
      if (c.closing == C::Ask33) Answer(c.question, No);
      if (c.closing == C::Ask23) Answer(c.question, Yes);
    }
    EXPECT_EQ(Response(f), c.response);
    EXPECT_EQ(Name("S01"), c.stored);
  }
}

TEST_F(FormTest, ARefusedRightOpensNothing) {
  Glo_Ident = "ANNE";
  formSetup.checkAccess = true;
  formSetup.checkOnInsert = false;
  outcome = std::make_shared<Outcome>();
  tav::START([o = outcome] {
    OpenFiles files{File_Lever};
    Thr_Request = fw::kChange;
    TestFormRun();
    o->response = Thr_Response;
    o->done = true;
  });
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.title, "Manglende autorisasjon!");
  EXPECT_EQ(m.text, "Krav til å være Systemansvarlig");
  drv->answer(m, Ok);
  ASSERT_TRUE(drv->windows().empty());
  for (auto t : tav::thread::closeAll(tav::testing::kGiveUp)) ADD_FAILURE() << t;
  EXPECT_EQ(outcome->response, fw::kCancelled);
  // Not checked for an insert.
  Win f = Call(fw::kInsert);
  drv->press(f, "CANCEL");
  EXPECT_EQ(Response(f), fw::kCancelled);
}

TEST_F(FormTest, APostcodeIsLookedUpAndPickedWhenMissing) {
  Win f = Call(fw::kInsert);
  drv->set(f, "LEV_POSTNR", "0150");  // found: no picker
  EXPECT_EQ(drv->value(f, "LOC_POSTSTED"), "Oslo");
  drv->set(f, "LEV_POSTNR", "");      // blank and not required: no picker
  EXPECT_EQ(drv->value(f, "LOC_POSTSTED"), "");

  drv->set(f, "LEV_POSTNR", "0200");  // missing: the picker opens on the next code
  Win p = drv->waitWindow("Velg postnummer");
  EXPECT_EQ(Current(p, "BROWSE_1"), "5003");
  drv->press(p, "SELECT_2");
  drv->waitClosed(p);
  EXPECT_EQ(drv->value(f, "LEV_POSTNR"), "5003");
  EXPECT_EQ(drv->value(f, "LOC_POSTSTED"), "Bergen");

  drv->set(f, "LEV_POSTNR", "9000");  // after every code: the last one is current
  p = drv->waitWindow("Velg postnummer");
  EXPECT_EQ(Current(p, "BROWSE_1"), "5003");
  drv->closeBox(p);                   // no choice: the typed code stays, focused
  drv->waitClosed(p);
  EXPECT_EQ(drv->value(f, "LEV_POSTNR"), "9000");
  EXPECT_EQ(drv->focus(f), "LEV_POSTNR");

  drv->press(f, "POSTNR_BUTTON");     // the button always opens it
  p = drv->waitWindow("Velg postnummer");
  drv->doubleClick(p, "BROWSE_1", 1);
  drv->waitClosed(p);
  EXPECT_EQ(drv->value(f, "LEV_POSTNR"), "0150");
  drv->press(f, "CANCEL");
  EXPECT_EQ(Response(f), fw::kCancelled);  // the picker's answer is not the form's
}

// OK accepts every field once more: a look-up that runs there looks the
// stored code up again and, left without a choice, stops the save; one that
// is skipped there lets the save go on whatever the code.
TEST_F(FormTest, OkRunsOnlyTheLookUpsMarkedToRunInItsPass) {
  struct Case {
    fw::UpdateForm::InPass pass;
    bool pickerOpens;
  };
  for (const Case c : {Case{fw::UpdateForm::InPass::Runs, true}, Case{fw::UpdateForm::InPass::Skipped, false}}) {
    SCOPED_TRACE(c.pickerOpens ? "runs" : "skipped");
    formSetup.postcodeInPass = c.pass;
    {
      Open(LEV);
      LEV.clear();
      LEV.LEVER_NR = "S01";
      LEV.get(LEV.LEVER_KEY1);
      LEV.NAVN = "Første";
      LEV.POSTNR = "0200";  // in no postal code's record
      LEV.put();
    }
    Win f = Call(fw::kChange, "S01");
    drv->set(f, "LEV_NAVN", "Endret");
    drv->press(f, "OK");
    if (c.pickerOpens) {
      Win p = drv->waitWindow("Velg postnummer");
      drv->closeBox(p);  // no choice
      drv->waitClosed(p);
      EXPECT_TRUE(drv->isOpen(f));
      EXPECT_EQ(drv->focus(f), "LEV_POSTNR");
      EXPECT_EQ(Name("S01"), "Første");
      drv->press(f, "CANCEL");
      EXPECT_EQ(Response(f), fw::kCancelled);
    } else {
      EXPECT_EQ(Response(f), fw::kCompleted);
      EXPECT_EQ(Name("S01"), "Endret");
    }
  }
}

TEST_F(FormTest, TheTransactionFrame) {
  formSetup.transaction = true;
  formSetup.transactionSeconds = 0;
  // Another process holds the common directory's database for writing.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((root + "/felles/Tavrik.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  Win f = Call(fw::kInsert);
  drv->set(f, "LEV_LEVER_NR", "S03");
  drv->set(f, "LEV_NAVN", "Tredje");
  drv->press(f, "OK");
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.text.rfind("Feil ved lagring av posten: ", 0), 0u) << m.text;
  EXPECT_EQ(m.text.substr(m.text.size() - 33), "|Forsøk en gang til eller avbryt");
  drv->answer(m, Ok);
  EXPECT_TRUE(drv->isOpen(f));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  formSetup.upkeepFails = true;  // read by the form at its next save
  drv->press(f, "OK");
  Answer("Transaksjonen er avbrudt! Forsøk igjen eller avbryt", Ok);
  EXPECT_TRUE(drv->isOpen(f));
  EXPECT_EQ(Name("S03"), "<none>");  // the record and the upkeep rolled back together
  EXPECT_EQ(Codes(), "0150=Oslo 5003=Bergen");

  formSetup.upkeepFails = false;
  drv->press(f, "OK");
  EXPECT_EQ(Response(f), fw::kCompleted);
  EXPECT_EQ(Name("S03"), "Tredje");
  EXPECT_EQ(Codes(), "0150=Oslo 5003=Bergen 9999=Upkeep");
}

// A form holding typed input that starts a window of a file it does not
// hold, while another station keeps that file's database locked: the
// window does not open, the lock is said once, and the form keeps what was
// typed and its thread's counters as they were. A picker answers no choice
// and stops the act that started it, with nothing more said.
TEST_F(FormTest, AWindowAFormStartsUnderALockIsRefusedAndTheFormGoesOn) {
  struct Seen {
    int typesBefore = -1, typesAfter = -1, leverBefore = -1, leverAfter = -1, error = -1;
  };
  struct Case {
    const char* what;
    void (*start)();
    const char* caption;
    const char* close;
  } cases[] = {
      {"picker", [] { fw::RunPicker(TypeListRun); }, "Tabell indekstyper", "CLOSE"},
      {"sub-form",
       [] {
         Thr_Request = fw::kInsert;
         TypeFormRun();
       },
       "Skjema indekstype", "CANCEL"},
  };
  tav::testing::OtherStationLock other(root + "/felles/Tavrik.db");
  const std::string lockText = "File (" + I_T.path() + ") could not be opened.  Error: File Is Locked (32).";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto seen = std::make_shared<Seen>();
    formSetup.call = [seen, start = c.start] {
      seen->typesBefore = UseCount(File_I_Type);
      seen->leverBefore = UseCount(File_Lever);
      // Also when the act stops.
      struct After {
        Seen& s;
        ~After() {
          s.error = st::errorCode();
          s.typesAfter = UseCount(File_I_Type);
          s.leverAfter = UseCount(File_Lever);
        }
      } after{*seen};
      start();
    };
    const std::string nr = std::string("T-") + c.what;
    Win f = Call(fw::kInsert);
    drv->set(f, "LEV_LEVER_NR", nr);
    drv->set(f, "LEV_NAVN", "Skrevet");
    other.hold();
    drv->press(f, "CALL_BUTTON");
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.title, "File Access Error");
    EXPECT_EQ(m.text, lockText);
    drv->answer(m, Ok);
    // The focus the message gives back, the lock still held: the act that
    // called stopped with the refusal, so its window's refresh says nothing.
    drv->activate(f);
    drv->settle(f);
    EXPECT_FALSE(drv->pending()) << "said once";
    other.release();
    EXPECT_FALSE(drv->halted());
    EXPECT_EQ(drv->windows(), std::vector<Win>{f});
    EXPECT_EQ(drv->value(f, "LEV_NAVN"), "Skrevet");
    EXPECT_EQ(seen->error, st::IsLockedErr);
    EXPECT_EQ(seen->typesBefore, 0);
    EXPECT_EQ(seen->typesAfter, 0);
    EXPECT_EQ(seen->leverAfter, seen->leverBefore);

    // Asked again once the lock is gone, the window opens.
    drv->press(f, "CALL_BUTTON");
    Win callee = drv->waitWindow(c.caption);
    drv->press(callee, c.close);
    drv->waitClosed(callee);
    drv->press(f, "OK");
    EXPECT_EQ(Response(f), fw::kCompleted);
    EXPECT_EQ(Name(nr), "Skrevet");
  }
}

// A field's "..." whose picker could not be read (warning 35, and it
// closes) or could not open (warning 30: another station's lock while the
// form holds typed input): the user goes on at the field, which keeps its
// value, as after a picker left without a choice.
TEST_F(FormTest, APickerThatFailsGivesTheFocusBackToItsField) {
  const struct {
    const char* what;
    void (*picker)();
    const char* title;
  } cases[] = {{"closed on a failed read", CodePicker, "Record Retrieval Error"},
               {"refused its open", TypeListRun, "File Access Error"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    formSetup.picker = c.picker;
    tav::testing::OtherStationLock other(root + "/felles/Tavrik.db");
    Win f = Call(fw::kChange, "S01");
    drv->set(f, "LEV_POSTNR", "5003");
    drv->set(f, "LEV_NAVN", "Skrevet");
    other.hold();
    drv->press(f, "POSTNR_BUTTON");
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.title, c.title);
    drv->answer(m, Ok);
    drv->settle(f);
    EXPECT_FALSE(drv->pending()) << "said once";
    EXPECT_EQ(drv->focus(f), "LEV_POSTNR");
    EXPECT_EQ(drv->value(f, "LEV_POSTNR"), "5003");
    other.release();
    drv->press(f, "CANCEL");
    EXPECT_EQ(Response(f), fw::kCancelled);
  }
}

// A list started on a thread of its own (as the frame's menu starts it)
// while a form on another thread holds typed input, under another
// station's lock: a halt would end the form's thread too, so the list does
// not open, the lock is said once, and the form keeps what was typed.
TEST_F(FormTest, AListOnAnotherThreadUnderALockIsRefusedWhileAFormHoldsTypedInput) {
  tav::testing::OtherStationLock other(root + "/felles/Tavrik.db");
  Win f = Call(fw::kInsert);
  drv->set(f, "LEV_LEVER_NR", "T-1");
  drv->set(f, "LEV_NAVN", "Skrevet");
  other.hold();
  const ui::Request m = ListRefusedOnAnotherThread(*drv);
  EXPECT_EQ(m.title, "File Access Error");
  EXPECT_EQ(m.text, "File (" + LEV.path() + ") could not be opened.  Error: File Is Locked (32).");
  // The focus the message gives back: the form's refresh meets the same
  // lock and says nothing more.
  drv->activate(f);
  drv->settle(f);
  EXPECT_FALSE(drv->pending()) << "said once";
  EXPECT_FALSE(drv->halted());
  EXPECT_EQ(drv->windows(), std::vector<Win>{f});
  EXPECT_EQ(drv->value(f, "LEV_NAVN"), "Skrevet");
  other.release();

  drv->press(f, "OK");
  EXPECT_EQ(Response(f), fw::kCompleted);
  EXPECT_EQ(Name("T-1"), "Skrevet");
  EXPECT_FALSE(UnsavedInput::held()) << "the form's mark went with it";
}

}  // namespace
}  // namespace fwtest
