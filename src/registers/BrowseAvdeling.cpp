#include "dictionary/files.h"
#include "dictionary/integrity.h"
#include "framework/edit_in_place.h"
#include "framework/procedures.h"
#include "registers/registers.h"

namespace tav::registers {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

class AvdelingList final : public fw::EditInPlaceBrowse {
 public:
  AvdelingList()
      : EditInPlaceBrowse("Avdelinger", AVD, editor_),
        editor_(AVD, "AVD:AVDELING_KEY", {UpdateCascadeAvdeling, DeleteCascadeAvdeling, nullptr}) {
    files = {File_Avdeling};
    ids.sheet.clear();
    ids.filter.clear();
    deleteItem = "&Slett";
    // Sections and case officers carry the name as a copy: only the
    // administrator may add, rename or delete one.
    right = "S";
    // Only the name is edited: a new department keeps its stamps blank, a
    // renamed one keeps its stamps.
    editor_.column(AVD.AVDELINGSNAVN, 1);
    addOrder({&AVD.AVDELING_KEY, 0, {}, true, true});
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell Avdeling").icon("Tavrik.ico");
    ui::ListFormat f;
    f.add({"Avdeling", 60, ui::Align::Left, "@s60"});
    makeList(w.root(), f, 10);
    ui::Control& buttons = w.row();
    buttons.button(ids.select, "&Velg");
    buttons.button(ids.change, "&Endre");
    buttons.button(ids.insert, "&Ny");
    buttons.button(ids.remove, "&Slett");
    buttons.button(ids.close, "Lukk");
    buttons.button("HELP", "").icon("Help.ico").tip("Hjelp");
  }

  ui::Row formatRow() override { return {ui::Cell{AVD.AVDELINGSNAVN.clip()}}; }

  // The one item of this list's popup hands the row back to the form.
  std::string popupMenu() override { return selecting() && !list().empty() ? "&Velg" : "~&Velg"; }
  void popupChoice(int item) override {
    if (item == 1 && selecting()) selectAction();
  }

  fw::RegisterEditInPlace editor_;
};

}  // namespace

void BrowseAvdeling() {
  AvdelingList list;
  list.run();
}

}  // namespace tav::registers
