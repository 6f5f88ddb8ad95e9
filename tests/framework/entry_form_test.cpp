// A form that saves through a save entry: the entry failing at each of its
// steps, another station's change re-read, No to "save again?"; the
// numbered insert (its number, the record on file while the form is open,
// taken back on cancel through the entry); save without closing; Cancel
// disabled once a line was saved.
#include <thread>

#include "fixture.h"
#include "multi_windows.h"
#include "other_station_lock.h"
#include "wait_until.h"

namespace fwtest {
namespace {

using namespace tav::dict;
using ui::Button::No;
using ui::Button::Ok;

template <class F>
void OtherStation(F f) {
  const tav::ThreadId t = tav::START([f] {
    OpenFiles files{File_Endring, File_Forventet};
    f();
  });
  ASSERT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
}

class EntryFormTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    entryFails = FailAt::Nothing;
    entryCalls = 0;
    entrySawOld.clear();
    Open(END);
    Open(FOR);
    // The project the change orders are numbered under.
    Open(PRO);
    PRO.clear();
    PRO.OPPDRAG_NR = "P1";
    PRO.add();
    ASSERT_EQ(st::errorCode(), 0);
  }
  // Calls the form as a list does: for a change or delete the record read
  // with the change watch; for an insert a cleared one of project P1.
  Win Call(int request, int nr = 0) {
    outcome = std::make_shared<Outcome>();
    tav::START([request, nr, o = outcome] {
      OpenFiles files{File_Endring};
      END.clear();
      END.OPPDRAG_NR = "P1";
      if (request != fw::kInsert) {
        END.ENDRING_NR = nr;
        END.get(END.ENDRING_KEY);
        const auto pos = END.position();
        END.watch();
        END.reget(pos);
      }
      Thr_Request = request;
      ChangeOrderFormRun();
      o->response = Thr_Response;
      o->done = true;
    });
    return drv->waitWindow("Skjema endring test");
  }
  int Response(Win f) {
    drv->waitClosed(f);
    EXPECT_TRUE(tav::testing::WaitUntil([&] { return outcome->done.load(); })) << "the procedure did not end";
    return outcome->response;
  }
  // The change orders and expected changes on file.
  static std::string Orders() {
    std::string s;
    for (auto& o : All(END, END.ENDRING_KEY, [] {
           return END.OPPDRAG_NR.clip() + "/" + std::to_string(END.ENDRING_NR.get()) + "=" + END.TEKST.clip();
         }))
      s += (s.empty() ? "" : " ") + o;
    return s;
  }
  static std::string Lines() {
    std::string s;
    for (auto& o : All(FOR, FOR.FORVENTET_KEY, [] { return FOR.TEKST.clip(); })) s += (s.empty() ? "" : " ") + o;
    return s;
  }
  static void AddOrder(const char* project, int nr, const char* text) {
    END.clear();
    END.OPPDRAG_NR = project;
    END.ENDRING_NR = nr;
    END.TEKST = text;
    END.add();
    ASSERT_EQ(st::errorCode(), 0);
  }

  std::shared_ptr<Outcome> outcome;
};

TEST_F(EntryFormTest, TheNumberIsTakenAtOnceAndGivenBackOnCancel) {
  AddOrder("P1", 1, "En");
  AddOrder("P1", 2, "To");
  AddOrder("P1", 5, "Fem");
  AddOrder("P2", 9, "Annet prosjekt");
  Win f = Call(fw::kInsert);
  EXPECT_EQ(drv->value(f, "END_ENDRING_NR"), "6");
  // The record is on file while the form is open: a program killed now
  // leaves it there.
  EXPECT_EQ(Orders(), "P1/1=En P1/2=To P1/5=Fem P1/6= P2/9=Annet prosjekt");
  drv->set(f, "END_TEKST", "Seks");
  drv->press(f, "CANCEL");
  EXPECT_EQ(Response(f), fw::kCancelled);
  EXPECT_EQ(Orders(), "P1/1=En P1/2=To P1/5=Fem P2/9=Annet prosjekt");
  EXPECT_EQ(entryCalls.load(), 1);  // the delete went through the entry

  f = Call(fw::kInsert);  // the number again, saved this time
  EXPECT_EQ(drv->value(f, "END_ENDRING_NR"), "6");
  drv->set(f, "END_TEKST", "Seks");
  drv->press(f, "OK");
  EXPECT_EQ(Response(f), fw::kCompleted);
  EXPECT_EQ(Orders(), "P1/1=En P1/2=To P1/5=Fem P1/6=Seks P2/9=Annet prosjekt");
  EXPECT_EQ(Lines(), "Upkeep");
}

// Cancelled while another station holds the file, the number cannot be
// taken back: said, and the form stays open with what was typed rather than
// leave an empty record behind unsaid; cancelled again after the lock, the
// record goes.
TEST_F(EntryFormTest, ANumberKeptByAnotherStationsLockKeepsTheFormOpen) {
  AddOrder("P1", 1, "En");
  Win f = Call(fw::kInsert);
  EXPECT_EQ(drv->value(f, "END_ENDRING_NR"), "2");
  drv->set(f, "END_TEKST", "Skrevet");
  {
    tav::testing::OtherStationLock other(root + "/data/Tavrik.db");
    other.hold();
    drv->press(f, "CANCEL");
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.title, "Delete Operation Error");
    EXPECT_NE(m.text.find("File Is Locked (32)"), std::string::npos) << m.text;
    EXPECT_NE(m.text.find("Endring"), std::string::npos) << m.text;
    drv->answer(m, Ok);
    drv->settle(f);
    EXPECT_FALSE(drv->pending()) << "said once";
    EXPECT_EQ(drv->windows(), std::vector<Win>{f});
    EXPECT_EQ(drv->value(f, "END_TEKST"), "Skrevet");
  }
  EXPECT_EQ(Orders(), "P1/1=En P1/2=");
  drv->press(f, "CANCEL");
  EXPECT_EQ(Response(f), fw::kCancelled);
  EXPECT_EQ(Orders(), "P1/1=En");
}

// The numbered record's links are those it got its number with: writing it
// through the update entry moves no record of number 0 onto it.
TEST_F(EntryFormTest, ANumberedRecordWrittenThroughItsUpdateEntryTakesNoChildren) {
  AddOrder("P1", 1, "En");
  FOR.clear();
  FOR.OPPDRAG_NR = "P1";
  FOR.KONTO_NR = "21";
  FOR.FORVENTET_NR = 1;
  FOR.TEKST = "Uten endring";
  FOR.add();
  ASSERT_EQ(st::errorCode(), 0);
  Win f = Call(fw::kInsert);
  EXPECT_EQ(drv->value(f, "END_ENDRING_NR"), "2");
  drv->set(f, "END_TEKST", "To");
  drv->press(f, "WRITE");
  EXPECT_EQ(Orders(), "P1/1=En P1/2=To");
  FOR.clear();
  FOR.OPPDRAG_NR = "P1";
  FOR.KONTO_NR = "21";
  FOR.FORVENTET_NR = 1;
  FOR.get(FOR.FORVENTET_KEY);
  ASSERT_EQ(st::errorCode(), 0);
  EXPECT_EQ(FOR.ENDRING_NR.get(), 0);
  drv->press(f, "CANCEL");
  Response(f);
}

TEST_F(EntryFormTest, AnEntryThatFailsKeepsTheFormOpenAndLeavesNothingOnFile) {
  struct Case {
    FailAt fail;
    std::vector<std::string> messages;  // answered with OK, in order
  } cases[] = {
      {FailAt::Begin, {"Feil ved lagring av posten: låst|Forsøk en gang til eller avbryt"}},
      {FailAt::Check, {"Refusert"}},
      {FailAt::Write, {}},  // warning 14, whatever its error text
      {FailAt::Upkeep, {"Transaksjonen er avbrudt! Forsøk igjen eller avbryt"}},
      {FailAt::Commit, {"Transaksjonen er avbrudt! Forsøk igjen eller avbryt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fail));
    entryFails = c.fail;
    Win f = Call(fw::kInsert);
    drv->set(f, "END_TEKST", "Ny");
    drv->press(f, "OK");
    if (c.messages.empty())
      drv->answer(drv->waitMessage(), Ok);
    for (const auto& m : c.messages) Answer(m, Ok);
    drv->settle(f);
    EXPECT_TRUE(drv->isOpen(f));
    EXPECT_EQ(drv->value(f, "END_TEKST"), "Ny");  // nothing typed is lost
    drv->press(f, "CANCEL");
    EXPECT_EQ(Response(f), fw::kCancelled);
    EXPECT_EQ(Orders(), "");
    EXPECT_EQ(Lines(), "");
  }
}

TEST_F(EntryFormTest, AChangeByAnotherStationBecomesTheOpeningCopy) {
  AddOrder("P1", 1, "Lagret");
  Win f = Call(fw::kChange, 1);
  OtherStation([] {
    END.OPPDRAG_NR = "P1";
    END.ENDRING_NR = 1;
    END.get(END.ENDRING_KEY);
    END.TEKST = "Annen stasjon";
    END.put();
  });
  entryFails = FailAt::OtherStation;
  drv->set(f, "END_TEKST", "Min");
  drv->press(f, "OK");
  drv->answer(drv->waitMessage(), Ok);  // warning 38
  drv->settle(f);
  EXPECT_TRUE(drv->isOpen(f));
  EXPECT_EQ(drv->value(f, "END_TEKST"), "Annen stasjon");
  EXPECT_EQ(entrySawOld, "Lagret");
  // The next save takes the stored version, not the one first opened, as old.
  entryFails = FailAt::Nothing;
  drv->set(f, "END_TEKST", "Min");
  drv->press(f, "OK");
  EXPECT_EQ(Response(f), fw::kCompleted);
  EXPECT_EQ(entrySawOld, "Annen stasjon");
  EXPECT_EQ(Orders(), "P1/1=Min");
}

TEST_F(EntryFormTest, NoToSaveAgainClosesUnsaved) {
  AddOrder("P1", 1, "Lagret");
  Win f = Call(fw::kChange, 1);
  entryFails = FailAt::NoToSaveAgain;
  drv->set(f, "END_TEKST", "Min");
  drv->press(f, "OK");
  drv->answer(drv->waitMessage(), No);  // warning 16
  EXPECT_EQ(Response(f), fw::kCancelled);
  EXPECT_EQ(Orders(), "P1/1=Lagret");
}

TEST_F(EntryFormTest, SavedWithoutClosingTheInsertIsAChangeAndLinesDisableCancel) {
  Win f = Call(fw::kInsert);
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Ny post vil bli lagret");
  drv->set(f, "END_TEKST", "Først");
  drv->press(f, "OPPRETT");
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Posten vil bli endret");
  EXPECT_TRUE(drv->hidden(f, "OPPRETT"));
  EXPECT_EQ(Orders(), "P1/1=Først");
  EXPECT_FALSE(drv->disabled(f, "CANCEL"));
  // A line saved through the form's list: the form can only be saved now.
  drv->press(f, "LINE_INSERT");
  EXPECT_EQ(Column(f, "LINES"), (std::vector<std::string>{"Linje"}));
  EXPECT_TRUE(drv->disabled(f, "CANCEL"));
  EXPECT_EQ(drv->text(f, "ACTIONMESSAGE"), "Linjer endret. Posten må lagres!");
  // Closed otherwise, the record stays: it is no longer a new one.
  drv->closeBox(f);
  EXPECT_EQ(Response(f), fw::kCancelled);
  EXPECT_EQ(Orders(), "P1/1=Først");
  EXPECT_EQ(entryCalls.load(), 0);
}

// The form's list filled before its window was laid out (a tab shown
// later) is filled again with as many lines as it then has room for.
TEST_F(EntryFormTest, AListGivenMoreRoomIsFilledToIt) {
  AddOrder("P1", 1, "En");
  for (int i = 1; i <= 6; ++i) {
    FOR.clear();
    FOR.OPPDRAG_NR = "P1";
    FOR.ENDRING_NR = 1;
    FOR.FORVENTET_NR = i;
    FOR.TEKST = "L" + std::to_string(i);
    FOR.add();
    ASSERT_EQ(st::errorCode(), 0);
  }
  Win f = Call(fw::kChange, 1);
  EXPECT_EQ(Column(f, "LINES").size(), 4u);  // its design height
  for (auto [lines, rows] : {std::pair{8, 6u}, {3, 3u}}) {
    drv->resize(f, "LINES", lines);
    drv->settle(f);
    EXPECT_EQ(Column(f, "LINES").size(), rows) << lines << " lines";
  }
  EXPECT_FALSE(drv->pending());
  drv->press(f, "CANCEL");
  EXPECT_EQ(Response(f), fw::kCancelled);
}

}  // namespace
}  // namespace fwtest
