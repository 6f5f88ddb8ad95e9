// Three stations on one data set. A adds an expected change and deletes it,
// B holds it in its delete form, C adds one of its own. Whatever moment C's
// add comes at, it never takes the position B holds, and B's OK deletes
// nothing of C's: the delete fails, said as one (17, then 18).
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "changes/window_fixture.h"
#include "other_station_lock.h"
#include "platform/store/seams.h"

namespace fwtest {
namespace {

using FormForventetStations = ChangesWindowTest;
namespace st = tav::store;

// Station C on a thread of its own (a connection of its own, attaching
// data/ afresh), and what it reached, for a seam to wait on.
class StationC {
 public:
  // `add` opens the file and adds C's record.
  void start(std::function<void()> add) {
    std::lock_guard<std::mutex> lock(m_);
    thread_ = std::thread([this, add] {
      add();
      const st::Position at = FOR.position();
      FOR.close();
      st::closeThreadConnection();
      std::lock_guard<std::mutex> l(m_);
      at_ = at;
      done_ = true;
      cv_.notify_all();
    });
    id_ = thread_.get_id();
  }
  bool isC() {
    std::lock_guard<std::mutex> lock(m_);
    return std::this_thread::get_id() == id_;
  }
  // On C's thread: a statement began waiting out another station's lock.
  void waitsOut() {
    std::lock_guard<std::mutex> lock(m_);
    waiting_ = true;
    cv_.notify_all();
  }
  // Until C waits out a lock or its add is done.
  bool waitsOrDone() {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, tav::testing::kGiveUp, [&] { return waiting_ || done_; });
  }
  bool waits() {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, tav::testing::kGiveUp, [&] { return waiting_; });
  }
  st::Position join() {
    if (thread_.joinable()) thread_.join();
    return at_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::thread thread_;
  std::thread::id id_;
  bool waiting_ = false, done_ = false;
  st::Position at_ = 0;
};

TEST_F(FormForventetStations, ADeleteNeverReachesARecordAddedAfterItsRecordWasDeleted) {
  enum class At { AttachMeetsALock, BetweenDeleteAndItsPosition, AnotherKeyAtThePosition };
  struct Case {
    const char* name;
    At at;
    bool inTransaction;  // A deletes inside a transaction of its own
    const char* cProject;
    int cNumber;
  } cases[] = {
      {"C's first open meets a lock at its attach, another project", At::AttachMeetsALock, true, "200", 14},
      {"C's first open meets a lock at its attach, the same key", At::AttachMeetsALock, false, "100", 12},
      {"C's add between A's delete and its position, another project", At::BetweenDeleteAndItsPosition, false,
       "200", 14},
      {"C's add between A's delete and its position, the same key", At::BetweenDeleteAndItsPosition, false,
       "100", 12},
      {"another record's key at the position B read", At::AnotherKeyAtThePosition, false, "200", 14},
  };
  AddProject("100");
  AddProject("200");
  AddLine("100", "21", 100000, 0);
  AddLine("200", "21", 100000, 0);
  const std::string dataDir = root + "/data";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddForventet("100", 12, "21", 100);  // A: the file's last position
    const st::Position p = FOR.position();
    Outcome out;
    Win w = Call(out, fw::kDelete, "100", 12);  // B reads it

    StationC station;
    const auto addC = [&c] {
      Open(FOR);
      AddForventet(c.cProject, c.cNumber, "21", 200);
    };
    sqlite3* other = nullptr;  // another station, writing as C attaches data/
    std::thread releaser;
    bool held = false;
    st::setSeam([&](st::Moment m, const std::string& where) {
      if (m == st::Moment::WaitingOut) {
        if (station.isC()) station.waitsOut();
        return;
      }
      if (m == st::Moment::Attached && c.at == At::AttachMeetsALock && !held && station.isC() &&
          where.size() >= 5 && where.compare(where.size() - 5, 5, "/data") == 0) {
        held = true;
        ASSERT_EQ(sqlite3_open((dataDir + "/Tavrik.db").c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        // Held until C waits it out, as an open that met it once does.
        releaser = std::thread([&] {
          EXPECT_TRUE(station.waits());
          sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
        return;
      }
      if (m == st::Moment::Erased && c.at == At::BetweenDeleteAndItsPosition && where == "Forventet" &&
          !station.isC()) {
        station.start(addC);
        EXPECT_TRUE(station.waitsOrDone());
      }
    });

    // A deletes its record.
    FOR.OPPDRAG_NR = "100";
    FOR.FORVENTET_NR = 12;
    FOR.get(FOR.FORVENTET_KEY);
    ASSERT_EQ(st::errorCode(), 0);
    switch (c.at) {
      case At::AnotherKeyAtThePosition:
        // Another key at the position B read (this record given another
        // key, or another record where it stood, as a data set that kept
        // no positions would give it).
        FOR.OPPDRAG_NR = "200";
        FOR.FORVENTET_NR = 14;
        FOR.BELOP = 200;
        FOR.put();
        ASSERT_EQ(st::errorCode(), 0) << st::errorText();
        break;
      default:
        if (c.inTransaction) st::begin({&FOR}, 2);
        FOR.erase();
        ASSERT_EQ(st::errorCode(), 0) << st::errorText();
        if (c.inTransaction) st::commit();
        if (c.at == At::AttachMeetsALock) station.start(addC);
    }
    const st::Position cAt = station.join();
    if (releaser.joinable()) releaser.join();
    st::setSeam({});
    if (other) sqlite3_close(other);
    if (c.at != At::AnotherKeyAtThePosition) {
      EXPECT_GT(cAt, p) << "a position given again";
    }

    // B's OK: the record it read is gone; what stands in its place is not
    // the user's to delete.
    drv->press(w, "OK");
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.title, "Delete Operation Error");
    EXPECT_NE(m.text.find("from the file Forventet."), std::string::npos) << m.text;
    drv->answer(m, Button_Ok);
    m = drv->waitMessage();
    EXPECT_EQ(m.title, "Record Update Error");
    drv->answer(m, Button_No);  // closes the form
    m = drv->waitMessage();
    EXPECT_EQ(m.text, "Transaksjonen er avbrudt! Forsøk igjen eller avbryt");
    drv->answer(m, Button_Ok);
    drv->waitClosed(w);
    Finish(out);
    EXPECT_EQ(out.response, fw::kCancelled);

    // C's record stays, read back from the file; A's is gone.
    EXPECT_EQ(Numbers(c.cProject).back(), std::to_string(c.cNumber) + "=200");
    if (std::string(c.cProject) != "100") {
      EXPECT_EQ(Numbers("100"), std::vector<std::string>{});
    }
    FOR.OPPDRAG_NR = c.cProject;
    FOR.FORVENTET_NR = c.cNumber;
    FOR.get(FOR.FORVENTET_KEY);
    ASSERT_EQ(st::errorCode(), 0);
    FOR.erase();
    ASSERT_EQ(st::errorCode(), 0);
  }
}

// A change whose record another station deleted meanwhile has nothing to
// show again and nothing to write over: a failed write, said with the
// file's label (15), then asked about (16). Yes tries again and meets the
// same, No closes without saving, Cancel keeps the form; nothing is stored
// on any road. (Every OK said that the other station's changes would now be
// shown, and showed nothing.)
TEST_F(FormForventetStations, AChangeOfARecordAnotherStationDeletedIsAFailedWrite) {
  const struct Row {
    const char* name;
    int answer;   // to 16 after the first 15
    bool closes;
  } rows[] = {{"Yes, then Cancel", Button_Yes, false}, {"Cancel", Button_Cancel, false}, {"No", Button_No, true}};
  AddProject("100");
  AddLine("100", "21", 100000, 0);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    AddForventet("100", 12, "21", 100);
    Outcome out;
    Win w = Call(out, fw::kChange, "100", 12);
    drv->set(w, "FOR_TEKST", "endret");
    std::thread([] {
      OpenDataFile(FOR);
      FOR.OPPDRAG_NR = "100";
      FOR.FORVENTET_NR = 12;
      FOR.get(FOR.FORVENTET_KEY);
      FOR.erase();
      EXPECT_EQ(st::errorCode(), 0) << st::errorText();
      FOR.close();
      st::closeThreadConnection();
    }).join();
    drv->press(w, "OK");
    const auto failed = [&](int answer) {
      ui::Request m = drv->waitMessage();
      EXPECT_EQ(m.title, "Update Operation Error") << m.text;
      EXPECT_NE(m.text.find("Probable Cause: Forventet."), std::string::npos) << m.text;
      drv->answer(m, Button_Ok);
      m = drv->waitMessage();
      EXPECT_EQ(m.title, "Record Update Error") << m.text;
      drv->answer(m, answer);
    };
    failed(r.answer);
    if (r.answer == Button_Yes) failed(Button_Cancel);
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.text, "Transaksjonen er avbrudt! Forsøk igjen eller avbryt");
    drv->answer(m, Button_Ok);
    if (r.closes) {
      drv->waitClosed(w);
      Finish(out);
      EXPECT_EQ(out.response, fw::kCancelled);
    } else {
      drv->settle(w);
      EXPECT_FALSE(drv->pending());
      EXPECT_TRUE(drv->isOpen(w));
      EXPECT_EQ(drv->value(w, "FOR_TEKST"), "endret");
      drv->closeBox(w);
      drv->waitClosed(w);
      Finish(out);
    }
    EXPECT_EQ(Numbers("100"), std::vector<std::string>{});
    EXPECT_EQ(OracleSays(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

// Another station keeps data/ locked past the wait while the user presses OK
// on a delete whose save opens files the form had not opened: the lock is
// said once and the form stays, the record with it; the program goes on, and
// OK after the lock deletes.
TEST_F(FormForventetStations, ADeleteUnderALockPastTheWaitIsRefusedNotTheProgramsEnd) {
  AddProject("100");
  AddLine("100", "21", 100000, 0);
  AddForventet("100", 12, "21", 100);
  Outcome out;
  Win w = Call(out, fw::kDelete, "100", 12);
  {
    tav::testing::OtherStationLock other(root + "/data/Tavrik.db");
    other.hold();
    drv->press(w, "OK");
    ui::Request m = drv->waitMessage();
    EXPECT_NE(m.text.find("File Is Locked (32)"), std::string::npos) << m.title << ": " << m.text;
    drv->answer(m, Button_Ok);
    drv->settle(w);
    EXPECT_FALSE(drv->pending()) << "said once";
    EXPECT_TRUE(drv->isOpen(w));
  }
  EXPECT_EQ(Numbers("100"), std::vector<std::string>{"12=100"});
  drv->press(w, "OK");
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(out.response, fw::kCompleted);
  EXPECT_EQ(Numbers("100"), std::vector<std::string>{});
}

}  // namespace
}  // namespace fwtest
