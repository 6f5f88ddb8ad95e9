#include "budget/windows.h"
#include "dictionary/files.h"
#include "framework/browse.h"

namespace tav::budget {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

// The KOSTRA accounts; also their picker. However it closes, the buffer
// holds the highlighted account (cleared for an empty list): the callers
// take its parts and VAT code whatever the answer.
class KostraList final : public fw::Browse {
 public:
  KostraList() : Browse("Tabell Kostra-konti", KKO) {
    files = {File_Kostrakonto};
    ids = Ids::Plain();
    deleteItem = "&Slett";
    addOrder({&KKO.KONTO_KEY, 0, {}, false, true});
    list().locateFirst = true;
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell Kostra-konti");
    ui::ListFormat f;
    f.add({"Ansvar", 10}).add({"Tjeneste", 10}).add({"Art", 10}).add({"Fri", 10})
        .add({"MVA", 2, ui::Align::Center}).add({"Tekst", 40}).hidden({"Kontonummer", 40});
    makeList(w.root(), f, 12);
    auto& b = w.row("BUTTONS");
    b.button(ids.select, "&Velg").tip("Velg");
    b.button(ids.change, "&Endre");
    b.button(ids.insert, "&Ny");
    b.button(ids.remove, "&Slett");
    b.button(ids.close, "Lukk");
    b.button("HELP", "Hjelp");
  }
  ui::Row formatRow() override {
    return {ui::Cell{KKO.ANSVAR.clip()}, ui::Cell{KKO.TJENESTE.clip()}, ui::Cell{KKO.ART.clip()},
            ui::Cell{KKO.FRI.clip()},    ui::Cell{KKO.MVAKODE.clip()},  ui::Cell{KKO.TEKST.clip()},
            ui::Cell{KKO.KONTONUMMER.clip()}};
  }
  void form() override { FormKostrakonto(); }
  bool handle(const ui::Event& ev) override {
    // "Lukk" leaves the highlighted account, read again, for the caller.
    if (ev.accepted(ids.close) && !list().empty()) list().watchRow();
    return false;
  }
};

}  // namespace

void BrowseKostrakonto() {
  KostraList l;
  l.run();
}

}  // namespace tav::budget
