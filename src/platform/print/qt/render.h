// The page model painted with Qt: one renderer for the printer, the PDF
// file, the preview and pictures of a page.
//
// Millimetres become device pixels by the device's own resolution and
// fonts are sized in points on that device, so every device shows the same
// page. Fonts are used unhinted, which keeps their advances proportional
// to their size: the measure (QtMeasure) and every device agree on where a
// text ends.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include "platform/print/measure.h"
#include "platform/print/page.h"

class QPainter;
class QPrinter;

namespace tav::print::qt {

QFont qfont(const Font& f);

// Paints `page` on the painter's device, whose (0, 0) must be the paper's
// top-left corner.
void paintPage(QPainter& p, const Page& page);

// Paints every page on an open painter of a paged device (QPrinter,
// QPdfWriter), `copies` times over, collated. False when the device could
// not start a new page.
bool paintDocument(QPainter& p, const Document& doc, int copies = 1);

// Writes the document as a PDF file on A4, its fonts embedded. False with
// `error` set when the file cannot be written.
bool writePdf(const Document& doc, const QString& file, QString* error = nullptr);

// Prints on `printer`, which the caller has chosen (device, output); the
// paper, orientation, job name and copies are set here. False with `error`
// set when the printer does not take the job.
bool printDocument(const Document& doc, QPrinter& printer, int copies, QString* error = nullptr);

// Page `index` (0-based) as a picture at `dpi`, on white.
QImage pageImage(const Document& doc, int index, double dpi = 150);

// Widths by Qt's metrics of the fonts the renderer uses.
class QtMeasure final : public MeasureService {
 public:
  double width(const Font& font, std::string_view text) const override;
};

}  // namespace tav::print::qt
