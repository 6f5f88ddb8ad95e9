// A real spreadsheet reads the workbook exports: LibreOffice converts them
// to CSV (its first sheet), computing the formulas anew. Skipped without
// LibreOffice (scripts/setup installs it with TAVRIK_OFFICE=1).
#include "platform/office/soffice.h"
#include "reports/export_fixture.h"
#include "reports/exports.h"
#include "reports/letters.h"
#include "reports/office_templates.h"

namespace reports_testing {
namespace {

using tav::office::testing::convertWithSoffice;
using tav::office::testing::findSoffice;
using tav::office::testing::linesOf;

class LibreOfficeExportTest : public ExportTest {
 protected:
  void SetUp() override {
    soffice = findSoffice();
    if (soffice.empty()) GTEST_SKIP() << "soffice is not installed: LibreOffice conversions not checked";
    ExportTest::SetUp();
    DAT.DATASETT_NAVN = "Demo";
  }
  std::vector<std::string> Csv(const std::string& name) {
    return linesOf(convertWithSoffice(soffice, root + "/lo", Out(name), "csv:Text - txt - csv (StarCalc):44,34,76", "csv"));
  }
  std::string soffice;
};

TEST_F(LibreOfficeExportTest, ProjectReportWithItsFormulasComputed) {
  Project("24007001");
  PRO.STYRINGSMAAL = 100;
  PRO.KOSTNADSRAMME = 250;
  PRO.KONTRAKT = 120;
  Add(PRO);
  BUD.clear();
  BUD.OPPDRAG_NR = "24007001";
  BUD.KONTO_NR = "10";
  BUD.FORVENTET = 30;
  Add(BUD);
  Start(tav::reports::ExportProsjektrapport, "24007001", "24007001");
  Save("r.xlsx");
  Finish();
  auto lines = Csv("r.xlsx");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, 4), "Demo");
  EXPECT_EQ(lines[3], "24007001-Sted/Sak,100,150,250,120,,30,,150,,");
}

TEST_F(LibreOfficeExportTest, BudgetPeriodsDataSheetComesBeforeTheChart) {
  Project("24007002");
  PRO.PERIODISERT_BUDSJETT = 1;
  PRO.ANTALL_PERIODER = 2;
  PRO.PLANLEGGING_STARTER = tav::Date(1, 1, 2024);
  PRO.GJENNOMF_AVSLUTTES = tav::Date(12, 31, 2024);
  Add(PRO);
  BUD.clear();
  BUD.OPPDRAG_NR = "24007002";
  BUD.KONTO_NR = "10";
  Add(BUD);
  B_P.clear();
  B_P.OPPDRAG_NR = "24007002";
  B_P.KONTO_NR = "10";
  B_P.AAR = "2024";
  B_P.PERIODE = 2;
  B_P.BUDSJETT_1 = 500;
  B_P.FAKTURERT = 12.6;
  Add(B_P);
  GLO_KONTO_NR = "10";
  Start(tav::reports::ExportBudsjettPerioder, "24007002");
  Save("p.xlsx");
  Finish();
  GLO_KONTO_NR = "";
  auto lines = Csv("p.xlsx");
  ASSERT_GE(lines.size(), 8u);
  const std::string rest(10, ',');  // the heading's date stands in column 15
  EXPECT_EQ(lines[3], "Budsjett kto: 10,,    -,2024-1,2024-2" + rest);
  EXPECT_EQ(lines[4], ",Opprinnelig budsjett:,,,500" + rest);
  EXPECT_EQ(lines[7], ",Fakturert:,,,13" + rest);
}

TEST_F(LibreOfficeExportTest, TheSampleChangeOrderLetterReadsBackAsText) {
  std::string error;
  ASSERT_TRUE(tav::reports::MakeEndringsbrev(root + "/program/Endringsbrev.docx", &error)) << error;
  thread = tav::START([this] {
    std::string document = Out("brev.docx");
    tav::reports::WordDocument doc;
    if (!tav::reports::MakeWordDocument(document, root + "/program/Endringsbrev.docx", doc)) return;
    doc.poke("Endring_Nr", "  7");
    doc.poke("Tekst", "Ekstra vindu");
    doc.poke("Belop", "    125.000 kr");
    doc.poke("Oppdrag_Nr", "24005001");
    tav::reports::CloseWordDocument(doc);
  });
  Finish();
  const std::string text =
      convertWithSoffice(soffice, root + "/lo", Out("brev.docx"), "txt:Text (encoded):UTF8", "txt");
  EXPECT_NE(text.find("Endring nr.   7: Ekstra vindu"), std::string::npos) << text;
  EXPECT_NE(text.find("Beløp:     125.000 kr"), std::string::npos) << text;
}

}  // namespace
}  // namespace reports_testing
