#include "budget/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/browse.h"
#include "platform/text/picture.h"

namespace tav::budget {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

ui::Cell Mark(bool on) {
  ui::Cell c{on ? "*" : ""};
  c.fg = ui::bgr(0x0000FF);
  return c;
}

// The budget lines of the thread's project: a picker of its accounts, and
// a browse whose lines are edited through the budget-line form.
class BudsjettKontoList final : public fw::Browse {
 public:
  BudsjettKontoList() : Browse("Budsjett", BUD) {
    files = {File_Budsjett};
    ids = Ids::Plain();
    addOrder({&BUD.BUDSJETT_KEY, 1, [] { BUD.OPPDRAG_NR = Thr_Oppdrag_Nr; }, true, true});
    list().locateFirst = true;
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell BudsjettKonto").resizable(true);
    ui::ListFormat f;
    // The text and the four KOSTRA parts share the room of the text under
    // a scroll bar of their own.
    f.add({"Konto", 8}).add({"Konto tekst", 30}).add({"Ansvar", 7}).add({"Tjeneste", 4}).add({"Art", 4})
        .add({"Fri", 4}).scroll(5, 30).add({"Budsjett", 12}).add({"Inn", 2}).add({"Ut", 2}).group("MVA", 2)
        .add({"Inv", 2}).hidden({"Oppdrag", 8});
    makeList(w.root(), f, 12);
    auto& b = w.row("BUTTONS");
    b.button(ids.select, "&Velg");
    b.button(ids.insert, "&Ny");
    b.button(ids.change, "&Endre");
    b.button(ids.remove, "&Slette");
    b.button(ids.close, "Lukk");
    b.button("HELP", "").icon("Help.ico");
  }
  ui::Row formatRow() override {
    auto cut = [](std::string s, size_t n) { return ui::Cell{s.substr(0, n)}; };
    return {ui::Cell{BUD.KONTO_NR.clip()},  ui::Cell{BUD.KONTO_TEKST.clip()},
            cut(BUD.ANSVAR.clip(), 7),      cut(BUD.TJENESTE.clip(), 4),
            cut(BUD.ART.clip(), 4),         cut(BUD.FRI.clip(), 4),
            ui::Cell{formatPicture("@n-12.B", BUD.BUDSJETT_2.get())},
            Mark(BUD.AVG_MVA_INN != 0),     Mark(BUD.AVG_MVA_UT != 0),
            Mark(BUD.AVG_INV != 0),         ui::Cell{BUD.OPPDRAG_NR.clip()}};
  }
  void primeInsert() override { BUD.OPPDRAG_NR = Thr_Oppdrag_Nr; }
  void form() override { FormBudjsett(); }
};

}  // namespace

void BrowseBudsjettKonto() {
  BudsjettKontoList l;
  l.run();
}

}  // namespace tav::budget
