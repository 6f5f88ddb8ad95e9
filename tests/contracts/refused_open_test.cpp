// A helper that opens a file of its own while another station keeps the
// file's database locked and a window holds typed input: the open is
// refused and said once (warning 30), and the helper never reads the closed
// file as an empty one. Inside a window's act the act stops there, as on a
// failed read.
#include "contracts/contract_windows.h"
#include "framework/act.h"
#include "other_station_lock.h"

namespace fwtest {
namespace {

using tav::testing::OtherStationLock;

class RefusedOpenTest : public ContractWindowTest {
 protected:
  void SetUp() override {
    ContractWindowTest::SetUp();
    AddProject("100");
    AddParty("100", "P1");
    AddKontrakt("100", 1, "P1");
  }
  // The next message is warning 30, answered.
  void Refused() {
    ui::Request m = drv->waitMessage();
    EXPECT_EQ(m.title, "File Access Error");
    drv->answer(m, ui::Button::Ok);
  }
};

// Each on a thread of its own, where its file is not open yet, inside an
// act: what the file holds (a contract, an invoice line, a contract line, an
// expected change) would answer yes; the closed file would have answered no.
TEST_F(RefusedOpenTest, AHelperWhoseOpenIsRefusedStopsTheAct) {
  F_L.clear();
  F_L.OPPDRAG_NR = "100";
  F_L.BILAG_NR = 1;
  F_L.KONTO_NR = "3000";
  F_L.add();
  K_L.clear();
  K_L.OPPDRAG_NR = "100";
  K_L.KONTRAKT_NR = 1;
  K_L.KONTO_NR = "3000";
  K_L.add();
  FOR.clear();
  FOR.OPPDRAG_NR = "100";
  FOR.KONTO_NR = "3000";
  FOR.add();
  const struct {
    const char* what;
    bool (*helper)();
  } cases[] = {
      {"ExistsKontrakt", [] { return tav::contracts::ExistsKontrakt("100", "P1"); }},
      {"HasFakt_L", [] { return tav::contracts::HasFakt_L("100", 1); }},
      {"ExistsKontr_L", [] { return tav::budget::ExistsKontr_L("3000", "100"); }},
      {"ExistsForventet", [] { return tav::budget::ExistsForventet("3000", "100"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.helper()) << "what the file holds";
  }
  const UnsavedInput typed(true);
  OtherStationLock other(root + "/data/Tavrik.db");
  other.hold();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    struct Seen {
      std::atomic<int> answer{-1};
      std::atomic<bool> stoppedSaid{false}, done{false};
    };
    auto seen = std::make_shared<Seen>();
    tav::START([seen, helper = c.helper] {
      {
        fw::Act act;
        try {
          seen->answer = helper() ? 1 : 0;
        } catch (const fw::ActStopped& stop) {
          seen->stoppedSaid = stop.said;
        }
      }
      seen->done = true;
    });
    Refused();
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return seen->done.load(); }));
    EXPECT_FALSE(drv->pending());
    EXPECT_TRUE(seen->stoppedSaid);
    EXPECT_EQ(seen->answer, -1) << "no answer taken from the closed file";
  }
}

// The party's delete guard cannot look at the contracts: the form does not
// open, the party stays.
TEST_F(RefusedOpenTest, APartyWhoseContractsCannotBeOpenedIsNotDeleted) {
  const UnsavedInput typed(true);
  OtherStationLock other(root + "/data/Tavrik.db");
  auto out = std::make_shared<Outcome>();
  auto opened = std::make_shared<std::atomic<bool>>(false), held = std::make_shared<std::atomic<bool>>(false);
  tav::START([out, opened, held] {
    Thr_Oppdrag_Nr = "100";
    // The party's list holds them when it calls the form: the access check
    // passes, and the guard is the first to open a file under the lock.
    OpenFiles files{File_Kontr_P, File_Medarbeider, File_Saksbeh};
    K_P.clear();
    K_P.OPPDRAG_NR = "100";
    K_P.KONTR_P_NR = "P1";
    K_P.get(K_P.KONTR_P_KEY);
    *opened = true;
    while (!*held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Thr_Request = fw::kDelete;
    tav::contracts::FormKontr_P();
    out->response = Thr_Response;
    out->done = true;
  });
  ASSERT_TRUE(tav::testing::WaitUntil([&] { return opened->load(); }));
  other.hold();
  *held = true;
  Refused();
  ASSERT_TRUE(tav::testing::WaitUntil([&] { return out->done || drv->pending() || !drv->windows().empty(); }));
  EXPECT_FALSE(drv->pending()) << "said once";
  EXPECT_TRUE(drv->windows().empty());
  EXPECT_EQ(out->response, fw::kCancelled);
  other.release();
  K_P.clear();
  K_P.OPPDRAG_NR = "100";
  K_P.KONTR_P_NR = "P1";
  K_P.get(K_P.KONTR_P_KEY);
  EXPECT_EQ(st::errorCode(), 0) << "the party is still there";
}

}  // namespace
}  // namespace fwtest
