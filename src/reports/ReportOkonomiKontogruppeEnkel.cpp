// The economy overview by account group in portrait, from the budget
// lines' stored totals only (RAPPORT031).
#include <cmath>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "reports/okonomi.h"
#include "reports/printed.h"

namespace tav::reports {

using namespace tav::dict;

// Describes the layout in an OkonomiReport and leaves reading, grouping and printing to
// RunOkonomiReport. What is set here is the page, the six amount columns, how their values are
// computed from the budget line, and one function for each kind of band.
void ReportOkonomiKontogruppeEnkel() {
  OkonomiReport s;
  s.orientation = print::Orientation::Portrait;
  s.margins = {15, 38, 10, 10};
  s.width = 183;
  s.byGroup = true;
  s.groupRunning = true;
  s.nivaa1Bold = false;
  // A, B, C (expected), E, F, invoiced.
  s.columns = {{60, "@N-12.B", 57, "@N-14.B", 57},     {81, "@N-17`2B", 81, "@N-15`2B", 81},
               {106, "@N-12.B", 106, "@N-14.B", 107},  {125, "@n-14.B", 125, "@N-14.B", 125},
               {141, "@n-14.B", 141, "@N-14.B", 141},  {160, "@N-15`2B", 160, "@N-17`2B", 160}};
  // Gives one value per column, in the order of s.columns; a column added to one list needs its
  // value in the other.
  s.values = [] {
    // Rounded to two decimals, so the tiny remainders of adding doubles do not follow into E and
    // F. With a budget of 1000, a contract of 600.25 and 150 expected, E becomes 750.25 and F
    // becomes 249.75.
    const double e = std::round((BUD.KONTRAKT.get() + BUD.FORVENTET.get()) * 100) / 100;
    return std::vector<double>{static_cast<double>(BUD.BUDSJETT_2.get()), BUD.KONTRAKT.get(),
                               static_cast<double>(BUD.FORVENTET.get()), e,
                               std::round((BUD.BUDSJETT_2.get() - e) * 100) / 100, BUD.FAKTURERT.get()};
  };
  s.header = [](fw::ReportBand& b, int page) {
    const print::Font bold = Arial(8, true), f = Arial(8);
    b.text(32, 8, CurrentOkonomiHeader().prosjekt, bold, print::Align::Left, 100)
        .text(132, 4, "Finansiert:", f)
        .field(147, 4, "@n-15`2B", PRO.FINANSIERT.get(), f)
        .text(170, 4, "Side:", f)
        .field(177, 4, "@n_3B", page, f);
    const std::pair<double, const char*> heads[] = {{0, "Konto"},   {14, "Kontotekst"}, {63, "Godkjent budsjett"},
                                                    {89, "Kontrakt"}, {111, "Forventet"}, {132, "Disponert"},
                                                    {154, "Avvik"}};
    for (auto [x, t] : heads) b.text(x, 18, t, f);
    b.text(172, 21, "Fakturert", f);
    // The letters under the headings show how the computed columns come about and must follow the
    // arithmetic in s.values.
    const std::pair<double, const char*> letters[] = {{71, "A"}, {93, "B"}, {115, "C"}, {133, "E=B+C"}, {154, "F=A-E"}};
    for (auto [x, t] : letters) b.text(x, 22, t, f);
    b.rule(0, 183, 26);
  };
  // Captures a copy of s as it stands here, so the columns have to be filled in before this line;
  // a later change to them would not reach the band. The two footers below copy s in the same way.
  s.detail = [s](const std::vector<double>& v) {
    const print::Font f = Arial(8);
    fw::ReportBand b;
    b.height = 4;
    b.field(0, 0, "@s8", BUD.KONTO_NR.clip(), f).field(14, 0, "@s30", BUD.KONTO_TEKST.clip(), f, 48);
    OkonomiAmounts(b, s, v, 0, f, 0);
    return b;
  };
  // The subtotal prints its amounts at height 2, between the rules at 1 and 7, level with its
  // text.
  s.nivaa1Footer = [s](const std::vector<double>& v, const std::string& nivaa1, const std::string& text) {
    const print::Font f = Arial(8);
    fw::ReportBand b;
    b.height = 8;
    b.rule(0, 183, 1).text(0, 2, "Sum", f).text(8, 2, nivaa1, f).text(14, 2, text, f).rule(0, 183, 7);
    OkonomiAmounts(b, s, v, 2, f, 1);
    return b;
  };
  s.groupFooter = [s](const std::vector<double>& v, const std::string& text) {
    const print::Font f = Arial(8, true);
    fw::ReportBand b;
    b.height = 6;
    b.text(0, 0, text, f).rule(0, 183, 5);
    OkonomiAmounts(b, s, v, 0, f, 2);
    return b;
  };
  // Ignores the sums it is given and closes the report with the print text alone.
  s.projectFooter = [](const std::vector<double>&, const std::string& printed) {
    fw::ReportBand b;
    b.height = 4;
    b.text(149, 0, printed, Arial(8));
    return b;
  };
  RunOkonomiReport(s);
}

}  // namespace tav::reports
