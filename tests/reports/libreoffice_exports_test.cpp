// A real spreadsheet reads the workbook exports: LibreOffice converts them
// to CSV (its first sheet), computing the formulas anew. Skipped without
// LibreOffice (scripts/setup installs it with TAVRIK_OFFICE=1).
#include <fstream>

#include "dictionary/shared.h"
#include "platform/office/soffice.h"
#include "reports/export_fixture.h"
#include "reports/exports.h"
#include "reports/letters.h"
#include "reports/office_templates.h"

namespace reports_testing {
namespace {

using tav::office::testing::convertAllWithSoffice;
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
    tav::dict::PutDatasettInForce();
    // The program converts with the real office suite, which takes its time.
    drv.reset();
    drv = std::make_unique<fwtest::Driver>(std::chrono::minutes(4));
    GLO_REGNEARKFILE = soffice;
    GLO_WORDFILE = soffice;
  }
  void Finish() { ASSERT_TRUE(tav::thread::join(thread, std::chrono::minutes(4))) << "the export did not end"; }
  static bool OlderKind(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    return std::string(magic, 8) == std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  }
  // Project `nr` budgeted in two periods of 2024; the caller adds it.
  static void PeriodProject(const std::string& nr) {
    Project(nr);
    PRO.PERIODISERT_BUDSJETT = 1;
    PRO.ANTALL_PERIODER = 2;
    PRO.PLANLEGGING_STARTER = tav::Date(1, 1, 2024);
    PRO.GJENNOMF_AVSLUTTES = tav::Date(12, 31, 2024);
  }
  // Account 10 of project `nr`: 500 budgeted in the second period of 2024,
  // 12.6 of it invoiced.
  static void AddSecondPeriod(const std::string& nr) {
    B_P.clear();
    B_P.OPPDRAG_NR = nr;
    B_P.KONTO_NR = "10";
    B_P.AAR = "2024";
    B_P.PERIODE = 2;
    B_P.BUDSJETT_1 = 500;
    B_P.FAKTURERT = 12.6;
    Add(B_P);
  }
  // The letter `letter` made from `templ` with a change order's items
  // filled in, on a thread of its own, till it ends.
  void WriteLetter(const std::string& templ, const std::string& letter,
                   const std::vector<std::pair<std::string, std::string>>& more = {}) {
    thread = tav::START([this, templ, letter, more] {
      std::string document = Out(letter);
      tav::reports::WordDocument doc;
      if (!tav::reports::MakeWordDocument(document, templ, doc)) return;
      doc.poke("Endring_Nr", "  7");
      doc.poke("Tekst", "Ekstra vindu");
      doc.poke("Belop", "    125.000 kr");
      for (const auto& [item, value] : more) doc.poke(item, value);
      tav::reports::CloseWordDocument(doc);
    });
    Finish();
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
  PeriodProject("24007002");
  Add(PRO);
  BUD.clear();
  BUD.OPPDRAG_NR = "24007002";
  BUD.KONTO_NR = "10";
  Add(BUD);
  AddSecondPeriod("24007002");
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
  WriteLetter(root + "/program/Endringsbrev.docx", "brev.docx", {{"Oppdrag_Nr", "24005001"}});
  const std::string text =
      convertWithSoffice(soffice, root + "/lo", Out("brev.docx"), "txt:Text (encoded):UTF8", "txt");
  EXPECT_NE(text.find("Endring nr.   7: Ekstra vindu"), std::string::npos) << text;
  EXPECT_NE(text.find("Beløp:     125.000 kr"), std::string::npos) << text;
}

// Each export with the setting "Excel Xlsx-format" off writes a real .xls
// workbook that reads back with the same cells as the .xlsx workbook of
// the same export.
TEST_F(LibreOfficeExportTest, EachExportsXlsWorkbookHoldsWhatItsXlsxWorkbookHolds) {
  PeriodProject("24007009");
  PRO.STYRINGSMAAL = 100;
  PRO.KOSTNADSRAMME = 250;
  PRO.KONTRAKT = 120;
  Add(PRO);
  BUD.clear();
  BUD.OPPDRAG_NR = "24007009";
  BUD.KONTO_NR = "10";
  BUD.KONTO_TEKST = "Rigg";
  BUD.FORVENTET = 30;
  Add(BUD);
  AddSecondPeriod("24007009");
  K_P.clear();
  K_P.OPPDRAG_NR = "24007009";
  K_P.KONTR_P_NR = "P1";
  K_P.KONTR_PART = "Graveren AS";
  Add(K_P);
  KON.clear();
  KON.OPPDRAG_NR = "24007009";
  KON.KONTRAKT_NR = 1;
  KON.TEKST = "Grunnarbeid";
  KON.KONTR_P_NR = "P1";
  Add(KON);
  FAK.clear();
  FAK.OPPDRAG_NR = "24007009";
  FAK.BILAG_NR = 1;
  FAK.FAKT_NR = "F-100";
  FAK.AAR = "2024";
  FAK.PERIODE = 2;
  FAK.KONTRAKT_NR = 1;
  FAK.KONTR_P_NR = "P1";
  FAK.SUM = 1250.5;
  FAK.FAKT_DATO = tav::Date(3, 1, 2024);
  Add(FAK);
  for (auto [konto, belop] : {std::pair{"10", 1000.4}, std::pair{"95", 250.1}}) {
    F_L.clear();
    F_L.OPPDRAG_NR = "24007009";
    F_L.BILAG_NR = 1;
    F_L.KONTO_NR = konto;
    F_L.BELOP = belop;
    Add(F_L);
  }
  struct Case {
    void (*procedure)();
    const char* stem;
    bool progress;  // walks under a progress window, one step a tick
  } cases[] = {
      {tav::reports::ExportProsjektrapport, "prosjekt", false},  {tav::reports::ExportOkonomi, "okonomi", true},
      {tav::reports::ExportFakturaoversikt1, "faktura1", true},  {tav::reports::ExportFakturaoversikt2, "faktura2", true},
      {tav::reports::ExportBudsjettPerioder, "perioder", false},
  };
  std::vector<std::string> files;
  for (const Case& c : cases) {
    for (uint8_t xlsx : {1, 0}) {
      GLO_XLSX = xlsx;
      const std::string name = std::string(c.stem) + (xlsx ? ".xlsx" : "-gammel.xls");
      Start(c.procedure, "24007009", "24007009");
      Save(name);
      if (c.progress) {
        Win w = drv->waitWindow("Processing Records");
        while (drv->isOpen(w)) drv->tick(w);
      }
      Finish();
      files.push_back(Out(name));
    }
    EXPECT_TRUE(OlderKind(files.back())) << c.stem;
  }
  const auto csv = convertAllWithSoffice(soffice, root + "/lo", files, "csv:Text - txt - csv (StarCalc):44,34,76", "csv");
  for (size_t i = 0; i < files.size(); i += 2) {
    SCOPED_TRACE(files[i]);
    EXPECT_GT(linesOf(csv[i]).size(), 3u);
    EXPECT_EQ(linesOf(csv[i + 1]), linesOf(csv[i]));
  }
  EXPECT_EQ(DokFiles().size(), files.size());  // no work files left
}

// A letter as .doc, and a letter from a .doc template (the sample letter
// made one by the office suite): both read back with their bookmarks
// filled.
TEST_F(LibreOfficeExportTest, DocLettersAndDocTemplatesKeepTheirBookmarks) {
  std::string error;
  ASSERT_TRUE(tav::reports::MakeEndringsbrev(root + "/program/Endringsbrev.docx", &error)) << error;
  convertWithSoffice(soffice, root + "/lo-mal", root + "/program/Endringsbrev.docx", "doc", "doc");
  const std::string docTemplate = root + "/program/Endringsbrev.doc";
  std::filesystem::copy_file(root + "/lo-mal/converted/Endringsbrev.doc", docTemplate);
  ASSERT_TRUE(OlderKind(docTemplate));
  struct Case {
    std::string templ, letter;
  } cases[] = {
      {root + "/program/Endringsbrev.docx", "brev.doc"},
      {docTemplate, "fra-mal.docx"},
  };
  for (const Case& c : cases) WriteLetter(c.templ, c.letter);
  EXPECT_TRUE(OlderKind(Out("brev.doc")));
  // The .doc letter read back through the office suite as a .docx.
  convertWithSoffice(soffice, root + "/lo", Out("brev.doc"), "docx", "docx");
  for (const std::string& letter : {root + "/lo/converted/brev.docx", Out("fra-mal.docx")}) {
    SCOPED_TRACE(letter);
    auto items = tav::office::testing::readBookmarks(letter);
    EXPECT_EQ(items["Endring_Nr"], "  7");
    EXPECT_EQ(items["Tekst"], "Ekstra vindu");
    EXPECT_EQ(items["Belop"], "    125.000 kr");
  }
  EXPECT_EQ(DokFiles(), (std::vector<std::string>{"brev.doc", "fra-mal.docx"}));
}

}  // namespace
}  // namespace reports_testing
