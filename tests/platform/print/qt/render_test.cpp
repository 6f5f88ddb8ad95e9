// The Qt renderer, measure and preview, offscreen: a two-page model to PDF
// read back with pdftotext and pdffonts, page 1 as PNG, the preview's
// buttons pressed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <regex>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/print/qt/preview.h"
#include "platform/print/qt/render.h"
#include "platform/ui/qt/backend.h"
#include "platform/ui/window.h"
#include "qt_offscreen.h"

namespace print = tav::print;
namespace pq = tav::print::qt;

namespace {

using tav::testing::app;
using tav::testing::spinUntil;

// A tool's standard output.
std::string run(const QString& command) {
  // Only the tool's standard output comes back; its exit status is dropped. A tool that is missing
  // or fails therefore shows up as an empty or short text, and the searches made in that text
  // fail.
  std::string out;
  FILE* f = popen(command.toLocal8Bit().constData(), "r");
  if (!f) return out;
  char buf[4096];
  // Appending by count, not as a C string, keeps every byte, the form feeds between pages
  // included. fread gives 0 at the end and on an error, and both end the loop.
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  pclose(f);
  return out;
}

// getline drops the newline, and a final newline adds no empty line: "a\nb\n" gives two entries. A
// form feed is no line end here and stays in its line.
std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The line of `page` (pdftotext's output split at form feeds) holding `text`.
std::string lineWith(const std::string& page, const std::string& text) {
  // The first hit wins, and an empty string means no line has the text. Calls can therefore be
  // nested: the inner one picks a line and the outer one asks whether a second text stands on that
  // same line.
  for (const std::string& l : lines(page))
    if (l.find(text) != std::string::npos) return l;
  return {};
}

// A word of a PDF with its box in points, as pdftotext -bbox gives it.
struct Word {
  // Counted from 1, as the page tags are passed.
  int page;
  double xMin, yMin, xMax, yMax;
  std::string text;
};

// Walks the markup word by word with one regex and keeps the page number by counting the page tags
// passed on the way. Words come out in the tool's order; if the tool prints nothing the list is
// empty.
std::vector<Word> pdfWords(const QString& pdf) {
  std::vector<Word> out;
  const std::string html = run("pdftotext -bbox '" + pdf + "' -");
  static const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  int page = 0;
  size_t at = 0;
  for (std::smatch m; std::regex_search(html.begin() + at, html.end(), m, word);) {
    // The match position is relative to where this search began, so `at` is added to get an index
    // into the whole text.
    const size_t start = at + m.position(0);
    // Only tags between the end of the last word and the start of this one are counted, so each
    // counts once. A page without words still counts: two tags in the gap move the number on by
    // two.
    for (size_t p = html.find("<page ", at); p != std::string::npos && p < start; p = html.find("<page ", p + 1)) ++page;
    out.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    at = start + m.length(0);
  }
  return out;
}

// Compares whole words, so "1" does not hit "117.690,28". The pointer goes into `ws` and is good
// only as long as that vector lives unchanged; null means the page has no such word.
const Word* find(const std::vector<Word>& ws, const std::string& text, int page) {
  for (const Word& w : ws)
    if (w.text == text && w.page == page) return &w;
  return nullptr;
}

// An inch is 25.4 mm or 72 points, so the right edge at 185 mm lies at about 524.4 pt.
constexpr double mmToPt(double mm) { return mm * 72 / 25.4; }

// Of different lengths, one with a minus sign, so a column that was not right-aligned would end at
// different places. The sample and the position checks share this array and cannot drift apart.
const char* const kAmounts[] = {"12,50", "1.234,00", "123.456,78", "-7.000,00"};

// Two pages as a report would declare them: a bold heading, a grey band
// with column headings, rows with right-aligned amounts, a grey sub-line,
// a text cut by its box, a picture and a total; page 2 a total only.
print::Document sample(const QString& picture) {
  // The tests repeat many of these texts and millimetres as literals, so a change here must be
  // followed there. Positions count from the paper's corner: "Riving", declared at x 45, is looked
  // for at 45 mm, with no margin added.
  print::Document doc;
  doc.title = "Økonomisk oversikt";
  doc.margins = {25, 30, 25, 20};
  const print::Font bold12{"Arial", 12, true}, normal{"Arial", 10, false}, bold{"Arial", 10, true};
  print::Page& p1 = doc.newPage();
  // The right-aligned boxes differ in x and width but share one right edge: 135 + 50 and 130 + 55
  // are both 185 mm.
  p1.add(print::Text{.x = 25, .y = 10, .text = "Økonomisk oversikt", .font = bold12})
      .add(print::Text{.x = 135, .y = 10, .text = "Side: 1", .font = normal, .align = print::Align::Right, .width = 50})
      .add(print::Band{.x = 25, .y = 28, .width = 160, .height = 5})
      .add(print::Text{.x = 25, .y = 28.5, .text = "Konto", .font = bold})
      .add(print::Text{.x = 130, .y = 28.5, .text = "Beløp", .font = bold, .align = print::Align::Right, .width = 55})
      .add(print::Rule{.x1 = 25, .y1 = 34, .x2 = 185, .y2 = 34, .thickness = 0.3});
  const char* const texts[] = {"Riving", "Grunnarbeid", "Bygning", "Mindrekostnad"};
  for (int i = 0; i < 4; ++i) {
    // The rows stand at y 36, 41, 46 and 51 with accounts 3000 to 3030, which leaves y 56 free for
    // the grey sub-line.
    const double y = 36 + i * 5;
    p1.add(print::Text{.x = 25, .y = y, .text = std::to_string(3000 + i * 10), .font = normal})
        .add(print::Text{.x = 45, .y = y, .text = texts[i], .font = normal})
        .add(print::Text{.x = 130, .y = y, .text = kAmounts[i], .font = normal, .align = print::Align::Right, .width = 55});
  }
  // The grey sub-line must stay alone in its strip, since a test looks for the darkest pixel
  // there. The 40 mm box is too narrow for its sentence on purpose, and the square picture box
  // does not match the picture's 4:3 shape.
  p1.add(print::Text{.x = 45, .y = 56, .text = "Kontrakt: 12", .font = {"Arial", 8, false}, .color = print::kGrey})
      .add(print::Text{.x = 25, .y = 62, .text = "Denne teksten er altfor lang for boksen sin", .font = normal, .width = 40})
      .add(print::Image{.x = 25, .y = 70, .width = 40, .height = 40, .file = picture.toStdString()})
      .add(print::Rule{.x1 = 25, .y1 = 115, .x2 = 185, .y2 = 115})
      .add(print::Text{.x = 25, .y = 116, .text = "Sum", .font = bold})
      .add(print::Text{.x = 130, .y = 116, .text = "117.690,28", .font = bold, .align = print::Align::Right, .width = 55});
  // "Prosjektkostnad" is put on this page only, so finding it on page 1 would mean that the pages
  // ran together.
  print::Page& p2 = doc.newPage();
  p2.add(print::Text{.x = 135, .y = 10, .text = "Side: 2", .font = normal, .align = print::Align::Right, .width = 50})
      .add(print::Text{.x = 25, .y = 30, .text = "Prosjektkostnad", .font = bold})
      .add(print::Text{.x = 130, .y = 30, .text = "117.690,28", .font = bold, .align = print::Align::Right, .width = 55});
  return doc;
}

// Each test gets its own directory, picture and document, so a test may change `doc` without
// disturbing the others.
class PrintQt : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests can count on the picture
  // file and the document being there.
  void SetUp() override {
    app();
    ASSERT_TRUE(dir.isValid());
    // A 4:3 picture, red with a blue corner, to be fitted into a square box.
    QImage img(200, 150, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn on it.
    img.fill(Qt::red);
    // The painter is a temporary and ends with this statement, before the image is saved. Scaled
    // to 40 mm for 200 pixels, the blue corner becomes 10 x 10 mm on paper.
    QPainter(&img).fillRect(0, 0, 50, 50, Qt::blue);
    picture = dir.filePath("bilde.png");
    ASSERT_TRUE(img.save(picture));
    doc = sample(picture);
  }
  QString path(const char* name) const { return dir.filePath(name); }

  // Removes itself with all files in it when the fixture goes.
  QTemporaryDir dir;
  QString picture;
  print::Document doc;
};

// Pages of a PDF, as pdfinfo counts them.
int pdfPages(const QString& file) {
  // rfind with position 0 tests only the start of the line, and stoi skips the blanks after the
  // six characters of "Pages:". Without such a line, as when the file is no PDF, the answer is -1,
  // which no expected count equals.
  for (const std::string& l : lines(run("pdfinfo '" + file + "'")))
    if (l.rfind("Pages:", 0) == 0) return std::stoi(l.substr(6));
  return -1;
}

// pdfinfo's "Page size:" line.
std::string pdfPageSize(const QString& file) {
  for (const std::string& l : lines(run("pdfinfo '" + file + "'")))
    if (l.rfind("Page size:", 0) == 0) return l;
  return {};
}

}  // namespace

TEST_F(PrintQt, PdfPagesAreA4InTheDocumentsOrientation) {
  const QString portrait = path("staaende.pdf"), landscape = path("liggende.pdf");
  ASSERT_TRUE(pq::writePdf(doc, portrait));
  // The same document is written again with only the orientation changed, so a difference between
  // the two files comes from that alone.
  doc.orientation = print::Orientation::Landscape;
  ASSERT_TRUE(pq::writePdf(doc, landscape));
  // pdfinfo rounds to whole points: 210 x 297 mm is 595.3 x 841.9 pt.
  EXPECT_NE(pdfPageSize(portrait).find("595 x 842 pts (A4)"), std::string::npos) << pdfPageSize(portrait);
  EXPECT_NE(pdfPageSize(landscape).find("842 x 595 pts (A4)"), std::string::npos) << pdfPageSize(landscape);
  // Positions stay measured from the paper's corner.
  for (const Word& w : pdfWords(landscape))
    if (w.text == "Riving") { EXPECT_NEAR(w.xMin, mmToPt(45), 0.3); }
  QString error;
  // The directory does not exist, so writing must fail, create no directory for itself and name
  // the full path in the message.
  EXPECT_FALSE(pq::writePdf(doc, path("finnes-ikke/rapport.pdf"), &error));
  EXPECT_EQ(error, "Kan ikke skrive PDF-filen " + path("finnes-ikke/rapport.pdf") + ".");
}

TEST_F(PrintQt, PdfHoldsTheTextsOnTheirLinesWithAmountsRightAlignedAndItsFontsEmbedded) {
  const QString pdf = path("rapport.pdf");
  QString error;
  ASSERT_TRUE(pq::writePdf(doc, pdf, &error)) << error.toStdString();
  EXPECT_EQ(pdfPages(pdf), 2);

  // With -layout, texts at the same height come out on one line, which the row checks below need.
  const std::string text = run("pdftotext -layout '" + pdf + "' -");
  const size_t ff = text.find('\f');
  ASSERT_NE(ff, std::string::npos);
  // pdftotext ends a page with a form feed, so the first one parts the pages. `page2` is all that
  // follows it, and the page count checked above makes that one page.
  const std::string page1 = text.substr(0, ff), page2 = text.substr(ff + 1);

  // Each row's account, text and amount on one line.
  const char* const rows[][3] = {{"3000", "Riving", "12,50"},
                                 {"3010", "Grunnarbeid", "1.234,00"},
                                 {"3020", "Bygning", "123.456,78"},
                                 {"3030", "Mindrekostnad", "-7.000,00"}};
  for (auto& r : rows) {
    // The row is found by its text, and its account and amount must then be in the same line. If
    // the text is missing, `l` is empty and both checks fail.
    const std::string l = lineWith(page1, r[1]);
    EXPECT_NE(l.find(r[0]), std::string::npos) << l;
    EXPECT_NE(l.find(r[2]), std::string::npos) << l;
  }
  EXPECT_NE(lineWith(page1, "Økonomisk oversikt"), "");
  EXPECT_NE(lineWith(page1, "Kontrakt: 12"), "");
  EXPECT_NE(lineWith(lineWith(page1, "Sum"), "117.690,28"), "");
  // The text wider than its box is cut: its start is there, its end is not.
  EXPECT_NE(lineWith(page1, "Denne teksten"), "");
  EXPECT_EQ(lineWith(page1, "boksen sin"), "");
  EXPECT_EQ(lineWith(page1, "Prosjektkostnad"), "");
  EXPECT_NE(lineWith(page2, "Side: 2"), "");
  EXPECT_NE(lineWith(lineWith(page2, "Prosjektkostnad"), "117.690,28"), "");

  // Where they stand: amounts of any length end at the right edge of their
  // box (130 + 55 mm), bold or not, on either page; left texts start at x.
  const auto words = pdfWords(pdf);
  for (const char* a : kAmounts) {
    const Word* w = find(words, a, 1);
    ASSERT_NE(w, nullptr) << a;
    // The tolerance of 0.3 pt is about a tenth of a millimetre.
    EXPECT_NEAR(w->xMax, mmToPt(185), 0.3) << a;
  }
  // The "1" is the last word of "Side: 1": words are split at blanks, so the number alone touches
  // the right edge.
  for (auto [text, page] : {std::pair{"Beløp", 1}, {"117.690,28", 1}, {"117.690,28", 2}, {"1", 1}}) {
    const Word* w = find(words, text, page);
    ASSERT_NE(w, nullptr) << text;
    EXPECT_NEAR(w->xMax, mmToPt(185), 0.3) << text << " on page " << page;
  }
  ASSERT_NE(find(words, "Riving", 1), nullptr);
  EXPECT_NEAR(find(words, "Riving", 1)->xMin, mmToPt(45), 0.3);
  // The cut text keeps within its 40 mm.
  double cutEnd = 0;
  // Words with the same top as "Denne" belong to the cut line; the largest right edge among them
  // is where the visible text ends.
  for (const Word& w : words)
    if (w.page == 1 && std::abs(w.yMin - find(words, "Denne", 1)->yMin) < 0.1) cutEnd = std::max(cutEnd, w.xMax);
  EXPECT_LE(cutEnd, mmToPt(25 + 40) + 0.01);
  // The lower bound shows that the box is used and the text not cut far too early: the end must
  // lie between 55 and 65 mm.
  EXPECT_GT(cutEnd, mmToPt(25 + 30));

  // pdffonts: name type [type] encoding emb sub uni object gen, one font a line.
  const auto fonts = lines(run("pdffonts '" + pdf + "'"));
  int regular = 0, boldFaces = 0;
  // The first two lines are the column headings and the dashes below them.
  for (size_t i = 2; i < fonts.size(); ++i) {
    std::istringstream in(fonts[i]);
    std::vector<std::string> cols;
    for (std::string c; in >> c;) cols.push_back(c);
    ASSERT_GE(cols.size(), 6u) << fonts[i];
    // Counted from the end, because a type such as "CID TrueType" takes two columns. The last five
    // are emb, sub, uni and the two object numbers: with nine columns, emb is at index 4.
    EXPECT_EQ(cols[cols.size() - 5], "yes") << "not embedded: " << fonts[i];
    // Bold is tested first because its name also contains the regular one. The name is searched,
    // not compared, since a subset font carries a prefix before it.
    if (cols[0].find("LiberationSans-Bold") != std::string::npos) ++boldFaces;
    else if (cols[0].find("LiberationSans") != std::string::npos) ++regular;
  }
  EXPECT_GE(regular, 1);   // Arial is printed in its metric twin
  EXPECT_GE(boldFaces, 1);
}

TEST_F(PrintQt, PageImageShowsBandsGreyTextAndThePictureInItsBox) {
  const double dpi = 150;
  const QImage img = pq::pageImage(doc, 0, dpi);
  // At 150 dpi A4 is 1240 x 1754 pixels. The size is asserted first because the pixel reads below
  // are worked out from it.
  ASSERT_EQ(img.width(), qRound(210 / 25.4 * dpi));
  ASSERT_EQ(img.height(), qRound(297 / 25.4 * dpi));
  const QString artifacts = TAVRIK_ARTIFACTS;
  QDir().mkpath(artifacts);
  EXPECT_TRUE(img.save(artifacts + "/print_page1.png"));

  // Takes millimetres from the paper's corner and reads the nearest pixel.
  auto at = [&](double xmm, double ymm) { return QColor(img.pixel(qRound(xmm / 25.4 * dpi), qRound(ymm / 25.4 * dpi))); };
  // The mask removes the alpha byte, which QColor::rgb() sets to 0xFF.
  EXPECT_EQ(at(100, 29).rgb() & 0xFFFFFF, print::kLightGrey);  // the band, between its texts
  EXPECT_EQ(at(5, 5), QColor(Qt::white));
  // The 4:3 picture keeps its proportions in the 40 x 40 box: 40 x 30 mm
  // from the box's top-left; the rest of the box stays white.
  EXPECT_EQ(at(26, 71), QColor(Qt::blue));
  // The picture covers x 25 to 65 and y 70 to 100, so this point is inside it and clear of the
  // blue corner. The next one, at y 105, is below the picture but still in the box.
  EXPECT_EQ(at(60, 95), QColor(Qt::red));
  EXPECT_EQ(at(60, 105), QColor(Qt::white));
  // Grey text: its darkest pixels are grey, not black.
  int darkest = 255;
  for (int x = qRound(45 / 25.4 * dpi); x < qRound(70 / 25.4 * dpi); ++x)
    for (int y = qRound(56 / 25.4 * dpi); y < qRound(59 / 25.4 * dpi); ++y) darkest = std::min(darkest, qGray(img.pixel(x, y)));
  // Smoothed edges are lighter than the text colour, so the minimum finds the strokes' core. With
  // no text in the strip it would stay 255 and fail the upper bound.
  EXPECT_GE(darkest, 0x70);
  EXPECT_LE(darkest, 0x90);
}

TEST_F(PrintQt, PrintingMakesEveryCopyOnThePrinter) {
  QPrinter printer(QPrinter::HighResolution);
  // Output to a PDF file lets the copies be counted as pages, with no real printer needed.
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString file = path("skriver.pdf");
  printer.setOutputFileName(file);
  QString error;
  ASSERT_TRUE(pq::printDocument(doc, printer, 2, &error)) << error.toStdString();
  EXPECT_EQ(printer.docName(), "Økonomisk oversikt");
  // Either the printer makes the copies or it gets the pages twice.
  if (printer.supportsMultipleCopies()) {
    // The count handed to the printer and the pages sent must not multiply: a printer that copies
    // by itself gets two pages and the count 2, any other gets 2 x 2 = 4 pages.
    EXPECT_EQ(printer.copyCount(), 2);
    EXPECT_EQ(pdfPages(file), 2);
  } else {
    EXPECT_EQ(pdfPages(file), 4);
  }
  EXPECT_NE(run("pdftotext -layout '" + file + "' -").find("Prosjektkostnad"), std::string::npos);
}

TEST_F(PrintQt, AMemoWrappedAt115MillimetresNeverPrintsBeyondIt) {
  pq::QtMeasure qtMeasure;
  // textWidth() and wrap() measure through this service, so it must be set before they are called.
  print::setMeasureService(&qtMeasure);
  const print::Font arial{"Arial", 10, false};
  EXPECT_GT(print::textWidth({"Arial", 10, true}, "Sum totalt"), print::textWidth(arial, "Sum totalt"));
  // Liberation Sans has Arial's advances: "0" is 0.556 em.
  EXPECT_NEAR(print::textWidth(arial, "0000000000"), 10 * 0.556 * print::ptToMm(10), 0.05);

  std::string memo;
  // Every fifth piece, from the first, has wide capitals, so lines of equal width differ in their
  // number of characters. Wrapping by a character count would not pass.
  for (int i = 0; i < 40; ++i) memo += i % 5 ? "Utskifting av vinduer og dører i " : "WWW MMM fasadeplater ";
  memo += "\r\nNytt avsnitt.";
  const auto wrapped = print::wrap(memo, arial, 115);
  // The service is a local object, so it is taken out before the ASSERT below, which could leave
  // the test early with the pointer still set.
  print::setMeasureService(nullptr);
  ASSERT_GT(wrapped.size(), 4u);
  // The CR LF pair starts a new line and leaves no trace in it.
  EXPECT_EQ(wrapped.back(), "Nytt avsnitt.");

  // Drawn at x 20, no ink lies right of 135 mm, and the lines do fill the box.
  print::Document d;
  // The box is 160 mm wide, more than the 115 wrapped to, so cutting at the box cannot hide a line
  // that is too long.
  print::Page& p = d.newPage();
  for (size_t i = 0; i < wrapped.size(); ++i)
    p.add(print::Text{.x = 20, .y = 20 + 4.0 * i, .text = wrapped[i], .font = arial, .width = 160});
  const double dpi = 300;
  const QImage img = pq::pageImage(d, 0, dpi);
  int rightmost = 0;
  // Each row is scanned from the right and only down to the best column so far. Pixels of 160 or
  // lighter count as smoothing, not ink.
  for (int y = 0; y < img.height(); ++y)
    for (int x = img.width() - 1; x > rightmost; --x)
      if (qGray(img.pixel(x, y)) < 160) {
        rightmost = x;
        break;
      }
  const double rightMm = rightmost * 25.4 / dpi;
  EXPECT_LE(rightMm, 135.0);
  // Also fails if no ink was found at all, since `rightmost` is then still 0.
  EXPECT_GE(rightMm, 125.0);
}

TEST_F(PrintQt, PreviewSavesPdfPrintsOnTheJobsPrinterAndAnswersTheWaitingThread) {
  const QString printed = path("utskrift.pdf"), saved = path("lagret.pdf");
  pq::QtPreview preview;
  print::setPreviewService(&preview);
  // Guards `asked`, which the factory writes and the test reads, whichever thread the factory is
  // called on.
  std::mutex m;
  // Starts with values no check expects, so a factory that is never called is noticed.
  print::PrintJob asked{"none", 0};
  preview.setPrinterFactory([&](const print::PrintJob& job, QString&) {
    std::lock_guard<std::mutex> g(m);
    asked = job;
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(printed);
    return p;
  });
  // Becomes null when the window is deleted, which is how the test sees that it is gone.
  QPointer<pq::PreviewWindow> win;
  // Connected before the thread starts, so the signal cannot be missed.
  QObject::connect(&preview, &pq::QtPreview::opened, [&](pq::PreviewWindow* w) { win = w; });

  std::atomic<bool> back{false};
  print::PreviewResult result;
  // preview() holds its caller until the window is answered, so it runs on a thread of its own
  // while this one works the buttons. `back` is set after `result`, so the result may be read once
  // `back` is true.
  tav::START([&] {
    result = print::preview(doc, {"Skriver 3", 2});
    back = true;
  });
  ASSERT_TRUE(spinUntil([&] { return win && win->isVisible(); }));
  EXPECT_EQ(win->windowTitle(), "Økonomisk oversikt");
  EXPECT_FALSE(win->isModal());
  ASSERT_TRUE(spinUntil([&] { return win->findChild<QLabel*>("PAGE")->text() == "Side 1 av 2"; }));
  QDir().mkpath(TAVRIK_ARTIFACTS);
  EXPECT_TRUE(win->grab().save(QString(TAVRIK_ARTIFACTS) + "/print_preview.png"));
  win->findChild<QToolButton*>("NEXTPAGE")->click();
  EXPECT_EQ(win->findChild<QLabel*>("PAGE")->text(), "Side 2 av 2");
  win->findChild<QToolButton*>("ZOOMIN")->click();

  // "Lagre som PDF": the dialog, the file, and the preview stays open.
  win->findChild<QPushButton*>("SAVEPDF")->click();
  QFileDialog* dlg = nullptr;
  // The dialog is looked up again at each try, because it may not exist yet when the click
  // returns.
  ASSERT_TRUE(spinUntil([&] { return (dlg = win->findChild<QFileDialog*>("SAVEPDFDIALOG")) && dlg->isVisible(); }));
  EXPECT_FALSE(dlg->isModal());
  EXPECT_EQ(QFileInfo(dlg->selectedFiles().value(0)).fileName(), "Økonomisk oversikt.pdf");
  dlg->selectFile(saved);
  // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
  // dialog's own version still runs.
  static_cast<QDialog*>(dlg)->accept();
  ASSERT_TRUE(spinUntil([&] { return QFileInfo::exists(saved); }));
  EXPECT_EQ(pdfPages(saved), 2);
  EXPECT_TRUE(win->isVisible());
  EXPECT_FALSE(back);

  // "Skriv ut" prints on the job's printer and ends the preview.
  win->findChild<QPushButton*>("PRINT")->click();
  ASSERT_TRUE(spinUntil([&] { return back.load(); }));
  EXPECT_TRUE(spinUntil([&] { return win.isNull(); }));
  EXPECT_TRUE(result.printed);
  // The answer tells of both acts: the file saved earlier is still named though the preview ended
  // by printing.
  EXPECT_EQ(result.pdf, saved.toStdString());
  {
    std::lock_guard<std::mutex> g(m);
    EXPECT_EQ(asked.printer, "Skriver 3");
    EXPECT_EQ(asked.copies, 2);
  }
  // Two pages or four, depending on whether the printer makes its copies itself.
  EXPECT_GE(pdfPages(printed), 2);
  // The service must be out before `preview` is destroyed at the end of the test.
  print::setPreviewService(nullptr);
}

TEST_F(PrintQt, APrinterThatCannotBeReachedGivesAMessageAndThePreviewStaysOpen) {
  pq::QtPreview preview;  // the desktop's printers
  print::setPreviewService(&preview);
  QPointer<pq::PreviewWindow> win;
  QObject::connect(&preview, &pq::QtPreview::opened, [&](pq::PreviewWindow* w) { win = w; });
  std::atomic<bool> back{false};
  print::PreviewResult result;
  // Preset to the wrong value, so the false expected below can only come from the answer.
  result.printed = true;
  tav::START([&] {
    result = print::preview(doc, {"tavrik-finnes-ikke", 1});
    back = true;
  });
  ASSERT_TRUE(spinUntil([&] { return win && win->isVisible(); }));
  win->findChild<QPushButton*>("PRINT")->click();
  QMessageBox* box = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (box = win->findChild<QMessageBox*>()) && box->isVisible(); }));
  EXPECT_EQ(box->text(), "Skriveren tavrik-finnes-ikke kan ikke nås.");
  EXPECT_FALSE(box->isModal());
  // Dismissing the message must not end the preview: the window stays and the thread goes on
  // waiting until CLOSE is pressed.
  box->accept();
  EXPECT_TRUE(win->isVisible());
  EXPECT_FALSE(back);

  win->findChild<QPushButton*>("CLOSE")->click();
  ASSERT_TRUE(spinUntil([&] { return back.load(); }));
  EXPECT_FALSE(result.printed);
  EXPECT_EQ(result.pdf, "");
  print::setPreviewService(nullptr);
}

TEST_F(PrintQt, TheAskingThreadsWindowTakesNoInputWhileThePreviewIsOpen) {
  tav::ui::qt::QtBackend backend;
  tav::ui::setBackend(&backend);
  pq::QtPreview preview(&backend);
  print::setPreviewService(&preview);
  QPointer<pq::PreviewWindow> win;
  QObject::connect(&preview, &pq::QtPreview::opened, [&](pq::PreviewWindow* w) { win = w; });

  // Filled by the window's thread once its window has opened; until then it is 0 and the test
  // waits.
  std::atomic<tav::ui::WindowHandle> h{0};
  const tav::ThreadId t = tav::START([&] {
    tav::ui::Window w("Rapportkatalog");
    w.button("PRINT", "&Skriv ut");
    while (auto ev = w.accept()) {
      if (ev->is(tav::ui::Ev::OpenWindow)) h = w.handle();
      // The thread stays in preview() inside its own event loop, so it takes no further events
      // from its window until the preview is answered.
      if (ev->accepted("PRINT")) print::preview(doc);
    }
  });
  ASSERT_TRUE(spinUntil([&] { return h && backend.control(h, "PRINT"); }));
  auto* button = qobject_cast<QPushButton*>(backend.control(h, "PRINT"));
  ASSERT_TRUE(button->isEnabled());
  button->click();
  ASSERT_TRUE(spinUntil([&] { return win && win->isVisible(); }));
  EXPECT_FALSE(button->isEnabled());
  win->close();
  // The button comes back only after the close has been dealt with, so this is waited for, not
  // checked at once.
  EXPECT_TRUE(spinUntil([&] { return button->isEnabled(); }));

  tav::thread::requestClose(t);
  // The thread's window uses the backend, so the thread must have ended before the backend is
  // taken out and destroyed.
  EXPECT_TRUE(spinUntil([&] { return tav::thread::ended(t); }));
  print::setPreviewService(nullptr);
  tav::ui::setBackend(nullptr);
}

TEST_F(PrintQt, APreviewLeftOpenWhenTheProgramEndsAnswersClosed) {
  // Declared outside the block because the thread may write it after the preview is gone.
  std::atomic<bool> back{false};
  {
    // The end of this block destroys the preview with its window still open, as the program's end
    // would.
    pq::QtPreview preview;
    print::setPreviewService(&preview);
    QPointer<pq::PreviewWindow> win;
    QObject::connect(&preview, &pq::QtPreview::opened, [&](pq::PreviewWindow* w) { win = w; });
    tav::START([&] {
      const print::PreviewResult r = print::preview(doc);
      // Stays false for any other answer, so a wrong answer makes the last wait fail.
      back = !r.printed && r.pdf.empty();
    });
    ASSERT_TRUE(spinUntil([&] { return win && win->isVisible(); }));
    print::setPreviewService(nullptr);
  }
  EXPECT_TRUE(spinUntil([&] { return back.load(); }));
}
