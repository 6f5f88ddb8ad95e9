/*
 * Lists the assignments with a free-text filter and a switch that hides the finished ones. A
 * non-zero FERDIG_DATO means finished: keep tests it to drop rows and formatRow to choose the
 * mark. handle sends the finish button to toggleFinished, which writes the date and refills the
 * list. BrowseOppdrag must set up the OPP buffer before it makes the list, because that buffer
 * says where the list opens.
 */
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/warnings.h"
#include "framework/browse.h"
#include "framework/procedures.h"
#include "platform/store/error.h"
#include "platform/text/date.h"
#include "projects/around_project.h"

namespace tav::projects {
namespace {

using namespace tav::dict;
namespace fw = tav::framework;
namespace ui = tav::ui;
namespace st = tav::store;

class OppdragList final : public fw::Browse {
 public:
  OppdragList() : Browse("Tabell globale oppdrag", OPP) {
    LOC_FILTER.clear();
    files = {File_Oppdrag};
    ids.sheet.clear();
    addOrder({&OPP.OPPDRAG_KEY1, 0, {}, true, true});
    // Over the whole assignment record.
    freeTextFilter([this] { return LOC_FILTER.clip(); });
  }

 private:
  void build(ui::Window& w) override {
    w.help("Tabell oppdrag").icon("Tavrik.ico").resizable(true);
    ui::ListFormat f;
    f.add({"Oppdr. nr.", 10, ui::Align::Left, "@s8"})
        .add({"Sted/Sak", 50, ui::Align::Left, "@s50"})
        .below({"", 50, ui::Align::Left, "@s50"})
        .add({"", 3});
    makeList(w.root(), f, 12).icons({"~Blank.ico", "~Mark.ico"});
    ui::Control& b = w.row("BUTTONS");
    b.button(ids.select, "&Velg");
    b.button(ids.change, "&Endre");
    b.button(ids.insert, "&Ny");
    b.button(ids.remove, "&Slette");
    b.button(ids.close, "Lukk");
    b.button("HELP", "").icon("Help.ico").tip("Hjelp for dette vindu");
    b.button("FERDIG_BUTTON", "Merk som ferdig").icon("CHECK.ICO");
    w.prompt("LOC_FILTER_PROMPT", "Filter:");
    w.entry(ids.filter, ui::bind(LOC_FILTER), "@s100");
    // The switch is a shared global read with load(), so the check box goes through a getter and a
    // setter instead of a direct binding. The project window binds the same switch.
    w.check("GLO_IKKEAVSLUTTET", "Kun aktive",
            ui::Binding::number([] { return double(GLO_IKKEAVSLUTTET.load()); },
                                [](double v) { GLO_IKKEAVSLUTTET = v != 0; }));
  }

  bool keep() override { return !GLO_IKKEAVSLUTTET || OPP.FERDIG_DATO == 0; }

  ui::Row formatRow() override {
    ui::Cell sak{OPP.SAK.clip()};
    sak.fg = ui::bgr(0x808080);
    ui::Cell mark;
    // Icon numbers count from 1 in the list given to icons() in build: 2 is ~Mark.ico, 1 is
    // ~Blank.ico.
    mark.icon = OPP.FERDIG_DATO != 0 ? 2 : 1;
    return {ui::Cell{OPP.OPPDRAG_NR.clip()}, ui::Cell{OPP.STED.clip()}, sak, mark};
  }

  void form() override { FormOppdrag(); }

  // The highlighted assignment finished today, or active again. The row
  // was read again with the watch before the button: another station's
  // change meanwhile is said, not written over.
  void toggleFinished() {
    if (list().empty()) return;
    // A toggle: 0 becomes today's date, and a date becomes 0.
    OPP.FERDIG_DATO = OPP.FERDIG_DATO == 0 ? tav::Today() : 0;
    OPP.put();
    if (st::errorCode() != st::NoError) {
      // Decided before SaveErrorState and the warning run, while the error code is still the one
      // put() left.
      const bool changed = st::errorCode() == st::RecordChangedErr;
      SaveErrorState();
      ShowWarningText(15, changed ? "Record Changed by Another Station" : OPP.label());
    }
    refreshWindow(true);
    window().select(ids.list);
  }

  bool handle(const ui::Event& ev) override {
    if (ev.accepted("FERDIG_BUTTON")) {
      toggleFinished();
      return true;
    }
    if (ev.accepted("GLO_IKKEAVSLUTTET")) {
      refreshWindow(true);
      return true;
    }
    return false;
  }

  Str<100> LOC_FILTER;
};

}  // namespace

void BrowseOppdrag() {
  // A look-up opens at the program's current project, the table at the
  // first assignment.
  OPP.clear();
  if (Thr_Request == tav::framework::kSelect) OPP.OPPDRAG_NR = GLO_OPPDRAG_NR.clip();
  OppdragList list;
  list.run();
}

}  // namespace tav::projects
