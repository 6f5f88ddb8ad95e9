#include "dictionary/files.h"
#include "dictionary/integrity.h"
#include "framework/edit_in_place.h"
#include "registers/registers.h"

namespace tav::registers {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

// Every user may edit the standards: contracts, alerts and alert types keep
// the name as text, so nothing else changes with a row here.
class StandardList final : public fw::EditInPlaceBrowse {
 public:
  StandardList()
      : EditInPlaceBrowse("Tabell standard", STD, editor_),
        editor_(STD, "Std:Standard_key", {UpdateCascadeStandard, DeleteCascadeStandard, nullptr}) {
    files = {File_Standard};
    ids = Ids::Plain();
    deleteItem = "&Slett";
    editor_.column(STD.STANDARD, 1);
    addOrder({&STD.STANDARD_KEY, 0, {}, false, true});
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell standard").icon("Tavrik.ico");
    ui::ListFormat f;
    f.add({"Standard", 20, ui::Align::Left, "@s20"});
    makeList(w.root(), f, 10);
    ui::Control& buttons = w.row();
    buttons.button(ids.select, "&Velg");
    buttons.button(ids.insert, "&Ny");
    buttons.button(ids.change, "&Endre");
    buttons.button(ids.remove, "&Slett");
    buttons.button(ids.close, "Lukk");
  }

  ui::Row formatRow() override { return {ui::Cell{STD.STANDARD.clip()}}; }

  fw::RegisterEditInPlace editor_;
};

}  // namespace

void BrowseStandard() {
  StandardList list;
  list.run();
}

}  // namespace tav::registers
