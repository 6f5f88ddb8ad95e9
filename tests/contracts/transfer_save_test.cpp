// A contract line saved with the expected change handed over to it: the
// expected change goes in the line's own transaction, or neither goes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "budget/upkeep.h"
#include "contracts/integrity.h"
#include "contracts/ops.h"
#include "contracts/oracle.h"

namespace tav::contracts {
namespace {

using namespace tav::economy_testing;

class TransferSave : public ::testing::Test {
 protected:
  std::unique_ptr<EconomyDataSet> data;
  const std::string P = "24001001";
  // A fresh data set: the project's line 21 (budget 1000) with two expected
  // changes, 400 and 100, and contract 1.
  void Build() {
    data.reset();
    // Resetting first destroys the old data set before the new one is constructed; assignment
    // alone would have both alive at once.
    data = std::make_unique<EconomyDataSet>();
    dict::Thr_Oppdrag_Nr = "99999999";  // another project shown
    AddProsjekt({.nr = P});
    AddBudsjett(P, {.konto = "21", .b2 = 1000, .gruppe = "1"});
    ASSERT_EQ(NyKontrakt(P, 1).response, 1);
    ASSERT_EQ(NyForventet(P, 1, "21", 400).response, 1);
    ASSERT_EQ(NyForventet(P, 2, "21", 100).response, 1);
    data->messages.reset();
  }
  void TearDown() override { data.reset(); }
  // The expected change as its source read it.
  changes::PendingForventet Pending(int nr) {
    EXPECT_TRUE(LesForventet(P, nr));
    return changes::PendingForventet{FOR, 7};
  }
  SaveResult NewLine(double belop, const changes::PendingForventet& t) {
    K_L.clear();
    K_L.OPPDRAG_NR = P;
    K_L.KONTRAKT_NR = 1;
    K_L.KONTO_NR = "21";
    K_L.BELOP = belop;
    dict::Kontr_LRecord opening = K_L;
    // The opening copy differs from the buffer only in its amount, as if the user had typed the
    // amount into a primed form.
    opening.BELOP = 0.0;
    return SaveKontr_L(1, opening, &t);
  }
  std::vector<std::string> Disagreements() const {
    Oracle oracle(data->database(Directory::Data), data->database(Directory::Assignment));
    std::vector<std::string> out = oracle.disagreements(false);
    IntegritetOptions o;
    o.fraOppdrag = o.tilOppdrag = P;
    o.kontrollForvent = o.kontrollGruppe = true;
    const IntegritetResult r = RunIntegritetstest(o);
    // The oracle has already summed the totals, so a correction made by this run cannot hide a
    // disagreement from it. A run broken off counts as a disagreement even with no corrections.
    if (r.brokenOff || r.corrections != 0)
      out.push_back("the integrity test corrected " + std::to_string(r.corrections));
    return out;
  }
};

TEST_F(TransferSave, TheExpectedChangeGoesWithItsLineOrNothingIsSaved) {
  struct Case {
    const char* name;
    std::function<void()> meanwhile;  // another station, after the hand-over
    int response;
    bool lineSaved;
    std::vector<int> expectedLeft;  // expected changes still on file
    // The two changes start at 400 + 100 = 500. Taking the first away leaves 100; raising it to
    // 450 gives 550, which must survive the refused save.
    int32_t budForventet;           // BUD:FORVENTET and PRO:FORVENTET after
    std::vector<std::string> said;
  } cases[] = {
      {"unchanged: deleted with the line", [] {}, 1, true, {2}, 100, {}},
      {"changed by another station: neither saved",
       [this] { ASSERT_EQ(EndreForventet(P, 1, false, [] { FOR.BELOP = 450; }).response, 1); }, 2, false,
       {1, 2}, 550, {"Forventet endring er endret av en annen bruker!"}},
      {"deleted by another station: the line alone",
       [this] { ASSERT_EQ(SlettForventet(P, 1).response, 1); }, 1, true, {2}, 100,
       {"Kan ikke slette forventetposten! Den kan allerede være slettet."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    // Must be read before the other station acts, or the save would have no outdated version to
    // detect.
    const changes::PendingForventet t = Pending(1);
    c.meanwhile();
    data->messages.reset();
    const SaveResult r = NewLine(400, t);
    EXPECT_EQ(r.response, c.response);
    // Checked whatever the response: in the last case the line is saved and a message is still
    // shown.
    EXPECT_EQ(data->said(), c.said);
    if (c.response != 1) { EXPECT_EQ(budget::Upkeep().code, store::RecordChangedErr); }
    EXPECT_EQ(LesKontr_L(P, 1, "21"), c.lineSaved);
    std::vector<int> left;
    for (int nr : {1, 2})
      if (LesForventet(P, nr)) left.push_back(nr);
    EXPECT_EQ(left, c.expectedLeft);
    EXPECT_EQ(Budsjett(P, "21").FORVENTET, c.budForventet);
    EXPECT_EQ(Prosjekt(P).FORVENTET, c.budForventet);
    EXPECT_EQ(Budsjett(P, "21").KONTRAKT, c.lineSaved ? 400 : 0);
    EXPECT_EQ(Prosjekt(P).KONTRAKT, c.lineSaved ? 400 : 0);
    EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace tav::contracts
