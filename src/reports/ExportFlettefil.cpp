/*
 * Shows a small window for the name and separator of a merge file and lets WriteFlettefil() write
 * it on OK. WriteFlettefil() is passed no name, only a way to show messages: the choices are left
 * in GLO_FILNAVN and GLO_SKILLETEGN. LOC_FILNAVN is the copy being edited, carried to the global
 * when the entry is accepted.
 */
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "framework/procedures.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "reports/text_exports.h"

namespace tav::reports {

using namespace tav::dict;

void ExportFlettefil() {
  OpenFiles files{File_Gruppe, File_PostAdr, File_Prosjektdeltaker};
  if (!files.opened()) return;  // refused for a lock, said: no window
  Str<255> LOC_FILNAVN;
  LOC_FILNAVN = GLO_FILNAVN.get().clip();
  std::string LOC_MELDING;
  ui::Window w("Lager flettefile");
  w.help("Lager flettefile");
  w.prompt("GLO_FILNAVN_PROMPT", "Navn på flettefile:");
  ui::Control& name = w.row("FILNAVN_ROW");
  name.entry("GLO_FILNAVN", ui::bind(LOC_FILNAVN), "@s199");
  name.button("VELGFIL", "...").tip("Velg en eksportfile");
  w.prompt("GLO_SKILLETEGN_PROMPT", "Skilletegn:");
  // Bound to the global directly, so a new separator needs no copying at OK.
  w.dropList("GLO_SKILLETEGN", ui::bind(GLO_SKILLETEGN)).choices({";", ",", ":"});
  w.string("LOC_MELDING", ui::bind(LOC_MELDING), "@s100");
  ui::Control& buttons = w.row("BUTTONS");
  buttons.button("OK", "Ok").defaultButton();
  buttons.button("AVBRYT", "Avbryt");
  buttons.button("HJELP", "Hjelp");
  while (auto ev = w.accept()) {
    if (ev->accepted("GLO_FILNAVN")) {
      GLO_FILNAVN = LOC_FILNAVN.clip();
    } else if (ev->accepted("VELGFIL")) {
      Str<80> start;  // the dialog starts from the name's first 80 characters
      start = GLO_FILNAVN.get().clip();
      std::string chosen = start.clip();
      // A cancelled dialog changes neither name. A chosen file must go to both, or the window and
      // the global would differ.
      if (ui::fileDialog("Velg en file", chosen, "Tekst filer|*.txt|Alle filer|*.*", ui::FileMode::Save)) {
        GLO_FILNAVN = chosen;
        LOC_FILNAVN = chosen;
      }
    } else if (ev->accepted("OK")) {
      WriteFlettefil([&](const std::string& text) { LOC_MELDING = text; });
      w.close();
    } else if (ev->accepted("AVBRYT")) {
      w.close();
    } else if (ev->accepted("HJELP")) {
      tav::framework::ShowHelp();
    }
  }
  // Set however the window was closed, after OK as well as after Avbryt, so it does not tell the
  // caller whether a file was written.
  Thr_Response = 2;
}

}  // namespace tav::reports
