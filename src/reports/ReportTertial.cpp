// The four-month status report: a section per running project that is
// marked for it and matches one of the user's project types, each type a
// filter expression over the project's records.
#include <algorithm>

#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/shared.h"
#include "dictionary/warnings.h"
#include "framework/printed_report.h"
#include "platform/expr/expr.h"
#include "platform/print/measure.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "reports/printed.h"
#include "reports/run_rapport.h"

namespace tav::reports {

using namespace tav::dict;
namespace fw = tav::framework;

namespace {

// The options window: the three project types and the status date. The
// entries change the globals directly, so they stay changed after Avbryt.
bool AskOptions(int32_t& dato) {
  // The check boxes need plain bytes to bind to, so the shared switches are loaded into copies
  // here and stored again after the window has closed.
  uint8_t on[3] = {GLO_PROSJEKTTYPE[0].load(), GLO_PROSJEKTTYPE[1].load(), GLO_PROSJEKTTYPE[2].load()};
  ui::Window w("Tertialrapport");
  w.modal();
  // Control names count from 1 as the user sees the types, while the arrays count from 0.
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    auto& r = w.row("TYPE_ROW" + n);
    r.check("GLO_PROSJEKTTYPE_" + n, "Prosjekttype " + n + ":", ui::bind(on[i]));
    r.entry("GLO_PROSJEKTBESKRIVELSE_" + n, ui::bind(GLO_PROSJEKTBESKRIVELSE[i]), "@s50");
    auto& f = w.row("FILTER_ROW" + n);
    f.prompt("GLO_PROSJEKTFILTER_" + n + "_PROMPT", "Filter");
    f.entry("GLO_PROSJEKTFILTER_" + n, ui::bind(Glo_Prosjektfilter[i]), "@s50");
  }
  w.prompt("RPT_DATO_PROMPT", "Dato:");
  // Bound to the caller's variable, which comes in holding today's date. It ends up in the heading
  // of the status table and does not select projects.
  w.entry("RPT_DATO", ui::bind(dato), "@d5.");
  w.string("INFO1",
           "I feltet \"Filter\" skriver man betingelsen det skal filtreres på for prosjekttypen, i programmets "
           "uttrykkssyntaks. Leverandøren av programmet gir informasjon om den.")
      .icon("Info.ico");
  w.string("INFO2",
           "Eksempler kan være OppdragNr[3]='8' for å sette filter på posisjon 3 i oppdrags nummer. Tilsvarende "
           "Opp:Oppdrag_art[2]='3', for å sette filter for posisjon 2 i arbeids art.");
  auto& b = w.row();
  b.button("OK", "OK").defaultButton();
  b.button("AVBRYT", "Avbryt");
  bool ok = false;
  while (auto ev = w.accept()) {
    if (ev->accepted("OK")) {
      ok = true;
      w.close();
    } else if (ev->accepted("AVBRYT")) {
      w.close();
    } else if (ev->is(ui::Ev::Rejected)) {
      // A date the field cannot take: the user goes on there, and the OK
      // or Enter behind it starts nothing.
      w.refuseInput(ev->control);
    }
  }
  // Stands after the loop and not under OK, so the check marks are kept by either button, like the
  // texts the entries bind directly.
  for (int i = 0; i < 3; ++i) GLO_PROSJEKTTYPE[i] = on[i];
  return ok;
}

// The records the filters see, under their prefixes; the case officer is
// this thread's own copy, the data set the one in force.
expr::Bindings BindFilterNames() {
  // Each binding holds a function that finds the record when a filter is evaluated, not a copy of
  // its values. One set of bindings therefore serves the whole run, while the buffers change from
  // project to project.
  expr::Bindings b;
  // The inner cast goes to the plain record before the type is lost in the void pointer, so the
  // address is that of the record part the declaration describes and not of the whole file object.
  b.add(expr::bindRecord(OppdragDecl, [] { return static_cast<const void*>(static_cast<const OppdragRecord*>(&OPP)); }));
  b.add(expr::bindRecord(ProsjektDecl, [] { return static_cast<const void*>(static_cast<const ProsjektRecord*>(&PRO)); }));
  b.add(expr::bindRecord(DatasettDecl, [] {
    // Keeps the record alive after the function has returned its address; an ordinary local would
    // be gone by then. It is filled again at each call, so a filter sees the data set in force at
    // that time.
    thread_local DatasettRecord inForce;
    inForce = DatasettInForce();
    return static_cast<const void*>(&inForce);
  }));
  b.add(expr::bindRecord(RapportDecl, [] { return static_cast<const void*>(static_cast<const RapportRecord*>(&RAP)); }));
  b.add(expr::bindRecord(SaksbehDecl, [] { return static_cast<const void*>(&ReportSaksbeh()); }));
  b.add(expr::bindRecord(FinansDecl, [] { return static_cast<const void*>(static_cast<const FinansRecord*>(&FIN)); }));
  b.add(expr::bindRecord(FramdriftDecl,
                         [] { return static_cast<const void*>(static_cast<const FramdriftRecord*>(&FRA)); }));
  b.add(expr::bind("Pro:Kommentar", [] { return expr::Value::of(PRO.KOMMENTAR); }));
  b.add(expr::bind("Fra:Kommentar", [] { return expr::Value::of(FRA.KOMMENTAR); }));
  b.add(expr::bind("Rap:Kommentar", [] { return expr::Value::of(RAP.KOMMENTAR); }));
  // Filter expressions count array elements from 1, so element 1 is Glo_Prosjektfilter[0].
  b.add(expr::bindArray("Glo:Prosjektfilter", 3,
                        [](size_t i) { return expr::Value::of(Glo_Prosjektfilter[i - 1].get()); }));
  return b;
}

void Say(const std::string& text) { ui::message(text, "", ui::Icon::None, ui::Button::Ok); }

}  // namespace

// Works in two passes: first() lists and sorts all assignments, then next() takes them one by one,
// rereads the record, tests it against the chosen types and prints a section if one matches.
void ReportTertial() {
  int32_t dato = Today();
  if (!AskOptions(dato)) return;

  ReadReportSaksbeh(Glo_Ident.get().clip());
  // Copied now, while the case officer record is that of the user. section() loads the project's
  // own case officer into the same record, but the page header is to go on showing the user's
  // department.
  const std::string avdeling = ReportSaksbeh().AVDELING.clip();
  // Held until the function ends, since typeOf() evaluates filters during the run without passing
  // the names along.
  const expr::Bindings names = BindFilterNames();

  fw::PrintedReport r("Tertialrapport", print::Orientation::Portrait, {25, 30, 25, 15});
  r.caption = "Leser oppdrag";
  r.batch = 1000;
  r.files = {File_Oppdrag, File_Prosjekt, File_Finans, File_Framdrift, File_Rapport};
  fw::ReportPages& pages = r.pages;
  pages.headerX = 25;
  pages.headerY = 10;
  // The page header captures this by reference and prints the value it has when a page starts, so
  // it must be set before the section that opens the page.
  std::string sakstype;
  const print::Font normal = Arial(10), bold = Arial(10, true);
  pages.pageHeader = [&](int page) {
    fw::ReportBand b;
    b.field(72, 0, "@n_7", page, normal)
        .text(0, 4, DatasettInForce().DATASETT_NAVN.clip(), Arial(12, true), print::Align::Left, 80)
        .text(0, 9, avdeling, bold)
        .text(0, 14, sakstype, bold)
        .text(0, 18, "Oppdrag nr:", normal)
        .text(19, 18, OPP.OPPDRAG_NR.clip(), normal);
    return b;
  };

  // The assignments by kind, account and number.
  struct Row {
    // Only the sort fields and the position are kept for each assignment; the full record is read
    // again when its turn comes.
    std::string art, konto, nr;
    tav::store::Position pos;
  };
  std::vector<Row> rows;
  size_t at = 0;
  r.first = [&] {
    // Goes through the whole file without a key, as the wanted order is made by the sort below.
    OPP.set();
    for (OPP.next(); tav::store::errorCode() == 0; OPP.next())
      rows.push_back({std::string(OPP.OPPDRAG_ART.raw()), std::string(OPP.KONTONR.raw()),
                      std::string(OPP.OPPDRAG_NR.raw()), OPP.position()});
    // Code 33 is how the loop normally ends and gives no message; other errors are shown.
    if (tav::store::errorCode() != 33) ShowWarningText(35, "Prosjekt");
    // Compares kind first, then account, then number: kind 1 with account 900 comes before kind 2
    // with account 100. Rows equal in all three keep the order they were read in.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
      return std::tie(a.art, a.konto, a.nr) < std::tie(b.art, b.konto, b.nr);
    });
    return !rows.empty();
  };
  // The lower limit of 1 avoids a division by zero when the list is empty. With 50 of 200 rows
  // taken the figure is 25.
  r.percent = [&] { return static_cast<int>(at * 100 / std::max<size_t>(1, rows.size())); };

  // The type the assignment in the buffers matches: 1..3, 0 none, -1 the
  // report must end.
  auto typeOf = [&]() -> int {
    // The types are tried in order and the first match wins, so a project that fits both type 1
    // and type 3 is printed once, under type 1.
    for (int i = 0; i < 3; ++i) {
      // A type that is switched off is passed over before its filter is read, so a faulty
      // expression there does not stop the report.
      if (GLO_PROSJEKTTYPE[i].load() == 0) continue;
      const std::string filter = Glo_Prosjektfilter[i].get().clip();
      // A blank filter takes every project of the type.
      if (filter.empty()) return i + 1;
      const expr::Result res = expr::evaluate(filter);
      if (!res.ok()) {
        const std::string n = formatPicture("@n1", i + 1);
        if (res.error == expr::kBadExpression) Say("Feil filter for oppdragstype " + n + "!");
        if (res.error == expr::kUnknownName) Say("Ugyldig variabel i filter for oppdragstype " + n + "!");
        // A filter that cannot be evaluated would fail for the following projects too, so the run
        // is ended instead of repeating the message for each of them.
        return -1;
      }
      // The result is compared as text: 0 means no match, and any other value, such as 1, takes
      // the project.
      if (res.value.str() != "0") return i + 1;
    }
    return 0;
  };

  // Prints the pages of the assignment in OPP. Financing, picture, description and progress appear
  // only when there is something to show; the project heading and the status table are always
  // printed.
  auto section = [&] {
    PRO.clear();
    PRO.OPPDRAG_NR = OPP.OPPDRAG_NR;
    GetOrClear(PRO, PRO.PROSJEKT_KEY);
    ReadReportSaksbeh(OPP.SAKSBEH.clip());
    // An expected amount below 1 counts as nothing, also in the sum that follows. With a contract
    // of 500000 and -20000 expected, the sum is 500000 and not 480000. Only the buffer is changed
    // here, and the status table prints the same adjusted amount.
    if (PRO.FORVENTET.get() < 1) PRO.FORVENTET = 0;
    const long long disponert = WholeOf(PRO.KONTRAKT.get() + PRO.FORVENTET.get());  // never wrapped
    const std::string pro = OPP.OPPDRAG_NR.clip();

    fw::ReportBand project;
    project.height = 16;
    const print::Font big = Arial(12, true);
    project.field(0, 4, "@s15", OPP.KONTONR.clip(), big)
        .field(40, 4, "@s40", OPP.STED.clip(), big)
        .field(40, 8, "@s40", OPP.SAK.clip(), big);
    pages.band(project);

    double finansiert = 0;
    // The heading waits for the first row, so a project without financing rows gets no empty
    // heading.
    bool heading = false;
    FIN.clear();
    FIN.OPPDRAG_NR = pro;
    FIN.setAt(FIN.FINANS_L_KEY);
    for (FIN.next(); tav::store::errorCode() == 0 && SameProject(FIN.OPPDRAG_NR, OPP.OPPDRAG_NR); FIN.next()) {
      if (!heading) {
        fw::ReportBand h;
        h.height = 6;
        h.text(0, 0, "Finansiering:", bold);
        pages.band(h);
        heading = true;
      }
      fw::ReportBand l;
      l.height = 4;
      l.text(6, 0, FIN.KONTO.clip(), normal)
          .field(17, 0, "@s30", FIN.TEKST.clip(), normal)
          .text(76, 0, "kr", normal)
          .field(81, 0, "@N-17`2B", FIN.BELOP.get(), normal);
      pages.band(l);
      finansiert += FIN.BELOP.get();
    }
    // Tests the sum and not the number of rows: rows that cancel out to 0 are listed without a
    // total.
    if (finansiert != 0) {
      fw::ReportBand t;
      t.height = 10;
      t.rule(6, 112, 0).rule(6, 112, 8).text(6, 2, "Finansiert i alt", normal).text(76, 2, "kr", normal);
      t.field(81, 2, "@N-17`2B", finansiert, normal);
      pages.band(t);
    }
    if (!PRO.BILDEFILE.blank()) {
      fw::ReportBand p;
      // Room for the picture, which runs from 2 to 47, and for its caption at 48.
      p.height = 54;
      p.add(print::Image{.x = 0, .y = 2, .width = 65, .height = 45, .file = PRO.BILDEFILE.clip()});
      p.text(0, 48, PRO.BILDETEKST.clip(), Arial(8), print::Align::Left, 92);
      pages.band(p);
    }
    const std::string memo = PRO.KOMMENTAR.clip();
    if (!memo.empty()) {
      fw::ReportBand h;
      h.height = 6;
      h.text(0, 0, "Beskrivelse av prosjektet:", bold);
      pages.band(h);
      // The text is broken with the same font it is printed in, so the measured width holds on
      // paper. Each line is a band of its own, which lets a long description run on over several
      // pages.
      for (const std::string& line : print::wrap(memo, normal, 115)) {
        fw::ReportBand l;
        l.height = 4;
        l.text(6, 0, line, normal, print::Align::Left, 160);
        pages.band(l);
      }
    }
    // Used again for the progress rows, so it must be reset or their heading would be left out
    // after a project with financing.
    heading = false;
    FRA.clear();
    FRA.OPPDRAG_NR = pro;
    FRA.setAt(FRA.FRAMDRIFT_KEY);
    for (FRA.next(); tav::store::errorCode() == 0 && SameProject(FRA.OPPDRAG_NR, OPP.OPPDRAG_NR); FRA.next()) {
      if (!heading) {
        fw::ReportBand h;
        h.height = 8;
        h.text(0, 2, "Framdrift:", bold);
        pages.band(h);
        heading = true;
      }
      const int32_t start = FRA.START.get(), slutt = FRA.SLUTT.get();
      std::string startSlutt = formatPicture("@d05.B", start);
      // The end date is added only when both dates are set and differ, so a one-day step shows a
      // single date.
      if (start != 0 && slutt != 0 && start != slutt) startSlutt += " - " + formatPicture("@d05.B", slutt);
      // Removes the leading blanks so the dates line up on the left. If the text is nothing but
      // blanks, the search finds no position and the erase empties the string.
      startSlutt.erase(0, startSlutt.find_first_not_of(' '));
      fw::ReportBand l;
      l.height = 4;
      l.field(6, 0, "@s40", FRA.BESKRIVELSE.clip(), normal)
          .text(76, 0, startSlutt, FRA.MILEPEL == "Ja" ? bold : normal);
      pages.band(l);
    }

    // The table is one band, which keeps frame, headings and figures together. The rules at 8, 15
    // and 22 make a row of headings and a row of figures, and the six vertical lines make five
    // columns.
    fw::ReportBand s;
    s.height = 29;
    s.text(0, 2, "Økonomisk status pr:", bold).field(38, 2, "@d5.", dato, bold);
    for (double y : {8.0, 15.0, 22.0}) s.rule(0, 160, y);
    for (double x : {0.0, 30.0, 60.0, 92.0, 125.0, 160.0}) s.vrule(x, 8, 22);
    s.text(11, 9, "Budsjett", normal)
        .text(43, 9, "Kontrakt", normal)
        .text(75, 9, "Forventet", normal)
        .text(108, 9, "Disponert", normal)
        .text(140, 9, "Fakturert", normal);
    s.field(0, 16, "@n-15.B", PRO.BUDSJETT.get(), normal)
        .field(30, 16, "@n-15.B", PRO.KONTRAKT.get(), normal)
        .field(60, 16, "@N-15.B", PRO.FORVENTET.get(), normal)
        .field(94, 16, "@N-15.B", disponert, normal)
        .field(125, 16, "@n-17`2B", PRO.FAKTURA.get(), normal);
    s.text(0, 23, "Prosjektleder:", normal).field(23, 23, "@s30", ReportSaksbeh().NAVN.clip(), normal);
    pages.band(s);
    // With SIDE_ETTER set there are two page breaks in a row after the section, otherwise one.
    if (PRO.SIDE_ETTER.get() != 0) pages.pageBreak();
    pages.pageBreak();
  };

  r.next = [&] {
    // The index moves on before anything can fail, so a record that cannot be reread or does not
    // qualify is passed over and the run still reaches its end.
    OPP.reget(rows[at++].pos);
    if (tav::store::errorCode() == 0) {
      PRO.clear();
      PRO.OPPDRAG_NR = OPP.OPPDRAG_NR;
      const bool found = GetOrClear(PRO, PRO.PROSJEKT_KEY);
      // Only projects that were found, are marked for the status report and have no finish date go
      // on to the filters.
      if (found && PRO.STATUSRAPPORT.get() != 0 && OPP.FERDIG_DATO.get() == 0) {
        const int type = typeOf();
        if (type < 0) {
          r.fail();
          return false;
        }
        if (type > 0) {
          // Set before section(), whose first band may start the page that prints it.
          sakstype = GLO_PROSJEKTBESKRIVELSE[type - 1].get().clip();
          section();
        }
      }
    }
    return at < rows.size();
  };
  r.run();
}

}  // namespace tav::reports
