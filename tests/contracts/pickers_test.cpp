// The contract and contract-line pickers: where they open, what tabs and
// filters list, and what they hand back.
#include "contracts/contract_windows.h"

namespace fwtest {
namespace {

class PickersTest : public ContractWindowTest {
 protected:
  // Project 100 with contracts 1..30 (the even ones of party P2
  // "Nordbygg AS", contract 30 of a party not on file), project 200 with
  // contract 12.
  void Contracts() {
    AddProject("100");
    AddProject("200");
    AddParty("100", "P1", "Alfa AS");
    AddParty("100", "P2", "Nordbygg AS");
    for (int k = 1; k <= 30; ++k) AddKontrakt("100", k, k == 30 ? "PX" : (k % 2 ? "P1" : "P2"), "Arbeid");
    AddKontrakt("200", 12, "P1", "Annet prosjekt");
  }
  struct Picked {
    int response = -1;
    int kontrakt = -1;
    std::string part;
  };
  Win OpenKontrakt(Outcome& out, Picked& picked, int start) {
    out.done = false;
    out.awaited = true;
    tav::START([&out, &picked, start] {
      Thr_Oppdrag_Nr = "100";
      OpenDataFile(KON);
      KON.clear();
      KON.KONTRAKT_NR = start;
      Thr_Request = fw::kSelect;
      tav::contracts::SelectKontrakt();
      picked.response = Thr_Response;
      picked.kontrakt = KON.KONTRAKT_NR.get();
      picked.part = K_P.KONTR_PART.clip();
      out.done = true;
    });
    return drv->waitWindow("Tabell kontrakter");
  }
  std::vector<std::string> Numbers(Win w) {
    std::vector<std::string> out;
    for (const std::string& s : Column(w, "BROWSE_1")) out.push_back(Trim(s));
    return out;
  }
  static std::vector<std::string> Range(int from, int to) {
    std::vector<std::string> out;
    for (int k = from; k <= to; ++k) out.push_back(std::to_string(k));
    return out;
  }
};

TEST_F(PickersTest, TheContractPickerOpensWhereTheCallerStandsAndFiltersOverTheParty) {
  Contracts();
  struct Case {
    const char* name;
    int start;
    const char* filter;   // typed after opening ("" none)
    const char* tab;      // chosen after opening ("" none)
    std::vector<std::string> rows;
    const char* current;  // highlighted contract
  } cases[] = {
      {"at the caller's number", 5, "", "", Range(5, 14), "5"},
      {"near the end the page is topped up", 29, "", "", Range(21, 30), "29"},
      {"0: the first contract", 0, "", "", Range(1, 10), "1"},
      {"the party's name through the join", 0, "nord", "", {"2", "4", "6", "8", "10", "12", "14", "16", "18", "20"}, "2"},
      {"numbers are not text", 0, "12", "", {}, "<none>"},
      {"the project number is text", 0, "100", "", Range(1, 10), "1"},
      {"the party tab keeps the row", 7, "", "TAB_PART", {"7", "9", "11", "13", "15", "17", "19", "21", "23", "25"}, "7"},
  };
  for (const Case& c : cases) {
    Picked picked;
    Outcome out;  // last: it waits for the window thread's writes
    Win w = OpenKontrakt(out, picked, c.start);
    EXPECT_EQ(drv->value(w, "OPP_STED"), "Bergen") << c.name;
    if (*c.filter) drv->set(w, "LOC_FILTER", c.filter);
    if (*c.tab) drv->chooseTab(w, c.tab);
    EXPECT_EQ(Numbers(w), c.rows) << c.name;
    EXPECT_EQ(Trim(Current(w, "BROWSE_1")), c.current) << c.name;
    Close(w, out);
    EXPECT_EQ(picked.response, fw::kCancelled) << c.name;
  }
  // Velg hands back the contract and its party; a missing party is blank.
  for (auto [start, party] : {std::pair{4, "Nordbygg AS"}, std::pair{30, ""}}) {
    Picked picked;
    Outcome out;  // last: it waits for the window thread's writes
    Win w = OpenKontrakt(out, picked, start);
    EXPECT_EQ(drv->rows(w, "BROWSE_1")[static_cast<size_t>(drv->selected(w, "BROWSE_1") - 1)][3], party);
    drv->press(w, "SELECT_2");
    drv->waitClosed(w);
    Finish(out);
    EXPECT_EQ(picked.response, fw::kCompleted);
    EXPECT_EQ(picked.kontrakt, start);
    EXPECT_EQ(picked.part, party);
  }
}

TEST_F(PickersTest, TheContractLinePickerListsTheContractsLinesWithWhatIsLeftToInvoice) {
  AddProject("100");
  AddParty("100", "P1");
  AddKontrakt("100", 1);
  AddKontrakt("100", 2);
  AddBudget("100", "2310", 1000);
  END.clear();
  END.OPPDRAG_NR = "100";
  END.ENDRING_NR = 7;
  END.EKSTERNT_NR = "E7";
  END.TEKST = "Tillegg";
  END.add();
  AddLineRaw("100", 1, "2310", 500, 620);
  AddLineRaw("100", 1, "4100", 300, 0, 7);
  AddLineRaw("100", 2, "2310", 999, 0);
  std::string chosen;
  int response = -1;
  Outcome out;  // last, so it waits for the thread before the others go
  out.awaited = true;
  tav::START([&] {
    Thr_Oppdrag_Nr = "100";
    OpenDataFile(KON);
    KON.OPPDRAG_NR = "100";
    KON.KONTRAKT_NR = 1;
    KON.get(KON.KONTR_KEY);
    F_L.clear();
    F_L.KONTRAKT_NR = 1;
    K_L.clear();
    K_L.KONTO_NR = "3";
    Thr_Request = fw::kSelect;
    tav::contracts::SelectKontr_L();
    response = Thr_Response;
    chosen = K_L.KONTO_NR.clip() + "/" + std::to_string(K_L.ENDRING_NR.get());
    out.done = true;
  });
  Win w = drv->waitWindow("Kontraktskonti [kontrakt 1]");
  auto rows = drv->rows(w, "LIST");
  for (auto& r : rows)
    for (auto& cell : r) cell = Trim(cell);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"2310", "0", "", "Konto 2310", "", "", "", "", "", "-120,00", "500,00"}));
  EXPECT_EQ(rows[1][1], "7");
  EXPECT_EQ(rows[1][2], "E7");
  EXPECT_EQ(rows[1][4], "Tillegg");
  EXPECT_EQ(rows[1][3], "");  // no budget line for 4100
  const auto& cells = drv->control(w, "LIST").list.rows;
  for (int c : {1, 2, 4}) EXPECT_EQ(cells[1][c].fg, ui::rgb(255, 0, 0)) << c;
  // "Fakturerbart" stands left: a number padded to its picture's width
  // would stand flush right whatever its column says.
  const ui::Field& fakturerbart = drv->control(w, "LIST").list.format.fields[9];
  EXPECT_EQ(fakturerbart.heading, "Fakturerbart");
  EXPECT_EQ(fakturerbart.align, ui::Align::Left);
  EXPECT_EQ(cells[0][9].text, "-120,00");
  // Account 3 sorts before 4100: the list opens there.
  EXPECT_EQ(Current(w, "LIST"), "4100");
  drv->press(w, "SELECT");
  drv->waitClosed(w);
  Finish(out);
  EXPECT_EQ(response, fw::kCompleted);
  EXPECT_EQ(chosen, "4100/7");
}

}  // namespace
}  // namespace fwtest
