#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/browse.h"
#include "registers/registers.h"

namespace tav::registers {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

// The customers in number order. The filter entry above the list restricts
// it to the customers whose record holds the typed text.
class KunderList final : public fw::Browse {
 public:
  KunderList() : Browse("Tabell kunder", KUN) {
    ids.sheet.clear();
    ids.filter = "GLO_FILTER";
    firstControl = "GLO_FILTER";
    files = {File_Kunder};
    addOrder({&KUN.KUNDER_KEY, 0, {}, false, true});
    freeTextFilter([] { return GLO_FILTER.clip(); });
    // Every row's first four columns alternate; the mobile number keeps the
    // list's own look.
    list().restyle = [](std::vector<ui::Row>& rows) {
      for (size_t i = 0; i < rows.size(); ++i)
        for (size_t c = 0; c < rows[i].size() && c < 4; ++c) rows[i][c].style = i % 2 == 0 ? 1 : 2;
    };
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell kunder").icon("Tavrik.ico");
    w.prompt("GLO_FILTER_PROMPT", "Filter:");
    w.entry(ids.filter, ui::bind(GLO_FILTER), "@s200").tip("Filter");
    ui::ListFormat f;
    f.add({"Kundenr", 15})
        .add({"Navn", 30})
        .below({"Kontaktperson", 30})
        .add({"Telefon", 20})
        .below({"Mobiltelefon", 20});
    fw::RowColours(makeList(w.root(), f, 8));
    ui::Control& buttons = w.row();
    buttons.button(ids.select, "&Velg");
    buttons.button(ids.insert, "&Ny");
    buttons.button(ids.change, "&Endre");
    buttons.button(ids.remove, "&Slette");
    buttons.button(ids.close, "Lukk");
  }

  ui::Row formatRow() override {
    return {ui::Cell{KUN.KUNDE_NR.clip()}, ui::Cell{KUN.NAVN.clip()}, ui::Cell{KUN.KONTAKTPERSON.clip()},
            ui::Cell{KUN.TELEFON.clip()}, ui::Cell{KUN.MOBILTELEFON.clip()}};
  }

  void form() override { FormKunde(); }
};

}  // namespace

void BrowseKunder() {
  KunderList list;
  list.run();
}

}  // namespace tav::registers
