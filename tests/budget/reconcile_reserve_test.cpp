// The reserve reconciliation: silent for a project that keeps its reserve
// automatically, through its window otherwise and whenever the user asks
// for it from the budget table.
#include <chrono>
#include <thread>

#include "budget/windows.h"
#include "framework/fixture.h"
#include "framework/requests.h"
#include "wait_until.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
// Runs the reserve reconciliation on one fresh project per case and compares the reserve line and
// the project totals with worked-out figures. Each case adds a project with a single ordinary
// budget line, starts the reconciliation beside the test, answers its window if one is due, and
// waits for the end before reading the files. The global flag for a manual run and the project's
// own fields decide whether a window opens.
constexpr const char* kWindow = "Avstemning av reserveposten";

class ReconcileReserveTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (st::File* f : std::initializer_list<st::File*>{&FIN, &K_L, &F_L, &FAK, &KON, &FOR, &B_P, &END, &K_P, &BUD,
                                                        &PRO, &OPP, &KPL})
      Open(*f);
    // Starts from 0 so that the project's own fields decide in the cases that are not manual.
    GLO_MANUELLAVSTEMMING = 0;
  }
  // Financed 10 000; one other line approved at 6 000 with 2 500 disposed.
  static void AddProject(const char* nr, const char* reserve, int finansiert, bool automatic) {
    PRO.clear();
    PRO.OPPDRAG_NR = nr;
    PRO.KTO_RESERVE = reserve;
    PRO.FINANSIERT = finansiert;
    PRO.AUTO_RESERVE = automatic;
    // These totals equal the one budget line added below, so whatever the project shows beyond
    // them afterwards comes from the reserve line.
    PRO.BUDSJETT = 6000;
    PRO.FORVENTET = 500;
    PRO.KONTRAKT = 2000;
    PRO.add();
    BUD.clear();
    BUD.OPPDRAG_NR = nr;
    BUD.KONTO_NR = "20";
    BUD.BUDSJETT_1 = 5000;
    BUD.BUDSJETT_2 = 6000;
    BUD.KONTRAKT = 2000;
    BUD.FORVENTET = 500;
    BUD.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  // The reserve line's (BUDSJETT_1, BUDSJETT_2, FORVENTET), or none.
  static std::string Reserve(const char* nr) {
    // Looks for account 9000 whatever reserve account the project names. A line that is found
    // stays in BUD, and the test reads it there after this returns.
    BUD.OPPDRAG_NR = nr;
    BUD.KONTO_NR = "9000";
    BUD.get(BUD.BUDSJETT_KEY);
    if (st::errorCode() != 0) return "none";
    return std::to_string(BUD.BUDSJETT_1.get()) + "/" + std::to_string(BUD.BUDSJETT_2.get()) + "/" +
           std::to_string(BUD.FORVENTET.get());
  }
  void Run(const char* nr, Outcome& out, bool manual = false) {
    out.awaited = true;
    // The lambda holds a reference to out and the bare pointer nr, so the caller must keep both
    // alive until Finish has seen the end.
    tav::START([&out, nr, manual] {
      Thr_Oppdrag_Nr = nr;
      OpenDataFile(PRO);
      PRO.OPPDRAG_NR = nr;
      PRO.get(PRO.PROSJEKT_KEY);
      Thr_Request = 1;
      if (manual) GLO_MANUELLAVSTEMMING = 1;
      tav::budget::ReconcileReserve();
      if (manual) GLO_MANUELLAVSTEMMING = 0;
      out.response = Thr_Response;
      // Set last, because Finish reads the response as soon as it sees this.
      out.done = true;
    });
  }
  void Finish(Outcome& out) {
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return out.done.load(); }));
    EXPECT_EQ(out.response, fw::kCancelled);
  }
};

TEST_F(ReconcileReserveTest, WhenItRunsAndWhatItWrites) {
  struct Case {
    const char* name;
    const char* reserve;
    int finansiert;
    bool automatic, manual;
    const char* press;    // in the window; nullptr: no window opens
    bool tick;            // "Skal opprinnelig budsjett kontrolleres?"
    const char* result;
  } cases[] = {
      {"no reserve account", "", 10000, false, false, nullptr, false, "none"},
      {"nothing financed", "9000", 0, false, false, nullptr, false, "none"},
      {"automatic, silent", "9000", 10000, true, false, nullptr, false, "0/4000/7500"},
      {"asked for, original budget too", "9000", 10000, true, true, "START", true, "5000/4000/7500"},
      {"asked for, approved only", "9000", 10000, false, false, "START", false, "0/4000/7500"},
      {"cancelled", "9000", 10000, false, false, "AVBRYT", false, "none"},
      {"others above the financed amount", "9000", 2000, false, false, "START", false, "0/0/0"},
  };
  int n = 100;
  for (const Case& c : cases) {
    // A new number for each case keeps a reserve line written by one case from being found by the
    // next.
    const std::string nr = std::to_string(n++);
    AddProject(nr.c_str(), c.reserve, c.finansiert, c.automatic);
    Outcome out;
    Run(nr.c_str(), out, c.manual);
    if (c.press) {
      Win w = drv->waitWindow(kWindow);
      EXPECT_EQ(drv->text(w, "THR_OPPDRAG_NR"), nr) << c.name;
      if (c.tick) drv->check(w, "LOC_BUDSJETT_1", true);
      drv->press(w, c.press);
      drv->waitClosed(w);
    }
    Finish(out);
    EXPECT_EQ(Reserve(nr.c_str()), c.result) << c.name;
    if (std::string(c.result) != "none") {
      PRO.OPPDRAG_NR = nr;
      PRO.get(PRO.PROSJEKT_KEY);
      // BUD still holds the line read by Reserve. With a reserve of 4000 and 7500 the project must
      // show 10000 and 8000.
      EXPECT_EQ(PRO.BUDSJETT.get(), 6000 + BUD.BUDSJETT_2.get()) << c.name;
      EXPECT_EQ(PRO.FORVENTET.get(), 500 + BUD.FORVENTET.get()) << c.name;
    }
  }
}

}  // namespace
}  // namespace fwtest
