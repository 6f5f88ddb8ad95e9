#include <string>

#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/browse.h"
#include "platform/text/picture.h"

namespace tav::contracts {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

class Kontr_PPicker final : public fw::Browse {
 public:
  Kontr_PPicker() : Browse("Kontraktsparter", K_P) {
    LOC_FILTER.clear();
    files = {File_Kontr_P};
    // By name: the current project's parties; by number: every project's.
    addOrder({&K_P.KONTR_P_KEY2, 1, [] { K_P.OPPDRAG_NR = Thr_Oppdrag_Nr; }, true, true});
    addOrder({&K_P.KONTR_P_KEY, 0, {}, true, true});
    freeTextFilter([this] { return LOC_FILTER.clip(); });
    list().locateFirst = true;
  }

 private:
  void build(ui::Window& w) override {
    w.caption("Kontraktsparter [" + Thr_Oppdrag_Nr.clip() + "]");
    w.help("Velg KontraktsPart").icon("Tavrik.ico").resizable(true);
    makeList(w.root(), ui::ListFormat()
                           .add({"Kontr part", 50})
                           .add({"Kontr P Nr", 15})
                           .add({"Telefon", 20})
                           .add({"Telefax", 20})
                           .add({"Email", 50})
                           .add({"Giro", 11}));
    auto& sheet = w.sheet(ids.sheet);
    sheet.tab("TAB_NAVN", "Kontraktspart på n&avn");
    sheet.tab("TAB_NR", "Kontraktspart på &nr.");
    auto& b = w.row("BUTTON_ROW");
    b.button(ids.select, "&Velg");
    b.button(ids.change, "&Endre");
    b.button(ids.insert, "&Ny");
    b.button(ids.remove, "&Slette");
    b.button(ids.close, "Lukk");
    b.button("HELP", "").icon("Help.ico");
    w.prompt("LOC_FILTER_PROMPT", "Filter:");
    w.entry(ids.filter, ui::bind(LOC_FILTER), "@s200").tip("Filter").msg("Filter");
    // The name order opens at the buffer's name within the current project.
    K_P.OPPDRAG_NR = Thr_Oppdrag_Nr;
  }

  ui::Row formatRow() override {
    return {ui::Cell{K_P.KONTR_PART.clip()}, ui::Cell{K_P.KONTR_P_NR.clip()}, ui::Cell{K_P.TELEFON.clip()},
            ui::Cell{K_P.TELEFAX.clip()},    ui::Cell{K_P.EMAIL.clip()},      ui::Cell{formatPicture("@P###########PB", K_P.GIRO.clip())}};
  }

  // A new party is one of the current project, from either tab: the number
  // tab lists every project, but a party is added to the one being worked on.
  void primeInsert() override { K_P.OPPDRAG_NR = Thr_Oppdrag_Nr; }

  void form() override { FormKontr_P(); }

  Str<200> LOC_FILTER;
};

}  // namespace

void SelectKontr_P() {
  Kontr_PPicker picker;
  picker.run();
}

}  // namespace tav::contracts
