/*
 * Shows the index types in a list whose rows are edited in place, and can hand a chosen row back
 * to a caller. The list class supplies window, row text and popup, while editor_ holds the two
 * editable columns and the cascade functions for updates and deletes.
 */
#include "dictionary/files.h"
#include "dictionary/integrity.h"
#include "framework/edit_in_place.h"
#include "registers/registers.h"

namespace tav::registers {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

class I_TypeList final : public fw::EditInPlaceBrowse {
 public:
  // The base class receives editor_ before that member is constructed, so its constructor may keep
  // the reference but must not use it.
  I_TypeList()
      : EditInPlaceBrowse("Indekstyper", I_T, editor_),
        editor_(I_T, "I_T:I_TYPE", {UpdateCascadeI_Type, DeleteCascadeI_Type, nullptr}) {
    files = {File_I_Type};
    ids = Ids::Plain();
    // The project form's picker: Enter there must not hand a row back.
    selectIsDefault = false;
    right = "S";
    editor_.column(I_T.INDEKS_TYPE, 1);
    editor_.column(I_T.BETEGNELSE, 2);
    addOrder({&I_T.I_TYPE, 0, {}, false, true});
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell Indekstyper").icon("Tavrik.ico");
    ui::ListFormat f;
    f.add({"I.type", 6, ui::Align::Left, "@s4"}).add({"Betegnelse", 30, ui::Align::Left, "@s30"});
    makeList(w.root(), f, 10);
    ui::Control& buttons = w.row();
    buttons.button(ids.select, "&Velg");
    buttons.button(ids.change, "&Endre");
    buttons.button(ids.insert, "&Ny");
    buttons.button(ids.remove, "&Slette");
    buttons.button(ids.close, "Lukk");
  }

  ui::Row formatRow() override { return {ui::Cell{I_T.INDEKS_TYPE.clip()}, ui::Cell{I_T.BETEGNELSE.clip()}}; }

  // An empty list or a call without selection gets the "~" variant; popupChoice still checks
  // selecting() itself before acting.
  std::string popupMenu() override { return selecting() && !list().empty() ? "&Velg" : "~&Velg"; }
  void popupChoice(int item) override {
    if (item == 1 && selecting()) selectAction();
  }

  fw::RegisterEditInPlace editor_;
};

}  // namespace

void BrowseI_Type() {
  I_TypeList list;
  list.run();
}

}  // namespace tav::registers
