/*
 * Lists the change types in one key order and lets each row be edited in place through a single
 * editor on the E_T record. The constructor ties the record's two fields to the editor's columns,
 * build lays out the list and its buttons, and formatRow turns the record in the buffer into
 * cells. BrowseEndring_Type keeps the list alive for as long as run takes.
 */
#include "alerts/alerts.h"
#include "dictionary/files.h"
#include "dictionary/integrity.h"
#include "framework/edit_in_place.h"
#include "framework/procedures.h"

namespace tav::alerts {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

// The change types, edited in their rows by the administrator; the type
// picker of the change-order form.
class Endring_TypeList final : public fw::EditInPlaceBrowse {
 public:
  Endring_TypeList()
      : EditInPlaceBrowse("Endringstyper", E_T, editor_),
        editor_(E_T, "E_t:Endring_Type_Key", {UpdateCascadeEndring_Type, DeleteCascadeEndring_Type, nullptr}) {
    files = {File_Endring_Type};
    ids = Ids::Plain();
    selectButton = SelectButton::ShownEnabledWhenPicking;
    right = "S";
    // Columns are counted from 1 and must match the list in build: 1 is the type, 2 its
    // description.
    editor_.column(E_T.ENDRING_TYPE, 1);
    editor_.column(E_T.BESKRIVELSE, 2);
    addOrder({&E_T.ENDRING_TYPE_KEY, 0, {}, false, true});
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell Endringstyper").icon("Tavrik.ico");
    ui::ListFormat f;
    f.add({"Type", 6, ui::Align::Left, "@s4"}).add({"Beskrivelse", 20, ui::Align::Left, "@s20"});
    makeList(w.root(), f, 10).tip("Browsing Records");
    ui::Control& buttons = w.row();
    buttons.button(ids.select, "&Velg");
    buttons.button(ids.change, "&Endre");
    buttons.button(ids.insert, "&Ny");
    buttons.button(ids.remove, "&Slette");
    buttons.button(ids.close, "Lukk");
    buttons.button("HELP", "Hjelp");
  }

  // The cells follow the order of the columns added in build.
  ui::Row formatRow() override { return {ui::Cell{E_T.ENDRING_TYPE.clip()}, ui::Cell{E_T.BESKRIVELSE.clip()}}; }

  fw::RegisterEditInPlace editor_;
};

}  // namespace

void BrowseEndring_Type() {
  Endring_TypeList list;
  list.run();
}

}  // namespace tav::alerts
