// The economy overviews for a period: what counts up to the chosen period
// and in it, footers that print "0" where the others print blank, each
// account group's own total, and the period that must be chosen.
#include "okonomi_fixture.h"

namespace fwtest {
namespace {

namespace rp = tav::reports;

class ReportOkonomiPeriodeTest : public OkonomiTest {
 protected:
  void SetUp() override {
    OkonomiTest::SetUp();
    Build("9500", "9600");
  }
  void TearDown() override {
    GLO_B_P_AAR = "";
    GLO_B_P_PERIODE = 0;
    OkonomiTest::TearDown();
  }
  // Columns 5 to 8 of account 2100's line with the period chosen.
  std::vector<std::string> PeriodColumns(const char* aar, int periode) {
    GLO_B_P_AAR = aar;
    GLO_B_P_PERIODE = periode;
    print::RecordingPreview local;
    Run(rp::ReportOkonomiPeriode);
    if (local.shown().size() != 1u) return {"<no preview>"};
    const auto line = LineOf(local.shown()[0].document, "Grunnarbeid");
    // account, text, 1, 2, 3, 4, then the period columns
    return std::vector<std::string>(line.begin() + std::min<size_t>(6, line.size()), line.end());
  }
  // The period rows of 2100 summed with plain SQL.
  std::string Up(const char* col, const std::string& where) {
    return Shown("@N-14.B", Sql(std::string("SELECT IFNULL(SUM(") + col +
                                "),0) FROM Budsjett_Perioder WHERE KONTO_NR = '2100' AND " + where));
  }
};

TEST_F(ReportOkonomiPeriodeTest, TheChosenPeriodAndEverythingBeforeItCount) {
  struct Case {
    const char* aar;
    int periode;
    std::string thisPeriod, upTo;  // SQL conditions
  };
  for (const Case& c : {Case{"2024", 3, "AAR = '2024' AND PERIODE = 3", "AAR < '2024' OR (AAR = '2024' AND PERIODE <= 3)"},
                        Case{"2024", 2, "0", "AAR < '2024' OR (AAR = '2024' AND PERIODE <= 2)"},
                        Case{"2026", 1, "0", "1"}}) {
    SCOPED_TRACE(std::string(c.aar) + "/" + std::to_string(c.periode));
    const double b = Sql("SELECT IFNULL(SUM(BUDSJETT_2),0) FROM Budsjett_Perioder WHERE KONTO_NR='2100' AND (" + c.upTo + ")");
    const double p = Sql("SELECT IFNULL(SUM(PAALOPT),0) FROM Budsjett_Perioder WHERE KONTO_NR='2100' AND (" + c.upTo + ")");
    EXPECT_EQ(PeriodColumns(c.aar, c.periode),
              Printed({Up("BUDSJETT_2", c.thisPeriod), Up("PAALOPT", c.thisPeriod), Shown("@N-14.B", b),
                       Shown("@N-14.B", p), Shown("@N-14.B", b - p)}));
  }
}

TEST_F(ReportOkonomiPeriodeTest, FooterColumnsThreeAndNinePrintZero) {
  GLO_B_P_AAR = "2024";
  GLO_B_P_PERIODE = 3;
  Run(rp::ReportOkonomiPeriode);
  const print::Document d = Only();
  // "4" has one line, all of whose amounts are 0; its text comes from "2".
  EXPECT_EQ(LineOf(d, "Sum", 2), (std::vector<std::string>{"Sum", "4", "Bygg", "0", "0"}));
  EXPECT_EQ(LineOf(d, "Elektro"), (std::vector<std::string>{"4100", "Elektro"}));
  EXPECT_EQ(LineOf(d, "Anleggskostnad").at(1), Shown("@N-14.B", Sql("SELECT SUM(BUDSJETT_2) FROM Budsjett")));
  EXPECT_EQ(LineOf(d, "Periode:"), (std::vector<std::string>{"Prosjekt:", "24001001", "Skolen - Tilbygg", "Periode:",
                                                             "2024", "-", "3"}));
}

TEST_F(ReportOkonomiPeriodeTest, EachAccountGroupLineIsTheGroupsOwnTotal) {
  GLO_B_P_AAR = "2024";
  GLO_B_P_PERIODE = 3;
  Run(rp::ReportOkonomiPeriodeKontogruppe);
  const print::Document d = Only();
  EXPECT_EQ(LineOf(d, "Bygningsmessig").at(1), Shown("@N-14.B", 150000));
  EXPECT_EQ(LineOf(d, "VVS").at(1), Shown("@N-14.B", 20000));
  EXPECT_EQ(LineOf(d, "Anleggskostnad").at(1), Shown("@N-14.B", 170000));
}

TEST_F(ReportOkonomiPeriodeTest, WithoutAChosenPeriodItSaysSoAndShowsNothing) {
  for (auto [aar, periode] : {std::pair{"", 3}, {"2024", 0}}) {
    GLO_B_P_AAR = aar;
    GLO_B_P_PERIODE = periode;
    Run(rp::ReportOkonomiPeriode, "24001001", [&] { Answer("Obs! Det må velges en periode,", ui::Button::Ok); });
  }
  EXPECT_TRUE(previews.shown().empty());
}

}  // namespace
}  // namespace fwtest
