// Printed reports: the run every report shares (files, progress window,
// preview) and the band engine that lays its bands out on pages.
//
// A report states its page layout, page header and footer, its breaks with
// their headers, footers and sums, and two hooks: `first` reads the first
// row (false: none, nothing is shown) and `next` prints the current row and
// reads the next (false: at the end). Cancel, a report that found nothing,
// or a report that gave up (fail()) shows no preview.
//
//   fw::PrintedReport r("Endringer", {print::Orientation::Portrait, {15, 37, 15, 20}});
//   r.files = {File_Endring, File_Endring_Type};
//   r.pages.pageHeader = [&](int page) { return header(page); };
//   int type = r.pages.addGroup({.key = [] { return END.ENDRING_TYPE.clip(); }, .footer = typeFooter});
//   r.first = [&] { return view.first(); };
//   r.next = [&] { r.pages.advance(); r.pages.band(line()); r.pages.add({sum}); return view.next(); };
//   r.run();
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/print/page.h"

namespace tav::framework {

// One band: its height and its items, placed from the band's top-left
// corner (the engine moves them to where the band prints).
struct ReportBand {
  double height = 0;
  std::vector<print::Item> items;

  ReportBand& add(print::Item i) {
    items.push_back(std::move(i));
    return *this;
  }
  // A text at (x, y); a width gives it a box (cut to fit, aligned in it).
  ReportBand& text(double x, double y, std::string s, const print::Font& f = {},
                   print::Align a = print::Align::Left, double width = 0, print::Rgb color = print::kBlack);
  // A value in a display picture ("@n-15`2B", "@d05.", "@s30"). Numbers
  // stand right-aligned in the width of the widest text the picture prints;
  // other values start at x.
  ReportBand& field(double x, double y, std::string_view picture, double value, const print::Font& f = {},
                    print::Rgb color = print::kBlack);
  ReportBand& field(double x, double y, std::string_view picture, std::string_view value,
                    const print::Font& f = {}, double width = 0, print::Rgb color = print::kBlack);
  // A number in its picture ending at `right` (amounts under a heading).
  ReportBand& amountTo(double right, double y, std::string_view picture, double value, const print::Font& f = {},
                       print::Rgb color = print::kBlack);
  // A horizontal rule.
  ReportBand& rule(double x1, double x2, double y, double thickness = 0.2);
  ReportBand& vrule(double x, double y1, double y2, double thickness = 0.2);
};

// The band engine: bands from the top of the report area down, a new page
// (with its header and footer) when a band does not fit, nested breaks
// with their headers, footers and sums.
class ReportPages {
 public:
  using Sums = std::vector<double>;

  struct Group {
    std::function<std::string()> key;  // the break field's value for the current row
    std::function<ReportBand()> header;
    // Printed when the group closes; gets the group's sums and the key of
    // the group that closes (the row in the buffers is already the next).
    std::function<ReportBand(const Sums& sums, const std::string& key)> footer;
    // The level whose break starts the sums again: the group's own by
    // default; an outer level makes running totals.
    int resetOn = -1;
  };

  explicit ReportPages(print::Document doc);

  // The page header stands at (headerX, headerY); the bands fill the area
  // from the margins' top to `bodyBottom`; the footer stands at
  // (margins.left, footerY).
  double headerX = 0, headerY = 0;
  double bodyBottom = 0;
  double footerY = 0;
  std::function<ReportBand(int page)> pageHeader;
  std::function<ReportBand(int page)> pageFooter;

  // Adds a break inside the ones added before; returns its level (0 the
  // outermost). `columns` sums are kept per group.
  int addGroup(Group g);
  void columns(int n) { columns_ = n; }

  // Checks the breaks against the current row: closes the groups whose key
  // changed (innermost first, each footer with its sums) and opens the new
  // ones (their headers). Call once per row, before its bands.
  void advance();
  // Prints a band where the last one ended, on a new page when it does not fit.
  void band(const ReportBand& b);
  // Adds the row's values to the sums of every open group.
  void add(const Sums& values);
  // Ends the page; the next band starts a new one. A page that holds no
  // band yet is not ended again, so two page ends in a row never leave a
  // page with only its header.
  void pageBreak();
  // Closes every group (footers) and the last page.
  void finish();

  const Sums& sums(int level) const { return groups_[level].sums; }
  int page() const { return static_cast<int>(doc_.pages.size()); }
  print::Document& document() { return doc_; }
  const print::Document& document() const { return doc_; }

 private:
  struct Open {
    Group g;
    Sums sums;
    std::string key;
  };
  void newPage();
  void endPage();
  void place(const ReportBand& b, double x, double y);
  void close(int fromLevel);

  print::Document doc_;
  std::vector<Open> groups_;
  int columns_ = 0;
  bool started_ = false;
  bool pageOpen_ = false;
  bool pageHasBody_ = false;
  double y_ = 0;
};

class PrintedReport {
 public:
  PrintedReport(std::string title, print::Orientation orientation, print::Margins margins);

  std::vector<int> files;                        // opened through the use counters for the run
  std::string caption = "Generating Report";     // of the progress window
  std::string userText;
  int batch = 25;                                // rows per timer event
  std::function<bool()> first;                   // the first row; false: none
  std::function<bool()> next;                    // prints the row, reads the next; false: end
  std::function<int()> percent;                  // 0..100 after a batch
  ReportPages pages;

  // Stops the run: no preview (an expression that cannot be evaluated).
  void fail() { failed_ = true; }

  // Runs the report; true when the preview was shown.
  bool run();

  // Drives the batches without the progress window and its timer (the
  // benchmarks; tests of the pages). Program-wide.
  static void withoutProgressWindow(bool on);

 private:
  bool failed_ = false;
};

}  // namespace tav::framework
