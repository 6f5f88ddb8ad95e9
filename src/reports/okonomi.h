// The economy overviews of one project (by account, by account group, for a
// period): one run over the project's budget lines, declared per report by
// its columns, bands and the values of a row.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/printed_report.h"

namespace tav::reports {

namespace fw = tav::framework;

struct OkonomiColumn {
  double x;                 // detail field
  const char* picture;      // detail picture
  double sumX;              // footer sums
  const char* sumPicture;
  double groupSumX;         // the account-group footer's sums (0: as sumX)
};

struct OkonomiReport {
  print::Orientation orientation = print::Orientation::Landscape;
  print::Margins margins;
  double width = 269;                  // the report area, for full-width rules
  bool byGroup = false;                // rows by account group, with its break
  bool groupRunning = false;           // the account-group sums run from the project's start
  bool nivaa1Bold = true;
  std::vector<OkonomiColumn> columns;
  // The row's values, one per column, with the row and its project,
  // assignment and account group in the buffers.
  std::function<std::vector<double>()> values;
  // The page header below the lines every overview shares.
  std::function<void(fw::ReportBand&, int page)> header;
  // The bands (the row's values or a footer's sums are in `v`).
  std::function<fw::ReportBand(const std::vector<double>& v)> detail;
  std::function<fw::ReportBand(const std::vector<double>& s, const std::string& nivaa1, const std::string& text)> nivaa1Footer;
  std::function<fw::ReportBand(const std::vector<double>& s, const std::string& text)> groupFooter;
  std::function<fw::ReportBand(const std::vector<double>& s, const std::string& printed)> projectFooter;
  // Checked before anything is read; false ends the report.
  std::function<bool()> precondition;
  std::string readError = "Oppdrag";   // the file named by a read error
};

// What the header lines show, fixed when the first row is in.
struct OkonomiHeader {
  std::string organisation, prosjekt, kunde, oppdragNr, utskrevet;
};
const OkonomiHeader& CurrentOkonomiHeader();

// Runs the report over the budget lines of Thr_Oppdrag_Nr.
void RunOkonomiReport(const OkonomiReport& spec);

// The amounts of a band at the columns' x (detail) or sum x (footers).
void OkonomiAmounts(fw::ReportBand& b, const OkonomiReport& spec, const std::vector<double>& v, double y,
                    const print::Font& f, int which /* 0 detail, 1 sums, 2 group sums */);

}  // namespace tav::reports
