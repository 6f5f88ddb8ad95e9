/*
 * Shows the KPL accounts in a list with two tabs and two sort orders, both for upkeep and for
 * picking an account. The constructor settles files, control ids and orders before build lays out
 * the window; formatRow turns the current KPL record into a row, and form opens the account form.
 */
#include "budget/windows.h"
#include "dictionary/files.h"
#include "framework/browse.h"

namespace tav::budget {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

// The account plan, by account number or by KOSTRA account; also the
// account picker of the project and budget-line forms.
class KontoplanList final : public fw::Browse {
 public:
  KontoplanList() : Browse("Kontoplan", KPL) {
    files = {File_Konto_Pl};
    ids = Ids::Plain();
    // build passes this id to w.sheet, so it has to be set before the window is built.
    ids.sheet = "CURRENTTAB";
    addOrder({&KPL.KONTO_PL_KEY, 0, {}, true, true});
    addOrder({&KPL.KONTO_PL_KEY2, 0, {}, false, true});
    // A picker opens at the account it was given.
    list().locateFirst = true;
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell Kontoplan").resizable(true);
    ui::ListFormat f;
    // formatRow must return its cells in this order, the hidden Kostra column last; a column added
    // here needs a cell there.
    f.add({"Kto.nr.", 8}).add({"Tekst/", 20}).add({"Ansvar", 10}).add({"Tjen.", 10}).add({"Art", 10})
        .add({"Fri", 10}).hidden({"Kostra", 40});
    makeList(w.root(), f, 12);
    auto& sheet = w.sheet(ids.sheet);
    sheet.tab("TAB_NS3453", "&NS3453");
    sheet.tab("TAB_KOSTRA", "&KOSTRA");
    auto& b = w.row("BUTTONS");
    b.button(ids.select, "&Velg");
    b.button(ids.change, "&Endre");
    b.button(ids.insert, "&Ny");
    b.button(ids.remove, "&Slette");
    b.button(ids.close, "Lukk");
    b.button("HELP", "Hjelp");
  }
  ui::Row formatRow() override {
    return {ui::Cell{KPL.KONTO_NR.clip()}, ui::Cell{KPL.KONTO_TEKST.clip()}, ui::Cell{KPL.ANSVAR.clip()},
            ui::Cell{KPL.TJENESTE.clip()}, ui::Cell{KPL.ART.clip()},        ui::Cell{KPL.FRI.clip()},
            ui::Cell{KPL.KONTONUMMER_KOSTRA.clip()}};
  }
  void form() override { FormKonto_Pl(); }
};

}  // namespace

void BrowseKonto_Pl() {
  KontoplanList l;
  l.run();
}

}  // namespace tav::budget
