// The economy overviews by account: each column of a row and of the
// footers against the contract lines and stored totals summed with plain
// SQL, the change orders' VAT moved onto the VAT account, sums that start
// again per first account character, and the account-group lines as
// running totals.
#include "okonomi_fixture.h"

namespace fwtest {
namespace {

namespace rp = tav::reports;

const char* kA = "@N-12.B";
const char* kDec = "@N-15`2B";

class ReportOkonomiTest : public OkonomiTest {
 protected:
  double KlSum(const std::string& konto, const char* col, int endring) {
    return Sql(std::string("SELECT IFNULL(SUM(") + col + "),0) FROM Kontr_L WHERE KONTO_NR='" + konto +
               "' AND (ENDRING <> 0) = " + std::to_string(endring));
  }
  // The change orders' input VAT over the lines of flagged budget lines.
  double ChangeVat(const char* col) {
    return Sql(std::string("SELECT IFNULL(SUM(k.") + col +
               " * b.AVG_MVA_SATS / 100),0) FROM Kontr_L k JOIN Budsjett b ON b.OPPDRAG_NR = k.OPPDRAG_NR AND "
               "b.KONTO_NR = k.KONTO_NR WHERE k.ENDRING <> 0 AND b.AVG_MVA_INN <> 0");
  }
  void CheckColumns(const std::string& inn, const std::string& ut, bool outputLast);
};

// Every column of a row and of the footers; `outputLast`: the output VAT's
// move comes after the input VAT's on the same account and replaces C and H.
void ReportOkonomiTest::CheckColumns(const std::string& inn, const std::string& ut, bool outputLast) {
  {
    Build(inn, ut);
    Run(rp::ReportOkonomi);
    ASSERT_EQ(previews.shown().size(), 1u);
    const print::Document d = previews.shown()[0].document;
    EXPECT_EQ(d.orientation, print::Orientation::Landscape);
    // An ordinary line: B and G ordinary lines, C and H change orders, E
    // from the stored totals.
    const double e2100 = Sql("SELECT KONTRAKT + FORVENTET FROM Budsjett WHERE KONTO_NR='2100'");
    EXPECT_EQ(LineOf(d, "Grunnarbeid"),
              Printed({"2100", "Grunnarbeid", Shown(kA, 100000), Shown(kDec, KlSum("2100", "BELOP", 0)),
                       Shown("@n-17`2B", KlSum("2100", "BELOP", 1)), Shown(kA, 10000), Shown("@n-14.B", e2100),
                       Shown("@N-14.B", 100000 - e2100), Shown(kDec, KlSum("2100", "FAKTURERT", 0)),
                       Shown("@N-17`2B", KlSum("2100", "FAKTURERT", 1)),
                       Shown("@N-17`2B", Sql("SELECT FAKTURERT FROM Budsjett WHERE KONTO_NR='2100'"))}));
    // The VAT account: its contract line less the change orders' VAT in B
    // and G, that VAT in C and H (none of output VAT when it comes last).
    const double ci = outputLast ? 0 : ChangeVat("BELOP"), fi = outputLast ? 0 : ChangeVat("FAKTURERT");
    const double e9500 = Sql("SELECT KONTRAKT + FORVENTET FROM Budsjett WHERE KONTO_NR='9500'");
    EXPECT_EQ(LineOf(d, "Inngående mva"),
              Printed({"9500", "Inngående mva", Shown(kDec, KlSum("9500", "BELOP", 0) - ChangeVat("BELOP")),
                       Shown("@n-17`2B", ci), Shown("@n-14.B", e9500), Shown("@N-14.B", -e9500),
                       Shown(kDec, KlSum("9500", "FAKTURERT", 0) - ChangeVat("FAKTURERT")),
                       Shown("@N-17`2B", fi),
                       Shown("@N-17`2B", Sql("SELECT FAKTURERT FROM Budsjett WHERE KONTO_NR='9500'"))}));
    // Sums per first account character start again; "3" has no heading
    // account and carries the text of "2".
    const auto sum2 = LineOf(d, "Sum", 1);  // the first is the heading over column I
    ASSERT_GE(sum2.size(), 4u);
    EXPECT_EQ((std::vector<std::string>(sum2.begin(), sum2.begin() + 4)),
              (std::vector<std::string>{"Sum", "2", "Bygg",
                                        Shown("@N-14.B", Sql("SELECT SUM(BUDSJETT_2) FROM Budsjett WHERE KONTO_NR LIKE '2%'"))}));
    const auto sum3 = LineOf(d, "Sum", 2);
    ASSERT_GE(sum3.size(), 4u);
    EXPECT_EQ((std::vector<std::string>(sum3.begin(), sum3.begin() + 4)),
              (std::vector<std::string>{"Sum", "3", "Bygg", Shown("@N-14.B", 20000)}));
    // The project's cost: every column over the whole project.
    const double b = Sql("SELECT SUM(BELOP) FROM Kontr_L WHERE ENDRING = 0") - ChangeVat("BELOP");
    const double cc = Sql("SELECT SUM(BELOP) FROM Kontr_L WHERE ENDRING <> 0 AND KONTO_NR <> '9500'") + ci;
    const double e = Sql("SELECT SUM(KONTRAKT + FORVENTET) FROM Budsjett");
    const double g = Sql("SELECT SUM(FAKTURERT) FROM Kontr_L WHERE ENDRING = 0") - ChangeVat("FAKTURERT");
    const double h = Sql("SELECT SUM(FAKTURERT) FROM Kontr_L WHERE ENDRING <> 0") + fi;
    EXPECT_EQ(LineOf(d, "Prosjektkostnad"),
              Printed({"Prosjektkostnad", Shown("@N-14.B", Sql("SELECT SUM(BUDSJETT_2) FROM Budsjett")),
                       Shown("@N-17`2B", b), Shown("@N-17`2B", cc),
                       Shown("@N-14.B", Sql("SELECT SUM(FORVENTET) FROM Budsjett")), Shown("@N-14.B", e),
                       Shown("@N-14.B", Sql("SELECT SUM(BUDSJETT_2) FROM Budsjett") - e), Shown("@N-17`2B", g),
                       Shown("@N-17`2B", h), Shown("@N-17`2B", Sql("SELECT SUM(FAKTURERT) FROM Budsjett"))}));
    EXPECT_EQ(LineOf(d, "Oppdragsgiver:"), (std::vector<std::string>{"Oppdragsgiver:", "Kommunen"}));
  }
}

TEST_F(ReportOkonomiTest, ColumnsAgreeWithTheRowsAndTheVatMovesOntoItsAccount) { CheckColumns("9500", "9600", false); }

TEST_F(ReportOkonomiTest, InputAndOutputVatOnOneAccountLeaveTheOutputVatInCAndH) {
  CheckColumns("9500", "9500", true);
}

TEST_F(ReportOkonomiTest, AccountGroupLinesAreRunningTotals) {
  Build("9500", "9600");
  for (auto report : {rp::ReportOkonomiKontogruppe, rp::ReportOkonomiKontogruppeEnkel}) {
    Run(report);
    const auto shown = previews.shown();
    const print::Document& d = shown.back().document;
    auto a = [&](const char* group) { return LineOf(d, group).at(1); };
    EXPECT_EQ(a("Bygningsmessig"), Shown("@N-14.B", 150000));
    EXPECT_EQ(a("VVS"), Shown("@N-14.B", 170000));  // the first group's amounts included
    EXPECT_EQ(a("Merverdiavgift"), Shown("@N-14.B", 170000));
    const auto all = AllTexts(d);
    EXPECT_EQ(std::count(all.begin(), all.end(), "Prosjektkostnad"), 0);
  }
  EXPECT_EQ(previews.shown().back().document.orientation, print::Orientation::Portrait);
}

TEST_F(ReportOkonomiTest, AProjectWithoutBudgetLinesShowsNothing) {
  Build("9500", "9600");
  Run(rp::ReportOkonomi, "24009999");
  EXPECT_TRUE(previews.shown().empty());
}

}  // namespace
}  // namespace fwtest
