// A read refused for another station's lock, inside a window's act: the
// act stops where the read failed, nothing it read or worked out stays, the
// user is told once, and nothing is written.
#include "fixture.h"
#include "framework/procedures.h"
#include "other_station_lock.h"
#include "windows.h"

namespace fwtest {
namespace {

using namespace tav::dict;
using tav::testing::LockedRead;
using tav::testing::OtherStationLock;

class ActTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    formSetup = {};
    AddLever("S01", "Første", "0150");
    AddPostAdr("0150", "Oslo");
    AddPostAdr("5003", "Bergen");
  }
  void Said(const std::string& text) {
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.text, text);
    drv->answer(m, ui::Button::Ok);
  }
  // The suppliers' list on a thread of its own.
  Win Browse() {
    tav::START([] {
      Thr_Request = 0;
      TestBrowseRun();
    });
    return drv->waitWindow("Tabell test");
  }
  // The form on supplier S01, for a change, on a thread of its own.
  Win ChangeFirst(std::shared_ptr<Outcome> outcome) {
    StartChangeOfFirstSupplier([o = std::move(outcome)] {
      TestFormRun();
      o->response = Thr_Response;
    });
    return drv->waitWindow("Skjema test");
  }
  // The form's button reads supplier S02 into the form's buffer, then meets
  // the other station's lock.
  static void ReadAnotherThenMeet(OtherStationLock& lock) {
    AddLever("S02", "Andre", "5003");
    formSetup.call = [other = &lock] {
      LEV.clear();
      LEV.LEVER_NR = "S02";
      LEV.get(LEV.LEVER_KEY1);
      ASSERT_EQ(LEV.NAVN.clip(), "Andre");
      other->hold();
      PAD.POSTNUMMER = LEV.POSTNR;
      PAD.get(PAD.POSTADR_KEY1);
    };
  }
  static std::string Stored(const char* nr = "S01") {
    Open(LEV);
    LEV.clear();
    LEV.LEVER_NR = nr;
    LEV.get(LEV.LEVER_KEY1);
    return LEV.NAVN.clip() + "/" + LEV.POSTNR.clip();
  }
};

TEST_F(ActTest, AFailedReadStopsTheActPutsTheBuffersBackAndIsSaidOnce) {
  auto outcome = std::make_shared<Outcome>();
  OtherStationLock other(root + "/felles/Tavrik.db");
  ReadAnotherThenMeet(other);
  Win f = ChangeFirst(outcome);
  ASSERT_EQ(drv->value(f, "LOC_POSTSTED"), "Oslo");
  drv->set(f, "LEV_NAVN", "Endret");
  drv->press(f, "CALL_BUTTON");
  Said(LockedRead("PostAdr"));
  drv->settle(f);
  EXPECT_FALSE(drv->pending()) << "said once";
  EXPECT_EQ(drv->value(f, "LEV_NAVN"), "Endret") << "the other supplier's values went with the act";
  EXPECT_EQ(drv->value(f, "LEV_POSTNR"), "0150");

  // The field's look-up, then a refresh (the window gains the focus): each
  // is said once, as a read, and leaves the buffers as they were.
  drv->set(f, "LEV_POSTNR", "5003");
  Said(LockedRead("PostAdr"));
  drv->settle(f);
  EXPECT_FALSE(drv->pending()) << "said once";
  EXPECT_EQ(drv->focus(f), "LEV_POSTNR");
  drv->activate(f);
  drv->settle(f);
  EXPECT_FALSE(drv->pending()) << "the refresh after the message says nothing more";
  for (const char* id : {"LOC_POSTSTED", "PAD_POSTADRESSE"}) EXPECT_EQ(drv->value(f, id), "Oslo") << id;
  EXPECT_EQ(drv->value(f, "LEV_POSTNR"), "5003") << "the typed edit stays";
  EXPECT_EQ(drv->value(f, "LEV_NAVN"), "Endret");

  // OK reads again before anything is checked or saved: nothing written.
  drv->press(f, "OK");
  Said(LockedRead("PostAdr"));
  drv->settle(f);
  EXPECT_FALSE(drv->pending());
  EXPECT_TRUE(drv->isOpen(f));
  other.release();
  EXPECT_EQ(Stored(), "Første/0150");

  // Once the lock is gone the same OK saves what was typed, over the
  // supplier the form read.
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(outcome->response, fw::kCompleted);
  EXPECT_EQ(Stored(), "Endret/5003");
  EXPECT_EQ(Stored("S02"), "Andre/5003");
}

// The same stop with the form's key typed over: OK moves the record the
// form read to the new key, and the record the stopped act had read stays.
TEST_F(ActTest, AStoppedActLeavesOkWritingTheFormsOwnRecordUnderANewKey) {
  auto outcome = std::make_shared<Outcome>();
  OtherStationLock other(root + "/felles/Tavrik.db");
  ReadAnotherThenMeet(other);
  Win f = ChangeFirst(outcome);
  drv->set(f, "LEV_LEVER_NR", "S03");
  drv->set(f, "LEV_NAVN", "Endret");
  drv->press(f, "CALL_BUTTON");
  Said(LockedRead("PostAdr"));
  other.release();
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(outcome->response, fw::kCompleted);
  EXPECT_EQ(Stored("S01"), "/") << "moved to its new key";
  EXPECT_EQ(Stored("S03"), "Endret/0150");
  EXPECT_EQ(Stored("S02"), "Andre/5003");
}

// A save refused for another station's lock has said so: the refresh the
// window brings itself when the message closes meets the same lock and
// says nothing more. Once the lock is gone OK saves what was typed.
TEST_F(ActTest, TheRefreshAfterASaveRefusedForALockSaysNothingMore) {
  Win f = ChangeFirst(std::make_shared<Outcome>());
  drv->set(f, "LEV_NAVN", "Endret");
  {
    OtherStationLock other(root + "/felles/Tavrik.db");
    other.hold();
    drv->press(f, "OK");
    ui::Request m = drv->waitMessage();
    EXPECT_NE(m.text.find("Lever"), std::string::npos) << m.text;
    drv->answer(m, ui::Button::Ok);
    m = drv->waitMessage();
    EXPECT_EQ(m.text, "An error was experienced changing this record.  Do you want to try to save again?");
    drv->answer(m, ui::Button::Cancel);
    drv->activate(f);
    drv->settle(f);
    EXPECT_FALSE(drv->pending()) << "said once";
    EXPECT_EQ(drv->value(f, "LEV_NAVN"), "Endret");
  }
  drv->press(f, "OK");
  drv->waitClosed(f);
  EXPECT_EQ(Stored(), "Endret/0150");
}

// A new record's values read before the window opens: a read refused for
// a lock is no value, so the form does not open, having said why.
TEST_F(ActTest, APrimingReadThatFailsKeepsTheFormFromOpening) {
  formSetup.primeReads = true;
  auto outcome = std::make_shared<Outcome>();
  auto opened = std::make_shared<std::atomic<bool>>(false), held = std::make_shared<std::atomic<bool>>(false);
  tav::START([o = outcome, opened, held] {
    OpenFiles files{File_Lever, File_PostAdr};  // open before the other station takes its lock
    *opened = true;
    while (!*held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    LEV.clear();
    Thr_Request = fw::kInsert;
    TestFormRun();
    o->response = Thr_Response;
    o->done = true;
  });
  OtherStationLock other(root + "/felles/Tavrik.db");
  ASSERT_TRUE(tav::testing::WaitUntil([&] { return opened->load(); }));
  other.hold();
  *held = true;
  Said(LockedRead("PostAdr"));
  ASSERT_TRUE(tav::testing::WaitUntil([&] { return outcome->done.load(); }));
  EXPECT_EQ(outcome->response, fw::kCancelled);
  EXPECT_FALSE(drv->pending());
  EXPECT_TRUE(drv->windows().empty());
}

// A list that cannot be read closes its window with warning 35, which names
// the error the failed read met, not what later reads left behind.
TEST_F(ActTest, AListThatCannotBeReadSaysTheLockInWarning35) {
  Win b = Browse();
  OtherStationLock other(root + "/felles/Tavrik.db");
  other.hold();
  drv->set(b, "LOC_FILTER", "Navn");  // a refill from the top
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.title, "Record Retrieval Error");
  EXPECT_EQ(m.text,
            "Error: (File Is Locked (32)) attempting to access a record from the Lever file.  Returning to "
            "previous window.");
  drv->answer(m, ui::Button::Ok);
  drv->waitClosed(b);
}

// A lock another window has said (its open refused while a form holds
// typed input), a window of the list's own thread or of another: the
// refill that the focus given back brings meets it again, and the list
// neither says it again nor closes under it; it keeps its page. A refill
// the user asks for still meets the lock: warning 35, and the list closes.
TEST_F(ActTest, AListGivenTheFocusBackUnderALockAlreadySaidKeepsItsPage) {
  struct Reset {
    ~Reset() { browseCall = {}; }
  } reset;
  OtherStationLock other(root + "/felles/Tavrik.db");
  // Taken once the button has read its row again.
  browseCall = [lock = &other] {
    lock->hold();
    fw::RunPicker(TypeListRun);
  };
  Win f = ChangeFirst(std::make_shared<Outcome>());
  drv->set(f, "LEV_NAVN", "Endret");
  Win b = Browse();
  const auto quietAfter = [&](const char* what) {
    SCOPED_TRACE(what);
    drv->activate(b);
    drv->settle(b);
    EXPECT_FALSE(drv->pending()) << "said once";
    EXPECT_TRUE(drv->isOpen(b));
    EXPECT_EQ(Column(b, "BROWSE_1", 1), std::vector<std::string>{"Første"});
  };
  drv->press(b, "CALL_BUTTON");
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.title, "File Access Error");
  drv->answer(m, ui::Button::Ok);
  quietAfter("a window of the list's own");
  EXPECT_EQ(ListRefusedOnAnotherThread(*drv).title, "File Access Error");
  quietAfter("a list on another thread");

  drv->set(b, "LOC_FILTER", "Navn");
  m = drv->waitMessage();
  EXPECT_EQ(m.title, "Record Retrieval Error");
  drv->answer(m, ui::Button::Ok);
  drv->waitClosed(b);
}

// A list given the focus under a fresh lock of another station: the re-read
// of its highlighted row meets the lock and waits it out, and the refill
// fails there, with warning 35, without waiting it out again for the page.
TEST_F(ActTest, AListGivenTheFocusUnderAFreshLockWaitsItOutOnce) {
  Win b = Browse();
  OtherStationLock other(root + "/felles/Tavrik.db");
  other.hold();
  const int before = drv->lockWaits();
  drv->activate(b);
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.title, "Record Retrieval Error");
  EXPECT_EQ(drv->lockWaits() - before, 1);
  drv->answer(m, ui::Button::Ok);
  drv->waitClosed(b);
  EXPECT_EQ(drv->lockWaits() - before, 1);
}

// A list waiting on one thread while a form on another saves under another
// station's lock: the save says the lock, and once the lock is gone OK
// saves. The list, given the focus, shows what was saved: a lock said
// anywhere in the program is no reason to skip the refill.
TEST_F(ActTest, AListGivenTheFocusShowsWhatAFormSavedAfterALock) {
  Win b = Browse();
  auto outcome = std::make_shared<Outcome>();
  Win f = ChangeFirst(outcome);
  drv->set(f, "LEV_NAVN", "Endret");
  {
    OtherStationLock other(root + "/felles/Tavrik.db");
    other.hold();
    drv->press(f, "OK");
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.title, "Update Operation Error");
    drv->answer(m, ui::Button::Ok);
    m = drv->waitMessage();
    EXPECT_EQ(m.title, "Record Update Error");
    drv->answer(m, ui::Button::Cancel);
    drv->settle(f);
  }
  drv->press(f, "OK");
  drv->waitClosed(f);
  ASSERT_EQ(outcome->response, fw::kCompleted);
  drv->activate(b);
  drv->settle(b);
  EXPECT_FALSE(drv->pending());
  EXPECT_EQ(Column(b, "BROWSE_1", 1), std::vector<std::string>{"Endret"});
}

// A lock said counts as said until its directory is read or written again,
// by any thread: a later lock of the same directory met by a form's own
// refresh (the focus regained) is said, though the form read nothing in
// between, and the focus that message gives back says nothing more.
TEST_F(ActTest, ALockMetAgainAfterItsDirectoryWasReadIsSaidByAFormsOwnRefresh) {
  Win f = ChangeFirst(std::make_shared<Outcome>());
  OtherStationLock other(root + "/felles/Tavrik.db");
  const auto quiet = [&] {
    drv->activate(f);
    drv->settle(f);
    EXPECT_FALSE(drv->pending()) << "said once";
  };
  other.hold();
  drv->set(f, "LEV_POSTNR", "5003");
  Said(LockedRead("PostAdr"));
  quiet();
  other.release();
  EXPECT_EQ(Stored(), "Første/0150");  // a read in the directory, on this thread
  other.hold();
  drv->activate(f);
  Said(LockedRead("PostAdr"));
  quiet();
  other.release();
  drv->press(f, "CANCEL");
  drv->waitClosed(f);
}

// A re-read of the highlighted row refused for a lock is said once, and
// the button does nothing: no form, no question.
TEST_F(ActTest, AListButtonWhoseRowCannotBeReadSaysSoAndDoesNothing) {
  for (const char* button : {"CHANGE_3", "DELETE_3"}) {
    SCOPED_TRACE(button);
    Win b = Browse();
    OtherStationLock other(root + "/felles/Tavrik.db");
    other.hold();
    drv->press(b, button);
    Said(LockedRead("Lever"));
    drv->settle(b);
    EXPECT_FALSE(drv->pending());
    EXPECT_EQ(drv->windows().size(), 1u) << "no form opened";
    // The refresh the focus the message gives back brings meets the lock
    // said: nothing more is said and the window stays.
    drv->activate(b);
    drv->settle(b);
    EXPECT_FALSE(drv->pending());
    EXPECT_TRUE(drv->isOpen(b));
    other.release();
    drv->press(b, "CHANGE_3");
    Win f = drv->waitWindow("Skjema test");
    drv->press(f, "CANCEL");
    drv->waitClosed(f);
    drv->press(b, "CLOSE");
    drv->waitClosed(b);
  }
}

// A field whose accept a lock stopped owes what its accept does: OK does
// it first, as the user's own accept, and owes it still when the lock
// refuses it again. Here the postcode's look-up, which OK's pass skips: an
// unknown code opens the picker, and left without a choice it stops the OK
// with nothing written.
TEST_F(ActTest, OkFirstDoesTheAcceptALockStopped) {
  formSetup.refreshReads = false;  // OK's refresh passes; its redone accept meets the lock
  Win f = ChangeFirst(std::make_shared<Outcome>());
  {
    OtherStationLock other(root + "/felles/Tavrik.db");
    other.hold();
    drv->set(f, "LEV_POSTNR", "9000");  // no postal code's
    Said(LockedRead("PostAdr"));
    drv->settle(f);
    EXPECT_FALSE(drv->pending());
    drv->press(f, "OK");
    Said(LockedRead("PostAdr"));
    drv->settle(f);
    EXPECT_FALSE(drv->pending());
    EXPECT_EQ(drv->focus(f), "LEV_POSTNR");
  }
  drv->press(f, "OK");
  Win p = drv->waitWindow("Velg postnummer");
  drv->closeBox(p);
  drv->waitClosed(p);
  drv->settle(f);
  EXPECT_TRUE(drv->isOpen(f));
  EXPECT_EQ(drv->focus(f), "LEV_POSTNR");
  EXPECT_EQ(Stored(), "Første/0150");
  drv->press(f, "CANCEL");
  drv->waitClosed(f);
}

}  // namespace
}  // namespace fwtest
