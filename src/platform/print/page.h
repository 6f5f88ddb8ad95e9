// Printed pages as data: what a report hands to the preview, the printer
// and the PDF writer.
//
// Every length is in millimetres and every position is measured from the
// paper's top-left corner, so a page means the same on every device: the
// renderer never shifts it by a printer's unprintable border or by the
// margins. Items are painted in the order they were added (a band added
// before a text lies under it).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tav::print {

// 0xRRGGBB.
using Rgb = uint32_t;
constexpr Rgb kBlack = 0x000000;
constexpr Rgb kGrey = 0x808080;       // sub-lines printed in grey
constexpr Rgb kLightGrey = 0xD9D9D9;  // the default fill of a band

struct Font {
  std::string family = "Arial";  // the desktop substitutes a metric-compatible face
  double size = 10;              // points
  bool bold = false;
};

enum class Align { Left, Right, Centre };

// One line of text. Its box runs from x to x + width; y is the box's top
// (the baseline lies the font's ascent below it). A text wider than its box
// is cut after the last whole character that fits, whatever the alignment.
// Width 0 means no box: the text is not cut, and x is where a left text
// starts, a right text ends, a centred text has its middle.
struct Text {
  double x = 0, y = 0;
  std::string text;  // UTF-8, one line
  Font font;
  Align align = Align::Left;
  double width = 0;
  Rgb color = kBlack;
};

// A straight line from (x1, y1) to (x2, y2), `thickness` wide, centred on
// that path; the ends are squared off by half the thickness, so ruled
// tables close at their corners.
struct Rule {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double thickness = 0.2;
  Rgb color = kBlack;
};

// A filled rectangle without an outline.
struct Band {
  double x = 0, y = 0, width = 0, height = 0;
  Rgb color = kLightGrey;
};

// A picture file scaled to fit inside the box with its proportions kept,
// placed at the box's top-left. A file that cannot be read prints nothing.
struct Image {
  double x = 0, y = 0, width = 0, height = 0;
  std::string file;  // UTF-8 path
};

using Item = std::variant<Text, Rule, Band, Image>;

struct Page {
  std::vector<Item> items;

  Page& add(Item item) {
    items.push_back(std::move(item));
    return *this;
  }
  // The items of one kind, in painting order (for tests and layouts that
  // look back at a page).
  template <class T>
  std::vector<const T*> all() const {
    std::vector<const T*> out;
    for (const Item& i : items)
      if (const T* t = std::get_if<T>(&i)) out.push_back(t);
    return out;
  }
};

enum class Orientation { Portrait, Landscape };

struct Margins {
  double left = 10, top = 10, right = 10, bottom = 10;
};

// Pages on A4. The margins bound the report area a layout fills; they do
// not move or clip what is on a page.
struct Document {
  static constexpr double kA4Short = 210, kA4Long = 297;

  std::string title;  // the preview's caption, the print job's and the PDF's title
  Orientation orientation = Orientation::Portrait;
  Margins margins;
  std::vector<Page> pages;

  double paperWidth() const { return orientation == Orientation::Portrait ? kA4Short : kA4Long; }
  double paperHeight() const { return orientation == Orientation::Portrait ? kA4Long : kA4Short; }
  // The report area inside the margins.
  double areaWidth() const { return paperWidth() - margins.left - margins.right; }
  double areaHeight() const { return paperHeight() - margins.top - margins.bottom; }
  double areaBottom() const { return paperHeight() - margins.bottom; }

  Page& newPage() { return pages.emplace_back(); }
};

// Where to print: the device name ("" the desktop's default printer) and
// how many copies (fewer than 1 prints one).
struct PrintJob {
  std::string printer;
  int copies = 1;
};

// Points to millimetres.
constexpr double ptToMm(double pt) { return pt * 25.4 / 72.0; }

}  // namespace tav::print
