/*
 * Shows one project's invoices in three sort orders with filters and a total, and on a second tab
 * the lines of the highlighted invoice. The constructor ties both lists to their keys, joins and
 * callbacks; build then lays the controls around them, and each reset or row change refreshes
 * header, names and sums. Rows, joins, forms and pickers all work in shared record buffers such as
 * FAK, K_P and KON, so the name lookups here put back what they overwrite. The project number is
 * worked on in Thr_Oppdrag_Nr and copied to GLO_OPPDRAG_NR when the user chooses another. A new
 * project must refill the period list before the invoices are read again, because the chosen
 * period decides which of them are kept.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "contracts/colours.h"
#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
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

// formatRow draws an invoice text in red when the whole of it equals this, tested before the text
// is cut to 30 characters; a text that merely contains it stays plain.
constexpr const char* kMarker = "Opprettet av integritetstest!";

using fw::ReadOk;

// Used in the line list for the columns about the change order, to set them apart from those about
// the account and the amount.
ui::Cell Red(std::string t) {
  ui::Cell c{std::move(t)};
  c.fg = kRed;
  return c;
}

// Tabs of the sort orders, in their order.
enum Order { Bilag = 1, Part = 2, Kontrakt = 3 };

// The callbacks given to the lists capture `this`, so the object has to stay at one address for as
// long as the window runs.
class FakturaBrowse final : public fw::Browse {
 public:
  FakturaBrowse() : Browse("Tabell Faktura", FAK) {
    LOC_FILTER.clear();
    LOC_KONTR_P_NR.clear();
    LOC_KONTRAKT_NR.clear();
    LOC_PERIODE_AAR.clear();
    // build makes no select button in this window, so its id is emptied.
    ids.select.clear();
    ids.sheet = "SORTTAB";
    // Takes in the files that are not listed themselves: project and contract records are read for
    // the header and the names, budget and change-order records for the lines.
    files = {File_Budsjett, File_Endring, File_Fakt_L,  File_Faktura, File_Kontr_L,
             File_Kontr_P,  File_Kontrakt, File_Oppdrag, File_Prosjekt, File_Rapport};
    // The project number is read each time an order is primed, not when it is added, so a project
    // chosen later needs no new orders.
    auto project = [] { FAK.OPPDRAG_NR = Thr_Oppdrag_Nr; };
    // The sequence of the addOrder calls is fixed: the first three become orders 1 to 3, the same
    // numbers as the tabs in Order, and the two narrower ones below become 4 and 5, which
    // chooseOrder returns by number.
    addOrder({&FAK.FAKT_KEY, 1, project, true, true});
    addOrder({&FAK.FAKT_KEY2, 1, project, true, true});
    addOrder({&FAK.FAKT_KEY3, 1, project, false, true});
    // One party's or one contract's invoices: the key's own range, so a
    // large project is not read through for a few of its invoices.
    addOrder({&FAK.FAKT_KEY2, 2,
              [this] {
                FAK.OPPDRAG_NR = Thr_Oppdrag_Nr;
                FAK.KONTR_P_NR = LOC_KONTR_P_NR;
              },
              true, true});
    addOrder({&FAK.FAKT_KEY3, 2,
              [this] {
                FAK.OPPDRAG_NR = Thr_Oppdrag_Nr;
                FAK.KONTRAKT_NR = static_cast<int>(tav::deformat(LOC_KONTRAKT_NR.clip()));
              },
              false, true});
    // A tab uses its narrow order only when its entry is filled: on the party tab a blank entry
    // gives 2, the whole project by party, and a filled one gives 4. The max turns a sheet choice
    // of 0 into order 1, so an order that exists is named whatever the sheet answers.
    list().chooseOrder = [this] {
      const int tab = order();
      if (tab == Part && !LOC_KONTR_P_NR.blank()) return 4;
      if (tab == Kontrakt && !LOC_KONTRAKT_NR.blank()) return 5;
      return std::max(1, tab);
    };
    // The contract's text is read for the rows shown only: a filter or a
    // total over a large project need not read every invoice's contract.
    list().restyle = fw::ColourRows;
    // Puts the party of each invoice in K_P, where formatRow takes the name and the free-text
    // filter can search it.
    list().join(K_P, K_P.KONTR_P_KEY, [] {
      K_P.OPPDRAG_NR = FAK.OPPDRAG_NR;
      K_P.KONTR_P_NR = FAK.KONTR_P_NR;
    });
    // Only the party is passed along with the invoice, so the contract text shown in the row is
    // not searched.
    freeTextFilter([this] { return LOC_FILTER.clip(); }, {&K_P});
    lists().policy = fw::ListSet::Policy::SelectedTab;
    // "Automatisk ny faktura": one further new invoice, not a series.
    list().updated = [this](int request, int response) {
      // The insertAction below comes back to this callback when its own invoice is saved; again_
      // is then true and it returns here. With GLO_AUTONYFAKTURA on, one saved invoice thus leads
      // to a second form but never to a third.
      if (request != fw::kInsert || response != fw::kCompleted || !GLO_AUTONYFAKTURA || again_) return;
      again_ = true;
      insertAction();
      again_ = false;
    };

    fw::BrowseList& l = addList(F_L, "BROWSE_LINJER");
    l.ids = {"BROWSE_LINJER", "INSERT_LINJER", "CHANGE_LINJER", "DELETE_LINJER"};
    l.addOrder({&F_L.FAKT_L_KEY, 2, {}, false, true});
    // Fills the two key parts that the order above holds fixed, project and voucher number, which
    // is why that order has an empty primer of its own.
    l.follows(list(), [] {
      F_L.OPPDRAG_NR = FAK.OPPDRAG_NR;
      F_L.BILAG_NR = FAK.BILAG_NR.get();
    });
    // Both joins start from the line's own fields: the change order by its number, the budget
    // record by account within the same project.
    l.join(END, END.ENDRING_KEY, [] {
      END.OPPDRAG_NR = F_L.OPPDRAG_NR;
      END.ENDRING_NR = F_L.ENDRING_NR.get();
    });
    l.join(BUD, BUD.BUDSJETT_KEY, [] {
      BUD.OPPDRAG_NR = F_L.OPPDRAG_NR;
      BUD.KONTO_NR = F_L.KONTO_NR;
    });
    l.onTab("CURRENTTAB", "LINJERTAB");
    // The seven cells must stand in the sequence of the columns that build gives LINJERTAB, where
    // those set below or beside another count as columns too.
    l.formatRow = [] {
      return ui::Row{ui::Cell{F_L.KONTO_NR.clip().substr(0, 4)},
                     Red(formatPicture("@n_4B", F_L.ENDRING_NR.get())),
                     Red(END.EKSTERNT_NR.clip()),
                     ui::Cell{F_L.MVAKODE.clip()},
                     ui::Cell{BUD.KONTO_TEKST.clip()},
                     Red(END.TEKST.clip().substr(0, 30)),
                     ui::Cell{formatPicture("@N-18`2B", F_L.BELOP.get())}};
    };
    l.restyle = fw::ColourRows;
    l.form = FormFakt_L;
    // The sum starts from 0 at every reset, since the walk adds each line again; BELOP is the only
    // field it uses and so the only one named.
    l.afterReset = [this, &l] {
      LOC_SUMFAKT_L = 0;
      l.walkFields([this] { LOC_SUMFAKT_L += F_L.BELOP.get(); }, {F_L.BELOP});
    };
    // The invoice's stored sum has changed: the invoice list is read again.
    l.updated = [this](int, int response) {
      if (response == fw::kCompleted) list().markChanged();
    };
    lines_ = &l;
  }

 private:
  // Until build has made the sheet there is no tab to ask, and the answer is the voucher order;
  // chooseOrder, keep and print all decide from this.
  int order() { return window().has("SORTTAB") ? window()["SORTTAB"].choice() : Bilag; }

  void build(ui::Window& w) override {
    // A request or response left in the thread by another window must not be taken for one of this
    // window's own.
    Thr_Request = 0;
    Thr_Response = 0;
    // The window works on this copy; projectChosen writes it back to the global when the user
    // changes it.
    Thr_Oppdrag_Nr = GLO_OPPDRAG_NR.get().clip();
    w.help("Tabell Faktura").icon("Tavrik.ico").resizable(true);
    auto& head = w.row("HEAD_ROW");
    head.prompt("THR_OPPDRAG_NR_PROMPT", "Oppdrag nr.:");
    head.entry("THR_OPPDRAG_NR", ui::bind(Thr_Oppdrag_Nr), "@s8");
    head.button("PROSJEKTBUTTON", "...").tip("Tabell over prosjekter");
    head.string("LOC_STED", ui::bind(LOC_STED), "@s40");
    head.string("LOC_SAK", ui::bind(LOC_SAK), "@s40");
    head.button("PRINTBUTTON", "").icon("Printer.ico");

    auto& sheet = w.sheet("CURRENTTAB");
    auto& ft = sheet.tab("FAKTURATAB", "&Faktura");
    // Fourteen columns, counting those below and beside; formatRow returns its cells in this same
    // sequence, so a column moved here must be moved there.
    fw::RowColours(makeList(ft, ui::ListFormat()
                     .add({"Bilagnr.", 8})
                     .below({"Periode", 5})
                     .beside({"", 3})
                     .add({"Fakt.nr", 10})
                     .below({"Kontr.part nr.", 15})
                     .add({"Fakturatekst", 30})
                     .below({"Kontraktspart", 30})
                     .add({"Fakt. dato", 10})
                     .below({"Kontr. nr.", 10})
                     .add({"Indeks Dato", 10})
                     .below({"Tekst", 30})
                     .add({"Indeks", 8})
                     .scroll(5, 60)
                     .add({"Beløp", 18})
                     .add({"Sf", 2}))
        .icons({"~Blank.ico", "~Mark.ico"})
        .msg("Browsing Records"));
    auto& tot = ft.row("TOTAL_ROW");
    tot.prompt("LOC_BELOPTOTALT_PROMPT", "Beløp totalt:");
    tot.string("LOC_BELOPTOTALT", ui::bind(LOC_BELOPTOTALT), "@n-18`2B");
    auto& inner = ft.sheet("SORTTAB");
    auto& bt = inner.tab("BILAGTAB", "Faktura på &bilagsnr.");
    bt.prompt("LOC_FILTER_PROMPT", "Filter:");
    bt.entry("LOC_FILTER", ui::bind(LOC_FILTER), "@s60");
    auto& pg = bt.group("PERIODEGROUP", "");
    pg.prompt("LOC_PERIODE_AAR_PROMPT", "Periode:");
    // The list is bound to an index into periods_, not to the year, because several periods can
    // share a year. The values "0", "1" and so on are those fillPeriods hands to the control.
    pg.dropList("LOC_PERIODE_AAR", ui::Binding::text([this] { return std::to_string(chosen_); },
                                                      [this](const std::string& v) { choosePeriod(v); }));
    pg.string("LOC_PERIODE", ui::bind(LOC_PERIODE), "@n2B");
    auto& pt = inner.tab("PARTTAB", "Faktura på kontrakts&part");
    pt.prompt("LOC_KONTR_P_NR_PROMPT", "Kontraktspart:");
    pt.entry("LOC_KONTR_P_NR", ui::bind(LOC_KONTR_P_NR), "@s15");
    pt.button("KONTR_P_BUTTON", "...");
    pt.string("LOC_KONTRAKTSPART", ui::bind(LOC_KONTRAKTSPART), "@s50");
    auto& kt = inner.tab("KONTRAKTTAB", "Faktura på &kontrakt");
    kt.prompt("LOC_KONTRAKT_NR_PROMPT", "Kontrakt Nr:");
    kt.entry("LOC_KONTRAKT_NR", ui::bind(LOC_KONTRAKT_NR), "@s4");
    kt.button("KONTRAKT_BUTTON", "...");
    kt.string("LOC_TEKST", ui::bind(LOC_TEKST), "@s50");
    auto& fb = ft.row("FAKTURA_BUTTONS");
    fb.button(ids.change, "&Endre");
    fb.button(ids.insert, "&Ny");
    fb.button(ids.remove, "&Slette");
    fb.button("ATTESTASJON", "Attestasjon").icon("Printer.ico").tip("Skriv ut posteringsanvisning");

    auto& lt = sheet.tab("LINJERTAB", "Faktura&linjer");
    fw::RowColours(lines_->makeList(lt, ui::ListFormat()
                             .add({"Konto Nr.", 8})
                             .below({"Endr.nr", 5})
                             .beside({"/Skjema", 5})
                             .add({" kode", 5})
                             .group("MVA", 1)
                             .add({"Konto tekst/", 30})
                             .below({"Tekst", 30})
                             .add({"Beløp", 18}))
        .msg("Browsing Records"));
    auto& lh = lt.row("LINJER_HEAD");
    lh.prompt("FAK_BILAG_NR_PROMPT", "Bilag nr.:");
    lh.string("FAK_BILAG_NR", ui::bind(FAK.BILAG_NR), "@n4");
    lh.string("FAK_TEKST", ui::bind(FAK.TEKST), "@s60");
    auto& lb = lt.row("LINJER_BUTTONS");
    lb.button("CHANGE_LINJER", "&Endre");
    lb.button("INSERT_LINJER", "&Ny");
    lb.button("DELETE_LINJER", "&Slette");
    auto& ls = lt.row("LINJER_SUM");
    ls.prompt("LOC_SUMFAKT_L_PROMPT", "Sum:");
    ls.string("LOC_SUMFAKT_L", ui::bind(LOC_SUMFAKT_L), "@n-18`2B");

    auto& b = w.row("BUTTON_ROW");
    b.button(ids.close, "&Lukk");
    b.button("HELP", "").icon("Help.ico");
    firstControl = "THR_OPPDRAG_NR";
    // Has to come after the controls, as it sets the choices of LOC_PERIODE_AAR, and after
    // Thr_Oppdrag_Nr is set, as it asks for that project's periods.
    fillPeriods();
  }

  // The browse's own copy of the project's periods: another window that
  // fills the program's period list again changes neither this drop list
  // nor this filter.
  void fillPeriods() {
    tav::budget::FillPeriodeListe(Thr_Oppdrag_Nr.clip());
    periods_ = P_Q.get();
    std::vector<std::string> texts, values;
    for (size_t i = 0; i < periods_.size(); ++i) {
      texts.push_back(periods_[i].AAR.clip() + "  " + formatPicture("@n2B", periods_[i].PERIODE.get()));
      values.push_back(std::to_string(i));
    }
    // A project without periods gets one empty choice; choosePeriod then clears the year, and keep
    // lets invoices of every period through.
    if (periods_.empty()) {
      texts.push_back("");
      values.push_back("0");
    }
    window()["LOC_PERIODE_AAR"].choices(texts, values);
    // An index kept from the old list could point at another period in the new one, so the choice
    // goes back to the first.
    choosePeriod("0");
  }

  // Turns the drop list's value into the year and period that keep tests. An index past the end
  // falls back to the first: with three periods, "2" takes the third and "7" the first. With none,
  // both parts are cleared.
  void choosePeriod(const std::string& v) {
    const size_t i = static_cast<size_t>(tav::deformat(v));
    chosen_ = i < periods_.size() ? static_cast<int>(i) : 0;
    if (chosen_ < static_cast<int>(periods_.size())) {
      LOC_PERIODE_AAR = periods_[static_cast<size_t>(chosen_)].AAR;
      LOC_PERIODE = periods_[static_cast<size_t>(chosen_)].PERIODE.get();
    } else {
      LOC_PERIODE_AAR.clear();
      LOC_PERIODE = 0;
    }
    // An entry with a blank year filters nothing, so its period number is zeroed as well and none
    // is shown beside the list.
    if (LOC_PERIODE_AAR.blank()) LOC_PERIODE = 0;
  }

  ui::Row formatRow() override {
    ui::Cell tekst{FAK.TEKST.clip().substr(0, 30)};
    if (FAK.TEKST.clip() == kMarker) tekst.fg = kRed;
    ui::Cell sf;
    // The icons are numbered from 1 in the sequence build names them: 2 is the mark, for an
    // invoice with SLUTTFAKTURA set, and 1 the blank.
    sf.icon = FAK.SLUTTFAKTURA != 0 ? 2 : 1;
    return {ui::Cell{formatPicture("@n4", FAK.BILAG_NR.get())},
            ui::Cell{FAK.AAR.clip().substr(0, 4)},
            ui::Cell{formatPicture("@n2B", FAK.PERIODE.get())},
            ui::Cell{FAK.FAKT_NR.clip()},
            ui::Cell{FAK.KONTR_P_NR.clip()},
            tekst,
            ui::Cell{K_P.KONTR_PART.clip()},
            ui::Cell{formatPicture("@d5.", FAK.FAKT_DATO.get())},
            ui::Cell{formatPicture("@n4", FAK.KONTRAKT_NR.get())},
            ui::Cell{formatPicture("@d5.B", FAK.INDEKS_DATO.get())},
            ui::Cell{kontraktTekst()},
            ui::Cell{formatPicture("@n5`1", FAK.INDEKS.get())},
            ui::Cell{formatPicture("@N-18`2", FAK.SUM.get())},
            sf};
  }

  // The invoice's contract's text, in a buffer of its own reading.
  static std::string kontraktTekst() {
    // KON is shared with the contract picker and the print, so its record is copied out before the
    // read and put back after. The cast makes the assignment cover the record's fields only. An
    // invoice whose contract is not found gets an empty text.
    const KontraktRecord kept = KON;
    KON.clear();
    KON.OPPDRAG_NR = FAK.OPPDRAG_NR;
    KON.KONTRAKT_NR = FAK.KONTRAKT_NR.get();
    KON.get(KON.KONTR_KEY);
    const std::string t = ReadOk() ? KON.TEKST.clip() : std::string();
    static_cast<KontraktRecord&>(KON) = kept;
    return t;
  }

  // The tab's range and the period filter (the free text is the list's own).
  bool keep() override {
    // The party and contract tests agree with the ranges of orders 4 and 5. The party is compared
    // as clipped text but the contract as a number, so "012" finds contract 12.
    if (order() == Part && !LOC_KONTR_P_NR.blank() && FAK.KONTR_P_NR.clip() != LOC_KONTR_P_NR.clip())
      return false;
    if (order() == Kontrakt && !LOC_KONTRAKT_NR.blank() &&
        static_cast<int>(tav::deformat(LOC_KONTRAKT_NR.clip())) != FAK.KONTRAKT_NR.get())
      return false;
    // The period applies on all three tabs, though its drop list is on the voucher tab, and only
    // for a project with PERIODISERT_BUDSJETT. Year and period must both match: a choice of 2024
    // and 3 drops an invoice of 2024 and 4.
    if (periodisert_ && !LOC_PERIODE_AAR.blank() && LOC_PERIODE != 0)
      return FAK.AAR.clip() == LOC_PERIODE_AAR.clip() && FAK.PERIODE.get() == LOC_PERIODE;
    return true;
  }

  void afterReset() override {
    // Zeroed before the test, so that an empty list shows 0 rather than the total of the range
    // before it.
    LOC_BELOPTOTALT = 0;
    // An empty page after a fill: nothing in the range passes.
    if (!list().empty()) list().walk([this] { LOC_BELOPTOTALT += FAK.SUM.get(); }, LOC_FILTER.blank());
  }

  void beforeReset() override {
    ui::Window& w = window();
    // A number that names no project is the user's to put right.
    if (!fw::ReadOrClear(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = Thr_Oppdrag_Nr; })) w.select("THR_OPPDRAG_NR");
    // Set before the invoices are read, because keep looks at it for each one.
    periodisert_ = PRO.PERIODISERT_BUDSJETT != 0;
    w["PERIODEGROUP"].hide(!periodisert_);
    // For a project that is not found, LOC_STED and LOC_SAK go blank instead of keeping the
    // previous project's.
    fw::ReadOrClear(OPP, OPP.OPPDRAG_KEY1, [] { OPP.OPPDRAG_NR = Thr_Oppdrag_Nr; });
    LOC_STED = OPP.STED.clip();
    LOC_SAK = OPP.SAK.clip();
    w["PRINTBUTTON"].tip("Skriv ut valgt utvalg til " + GLO_PRINTERDEVICE.clip());
    w["ATTESTASJON"].tip("Skriver ut " + GLO_POSTERINGSANVRAPPORT.clip() + " til " +
                         GLO_PRINTERDEVICE_ANVISNING.clip());
  }

  // The header's party and contract names, kept in buffers of their own
  // reading (the list's joins hold the highlighted invoice's).
  void rowChanged() override {
    ui::Window& w = window();
    // Without an invoice there is nothing for the line list to follow.
    w["LINJERTAB"].disable(list().empty());
    // Both records are copied before the first lookup, since the reads below go by the filter
    // entries and would otherwise leave the filter's party and contract in the buffers as if they
    // were the highlighted invoice's.
    const KontraktRecord kon = KON;
    const Kontr_PRecord kp = K_P;
    K_P.clear();
    K_P.OPPDRAG_NR = Thr_Oppdrag_Nr;
    K_P.KONTR_P_NR = LOC_KONTR_P_NR;
    K_P.get(K_P.KONTR_P_KEY);
    LOC_KONTRAKTSPART = ReadOk() ? K_P.KONTR_PART.clip() : std::string();
    KON.clear();
    KON.OPPDRAG_NR = Thr_Oppdrag_Nr;
    KON.KONTRAKT_NR = static_cast<int>(tav::deformat(LOC_KONTRAKT_NR.clip()));
    KON.get(KON.KONTR_KEY);
    LOC_TEKST = ReadOk() ? KON.TEKST.clip().substr(0, 50) : std::string();
    static_cast<KontraktRecord&>(KON) = kon;
    static_cast<Kontr_PRecord&>(K_P) = kp;
  }

  int update(int request) override {
    // Refused before any form opens: an invoice's keys start with the project number.
    if (request == fw::kInsert && Thr_Oppdrag_Nr.blank()) return fw::kCancelled;
    return Browse::update(request);
  }
  void form() override { FormFaktura(); }

  // The filters are read only while the lists are filled, so a handler that changes one ends here
  // to make it show.
  void forced() {
    list().markChanged();
    lists().force();
    refreshWindow(true);
  }

  void print() {
    // The report choice is handed over in thread and global variables. Those this print does not
    // use are emptied, or a value from an earlier print would narrow the report.
    THR_OPPDRAG_NR2 = Thr_Oppdrag_Nr;
    THR_FRAKONTO = "";
    THR_TILKONTO = "";
    THR_KODE_GRUPPETYPE.clear();
    GLO_RAPPORTUTVALG.clear();
    THR_KONTR_P_NR = "";
    THR_KONTRAKT_NR.clear();
    GLO_RAPPKAT = "Fakturert";
    if (order() == Part) THR_KONTR_P_NR = LOC_KONTR_P_NR.clip();
    if (order() == Kontrakt) {
      KON.clear();
      KON.OPPDRAG_NR = Thr_Oppdrag_Nr;
      // With no rows, FAK belongs to no listed invoice, and the typed contract number is used
      // instead.
      KON.KONTRAKT_NR = list().empty() ? static_cast<int>(tav::deformat(LOC_KONTRAKT_NR.clip())) : FAK.KONTRAKT_NR.get();
      KON.get(KON.KONTR_KEY);
      // On the contract tab the party is taken from the contract record, as the party entry may
      // name another.
      THR_KONTR_P_NR = KON.KONTR_P_NR.clip();
      THR_KONTRAKT_NR = LOC_KONTRAKT_NR.clip();
    }
    fw::CallProcedure("BrowseRapportKategori");
  }

  // The periods are refilled before the lists are read; with the old project's period still
  // chosen, keep would drop invoices of the new project.
  void projectChosen() {
    GLO_OPPDRAG_NR = Thr_Oppdrag_Nr.clip();
    fillPeriods();
    lists().resetAll();
    forced();
  }

  // True means the event is dealt with here; false leaves it to the rest of the browse.
  bool handle(const ui::Event& ev) override {
    ui::Window& w = window();
    if (ev.accepted("THR_OPPDRAG_NR")) {
      // While the window is accepting all its controls at once, the entry is passed over, so the
      // project is not switched and nothing is read again.
      if (w.acceptingAll()) return true;
      if (acceptProjectEntry()) projectChosen();
      return true;
    }
    if (ev.accepted("PROSJEKTBUTTON")) {
      fw::PickProject();
      projectChosen();
      return true;
    }
    // A change of tab fills both entries from the highlighted invoice, so the party or contract
    // tab opens on that invoice's own: contract 12 gives "12", and chooseOrder answers 5. False
    // lets the tab change itself go on.
    if (ev.is(ui::Ev::NewSelection, "SORTTAB")) {
      LOC_KONTR_P_NR = FAK.KONTR_P_NR;
      LOC_KONTRAKT_NR = std::to_string(FAK.KONTRAKT_NR.get());
      return false;
    }
    if (ev.is(ui::Ev::NewSelection, "LOC_PERIODE_AAR") || ev.accepted("LOC_PERIODE_AAR")) {
      forced();
      return true;
    }
    for (const char* id : {"LOC_FILTER", "LOC_KONTR_P_NR", "LOC_KONTRAKT_NR"})
      if (ev.accepted(id)) {
        forced();
        return true;
      }
    if (ev.accepted("KONTR_P_BUTTON")) {
      // The picker works in the K_P buffer; the entry goes in first and is replaced only when a
      // choice was made, so a cancelled pick keeps the old filter.
      K_P.KONTR_P_NR = LOC_KONTR_P_NR;
      if (fw::CallPicker("SelectKontr_P")) LOC_KONTR_P_NR = K_P.KONTR_P_NR;
      forced();
      return true;
    }
    if (ev.accepted("KONTRAKT_BUTTON")) {
      // The same exchange through KON, with the project set as well because contract numbers are
      // looked up within a project.
      KON.OPPDRAG_NR = Thr_Oppdrag_Nr;
      KON.KONTRAKT_NR = static_cast<int>(tav::deformat(LOC_KONTRAKT_NR.clip()));
      if (fw::CallPicker("SelectKontrakt")) LOC_KONTRAKT_NR = std::to_string(KON.KONTRAKT_NR.get());
      forced();
      return true;
    }
    if (ev.accepted("PRINTBUTTON")) {
      print();
      return true;
    }
    if (ev.accepted("ATTESTASJON")) {
      // With an empty list, 0 is passed instead of whatever voucher number FAK still holds.
      RunAttestasjon(list().empty() ? 0 : FAK.BILAG_NR.get());
      return true;
    }
    return false;
  }

  // Points at the list addList returned in the constructor, kept so that build can make its
  // control.
  fw::BrowseList* lines_ = nullptr;
  bool again_ = false;
  bool periodisert_ = false;
  std::vector<P_QRecord> periods_;
  // Stays 0 when periods_ is empty, so the size must be checked before it is used as an index.
  int chosen_ = 0;
  Str<60> LOC_FILTER;
  Str<4> LOC_PERIODE_AAR;
  int LOC_PERIODE = 0;
  Str<15> LOC_KONTR_P_NR;
  Str<50> LOC_KONTRAKTSPART;
  // Text rather than a number: blank means no filter, while "0" filters on contract number 0.
  Str<4> LOC_KONTRAKT_NR;
  Str<50> LOC_TEKST;
  Str<40> LOC_STED, LOC_SAK;
  double LOC_BELOPTOTALT = 0, LOC_SUMFAKT_L = 0;
};

}  // namespace

// Each call starts with a new object and so with blank filters; the project comes along through
// GLO_OPPDRAG_NR.
void BrowseFaktura() {
  FakturaBrowse b;
  b.run();
}

}  // namespace tav::contracts
