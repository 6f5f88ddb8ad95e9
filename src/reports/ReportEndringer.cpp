// The change orders of the current project by change type, each with the
// sums of its expected changes, contract lines and invoice lines, and on
// request those lines themselves (in grey, above their change order).
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/warnings.h"
#include "framework/printed_report.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"
#include "platform/ui/window.h"
#include "reports/printed.h"
#include "reports/run_rapport.h"

namespace tav::reports {

using namespace tav::dict;
namespace fw = tav::framework;

namespace {

// Expected amounts are summed as whole numbers and print without decimals; contract and invoice
// amounts are doubles and print with two.
constexpr const char* kWhole = "@N-12.B";
constexpr const char* kDecimal = "@N-15`2B";
// The right edges of the three amount columns, from the band's left edge.
constexpr double kForventet = 128, kKontrakt = 154, kFakturert = 180;

// Bytes rather than bool, because the check boxes bind to them. All start at 0, so pressing OK at
// once prints the change orders without their single lines.
struct Switches {
  uint8_t forventet = 0, kontrakt = 0, faktura = 0;
};

// "Spsifiser": which lines of a change order to print. False: Avbryt.
bool AskSwitches(Switches& s) {
  ui::Window w("Spsifiser");
  w.modal();
  w.check("LOC_FORVENTET", "Spsifiser forentet", ui::bind(s.forventet));
  w.check("LOC_KONTRAKT", "Spsiifiser kontrakter", ui::bind(s.kontrakt));
  w.check("LOC_FAKTURA", "Spesifiser fakturert", ui::bind(s.faktura));
  auto& b = w.row();
  b.button("OK", "&OK").defaultButton();
  b.button("AVBRYT", "&Avbryt");
  // Stays false unless OK is accepted, so a window that ends in any other way counts as Avbryt.
  bool ok = false;
  while (auto ev = w.accept()) {
    if (ev->accepted("OK")) {
      ok = true;
      w.close();
    } else if (ev->accepted("AVBRYT")) {
      w.close();
    }
  }
  return ok;
}

// Builds one grey line for a single row behind a change order. The caller passes the right edge
// and the picture of the column the amount belongs to, so the amount ends under the same heading
// as the change order's own sum.
fw::ReportBand SubLine(const char* what, double nr, const std::string& konto, double right, const char* picture,
                       double amount) {
  const print::Font f = Arial(8);
  fw::ReportBand b;
  b.height = 4;
  b.text(10, 0, what, f, print::Align::Left, 0, print::kGrey)
      .field(26, 0, "@N4", nr, f, print::kGrey)
      .text(40, 0, "Konto:", f, print::Align::Left, 0, print::kGrey)
      .field(50, 0, "@s8", konto, f, 0, print::kGrey)
      .amountTo(right, 0, picture, amount, f, print::kGrey);
  return b;
}

// Puts the three sums on a band the caller has already filled with its texts; the band is moved in
// and handed back. Change order lines, type footers and the grand total all pass through here, so
// they share edges and pictures. The order of the values is that of the columns: expected,
// contract, invoiced.
fw::ReportBand Amounts(fw::ReportBand b, double y, const print::Font& f, double forventet, double kontrakt,
                       double faktura) {
  b.amountTo(kForventet, y, kWhole, forventet, f)
      .amountTo(kKontrakt, y, kDecimal, kontrakt, f)
      .amountTo(kFakturert, y, kDecimal, faktura, f);
  return b;
}

}  // namespace

// Sets up the callbacks and lets run() drive them. The report reads one record ahead: first()
// loads the first change order, and each next() prints the one in the buffer and then loads the
// one after it. Page headers and group bands read the record buffers when they are printed, so the
// order of steps inside next() matters.
void ReportEndringer() {
  // Cancelled until proved otherwise: the early return below and a run that does not succeed both
  // leave 2, and only a successful run sets 1.
  Thr_Response = 2;
  Switches on;
  if (!AskSwitches(on)) return;

  fw::PrintedReport r("Endringer", print::Orientation::Portrait, {15, 40, 15, 20});
  r.files = {File_Endring, File_Endring_Type, File_Forventet, File_Kontr_L, File_Fakt_L, File_Prosjekt,
             File_Oppdrag};
  // Fetched once before the run, so each page carries the same name and the same print date.
  const std::string organisation = OrganisationName();
  const std::string printed = "Utskrevet: " + formatPicture("@d05.", Today());
  long long forBelop = 0;  // summed in 64 bits: never wrapped
  double klBelop = 0, flBelop = 0;
  // Counts the change orders read and serves the progress figure only.
  int read = 0;
  bool more = false;

  fw::ReportPages& pages = r.pages;
  pages.headerX = 15;
  pages.headerY = 10;
  pages.footerY = 280;
  pages.bodyBottom = 277;
  // Three running sums per group. They are fed by pages.add() at the end of next() and come back
  // to the footers as s[0] to s[2], so the number here, the list given to add() and the footers
  // must change together.
  pages.columns(3);
  // Takes the project number from END and the place and case from OPP at the moment a page starts,
  // so both buffers have to be loaded before anything is printed.
  pages.pageHeader = [&](int) {
    const print::Font f = Arial(10, true);
    fw::ReportBand b;
    b.text(0, 0, organisation, f)
        .text(0, 5, ReportSaksbeh().AVDELING.clip(), f)
        .text(0, 10, "Oppdrag:", f)
        .text(18, 10, END.OPPDRAG_NR.clip(), f)
        .text(40, 10, OPP.STED.clip(), f)
        .text(40, 15, OPP.SAK.clip(), f)
        .text(180, 0, "Endringer", f, print::Align::Right);
    const print::Font h = Arial(8);
    b.text(kForventet, 22, "Forventet", h, print::Align::Right)
        .text(kKontrakt, 22, "Kontrakt", h, print::Align::Right)
        .text(kFakturert, 22, "Fakturert", h, print::Align::Right)
        .rule(0, 180, 26.5);
    return b;
  };
  pages.pageFooter = [&](int) {
    fw::ReportBand b;
    b.rule(0, 180, 0).text(180, 1, printed, Arial(8), print::Align::Right);
    return b;
  };
  // The outer group, whose footer gives the total of the whole report. Its key is upper-cased, so
  // project numbers that differ only in letter case do not split the total.
  pages.addGroup({.key = [] { return upperUtf8(END.OPPDRAG_NR.clip()); },
                  .footer = [](const fw::ReportPages::Sums& s, const std::string&) {
                    const print::Font f = Arial(8, true);
                    fw::ReportBand b;
                    b.height = 8;
                    b.text(0, 1, "Sum totalt:", f);
                    return Amounts(std::move(b), 1, f, s[0], s[1], s[2]);
                  }});
  // Needed because the footer of a type is printed when the next type has already been looked up.
  // Going from type 1 to type 2, E_T holds type 2 while the sum of type 1 is printed, and this
  // string still holds the text of type 1. The footer captures it by reference and so sees the
  // value of that moment.
  std::string typeText;  // the description of the type that closes
  // The inner group breaks on the type code, not on its description, so two types with the same
  // text keep separate sums. The header can read E_T directly, as the type that opens is the one
  // in the buffer.
  pages.addGroup({.key = [] { return END.ENDRING_TYPE.clip(); },
                  .header = [] {
                    const print::Font f = Arial(9, true);
                    fw::ReportBand b;
                    b.height = 6;
                    b.text(0, 1, "Endring:", f).text(18, 1, E_T.BESKRIVELSE.clip(), f);
                    return b;
                  },
                  .footer = [&typeText](const fw::ReportPages::Sums& s, const std::string&) {
                    const print::Font f = Arial(8);
                    fw::ReportBand b;
                    b.height = 8;
                    b.rule(0, 180, 0.5)
                        .text(0, 1.5, "Sum endring:", f)
                        .field(20, 1.5, "@s20", typeText, f)
                        .rule(0, 180, 5.5);
                    return Amounts(std::move(b), 1.5, f, s[0], s[1], s[2]);
                  }});

  const std::string project = Thr_Oppdrag_Nr.clip();
  // Loads the next change order and tells whether it still belongs to the project. The error code
  // is tested first, so the buffer is not compared after a failed read. Code 33 ends the reading
  // silently, any other error warns first, and in both cases the report stops reading.
  auto readNext = [&] {
    END.next();
    more = tav::store::errorCode() == 0 && SameProject(END.OPPDRAG_NR, Thr_Oppdrag_Nr);
    if (tav::store::errorCode() != 0 && tav::store::errorCode() != 33) ShowWarningText(35, "Endring_Type");
    if (more) ++read;
    return more;
  };
  r.first = [&] {
    // The clear comes before the project number is set, so no key value from an earlier use of the
    // buffer moves the starting point. The type groups rely on ENDRING_KEY2 keeping equal types
    // together: a type that came back later would get a second heading and a second sum.
    END.clear();
    END.OPPDRAG_NR = project;
    END.setAt(END.ENDRING_KEY2);
    return readNext();
  };
  // The number of change orders is not known in advance, so 500 is taken as the full amount: 250
  // read gives 50, while 620 would give 124 and is held at 100.
  r.percent = [&] { return std::min(100, read * 100 / 500); };
  // Prints the change order in END: lookups first, then the group change, the single lines, the
  // order's own line and last the read of the next order.
  r.next = [&] {
    PRO.clear();
    PRO.OPPDRAG_NR = END.OPPDRAG_NR;
    GetOrClear(PRO, PRO.PROSJEKT_KEY);
    OPP.clear();
    OPP.OPPDRAG_NR = END.OPPDRAG_NR;
    GetOrClear(OPP, OPP.OPPDRAG_KEY1);
    E_T.clear();
    E_T.ENDRING_TYPE = END.ENDRING_TYPE;
    GetOrClear(E_T, E_T.ENDRING_TYPE_KEY);
    // Must come after the lookups, since the bands it prints read OPP and E_T, and before the
    // first band of this order, or that band would land under the previous type. typeText may
    // change only after it, as the closing footer still needs the old text.
    pages.advance();
    typeText = E_T.BESKRIVELSE.clip();

    // The three sums belong to one change order and start again here; the totals over several
    // orders are kept by the page groups.
    forBelop = 0;
    FOR.clear();
    FOR.OPPDRAG_NR = END.OPPDRAG_NR;
    FOR.ENDRING_NR = END.ENDRING_NR.get();
    FOR.setAt(FOR.FORVENTET_KEY3);
    // Walks the rows from the position set above until the project or the change order number
    // differs. An order without rows leaves the loop at once with a sum of 0.
    for (FOR.next(); tav::store::errorCode() == 0 && SameProject(FOR.OPPDRAG_NR, END.OPPDRAG_NR) &&
                     FOR.ENDRING_NR.get() == END.ENDRING_NR.get();
         FOR.next()) {
      forBelop += FOR.BELOP.get();
      // The switch governs only the grey line. The amount has been added already, so the sums are
      // the same whether or not the lines are printed.
      if (on.forventet)
        pages.band(SubLine("Forventet:", FOR.FORVENTET_NR.get(), FOR.KONTO_NR.clip(), kForventet, kWhole,
                           FOR.BELOP.get()));
    }
    // The same walk over the contract lines, whose amounts have decimals and are therefore summed
    // as a double.
    klBelop = 0;
    K_L.clear();
    K_L.OPPDRAG_NR = END.OPPDRAG_NR;
    K_L.ENDRING_NR = END.ENDRING_NR.get();
    K_L.setAt(K_L.KONTR_L_KEY3);
    for (K_L.next(); tav::store::errorCode() == 0 && SameProject(K_L.OPPDRAG_NR, END.OPPDRAG_NR) &&
                     K_L.ENDRING_NR.get() == END.ENDRING_NR.get();
         K_L.next()) {
      klBelop += K_L.BELOP.get();
      if (on.kontrakt)
        pages.band(SubLine("Kontrakt:", K_L.KONTRAKT_NR.get(), K_L.KONTO_NR.clip(), kKontrakt, kDecimal,
                           K_L.BELOP.get()));
    }
    // And over the invoice lines, where the number shown is that of the voucher.
    flBelop = 0;
    F_L.clear();
    F_L.OPPDRAG_NR = END.OPPDRAG_NR;
    F_L.ENDRING_NR = END.ENDRING_NR.get();
    F_L.setAt(F_L.FAKT_L_KEY_4);
    for (F_L.next(); tav::store::errorCode() == 0 && SameProject(F_L.OPPDRAG_NR, END.OPPDRAG_NR) &&
                     F_L.ENDRING_NR.get() == END.ENDRING_NR.get();
         F_L.next()) {
      flBelop += F_L.BELOP.get();
      if (on.faktura)
        pages.band(SubLine("Bilag nr:", F_L.BILAG_NR.get(), F_L.KONTO_NR.clip(), kFakturert, kDecimal,
                           F_L.BELOP.get()));
    }

    // The order's own line comes below its single lines because its three sums are complete only
    // now.
    const print::Font f = Arial(8);
    fw::ReportBand line;
    line.height = 4;
    line.field(0, 0, "@n_4", END.ENDRING_NR.get(), f)
        .field(10, 0, "@s4", END.EKSTERNT_NR.clip(), f)
        .field(20, 0, "@s60", END.TEKST.clip(), f, 80);
    pages.band(Amounts(std::move(line), 0, f, forBelop, klBelop, flBelop));
    // Hands the sums to the open groups. Two orders of one type with 100 and 250 expected give 350
    // in the type's footer, and the same amounts go into the grand total.
    pages.add({static_cast<double>(forBelop), klBelop, flBelop});
    // Last, because it overwrites END, which everything above reads.
    return readNext();
  };
  if (r.run()) Thr_Response = 1;
}

}  // namespace tav::reports
