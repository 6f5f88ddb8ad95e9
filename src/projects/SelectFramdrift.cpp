/*
 * Shows the phases of the thread's project in a list to look at or choose from. The ids for
 * inserting, changing and removing are cleared, so the window offers only choosing and closing.
 * The entry function settles which phase the FRA buffer names before the picker runs, since that
 * is where the list opens.
 */
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/browse.h"
#include "framework/requests.h"
#include "platform/text/picture.h"
#include "projects/around_project.h"

namespace tav::projects {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

class FramdriftPicker final : public fw::Browse {
 public:
  FramdriftPicker() : Browse("Velg framdriftsfase", FRA) {
    ids.insert.clear();
    ids.change.clear();
    ids.remove.clear();
    ids.sheet.clear();
    ids.filter.clear();
    files = {File_Framdrift};
    setsDataFileNames = false;
    // One leading key field is held fixed, the project number set by the function here, so the
    // list stays within that project and runs by phase number.
    addOrder({&FRA.FRAMDRIFT_KEY, 1, [] { FRA.OPPDRAG_NR = Thr_Oppdrag_Nr; }, false, true});
  }

 private:
  void build(ui::Window& w) override {
    ui::ListFormat f;
    f.add({"Fase nr", 10, ui::Align::Left, "@s10"})
        .add({"Fase", 30, ui::Align::Left, "@s50"})
        .add({"Start", 10, ui::Align::Left, "@d05.B"})
        .add({"Slutt", 10, ui::Align::Left, "@d05.B"})
        .add({"Ansvarlig", 25, ui::Align::Left, "@s50"})
        .add({"Mp", 3});
    makeList(w.root(), f, 10).tip("Browsing Records").icons({"~Varsel.ico"});
    auto& b = w.row();
    b.button(ids.select, "&Velg");
    b.button(ids.close, "Lukk");
  }

  ui::Row formatRow() override {
    ui::Cell milestone;
    // Icon 1 is the first in the list's icons, the warning sign; other values than "Ja" leave the
    // cell without one.
    if (FRA.MILEPEL.clip() == "Ja") milestone.icon = 1;
    return {ui::Cell{FRA.FASE_NR.clip()},
            ui::Cell{FRA.BESKRIVELSE.clip()},
            ui::Cell{tav::formatPicture("@d05.B", FRA.START.get())},
            ui::Cell{tav::formatPicture("@d05.B", FRA.SLUTT.get())},
            ui::Cell{FRA.ANSVARLIG.clip()},
            milestone};
  }

  // The leading "~" greys the item, here when the window is opened just for looking or the list is
  // empty.
  std::string popupMenu() override { return selecting() && !list().empty() ? "&Velg" : "~&Velg"; }
  void popupChoice(int item) override {
    if (item == 1 && selecting()) selectAction();
  }
};

}  // namespace

// With a select request the phase number in FRA is kept, so the caller must set it before the
// call.
void SelectFramdrift() {
  // Looking only: from the project's first phase, whatever the buffer held.
  if (Thr_Request != fw::kSelect) FRA.FASE_NR = "";
  FramdriftPicker picker;
  picker.run();
}

}  // namespace tav::projects
