/*
 * Starts the reconciling of a project's reserve line, either at once or after the user confirms it
 * in a modal window. The conditions are read from PRO as the caller left it, and the project
 * number from Thr_Oppdrag_Nr, so both must be set for the same project beforehand.
 * SaveReconcileReserve does the work on both paths.
 */
#include <string>

#include "budget/budget.h"
#include "budget/save.h"
#include "budget/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/open.h"
#include "platform/store/error.h"
#include "platform/ui/window.h"

namespace tav::budget {

using namespace tav::dict;
namespace ui = tav::ui;

void ReconcileReserve() {
  // Set ahead of the tests so that the early returns leave 2 as well.
  Thr_Response = 2;
  // Nothing to reconcile against: no window, no message.
  if (PRO.KTO_RESERVE.clip().empty() || PRO.FINANSIERT == 0) return;
  Thr_Request = 0;
  const std::string project = Thr_Oppdrag_Nr.clip();
  OpenFiles files{File_Budsjett, File_Konto_Pl, File_Oppdrag, File_Prosjekt};
  if (!files.opened()) return;  // refused for a lock, said: nothing reconciled
  // GLO_MANUELLAVSTEMMING brings up the window even for a project with AUTO_RESERVE. The automatic
  // run passes false, the same as leaving the window's check box off.
  if (PRO.AUTO_RESERVE && !GLO_MANUELLAVSTEMMING) {
    SaveReconcileReserve(project, false);
    Thr_Response = 2;
    return;
  }

  OPP.clear();
  OPP.OPPDRAG_NR = project;
  OPP.get(OPP.OPPDRAG_KEY1);
  std::string stedSak;
  // Cut to 60: a STED of 20 and a SAK of 50 make 73 with the separator, and the last 13 are
  // dropped. If the read fails the text stays empty and the window still opens.
  if (tav::store::errorCode() == 0) stedSak = (OPP.STED.clip() + " - " + OPP.SAK.clip()).substr(0, 60);
  bool budsjett1 = false;

  ui::Window w("Avstemning av reserveposten");
  w.modal();
  w.string("TEKST_1",
           "Denne funksjonen kalkulerer reserveposten i budsjettet. Grunnlaget for kalkulasjonen er "
           "opplysninger om avgifter og konto for  reserver registrert i Skjema prosjekt, samt finansiert "
           "beløp i Tabell prosjekt.");
  w.string("TEKST_2",
           "Funksjonen kan også benyttes på prosjekter der det er flere etapper. Det må da i hovedprosjektet "
           "IKKE være registrert verdier i etappefeltene i oppdragsnummeret. Kontoer for finansiert og "
           "reserver må være registrert i hovedprosjektet!");
  w.string("TEKST_3", "Det må være angitt en konto for reservert og registrert beløp for finansiert!");
  w.image("INFO_ICON", "Info.ico");
  auto& r = w.row("PROSJEKT_ROW");
  r.string("PROSJEKT_PROMPT", "Avstemmer reserver for prosjekt:");
  r.string("THR_OPPDRAG_NR", project);
  r.string("LOC_STEDSAK", stedSak);
  w.check("LOC_BUDSJETT_1", "Skal opprinnelig budsjett kontrolleres?", ui::bind(budsjett1));
  auto& b = w.row("BUTTONS");
  b.button("START", "Start avstemming");
  b.button("AVBRYT", "Avbryt");
  // Makes Esc arrive as an AlertKey event, which the loop below treats like Avbryt.
  w.alert(ui::Key::Esc);
  while (auto ev = w.accept()) {
    if (ev->accepted("START")) {
      SaveReconcileReserve(project, budsjett1);
      w.close();
    } else if (ev->accepted("AVBRYT") || (ev->kind == ui::Ev::AlertKey && ev->key == ui::Key::Esc)) {
      w.close();
    }
  }
  Thr_Response = 2;
}

}  // namespace tav::budget
