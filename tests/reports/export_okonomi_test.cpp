// The economy overview workbook: a row per budget line with its contract
// and change sums, the VAT lines taking the VAT of the change lines before
// them, the project's row below, and Cancel.
#include "dictionary/shared.h"
#include "reports/export_fixture.h"
#include "reports/exports.h"

namespace reports_testing {
namespace {

using tav::reports::ExportOkonomi;

class OkonomiTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    DAT.DATASETT_NAVN = "Byggeprosjekter AS";
    tav::dict::PutDatasettInForce();
    Project("24002001", "Hallen", "Ny hall");
  }
  static void Line(const std::string& konto, bool inn, bool ut, double sats, int32_t b2 = 0, double kontrakt = 0,
                   int32_t forventet = 0, double fakturert = 0) {
    BUD.clear();
    BUD.OPPDRAG_NR = PRO.OPPDRAG_NR;
    BUD.KONTO_NR = konto;
    BUD.KONTO_TEKST = "Konto " + konto;
    BUD.AVG_MVA_INN = inn;
    BUD.AVG_MVA_UT = ut;
    BUD.AVG_MVA_SATS = sats;
    BUD.BUDSJETT_2 = b2;
    BUD.KONTRAKT = kontrakt;
    BUD.FORVENTET = forventet;
    BUD.FAKTURERT = fakturert;
    Add(BUD);
  }
  static void ContractLine(const std::string& konto, int kontrakt, int endring, double belop, double fakturert) {
    K_L.clear();
    K_L.OPPDRAG_NR = PRO.OPPDRAG_NR;
    K_L.KONTRAKT_NR = kontrakt;
    K_L.KONTO_NR = konto;
    K_L.ENDRING = endring != 0;
    K_L.ENDRING_NR = endring;
    K_L.BELOP = belop;
    K_L.FAKTURERT = fakturert;
    Add(K_L);
  }
  Win Begin(const std::string& name) {
    Start(ExportOkonomi, PRO.OPPDRAG_NR.clip());
    Save(name);
    return drv->waitWindow("Processing Records");
  }
  void RunToEnd(Win w) {
    while (drv->isOpen(w)) drv->tick(w);
    Finish();
  }
};

TEST_F(OkonomiTest, VatLinesTakeTheVatOfTheChangeLinesBeforeThem) {
  PRO.BUDSJETT = 1500;
  PRO.KONTRAKT = 1700.25;
  PRO.FORVENTET = 100;
  PRO.FAKTURA = 900.5;
  Add(PRO);
  Line("10", true, false, 25, 1500, 1200, 100, 500);
  ContractLine("10", 1, 0, 1000, 400);
  ContractLine("10", 1, 1, 200, 100);   // input VAT 50 and 25
  Line("20", true, true, 10);
  ContractLine("20", 2, 1, 100.5, 50);  // both VAT sums: 10.05 and 5
  Line("30", true, false, 0);
  ContractLine("30", 1, 1, 300, 0);     // rate 0: no VAT
  Line("95", false, false, 0);          // the input-VAT line
  ContractLine("95", 1, 0, 60, 30);
  Line("96", false, false, 0);          // the output-VAT line
  Line("99", true, false, 25);          // sorts after the VAT lines: reaches neither
  ContractLine("99", 1, 1, 400, 40);

  Win w = Begin("o.xlsx");
  RunToEnd(w);
  EXPECT_EQ(*response, 1);
  Read("o.xlsx");
  EXPECT_EQ(At(1, 1), "Byggeprosjekter AS");
  EXPECT_EQ(At(2, 1), "Oppdrag: 24002001 - Hallen/Ny hall");
  EXPECT_EQ(At(2, 11), "Utskrevet " + tav::formatPicture("@d05.", tav::Today()));
  EXPECT_EQ(At(4, 1), "Konto");  // the template's headings

  // The budget line's own fields, read by plain SQL.
  auto lines = Sql("SELECT KONTO_NR, KONTO_TEKST, BUDSJETT_2, FORVENTET, KONTRAKT + FORVENTET, "
                   "BUDSJETT_2 - (KONTRAKT + FORVENTET), FAKTURERT FROM Budsjett WHERE OPPDRAG_NR = '24002001' "
                   "ORDER BY KONTO_NR");
  ASSERT_EQ(lines.size(), 6u);
  auto whole = [](const std::string& v) {
    const long r = std::lround(std::stod(v));
    return r == 0 ? std::string() : std::to_string(r);
  };
  auto cents = [](const std::string& v) {
    const double d = std::round(std::stod(v) * 100) / 100;
    if (d == 0) return std::string();
    std::ostringstream s;
    s << d;
    return s.str();
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const int row = 5 + static_cast<int>(i);
    const auto& l = lines[i];
    EXPECT_EQ(At(row, 1), l[0]);
    EXPECT_EQ(Cell(row, 1).type, "inlineStr");
    EXPECT_EQ(At(row, 2), l[1]);
    EXPECT_EQ(At(row, 3), whole(l[2]));
    EXPECT_EQ(At(row, 6), whole(l[3]));
    EXPECT_EQ(At(row, 7), whole(l[4]));
    EXPECT_EQ(At(row, 8), whole(l[5]));
    EXPECT_EQ(At(row, 11), cents(l[6]));
  }
  // Contract and change sums, as the notes above add them up.
  struct Sums {
    int row;
    const char *base, *changes, *invBase, *invChanges;
  } sums[] = {
      {5, "1000", "200", "400", "100"},   // 10
      {6, "", "101", "", "50"},           // 20: 100.5 rounds away from zero
      {7, "", "300", "", ""},             // 30
      {8, "-0.05", "60", "", "30"},       // 95: 60 - 60.05; VAT 50 + 10.05; invoiced 30 - (25 + 5)
      {9, "-10.05", "10", "-5", "5"},     // 96: output VAT of line 20 only
      {10, "", "400", "", "40"},          // 99
  };
  for (const Sums& s : sums) {
    EXPECT_EQ(At(s.row, 4), s.base) << s.row;
    EXPECT_EQ(At(s.row, 5), s.changes) << s.row;
    EXPECT_EQ(At(s.row, 9), s.invBase) << s.row;
    EXPECT_EQ(At(s.row, 10), s.invChanges) << s.row;
  }
  EXPECT_EQ(Cell(5, 4).format, "0.00");
  EXPECT_EQ(Cell(5, 5).format, "0");
  // The project row, from the stored totals.
  EXPECT_EQ(At(11, 1), "");
  EXPECT_EQ(At(11, 2), "Prosjektkostnad");
  EXPECT_EQ(At(11, 3), "1500");
  EXPECT_EQ(At(11, 4), "1700.25");
  EXPECT_EQ(At(11, 5), "");
  EXPECT_EQ(At(11, 6), "100");
  EXPECT_EQ(At(11, 7), "1800");
  EXPECT_EQ(At(11, 8), "-300");
  EXPECT_EQ(At(11, 9), "395");
  EXPECT_EQ(At(11, 10), "225");
  EXPECT_EQ(At(11, 11), "900.5");
  EXPECT_EQ(Opened(), std::vector<std::string>{Out("o.xlsx")});
}

TEST_F(OkonomiTest, CancelAfterTwentyFiveLinesStillWritesTheProjectRow) {
  PRO.BUDSJETT = 30;
  Add(PRO);
  for (int i = 1; i <= 30; ++i) {
    char konto[8];
    std::snprintf(konto, sizeof konto, "A%02d", i);
    Line(konto, false, false, 0, 1);
    ContractLine(konto, 1, 0, 0, 1);
  }
  Win w = Begin("c.xlsx");
  EXPECT_EQ(drv->value(w, "PROGRESS_USERSTRING"), "Lager rapport");
  drv->tick(w);  // the first line when it opened, 25 on the tick
  EXPECT_EQ(drv->value(w, "PROGRESS_PCTTEXT"), " 26% Completed");
  drv->press(w, "PROGRESS_CANCEL");
  // The workbook opens, said first to hold only part of the overview.
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.text, "Eksporten ble avbrutt. Arbeidsboka inneholder bare en del av rapporten:|" + Out("c.xlsx"));
  drv->answer(m, ui::Button::Ok);
  Finish();
  EXPECT_EQ(*response, 2);
  Read("c.xlsx");
  EXPECT_EQ(At(30, 1), "A26");
  EXPECT_EQ(At(31, 1), "");
  EXPECT_EQ(At(31, 2), "Prosjektkostnad");
  EXPECT_EQ(At(31, 3), "30");   // the stored total
  EXPECT_EQ(At(31, 9), "26");   // only the rows written
  EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(OkonomiTest, AProjectWithoutLinesGetsItsHeadingAndProjectRow) {
  Add(PRO);
  Start(ExportOkonomi, "24002001");
  Save("e.xlsx");  // the window closes as it opens
  Finish();
  EXPECT_EQ(*response, 1);
  Read("e.xlsx");
  EXPECT_EQ(At(5, 2), "Prosjektkostnad");
}

}  // namespace
}  // namespace reports_testing
