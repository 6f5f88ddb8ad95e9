// The project report workbook: one row per project of the range, the
// expected amounts VAT-adjusted per budget line, and the paid invoices.
#include "dictionary/shared.h"
#include "reports/export_fixture.h"
#include "reports/exports.h"
#include "reports/office_templates.h"

namespace reports_testing {
namespace {

using tav::reports::ExportProsjektrapport;

class ProsjektrapportTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    DAT.DATASETT_NAVN = "Byggeprosjekter AS";
    tav::dict::PutDatasettInForce();
    // 24001001: stored totals, budget lines with every VAT case, invoices.
    Project("24001001", "Skolen", "Tilbygg");
    PRO.STYRINGSMAAL = 1000.5;
    PRO.KOSTNADSRAMME = 5000;
    PRO.KONTRAKT = 3000.25;
    PRO.FAKTURA = 150.75;
    Add(PRO);
    Line("10", 0, true, false, 25);   // changes counted, input VAT
    Line("20", 200, false, true, 25);  // its own expected amount hides its changes; output VAT
    Line("30", 0, true, true, 10);     // both steps, each cut
    Line("95", 500, false, false, 25); // the input-VAT line: skipped
    Line("97", 7, false, false, 0);    // the levy line counts like any other
    Change("10", 101, 1);           // 126.25 -> 126 with contract
    Change("10", 33, 0);            // 41.25 -> 41 without
    Change("20", 999, 0);           // hidden
    Change("30", 99, 0);            // 108.9 -> 108, then 97.2 -> 97
    Change("40", 1000, 1);          // no budget line: not counted
    Invoice(1, 100.75, true);          // paid: 100
    Invoice(2, 50.5, true);            // paid: 150
    Invoice(3, 70, false);
    // 24001002: no assignment, nothing under it.
    Project("24001002", "", "");
    Add(PRO);
    Project("24001003");
    PRO.KONTRAKT = -12.5;
    Add(PRO);
  }
  static void Line(const std::string& konto, int32_t forventet, bool inn, bool ut, double sats) {
    BUD.clear();
    BUD.OPPDRAG_NR = PRO.OPPDRAG_NR;
    BUD.KONTO_NR = konto;
    BUD.FORVENTET = forventet;
    BUD.AVG_MVA_INN = inn;
    BUD.AVG_MVA_UT = ut;
    BUD.AVG_MVA_SATS = sats;
    Add(BUD);
  }
  static void Change(const std::string& konto, int32_t belop, int kontrakt) {
    static int nr = 0;
    FOR.clear();
    FOR.OPPDRAG_NR = PRO.OPPDRAG_NR;
    FOR.KONTO_NR = konto;
    FOR.FORVENTET_NR = ++nr;
    FOR.KONTRAKT_NR = kontrakt;
    FOR.KONTRAKT = kontrakt != 0;
    FOR.BELOP = belop;
    Add(FOR);
  }
  static void Invoice(int bilag, double sum, bool paid) {
    FAK.clear();
    FAK.OPPDRAG_NR = PRO.OPPDRAG_NR;
    FAK.BILAG_NR = bilag;
    FAK.SUM = sum;
    FAK.BET_DATO = paid ? 80000 : 0;
    Add(FAK);
  }
  void Run(const std::string& from, const std::string& to, const std::string& name) {
    Start(ExportProsjektrapport, from, to);
    Save(name);
    Finish();
    Read(name);
  }
};

TEST_F(ProsjektrapportTest, RowsOfTheRangeWithTheirSums) {
  Run("24001001", "24001002", "r.xlsx");
  EXPECT_EQ(At(1, 1), "Byggeprosjekter AS");
  EXPECT_EQ(At(3, 1), "Prosjekt");  // the template's headings stay
  // The stored fields, read by plain SQL.
  auto stored = Sql("SELECT p.OPPDRAG_NR, IFNULL(o.STED,''), IFNULL(o.SAK,''), p.STYRINGSMAAL, p.KOSTNADSRAMME, "
                    "p.KONTRAKT, p.FAKTURA FROM opp.Prosjekt p LEFT JOIN opp.Oppdrag o ON o.OPPDRAG_NR = "
                    "p.OPPDRAG_NR WHERE p.OPPDRAG_NR <= '24001002' ORDER BY p.OPPDRAG_NR");
  ASSERT_EQ(stored.size(), 2u);
  auto whole = [](const std::string& v) {
    const double d = std::stod(v);
    const long r = std::lround(d);  // halves away from zero
    return r == 0 ? std::string() : std::to_string(r);
  };
  for (size_t i = 0; i < stored.size(); ++i) {
    const int row = 4 + static_cast<int>(i);
    const auto& s = stored[i];
    const std::string r = std::to_string(row);
    EXPECT_EQ(At(row, 1), s[0] + "-" + s[1] + "/" + s[2]);
    EXPECT_EQ(At(row, 2), whole(s[3]));
    EXPECT_EQ(At(row, 4), whole(s[4]));
    EXPECT_EQ(At(row, 5), whole(s[5]));
    EXPECT_EQ(At(row, 10), whole(s[6]));
    EXPECT_EQ(Cell(row, 3).formula, "D" + r + "-B" + r);
    EXPECT_EQ(Cell(row, 9).formula, "E" + r + "+F" + r + "+G" + r);
    EXPECT_EQ(At(row, 8), "");
    if (!At(row, 2).empty()) { EXPECT_EQ(Cell(row, 2).format, "0"); }
  }
  // Expected amounts and paid invoices as the notes in SetUp add them up.
  EXPECT_EQ(At(4, 6), "126");
  EXPECT_EQ(At(4, 7), "295");
  EXPECT_EQ(At(4, 11), "150");
  EXPECT_EQ(At(4, 3), "3999");   // 5000 - 1001
  EXPECT_EQ(At(4, 9), "3421");   // 3000 + 126 + 295
  // A project with nothing: empty sums, the formulas all the same.
  EXPECT_EQ(At(5, 1), "24001002-/");
  for (int c : {2, 4, 5, 6, 7, 10, 11}) EXPECT_EQ(At(5, c), "") << c;
  EXPECT_EQ(At(5, 3), "0");
  EXPECT_EQ(At(6, 1), "");  // past the range
  EXPECT_EQ(Opened(), std::vector<std::string>{Out("r.xlsx")});
}

TEST_F(ProsjektrapportTest, ABlankEndRunsToTheLastProjectAndNegativesKeepTheirSign) {
  Run("24001002", "", "all.xlsx");
  EXPECT_EQ(At(4, 1), "24001002-/");
  EXPECT_EQ(At(5, 1), "24001003-Sted/Sak");
  EXPECT_EQ(At(5, 5), "-13");  // -12.5 rounds away from zero
  EXPECT_EQ(At(5, 9), "-13");
}

TEST_F(ProsjektrapportTest, DefaultNameInTheDocumentDirectoryAndCancelWritesNothing) {
  Start(ExportProsjektrapport, "24001001", "24001001");
  const std::string start = Save(std::nullopt);
  Finish();
  EXPECT_EQ(start.rfind(root + "/dok/Prosjektrapport ", 0), 0u) << start;
  EXPECT_EQ(start.size(), (root + "/dok/Prosjektrapport 261212.xlsx").size());
  EXPECT_TRUE(Opened().empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root + "/dok"), {}), 0);
  // The template was made in the program directory for the export.
  EXPECT_TRUE(std::filesystem::exists(root + "/program/$prosjektrapport.xlsx"));
}

}  // namespace
}  // namespace reports_testing
