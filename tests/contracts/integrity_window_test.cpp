// The integrity test's window over the headless driver: the range and its
// descriptions, a run and where it leaves the user, a run broken off, the
// log viewer's progress window, printing, and the merge-file name that the
// window must leave alone.
#include <sqlite3.h>

#include <fstream>

#include "contracts/integrity_window.h"
#include "framework/fixture.h"
#include "framework/procedures.h"
#include "framework/requests.h"
#include "platform/os/print_text.h"
#include "wait_until.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ct = tav::contracts;

constexpr const char* kCaption = "Tester filenes integritet";
// Put into GLO_FILNAVN before a window opens and compared once it has closed; any other value
// there means the window overwrote the name.
constexpr const char* kMergeFile = "C:\\Tavrik\\Flettefil.txt";

// Runs SQL over a connection of its own and returns the error text, empty when the SQL went
// through. The busy timeout makes it wait for a lock held by another connection instead of failing
// at once.
std::string Exec(const std::string& db, const std::string& sql) {
  sqlite3* c = nullptr;
  sqlite3_open(db.c_str(), &c);
  sqlite3_busy_timeout(c, tav::testing::kGiveUpMs);
  char* e = nullptr;
  std::string err;
  // The message is copied before sqlite3_free releases it. "failed" covers an error without a
  // message, which would otherwise come back as the empty string that means success.
  if (sqlite3_exec(c, sql.c_str(), nullptr, nullptr, &e) != SQLITE_OK) err = e ? e : "failed";
  sqlite3_free(e);
  sqlite3_close(c);
  return err;
}

class IntegrityWindowTest : public WindowTest {
 protected:
  // Both numbers get an assignment and a project without budget lines, so an undamaged project has
  // nothing to correct. The description fields are compared with the texts built here from the
  // number.
  void SetUp() override {
    WindowTest::SetUp();
    GLO_FILNAVN = kMergeFile;
    GLO_IKKEAVSLUTTET = 0;
    tav::os::setTextPrinter(&printer);
    for (auto nr : {"24001001", "24001002"}) {
      Open(OPP);
      OPP.clear();
      OPP.OPPDRAG_NR = nr;
      OPP.STED = std::string("Sted ") + nr;
      OPP.SAK = std::string("Sak ") + nr;
      OPP.add();
      Open(PRO);
      PRO.clear();
      PRO.OPPDRAG_NR = nr;
      PRO.add();
      ASSERT_EQ(st::errorCode(), 0) << st::errorText();
    }
  }
  // The printer is a member of the fixture, so the global pointer to it must be cleared before the
  // fixture is destroyed. The empty procedure displaces the picker that one test registers, which
  // would otherwise stay for later tests.
  void TearDown() override {
    WindowTest::TearDown();
    tav::os::setTextPrinter(nullptr);
    fw::RegisterProcedure("SelectProsjekt", {});
    GLO_FILNAVN = "";
  }

  std::string LogPath() const { return root + "/data/Logfile.txt"; }
  std::string Log() const {
    std::ifstream in(LogPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The window as the project browse opens it, on a thread of its own; the
  // caller's project buffer says whether its budget is periodised.
  Win Start(const std::string& nr, bool periodised = false) {
    // The thread holds its own share of this Outcome, so it can still write there after a later
    // Start has replaced the member.
    outcome = std::make_shared<Outcome>();
    tav::START([nr, periodised, o = outcome] {
      PRO.clear();
      PRO.PERIODISERT_BUDSJETT = periodised;
      Thr_Response = 7;
      ct::TestIntegritet(nr);
      // Thr_Response is read on the thread that ran the window, after TestIntegritet has returned,
      // and reaches the test through the shared outcome.
      o->response = Thr_Response;
    });
    return drv->waitWindow(kCaption);
  }
  // A run: Ok, then the log read back under its progress window.
  void Run(Win w) {
    drv->press(w, "OK");
    Win reading = drv->waitWindow("Reading File");
    // One tick is enough for the short logs here; LogViewerTest shows a tick taking about 20 000
    // bytes. A longer log would need more ticks before the window closes.
    drv->tick(reading);
    drv->waitClosed(reading);
  }
  // Sets a budget total of 100 that no budget line backs, so a run has one thing to correct: 100
  // to 0.
  void Damage(const std::string& nr) {
    PRO.OPPDRAG_NR = nr;
    PRO.get(PRO.PROSJEKT_KEY);
    PRO.BUDSJETT = 100;
    PRO.put();
    ASSERT_EQ(st::errorCode(), 0);
  }
  std::vector<std::string> Listed(Win w) { return Column(w, "LOGLIST"); }

  tav::os::RecordingTextPrinter printer;
  std::shared_ptr<Outcome> outcome;
};

TEST_F(IntegrityWindowTest, OpeningEmptiesTheLogAndShowsTheRange) {
  { std::ofstream(LogPath()) << "an earlier run\r\n"; }
  Win w = Start("24001001");
  EXPECT_EQ(Log(), "");
  EXPECT_TRUE(drv->disabled(w, "LOGLIST"));
  EXPECT_EQ(drv->value(w, "LOC_FRAOPPDRAG"), "24001001");
  EXPECT_EQ(drv->value(w, "LOC_TILOPPDRAG"), "24001001");
  EXPECT_EQ(drv->value(w, "LOC_TILOPPDRAGBESKRIVELSE1"), "Sted 24001001");
  EXPECT_EQ(drv->value(w, "LOC_TILOPPDRAGBESKRIVELSE2"), "Sak 24001001");
  EXPECT_EQ(drv->value(w, "SCR_TEKST1"),
            "Obs! For å øke hastigheten på denne funksjonen, kreves periodevis ekslusiv aksess.");
  EXPECT_EQ(drv->value(w, "SCR_TEKST4"), "");
  // A number without an assignment describes nothing.
  drv->set(w, "LOC_TILOPPDRAG", "99");
  EXPECT_EQ(drv->value(w, "LOC_TILOPPDRAGBESKRIVELSE1"), "");
  // "Kun ikke Avsluttet" is the project pickers' setting too.
  drv->check(w, "GLO_IKKEAVSLUTTET", true);
  // Checked while the window is still open: the box changes the shared setting at once, without
  // Ok.
  EXPECT_EQ(GLO_IKKEAVSLUTTET.load(), 1);
  drv->press(w, "AVSLUTT");
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCancelled);
  EXPECT_EQ(GLO_FILNAVN.get().str(), kMergeFile);
}

TEST_F(IntegrityWindowTest, ARunLeavesTheUserOnTheLogOnlyWhenItCorrectedSomething) {
  struct Case {
    const char* name;
    bool damaged;
    std::string til;
    std::string status3;  // the run's verdict
    std::string focus;
    int tab;
  };
  const Case cases[] = {
      {"sound", false, "24001001", "Alt var i orden!", "AVSLUTT", 1},
      {"damaged", true, "24001001", "Antall feil korrigert:   1", "TAB_LOGG", 2},
      {"blank end of range tests nothing", true, "", "Alt var i orden!", "AVSLUTT", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second case's run has set the total back to 0, so the third case damages it anew. With a
    // blank end the run leaves the 100 alone and still reports that all is in order.
    if (c.damaged) Damage("24001001");
    Win w = Start("24001001");
    drv->set(w, "LOC_TILOPPDRAG", c.til);
    Run(w);
    EXPECT_EQ(drv->value(w, "SCR_TEKST2"), "Ferdig!");
    EXPECT_EQ(drv->value(w, "SCR_TEKST3"), c.status3);
    EXPECT_EQ(drv->focus(w), c.focus);
    EXPECT_EQ(drv->control(w, "SHEET1").choice, c.tab);
    for (const char* id : {"OK", "LOGLIST", "PRINTLOG", "GLO_IKKEAVSLUTTET", "AVSLUTT", "TAB_LOGG"})
      EXPECT_FALSE(drv->disabled(w, id)) << id;
    // The list shows the log the run wrote, line for line.
    const std::vector<std::string> listed = Listed(w);
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.back(), c.status3);
    // Both sides are true only in the second case. The new total is 0 and is logged as blank, so
    // the line ends right after "kr.".
    EXPECT_EQ(c.damaged && !c.til.empty(),
              std::find(listed.begin(), listed.end(),
                        "Korrigerer Pro:Budsjett fra   kr.            100 til kr.") != listed.end());
    drv->press(w, "PRINTLOG");
    ASSERT_FALSE(printer.jobs().empty());
    EXPECT_EQ(printer.jobs().back().lines, listed);
    EXPECT_EQ(printer.jobs().back().font, "Fixedsys");
    drv->press(w, "AVSLUTT");
    drv->waitClosed(w);
    EXPECT_EQ(GLO_FILNAVN.get().str(), kMergeFile);
  }
}

TEST_F(IntegrityWindowTest, ARunBrokenOffEndsTheWindow) {
  Open(BUD);
  BUD.clear();
  BUD.OPPDRAG_NR = "24001001";
  BUD.KONTO_NR = "21";
  BUD.KONTRAKT = 999.0;  // no contract lines: the test corrects it
  BUD.add();
  ASSERT_EQ(st::errorCode(), 0);
  // The trigger makes an UPDATE of Budsjett fail while reads still work, so the run breaks off
  // when it writes the corrected KONTRAKT.
  ASSERT_EQ(Exec(root + "/data/Tavrik.db",
                 "CREATE TRIGGER _fail BEFORE UPDATE ON Budsjett BEGIN SELECT RAISE(ABORT, 'full disk'); END;"),
            "");
  Win w = Start("24001001");
  drv->press(w, "OK");
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.text.rfind("Transaksjonsfeil: ", 0), 0u) << m.text;
  drv->answer(m, ui::Button::Ok);
  drv->waitClosed(w);
  EXPECT_EQ(outcome->response, fw::kCancelled);
  // The key is set again and the record read back: it still holds 999, so the failed correction
  // was not stored.
  BUD.OPPDRAG_NR = "24001001";
  BUD.KONTO_NR = "21";
  BUD.get(BUD.BUDSJETT_KEY);
  EXPECT_EQ(BUD.KONTRAKT.get(), 999.0);
}

TEST_F(IntegrityWindowTest, PeriodsAreOfferedOnlyForAPeriodisedBudget) {
  for (bool periodised : {false, true}) {
    Win w = Start("24001001", periodised);
    // Without a periodised budget the box is hidden and 0; with one it is shown and already 1.
    EXPECT_EQ(drv->hidden(w, "LOC_KONTROLLER_PERIODE"), !periodised);
    EXPECT_EQ(drv->value(w, "LOC_KONTROLLER_PERIODE"), periodised ? "1" : "0");
    EXPECT_EQ(drv->value(w, "LOC_KONTROLLFORVENT"), "0");
    drv->closeBox(w);
    drv->waitClosed(w);
  }
}

TEST_F(IntegrityWindowTest, TheProjectPickerFillsARangeField) {
  // A project picker that offers the next project, or is closed.
  static std::atomic<int> answer{0};
  static std::string seen;
  fw::RegisterProcedure("SelectProsjekt", [] {
    seen = std::to_string(Thr_Request) + ":" + PRO.OPPDRAG_NR.clip();
    // The buffer moves to 24001002 whatever the answer. The cancelled call thus proves that the
    // window goes by the response, since LOC_FRAOPPDRAG keeps 24001001.
    PRO.OPPDRAG_NR = "24001002";
    Thr_Response = answer.load();
  });
  Win w = Start("24001001");
  answer = fw::kCompleted;
  drv->press(w, "CALLLOOKUP_2");
  EXPECT_EQ(seen, "4:24001001");
  EXPECT_EQ(drv->value(w, "LOC_TILOPPDRAG"), "24001002");
  EXPECT_EQ(drv->value(w, "LOC_TILOPPDRAGBESKRIVELSE2"), "Sak 24001002");
  answer = fw::kCancelled;
  drv->press(w, "CALLLOOKUP");
  EXPECT_EQ(drv->value(w, "LOC_FRAOPPDRAG"), "24001001");
  drv->press(w, "AVSLUTT");
  drv->waitClosed(w);
}

TEST_F(IntegrityWindowTest, TheProgramStartsItByName) {
  // The name has to be registered before StartProcedure can find it. Started this way the window
  // gets no project number, so the range opens blank.
  ct::RegisterContractsProcedures();
  fw::StartProcedure("TestIntegritet", 25000);
  Win w = drv->waitWindow(kCaption);
  EXPECT_EQ(drv->value(w, "LOC_FRAOPPDRAG"), "");
  drv->press(w, "AVSLUTT");
  drv->waitClosed(w);
}

// The log viewer on its own, on a thread of its own.
class LogViewerTest : public WindowTest {
 protected:
  // Shared by the test and the loading thread. The result stays -1 until LoadLogList has returned;
  // the lines are complete only then.
  struct Loaded {
    std::atomic<int> result{-1};
    std::vector<std::string> lines;
  };
  std::shared_ptr<Loaded> Load(const std::string& name) {
    auto l = std::make_shared<Loaded>();
    tav::START([name, l] { l->result = static_cast<int>(ct::LoadLogList(name, l->lines)); });
    return l;
  }
  std::string Path() const { return root + "/data/Lang.txt"; }
};

TEST_F(LogViewerTest, ALongLogIsReadAPortionPerTickAndCanBeStopped) {
  // 300 lines of 99 characters and CR LF: 30 000 bytes; a 300-character
  // line at the end is split; the text is Windows-1252.
  {
    std::ofstream out(Path(), std::ios::binary);
    // Each line takes 101 bytes with its CR LF, 30 300 in all. The last line adds 308 characters
    // and its CR LF, which makes 30 610.
    for (int i = 0; i < 300; ++i) out << std::string(99, 'a' + i % 26) << "\r\n";
    out << "Korrigerer \xF8konomi " << std::string(289, 'x') << "\r\n";
  }
  auto l = Load(Path());
  Win p = drv->waitWindow("Reading File");
  EXPECT_EQ(drv->value(p, "PROGRESS_PCTTEXT"), "0% Completed");
  drv->tick(p);
  // The first tick ends after 199 whole lines: 199 times 101 is 20 099 bytes, or 65.66 percent of
  // 30 610, shown cut to 65.
  EXPECT_EQ(drv->value(p, "PROGRESS_PCTTEXT"), " 65% Completed (20099) bytes");
  drv->press(p, "PROGRESS_CANCEL");
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.text, "Are you certain you want to stop loading " + Path() + "?");
  drv->answer(m, ui::Button::Cancel);  // goes on
  // The remaining 10 511 bytes fit into the second tick, which ends the load.
  drv->tick(p);
  drv->waitClosed(p);
  EXPECT_EQ(l->result, static_cast<int>(ct::LogLoad::Loaded));
  ASSERT_EQ(l->lines.size(), 302u);
  EXPECT_EQ(l->lines[0], std::string(99, 'a'));
  // The long line is cut after 255 characters: 19 before the x's and 236 of them, leaving 53 for
  // the next entry. The ø counts as one, though it takes two bytes in UTF-8.
  EXPECT_EQ(l->lines[300], "Korrigerer økonomi " + std::string(236, 'x'));
  EXPECT_EQ(l->lines[301], std::string(53, 'x'));

  l = Load(Path());
  p = drv->waitWindow("Reading File");
  drv->tick(p);
  drv->press(p, "PROGRESS_CANCEL");
  drv->answer(drv->waitMessage(), ui::Button::Ok);
  drv->waitClosed(p);
  EXPECT_EQ(l->result, static_cast<int>(ct::LogLoad::Stopped));
  // Stopping keeps what was already read instead of emptying the list.
  EXPECT_EQ(l->lines.size(), 199u);  // the lines of the first tick
}

TEST_F(LogViewerTest, NothingToReadOpensNoProgressWindow) {
  { std::ofstream(root + "/data/Tom.txt"); }
  const std::pair<std::string, ct::LogLoad> cases[] = {
      {"", ct::LogLoad::NoName},
      {root + "/data/Mangler.txt", ct::LogLoad::Unreadable},
      {root + "/data/Tom.txt", ct::LogLoad::Empty},
  };
  for (const auto& [name, expected] : cases) {
    // The old entry shows that the list is emptied even when nothing is read. The call runs on the
    // test's own thread, as there is no window to drive.
    std::vector<std::string> lines{"old"};
    EXPECT_EQ(ct::LoadLogList(name, lines), expected) << name;
    EXPECT_TRUE(lines.empty());
  }
}

}  // namespace
}  // namespace fwtest
