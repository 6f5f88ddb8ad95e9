// The printed reports on a demo data set, rendered to PDF with the Qt
// renderer and read back with pdftotext: each report's totals, summed
// afresh from the stored rows with plain SQL, stand on their lines; the
// fonts are embedded; page 1 of each is kept as a picture.
#include <QImage>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>

#include <mutex>

#include <cstdio>
#include <sstream>

#include "demo/demo.h"
#include "dictionary/shared.h"
#include "framework/fixture.h"
#include "framework/printed_report.h"
#include "platform/print/measure.h"
#include "platform/print/preview.h"
#include "platform/print/qt/preview.h"
#include "platform/print/qt/render.h"
#include "platform/text/picture.h"
#include "qt_offscreen.h"
#include "reports/printed.h"
#include "reports/run_rapport.h"
#include "reports/report_fixture.h"

namespace fwtest {
namespace {

using namespace tav::dict;
namespace rp = tav::reports;
namespace pq = tav::print::qt;

// Checks what the printed reports show against the stored rows. Each totals test picks a project
// from freshly generated demo rows with QText(), sums its amounts with Q() or QText(), formats
// them with a picture and looks for the resulting strings in the text that Pdf() extracts. Run()
// must come before Pdf(), since Pdf() takes the newest document in `previews`; lastPdf_ then names
// the file for further tools. The last test puts a real Qt preview in place of the recording one
// and prints to a file. Choices reach the reports through globals, so the tests change state that
// outlives them.
std::string Shell(const std::string& command) {
  std::string out;
  FILE* f = popen(command.c_str(), "r");
  if (!f) return out;
  char buf[4096];
  // fread returns 0 at the end of the output, which ends the loop. The bytes are appended by
  // count, as the buffer has no terminator. A command that prints nothing gives an empty string,
  // the same as a failed popen.
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  pclose(f);
  return out;
}

// Cuts the padding of a formatted amount so that it can be found in a line whatever its column
// width; spaces inside stay. For a string of blanks alone, the first erase empties it and the
// second becomes erase(0), since npos + 1 is 0.
std::string Trim(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

class ReportsPdfTest : public ReportTest {
 protected:
  // Each test its own demo data set and pictures under build/artifacts/
  // reports/<test>, so tests run in parallel processes never share one.
  void SetUp() override {
    ReportTest::SetUp();
    // The Qt application has to exist before fonts are measured, so it comes ahead of the measure
    // service.
    tav::testing::app();
    tav::print::setMeasureService(&measure);
    dir_ = std::filesystem::path(TAVRIK_ARTIFACTS) / "reports" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what an earlier run left. The error code keeps a failing removal from throwing, while
    // create_directories below does throw if the directory cannot be made.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    std::filesystem::create_directories(dir_);
    const std::string demo = (dir_ / "demo").string();
    tav::demo::Summary summary;
    std::string error;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on half a data
    // set. TearDown still runs.
    ASSERT_TRUE(tav::demo::Generate({demo, 12, 7}, summary, error)) << error;
    // The three directories are filled in before PutDatasettInForce(), so the data set that comes
    // into force is the demo and not the one the base fixture prepared.
    DAT.DATASETT_NAVN = "Demo";
    DAT.DATAKATALOG = demo + "/data";
    DAT.FELLESFILER = demo + "/felles";
    DAT.OPPDRAGFILER = demo + "/oppdrag";
    tav::dict::PutDatasettInForce();
    tav::demo::SetDemoFileNames(demo);
    root_ = demo;
  }
  void TearDown() override {
    // The service holds a pointer to the member `measure`, which dies with the fixture, so it is
    // withdrawn here first.
    tav::print::setMeasureService(nullptr);
    ReportTest::TearDown();
  }

  // Plain SQL over the demo's data directory (and its assignment files).
  double Q(const std::string& sql) {
    // Sql() takes no path, so the fixture's root is pointed at the demo for one call and then put
    // back. A failing query records a test failure and gives NaN.
    const std::string keep = root;
    root = root_;  // Sql() reads root/data/Tavrik.db
    const double v = Sql(sql);
    root = keep;
    return v;
  }
  // The first column of the first row, as text. A failed statement, no row and NULL all give an
  // empty string, which is why callers assert that a project was found. `directory` chooses
  // between the demo's databases, such as "data" and "oppdrag".
  std::string QText(const std::string& sql, const char* directory = "data") {
    sqlite3* db = OpenDb(root_ + "/" + directory + "/Tavrik.db");
    sqlite3_stmt* st = nullptr;
    std::string v;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      if (auto* t = sqlite3_column_text(st, 0)) v = reinterpret_cast<const char*>(t);
    // The text belongs to the statement, so it has been copied into v before the statement is
    // finalized.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
  }

  // The last report shown, as PDF text; page 1 kept as PNG.
  std::string Pdf(const std::string& name) {
    // A copy of the list: `d` refers into it and stays valid for the whole function.
    const auto shown = previews.shown();
    if (shown.empty()) return "<no preview>";
    const tav::print::Document& d = shown.back().document;
    const std::string pdf = (dir_ / (name + ".pdf")).string();
    EXPECT_TRUE(pq::writePdf(d, QString::fromStdString(pdf)));
    pq::pageImage(d, 0, 100).save(QString::fromStdString((dir_ / (name + "-1.png")).string()));
    lastPdf_ = pdf;
    // -layout keeps texts that share a printed line on one line of output, which ExpectLine()
    // depends on; the final "-" sends the text to standard output, where Shell() reads it.
    return Shell("pdftotext -layout '" + pdf + "' -");
  }
  // The line of `text` holding `label`; every amount must stand on it.
  static void ExpectLine(const std::string& text, const std::string& label, const std::vector<std::string>& amounts) {
    // The first line containing the label decides, and later ones are not looked at. An empty
    // `amounts` checks just that the label is printed.
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
      if (l.find(label) != std::string::npos) {
        for (const std::string& a : amounts) EXPECT_NE(l.find(a), std::string::npos) << a << " not on: " << l;
        return;
      }
    ADD_FAILURE() << "no line with " << label << " in:\n" << text;
  }

  std::filesystem::path dir_;
  std::string root_, lastPdf_;
  pq::QtMeasure measure;
};

TEST_F(ReportsPdfTest, EconomyOverviewsCarryTheProjectsTotals) {
  // The project with the most Fakt_L rows, so that the sums have something to add up.
  const std::string p = QText("SELECT OPPDRAG_NR FROM Fakt_L GROUP BY OPPDRAG_NR ORDER BY COUNT(*) DESC LIMIT 1");
  ASSERT_FALSE(p.empty());
  const std::string w = " WHERE OPPDRAG_NR = '" + p + "'";
  // The comparison is between texts, so each picture has to give the same form as the report's
  // column: whole numbers for the budget and the expected cost, two decimals for the invoiced sum.
  const std::string a = Trim(tav::formatPicture("@N-14.", Q("SELECT SUM(BUDSJETT_2) FROM Budsjett" + w)));
  const std::string inv = Trim(tav::formatPicture("@N-17`2", Q("SELECT SUM(FAKTURERT) FROM Budsjett" + w)));
  const std::string e = Trim(tav::formatPicture("@N-14.", Q("SELECT SUM(KONTRAKT + FORVENTET) FROM Budsjett" + w)));
  Run(rp::ReportOkonomi, p);
  ExpectLine(Pdf("RAPPORT02"), "Prosjektkostnad", {a, e, inv});
  // Reads RAPPORT02's file, so it has to stand before the next Pdf() call, which moves lastPdf_
  // on.
  EXPECT_NE(Shell("pdffonts '" + lastPdf_ + "'").find(" yes "), std::string::npos);  // embedded
  Run(rp::ReportOkonomiKontogruppe, p);
  const std::string t03 = Pdf("RAPPORT03");
  EXPECT_NE(t03.find(a), std::string::npos);  // the last group's running total
  Run(rp::ReportOkonomiKontogruppeEnkel, p);
  const std::string t031 = Pdf("RAPPORT031");
  EXPECT_NE(t031.find(inv), std::string::npos);
}

TEST_F(ReportsPdfTest, PeriodOverviewsCarryTheProjectsTotals) {
  const std::string p = QText("SELECT OPPDRAG_NR FROM Budsjett_Perioder GROUP BY OPPDRAG_NR ORDER BY COUNT(*) DESC LIMIT 1");
  ASSERT_FALSE(p.empty()) << "the demo has no periodised project";
  // The project's earliest year, and below the lowest period in it. With 2024 and 3, `upTo` takes
  // rows before 2024 or in 2024 up to period 3; since nothing lies earlier, the accumulated sum is
  // that of the first period alone.
  const std::string aar = QText("SELECT AAR FROM Budsjett_Perioder WHERE OPPDRAG_NR = '" + p + "' ORDER BY AAR, PERIODE LIMIT 1");
  GLO_B_P_AAR = aar;
  GLO_B_P_PERIODE = static_cast<uint8_t>(
      Q("SELECT MIN(PERIODE) FROM Budsjett_Perioder WHERE OPPDRAG_NR = '" + p + "' AND AAR = '" + aar + "'"));
  const std::string upTo = " WHERE OPPDRAG_NR = '" + p + "' AND (AAR < '" + aar + "' OR (AAR = '" + aar +
                           "' AND PERIODE <= " + std::to_string(GLO_B_P_PERIODE.load()) + "))";
  const std::string a = Trim(tav::formatPicture("@N-14.", Q("SELECT SUM(BUDSJETT_2) FROM Budsjett WHERE OPPDRAG_NR = '" + p + "'")));
  const std::string akk = Trim(tav::formatPicture("@N-14.", Q("SELECT SUM(BUDSJETT_2) FROM Budsjett_Perioder" + upTo)));
  // The first pair spells out its type so that the list has one element type and the second can be
  // written with bare braces.
  for (auto [report, name] : {std::pair<void (*)(), const char*>{rp::ReportOkonomiPeriode, "RAPPORT12"},
                              {rp::ReportOkonomiPeriodeKontogruppe, "RAPPORT10"}}) {
    SCOPED_TRACE(name);
    Run(report, p);
    ExpectLine(Pdf(name), "Anleggskostnad", {a, akk});
  }
  GLO_B_P_AAR = "";
  GLO_B_P_PERIODE = 0;
}

TEST_F(ReportsPdfTest, ChangeOrderReportCarriesTheProjectsTotals) {
  // The demo has no change orders yet: two, with an expected change each,
  // on the project with the most contract lines.
  const std::string p = QText("SELECT OPPDRAG_NR FROM Kontr_L GROUP BY OPPDRAG_NR ORDER BY COUNT(*) DESC LIMIT 1");
  ASSERT_FALSE(p.empty());
  Open(END);
  Open(FOR);
  // Adds expected changes 901 and 902 with the amounts 12345 and 24690, which together put 37035
  // into the Forventet total.
  for (int nr : {1, 2}) {
    END.clear();
    END.OPPDRAG_NR = p;
    END.ENDRING_NR = nr;
    END.ENDRING_TYPE = "T";
    END.EKSTERNT_NR = std::to_string(nr);
    END.TEKST = "Endring " + std::to_string(nr);
    END.add();
    FOR.clear();
    FOR.OPPDRAG_NR = p;
    FOR.FORVENTET_NR = 900 + nr;
    FOR.ENDRING = 1;
    FOR.ENDRING_NR = nr;
    FOR.KONTO_NR = "2100";
    FOR.BELOP = 12345 * nr;
    FOR.add();
    ASSERT_EQ(st::errorCode(), 0) << st::errorText();
  }
  END.close();
  FOR.close();
  // Counts just the rows whose change order number exists in Endring for this project; lines
  // without a change order stay out of the totals.
  const std::string w = " WHERE OPPDRAG_NR = '" + p + "' AND ENDRING_NR IN (SELECT ENDRING_NR FROM Endring WHERE OPPDRAG_NR = '" + p + "')";
  std::vector<std::string> totals;
  for (auto [table, pic] : {std::pair{"Forventet", "@N-12."}, {"Kontr_L", "@N-15`2"}, {"Fakt_L", "@N-15`2"}}) {
    const double v = Q(std::string("SELECT IFNULL(SUM(BELOP),0) FROM ") + table + w);
    // A zero sum is printed blank, so there would be no text to look for.
    if (v != 0) totals.push_back(Trim(tav::formatPicture(pic, v)));
  }
  // The report's thread stops at this window; the test thread answers it, and Run() then joins.
  // Ticking the contract lines adds sub-lines but leaves the totals as they are.
  Run(rp::ReportEndringer, p, [&] {
    Win s = drv->waitWindow("Spsifiser");
    drv->check(s, "LOC_KONTRAKT", true);
    drv->press(s, "OK");
  });
  ExpectLine(Pdf("RAPPORT06"), "Sum totalt:", totals);
}

TEST_F(ReportsPdfTest, FourMonthReportShowsEachProjectsStatus) {
  GLO_PROSJEKTTYPE[0] = 1;
  GLO_PROSJEKTBESKRIVELSE[0] = "Alle prosjekter";
  Glo_Prosjektfilter[0] = "";
  const std::string p = QText("SELECT OPPDRAG_NR FROM Oppdrag WHERE FERDIG_DATO = 0 ORDER BY OPPDRAG_ART, KONTONR, OPPDRAG_NR LIMIT 1", "oppdrag");
  ASSERT_FALSE(p.empty());
  // The project marked for the status report, with a description to wrap.
  Open(PRO);
  // The key field is set first and get() loads that record, so put() changes two fields and keeps
  // the rest of the row.
  PRO.OPPDRAG_NR = p;
  PRO.get(PRO.PROSJEKT_KEY);
  ASSERT_EQ(st::errorCode(), 0);
  PRO.STATUSRAPPORT = 1;
  PRO.KOMMENTAR = "Prosjektet omfatter rehabilitering av fasader, nye vinduer og etterisolering av yttervegger, "
                  "samt utskifting av tekniske anlegg i hele bygningsmassen og opparbeiding av uteområdet.";
  PRO.put();
  ASSERT_EQ(st::errorCode(), 0);
  PRO.close();
  // Q() reads the "data" database, but Prosjekt is in "oppdrag", hence QText() and a conversion.
  // std::stod throws on an empty string, so a missing row ends the test.
  const std::string budsjett = Trim(tav::formatPicture(
      "@n-15.", std::stod(QText("SELECT BUDSJETT FROM Prosjekt WHERE OPPDRAG_NR = '" + p + "'", "oppdrag"))));
  Run(rp::ReportTertial, "", [&] {
    Win o = drv->waitWindow("Tertialrapport");
    drv->press(o, "OK");
  });
  const auto shown = previews.shown();
  ASSERT_FALSE(shown.empty());
  // Texts starting at x = 31 on the first page may be at most 115 wide, which a long description
  // left on one line would exceed. The position is compared with a tolerance because it is a
  // floating-point number.
  for (const tav::print::Text* t : shown.back().document.pages[0].all<tav::print::Text>())
    if (std::abs(t->x - 31) < 0.01) { EXPECT_LE(tav::print::textWidth(t->font, t->text), 115.0) << t->text; }
  const std::string text = Pdf("RAPPORT01");
  ExpectLine(text, "Beskrivelse av prosjektet:", {});
  EXPECT_NE(text.find(budsjett), std::string::npos) << budsjett;
  GLO_PROSJEKTTYPE[0] = 0;
}

TEST_F(ReportsPdfTest, TheReportsPreviewPrintsOnTheChosenPrinterWithTheCopies) {
  const std::string p = QText("SELECT OPPDRAG_NR FROM Fakt_L GROUP BY OPPDRAG_NR ORDER BY COUNT(*) DESC LIMIT 1");
  GLO_PRINTERDEVICE = "Skriver 3";
  GLO_KOPIER = 2;
  pq::QtPreview preview;
  tav::print::setPreviewService(&preview);
  std::mutex m;
  // Starting values that differ from the expected ones, so a factory that was not called fails the
  // checks below.
  tav::print::PrintJob asked{"none", 0};
  const QString printed = QString::fromStdString((dir_ / "utskrift.pdf").string());
  // Stands in for the real printer: it notes the job asked for and hands back a printer that
  // writes a PDF file. The mutex guards `asked`, which the test reads further down.
  preview.setPrinterFactory([&](const tav::print::PrintJob& job, QString&) {
    std::lock_guard<std::mutex> g(m);
    asked = job;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(printed);
    return printer;
  });
  // QPointer turns null when the window is destroyed, which the wait after printing relies on.
  QPointer<pq::PreviewWindow> win;
  QObject::connect(&preview, &pq::QtPreview::opened, [&](pq::PreviewWindow* w) { win = w; });
  // Run() would block in its join, while this thread has to keep handling Qt events for the window
  // to open and react. The project is set inside the lambda because it belongs to the report's own
  // thread.
  tav::testing::Started report([&] {
    Thr_Oppdrag_Nr = p;
    rp::ReportOkonomi();
  });
  ASSERT_TRUE(tav::testing::spinUntil([&] { return win && win->isVisible(); }));
  EXPECT_EQ(win->windowTitle(), "Økonomisk oversikt");
  win->findChild<QPushButton*>("PRINT")->click();
  ASSERT_TRUE(report.wait());
  // The preview window goes with the preview service below: let it close first.
  tav::testing::spinUntil([&] { return win.isNull(); });
  {
    std::lock_guard<std::mutex> g(m);
    EXPECT_EQ(asked.printer, "Skriver 3");
    EXPECT_EQ(asked.copies, 2);
  }
  EXPECT_TRUE(std::filesystem::exists(printed.toStdString()));
  // `preview` is a local, so the recording service is put back before it goes out of scope.
  tav::print::setPreviewService(&previews);
  GLO_KOPIER = 1;
  GLO_PRINTERDEVICE = "";
}

}  // namespace
}  // namespace fwtest
