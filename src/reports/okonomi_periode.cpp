// The economy overview for a chosen budget period, ruled as a grid
// (RAPPORT12, and RAPPORT10 by account group).
#include <cmath>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "platform/ui/services.h"
#include "reports/okonomi.h"
#include "reports/okonomi_variants.h"
#include "reports/printed.h"

namespace tav::reports {

using namespace tav::dict;

namespace {

// Eleven vertical lines make ten cells: one for account number and text, then nine amounts. The
// page header picks out some of these values by exact comparison, so a border moved here must be
// moved there too.
constexpr double kBorders[] = {0, 60, 85, 108, 131, 156, 179, 202, 225, 248, 269};

// Draws the borders through one band. Where the height equals the band's own, the lines of
// consecutive bands meet.
void Grid(fw::ReportBand& b, double height) {
  for (double x : kBorders) b.vrule(x, 0, height);
}

}  // namespace

// Declares the nine-column period report. Unlike the report by contract lines it keeps no sums of
// its own between rows: each row's figures are read afresh from the period file.
OkonomiReport OkonomiPeriodeReport(bool kontogruppe) {
  OkonomiReport s;
  s.orientation = print::Orientation::Landscape;
  s.margins = {15, 47, 13, 10};
  s.width = 269;
  s.byGroup = kontogruppe;
  s.groupRunning = false;  // each account group's line is its own total
  s.nivaa1Bold = !kontogruppe;
  s.readError = "Konto_gruppe";
  // Columns 1 to 9: detail x and picture, sum x and picture.
  if (!kontogruppe)
    s.columns = {{63, "@N-14.B", 63, "@N-14.B", 0},    {85, "@n-14.B", 85, "@N-14.B", 0},
                 {109, "@n-14.B", 109, "@N-14.", 0},   {131, "@N-15`2B", 131, "@N-15`2B", 0},
                 {157, "@N-14.B", 157, "@N-14.B", 0},  {180, "@N-14.B", 180, "@N-14.B", 0},
                 {203, "@N-14.B", 203, "@N-14.B", 0},  {226, "@N-14.B", 226, "@N-14.B", 0},
                 {247, "@N-14.B", 247, "@N-14.", 0}};
  else
    s.columns = {{65, "@N-12.B", 63, "@N-14.B", 0},    {85, "@n-14.B", 85, "@N-14.B", 0},
                 {108, "@n-14.B", 108, "@N-14.", 0},   {132, "@N-15`2B", 132, "@N-15`2B", 0},
                 {159, "@N-12.B", 157, "@N-14.B", 0},  {181, "@N-12.B", 179, "@N-14.B", 0},
                 {204, "@N-12.B", 202, "@N-14.B", 0},  {227, "@N-12.B", 225, "@N-14.B", 0},
                 {249, "@N-12.B", 247, "@N-14.", 0}};
  // Both a year and a nonzero period are required. RunOkonomiReport asks this first, so a refusal
  // shows the message and no file is read.
  s.precondition = [] {
    if (!GLO_B_P_AAR.get().blank() && GLO_B_P_PERIODE.load() != 0) return true;
    ui::message("Obs! Det må velges en periode,", "", ui::Icon::Information, ui::Button::Ok);
    return false;
  };
  s.values = [] {
    const Str<4> aar = GLO_B_P_AAR.get();
    const int periode = GLO_B_P_PERIODE.load();
    double akkBudsjett = 0, akkPaalopt = 0, budsjett = 0, paalopt = 0;
    // Tests the record just read, so it has to be called straight after next(), before another
    // file operation changes the error code.
    auto inRange = [] {
      return tav::store::errorCode() == 0 && SameProject(B_P.OPPDRAG_NR, Thr_Oppdrag_Nr) &&
             B_P.KONTO_NR == BUD.KONTO_NR;
    };
    // From the account's first period up to and including the chosen one;
    // years compare as text.
    B_P.clear();
    B_P.OPPDRAG_NR = Thr_Oppdrag_Nr;
    B_P.KONTO_NR = BUD.KONTO_NR;
    // With the year left cleared and the period 0, reading starts at the account's earliest
    // period.
    B_P.PERIODE = 0;
    B_P.setAt(B_P.BUDSJETT_PERIODER_KEY1);
    for (B_P.next(); inRange(); B_P.next()) {
      const auto cmp = B_P.AAR.raw() <=> aar.raw();
      // Leaving at the first later period relies on the key giving years, then periods, in rising
      // order. With 2023 and period 4 chosen, 2022 period 12 is counted because its year is lower,
      // 2023 period 4 is counted too, and 2023 period 5 ends the loop.
      if (cmp > 0 || (cmp == 0 && B_P.PERIODE.get() > periode)) break;
      akkBudsjett += B_P.BUDSJETT_2.get();
      akkPaalopt += B_P.PAALOPT.get();
    }
    B_P.clear();
    B_P.OPPDRAG_NR = Thr_Oppdrag_Nr;
    B_P.KONTO_NR = BUD.KONTO_NR;
    B_P.AAR = aar;
    B_P.PERIODE = periode;
    B_P.setAt(B_P.BUDSJETT_PERIODER_KEY1);
    // A second pass for the chosen period alone. Several records of the same period are added
    // together; none leaves both amounts at zero.
    for (B_P.next(); inRange() && B_P.AAR == aar && B_P.PERIODE.get() == periode; B_P.next()) {
      budsjett += B_P.BUDSJETT_2.get();
      paalopt += B_P.PAALOPT.get();
    }
    // Rounded before it is subtracted, so column 3 agrees with the printed columns 1 and 2: 600.10
    // and 150.20 give 750.30, which leaves 249.70 of a budget of 1000.
    const double disponert = std::round((BUD.KONTRAKT.get() + BUD.FORVENTET.get()) * 100) / 100;
    // The order follows the numbers 1 to 9 in the page header, where 3=1-2 and 9=7-8 are spelled
    // out; keep the two in step.
    return std::vector<double>{static_cast<double>(BUD.BUDSJETT_2.get()),
                               disponert,
                               std::round((BUD.BUDSJETT_2.get() - disponert) * 100) / 100,
                               BUD.KONTRAKT.get(),
                               budsjett,
                               paalopt,
                               akkBudsjett,
                               akkPaalopt,
                               akkBudsjett - akkPaalopt};
  };
  s.header = [](fw::ReportBand& b, int page) {
    const print::Font bold = Arial(8, true), f = Arial(8);
    b.text(250, 4, "Side:", f)
        .field(258, 4, "@n_3B", page, f)
        .text(31, 8, CurrentOkonomiHeader().prosjekt, bold, print::Align::Left, 100)
        .text(204, 8, "Periode:", bold)
        .field(219, 8, "@s4", GLO_B_P_AAR.get().clip(), bold)
        .text(227, 8, "-", bold)
        .field(229, 8, "@n2B", GLO_B_P_PERIODE.load(), bold);
    b.rule(0, 269, 17).rule(60, 269, 21).rule(156, 269, 25).rule(0, 269, 35);
    for (double x : kBorders) {
      // These borders break off between 21 and 25, where a heading spans several columns: "Denne
      // periode" runs across 179, and "Akkumulert hitil" across 225 and 248.
      if (x == 179 || x == 225 || x == 248) {
        b.vrule(x, 17, 21).vrule(x, 25, 38);
      } else {
        b.vrule(x, 17, 38);
      }
    }
    const std::pair<double, const char*> numbers[] = {{71, "1"}, {92, "2"},  {117, "3=1-2"}, {142, "4"}, {166, "5"},
                                                      {190, "6"}, {213, "7"}, {236, "8"},     {256, "9=7-8"}};
    for (auto [x, t] : numbers) b.text(x, 17, t, f);
    b.text(171, 21, "Denne periode", f).text(227, 21, "Akkumulert hitil", f).text(116, 23, "Avvik", f);
    b.text(2, 29, "Konto", f).text(19, 29, "Kontotekst", f);
    // Each heading has two lines, every line with its own x; a one-line heading has an empty
    // second text.
    const std::tuple<double, const char*, double, const char*> heads[] = {
        {69, "Godkjent", 69, "budsjett"}, {92, "Prognose", 0, ""},     {113, "Prognose -", 114, "budsjett"},
        {139, "Totalt", 137, "forpliktet"}, {162, "Budsjett", 161, " i perioden"}, {186, "Påløpt i", 185, "perioden"},
        {209, "Budsjett", 210, "hittil"}, {233, "Påløpt", 233, "hittil"}, {257, "Avvik", 0, ""}};
    for (auto [x1, t1, x2, t2] : heads) {
      b.text(x1, 27, t1, f);
      b.text(x2, 31, t2, f);
    }
  };
  // Works on a copy of `s` taken here, so the columns must be complete by now.
  s.detail = [s](const std::vector<double>& v) {
    const print::Font f = Arial(8);
    fw::ReportBand b;
    b.height = 6;
    b.field(2, 0, "@s8", BUD.KONTO_NR.clip(), f).field(15, 0, "@s30", BUD.KONTO_TEKST.clip(), f, 44);
    OkonomiAmounts(b, s, v, 0, f, 0);
    Grid(b, 6);
    b.rule(0, 269, 4);
    return b;
  };
  s.nivaa1Footer = [s](const std::vector<double>& v, const std::string& nivaa1, const std::string& text) {
    const print::Font f = Arial(8, s.nivaa1Bold);
    fw::ReportBand b;
    b.height = 6;
    b.text(2, 0, "Sum", f).text(10, 0, nivaa1, f).text(15, 0, text, f, print::Align::Left, 44);
    OkonomiAmounts(b, s, v, 0, f, 1);
    Grid(b, 6);
    b.rule(0, 269, 4);
    return b;
  };
  s.groupFooter = [s](const std::vector<double>& v, const std::string& text) {
    const print::Font f = Arial(8, true);
    fw::ReportBand b;
    b.height = 6;
    b.field(2, 0, "@s20", text, f);
    // Uses the ordinary sum positions, as no column of this report sets a groupSumX.
    OkonomiAmounts(b, s, v, 0, f, 1);
    Grid(b, 6);
    b.rule(0, 269, 4);
    return b;
  };
  s.projectFooter = [s](const std::vector<double>& v, const std::string& printed) {
    const print::Font f = Arial(8, true);
    fw::ReportBand b;
    b.height = 12;
    b.text(2, 0, "Anleggskostnad", f);
    OkonomiAmounts(b, s, v, 0, f, 1);
    // The grid ends at the closing rule, though the band is 12 high, which keeps the print date at
    // 6 below the table.
    Grid(b, 4);
    b.rule(0, 269, 4).text(236, 6, printed, Arial(8));
    return b;
  };
  return s;
}

}  // namespace tav::reports
