/*
 * Shows a project's contract parties, with the contracts and the invoices of the highlighted party
 * on two further tabs. Both of those lists take their range from K_P, and a completed save in
 * either one reloads everything through forced. rowChanged opens and closes the tabs and buttons
 * that need a party. A supplier dropped on the party list is read into LEV, and primeInsert copies
 * it into the new party while fromSupplier_ is set. The project is worked on in Thr_Oppdrag_Nr and
 * written to GLO_OPPDRAG_NR when the user changes it.
 */
#include <string>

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
#include "shell/core/documents.h"

namespace tav::contracts {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;

using fw::ReadOk;

class Kontr_PBrowse final : public fw::Browse {
 public:
  Kontr_PBrowse() : Browse("Kontraktsparter", K_P) {
    LOC_FILTER.clear();
    // The chosen tab of this sheet picks the sort order, so the two addOrder calls below, by
    // number and by name, must stand in the sequence of NRTAB and NAVNTAB in build.
    ids.sheet = "SORTTAB";
    // The party table is never a picker here: "&Velg" stands, greyed.
    selectButton = SelectButton::ShownNeverEnabled;
    files = {File_Faktura, File_Kontr_P, File_Kontrakt, File_Lever, File_Oppdrag, File_Prosjekt,
             File_Budsjett, File_Kontr_L, File_Fakt_L, File_Endring};
    auto project = [] { K_P.OPPDRAG_NR = Thr_Oppdrag_Nr; };
    addOrder({&K_P.KONTR_P_KEY, 1, project, true, true});
    addOrder({&K_P.KONTR_P_KEY2, 1, project, true, true});
    // No joined record is passed, so the filter searches the party's own fields only.
    freeTextFilter([this] { return LOC_FILTER.clip(); });
    lists().policy = fw::ListSet::Policy::SelectedTab;

    fw::BrowseList& k = addList(KON, "BROWSE_KONTRAKT");
    k.ids = {"BROWSE_KONTRAKT", "INSERT_KONTRAKT", "CHANGE_KONTRAKT", "DELETE_KONTRAKT"};
    k.addOrder({&KON.KONTR_KEY2, 2, {}, false, true});
    // Sets the two key parts the order above holds fixed, so only the highlighted party's
    // contracts are read.
    k.follows(list(), [] {
      KON.OPPDRAG_NR = K_P.OPPDRAG_NR;
      KON.KONTR_P_NR = K_P.KONTR_P_NR;
    });
    k.onTab("CURRENTTAB", "KONTRAKTTAB");
    // Six cells in the sequence of the columns build gives this list; the last holds the icon
    // alone.
    k.formatRow = [] {
      ui::Cell a;
      // Icon 2, the mark, once AVSL_DATO is filled, and 1, the blank, while it is 0.
      a.icon = KON.AVSL_DATO.get() != 0 ? 2 : 1;
      return ui::Row{ui::Cell{formatPicture("@n4", KON.KONTRAKT_NR.get())}, ui::Cell{KON.TEKST.clip()},
                     ui::Cell{formatPicture("@d5.", KON.GODKJ_DATO.get())},
                     ui::Cell{formatPicture("@N-18`2B", KON.SUM.get())},
                     ui::Cell{formatPicture("@n-18`2B", KON.FAKTURERT.get())}, a};
    };
    // Keeps a comment left in KON by another contract from following into the new one.
    k.primeInsert = [] { KON.KOMMENTAR.clear(); };
    k.form = FormKontrakt;
    // Both sums come from one walk and start from 0 each time: contracts of 100 and 250 with 40
    // and 0 invoiced show 350 and 40.
    k.afterReset = [this, &k] {
      LOC_SUM_TOTALT = 0;
      LOC_FAKTURERT = 0;
      k.walk(
          [this] {
            LOC_SUM_TOTALT += KON.SUM.get();
            LOC_FAKTURERT += KON.FAKTURERT.get();
          },
          true);
    };
    k.updated = [this](int, int response) { if (response == fw::kCompleted) forced(); };
    contracts_ = &k;

    fw::BrowseList& f = addList(FAK, "BROWSE_FAKTURA");
    f.ids = {"BROWSE_FAKTURA", "INSERT_FAKTURA", "CHANGE_FAKTURA", "DELETE_FAKTURA"};
    f.addOrder({&FAK.FAKT_KEY2, 2, {}, false, true});
    // Works as for the contracts, on the invoice key that starts with project and party.
    f.follows(list(), [] {
      FAK.OPPDRAG_NR = K_P.OPPDRAG_NR;
      FAK.KONTR_P_NR = K_P.KONTR_P_NR;
    });
    f.onTab("CURRENTTAB", "FAKTURATAB");
    // Eight cells, again in build's column sequence; the icon marks an invoice with SLUTTFAKTURA
    // set.
    f.formatRow = [] {
      ui::Cell sf;
      sf.icon = FAK.SLUTTFAKTURA != 0 ? 2 : 1;
      return ui::Row{ui::Cell{formatPicture("@n4", FAK.BILAG_NR.get())},
                     ui::Cell{formatPicture("@n4", FAK.KONTRAKT_NR.get())},
                     ui::Cell{FAK.FAKT_NR.clip()},
                     ui::Cell{FAK.TEKST.clip()},
                     ui::Cell{formatPicture("@d5.B", FAK.FAKT_DATO.get())},
                     ui::Cell{formatPicture("@d5.B", FAK.BET_DATO.get())},
                     ui::Cell{formatPicture("@N-18`2B", FAK.SUM.get())},
                     sf};
    };
    f.form = FormFaktura;
    // The party's listed invoices.
    f.afterReset = [this, &f] {
      // Without this the walk would add the new party's invoices to the sum of the one before.
      LOC_SUMFAKTURA = 0;
      f.walkFields([this] { LOC_SUMFAKTURA += FAK.SUM.get(); }, {FAK.SUM});
    };
    // "Automatisk ny faktura": new invoices for the party until one is cancelled.
    f.updated = [this, &f](int request, int response) {
      // insertAction leads back to this same callback, so each saved invoice opens the next form
      // and a cancelled one ends the chain here. The lists are reloaded before the next form
      // opens, so the saved invoice is already in them and in the sums.
      if (response != fw::kCompleted) return;
      forced();
      if (request == fw::kInsert && GLO_AUTONYFAKTURA) f.insertAction();
    };
    invoices_ = &f;
  }

 private:
  void build(ui::Window& w) override {
    // Clears what another window may have left in the thread before this one handles requests of
    // its own.
    Thr_Request = 0;
    Thr_Response = 0;
    Thr_Oppdrag_Nr = GLO_OPPDRAG_NR.get().clip();
    w.help("Tabell Kontraktspart").icon("Tavrik.ico").resizable(true);
    auto& head = w.row("HEAD_ROW");
    head.button("PRINTBUTTON", "").icon("Printer.ico");
    head.prompt("THR_OPPDRAG_NR_PROMPT", "Oppdrag nr.:");
    head.entry("THR_OPPDRAG_NR", ui::bind(Thr_Oppdrag_Nr), "@s8").required();
    head.button("PROSJEKTBUTTON", "...").tip("Tabell over prosjekter");
    head.string("LOC_STED", ui::bind(LOC_STED), "@s40");
    head.string("LOC_SAK", ui::bind(LOC_SAK), "@s40");

    auto& sheet = w.sheet("CURRENTTAB");
    auto& pt = sheet.tab("PARTTAB", "&Kontraktsparter");
    // Rows are dragged out as "K_pList" and suppliers come in as "LevList"; handle tests and sends
    // the same strings, so they must be changed together.
    makeList(pt, ui::ListFormat()
                     .add({"Kontraktpart nr.", 15, ui::Align::Left, "@s15"})
                     .add({"Kontraktspart", 30, ui::Align::Left, "@s30"})
                     .add({"Adresse", 30, ui::Align::Left, "@s30"})
                     .add({"Telefon", 9, ui::Align::Left, "@s9"})
                     .add({"Telefax", 9, ui::Align::Left, "@s9"})
                     .add({"Email", 30, ui::Align::Left, "@s50"}))
        .tip("Tabell kontraktspart")
        .dragId("K_pList")
        .dropId("LevList");
    auto& pb = pt.row("PART_BUTTONS");
    pb.button(ids.insert, "&Ny");
    pb.button(ids.change, "&Endre");
    pb.button(ids.remove, "&Slette");
    pb.button("EMAILBUTTON", "").icon("Mail.ico").tip("Send E-mail til kontraktspart");
    pb.button("URLBUTTON", "").icon("IntExplorer.ico").tip("Åpne Web-side");
    pt.prompt("LOC_FILTER_PROMPT", "Filter:");
    pt.entry(ids.filter, ui::bind(LOC_FILTER), "@s40");
    auto& inner = pt.sheet("SORTTAB");
    inner.tab("NRTAB", "&Kontraktspart på nr.");
    inner.tab("NAVNTAB", "Kontraktspart på &navn");
    pt.button(ids.select, "&Velg").disable();
    auto& info = pt.row("INFO_ROW");
    info.image("INFOIMAGE", "Info.ico");
    info.string("INFOTEXT1", "Kopier eventuelt leverandør fra Tabell leverandør ved dra og slipp!");
    info.string("INFOTEXT2",
                "Kopier kontraktspart til Tabell prosjekt (grupper/utvalg) eller Tabell prosjektdeltaker ved dra og "
                "slipp!");

    auto& kt = sheet.tab("KONTRAKTTAB", "K&ontrakter");
    // The column sequence is shared with the contract list's formatRow and with the column numbers
    // the sums below are placed under.
    contracts_->makeList(kt, ui::ListFormat()
                                 .add({"Nr", 4})
                                 .add({"Tekst", 40})
                                 .add({"Dato", 10})
                                 .add({"Sum", 18})
                                 .add({"Fakturert", 18})
                                 .add({"A", 2}))
        .icons({"~Blank.ico", "~Mark.ico"});
    auto& kb = kt.row("KONTRAKT_BUTTONS");
    kb.button("CHANGE_KONTRAKT", "&Endre");
    kb.button("INSERT_KONTRAKT", "&Ny");
    kb.button("DELETE_KONTRAKT", "&Slette");
    auto& ks = kt.row("KONTRAKT_SUM");
    ks.prompt("KONTRAKT_SUM_PROMPT", "Sum:");
    // 4 and 5 are the Sum and Fakturert columns counted from 1; inserting a column before them
    // means new numbers here.
    ks.string("LOC_SUM_TOTALT", ui::bind(LOC_SUM_TOTALT), "@n-18`2").under("BROWSE_KONTRAKT", 4);
    ks.string("LOC_FAKTURERT", ui::bind(LOC_FAKTURERT), "@n-18`2").under("BROWSE_KONTRAKT", 5);

    auto& ft = sheet.tab("FAKTURATAB", "&Fakturert");
    invoices_->makeList(ft, ui::ListFormat()
                                .add({"Bil. Nr", 5})
                                .add({"Ktr. Nr", 5})
                                .add({"Fakt Nr", 10})
                                .add({"Tekst", 60})
                                .scroll(1, 40)
                                .add({"Fakt Dato", 10})
                                .add({"Bet Dato", 10})
                                .add({"Sum", 18})
                                .add({"Sf", 2}))
        .icons({"~Blank.ico", "~Mark.ico"});
    auto& fb = ft.row("FAKTURA_BUTTONS");
    fb.button("CHANGE_FAKTURA", "&Endre");
    fb.button("INSERT_FAKTURA", "&Ny");
    fb.button("DELETE_FAKTURA", "&Slette");
    auto& fs = ft.row("FAKTURA_SUM");
    fs.prompt("FAKTURA_SUM_PROMPT", "Sum:");
    // Column 7 of the invoice list is its Sum.
    fs.string("LOC_SUMFAKTURA", ui::bind(LOC_SUMFAKTURA), "@n-18`2").under("BROWSE_FAKTURA", 7);

    auto& b = w.row("BUTTON_ROW");
    b.button(ids.close, "Lukk");
    b.button("HELP", "").icon("Help.ico");
    firstControl = "THR_OPPDRAG_NR";
  }

  // The texts are cut to the widths of their columns, except the e-mail address, which is given
  // whole to a column 30 wide.
  ui::Row formatRow() override {
    return {ui::Cell{K_P.KONTR_P_NR.clip()}, ui::Cell{K_P.KONTR_PART.clip().substr(0, 30)},
            ui::Cell{K_P.ADRESSE.clip().substr(0, 30)}, ui::Cell{K_P.TELEFON.clip().substr(0, 9)},
            ui::Cell{K_P.TELEFAX.clip().substr(0, 9)}, ui::Cell{K_P.EMAIL.clip()}};
  }

  void beforeReset() override {
    ui::Window& w = window();
    // The mail button takes its subject from OPP too, so the record read here has to be that of
    // the project on show.
    fw::ReadOrClear(OPP, OPP.OPPDRAG_KEY1, [] { OPP.OPPDRAG_NR = Thr_Oppdrag_Nr; });
    LOC_STED = OPP.STED.clip();
    LOC_SAK = OPP.SAK.clip();
    w["PRINTBUTTON"].tip("Skriv ut valgt utvalg til " + GLO_PRINTERDEVICE.clip());
    // The hint about dragging a party to other tables is shown only on the tab sorted by number.
    w["INFOTEXT2"].hide(w["SORTTAB"].choice() != 1);
  }

  void rowChanged() override {
    ui::Window& w = window();
    // With an empty list K_P is no listed party, so `none` is tested before its fields. The mail
    // button needs just one of the two addresses, which fits the choice made in handle.
    const bool none = list().empty();
    w["KONTRAKTTAB"].disable(none);
    w["FAKTURATAB"].disable(none);
    w["EMAILBUTTON"].disable(none || (K_P.LOKAL_EMAIL.blank() && K_P.EMAIL.blank()));
    w["URLBUTTON"].disable(none || K_P.URL.blank());
  }

  int update(int request) override {
    // A party is keyed under its project, so none can be added while the project number is blank.
    if (request == fw::kInsert && Thr_Oppdrag_Nr.blank()) return fw::kCancelled;
    return Browse::update(request);
  }
  // A dropped supplier primes the new party.
  void primeInsert() override {
    // An ordinary insert leaves here with nothing copied. After a drop, LEV still holds the
    // supplier that supplierDropped read, and its number becomes the party number.
    if (!fromSupplier_) return;
    K_P.KONTR_P_NR = LEV.LEVER_NR;
    K_P.KONTR_PART = LEV.NAVN;
    K_P.KONTAKTPERSON = LEV.KONTAKTPERSON;
    K_P.ADRESSE = LEV.ADRESSE;
    K_P.POSTNR = LEV.POSTNR;
    K_P.TELEFON = LEV.TELEFON;
    K_P.MOBILTELEFON = LEV.MOBILTELEFON;
    K_P.TELEFAX = LEV.TELEFAX;
    K_P.LOKAL_EMAIL = LEV.LOKAL_EMAIL;
    K_P.EMAIL = LEV.EMAIL;
    K_P.URL = LEV.URL;
    K_P.GIRO = LEV.GIRO;
  }
  void form() override { FormKontr_P(); }

  // Used after a new project, a new filter or a completed save, since each can change all three
  // lists and their sums.
  void forced() {
    lists().force();
    refreshWindow(true);
  }

  // A blank number, or one that finds no supplier, ends without opening a form. LEV is cleared
  // first so that nothing but the dropped number is in the buffer for the lookup.
  void supplierDropped(const std::string& nr) {
    if (tav::clip(nr).empty()) return;
    LEV.clear();
    LEV.LEVER_NR = nr;
    LEV.get(LEV.LEVER_KEY1);
    if (!ReadOk()) return;
    // Set only around insertAction, which primes the record from it; left on, the next ordinary
    // insert would be filled with this supplier.
    fromSupplier_ = true;
    insertAction();
    fromSupplier_ = false;
  }

  void print() {
    // Hands the selection to the report window through shared variables, emptying the unused ones
    // so that no account, group or selection from an earlier print remains.
    THR_OPPDRAG_NR2 = Thr_Oppdrag_Nr;
    THR_FRAKONTO = "";
    THR_TILKONTO = "";
    THR_KONTR_P_NR = K_P.KONTR_P_NR.clip();
    THR_KODE_GRUPPETYPE.clear();
    GLO_RAPPORTUTVALG.clear();
    GLO_RAPPKAT = "Kontrakter";
    THR_KONTRAKT_NR.clear();
    // The contract number goes along only from the contract tab, the second, and only when it has
    // a row. From the other tabs the report is limited to the party alone.
    if (window()["CURRENTTAB"].choice() == 2 && !contracts_->empty())
      THR_KONTRAKT_NR = std::to_string(KON.KONTRAKT_NR.get());
    fw::CallProcedure("BrowseRapportKategori");
  }

  bool handle(const ui::Event& ev) override {
    ui::Window& w = window();
    if (ev.accepted("THR_OPPDRAG_NR")) {
      // Nothing is reloaded while the window is accepting all its controls in one go.
      if (w.acceptingAll()) return true;
      // An entry that is not accepted leaves both GLO_OPPDRAG_NR and the lists as they were.
      if (!acceptProjectEntry("THR_OPPDRAG_NR", true)) return true;
      GLO_OPPDRAG_NR = Thr_Oppdrag_Nr.clip();
      forced();
      return true;
    }
    if (ev.accepted("PROSJEKTBUTTON")) {
      // The global is written and the lists reloaded whether or not another project was picked.
      fw::PickProject();
      GLO_OPPDRAG_NR = Thr_Oppdrag_Nr.clip();
      forced();
      return true;
    }
    if (ev.accepted(ids.filter)) {
      forced();
      return true;
    }
    if (ev.is(ui::Ev::Drag, ids.list)) {
      // The party number travels as the text and the project number beside it, because a party
      // number belongs to a project.
      dragRow("K_pList", [] { return K_P.KONTR_P_NR.clip(); }, K_P.OPPDRAG_NR.clip());
      return true;
    }
    if (ev.is(ui::Ev::Drop, ids.list)) {
      // A drop from another source is ignored but still counts as handled.
      if (ev.dragId == "LevList") supplierDropped(ev.text);
      return true;
    }
    if (ev.accepted("EMAILBUTTON")) {
      // The local address goes before the general one. The subject joins STED and SAK with a
      // hyphen: "Oslo" and "Skole" give "Oslo-Skole".
      const std::string address = !K_P.LOKAL_EMAIL.blank() ? K_P.LOKAL_EMAIL.clip() : K_P.EMAIL.clip();
      tav::shell::OpenDocument(static_cast<int32_t>(w.handle()),
                               tav::shell::MailLink({address}, OPP.STED.clip() + "-" + OPP.SAK.clip()));
      return true;
    }
    if (ev.accepted("URLBUTTON")) {
      // The link is formed inside the lambda, so the URL is read from K_P when openForRow asks for
      // it.
      openForRow([] { return tav::shell::WebLink(K_P.URL.clip()); });
      return true;
    }
    if (ev.accepted("PRINTBUTTON")) {
      print();
      return true;
    }
    // Other events, the insert, change and delete buttons among them, are left to the browse.
    return false;
  }

  // Both pointers are set in the constructor to the lists addList returned; build and print reach
  // the lists through them.
  fw::BrowseList* contracts_ = nullptr;
  fw::BrowseList* invoices_ = nullptr;
  bool fromSupplier_ = false;
  Str<40> LOC_FILTER;
  Str<40> LOC_STED, LOC_SAK;
  // Bound to the sum fields in build, so a new value appears once the window is refreshed.
  double LOC_SUM_TOTALT = 0, LOC_FAKTURERT = 0, LOC_SUMFAKTURA = 0;
};

}  // namespace

// The filter and sums last for one call; only the project number is carried from window to window.
void BrowseKontr_P() {
  Kontr_PBrowse b;
  b.run();
}

}  // namespace tav::contracts
