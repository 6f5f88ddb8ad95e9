// How wide a text prints, and a memo broken into lines of a given width.
//
// A layout measures with the service in force so its lines fit what the
// renderer draws: the program installs the Qt measure, which uses the same
// fonts and metrics as the renderer. Without it (tests, the headless driver)
// the fixed measure serves, whose widths are easy to reckon by hand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/print/page.h"

namespace tav::print {

class MeasureService {
 public:
  virtual ~MeasureService() = default;
  // The advance of `text` (UTF-8, one line) in `font`, in millimetres.
  // Called from any thread.
  virtual double width(const Font& font, std::string_view text) const = 0;
};

// Every character (code point) half the font's size wide, bold or not:
// 10 point text advances ptToMm(5) mm per character.
class FixedMeasure final : public MeasureService {
 public:
  double width(const Font& font, std::string_view text) const override;
};

// The service in force; never null.
const MeasureService& measure();
// Installs `service` (owned by the caller, alive until replaced) for the
// whole program; nullptr puts the fixed measure back.
void setMeasureService(const MeasureService* service);

// measure().width(font, text).
double textWidth(const Font& font, std::string_view text);

// Breaks `text` into lines no wider than `width` mm by measure(), as a
// text box of that width shows it:
// - "\r\n", "\n" and "\r" end a line; an empty line stays (as ""), but a
//   break at the very end adds no line, and an empty text has no lines;
// - within a line, words break at spaces; the spaces at a break are
//   dropped, spaces leading a line of the text are kept; a tab is a space;
// - a word wider than the box is cut between characters, and a line holds
//   at least one character even when that one is wider than the box.
std::vector<std::string> wrap(std::string_view text, const Font& font, double width);

}  // namespace tav::print
