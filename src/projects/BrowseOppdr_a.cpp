/*
 * Lists the table of assignment kinds and lets the rows be changed in place. The constructor ties
 * the editor to the O_A buffer and its integrity procedures and sets the order and the right;
 * build lays out the list and its buttons, and formatRow turns the buffer into one row of cells.
 * BrowseOppdr_a makes the list and runs it.
 */
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/integrity.h"
#include "framework/edit_in_place.h"
#include "framework/procedures.h"
#include "platform/text/picture.h"
#include "projects/around_project.h"

namespace tav::projects {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;

class Oppdr_aList final : public fw::EditInPlaceBrowse {
 public:
  Oppdr_aList()
      : EditInPlaceBrowse("Tabell oppdragsart", O_A, editor_),
        // Nothing depends on a kind: assignments keep the number they hold.
        editor_(O_A, "O_a:OPDR_A_KEY", {UpdateCascadeOppdr_a, DeleteCascadeOppdr_a, nullptr}) {
    files = {File_Oppdr_a};
    ids.sheet.clear();
    ids.filter.clear();
    right = "S";  // on the program's current project; only the administrator passes
    // Blank stays blank in the editor, so an untouched new row is no kind.
    editor_.column(O_A.OPPDR_A_NR, 1, fw::RegisterEditInPlace::Blank::WhenZero);
    editor_.column(O_A.OPPDRAG_ART, 2);
    // With 0 limiting key parts and an empty range function, the order covers the whole table.
    addOrder({&O_A.OPDR_A_KEY, 0, {}, false, true});
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell oppdragsart").icon("Tavrik.ico");
    ui::ListFormat f;
    f.add({"Nr.", 5, ui::Align::Left, "@P###P"}).add({"Oppdragsart", 30, ui::Align::Left, "@s30"});
    makeList(w.root(), f, 10).tip("Browsing Records");
    ui::Control& b = w.row();
    b.button(ids.select, "&Velg");
    b.button(ids.change, "&Endre");
    b.button(ids.insert, "&Ny");
    b.button(ids.remove, "&Slette");
    b.button(ids.close, "Lukk");
    b.button("HELP", "").icon("Help.ico").tip("Hjelp for dette vindu");
  }

  ui::Row formatRow() override {
    return {ui::Cell{tav::formatPicture("@P###P", O_A.OPPDR_A_NR.clip())}, ui::Cell{O_A.OPPDRAG_ART.clip()}};
  }

  // The leading ~ greys the entry when the window is no look-up or the list is empty. popupChoice
  // counts entries from 1 and tests selecting() again before it acts.
  std::string popupMenu() override { return selecting() && !list().empty() ? "&Velg" : "~&Velg"; }
  void popupChoice(int item) override {
    if (item == 1 && selecting()) selectAction();
  }

  fw::RegisterEditInPlace editor_;
};

}  // namespace

void BrowseOppdr_a() {
  Oppdr_aList list;
  list.run();
}

}  // namespace tav::projects
