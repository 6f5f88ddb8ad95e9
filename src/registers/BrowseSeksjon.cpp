#include "dictionary/files.h"
#include "framework/procedures.h"
#include "framework/browse.h"
#include "registers/registers.h"

namespace tav::registers {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

// The sections of every department, by department and then section name;
// only the section name is shown. The case-officer form picks from it.
class SeksjonList final : public fw::Browse {
 public:
  SeksjonList() : Browse("Seksjoner", SEK) {
    ids = Ids::Plain();
    // The caller (the case-officer form) has named the files.
    setsDataFileNames = false;
    files = {File_Avdeling, File_Seksjon};
    fw::SortOrder byName{&SEK.KEYSEKSJONSNAVN, 0, {}, false, true};
    // Typed letters step through the sections of the current row's
    // department, not through the department names that lead the key.
    byName.locatorComponent = 1;
    addOrder(byName);
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell seksjon").icon("Tavrik.ico");
    ui::ListFormat f;
    f.add({"Seksjonsnavn", 60, ui::Align::Left, "@s60"}).hidden({"AVDELINGSNAVN", 60});
    makeList(w.root(), f, 10);
    ui::Control& buttons = w.row();
    buttons.button(ids.select, "&Velg");
    buttons.button(ids.change, "&Endre");
    buttons.button(ids.insert, "&Ny");
    buttons.button(ids.remove, "&Slette");
    buttons.button(ids.close, "Lukk");
    buttons.button("HJELP", "").icon("Help.ico");
  }

  ui::Row formatRow() override { return {ui::Cell{SEK.SEKSJONSNAVN.clip()}, ui::Cell{SEK.AVDELINGSNAVN.clip()}}; }

  void form() override { FormSeksjon(); }

};

}  // namespace

void BrowseSeksjon() {
  SeksjonList list;
  list.run();
}

}  // namespace tav::registers
