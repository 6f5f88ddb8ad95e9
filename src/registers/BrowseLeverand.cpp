/*
 * Shows the supplier register with a text filter, two sort orders, mail and web buttons, and drag
 * and drop to and from other lists. The global LEV buffer carries the current row: formatRow,
 * rowChanged and handle all read it. A contract party dropped on the list is read into K_P, copied
 * to LEV and sent down the same insert path as a new supplier.
 */
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/browse.h"
#include "platform/store/error.h"
#include "registers/registers.h"
#include "shell/core/documents.h"

namespace tav::registers {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
using ui::Ev;

class LeverandList final : public fw::Browse {
 public:
  LeverandList() : Browse("Tabell Leverandører", LEV) {
    LOC_FILTER.clear();
    files = {File_Lever, File_PostAdr, File_Kontr_P};
    addOrder({&LEV.LEVER_KEY1, 0, {}, true, true});
    addOrder({&LEV.LEVER_KEY2, 0, {}, true, true});
    // The filter is passed as a function, so each call reads the text LOC_FILTER holds at that
    // moment.
    freeTextFilter([this] { return LOC_FILTER.clip(); });
    list().restyle = fw::ColourRows;
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell Leverandører").icon("Tavrik.ico").resizable(true);
    ui::Control& sheet = w.sheet(ids.sheet);
    sheet.tab("TAB1", "Leverandør på &nr.");
    sheet.tab("TAB2", "Leverandør på n&avn");
    ui::ListFormat f;
    // These ten columns, the hidden one included, pair by position with the ten cells formatRow
    // returns; a column added or moved here needs the same change there.
    f.add({"Levererandør nr", 15})
        .add({"Navn", 30})
        .below({"Adresse", 30})
        .below({"Postnr.", 4})
        .beside({"", 20})
        .add({"Telefon", 20})
        .add({"Telefax", 20})
        .add({"Email", 50})
        .below({"URL", 255})
        .hidden({"LOKAL_EMAIL", 50});
    ui::Control& l = makeList(w.root(), f, 8);
    fw::RowColours(l);
    l.dragId("LevList").dropId("K_pList");
    ui::Control& buttons = w.row();
    buttons.button(ids.select, "&Velg");
    buttons.button(ids.insert, "&Ny");
    buttons.button(ids.change, "&Endre");
    buttons.button(ids.remove, "&Slette");
    buttons.button("EMAILBUTTON", "").icon("Mail.ico").tip("Send E-mail til leveradør");
    buttons.button("URLBUTTON", "").icon("IntExplorer.ico");
    buttons.button(ids.close, "Lukk");
    w.prompt("LOC_FILTER_PROMPT", "Filter:");
    w.entry(ids.filter, ui::bind(LOC_FILTER), "@s50");
    ui::Control& from = w.row("INFO1");
    from.image("INFO1_ICON", "Info.ico");
    from.string("INFO1_TEXT", "Kopier fra Tabell kontraktspart ved dra og slipp!");
    ui::Control& to = w.row("INFO2");
    to.image("INFO2_ICON", "Info.ico");
    to.string("INFO2_TEXT", "Kopier til Tabell forbindelser eller Tabell kontraktsparter ved dra og slipp!");
  }

  ui::Row formatRow() override {
    // The postal place is looked up, never stored.
    std::string place;
    // The lookup overwrites the PAD buffer. A code that is not found leaves place empty, so the
    // row shows the bare number and not the place of the row before it.
    PAD.POSTNUMMER = LEV.POSTNR;
    PAD.get(PAD.POSTADR_KEY1);
    if (tav::store::errorCode() == tav::store::NoError) place = PAD.POSTADRESSE.clip();
    return {ui::Cell{LEV.LEVER_NR.clip()}, ui::Cell{LEV.NAVN.clip()},     ui::Cell{LEV.ADRESSE.clip()},
            ui::Cell{LEV.POSTNR.clip()},   ui::Cell{place},                ui::Cell{LEV.TELEFON.clip()},
            ui::Cell{LEV.TELEFAX.clip()},  ui::Cell{LEV.EMAIL.clip()},     ui::Cell{LEV.URL.clip()},
            ui::Cell{LEV.LOKAL_EMAIL.clip()}};
  }

  void form() override { FormLeverand(); }

  void rowChanged() override {
    const bool rows = !list().empty();
    ui::Window& w = window();
    w["EMAILBUTTON"].disable(!rows || (LEV.LOKAL_EMAIL.blank() && LEV.EMAIL.blank()));
    w["URLBUTTON"].disable(!rows || LEV.URL.blank());
  }

  bool handle(const ui::Event& ev) override {
    if (ev.accepted("EMAILBUTTON")) {
      // LOKAL_EMAIL goes before EMAIL. The link is built from what LEV holds when openForRow calls
      // the function.
      openForRow([] { return tav::shell::MailLink({(!LEV.LOKAL_EMAIL.blank() ? LEV.LOKAL_EMAIL : LEV.EMAIL).clip()}); });
      return true;
    }
    if (ev.accepted("URLBUTTON")) {
      openForRow([] { return tav::shell::WebLink(LEV.URL.clip()); });
      return true;
    }
    if (ev.is(Ev::Drag, ids.list)) {
      // A supplier handed to a contact or contract-party list.
      dragRow("LevList", [] { return LEV.LEVER_NR.clip(); });
      return true;
    }
    if (ev.is(Ev::Drop, ids.list)) {
      if (ev.dragId == "K_pList") fromContractParty(ev.text);
      return true;
    }
    return false;
  }

  // A contract party dropped here becomes a new supplier, shown in the form
  // for the user to save.
  void fromContractParty(const std::string& partyNr) {
    if (clipView(partyNr).empty()) return;
    K_P.clear();
    // The key has two parts: this global, and the party number that came as the drop text. The
    // global is emptied at once, so a lookup that fails below cannot leave it behind for a later
    // drop.
    K_P.OPPDRAG_NR = GLO_DragOppdrag_Nr.get();
    GLO_DragOppdrag_Nr = "";
    K_P.KONTR_P_NR = partyNr;
    K_P.get(K_P.KONTR_P_KEY);
    if (tav::store::errorCode() != tav::store::NoError) return;
    // Without the clear, fields that are not copied below, such as URL and the invoice address,
    // would carry over from the supplier last in the buffer.
    LEV.clear();
    LEV.LEVER_NR = K_P.KONTR_P_NR;
    LEV.NAVN = K_P.KONTR_PART;
    LEV.KONTAKTPERSON = K_P.KONTAKTPERSON;
    LEV.ADRESSE = K_P.ADRESSE;
    LEV.POSTNR = K_P.POSTNR;
    LEV.TELEFON = K_P.TELEFON;
    LEV.MOBILTELEFON = K_P.MOBILTELEFON;
    LEV.TELEFAX = K_P.TELEFAX;
    LEV.LOKAL_EMAIL = K_P.LOKAL_EMAIL;
    LEV.EMAIL = K_P.EMAIL;
    LEV.GIRO = K_P.GIRO;
    afterUpdate(fw::kInsert, update(fw::kInsert));
  }

  Str<50> LOC_FILTER;
};

}  // namespace

// Also serves as a picker: FormForbindelser sets Thr_Request to kSelect before the call and, if
// Thr_Response says completed, copies the chosen supplier out of LEV.
void BrowseLeverand() {
  LeverandList list;
  list.run();
}

}  // namespace tav::registers
