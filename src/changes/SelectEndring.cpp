/*
 * Lists the change orders of one project, by number or by type, and lets the user choose, add,
 * edit or delete one. The project comes from Thr_Oppdrag_Nr, and the choice is passed back in the
 * END buffer, where the calling form reads it.
 */
#include <string>

#include "changes/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/browse.h"
#include "framework/procedures.h"
#include "platform/text/picture.h"

namespace tav::changes {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

class EndringPicker final : public fw::Browse {
 public:
  EndringPicker() : Browse("Endringer", END) {
    ids.filter.clear();
    files = {File_Endring, File_Forventet, File_Kontr_L, File_Fakt_L, File_Varsel};
    auto project = [] { END.OPPDRAG_NR = Thr_Oppdrag_Nr; };
    // Both orders prime the project, so either tab stays within it.
    addOrder({&END.ENDRING_KEY, 1, project});
    addOrder({&END.ENDRING_KEY2, 1, project});
    list().locateFirst = true;
  }

 private:
  void build(ui::Window& w) override {
    w.caption("Endringer [" + Thr_Oppdrag_Nr.str() + "]");
    w.help("Velg Endring");
    auto& sheet = w.sheet(ids.sheet);
    // The tabs stand in the same order as the addOrder calls.
    sheet.tab("TAB_NUMMER", "Sortert på &nummer");
    sheet.tab("TAB_TYPE", "Sortert på &type");
    ui::ListFormat f;
    f.add({"Int.", 5, ui::Align::Right}).add({"Ekst.", 5}).group("Nummer", 2).add({"Type", 5}).add({"Tekst", 30});
    makeList(w.root(), f, 10);
    auto& b = w.row("BUTTON_ROW");
    b.button(ids.insert, "&Ny");
    b.button(ids.change, "&Endre");
    b.button(ids.remove, "&Slette");
    b.button(ids.select, "&Velg");
    b.button(ids.close, "Lukk");
    b.button("HJELP", "Hjelp");
  }

  ui::Row formatRow() override {
    // The cells follow the column order set in build(), and the text is cut to its column's 30
    // places.
    return {ui::Cell{formatPicture("@n4", END.ENDRING_NR.get())}, ui::Cell{END.EKSTERNT_NR.clip()},
            ui::Cell{END.ENDRING_TYPE.clip()}, ui::Cell{END.TEKST.clip().substr(0, 30)}};
  }

  void form() override { FormEndring(); }

};

}  // namespace

void SelectEndring() {
  // Only the project is set here; a number the caller left in END stays as it was.
  END.OPPDRAG_NR = Thr_Oppdrag_Nr;
  EndringPicker picker;
  picker.run();
}

}  // namespace tav::changes
