// The economy overview by account with contract lines split into ordinary
// lines and change orders (RAPPORT02, and RAPPORT03 by account group).
#include <cmath>
#include <memory>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "reports/okonomi.h"
#include "reports/okonomi_variants.h"
#include "reports/printed.h"

namespace tav::reports {

using namespace tav::dict;

namespace {
// Rounds to two decimals, halves away from zero: 0.125 gives 0.13 and -0.125 gives -0.13.
double Round2(double v) { return std::round(v * 100) / 100; }
}  // namespace

// Fills in the whole declaration for RunOkonomiReport. The order of `columns` is the order of the
// vector that `values` returns, since OkonomiAmounts pairs them by index; a column added to one
// must be added to the other at the same place.
OkonomiReport OkonomiKontoReport(bool kontogruppe) {
  OkonomiReport s;
  s.orientation = print::Orientation::Landscape;
  s.margins = {15, 38, 13, 10};
  s.width = 269;
  s.byGroup = kontogruppe;
  s.groupRunning = true;
  s.nivaa1Bold = !kontogruppe;
  // A .. I; the account-group footer's own x in RAPPORT03.
  if (!kontogruppe)
    s.columns = {{64, "@N-12.B", 62, "@N-14.B", 0},   {86, "@N-15`2B", 84, "@N-17`2B", 0},
                 {110, "@n-17`2B", 110, "@N-17`2B", 0}, {138, "@N-12.B", 136, "@N-14.B", 0},
                 {156, "@n-14.B", 156, "@N-14.B", 0},   {176, "@N-14.B", 176, "@N-14.B", 0},
                 {198, "@N-15`2B", 196, "@N-17`2B", 0}, {220, "@N-17`2B", 220, "@N-17`2B", 0},
                 {244, "@N-17`2B", 244, "@N-17`2B", 0}};
  else
    s.columns = {{64, "@N-12.B", 62, "@N-14.B", 62},    {84, "@N-17`2B", 84, "@N-17`2B", 83},
                 {110, "@n-17`2B", 110, "@N-17`2B", 110}, {138, "@N-12.B", 136, "@N-14.B", 136},
                 {156, "@n-14.B", 156, "@N-14.B", 156},   {176, "@n-14.B", 176, "@N-14.B", 176},
                 {196, "@n-17`2B", 196, "@N-17`2B", 196}, {220, "@N-17`2B", 220, "@N-17`2B", 220},
                 {246, "@N-15`2B", 244, "@N-17`2B", 244}};

  // The change orders' VAT, summed over the budget lines read so far in
  // the run and moved onto the VAT accounts' lines when they come.
  struct Vat {
    double kontraktInn = 0, fakturertInn = 0, kontraktUt = 0, fakturertUt = 0;
  };
  // Held by shared pointer because the function objects are copied along with the report, and all
  // copies must add to the same sums. Nothing sets the sums back to zero, so each run needs a
  // report freshly built by this function.
  auto vat = std::make_shared<Vat>();
  s.values = [vat, kontogruppe] {
    double b = 0, c = 0, g = 0, h = 0;
    K_L.clear();
    K_L.OPPDRAG_NR = BUD.OPPDRAG_NR;
    K_L.KONTO_NR = BUD.KONTO_NR;
    // Contract number 0 places the file before the account's first contract line; the loop then
    // reads on until the project or the account changes.
    K_L.KONTRAKT_NR = 0;
    K_L.setAt(K_L.KONTR_L_KEY2);
    const double sats = BUD.AVG_MVA_SATS.get();
    for (K_L.next(); tav::store::errorCode() == 0 && SameProject(K_L.OPPDRAG_NR, BUD.OPPDRAG_NR) &&
                     K_L.KONTO_NR == BUD.KONTO_NR;
         K_L.next()) {
      // A nonzero ENDRING marks a change order, which goes to C and H; other lines go to B and G.
      if (K_L.ENDRING.get() != 0) {
        c += K_L.BELOP.get();
        h += K_L.FAKTURERT.get();
        if (BUD.AVG_MVA_INN.get() != 0 && sats != 0) {
          // BELOP 1000 at a rate of 25 adds 250 here, to be shown later on the VAT account's line.
          vat->kontraktInn += K_L.BELOP.get() * sats / 100;
          vat->fakturertInn += K_L.FAKTURERT.get() * sats / 100;
        }
        // The output VAT of a change order by the input VAT's rule.
        if (BUD.AVG_MVA_UT.get() != 0 && sats != 0) {
          vat->kontraktUt += K_L.BELOP.get() * sats / 100;
          vat->fakturertUt += K_L.FAKTURERT.get() * sats / 100;
        }
      } else {
        b += K_L.BELOP.get();
        g += K_L.FAKTURERT.get();
      }
    }
    // Moves the change orders' share of the VAT from the contract columns to the change columns.
    // With B at 1000 and 250 collected, the line shows B 750 and C 250, so their sum is unchanged.
    // C and H are assigned, not added to: whatever the loop found for them on this account is
    // replaced.
    if (BUD.KONTO_NR == PRO.KTO_MVA_INN) {
      b -= vat->kontraktInn;
      c = vat->kontraktInn;
      h = vat->fakturertInn;
      g -= vat->fakturertInn;
    }
    if (BUD.KONTO_NR == PRO.KTO_MVA_UT) {
      b -= vat->kontraktUt;
      c = vat->kontraktUt;
      h = vat->fakturertUt;
      g -= vat->fakturertUt;
    }
    // E is built from the budget line's own KONTRAKT and FORVENTET, not from the B and C summed
    // above. Budget 1000, KONTRAKT 600 and FORVENTET 150 give E 750 and F 250.
    const double e = Round2(BUD.KONTRAKT.get() + BUD.FORVENTET.get());
    const double f = Round2(BUD.BUDSJETT_2.get() - e);
    return std::vector<double>{static_cast<double>(BUD.BUDSJETT_2.get()),
                               kontogruppe ? Round2(b) : b,
                               Round2(c),
                               static_cast<double>(BUD.FORVENTET.get()),
                               e,
                               f,
                               Round2(g),
                               Round2(h),
                               BUD.FAKTURERT.get()};
  };
  // Runs while pages are printed, when `first` has already filled the header and the project
  // record is in its buffer.
  s.header = [kontogruppe](fw::ReportBand& b, int page) {
    const print::Font bold = Arial(8, true), f = Arial(8);
    b.text(32, 8, CurrentOkonomiHeader().prosjekt, bold, print::Align::Left, 100)
        .text(204, 4, "Finansiert:", f)
        .field(220, 4, "@n-15`2B", PRO.FINANSIERT.get(), f)
        .text(250, 4, "Side:", f)
        .field(258, 4, "@n_3B", page, f)
        .text(128, 14, "Endringer", f)
        .rule(112, 126, 16)
        .rule(142, 156, 16)
        .text(214, 14, "Fakturert", f)
        .rule(198, 212, 16)
        .rule(228, 244, 16)
        .text(260, 14, "Sum", f);
    const std::pair<double, const char*> heads[] = {
        {0, "Konto"},    {14, "Kontotekst"}, {63, "Godkjent budsjett"}, {98, "Kontrakt"},
        {kontogruppe ? 127.0 : 125.0, "Bestilt"}, {144, "Forventet"}, {164, "Disponert"}, {190, "Avvik"},
        {210, "Kontrakt"}, {235, "Endring"}, {257, "Fakturert"}};
    for (auto [x, t] : heads) b.text(x, 18, t, f);
    std::vector<std::pair<double, const char*>> letters = {
        {80, "A"}, {102, "B"}, {kontogruppe ? 130.0 : 128.0, "C"}, {149, "D"}, {164, "E=B+C+D"},
        {kontogruppe ? 189.0 : 190.0, "F=A-E"}};
    // The account-group report prints no letters over its last three columns.
    if (!kontogruppe) letters.insert(letters.end(), {{215, "G"}, {240, "H"}, {259, "I=G+H"}});
    for (auto [x, t] : letters) b.text(x, 22, t, f);
    b.field(64, 22 + 0, "@d5.B", PRO.DATO_GODKJENT_BUDSJETT.get(), f).rule(0, 269, 26);
  };
  // Captures a copy of `s`, as the local is gone when the bands are printed. The copy is taken
  // here, so columns and flags must be set above this point; changing them later in the returned
  // report would not reach the bands.
  s.detail = [s](const std::vector<double>& v) {
    const print::Font f = Arial(8);
    fw::ReportBand b;
    b.height = 4;
    b.field(0, 0, "@s8", BUD.KONTO_NR.clip(), f).field(14, 0, "@s30", BUD.KONTO_TEKST.clip(), f, 48);
    OkonomiAmounts(b, s, v, 0, f, 0);
    return b;
  };
  s.nivaa1Footer = [s](const std::vector<double>& v, const std::string& nivaa1, const std::string& text) {
    const print::Font f = Arial(8, s.nivaa1Bold);
    fw::ReportBand b;
    b.height = 8;
    b.rule(0, 269, 1).text(0, 2, "Sum", f).text(8, 2, nivaa1, f).text(14, 2, text, f).rule(0, 269, 7);
    OkonomiAmounts(b, s, v, 2, f, 1);
    return b;
  };
  // Passes 2 to use the groups' own positions: the second column's sum stands at 83 here and at 84
  // in the other footers.
  s.groupFooter = [s](const std::vector<double>& v, const std::string& text) {
    const print::Font f = Arial(8, true);
    fw::ReportBand b;
    b.height = 6;
    b.text(0, 0, text, f).rule(0, 269, 4);
    OkonomiAmounts(b, s, v, 0, f, 2);
    return b;
  };
  s.projectFooter = [s, kontogruppe](const std::vector<double>& v, const std::string& printed) {
    fw::ReportBand b;
    // By account group the sums run on from the project's start, so the last group's footer
    // already shows the project's total; only the print date is left to add.
    if (kontogruppe) {
      b.height = 4;
      b.text(233, 0, printed, Arial(8));
      return b;
    }
    const print::Font f = Arial(8, true);
    b.height = 10;
    b.text(0, 0, "Prosjektkostnad", f).rule(0, 269, 4).text(234, 6, printed, Arial(8));
    OkonomiAmounts(b, s, v, 0, f, 1);
    return b;
  };
  return s;
}

}  // namespace tav::reports
