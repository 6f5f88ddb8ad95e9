/*
 * Lists the MVA records, code and description, in the order of MVAKODE_KEY, and sends editing to
 * FormMVAkode. The framework drives it: run opens the window made by build, and formatRow draws a
 * row from the global MVA buffer.
 */
#include "dictionary/files.h"
#include "framework/procedures.h"
#include "framework/browse.h"
#include "registers/registers.h"

namespace tav::registers {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

// The VAT codes of the data set in code order. Everyone may read them; the
// form lets only the administrator change them.
class MVAkodeList final : public fw::Browse {
 public:
  MVAkodeList() : Browse("Tabell MVA-koder", MVA) {
    ids = Ids::Plain();
    // Has the same text as the delete button in build, so change the two together.
    deleteItem = "&Slett";
    files = {File_MVAkode};
    addOrder({&MVA.MVAKODE_KEY, 0, {}, false, true});
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell MVA-koder").icon("Tavrik.ico");
    ui::ListFormat f;
    f.add({"kode", 2, ui::Align::Left, "@s2"}).group("MVA", 1).add({"Beskrivelse", 40, ui::Align::Left, "@s40"});
    makeList(w.root(), f, 10);
    ui::Control& buttons = w.row();
    buttons.button(ids.select, "&Velg").msg("Velg post");
    buttons.button(ids.insert, "&Ny").msg("Ny post");
    buttons.button(ids.change, "&Endre").msg("Endre post");
    buttons.button(ids.remove, "&Slett").msg("Slett post");
    buttons.button(ids.close, "Lukk").msg("Lukk dette vinduet");
    buttons.button("HELP", "").icon("Help.ico").msg("Hjelp for dette vinduet");
  }

  // The cells follow the column order set in build: code first, then description.
  ui::Row formatRow() override { return {ui::Cell{MVA.MVAKODE.clip()}, ui::Cell{MVA.BESKRIVELSE.clip()}}; }

  void form() override { FormMVAkode(); }

};

}  // namespace

void BrowseMVAkode() {
  MVAkodeList list;
  list.run();
}

}  // namespace tav::registers
