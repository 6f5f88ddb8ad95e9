// An expected change dragged from its real sources onto the contract form's
// line list: the line form opens primed from it, shows the budget the
// expected amount leaves free, and its save takes the expected change away.
#include <optional>

#include "budget/windows.h"
#include "changes/transfer.h"
#include "changes/windows.h"
#include "contracts/contract_windows.h"

namespace fwtest {
namespace {

class TransferDropTest : public ContractWindowTest {
 protected:
  void SetUp() override {
    ContractWindowTest::SetUp();
    Open(OPP);
    fw::RegisterProcedure("TransferForventet", tav::changes::TransferForventet);
    tav::changes::PendingTransfer = std::optional<tav::changes::PendingForventet>();
  }
  void TearDown() override {
    fw::RegisterProcedure("TransferForventet", {});
    tav::changes::PendingTransfer = std::optional<tav::changes::PendingForventet>();
    ContractWindowTest::TearDown();
  }
  // The project's line 21 (budget 1000) holds expected change 1 of 900
  // (or the amounts given).
  static void Data(const char* nr, int forventet = 900, int belop = 900) {
    AddProject(nr);
    AddBudget(nr, "21", 1000, forventet);
    AddParty(nr, "P1");
    AddKontrakt(nr, 1);
    FOR.clear();
    FOR.OPPDRAG_NR = nr;
    FOR.FORVENTET_NR = 1;
    FOR.KONTO_NR = "21";
    FOR.KONTRAKT_NR = 1;
    FOR.BELOP = belop;
    FOR.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
};

TEST_F(TransferDropTest, TheDroppedExpectedChangeGoesWithTheSavedLine) {
  struct Case {
    const char* source;  // the dragging window
    const char* project;
    std::function<void()> start;
    const char* caption;
    const char* tab;  // "" none
    const char* list;
  } cases[] = {
      {"expected-change browse", "100", [] { tav::changes::BrowseForventet(); }, "Forventede endringer", "",
       "BROWSE_1"},
      {"budget table", "101", [] { tav::budget::BrowseBudsjett(); }, "Tabell Budsjett", "TAB_FORVENTET",
       "LIST_FOR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Data(c.project);
    Outcome out;
    Win k = CallKontrakt(out, fw::kChange, c.project, 1);
    drv->chooseTab(k, "LINJERTAB");
    GLO_OPPDRAG_NR = c.project;
    tav::START(c.start);
    Win src = drv->waitWindow(c.caption);
    if (*c.tab) drv->chooseTab(src, c.tab);
    drv->drag(src, c.list, 1, k, "BROWSE_2");
    // The source asks (during the drag, or beside the opening line form).
    Answer("Ønskerdu å slette forventetbeløpet?", Button_Yes);
    Win line = drv->waitWindow("Kontrakt nr: [1 - Grunnarbeid]");
    EXPECT_EQ(drv->value(line, "K_L_KONTO_NR"), "21");
    drv->set(line, "K_L_BELOP", "900");
    // The 900 leaving the expected total makes room for the line.
    EXPECT_EQ(Trim(drv->value(line, "LOC_DISPONIBELTBUDSJETT")), "100");
    EXPECT_TRUE(drv->hidden(line, "IMAGE1"));
    drv->press(line, "OK");
    drv->waitClosed(line);
    drv->press(k, "OK");
    drv->waitClosed(k);
    Finish(out);
    drv->press(src, "CLOSE");
    drv->waitClosed(src);

    FOR.OPPDRAG_NR = c.project;
    FOR.FORVENTET_NR = 1;
    FOR.get(FOR.FORVENTET_KEY);
    EXPECT_NE(st::errorCode(), 0) << "the expected change is still there";
    BUD.OPPDRAG_NR = c.project;
    BUD.KONTO_NR = "21";
    BUD.get(BUD.BUDSJETT_KEY);
    EXPECT_EQ(BUD.FORVENTET.get(), 0);
    EXPECT_EQ(BUD.KONTRAKT.get(), 900);
    PRO.OPPDRAG_NR = c.project;
    PRO.get(PRO.PROSJEKT_KEY);
    EXPECT_EQ(PRO.FORVENTET.get(), 0);
    EXPECT_EQ(OracleSays(), std::vector<std::string>{});
  }
}

// The line's expected amount less the expected change leaving with it can
// lie past what a LONG holds (an expected amount set by hand on the budget
// line): the available budget is shown whole, never wrapped.
TEST_F(TransferDropTest, TheAvailableBudgetPastTheRangeOfALongIsShownWhole) {
  struct Case {
    int forventet, belop;
    const char* primed;  // with the line's amount primed from the expected change
    const char* none;    // with the line's amount typed as 0
  } cases[] = {
      {2000000000, -2000000000, "-1.999.999.000", "-3.999.999.000"},
      {-2000000000, 2000000000, "2.000.001.000", "4.000.001.000"},
  };
  int n = 100;
  for (const Case& c : cases) {
    const std::string nr = std::to_string(n++);
    SCOPED_TRACE(nr);
    Data(nr.c_str(), c.forventet, c.belop);
    Outcome out;
    Win k = CallKontrakt(out, fw::kChange, nr.c_str(), 1);
    drv->chooseTab(k, "LINJERTAB");
    GLO_OPPDRAG_NR = nr;
    tav::START([] { tav::changes::BrowseForventet(); });
    Win src = drv->waitWindow("Forventede endringer");
    drv->drag(src, "BROWSE_1", 1, k, "BROWSE_2");
    Answer("Ønskerdu å slette forventetbeløpet?", Button_Yes);
    Win line = drv->waitWindow("Kontrakt nr: [1 - Grunnarbeid]");
    EXPECT_EQ(Trim(drv->value(line, "LOC_DISPONIBELTBUDSJETT")), c.primed);
    drv->set(line, "K_L_BELOP", "0");
    EXPECT_EQ(Trim(drv->value(line, "LOC_DISPONIBELTBUDSJETT")), c.none);
    EXPECT_EQ(drv->hidden(line, "IMAGE1"), c.none[0] != '-');
    drv->press(line, "CANCEL");
    drv->waitClosed(line);
    drv->press(k, "CANCEL");
    drv->waitClosed(k);
    Finish(out);
    drv->press(src, "CLOSE");
    drv->waitClosed(src);
  }
}

}  // namespace
}  // namespace fwtest
