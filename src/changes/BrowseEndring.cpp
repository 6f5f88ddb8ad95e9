/*
 * Shows the change orders of one project in a browse window, with tabs for the expected changes,
 * contract lines, invoice lines and alert cases that belong to the highlighted one. The main list
 * runs over END for the project in Thr_Oppdrag_Nr. The other lists take their key fields from the
 * record buffer of the list they follow, so a move in the main list passes on to contract lines
 * and from there to invoice lines. Record buffers and the Thr_ and GLO_ variables are the shared
 * state: a command primes a buffer, sets the request, calls a form and then refreshes the lists.
 * EndringBrowse sets up its lists in the constructor, lays them out in build and takes events in
 * handle.
 */
#include <string>
#include <vector>

#include "budget/upkeep.h"
#include "changes/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/browse.h"
#include "framework/procedures.h"
#include "framework/record.h"
#include "framework/project_entry.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "platform/text/picture.h"
#include "platform/ui/services.h"

namespace tav::changes {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;

using fw::ReadOk;

// Calls the procedure `name` with `request` on this thread; its response.
int Call(const char* name, int request) {
  // The request travels in thread variables, so all three are set before the call. Clearing the
  // response first means a procedure that sets none answers 0 and not a leftover. Clearing it
  // again afterwards keeps this answer from being read as that of a later call.
  Thr_Request = request;
  Thr_VCRRequest = 0;
  Thr_Response = 0;
  fw::CallProcedure(name);
  const int r = Thr_Response;
  Thr_Response = 0;
  return r;
}

// The lambdas given to the lists capture the window object or a list by reference and run long
// after the constructor has returned. They therefore rely on the lists from addList staying where
// they are for as long as the browse exists.
class EndringBrowse final : public fw::Browse {
 public:
  EndringBrowse() : Browse("Endringer", END) {
    ids.list = "LIST";
    ids.select.clear();
    ids.insert = "INSERT";
    ids.change = "CHANGE";
    ids.remove = "DELETE";
    ids.close = "CLOSE";
    for (auto* s : {&LOC_STED, &LOC_SAK}) s->clear();
    LOC_FILTER.clear();
    LOC_SUM_END_BELOP = 0;
    for (auto* r : {&LOCSUMFORVENTET, &LOC_SUMKONTRAKT, &LOC_SUMFAKTURERT, &LOC_SUMFAKTKONTR}) *r = 0.0;
    files = {File_Budsjett, File_Endring, File_Fakt_L,  File_Faktura,  File_Forventet, File_Kontr_L,
             File_Kontr_P,  File_Kontrakt, File_Oppdrag, File_Prosjekt, File_Varsel};
    // Fills the one leading key field that both orders hold fixed, which keeps the list within the
    // project whichever order is in use.
    auto project = [] { END.OPPDRAG_NR = Thr_Oppdrag_Nr; };
    addOrder({&END.ENDRING_KEY, 1, project});
    addOrder({&END.ENDRING_KEY2, 1, project});  // steps by type
    // The tab chosen in ENDRINGSHEET picks the order: tab 1 gives ENDRING_KEY and tab 2
    // ENDRING_KEY2, as they were added. Without that sheet, or with a choice of 0, the answer is
    // 1, so the number never falls below the first order.
    list().chooseOrder = [this] { return window().has("ENDRINGSHEET") ? std::max(1, window()["ENDRINGSHEET"].choice()) : 1; };
    freeTextFilter([this] { return LOC_FILTER.clip(); });
    lists().policy = fw::ListSet::Policy::EveryList;

    // The expected changes made for the change order.
    fw::BrowseList& f = addList(FOR, "LIST_3");
    f.ids = {"LIST_3", "INSERT_4", "CHANGE_4", "DELETE_4"};
    f.deleteItem = "&Slett";
    f.addOrder({&FOR.FORVENTET_KEY3, 2});
    // The number in addOrder and the fields set here belong together: two leading key fields are
    // held fixed, and the callback sets two. A change to one needs the same change in the other,
    // or the list covers the wrong range.
    f.follows(list(), [] {
      FOR.OPPDRAG_NR = END.OPPDRAG_NR;
      FOR.ENDRING_NR = END.ENDRING_NR.get();
    });
    // The budget line is joined for its comment, which decides the icon in the row's last cell.
    f.join(BUD, BUD.BUDSJETT_KEY, [] {
      BUD.OPPDRAG_NR = FOR.OPPDRAG_NR;
      BUD.KONTO_NR = FOR.KONTO_NR;
    });
    f.formatRow = [] {
      ui::Cell icon;
      // The numbers count from 1 in the icon list build gives this list: 1 is the blank icon, 2
      // the pencil that marks a budget line with a comment.
      icon.icon = BUD.KOMMENTAR.blank() ? 1 : 2;
      return ui::Row{ui::Cell{FOR.KONTO_NR.clip()}, ui::Cell{FOR.TEKST.clip().substr(0, 40)},
                     ui::Cell{formatPicture("@N-15.B", FOR.BELOP.get())}, icon};
    };
    f.form = FormForventet;
    f.primeInsert = [] {
      FOR.ENDRING = 1;
      FOR.TEKST = END.TEKST;
    };
    // A leading ~ shows an item disabled. Both texts keep the same items in the same places,
    // because the choice comes back as a position.
    f.popupMenu = [&f] {
      return f.empty() ? std::string("&Ny|~&Endre|~&Slett|-|~Kontrakt") : std::string("&Ny|&Endre|&Slett|-|Kontrakt");
    };
    f.popupChoice = [this, &f](int item) {
      if (item == 5) transfer();
      else f.standardChoice(item);
    };
    f.afterReset = [this, &f] {
      double s = 0;
      // The sum is taken by walking the list's records, not the rows on screen, so it also covers
      // those scrolled out of view.
      f.walkFields([&s] { s += FOR.BELOP.get(); }, {FOR.BELOP});
      LOCSUMFORVENTET = s;
      window()["BUTTONNORECORDS_TILKONTRAKT"].disable(f.empty());
    };
    forventet_ = &f;

    // The contract lines that carry the change order.
    fw::BrowseList& k = addList(K_L, "LIST_2");
    k.ids = {"LIST_2", "INSERT_3", "CHANGE_3", "DELETE_3"};
    k.deleteItem = "&Slett";
    k.addOrder({&K_L.KONTR_L_KEY3, 2});
    k.follows(list(), [] {
      K_L.OPPDRAG_NR = END.OPPDRAG_NR;
      K_L.ENDRING_NR = END.ENDRING_NR.get();
    });
    // The joins form a chain: the contract line finds its contract, and the contract gives the
    // number by which the next join finds the party. The contract join must come first, or the
    // party is looked up from an older contract's number.
    k.join(KON, KON.KONTR_KEY, [] {
      KON.OPPDRAG_NR = K_L.OPPDRAG_NR;
      KON.KONTRAKT_NR = K_L.KONTRAKT_NR.get();
    });
    k.join(K_P, K_P.KONTR_P_KEY, [] {
      K_P.OPPDRAG_NR = KON.OPPDRAG_NR;
      K_P.KONTR_P_NR = KON.KONTR_P_NR;
    });
    k.formatRow = [] {
      return ui::Row{ui::Cell{K_L.KONTO_NR.clip()},      ui::Cell{KON.KONTR_P_NR.clip()},
                     ui::Cell{formatPicture("@N4", K_L.KONTRAKT_NR.get())},
                     ui::Cell{K_P.KONTR_PART.clip()},    ui::Cell{KON.TEKST.clip()},
                     ui::Cell{formatPicture("@N-18`2B", K_L.BELOP.get())},
                     ui::Cell{formatPicture("@n-18`2B", K_L.FAKTURERT.get())}};
    };
    k.form = [] { fw::CallProcedure("FormKontr_L"); };
    k.primeInsert = [] { PrimeKontr_L(END.OPPDRAG_NR); };
    // No contract on the change order: no new line, by button, key or popup.
    k.update = [](int request) {
      // Change and delete pass through even when the change order has no contract; the test stops
      // inserts alone, before the form opens.
      if (request == fw::kInsert && END.KONTRAKT_NR == 0) return int(fw::kCancelled);
      return Call("FormKontr_L", request);
    };
    k.popupMenu = [&k] { return k.empty() ? std::string("&Ny|~&Endre|~&Slett") : std::string("&Ny|&Endre|&Slett"); };
    k.afterReset = [this, &k] {
      double b = 0, fakt = 0;
      k.walkFields(
          [&] {
            b += K_L.BELOP.get();
            fakt += K_L.FAKTURERT.get();
          },
          {K_L.BELOP, K_L.FAKTURERT});
      LOC_SUMKONTRAKT = b;
      LOC_SUMFAKTURERT = fakt;
      window()["HELEKONTRAKTEN_BUTTON"].disable(k.empty());
    };
    kontrakt_ = &k;

    // The invoice lines of the selected contract line.
    fw::BrowseList& fl = addList(F_L, "LIST_4");
    fl.ids = {"LIST_4", "", "F_LCHANGE", "F_LDELETE"};
    fl.addOrder({&F_L.FAKT_L_KEY_3, 4});
    // This list follows the contract lines, not the main list, and holds four key fields fixed. An
    // invoice line on the same contract and account but with another change order number is
    // therefore left out.
    fl.follows(k, [] {
      F_L.OPPDRAG_NR = K_L.OPPDRAG_NR;
      F_L.KONTRAKT_NR = K_L.KONTRAKT_NR.get();
      F_L.KONTO_NR = K_L.KONTO_NR;
      F_L.ENDRING_NR = K_L.ENDRING_NR.get();
    });
    fl.join(FAK, FAK.FAKT_KEY, [] {
      FAK.OPPDRAG_NR = F_L.OPPDRAG_NR;
      FAK.BILAG_NR = F_L.BILAG_NR.get();
    });
    // The party here is the one on the invoice. The contract list joins into the same K_P buffer,
    // so the buffer must not be taken to hold the contract's party after this list has read its
    // rows.
    fl.join(K_P, K_P.KONTR_P_KEY, [] {
      K_P.OPPDRAG_NR = FAK.OPPDRAG_NR;
      K_P.KONTR_P_NR = FAK.KONTR_P_NR;
    });
    fl.formatRow = [] {
      return ui::Row{ui::Cell{formatPicture("@N4", F_L.BILAG_NR.get())}, ui::Cell{K_P.KONTR_PART.clip()},
                     ui::Cell{FAK.TEKST.clip()},                          ui::Cell{FAK.FAKT_NR.clip()},
                     ui::Cell{formatPicture("@d5.B", FAK.FAKT_DATO.get())},
                     ui::Cell{formatPicture("@N-18`2B", F_L.BELOP.get())}};
    };
    fl.form = [] { fw::CallProcedure("FormFakt_L"); };
    fl.deleteItem = "&Slette";
    // There is no insert item, in line with the empty insert id above, so the positions shift: 1
    // is change and 2 is delete. That is why this list needs its own popupChoice.
    fl.popupMenu = [&fl] { return fl.empty() ? std::string("~&Endre|~&Slette") : std::string("&Endre|&Slette"); };
    fl.popupChoice = [&fl](int item) {
      if (item == 1) fl.changeAction();
      if (item == 2) fl.deleteAction();
    };
    fl.afterReset = [this, &fl] {
      double s = 0;
      fl.walkFields([&s] { s += F_L.BELOP.get(); }, {F_L.BELOP});
      LOC_SUMFAKTKONTR = s;
      // The button opens the invoice behind the highlighted line, so it is disabled when there is
      // no line.
      window()["F_LCHANGE_2"].disable(fl.empty());
    };

    // The alert cases handled by the change order.
    fw::BrowseList& v = addList(VAR, "LIST_5");
    v.ids = {"LIST_5", "INSERT_2", "CHANGE_2", "DELETE_2"};
    v.deleteItem = "&Slett";
    v.addOrder({&VAR.VARSEL_E_KEY, 2});
    v.follows(list(), [] {
      VAR.OPPDRAG_NR = END.OPPDRAG_NR;
      VAR.ENDRING_NR = END.ENDRING_NR.get();
    });
    v.formatRow = [] {
      return ui::Row{ui::Cell{formatPicture("@n_4", VAR.NR.get())}, ui::Cell{VAR.SAK_NR.clip().substr(0, 4)},
                     ui::Cell{formatPicture("@n4", VAR.KONTRAKT_NR.get())},
                     ui::Cell{VAR.TEKST.clip().substr(0, 60)}};
    };
    v.form = [] { fw::CallProcedure("FormVarsel"); };
    v.popupMenu = [&v] { return v.empty() ? std::string("&Ny|~&Endre|~&Slett") : std::string("&Ny|&Endre|&Slett"); };
  }

  // The contract line a change order primes (button and list alike but for
  // the project).
  static void PrimeKontr_L(const Str<8>& project) {
    // The argument is a reference, so its value is copied before the buffer is cleared; a caller
    // may then pass K_L's own project field without losing it.
    const Str<8> p = project;
    K_L.clear();
    K_L.OPPDRAG_NR = p;
    K_L.KONTRAKT_NR = END.KONTRAKT_NR.get();
    K_L.KONTO_NR = END.KONTO_NR;
    K_L.ENDRING = 1;
    K_L.ENDRING_NR = END.ENDRING_NR.get();
    // The new line starts with the change order's full amount, converted from the type END stores
    // to a real.
    K_L.BELOP = double(END.BELOP.get());
  }

 private:
  // Controls are found by name later on, so the names here must match the list ids from the
  // constructor, those used in rowChanged and the reset callbacks, and those compared in handle.
  void build(ui::Window& w) override {
    w.help("Tabell Endringer").resizable(true);
    auto& head = w.row("HEAD_ROW");
    head.prompt("THR_OPPDRAG_NR_PROMPT", "Oppdrag Nr:");
    head.entry("THR_OPPDRAG_NR", ui::bind(Thr_Oppdrag_Nr), "@s8").tip("Oppdrag nr.");
    head.button("CALLLOOKUP", "...").tip("Tabell over prosjekter");
    head.string("LOC_STED", ui::bind(LOC_STED), "@s40");
    head.string("LOC_SAK", ui::bind(LOC_SAK), "@s40");
    head.button("PRINTBUTTON", "").icon("Print.ico");
    auto& sheet = w.sheet(ids.sheet);

    auto& t1 = sheet.tab("TAB1", "&Endringer");
    auto& filter = t1.row("FILTER_ROW");
    filter.prompt("LOC_FILTER_PROMPT", "Filter:");
    filter.entry(ids.filter, ui::bind(LOC_FILTER), "@s60");
    auto& inner = t1.sheet("ENDRINGSHEET");
    auto& sumRow = inner.tab("TAB_NUMMER", "På endrings&nummer").row("SUM_ROW");
    sumRow.prompt("LOC_SUM_END_BELOP_PROMPT", "Sum endringer:");
    sumRow.string("LOC_SUM_END_BELOP", ui::bind(LOC_SUM_END_BELOP), "@n14.B");
    inner.tab("TAB_TYPE", "På endringstype");
    // The columns stand in the order of the cells formatRow returns, eight in all, and beside
    // takes a cell of its own. The two untitled columns are cells 5 and 6, counted from 0, which
    // carry the icons.
    ui::ListFormat f;
    f.add({"Nr.", 5, ui::Align::Right})
        .beside({"Skjema", 5})
        .add({"Endring Type", 6})
        .add({"Tekst", 40})
        .add({"Beløp", 15, ui::Align::Right})
        .add({"", 2})
        .add({"", 2})
        .add({"Frist dato", 9});
    ui::Control& l = makeList(t1, f, 12);
    l.icons({"~Blank.ico", "~Blyant.ico", "~CHECK.ICO"});
    l.dragId("EndList");
    auto& side = t1.row("BUTTON_ROW");
    side.button(ids.change, "&Endre");
    side.button(ids.insert, "&Ny");
    side.button(ids.remove, "&Slette");
    side.button(ids.close, "Lukk");
    side.button("HJELP", "Hjelp").icon("Help.ico");
    // These sums are bound to the same variables as the ones on the Forventet and Kontrakt tabs,
    // so the lists' afterReset callbacks update both places at once.
    auto& panel = t1.row("SUM_PANEL");
    panel.prompt("LOCSUMFORVENTET_2_PROMPT", "Forventet");
    panel.string("LOCSUMFORVENTET_2", ui::bind(LOCSUMFORVENTET), "@n-12.B");
    panel.prompt("LOC_SUMKONTRAKT_2_PROMPT", "Kontrakt");
    panel.string("LOC_SUMKONTRAKT_2", ui::bind(LOC_SUMKONTRAKT), "@n-13`2B");
    panel.prompt("LOC_SUMFAKTURERT_2_PROMPT", "Fakturert");
    panel.string("LOC_SUMFAKTURERT_2", ui::bind(LOC_SUMFAKTURERT), "@n-13`2B");
    panel.button("FORVENTET_BUTTON", "Forventet").icon("Sendto.ico").tip("Opprett forventet av endring");
    panel.button("KONTRAKT_BUTTON", "Kontrakt").icon("Sendto.ico").tip("Opprett kontraktslinje av endring");
    auto& info = t1.row("INFO_ROW");
    info.image("INFO_ICON", "Info.ico");
    info.string("INFO_TEXT", "Endringer kan overføres til Tabell forventet enrding og Tabell kontraktslinjer ved dra/slipp!");
    t1.prompt("END_KOMMENTAR_PROMPT", "Kommentar:");
    t1.memo("END_KOMMENTAR", ui::bind(END.KOMMENTAR), 3).tip("Kommentar til endringen").readOnly();

    auto& tf = sheet.tab("FORVENTETTAB", "&Forventet");
    endringHeader(tf, "_2");
    forventet_->makeList(tf, ui::ListFormat().add({"Konto", 8}).add({"Tekst", 40}).add({"Beløp", 15, ui::Align::Right}).add({"", 2}), 10)
        .icons({"~BLANK.ICO", "~Blyant.ico"});
    auto& ft = tf.row("TILKONTRAKT_ROW");
    ft.button("BUTTONNORECORDS_TILKONTRAKT", "Kontrakt").icon("Sendto.ico").tip("Overfør forventet til ny kontraktslinje");
    ft.image("TILKONTRAKT_INFO", "Info.ico");
    ft.string("TILKONTRAKT_TEXT", "Gjør om forventet til en ny kontraktslinje. Obs! kontrakten må være opprettet! på forhånd!");
    auto& fb = tf.row("FORVENTET_BUTTONS");
    fb.button("INSERT_4", "&Ny");
    fb.button("CHANGE_4", "&Endre");
    fb.button("DELETE_4", "&Slett");
    fb.prompt("LOCSUMFORVENTET_PROMPT", "Sum:");
    fb.string("LOCSUMFORVENTET", ui::bind(LOCSUMFORVENTET), "@n-15.B");

    auto& tk = sheet.tab("KONTRAKTTAB", "&Kontrakt");
    endringHeader(tk, "");
    auto& ks = tk.sheet("CURRENTTAB_2");
    auto& t6 = ks.tab("TAB6", "Kontrakter");
    ui::ListFormat kf;
    // A column placed with below still takes the next cell in turn: account, party number,
    // contract number, party name, contract text, amount, invoiced. The seven cells of the list's
    // formatRow must keep that order.
    kf.add({"Kto Nr", 8})
        .add({"Kontraktpartsnr.", 15})
        .below({"Kontrakt nr.", 4})
        .add({"Kontraktspart", 40})
        .below({"Kontraktstekst", 40})
        .add({"Beløp", 18, ui::Align::Right})
        .add({"Fakturert", 18, ui::Align::Right});
    fw::RowColours(kontrakt_->makeList(t6, kf, 8));
    kontrakt_->restyle = fw::ColourRows;
    auto& kb = t6.row("KONTRAKT_BUTTONS");
    kb.button("HELEKONTRAKTEN_BUTTON", "Hele kontrakten");
    kb.button("INSERT_3", "&Ny");
    kb.button("CHANGE_3", "&Endre");
    kb.button("DELETE_3", "&Slett");
    kb.prompt("LOC_SUMKONTRAKT_PROMPT", "Sum (eks. MVA)");
    kb.string("LOC_SUMKONTRAKT", ui::bind(LOC_SUMKONTRAKT), "@n-18`2B");
    kb.string("LOC_SUMFAKTURERT", ui::bind(LOC_SUMFAKTURERT), "@n-18`2B");
    auto& t7 = ks.tab("TAB7", "Fakturaer");
    auto& fh = t7.row("FAKTURA_HEAD");
    fh.prompt("K_L_KONTRAKT_NR_PROMPT", "Kontr.nr.:");
    fh.string("K_L_KONTRAKT_NR", ui::bind(K_L.KONTRAKT_NR), "@N4");
    ui::ListFormat ff;
    ff.add({"Bil.nr.", 5})
        .add({"Kontraktspart", 40})
        .below({"Fakturatekst", 40})
        .add({"Fakt Nr", 10})
        .add({"Fakt Dato", 9})
        .add({"Beløp", 18, ui::Align::Right});
    ui::Control& fll = lists().byList("LIST_4")->makeList(t7, ff, 8);
    fw::RowColours(fll);
    lists().byList("LIST_4")->restyle = fw::ColourRows;
    auto& fs = t7.row("FAKTURA_BUTTONS");
    fs.prompt("LOC_SUMFAKTKONTR_PROMPT", "Sum (eks. MVA):");
    fs.string("LOC_SUMFAKTKONTR", ui::bind(LOC_SUMFAKTKONTR), "@n-18`2B");
    fs.button("F_LCHANGE", "&Endre");
    fs.button("F_LDELETE", "&Slette");
    fs.button("F_LCHANGE_2", "Hele fakturaen");

    auto& tv = sheet.tab("VARSLERTAB", "&Varsler");
    lists().byList("LIST_5")->makeList(tv, ui::ListFormat().add({"Nr", 5}).add({"Sak nr", 5}).add({"Kontrakt", 5}).add({"Tekst", 60}), 10);
    auto& vb = tv.row("VARSEL_BUTTONS");
    vb.button("CHANGE_2", "&Endre").tip("Endre varsel");
    vb.button("INSERT_2", "&Ny").tip("Nytt varsel");
    vb.button("DELETE_2", "&Slett").tip("Slett varsel");
  }

  // The suffix keeps control names apart when the same header stands on two tabs: "_2" gives
  // END_ENDRING_NR_2, an empty one END_ENDRING_NR. Both are bound to the END buffer and show the
  // change order it holds.
  void endringHeader(ui::Control& tab, const std::string& suffix) {
    auto& r = tab.row("ENDRING_HEAD" + suffix);
    r.prompt("END_ENDRING_NR" + suffix + "_PROMPT", "Endring nr:");
    r.string("END_ENDRING_NR" + suffix, ui::bind(END.ENDRING_NR), "@n_4");
    r.string("END_TEKST" + suffix, ui::bind(END.TEKST), "@s60");
  }

  ui::Row formatRow() override {
    ui::Row r{ui::Cell{formatPicture("@n_4", END.ENDRING_NR.get())},
              ui::Cell{END.EKSTERNT_NR.clip()},
              ui::Cell{END.ENDRING_TYPE.clip()},
              ui::Cell{END.TEKST.clip()},
              ui::Cell{formatPicture("@n-15.B", END.BELOP.get())},
              ui::Cell{},
              ui::Cell{},
              ui::Cell{formatPicture("@d5.B", END.FRIST_DATO.get())}};
    // Icon numbers follow the list in build: 1 blank, 2 pencil for a comment, 3 check mark for a
    // change order with an ordered date. 0 sets no icon.
    r[5].icon = END.KOMMENTAR.blank() ? 1 : 2;
    r[6].icon = END.BESTILT_DATO != 0 ? 3 : 0;
    // The colour is worked out from today's date as well as the record, so a row may look
    // different the next day without having been changed. A default colour leaves the cells
    // untouched; any other is put on each cell so the whole row is marked.
    const int32_t bg = EndringFarge(END.FRIST_DATO.get(), END.BESTILT_DATO.get(), Today(), GLO_VARSLINGSFRIST.load());
    if (bg != ui::kDefaultColor)
      for (auto& c : r) c.bg = bg;
    return r;
  }

  void form() override { FormEndring(); }

  std::string popupMenu() override { return list().empty() ? "&Ny|~&Endre|~&Slette" : "&Ny|&Endre|&Slette"; }
  void popupChoice(int item) override {
    if (item == 1) insertAction();
    if (item == 2) changeAction();
    if (item == 3) deleteAction();
  }

  // An insert needs a project, since the new record's first key field comes from it; with a blank
  // one the insert is cancelled before the form opens. Otherwise the buffer is emptied, so nothing
  // from the highlighted row follows into the new change order.
  int update(int request) override {
    if (request == fw::kInsert) {
      if (Thr_Oppdrag_Nr.blank()) return fw::kCancelled;
      END.clear();
      END.OPPDRAG_NR = Thr_Oppdrag_Nr;
    }
    return Browse::update(request);
  }

  void beforeReset() override {
    window()["PRINTBUTTON"].tip("Skriv ut valgt utvalg til " + GLO_PRINTERDEVICE.get().clip());
    // Header records are read when an event asked for it or the project differs from the one read
    // last. Scrolling within one project stops here and costs no reads.
    if (!headerDue_ && headerOf_ == Thr_Oppdrag_Nr) return;
    PRO.OPPDRAG_NR = Thr_Oppdrag_Nr;
    PRO.get(PRO.PROSJEKT_KEY);
    const bool known = ReadOk();
    if (!known) window().select("THR_OPPDRAG_NR");
    OPP.OPPDRAG_NR = Thr_Oppdrag_Nr;
    OPP.get(OPP.OPPDRAG_KEY1);
    // A failed read clears the buffer, so place and case come out blank and do not show those of
    // the previous project.
    if (!ReadOk()) OPP.clear();
    LOC_STED = OPP.STED.clip().substr(0, 40);
    LOC_SAK = OPP.SAK.clip().substr(0, 40);
    // An unknown project keeps sending the user back to its field.
    headerDue_ = !known;
    headerOf_ = Thr_Oppdrag_Nr;
  }

  // Moving along the lists changes nothing the header shows: those
  // refreshes keep the project's records read. Every other event (focus,
  // a button, a key that opens a form, a popup) has them read again.
  static bool movesOnly(const ui::Event& ev) {
    // A selection made with the right mouse button or the Apps key does not count as a mere move,
    // since it leads to a popup. The control is not looked at, so changing tabs, also a
    // NewSelection, counts as moving and keeps the header.
    switch (ev.kind) {
      case ui::Ev::NewSelection:
        return ev.key != ui::Key::MouseRight && ev.key != ui::Key::Apps;
      case ui::Ev::ScrollUp:
      case ui::Ev::ScrollDown:
      case ui::Ev::PageUp:
      case ui::Ev::PageDown:
      case ui::Ev::ScrollTop:
      case ui::Ev::ScrollBottom:
      case ui::Ev::ScrollDrag:
      case ui::Ev::Selected:
        return true;
      default:
        return false;
    }
  }

  void afterReset() override {
    // Summed as whole numbers in 64 bits: two amounts of 2000000000 give 4000000000, more than a
    // signed 32-bit total can hold.
    int64_t s = 0;
    list().walkFields([&s] { s += END.BELOP.get(); }, {END.BELOP});
    LOC_SUM_END_BELOP = s;
  }

  void rowChanged() override {
    ui::Window& w = window();
    const bool none = list().empty();
    for (const char* t : {"FORVENTETTAB", "KONTRAKTTAB", "VARSLERTAB"}) w[t].disable(none);
    // The empty test comes first because the END buffer need not hold a listed change order when
    // the list has no rows. Both ways to a new contract line, the button on the first tab and Ny
    // on the contract tab, depend on this one condition.
    const bool kontrakt = !none && END.KONTRAKT_NR != 0;
    w["KONTRAKT_BUTTON"].disable(!kontrakt);
    w["INSERT_3"].disable(!kontrakt);
  }

  void refreshForced() {
    lists().force();
    refreshWindow(true);
  }

  // "Forventet": a new expected change from the change order.
  void nyForventet() {
    // FOR is filled completely before the form is called, since the insert starts from this
    // buffer. The clear removes what the expected changes list last read into it.
    const Str<8> project = Thr_Oppdrag_Nr;
    FOR.clear();
    FOR.OPPDRAG_NR = project;
    FOR.KONTO_NR = END.KONTO_NR;
    FOR.ENDRING = 1;
    FOR.ENDRING_NR = END.ENDRING_NR.get();
    // The flag follows from the number: contract 12 gives true, 0 gives false, so flag and number
    // agree when the form opens.
    FOR.KONTRAKT = END.KONTRAKT_NR != 0;
    FOR.KONTRAKT_NR = END.KONTRAKT_NR.get();
    FOR.FRIST_BESTILLING = END.FRIST_DATO.get();
    FOR.BELOP = END.BELOP.get();
    FOR.TEKST = END.TEKST;
    // The form is called directly and not through Call, so the request variables are set and the
    // response cleared by hand. The response is not looked at: the lists are refreshed whether the
    // user saved or cancelled.
    Thr_Request = fw::kInsert;
    Thr_VCRRequest = 0;
    FormForventet();
    Thr_Response = 0;
    refreshForced();
  }

  void nyKontraktslinje() {
    // Repeats the condition that disables the button, so a line without a contract number is never
    // primed from here.
    if (END.KONTRAKT_NR == 0) return;
    PrimeKontr_L(Thr_Oppdrag_Nr);
    Call("FormKontr_L", fw::kInsert);
    refreshForced();
  }

  void transfer() {
    // The transfer works on the highlighted expected change, so it stops if there is none or
    // watchRow answers false.
    if (forventet_->empty() || !forventet_->watchRow()) return;
    // The contract line form opens only when the transfer answers completed. K_L is not primed
    // here, unlike in nyKontraktslinje. The refresh below runs in either case.
    if (Call("TransferForventet", 0) == fw::kCompleted) Call("FormKontr_L", fw::kInsert);
    forventet_->markChanged();
    refreshForced();
  }

  void print() {
    // The report window gets its category and project through these variables. The other
    // selections are blanked so that values left by an earlier print do not narrow this one.
    GLO_RAPPKAT = "Endringer";
    THR_OPPDRAG_NR2 = Thr_Oppdrag_Nr;
    GLO_RAPPORTUTVALG = "";
    THR_KODE_GRUPPETYPE = "";
    THR_KONTRAKT_NR = "";
    THR_FRAKONTO = "";
    THR_TILKONTO = "";
    THR_KONTR_P_NR = "";
    fw::CallProcedure("BrowseRapportKategori");
  }

  void projectAccepted() {
    // An entry that is not accepted ends here: the lists stay as they are, and GLO_OPPDRAG_NR
    // keeps its project. An accepted one is also stored there, so the next BrowseEndring starts on
    // it.
    if (!acceptProjectEntry()) return;
    refreshForced();
    GLO_OPPDRAG_NR = Thr_Oppdrag_Nr;
  }

  bool handle(const ui::Event& ev) override {
    // Set before any branch below, because several of them refresh the window at once and
    // beforeReset must already see the flag.
    if (!movesOnly(ev)) headerDue_ = true;
    if (ev.is(ui::Ev::Drag, ids.list)) {
      list().dragRow([] {
        // The target refuses a change order of another project.
        GLO_DragOppdrag_Nr = END.OPPDRAG_NR.clip();
        return std::to_string(END.ENDRING_NR.get());
      });
      return true;
    }
    // Both inner sheets need a refresh when their tab changes; for ENDRINGSHEET the new tab also
    // means another order for the main list.
    if (ev.is(ui::Ev::NewSelection, "ENDRINGSHEET") || ev.is(ui::Ev::NewSelection, "CURRENTTAB_2")) {
      refreshWindow(false);
      return true;
    }
    if (ev.kind != ui::Ev::Accepted) return false;
    const std::string& id = ev.control;
    if (id == "THR_OPPDRAG_NR") {
      projectAccepted();
    } else if (id == "CALLLOOKUP") {
      // No answer from the picker is checked: the lists and GLO_OPPDRAG_NR take whatever project
      // Thr_Oppdrag_Nr holds afterwards, which is the old one if it was left unchanged.
      fw::PickProject();
      refreshForced();
      GLO_OPPDRAG_NR = Thr_Oppdrag_Nr;
    } else if (id == "FORVENTET_BUTTON") {
      nyForventet();
    } else if (id == "KONTRAKT_BUTTON") {
      nyKontraktslinje();
    } else if (id == "BUTTONNORECORDS_TILKONTRAKT") {
      transfer();
    } else if (id == "HELEKONTRAKTEN_BUTTON") {
      if (!kontrakt_->empty()) Call("FormKontrakt", fw::kChange);
      refreshWindow(false);
    } else if (id == "F_LCHANGE_2") {
      if (!lists().byList("LIST_4")->empty()) Call("FormFaktura", fw::kChange);
      refreshWindow(false);
    } else if (id == "PRINTBUTTON") {
      print();
    } else {
      // False tells the caller that the event was not handled here; the standard insert, change,
      // delete and close buttons end up on this path.
      return false;
    }
    return true;
  }

  Str<40> LOC_STED, LOC_SAK;
  Str<60> LOC_FILTER;
  // The project whose header records were read last, and whether the next
  // refresh reads them again whatever the project.
  Str<8> headerOf_;
  // Starts true so that the first refresh reads the header even for a blank project, which would
  // otherwise equal the blank headerOf_ and be skipped.
  bool headerDue_ = true;
  long long LOC_SUM_END_BELOP = 0;  // a sum, in 64 bits: never wrapped
  Real LOCSUMFORVENTET, LOC_SUMKONTRAKT, LOC_SUMFAKTURERT, LOC_SUMFAKTKONTR;
  // These point to lists created by addList in the constructor and are not deleted here. They are
  // set before build and handle use them.
  fw::BrowseList* forventet_ = nullptr;
  fw::BrowseList* kontrakt_ = nullptr;
};

}  // namespace

void BrowseEndring() {
  // The thread's project must be set before run, since the list's key and the header are taken
  // from it. From then on the window works on the thread's copy, and handle writes a newly chosen
  // project back to the global.
  Thr_Oppdrag_Nr = GLO_OPPDRAG_NR.get();
  EndringBrowse browse;
  browse.run();
}

}  // namespace tav::changes
