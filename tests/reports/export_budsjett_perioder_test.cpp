// The budget-by-period workbook: a block per budget line with a column per
// period, a block of sums, and the chart of one account's block.
#include "dictionary/shared.h"
#include "reports/export_fixture.h"
#include "reports/exports.h"

namespace reports_testing {
namespace {

using tav::reports::ExportBudsjettPerioder;
using tav::office::testing::readZip;

// The tests build a project with budget lines and period rows, run the export and compare cells by
// row and column. A block is eight rows: a heading, four rows of figures and three empty ones.
// Labels stand in columns 1 and 2 and the periods begin in column 3.
class BudsjettPerioderTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    DAT.DATASETT_NAVN = "Byggeprosjekter AS";
    tav::dict::PutDatasettInForce();
    // A blank account means that all budget lines are exported, with sums. A value left by another
    // test would turn the export into the one for a single account.
    GLO_KONTO_NR = "";
  }
  void TearDown() override {
    GLO_KONTO_NR = "";
    ExportTest::TearDown();
  }
  // This must be called before Line and Period, which take the project number from the PRO record
  // it leaves behind. The years run from 1 January to 31 December, so the number of periods is
  // `perYear` times the years: 12 for 2019 to 2023 gives 60.
  static void Periodised(const std::string& nr, int perYear, int firstYear, int lastYear) {
    Project(nr);
    PRO.PERIODISERT_BUDSJETT = 1;
    PRO.ANTALL_PERIODER = perYear;
    PRO.PLANLEGGING_STARTER = tav::Date(1, 1, firstYear);
    PRO.GJENNOMF_AVSLUTTES = tav::Date(12, 31, lastYear);
    Add(PRO);
  }
  static void Line(const std::string& konto) {
    BUD.clear();
    BUD.OPPDRAG_NR = PRO.OPPDRAG_NR;
    BUD.KONTO_NR = konto;
    Add(BUD);
  }
  static void Period(const std::string& konto, const std::string& aar, int periode, int32_t b1, int32_t b2,
                     int32_t paalopt, double fakturert) {
    B_P.clear();
    B_P.OPPDRAG_NR = PRO.OPPDRAG_NR;
    B_P.KONTO_NR = konto;
    B_P.AAR = aar;
    B_P.PERIODE = periode;
    B_P.BUDSJETT_1 = b1;
    B_P.BUDSJETT_2 = b2;
    B_P.PAALOPT = paalopt;
    B_P.FAKTURERT = fakturert;
    Add(B_P);
  }
  // The order matters: the file is read back after the export has finished.
  void Run(const std::string& nr, const std::string& name) {
    Start(ExportBudsjettPerioder, nr);
    Save(name);
    Finish();
    Read(name);
  }
  // `h` is the row of the block's heading. The four labels below it are also the order in which
  // the figures are checked.
  void ExpectLabels(int h, const std::string& first) {
    EXPECT_EQ(At(h, 1), first);
    EXPECT_EQ(At(h + 1, 2), "Opprinnelig budsjett:");
    EXPECT_EQ(At(h + 2, 2), "Godkjent budsjett:");
    EXPECT_EQ(At(h + 3, 2), "Påløpt:");
    EXPECT_EQ(At(h + 4, 2), "Fakturert:");
  }
  // Turns a sum from SQL into what the cell should show: rounded to a whole number, and empty for
  // zero because a zero leaves no cell. So "44.9" gives "45" and "0" gives "".
  static std::string Whole(const std::string& v) {
    const long r = std::lround(std::stod(v));
    return r == 0 ? "" : std::to_string(r);
  }
};

TEST_F(BudsjettPerioderTest, ABlockPerLineAndTheSumsPerPeriod) {
  Periodised("24004001", 4, 2019, 2019);
  Line("10");
  Line("20");
  Line("95");  // no period rows: empty cells
  Period("10", "2019", 1, 100, 110, 50, 40.4);
  Period("10", "2019", 2, 200, 220, 0, 0);
  Period("20", "2019", 1, 1, 2, 3, 4.5);
  Period("20", "2019", 4, 7, 8, 9, 10);
  Run("24004001", "p.xlsx");
  EXPECT_EQ(At(1, 1), "Byggeprosjekter AS");
  EXPECT_EQ(At(2, 1), "Oppdrag: 24004001 -");
  // The first column is for a blank year and period 0, which has no rows in this test. The others
  // are the four periods of 2019.
  const std::vector<std::string> headings = {"    -", "2019-1", "2019-2", "2019-3", "2019-4"};
  struct Block {
    int h;
    std::string first, konto;
  } blocks[] = {{4, "Budsjett kto: 10", "10"}, {12, "Budsjett kto: 20", "20"},
                {20, "Budsjett kto: 95", "95"}, {28, "Sum:", ""}};
  for (const Block& b : blocks) {
    SCOPED_TRACE(b.first);
    ExpectLabels(b.h, b.first);
    for (size_t i = 0; i < headings.size(); ++i) {
      const int c = 3 + static_cast<int>(i);
      EXPECT_EQ(At(b.h, c), headings[i]);
      // The values of the block, or the sums over every line, by plain SQL.
      std::string where = "OPPDRAG_NR = '24004001' AND AAR = '" + std::string(tav::clipView(headings[i].substr(0, 4))) +
                          "' AND PERIODE = " + std::to_string(i);
      // The block of sums has no account, so leaving out this condition adds up all the lines of
      // the project.
      if (!b.konto.empty()) where += " AND KONTO_NR = '" + b.konto + "'";
      auto s = Sql("SELECT IFNULL(SUM(BUDSJETT_1),0), IFNULL(SUM(BUDSJETT_2),0), IFNULL(SUM(PAALOPT),0), "
                   "IFNULL(SUM(FAKTURERT),0) FROM Budsjett_Perioder WHERE " + where);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(At(b.h + 1 + k, c), Whole(s[0][k])) << c << " " << k;
    }
    // Five headings fill columns 3 to 7, so column 8 must be empty.
    EXPECT_EQ(At(b.h, 8), "");
  }
  // A figure given outright, so the check does not rest on SQL alone: row 4 + 2 is the approved
  // budget and column 3 + 1 is period 1.
  EXPECT_EQ(At(6, 4), "110");
  for (int r : {9, 10, 11}) EXPECT_EQ(At(r, 2), "") << r;  // three empty rows between blocks
  EXPECT_EQ(At(32, 4), "45");   // 40.4 + 4.5 shown whole
  EXPECT_EQ(At(33, 1), "");
  // No chart is made when several accounts are exported.
  EXPECT_EQ(readZip(Out("p.xlsx")).count("xl/charts/chart1.xml"), 0u);
  EXPECT_EQ(Opened(), std::vector<std::string>{Out("p.xlsx")});
}

// Where no program opens workbooks, the user is told where the file lies
// instead of being left with nothing to show for the export.
TEST_F(BudsjettPerioderTest, WithoutAProgramForWorkbooksTheUserIsToldWhereTheFileIs) {
  Periodised("24004001", 4, 2019, 2019);
  Line("10");
  documents.noProgramFor(".xlsx");
  Start(ExportBudsjettPerioder, "24004001");
  Save("p.xlsx");
  ui::Request m = drv->waitMessage();
  EXPECT_EQ(m.text, "Fila er lagret som|" + Out("p.xlsx") + "|Det finnes ikke noe program her som kan åpne den.");
  EXPECT_EQ(m.title, "Informasjon");
  drv->answer(m, ui::Button::Ok);
  Finish();
  Read("p.xlsx");
  EXPECT_EQ(At(4, 1), "Budsjett kto: 10");
  // Nothing may be sent for opening, though the workbook itself is complete.
  EXPECT_TRUE(Opened().empty());
}

TEST_F(BudsjettPerioderTest, OneAccountGetsItsChartAndNoSums) {
  Periodised("24004001", 4, 2019, 2019);
  Line("10");
  Line("20");
  Line("30");
  Period("20", "2019", 3, 5, 6, 7, 8);
  GLO_KONTO_NR = "20";
  Run("24004001", "one.xlsx");
  // Account 20 is the second line of the project, yet its block comes first, at row 4, because the
  // other lines are left out.
  ExpectLabels(4, "Budsjett kto: 20");
  EXPECT_EQ(At(5, 6), "5");  // period 3
  EXPECT_EQ(At(10, 1), "");  // no further block, no sums
  auto zip = readZip(Out("one.xlsx"));
  ASSERT_EQ(zip.count("xl/charts/chart1.xml"), 1u);
  const std::string& chart = zip["xl/charts/chart1.xml"];
  // Columns C to G are 3 to 7: the blank period and the four of 2019. Each of the rows 5 to 8 is a
  // series, with its name in column B.
  EXPECT_NE(chart.find("$C$4:$G$4"), std::string::npos);  // the periods
  for (int r = 5; r <= 8; ++r) {
    EXPECT_NE(chart.find("$B$" + std::to_string(r)), std::string::npos) << r;  // the series' names
    EXPECT_NE(chart.find("$C$" + std::to_string(r) + ":$G$" + std::to_string(r)), std::string::npos) << r;
  }
}

TEST_F(BudsjettPerioderTest, SixtyOnePeriodsAllSummed) {
  Periodised("24004002", 12, 2019, 2023);  // 60 periods and the blank one
  Line("10");
  Line("20");
  Period("10", "2023", 12, 1, 0, 0, 0);
  Period("20", "2023", 12, 2, 0, 0, 0);
  Run("24004002", "61.xlsx");
  // The blank period takes column 3, so period 60 lands in 3 + 60 = 63 and column 64 is empty.
  EXPECT_EQ(At(4, 63), "2023-12");
  EXPECT_EQ(At(4, 64), "");
  EXPECT_EQ(At(20, 63), "2023-12");
  // With two lines the sums begin at row 20. The last period holds 1 and 2, so its sum is 3, which
  // would be missing if the summing stopped short of the final column.
  EXPECT_EQ(At(21, 63), "3");
}

TEST_F(BudsjettPerioderTest, WithoutPeriodsBlocksHaveTheirLabelsOnly) {
  // The project is stored without the periodised switch or any number of periods, so there are no
  // period columns.
  Project("24004003");
  Add(PRO);
  Line("10");
  Line("20");
  GLO_KONTO_NR = "10";
  Run("24004003", "none.xlsx");
  ExpectLabels(4, "Budsjett kto: 10");
  EXPECT_EQ(At(4, 3), "");
  // A single account is not enough for a chart: without periods there is nothing to plot.
  EXPECT_EQ(readZip(Out("none.xlsx")).count("xl/charts/chart1.xml"), 0u);
  GLO_KONTO_NR = "";
  Run("24004003", "none2.xlsx");
  ExpectLabels(4, "Budsjett kto: 10");
  ExpectLabels(12, "Budsjett kto: 20");
  ExpectLabels(20, "Sum:");
}

}  // namespace
}  // namespace reports_testing
