/*
 * Paints the page model with QPainter and sends it to a printer, a PDF file or an image.
 * writePdf() and printDocument() set up the device and run paintDocument(), which calls
 * paintPage() for each page; pageImage() calls paintPage() directly. Positions are scaled from
 * millimetres by the device's resolution, while fonts stay in points. QtMeasure builds its fonts
 * with the same qfont(), so layout and painting work from the same metrics.
 */
#include "platform/print/qt/render.h"

#include <QColor>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace tav::print::qt {
namespace {

// Shared by writePdf() and QtMeasure, so text is measured at the resolution the PDF is written at.
constexpr int kPdfDpi = 1200;

// Red is in the high byte and blue in the low one: 0xFF8000 gives 255, 128, 0.
QColor qcolor(Rgb c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

QPageLayout a4(const Document& doc) {
  return QPageLayout(QPageSize(QPageSize::A4),
                     doc.orientation == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The longest start of `s` that is no wider than `width`, cut between code
// points.
QString cutToWidth(const QString& s, const QFontMetricsF& fm, double width) {
  // A surrogate pair counts as one end, so a cut never splits it: a letter followed by an emoji
  // has three code units and the ends 1 and 3.
  std::vector<qsizetype> ends;  // where each code point ends
  for (qsizetype i = 0; i < s.size(); ++i)
    if (!(i + 1 < s.size() && s[i].isHighSurrogate() && s[i + 1].isLowSurrogate())) ends.push_back(i + 1);
  size_t lo = 0, hi = ends.size();  // how many code points are kept
  // Binary search in which the first lo code points are known to fit, taking width to grow with
  // length. mid rounds up so that it is at least 1 and the loop ends: with lo 2 and hi 3 it tries
  // 3, where rounding down would try 2 forever.
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    if (fm.horizontalAdvance(s.left(ends[mid - 1])) <= width)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo ? s.left(ends[lo - 1]) : QString();
}

// The fonts of one page with their metrics on the painter's device: a page
// uses a few fonts for many texts.
class Fonts {
 public:
  explicit Fonts(QPainter& p) : p_(p) {}
  const QFontMetricsF& use(const Font& f) {
    auto key = std::make_tuple(f.family, f.size, f.bold);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
      const QFont q = qfont(f);
      it = fonts_.emplace(key, std::pair{q, QFontMetricsF(q, p_.device())}).first;
    }
    // The painter's font is set only on a change. Comparing addresses works because a std::map
    // does not move its entries on insertion, which also keeps the returned metrics valid.
    if (current_ != &it->second) {
      p_.setFont(it->second.first);
      current_ = &it->second;
    }
    return it->second.second;
  }

 private:
  QPainter& p_;
  std::map<std::tuple<std::string, double, bool>, std::pair<QFont, QFontMetricsF>> fonts_;
  const std::pair<QFont, QFontMetricsF>* current_ = nullptr;
};

void paintText(QPainter& p, Fonts& fonts, const Text& t, double sx, double sy) {
  if (t.text.empty()) return;
  const QFontMetricsF& fm = fonts.use(t.font);
  QString s = QString::fromStdString(t.text);
  const double box = t.width * sx;
  if (t.width > 0 && fm.horizontalAdvance(s) > box) s = cutToWidth(s, fm, box);
  const double advance = fm.horizontalAdvance(s);
  double x = t.x * sx;
  // Without a width, x itself is the right end or the centre. At one pixel per millimetre, with x
  // 20, width 30 and an advance of 12, right alignment starts at 38 and centring at 29; with width
  // 0 they start at 8 and 14.
  switch (t.align) {
    case Align::Left: break;
    case Align::Right: x += (t.width > 0 ? box : 0) - advance; break;
    case Align::Centre: x += (t.width > 0 ? box : 0) / 2 - advance / 2; break;
  }
  p.setPen(qcolor(t.color));
  // The item's y is the top of the text, but drawText() takes the baseline, hence the ascent.
  p.drawText(QPointF(x, t.y * sy + fm.ascent()), s);
}

void paintRule(QPainter& p, const Rule& r, double sx, double sy) {
  // A thickness of 0 is Qt's cosmetic pen: the thinnest line the device draws.
  QPen pen(qcolor(r.color), r.thickness * (sx + sy) / 2, Qt::SolidLine, Qt::SquareCap);
  p.setPen(pen);
  p.drawLine(QPointF(r.x1 * sx, r.y1 * sy), QPointF(r.x2 * sx, r.y2 * sy));
}

void paintImage(QPainter& p, const Image& im, double sx, double sy) {
  QImageReader reader(QString::fromStdString(im.file));
  reader.setAutoTransform(true);
  const QImage img = reader.read();
  // A picture that cannot be read is left out, and the rest of the page is still painted.
  if (img.isNull() || img.width() <= 0 || img.height() <= 0) return;
  const double bw = im.width * sx, bh = im.height * sy;
  // The smaller ratio keeps the proportions inside the box: a 100 by 100 image in a box of 40 by
  // 20 pixels is scaled by 0.2 to 20 by 20, at the box's top left.
  const double scale = std::min(bw / img.width(), bh / img.height());
  p.drawImage(QRectF(im.x * sx, im.y * sy, img.width() * scale, img.height() * scale), img);
}

}  // namespace

QFont qfont(const Font& f) {
  QFont q(QString::fromStdString(f.family));
  // Qt accepts only point sizes above zero.
  q.setPointSizeF(f.size > 0 ? f.size : 1);
  q.setBold(f.bold);
  q.setHintingPreference(QFont::PreferNoHinting);
  return q;
}

void paintPage(QPainter& p, const Page& page) {
  const QPaintDevice* dev = p.device();
  const double sx = dev->logicalDpiX() / 25.4, sy = dev->logicalDpiY() / 25.4;
  p.save();
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  // Made anew for each page because restore() below brings back the painter's earlier font, which
  // a longer-lived cache would not notice.
  Fonts fonts(p);
  for (const Item& item : page.items) {
    if (const Text* t = std::get_if<Text>(&item)) {
      paintText(p, fonts, *t, sx, sy);
    } else if (const Rule* r = std::get_if<Rule>(&item)) {
      paintRule(p, *r, sx, sy);
    } else if (const Band* b = std::get_if<Band>(&item)) {
      p.fillRect(QRectF(b->x * sx, b->y * sy, b->width * sx, b->height * sy), qcolor(b->color));
    } else if (const Image* im = std::get_if<Image>(&item)) {
      paintImage(p, *im, sx, sy);
    }
  }
  p.restore();
}

bool paintDocument(QPainter& p, const Document& doc, int copies) {
  auto* dev = dynamic_cast<QPagedPaintDevice*>(p.device());
  bool first = true;
  for (int c = 0; c < std::max(1, copies); ++c)
    for (const Page& page : doc.pages) {
      // The painter's begin() has already opened the first page, so two copies of three pages call
      // newPage() five times. On a device without pages, a single page still succeeds and a second
      // one fails.
      if (!first && (!dev || !dev->newPage())) return false;
      first = false;
      paintPage(p, page);
    }
  return true;
}

bool writePdf(const Document& doc, const QString& file, QString* error) {
  QPdfWriter w(file);
  w.setResolution(kPdfDpi);
  w.setPageLayout(a4(doc));
  w.setTitle(QString::fromStdString(doc.title));
  w.setCreator("TAVRIK");
  QPainter p;
  bool ok = p.begin(&w);
  if (ok) {
    ok = paintDocument(p, doc);
    // end() stands first so that it runs, and closes the file, even when painting has failed.
    ok = p.end() && ok;
  }
  if (!ok && error) *error = QString("Kan ikke skrive PDF-filen %1.").arg(file);
  return ok;
}

bool printDocument(const Document& doc, QPrinter& printer, int copies, QString* error) {
  copies = std::max(1, copies);
  printer.setFullPage(true);
  printer.setPageLayout(a4(doc));
  printer.setDocName(QString::fromStdString(doc.title));
  printer.setCollateCopies(true);
  // A printer that cannot make copies of a job gets the pages as often.
  int passes = 1;
  // Either the printer multiplies or the painting does, never both: three copies are one pass with
  // a count of 3, or three passes.
  if (printer.supportsMultipleCopies())
    printer.setCopyCount(copies);
  else
    passes = copies;
  QPainter p;
  bool ok = p.begin(&printer);
  if (ok) {
    ok = paintDocument(p, doc, passes);
    ok = p.end() && ok;
  }
  if (!ok && error) *error = QString("Skriveren %1 tar ikke imot utskriften.").arg(printer.printerName());
  return ok;
}

QImage pageImage(const Document& doc, int index, double dpi) {
  // Adding 0.5 rounds to the nearest pixel: 210 mm at 150 dpi is 1240.16, giving 1240.
  const int w = static_cast<int>(doc.paperWidth() / 25.4 * dpi + 0.5);
  const int h = static_cast<int>(doc.paperHeight() / 25.4 * dpi + 0.5);
  QImage img(w, h, QImage::Format_RGB32);
  // paintPage() scales by the image's own resolution, so it must match the size computed above;
  // 150 dpi becomes 5906 dots per metre.
  const int dpm = static_cast<int>(dpi / 0.0254 + 0.5);
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  img.fill(Qt::white);
  // An index out of range gives a blank white page.
  if (index >= 0 && index < static_cast<int>(doc.pages.size())) {
    QPainter p(&img);
    paintPage(p, doc.pages[index]);
  }
  return img;
}

double QtMeasure::width(const Font& font, std::string_view text) const {
  // Measured on a device of the PDF's resolution, where unhinted advances
  // are the font's own; per thread, since procedures measure on theirs.
  struct Device {
    QImage img{1, 1, QImage::Format_RGB32};
    Device() {
      const int dpm = static_cast<int>(kPdfDpi / 0.0254 + 0.5);
      img.setDotsPerMeterX(dpm);
      img.setDotsPerMeterY(dpm);
    }
  };
  thread_local Device dev;
  thread_local std::map<std::tuple<std::string, double, bool>, QFontMetricsF> metrics;
  auto key = std::make_tuple(font.family, font.size, font.bold);
  auto it = metrics.find(key);
  if (it == metrics.end()) it = metrics.emplace(key, QFontMetricsF(qfont(font), &dev.img)).first;
  // A string_view need not end in a null character, so its length is passed along.
  const double px = it->second.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  // Pixels back to millimetres: 600 pixels at 1200 dpi are 12.7 mm.
  return px * 25.4 / dev.img.logicalDpiX();
}

}  // namespace tav::print::qt
