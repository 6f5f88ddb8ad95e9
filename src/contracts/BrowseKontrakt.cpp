/*
 * Shows the contracts of one project in a list, with the highlighted contract's lines, invoices
 * and expected changes in child lists on tabs of their own. The constructor describes the lists:
 * orders, ranges, joins, row cells and sums. Then build lays out the controls and uses the list
 * pointers the constructor kept. Rows pass through shared record buffers such as KON, K_L and FAK,
 * which the joins, formatters, sums and bound controls read directly. A new project, a changed
 * filter or a completed line or invoice form resets the lists, and the sums are added up anew
 * afterwards.
 */
#include <string>

#include "budget/upkeep.h"
#include "contracts/colours.h"
#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/warnings.h"
#include "framework/browse.h"
#include "framework/procedures.h"
#include "framework/record.h"
#include "framework/project_entry.h"
#include "platform/store/error.h"
#include "platform/text/picture.h"
#include "platform/text/strfun.h"
#include "platform/ui/services.h"

namespace tav::contracts {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;

constexpr int32_t kGreen = ui::rgb(0, 128, 0);

using fw::ReadOk;

ui::Cell Red(std::string t) {
  ui::Cell c{std::move(t)};
  c.fg = kRed;
  return c;
}

// Red above, green equal, `below` under: invoiced against the contract sum.
int32_t InvoicedColour(double fakturert, double sum, int32_t below) {
  // The equal case is an exact comparison: 120 of 100 is red, 100 of 100 green, 80 of 100 `below`.
  // A contract of 0 with nothing invoiced counts as equal and is green too.
  return fakturert > sum ? kRed : fakturert == sum ? kGreen : below;
}

// The base class drives the window and calls the overrides. What they share is the current row in
// the record buffers, the sums set after a reset, and the comment text held in kommentar_.
class KontraktBrowse final : public fw::Browse {
 public:
  KontraktBrowse() : Browse("Kontrakter", KON) {
    for (auto* s : {&LOC_FILTER, &LOC_FILTERK_L, &LOC_FILTERFAK}) s->clear();
    LOC_KONTR_P_NR.clear();
    ids.select.clear();
    ids.sheet = "SORTTAB";
    files = {File_Budsjett, File_Endring, File_Faktura, File_Forventet, File_Kontr_L,
             File_Kontr_P,  File_Kontrakt, File_Oppdrag, File_Prosjekt,  File_Rapport};
    // Both orders are ranged on the project alone, so the party tab gets the whole project sorted
    // by party and keep() picks out the one party.
    auto project = [] { KON.OPPDRAG_NR = Thr_Oppdrag_Nr; };
    addOrder({&KON.KONTR_KEY, 1, project, true, true});
    addOrder({&KON.KONTR_KEY2, 1, project, true, true});
    list().restyle = fw::ColourRows;
    // Brings the contract's party into K_P, from which formatRow, rowChanged and the header above
    // the child lists take the name.
    list().join(K_P, K_P.KONTR_P_KEY, [] {
      K_P.OPPDRAG_NR = KON.OPPDRAG_NR;
      K_P.KONTR_P_NR = KON.KONTR_P_NR;
    });
    // The free text on the number tab; on the party tab the party alone.
    freeTextFilter([this] { return partyTab() ? std::string() : LOC_FILTER.clip(); }, {&K_P});
    lists().policy = fw::ListSet::Policy::SelectedTab;
    lists().refreshFlag = &GLO_OPPDATERPROSJEKT;

    fw::BrowseList& l = addList(K_L, "BROWSE_LINJER");
    l.ids = {"BROWSE_LINJER", "INSERT_LINJER", "CHANGE_LINJER", "DELETE_LINJER"};
    l.addOrder({&K_L.KONTR_L_KEY, 2, {}, true});
    // The range is project and contract number, both fixed from the highlighted contract; another
    // row in the contract list gives this list another range.
    l.follows(list(), [] {
      K_L.OPPDRAG_NR = KON.OPPDRAG_NR;
      K_L.KONTRAKT_NR = KON.KONTRAKT_NR.get();
    });
    // The change behind the line, for its external number and text. The number is unique only
    // together with the project, so both parts are set.
    l.join(END, END.ENDRING_KEY, [] {
      END.OPPDRAG_NR = K_L.OPPDRAG_NR;
      END.ENDRING_NR = K_L.ENDRING_NR.get();
    });
    // The budget line of the same account supplies the account text, which the contract line does
    // not hold itself.
    l.join(BUD, BUD.BUDSJETT_KEY, [] {
      BUD.OPPDRAG_NR = K_L.OPPDRAG_NR;
      BUD.KONTO_NR = K_L.KONTO_NR;
    });
    l.onTab("CURRENTTAB", "LINJERTAB");
    l.freeTextFilter([this] { return LOC_FILTERK_L.clip(); }, {&END});
    // The cells must stand in the same sequence as the columns and sub-columns given to makeList
    // in build: seven there, seven here.
    l.formatRow = [] {
      ui::Cell fakturert{formatPicture("@n-18`2B", K_L.FAKTURERT.get())};
      // Red only when strictly over: 500 invoiced on a line of 500 keeps the default colour, 501
      // turns red.
      if (K_L.FAKTURERT.get() > K_L.BELOP.get()) fakturert.fg = kRed;
      return ui::Row{ui::Cell{K_L.KONTO_NR.clip().substr(0, 4)},
                     Red(formatPicture("@n_4B", K_L.ENDRING_NR.get())),
                     Red(END.EKSTERNT_NR.clip()),
                     ui::Cell{BUD.KONTO_TEKST.clip()},
                     Red(END.TEKST.clip().substr(0, 30)),
                     ui::Cell{formatPicture("@n-18`2B", K_L.BELOP.get())},
                     fakturert};
    };
    l.restyle = fw::ColourRows;
    // A drop on the list has its data held in drop_, and prime() writes it into the new K_L
    // record. With no drop pending prime() returns at once and the line starts without it.
    l.primeInsert = [this] { drop_.prime(); };
    l.form = FormKontr_L;
    l.afterReset = [this, &l] {
      // The walk adds onto these members, so they go back to zero first; otherwise each reset
      // would pile the same lines on top of the last total.
      LOC_SUMKONTR_L = 0;
      LOC_SUMFAKTURERTKONTRAKT = 0;
      l.walk(
          [this] {
            LOC_SUMKONTR_L += K_L.BELOP.get();
            LOC_SUMFAKTURERTKONTRAKT += K_L.FAKTURERT.get();
          },
          LOC_FILTERK_L.blank());
    };
    l.updated = [this](int, int response) { everyList(response); };
    // Kept for build, which makes the list control, and for the drop handler. The lambdas above
    // also hold a reference to this list, so it must stay at the same address as long as the
    // window lives.
    lines_ = &l;

    fw::BrowseList& f = addList(FAK, "BROWSE_FAKTURA");
    f.ids = {"BROWSE_FAKTURA", "INSERT_FAKTURA", "CHANGE_FAKTURA", "DELETE_FAKTURA"};
    f.addOrder({&FAK.FAKT_KEY3, 2, {}, true});
    f.follows(list(), [] {
      FAK.OPPDRAG_NR = KON.OPPDRAG_NR;
      FAK.KONTRAKT_NR = KON.KONTRAKT_NR.get();
    });
    f.onTab("CURRENTTAB", "FAKTURATAB");
    f.freeTextFilter([this] { return LOC_FILTERFAK.clip(); });
    f.formatRow = [] {
      ui::Cell sf;
      // Icon 2 is the mark and 1 the blank one, in the sequence of the icons given in build.
      sf.icon = FAK.SLUTTFAKTURA != 0 ? 2 : 1;
      return ui::Row{ui::Cell{formatPicture("@n4", FAK.BILAG_NR.get())},
                     ui::Cell{FAK.FAKT_NR.clip()},
                     ui::Cell{FAK.KONTR_P_NR.clip()},
                     ui::Cell{FAK.TEKST.clip()},
                     ui::Cell{formatPicture("@d5.B", FAK.FAKT_DATO.get())},
                     ui::Cell{formatPicture("@n-18`2B", FAK.SUM.get())},
                     sf};
    };
    f.form = FormFaktura;
    // The sum is taken over FAK.SUM alone, and starts from zero for the same reason as in the line
    // list.
    f.afterReset = [this, &f] {
      LOC_SUMFAKTURA_KONTRAKT = 0;
      f.walkFields([this] { LOC_SUMFAKTURA_KONTRAKT += FAK.SUM.get(); }, {FAK.SUM});
    };
    // The lists are read again before a further insert starts, so the invoice just stored is
    // already counted when the next form opens.
    f.updated = [this, &f](int request, int response) {
      everyList(response);
      // "Automatisk ny faktura": one further new invoice, not a series.
      if (request == fw::kInsert && response == fw::kCompleted && GLO_AUTONYFAKTURA && !again_) {
        // The nested insert can come back to this handler before it returns. With again_ set, that
        // inner call rereads the lists and stops, so saving the second invoice does not open a
        // third.
        again_ = true;
        f.insertAction();
        again_ = false;
      }
    };
    invoices_ = &f;

    fw::BrowseList& e = addList(FOR, "BROWSE_FORVENTET");
    e.ids = {"BROWSE_FORVENTET", "INSERT_FORVENTET", "CHANGE_FORVENTET", "DELETE_FORVENTET"};
    e.addOrder({&FOR.FORVENTET_KEY4, 2});
    e.follows(list(), [] {
      FOR.OPPDRAG_NR = KON.OPPDRAG_NR;
      FOR.KONTRAKT_NR = KON.KONTRAKT_NR.get();
    });
    e.onTab("CURRENTTAB", "FORVENTETTAB");
    e.formatRow = [] {
      return ui::Row{ui::Cell{formatPicture("@N4", FOR.FORVENTET_NR.get())},
                     ui::Cell{formatPicture("@n_4B", FOR.ENDRING_NR.get())},
                     ui::Cell{FOR.TEKST.clip()},
                     ui::Cell{formatPicture("@N-15.B", FOR.BELOP.get())}};
    };
    // A new expected change belongs to the contract it is made in: it must
    // say so, or the list (ranged by contract) would not show it.
    e.primeInsert = [] {
      // Emptied so that the text of an earlier record in the buffer cannot go into the new one.
      FOR.KOMMENTAR.clear();
      FOR.KONTRAKT = 1;
    };
    e.form = [] { fw::CallProcedure("FormForventet"); };
    e.afterReset = [this, &e] {
      LOC_SUMFORVENTET = 0;
      e.walkFields([this] { LOC_SUMFORVENTET += FOR.BELOP.get(); }, {FOR.BELOP});
    };
    e.popupMenu = [] { return std::string(); };
  }

 private:
  // Choice 2 is the second tab added to SORTTAB in build. The filter and keep() ask this too, so a
  // window that has no such sheet yet is answered as the number tab.
  bool partyTab() { return window().has("SORTTAB") && window()["SORTTAB"].choice() == 2; }

  void build(ui::Window& w) override {
    // The thread's project number is what the ranges of both orders and beforeReset read, so it is
    // taken from the current project before the lists are filled.
    Thr_Oppdrag_Nr = GLO_OPPDRAG_NR.get().clip();
    w.help("Tabell Kontrakt").icon("Tavrik.ico").resizable(true);
    auto& head = w.row("HEAD_ROW");
    head.prompt("THR_OPPDRAG_NR_PROMPT", "Oppdrag nr:");
    head.entry("THR_OPPDRAG_NR", ui::bind(Thr_Oppdrag_Nr), "@s8");
    head.button("PROSJEKTBUTTON", "...").tip("Tabell over prosjekter");
    head.string("LOC_STED", ui::bind(LOC_STED), "@s40");
    head.string("LOC_SAK", ui::bind(LOC_SAK), "@s40");
    head.button("PRINTBUTTON", "").icon("Printer.ico");

    auto& sheet = w.sheet("CURRENTTAB");
    auto& kt = sheet.tab("KONTRAKTTAB", "&Kontrakter");
    // Columns and sub-columns match the nine cells of formatRow one by one; a column added here
    // needs its cell at the same place there.
    fw::RowColours(makeList(kt, ui::ListFormat()
                     .add({"Nr.", 4})
                     .group("Kontr.", 1)
                     .add({"Dato", 10})
                     .below({"Kontraktspartnr.", 10})
                     .add({"Kontrakttekst", 60})
                     .below({"Kontraktspart", 50})
                     .scroll(1, 40)
                     .add({"Beløp", 18})
                     .add({"Fakturert", 18})
                     .add({"A", 2})
                     .add({"K", 2}))
        .icons({"~Blank.ico", "~Blyant.ico", "~Mark.ico"}));
    auto& inner = kt.sheet("SORTTAB");
    auto& nrTab = inner.tab("NRTAB", "Kontrakter på kontr. n&r.");
    nrTab.prompt("LOC_FILTER_PROMPT", "Filter:");
    nrTab.entry("LOC_FILTER", ui::bind(LOC_FILTER), "@s60");
    auto& partTab = inner.tab("PARTTAB", "Kontrakter på kontrakts&part");
    auto& pr = partTab.row("PART_ROW");
    pr.prompt("LOC_KONTR_P_NR_PROMPT", "Kontraktspartnr:");
    pr.entry("LOC_KONTR_P_NR", ui::bind(LOC_KONTR_P_NR), "@s15");
    pr.button("KONTR_P_BUTTON", "...").tip("Tabell kontraktsparter");
    pr.string("LOC_KONTR_PART", ui::bind(LOC_KONTR_PART), "@s30");
    auto& ks = kt.row("KONTRAKT_SUM");
    ks.prompt("KONTRSUM_PROMPT", "Sum:");
    ks.string("LOC_KONTRSUM", ui::bind(LOC_KONTRSUM), "@n-18`2");
    ks.string("LOC_FAKTSUM", ui::bind(LOC_FAKTSUM), "@n-18`2");
    auto& kb = kt.row("KONTRAKT_BUTTONS");
    kb.button(ids.change, "&Endre");
    kb.button(ids.insert, "&Ny");
    kb.button(ids.remove, "&Slette");

    auto& lt = sheet.tab("LINJERTAB", "Kontrakts&linjer");
    contractHeader(lt, "LINJER");
    lt.prompt("LOC_FILTERK_L_PROMPT", "Filter:");
    lt.entry("LOC_FILTERK_L", ui::bind(LOC_FILTERK_L), "@s60").tip("Filter for kontraktlinje");
    // The three drop ids are the ones DropOnKontr_L::take accepts. An id added here alone would be
    // turned down there.
    fw::RowColours(lines_->makeList(lt, ui::ListFormat()
                             .add({"Kto. Nr", 6})
                             .below({"Endr.nr", 6})
                             .beside({"/Skjema", 5})
                             .add({"Konto tekst", 30})
                             .below({"Tekst", 30})
                             .add({"Beløp", 18})
                             .add({"Fakturert", 18}))
        .dropId("ForList")
        .dropId("ForListBudsjett")
        .dropId("EndList"));
    auto& ls = lt.row("LINJER_SUM");
    ls.string("LOC_SUMKONTR_L", ui::bind(LOC_SUMKONTR_L), "@n-18`2B");
    ls.string("LOC_SUMFAKTURERTKONTRAKT", ui::bind(LOC_SUMFAKTURERTKONTRAKT), "@n-18`2B");
    auto& info = lt.row("LINJER_INFO");
    info.image("INFOIMAGE", "Info.ico");
    info.string("INFOTEXT1",
                "Overfør forventet fra Tabell forventet eller fra Tabell forventet i Tabell budsjett ved dra og slipp!");
    info.string("INFOTEXT2", "Overfør endring fra Tabell endringer ved dra og slipp!");
    auto& lb = lt.row("LINJER_BUTTONS");
    lb.button("CHANGE_LINJER", "&Endre");
    lb.button("INSERT_LINJER", "&Ny");
    lb.button("DELETE_LINJER", "&Slette");

    auto& kom = sheet.tab("KOMMENTARTAB", "Kommentar");
    kom.prompt("KON_KOMMENTAR_PROMPT", "Kommentar:");
    // The box writes straight into the KON buffer. Any reread of the contract therefore overwrites
    // text not yet saved, which is why handle copies it to kommentar_.
    kom.memo("KON_KOMMENTAR", ui::bind(KON.KOMMENTAR), 10);
    kom.button("LAGREKOMMENTAR", "Lagre kommenar");

    auto& ft = sheet.tab("FAKTURATAB", "&Fakturert");
    contractHeader(ft, "FAKTURA");
    ft.prompt("LOC_FILTERFAK_PROMPT", "Filter:");
    ft.entry("LOC_FILTERFAK", ui::bind(LOC_FILTERFAK), "@s60").tip("Filter for faktura");
    invoices_->makeList(ft, ui::ListFormat()
                                .add({"Bil Nr", 5})
                                .add({"Fakt Nr", 10})
                                .add({"Ktr P Nr", 15})
                                .add({"Tekst", 60})
                                .scroll(1, 40)
                                .add({"Fakt Dato", 10})
                                .add({"Sum", 18})
                                .add({"Sf", 2}))
        .icons({"~Blank.ico", "~Mark.ico"});
    auto& fs = ft.row("FAKTURA_SUM");
    fs.prompt("FAKTURA_SUM_PROMPT", "Sum:");
    fs.string("LOC_SUMFAKTURA_KONTRAKT", ui::bind(LOC_SUMFAKTURA_KONTRAKT), "@n-18`2B");
    auto& fb = ft.row("FAKTURA_BUTTONS");
    fb.button("CHANGE_FAKTURA", "&Endre");
    fb.button("INSERT_FAKTURA", "&Ny");
    fb.button("DELETE_FAKTURA", "&Slette");
    fb.button("ATTESTASJON", "Attestasjon");

    auto& et = sheet.tab("FORVENTETTAB", "F&orventet");
    contractHeader(et, "FORVENTET");
    // The expected changes are found as the last list added in the constructor. A list added after
    // them there would be given this tab's columns instead.
    lists().lists().back()->makeList(et, ui::ListFormat()
                                             .add({"Forventet Nr", 8})
                                             .add({"Endring Nr", 8})
                                             .add({"Tekst", 40})
                                             .add({"Beløp", 15}));
    auto& es = et.row("FORVENTET_SUM");
    es.prompt("FORVENTET_SUM_PROMPT", "Sum:");
    es.string("LOC_SUMFORVENTET", ui::bind(LOC_SUMFORVENTET), "@N-15.B");
    auto& eb = et.row("FORVENTET_BUTTONS");
    eb.button("CHANGE_FORVENTET", "&Endre").tip("Endre post");
    eb.button("INSERT_FORVENTET", "&Ny").tip("Ny post");
    eb.button("DELETE_FORVENTET", "&Slett").tip("Slett post");

    auto& b = w.row("BUTTON_ROW");
    b.button(ids.close, "Lukk");
    b.button("HELP", "").icon("Help.ico");
    firstControl = "THR_OPPDRAG_NR";
  }

  // The highlighted contract above a child list.
  void contractHeader(ui::Control& tab, const std::string& suffix) {
    auto& r = tab.row("KONTRAKT_" + suffix);
    r.prompt("KON_KONTRAKT_NR_" + suffix + "_PROMPT", "Kontrakt:");
    r.string("KON_KONTRAKT_NR_" + suffix, ui::bind(KON.KONTRAKT_NR), "@n4");
    r.string("K_P_KONTR_PART_" + suffix, ui::bind(K_P.KONTR_PART), "@s50");
    r.string("KON_TEKST_" + suffix, ui::bind(KON.TEKST), "@s60");
  }

  ui::Row formatRow() override {
    ui::Cell fakturert{formatPicture("@n-18`2", KON.FAKTURERT.get())};
    // Below the contract sum the cell keeps the default colour, unlike the total under the list,
    // which is blue there.
    fakturert.fg = InvoicedColour(KON.FAKTURERT.get(), KON.SUM.get(), ui::kDefaultColor);
    ui::Cell a, k;
    // Icons count from 1 in the list given in build: 3 is the mark, shown once AVSL_DATO is set,
    // and 1 the blank one.
    a.icon = KON.AVSL_DATO.get() != 0 ? 3 : 1;
    // The pencil is icon 2 and tells that the contract has a comment; 0 names no icon in the list.
    k.icon = KON.KOMMENTAR.blank() ? 0 : 2;
    ui::Row r{ui::Cell{formatPicture("@n4", KON.KONTRAKT_NR.get())},
              ui::Cell{formatPicture("@d5.", KON.GODKJ_DATO.get())},
              ui::Cell{KON.KONTR_P_NR.clip()},
              ui::Cell{KON.TEKST.clip()},
              ui::Cell{K_P.KONTR_PART.clip()},
              ui::Cell{formatPicture("@N-18`2", KON.SUM.get())},
              fakturert,
              a,
              k};
    return r;
  }

  // The party tab lists one party's contracts.
  bool keep() override {
    // On the number tab, or with no party chosen, every contract of the project passes.
    if (!partyTab() || LOC_KONTR_P_NR.blank()) return true;
    return KON.KONTR_P_NR.clip() == LOC_KONTR_P_NR.clip();
  }

  // Adds up contract sums and invoiced amounts for the totals under the list. An empty list leaves
  // both at zero. The last argument to walk is true exactly when the free text filter gives an
  // empty text, so the two conditions must be changed together.
  void afterReset() override {
    LOC_KONTRSUM = 0;
    LOC_FAKTSUM = 0;
    // An empty page after a fill: nothing in the range passes.
    if (!list().empty()) list().walk(
        [this] {
          LOC_KONTRSUM += KON.SUM.get();
          LOC_FAKTSUM += KON.FAKTURERT.get();
        },
        partyTab() || LOC_FILTER.blank());
  }

  void beforeReset() override {
    ui::Window& w = window();
    PRO.clear();
    PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
    // Read directly rather than through a helper because the error code decides the next step. A
    // failed read moves the cursor to the number field and the reset goes on.
    PRO.get(PRO.PROSJEKT_KEY);
    // A number that names no project is the user's to put right.
    if (st::errorCode() != st::NoError) w.select("THR_OPPDRAG_NR");
    fw::ReadOrClear(OPP, OPP.OPPDRAG_KEY1, [] { OPP.OPPDRAG_NR = Thr_Oppdrag_Nr; });
    LOC_STED = OPP.STED.clip();
    LOC_SAK = OPP.SAK.clip();
    // The printer and report names are globals, so the tips are set at each reset and follow a
    // change of them.
    w["PRINTBUTTON"].tip("Skriv ut valgt utvalg til " + GLO_PRINTERDEVICE.clip());
    w["ATTESTASJON"].tip("Skriver ut " + GLO_POSTERINGSANVRAPPORT.clip() + " til " +
                         GLO_PRINTERDEVICE_ANVISNING.clip());
  }

  void rowChanged() override {
    ui::Window& w = window();
    const bool none = list().empty();
    // With no contract highlighted there is nothing for the child lists to follow, so their tabs
    // are closed, and the comment cannot be saved either.
    for (const char* tab : {"LINJERTAB", "FAKTURATAB", "FORVENTETTAB"}) w[tab].disable(none);
    w["LAGREKOMMENTAR"].disable(none);
    // The highlighted contract's party and comment follow the row.
    if (!none && !typedKommentar_) kommentar_ = KON.KOMMENTAR.clip();
    LOC_KONTR_PART = K_P.KONTR_PART.clip().substr(0, 30);
    // Uses the totals from afterReset, so a reset has to come before the colour is right. Fully
    // invoiced gives green here.
    w["LOC_FAKTSUM"].fontColor(InvoicedColour(LOC_FAKTSUM, LOC_KONTRSUM, kBlue));
    // The line totals have two colours only: 500 invoiced of 500 stays blue, 501 turns red.
    w["LOC_SUMFAKTURERTKONTRAKT"].fontColor(LOC_SUMFAKTURERTKONTRAKT > LOC_SUMKONTR_L ? kRed : kBlue);
  }

  // An insert of a contract needs a project.
  int update(int request) override {
    // Contracts are keyed by project number; with a blank one the new record would belong to no
    // project. Change and delete go on to the base class.
    if (request == fw::kInsert && Thr_Oppdrag_Nr.blank()) return fw::kCancelled;
    return Browse::update(request);
  }
  void primeInsert() override { KON.KOMMENTAR.clear(); }
  void form() override { FormKontrakt(); }

  // After a completed line or invoice form every list is read again.
  void everyList(int response) {
    // A cancelled form has stored nothing, so the lists and their positions are left as they are.
    if (response != fw::kCompleted) return;
    lists().resetAll();
    lists().force();
    refreshWindow(true);
  }

  // "Lagre kommenar": the typed comment on the contract as stored now.
  void saveKommentar() {
    if (list().empty()) return;
    // The held copy wins when something was typed, since the buffer may have been read again after
    // that. Otherwise the buffer's own comment is stored again.
    const std::string typed = typedKommentar_ ? kommentar_ : KON.KOMMENTAR.clip();
    KON.KOMMENTAR = typed;
    KON.REG_DATO = tav::budget::Today();
    KON.REG_IDENT = Glo_Ident.clip();
    // The whole contract record is written, with the date and user set just above as its last
    // registration.
    KON.put();
    if (!ReadOk()) {
      // Fetched before anything else is done with the store, as the reget below is a new operation
      // with a result of its own.
      const std::string why = st::errorText();
      ErrorTold();
      // Another station's version is shown, with the text typed kept in the box.
      KON.reget(KON.position());
      // The reget has just replaced the comment in the buffer. typedKommentar_ is left as it was,
      // so with typed text another press of the button tries the same text on the fresh record.
      KON.KOMMENTAR = typed;
      ui::message("Kommentaren ble ikke lagret: " + why, "Advarsel", ui::Icon::Exclamation);
      window().display();
      return;
    }
    // Cleared before the lists are reset, so that rowChanged takes the stored comment again.
    typedKommentar_ = false;
    ui::message("Kommentaren er lagret!");
    lists().resetAll();
    refreshWindow(true);
  }

  // The report window gets its selection through globals, so they are filled before the call. The
  // highlighted contract supplies the party and the contract number, and the account limits are
  // left blank.
  void print() {
    THR_OPPDRAG_NR2 = Thr_Oppdrag_Nr;
    THR_FRAKONTO = "";
    THR_TILKONTO = "";
    THR_KONTR_P_NR = KON.KONTR_P_NR.clip();
    THR_KODE_GRUPPETYPE.clear();
    GLO_RAPPORTUTVALG.clear();
    GLO_RAPPKAT = "Kontrakter";
    THR_KONTRAKT_NR = std::to_string(KON.KONTRAKT_NR.get());
    fw::CallProcedure("BrowseRapportKategori");
  }

  // The project typed or picked becomes the current one.
  void projectChosen() {
    // The choice is written to the global so that the project holds outside this window too; the
    // reset then reads the project and its lists by the thread's number.
    GLO_OPPDRAG_NR = Thr_Oppdrag_Nr.clip();
    lists().resetAll();
    refreshWindow(true);
  }

  bool handle(const ui::Event& ev) override {
    ui::Window& w = window();
    // Any other button read the contract again: the comment not saved gave
    // way to the stored one, which the box shows now and "Lagre" keeps.
    if (ev.kind == ui::Ev::Accepted && ev.control != "LAGREKOMMENTAR" && w.has(ev.control) &&
        w[ev.control].kind() == ui::Kind::Button)
      typedKommentar_ = false;
    if (ev.accepted("THR_OPPDRAG_NR")) {
      // While the window accepts all its controls in one go the number has not been newly typed,
      // so the project is not chosen again.
      if (w.acceptingAll()) return true;
      if (acceptProjectEntry()) projectChosen();
      return true;
    }
    if (ev.accepted("PROSJEKTBUTTON")) {
      fw::PickProject();
      projectChosen();
      return true;
    }
    if (ev.is(ui::Ev::NewSelection, "SORTTAB")) {
      // The party tab opens on the party of the contract highlighted when the tab was changed.
      // Returning false leaves the change of order itself to the framework.
      LOC_KONTR_P_NR = KON.KONTR_P_NR;
      return false;
    }
    if (ev.accepted("KONTR_P_BUTTON")) {
      // K_P is also the buffer the contract list joins into. It is overwritten here even if the
      // picker closes without a choice, so the lists are refreshed in both cases.
      K_P.KONTR_P_NR = LOC_KONTR_P_NR;
      if (fw::CallPicker("SelectKontr_P")) LOC_KONTR_P_NR = K_P.KONTR_P_NR;
      lists().force();
      refreshWindow(true);
      return true;
    }
    // The filters are read by the lists while they fill, so a changed one takes effect through a
    // full reset.
    for (const char* id : {"LOC_FILTER", "LOC_KONTR_P_NR", "LOC_FILTERK_L", "LOC_FILTERFAK"})
      if (ev.accepted(id)) {
        lists().resetAll();
        lists().force();
        refreshWindow(true);
        return true;
      }
    if (ev.accepted("KON_KOMMENTAR")) {
      // The copy is made at once, before any list refresh can read the contract anew over the
      // bound buffer.
      kommentar_ = KON.KOMMENTAR.clip();
      typedKommentar_ = true;
      return true;
    }
    if (ev.accepted("LAGREKOMMENTAR")) {
      saveKommentar();
      return true;
    }
    if (ev.is(ui::Ev::Drop, "BROWSE_LINJER")) {
      // The order matters: take() holds the dragged data, insertAction() reaches primeInsert,
      // which reads it, and done() ends the drop whether it was taken or refused. Without a
      // highlighted contract there is nothing to add a line to.
      if (!list().empty() && drop_.take(ev.dragId, ev.text, KON.OPPDRAG_NR.clip())) lines_->insertAction();
      drop_.done();
      return true;
    }
    if (ev.accepted("PRINTBUTTON")) {
      print();
      return true;
    }
    if (ev.accepted("ATTESTASJON")) {
      // FAK may still hold an earlier invoice when the list is empty, so 0 is passed instead of
      // its number.
      RunAttestasjon(invoices_->empty() ? 0 : FAK.BILAG_NR.get());
      return true;
    }
    // Another contract is highlighted: text typed for the previous one must not be saved on this
    // one. False lets the framework go on with the new row.
    if (ev.is(ui::Ev::NewSelection, ids.list)) typedKommentar_ = false;
    return false;
  }

  fw::BrowseList* lines_ = nullptr;
  fw::BrowseList* invoices_ = nullptr;
  // True only while the automatic second invoice insert is running.
  bool again_ = false;
  DropOnKontr_L drop_;
  // The contract comment as typed or last shown, kept apart from KON because the buffer is shared
  // and reread.
  std::string kommentar_;
  // Set when the comment box is accepted; cleared by a successful save, another button or a new
  // row.
  bool typedKommentar_ = false;
  Str<60> LOC_FILTER, LOC_FILTERK_L, LOC_FILTERFAK;
  Str<15> LOC_KONTR_P_NR;
  Str<30> LOC_KONTR_PART;
  Str<40> LOC_STED, LOC_SAK;
  double LOC_KONTRSUM = 0, LOC_FAKTSUM = 0, LOC_SUMKONTR_L = 0, LOC_SUMFAKTURERTKONTRAKT = 0,
         LOC_SUMFAKTURA_KONTRAKT = 0;
  long long LOC_SUMFORVENTET = 0;  // summed in 64 bits: never wrapped
};

}  // namespace

void BrowseKontrakt() {
  KontraktBrowse b;
  b.run();
}

}  // namespace tav::contracts
