#include <string>

#include "budget/budget.h"
#include "budget/keep_line.h"
#include "budget/save.h"
#include "budget/windows.h"
#include "dictionary/files.h"
#include "framework/procedures.h"
#include "platform/text/picture.h"
#include "platform/ui/window.h"

namespace tav::budget {

using namespace tav::dict;
namespace ui = tav::ui;

// "Opprett perioder" for the budget line in the thread's buffer, over the
// span of the project in the Prosjekt buffer. The rows get the amounts the
// window shows, from the line as the form holds it (saved or not); the
// buffer's line is given back as it was, since the creation reads the
// stored one.
bool RunOpprettPerioder() {
  const PeriodeSpenn span = CalcAntallPerioder(PRO);
  const int32_t per1 = span.antall > 0 ? BUD.BUDSJETT_1.get() / span.antall : 0;
  const int32_t per2 = span.antall > 0 ? BUD.BUDSJETT_2.get() / span.antall : 0;
  Byte periodebelop;
  periodebelop = 1;
  bool created = false;
  auto date = [](int32_t d) {
    return d == 0 ? std::string("Denne dato er IKKE angitt!") : "(" + formatPicture("@d5", d) + ")";
  };
  ui::Window w("Opprett perioder");
  w.modal().icon("Tavrik.ico");
  w.string("INFO_1",
           "Start- og sluttdato for prosjektet må være registrert i \"Skjema prosjekt\". Beregner verdier for "
           "\"Opprinnelig budsjett\" og \"Godkjent budsjett\", samt beregner fakturet per periode. Evetnuelt angitt "
           "verdi for \"Påløpt\" endres ikke.");
  w.string("INFO_2", "Det kan angis om det skal opprettes periodebeløp for Oppr.- og Godkj. budsjett for hver periode");
  auto& k = w.row("KONTO_ROW");
  k.prompt("KONTO_PROMPT", "Konto:");
  k.string("KONTO", BUD.KONTO_NR.clip() + "  " + BUD.KONTO_TEKST.clip());
  auto& s = w.row("START_ROW");
  s.prompt("START_PROMPT", "Start:");
  s.string("START", date(PRO.PLANLEGGING_STARTER.get()));
  s.prompt("START_PERIODE_PROMPT", "Periode:");
  s.string("START_PERIODE", span.startAar + "-" + std::to_string(span.startPeriode));
  auto& e = w.row("SLUTT_ROW");
  e.prompt("SLUTT_PROMPT", "Slutt:");
  e.string("SLUTT", date(PRO.GJENNOMF_AVSLUTTES.get()));
  e.prompt("SLUTT_PERIODE_PROMPT", "Periode:");
  e.string("SLUTT_PERIODE", span.sluttAar + "-" + std::to_string(span.sluttPeriode));
  w.prompt("ANTALL_PROMPT", "Antall perioder:");
  w.string("ANTALL", std::to_string(span.antall));
  w.prompt("BUDSJETT_1_PROMPT", "Beløp Oppr. budsjett per periode:");
  w.string("BUDSJETT_1", formatPicture("@N-14.", per1));
  w.prompt("BUDSJETT_2_PROMPT", "Beløp Godkj. budsjett per periode:");
  w.string("BUDSJETT_2", formatPicture("@N-14.", per2));
  w.check("PERIODEBELOP", "Opprett periodebeløp", ui::bind(periodebelop));
  auto& b = w.row("BUTTON_ROW");
  // Nothing to create below one period.
  b.button("LAGRE", "&Lagre og avslutt").defaultButton().disable(span.antall < 1);
  b.button("AVBRYT", "Avbryt");
  b.button("HJELP", "Hjelp");
  while (auto ev = w.accept()) {
    if (ev->accepted("LAGRE")) {
      const PeriodeBelop belop = periodebelop != 0 ? PeriodeBelop{per1, per2} : PeriodeBelop{};
      created = KeepingLine([&] { return CreateBudsjettPerioder(BUD.OPPDRAG_NR.clip(), BUD.KONTO_NR.clip(), belop); });
      w.close();
    } else if (ev->accepted("AVBRYT")) {
      w.close();
    } else if (ev->accepted("HJELP")) {
      tav::framework::ShowHelp();
    }
  }
  return created;
}

}  // namespace tav::budget
