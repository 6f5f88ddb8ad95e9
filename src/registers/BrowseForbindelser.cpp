#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/procedures.h"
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

// The contacts by name or by firm. Typed text finds a contact; a supplier
// dropped here becomes a new contact, and a contact dragged out is handed
// over by name.
class ForbindelserList final : public fw::Browse {
 public:
  ForbindelserList() : Browse("Tabell forbindelser", FRB) {
    LOC_FILTER.clear();
    ids = Ids::Plain(true);
    files = {File_Forbindelser, File_Lever};
    // The locators start empty whenever an order is chosen, so a picker
    // opens at the first contact whatever name its caller left in FRB:NAVN.
    list().locatorFromTop = true;
    addOrder({&FRB.FORBINDELSESE_KEY, 0, {}, true, false, -1, kLocatorChars});
    addOrder({&FRB.FORBINDELSESE_KEY2, 0, {}, true, false, -1, kLocatorChars});
    freeTextFilter([this] { return LOC_FILTER.clip(); });
  }

 private:
  static constexpr int kLocatorChars = 30;

  void build(ui::Window& w) override {
    w.help("Tabell forbindelser").icon("Tavrik.ico");
    ui::Control& sheet = w.sheet(ids.sheet);
    sheet.tab("TAB1", "Sortert på &Navn");
    sheet.tab("TAB2", "Sortert på Firma/organisasjon");
    ui::ListFormat f;
    f.add({"Navn", 50, ui::Align::Left, "@s50"})
        .below({"Firma/virksomhet", 50, ui::Align::Left, "@s50"})
        .add({"Telefon", 20, ui::Align::Left, "@s20"})
        .below({"Telefaks", 20, ui::Align::Left, "@s20"})
        .hidden({"LOKAL_EMAIL", 50})
        .hidden({"EMAIL", 50})
        .hidden({"URL", 255});
    makeList(w.root(), f, 10).dragId("FrbList").dropId("LevList");
    ui::Control& buttons = w.row();
    buttons.button(ids.select, "&Velg");
    buttons.button(ids.change, "&Endre");
    buttons.button(ids.insert, "&Ny");
    buttons.button("KOPI", "&Kopier");
    buttons.button(ids.remove, "&Slette");
    buttons.button(ids.close, "Lukk");
    buttons.button("HJELP", "").icon("Help.ico");
    buttons.button("EMAILBUTTON", "").icon("Mail.ico").tip("Send E-mail til forbindelsen");
    buttons.button("URLBUTTON", "").icon("IntExplorer.ico");
    ui::Control& hints = w.row("INFO");
    hints.image("INFO_ICON", "Info.ico");
    hints.string("INFO1_TEXT", "Kopier fra Tabell leverandør ved dra og slipp!");
    hints.string("INFO2_TEXT", "Kopier til  Tabell prosjektdeltager ved dra og slipp!");
    w.prompt("LOC_FILTER_PROMPT", "Filter:");
    w.entry(ids.filter, ui::bind(LOC_FILTER), "@s50");
  }

  ui::Row formatRow() override {
    return {ui::Cell{FRB.NAVN.clip()},        ui::Cell{FRB.FIRMA.clip()}, ui::Cell{FRB.TELEFON.clip()},
            ui::Cell{FRB.TELEFAX.clip()},     ui::Cell{FRB.LOKAL_EMAIL.clip()}, ui::Cell{FRB.EMAIL.clip()},
            ui::Cell{FRB.URL.clip()}};
  }

  void form() override { FormForbindelser(); }

  void rowChanged() override {
    const bool rows = !list().empty();
    ui::Window& w = window();
    w["EMAILBUTTON"].disable(!rows || (FRB.LOKAL_EMAIL.blank() && FRB.EMAIL.blank()));
    w["URLBUTTON"].disable(!rows || FRB.URL.blank());
  }

  bool handle(const ui::Event& ev) override {
    if (ev.accepted("KOPI")) {
      // A new contact from the current one's values (a blank one on an
      // empty list); the name must change before OK can save it.
      copyAction();
      return true;
    }
    if (ev.accepted("EMAILBUTTON")) {
      openForRow([] { return tav::shell::MailLink({(!FRB.LOKAL_EMAIL.blank() ? FRB.LOKAL_EMAIL : FRB.EMAIL).clip()}); });
      return true;
    }
    if (ev.accepted("URLBUTTON")) {
      openForRow([] { return tav::shell::WebLink(FRB.URL.clip()); });
      return true;
    }
    if (ev.is(Ev::Drag, ids.list)) {
      // A contact handed to a participant or group list.
      dragRow("FrbList", [] { return FRB.NAVN.clip(); });
      return true;
    }
    if (ev.is(Ev::Drop, ids.list)) {
      if (ev.dragId == "LevList") fromSupplier(ev.text);
      return true;
    }
    return false;
  }

  // A supplier dropped here becomes a new contact, shown in the form for the
  // user to save. A supplier that is gone is ignored without a word.
  void fromSupplier(const std::string& supplierNr) {
    FRB.clear();
    LEV.LEVER_NR = supplierNr;  // the first 15 characters
    LEV.get(LEV.LEVER_KEY1);
    if (tav::store::errorCode() != tav::store::NoError) {
      list().loadRowRecord();
      return;
    }
    FRB.NAVN = LEV.KONTAKTPERSON;
    FRB.FIRMA = LEV.NAVN;
    FRB.ADRESSE = LEV.ADRESSE;
    FRB.POSTNR = LEV.POSTNR;
    FRB.TELEFON = LEV.TELEFON;
    FRB.MOBILTELEFON = LEV.MOBILTELEFON;
    FRB.TELEFAX = LEV.TELEFAX;
    FRB.LOKAL_EMAIL = LEV.LOKAL_EMAIL;
    FRB.EMAIL = LEV.EMAIL;
    afterUpdate(fw::kInsert, update(fw::kInsert));
  }

  Str<50> LOC_FILTER;
};

}  // namespace

void BrowseForbindelser() {
  ForbindelserList list;
  list.run();
}

}  // namespace tav::registers
