/*
 * Builds report bands, lays them out on pages and drives a report from its first row to the
 * preview. ReportBand's helpers format values through pictures and collect items in band
 * coordinates; ReportPages shifts these to the page and keeps the print position, the open groups
 * and their sums. PrintedReport::run calls first once and then next in batches, and next is where
 * a report feeds its pages. For each row, advance must come before the row's bands and sums,
 * because it prints the footers of the groups just ended and clears their sums.
 */
#include "framework/printed_report.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "platform/print/measure.h"
#include "platform/print/preview.h"
#include "platform/store/read_batch.h"
#include "platform/text/picture.h"
#include "platform/ui/progress.h"

namespace tav::framework {

namespace {
// Read once in each run, so a change during a run affects only later ones.
std::atomic<bool> gDirect{false};

// A report formats thousands of fields in a handful of pictures.
const Picture& pictureOf(std::string_view text) { return cachedPicture(text); }

std::string trimLeft(std::string s) {
  // For a string of blanks the search gives npos, and the whole string is erased.
  s.erase(0, s.find_first_not_of(' '));
  return s;
}
std::string trimRight(std::string s) {
  // With nothing but blanks, npos + 1 wraps to 0 and the string becomes empty.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
// How wide a number picture prints in a font: its widest text, the most
// digits it holds with its separators and sign, not its size in digits
// (separators and the decimal sign are narrower than a digit, and a field
// measured as all digits would reach over the column rule after it). A
// value too large for its separators, printed without them, is past the
// picture's range and not measured.
double numberWidth(std::string_view picture, const print::Font& f) {
  static thread_local std::unordered_map<std::string, double> widths;
  std::string key(picture);
  // The separator keeps neighbouring parts from running together, and the measurer's address keeps
  // a width from being reused under another measurer.
  key += '\x1f' + f.family + '\x1f' + std::to_string(f.size) + (f.bold ? "b" : "") + '\x1f' +
         std::to_string(reinterpret_cast<uintptr_t>(&print::measure()));  // the program installs its own
  if (auto it = widths.find(key); it != widths.end()) return it->second;
  const Picture& p = pictureOf(picture);
  auto marks = [](const std::string& t) {
    return std::count_if(t.begin(), t.end(), [](char ch) { return (ch < '0' || ch > '9') && ch != '-' && ch != ' '; });
  };
  // Counts the marks in a four-digit value, the yardstick for longer ones. If 9999 prints as
  // 9,999.00 there are two marks; a longer value printed with only its decimal point has one and
  // is skipped below.
  const auto separators = marks(p.format(9999.0));
  double widest = 0;
  double nines = 9;
  for (int digits = 1; digits <= 18; ++digits, nines = nines * 10 + 9)
    for (double v : {nines, -nines}) {
      const std::string t = trimRight(trimLeft(p.format(v)));
      if (t.empty() || t.find('#') != std::string::npos || (digits >= 4 && marks(t) < separators)) continue;
      widest = std::max(widest, print::textWidth(f, t));
    }
  // No candidate could be measured, so the picture's full width in zeros stands in.
  if (widest == 0) widest = static_cast<double>(p.width()) * print::textWidth(f, "0");
  return widths[key] = widest;
}
}  // namespace

// ---- bands ----------------------------------------------------------------

ReportBand& ReportBand::text(double x, double y, std::string s, const print::Font& f, print::Align a,
                             double width, print::Rgb color) {
  if (s.empty()) return *this;  // nothing to print; tests read what prints
  return add(print::Text{.x = x, .y = y, .text = std::move(s), .font = f, .align = a, .width = width, .color = color});
}

// A number's box starts at x and is numberWidth wide, so values in the same picture and font end
// at the same edge however few digits they have.
ReportBand& ReportBand::field(double x, double y, std::string_view picture, double value, const print::Font& f,
                              print::Rgb color) {
  const Picture& p = pictureOf(picture);
  std::string shown = trimRight(trimLeft(p.format(value)));
  if (shown.empty()) return *this;  // a blank-when-zero picture
  if (p.kind() != Picture::Kind::Number) return text(x, y, std::move(shown), f, print::Align::Left, 0, color);
  return text(x, y, std::move(shown), f, print::Align::Right, numberWidth(picture, f), color);
}

ReportBand& ReportBand::field(double x, double y, std::string_view picture, std::string_view value,
                              const print::Font& f, double width, print::Rgb color) {
  std::string shown = trimRight(pictureOf(picture).format(value));
  if (shown.empty()) return *this;
  return text(x, y, std::move(shown), f, print::Align::Left, width, color);
}

ReportBand& ReportBand::amountTo(double right, double y, std::string_view picture, double value,
                                 const print::Font& f, print::Rgb color) {
  // Takes off the width that field adds again: with right = 100 and a width of 20, the box runs
  // from 80 to 100.
  return field(right - numberWidth(picture, f), y, picture, value, f, color);
}

ReportBand& ReportBand::rule(double x1, double x2, double y, double thickness) {
  return add(print::Rule{.x1 = x1, .y1 = y, .x2 = x2, .y2 = y, .thickness = thickness});
}

ReportBand& ReportBand::vrule(double x, double y1, double y2, double thickness) {
  return add(print::Rule{.x1 = x, .y1 = y1, .x2 = x, .y2 = y2, .thickness = thickness});
}

// ---- the band engine ------------------------------------------------------

ReportPages::ReportPages(print::Document doc) : doc_(std::move(doc)) {
  // These defaults are copied from the document once; changing its margins later does not move
  // them. headerY counts from the page's top, not from the margin.
  headerX = doc_.margins.left;
  headerY = 10;
  bodyBottom = doc_.areaBottom();
  footerY = doc_.areaBottom();
}

int ReportPages::addGroup(Group g) {
  const int level = static_cast<int>(groups_.size());
  if (g.resetOn < 0) g.resetOn = level;
  // The sums get their size here, so columns() must be called before addGroup; add() drops values
  // beyond that size.
  groups_.push_back({std::move(g), Sums(columns_, 0.0), {}});
  return level;
}

void ReportPages::place(const ReportBand& b, double x, double y) {
  print::Page& p = doc_.pages.back();
  // Each item is copied before it is shifted, which leaves the caller's band unchanged and fit to
  // print again.
  for (print::Item item : b.items) {
    std::visit(
        [&](auto& i) {
          using T = std::decay_t<decltype(i)>;
          if constexpr (std::is_same_v<T, print::Rule>) {
            i.x1 += x, i.x2 += x, i.y1 += y, i.y2 += y;
          } else {
            i.x += x, i.y += y;
          }
        },
        item);
    p.add(std::move(item));
  }
}

void ReportPages::newPage() {
  // The page is added first because page() counts the pages, and the header must get this page's
  // number.
  doc_.newPage();
  pageOpen_ = true;
  pageHasBody_ = false;
  y_ = doc_.margins.top;
  if (pageHeader) place(pageHeader(page()), headerX, headerY);
}

void ReportPages::endPage() {
  if (!pageOpen_) return;
  if (pageFooter) place(pageFooter(page()), doc_.margins.left, footerY);
  pageOpen_ = false;
}

void ReportPages::band(const ReportBand& b) {
  // Only a page that already holds a band is ended, so a band taller than the area prints on a
  // fresh page instead of leaving an empty one behind. The small tolerance lets a band that
  // exactly fills the area stay despite rounding in the added heights.
  if (pageOpen_ && pageHasBody_ && y_ + b.height > bodyBottom + 1e-9) endPage();
  if (!pageOpen_) newPage();
  place(b, doc_.margins.left, y_);
  y_ += b.height;
  pageHasBody_ = true;
}

void ReportPages::pageBreak() {
  // The next page is opened by band(), so a break after the last band adds no blank page.
  if (pageOpen_ && pageHasBody_) endPage();
}

void ReportPages::close(int fromLevel) {
  for (int l = static_cast<int>(groups_.size()) - 1; l >= fromLevel; --l) {
    Open& o = groups_[l];
    if (o.g.footer) band(o.g.footer(o.sums, o.key));
  }
  // Sums are cleared only after all the footers, so an outer footer can still read an inner
  // level's sums. With levels 0 to 2 and level 2 resetting on 0, a break at level 1 clears level 1
  // but lets level 2 run on; a break at level 0 clears all three.
  for (int l = fromLevel; l < static_cast<int>(groups_.size()); ++l)
    if (groups_[l].g.resetOn >= fromLevel) std::fill(groups_[l].sums.begin(), groups_[l].sums.end(), 0.0);
}

void ReportPages::advance() {
  const int n = static_cast<int>(groups_.size());
  std::vector<std::string> keys(n);
  // A group without a key has an empty one that never changes, so it closes only with an outer
  // group or in finish().
  for (int l = 0; l < n; ++l) keys[l] = groups_[l].g.key ? groups_[l].g.key() : std::string();
  int changed = n;
  if (!started_) {
    changed = 0;
  } else {
    for (int l = 0; l < n; ++l)
      if (keys[l] != groups_[l].key) {
        // The outermost change decides, and the levels inside it close too: from keys (A, 1) to
        // (B, 1), both groups close and open again.
        changed = l;
        break;
      }
    if (changed < n) close(changed);
  }
  started_ = true;
  for (int l = changed; l < n; ++l) {
    // Stored only after close(), whose footers need the old key.
    groups_[l].key = keys[l];
    if (groups_[l].g.header) band(groups_[l].g.header());
  }
}

void ReportPages::add(const Sums& values) {
  // Every level gets the row directly, so closing an inner group has nothing to pass outwards.
  for (Open& o : groups_)
    for (size_t c = 0; c < values.size() && c < o.sums.size(); ++c) o.sums[c] += values[c];
}

void ReportPages::finish() {
  // Without a row no group was opened, and no footers are printed.
  if (started_ && !groups_.empty()) close(0);
  started_ = false;
  endPage();
}

// ---- the run --------------------------------------------------------------

PrintedReport::PrintedReport(std::string title, print::Orientation orientation, print::Margins margins)
    : pages([&] {
        print::Document d;
        d.title = std::move(title);
        d.orientation = orientation;
        d.margins = margins;
        return d;
      }()) {}

void PrintedReport::withoutProgressWindow(bool on) { gDirect = on; }

bool PrintedReport::run() {
  failed_ = false;
  dict::OpenFiles open(files.data(), static_cast<int>(files.size()));
  if (!open.opened()) return false;  // a file locked by another station; said
  bool any = false, cancelled = false;
  auto slice = [&] {
    tav::store::ReadBatch reads;
    // With a batch of 25 and 60 rows, the slices take 25, 25 and 10 rows, the last ending when
    // next returns false. The batch must be at least 1, as an empty slice would report more rows
    // forever.
    for (int i = 0; i < batch; ++i)
      if (!next() || failed_) return false;
    return true;
  };
  if (gDirect) {
    any = first();
    if (any && !failed_)
      while (slice()) {
      }
  } else {
    ui::ProgressWindow p(caption);
    p.text(userText).percentText("0% Completed");
    p.onOpen([&] { return (any = first()) && !failed_; });
    cancelled = p.run([&] {
                  // The slice runs before percent is asked, so the figure includes the rows just
                  // printed.
                  const bool more = slice();
                  if (percent) p.percent(percent());
                  return more;
                }) == ui::ProgressWindow::Outcome::Cancelled;
  }
  // Leaves before finish(), so an abandoned report prints no closing footers.
  if (!any || cancelled || failed_) return false;
  pages.finish();
  if (pages.document().pages.empty()) return false;
  print::preview(pages.document(), {dict::GLO_PRINTERDEVICE.get().clip(), static_cast<int>(dict::GLO_KOPIER.load())});
  return true;
}

}  // namespace tav::framework
