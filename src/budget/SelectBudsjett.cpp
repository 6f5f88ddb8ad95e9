/*
 * Shows the budget lines of the thread's current project in a list from which the user picks one.
 * The list walks BUD in BUDSJETT_KEY order, and formatRow turns the line in the buffer into cells.
 * SelectBudsjett takes no arguments, so Thr_Oppdrag_Nr must hold the project before it is called.
 */
#include "budget/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/browse.h"

namespace tav::budget {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

// Chooses one budget line of the thread's project; nothing is edited here.
class BudsjettPicker final : public fw::Browse {
 public:
  BudsjettPicker() : Browse("Budsjettkonti [" + Thr_Oppdrag_Nr.clip() + "]", BUD) {
    files = {File_Budsjett, File_Prosjekt};
    ids = Ids::Plain();
    // The edit ids are emptied to match build(), which adds only select, close and help buttons.
    ids.insert.clear();
    ids.change.clear();
    ids.remove.clear();
    addOrder({&BUD.BUDSJETT_KEY, 1, [] { BUD.OPPDRAG_NR = Thr_Oppdrag_Nr; }, true, true});
    list().join(PRO, PRO.PROSJEKT_KEY, [] { PRO.OPPDRAG_NR = BUD.OPPDRAG_NR; });
    list().locateFirst = true;
  }

 private:
  void build(ui::Window& w) override {
    w.help("Velg Budsjett").resizable(true);
    ui::ListFormat f;
    f.add({"Konto nr", 8}).add({"Tekst", 30}).group("Konto", 1).add({"Ansvar", 7}).add({"Tjeneste", 4})
        .add({"Art", 4}).add({"Fri", 4});
    makeList(w.root(), f, 12);
    auto& b = w.row("BUTTONS");
    b.button(ids.select, "&Velg");
    b.button(ids.close, "Lukk");
    b.button("HELP", "").icon("Help.ico");
  }
  ui::Row formatRow() override {
    // Cuts a text to its column's width; with a width of 4, "12345" shows as "1234", and shorter
    // texts pass unchanged.
    auto cut = [](std::string s, size_t n) { return ui::Cell{s.substr(0, n)}; };
    return {ui::Cell{BUD.KONTO_NR.clip()}, ui::Cell{BUD.KONTO_TEKST.clip()}, cut(BUD.ANSVAR.clip(), 7),
            cut(BUD.TJENESTE.clip(), 4), cut(BUD.ART.clip(), 4), cut(BUD.FRI.clip(), 4)};
  }
  // The tilde form greys the entry out when there is nothing to choose. popupChoice tests
  // selecting() again before it acts.
  std::string popupMenu() override { return selecting() && !list().empty() ? "&Velg" : "~&Velg"; }
  void popupChoice(int item) override {
    if (item == 1 && selecting()) selectAction();
  }
};

}  // namespace

void SelectBudsjett() {
  BudsjettPicker p;
  p.run();
}

}  // namespace tav::budget
