/*
 * Shows a modal window that, for an authorised user, packs the data files and reports progress.
 * The check boxes choose nothing: OK clears them and hands PackRegistre two callbacks, one for the
 * message line and one that ticks a box when its file is packed.
 */
#include <array>
#include <cstdint>
#include <string>

#include "dictionary/files.h"
#include "framework/procedures.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "shell/reindex.h"
#include "shell/windows.h"

namespace tav::shell {

using ui::Ev;

namespace {

// "OPPDRAG_CHECK" for Oppdrag: the check box of a packed file.
std::string checkId(const PackEntry& e) { return upperUtf8(tav::dict::DeclOf(e.file).label) + "_CHECK"; }

}  // namespace

void ReindexRegistre() {
  if (!ReindexAuthorised()) return;

  // One slot per PackFiles() entry, in the same order, so the index PackRegistre reports is also
  // the box's index.
  std::array<uint8_t, PackTicks().size()> ticked{};
  Str<40> LOC_MELDING;
  LOC_MELDING.clear();

  ui::Window w("Indekser registre");
  w.modal().help("Indekser registre").icon("Tavrik.ico");
  ui::Control& info = w.row("INFO_ROW");
  info.image("INFO_ICON", "Info.ico");
  info.string("INFO_TEXT",
              "Denne funksjonen skal det vanligvis ikke være nødvendig å benytte. Topspeed databasen sørger for "
              "å komprimere registrene automatisk. Plass etter eventuelle slettede filer frigis!");
  for (size_t i = 0; i < PackFiles().size(); ++i)
    w.check(checkId(PackFiles()[i]), PackFiles()[i].checkText, ui::bind(ticked[i]));
  w.string("LOC_MELDING", ui::bind(LOC_MELDING), "@s40");
  ui::Control& buttons = w.row("BUTTON_ROW");
  buttons.button("OKBUTTON", "OK").defaultButton();
  buttons.button("CANCELBUTTON", "Lukk");
  buttons.button("HJELP", "Hjelp");

  while (auto ev = w.accept()) {
    if (ev->is(Ev::OpenWindow)) {
      w.select(checkId(PackFiles()[0]));
    } else if (ev->accepted("OKBUTTON")) {
      ui::WaitCursor busy;
      // Clears the ticks of an earlier run, or ones set by hand, before packing starts.
      ticked.fill(0);
      w.display();
      // The whole run takes place inside this one event, so each callback redraws the window
      // itself.
      PackRegistre(
          [&](const std::string& text) {
            LOC_MELDING = text;
            w.display();
          },
          [&](int i) {
            // A refused file keeps its 0: if Prosjekt cannot be opened, ticked[1] stays 0, and
            // once "Ferdig" replaces the message only the empty box shows it.
            ticked[static_cast<size_t>(i)] = 1;
            w.display();
          });
    } else if (ev->accepted("CANCELBUTTON")) {
      w.close();
    } else if (ev->accepted("HJELP")) {
      tav::framework::ShowHelp();
    } else if (ev->is(Ev::Rejected)) {
      w.refuseInput(ev->control);
    }
  }
}

}  // namespace tav::shell
