/*
 * Lists postal codes with their places, sorted by either one, and lets the user edit them in the
 * list itself. The customer, supplier and contact forms pass BrowsePostAdr to their code lookups
 * as the picker for a postal code. The global PAD buffer is shared with those forms, which also
 * use it to look up place names.
 */
#include "dictionary/files.h"
#include "dictionary/integrity.h"
#include "framework/edit_in_place.h"
#include "framework/procedures.h"
#include "platform/text/picture.h"
#include "registers/registers.h"

namespace tav::registers {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

class PostAdrList final : public fw::EditInPlaceBrowse {
 public:
  // The base class is initialised before editor_, so it gets a reference to a member that is not
  // yet constructed and must only keep it at this point.
  PostAdrList()
      : EditInPlaceBrowse("Postadresser", PAD, editor_),
        editor_(PAD, "Pad:POSTADR_KEY1", {UpdateCascadePostAdr, DeleteCascadePostAdr, nullptr}) {
    LOC_FILTER.clear();
    files = {File_PostAdr};
    // The callers are forms that have named the files already.
    setsDataFileNames = false;
    // Blank stays blank in the editor, so an untouched new row is no code.
    editor_.column(PAD.POSTNUMMER, 1, fw::RegisterEditInPlace::Blank::WhenZero);
    editor_.column(PAD.POSTADRESSE, 2);
    // Two orders for the two tabs made in build; keep both in the same sequence.
    addOrder({&PAD.POSTADR_KEY1, 0, {}, true, true});
    addOrder({&PAD.POSTADR_KEY2, 0, {}, true, true});
    freeTextFilter([this] { return LOC_FILTER.clip(); });
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell Postadresser").icon("Tavrik.ico").resizable(true);
    ui::Control& sheet = w.sheet(ids.sheet);
    sheet.tab("TAB1", "Postadresser på post&nummer");
    sheet.tab("TAB2", "Postadresser på post&adresse");
    ui::ListFormat f;
    f.add({"Postnr.", 7, ui::Align::Left, "@P####P"}).add({"Postadresse", 20, ui::Align::Left, "@s20"});
    makeList(w.root(), f, 12);
    ui::Control& buttons = w.row();
    buttons.button(ids.select, "&Velg");
    buttons.button(ids.change, "&Endre");
    buttons.button(ids.insert, "&Ny");
    buttons.button(ids.remove, "&Slette");
    buttons.button(ids.close, "Lukk");
    buttons.button("HELP", "").icon("Help.ico");
    w.prompt("LOC_FILTER_PROMPT", "Filter:");
    w.entry(ids.filter, ui::bind(LOC_FILTER), "@s200");
  }

  ui::Row formatRow() override {
    // The code goes through the same picture as its column in build, so both must change together.
    return {ui::Cell{formatPicture("@P####P", PAD.POSTNUMMER.clip())}, ui::Cell{PAD.POSTADRESSE.clip()}};
  }

  // The one item of this list's popup hands the row back to the form.
  std::string popupMenu() override { return selecting() && !list().empty() ? "&Velg" : "~&Velg"; }
  // Item numbers count from 1, and selecting() is tested again because the choice makes sense only
  // when a caller waits for a row.
  void popupChoice(int item) override {
    if (item == 1 && selecting()) selectAction();
  }

  fw::RegisterEditInPlace editor_;
  Str<200> LOC_FILTER;
};

}  // namespace

void BrowsePostAdr() {
  PostAdrList list;
  list.run();
}

}  // namespace tav::registers
