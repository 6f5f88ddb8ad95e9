/*
 * Compares four totals stored on the project with the sums of its budget lines and, when they
 * differ, offers to run the integrity test. BudsjettAvvik builds one text line for each
 * difference; CheckBudsjettTotals decides whether to look at all, shows the lines and acts on the
 * answer. Two globals remember the project last looked at and that the user declined.
 */
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "budget/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "framework/procedures.h"
#include "platform/text/picture.h"
#include "platform/ui/window.h"

namespace tav::budget {

using namespace tav::dict;
namespace ui = tav::ui;

namespace {

// To the nearest multiple of 10 in whole cents; halfway goes away from zero,
// for negative amounts as for positive.
long long RoundTen(double v) {
  // 14.99 is 1499 cents and gives 10; 15.00 gives 20 and -15.00 gives -20.
  const long long cents = std::llround(v * 100);
  const long long mag = (std::llabs(cents) + 500) / 1000 * 10;
  return cents < 0 ? -mag : mag;
}

}  // namespace

std::vector<std::string> BudsjettAvvik(const ProsjektRecord& pro, const BudsjettTotaler& t) {
  struct Pair {
    const char* text;
    double project, list;
  } pairs[] = {
      {"Budsjett  - prosjektfile: ", double(pro.BUDSJETT.get()), t.budsjett2},
      {"Forventet - prosjektfile: ", double(pro.FORVENTET.get()), t.forventet},
      {"Kontrakt  - prosjektfile: ", pro.KONTRAKT.get(), t.kontrakt},
      {"Fakturert - prosjektfile: ", pro.FAKTURA.get(), t.fakturert},
  };
  std::vector<std::string> lines;
  for (const Pair& p : pairs) {
    // A list total of 0 is never reported, whatever the project holds. Rounding decides the rest:
    // 15.00 and 24.99 both become 20 and agree, while 14.99 and 15.00 do not.
    if (p.list == 0 || RoundTen(p.project) == RoundTen(p.list)) continue;
    lines.push_back(std::string(p.text) + formatPicture("@n-_13.", p.project) + " - budsjettfile: " +
                    formatPicture("@n-_13.", p.list));
  }
  return lines;
}

// Returns true only when the test was run, so the caller can tell that stored totals may have
// changed. PRO must already hold the project that t was summed for.
bool CheckBudsjettTotals(const BudsjettTotaler& t, std::string_view budOppdragNr) {
  const std::string looked(clipView(budOppdragNr));
  // The project is noted before the totals are compared, so while the flag is 1 a second call for
  // the same project stops here, and another project is looked at again.
  if (GLO_KONTROLLERT == 1 && GLO_KONTROLLERT_OPPDRAG.clip() == looked) return false;
  GLO_KONTROLLERT_OPPDRAG = looked;
  if (Thr_Oppdrag_Nr.clip().empty()) return false;
  const std::vector<std::string> lines = BudsjettAvvik(PRO, t);
  if (lines.empty()) return false;

  ui::Window w("Inegritetstest?");
  w.modal().icon("Fare.ico");
  // All four strings are created, blank where there are fewer differences; BudsjettAvvik gives at
  // most four.
  for (size_t i = 0; i < 4; ++i)
    w.string("LOC_MELDING_" + std::to_string(i + 1), i < lines.size() ? lines[i] : std::string())
        .font("Lucida Sans Unicode");
  w.string("TEKST_1",
           "Det er registrert en uoverensstemmelse mellom verdier i file for prosjektdata og budsjettdata. "
           "Dette kan bl.a. skyldes at avrundinger i interne beregninger har akkumulert seg over en viss "
           "verdi. Feilen(e) er:");
  w.panel("PANEL");
  w.string("TEKST_2",
           "Du kan velge å kjøre en \"Integritetstest\" nå. Dette vil sikre at alle registre er "
           "synkronisert. Om du velger å utsette testen, vil du ikke bli varslet om dette før du velger "
           "et annet prosjekt eller starter programmet på nytt.");
  w.string("TEKST_3", "For øvrig kan testen kjøres til en hver tid fra Tabell prosjekt.");
  auto& b = w.row("BUTTONS");
  b.button("KJOR", "Kjør Integritetstest");
  b.button("AVBRYT", "Avbryt");
  bool ran = false;
  while (auto ev = w.accept()) {
    if (ev->accepted("KJOR")) {
      // The test's range starts and ends at this project.
      tav::framework::CallProcedure("TestIntegritetProsjekt");
      ran = true;
      w.close();
    } else if (ev->accepted("AVBRYT") || (ev->kind == ui::Ev::AlertKey && ev->key == ui::Key::Esc)) {
      // Only declining sets the flag; running the test leaves it as it was.
      GLO_KONTROLLERT = 1;
      w.close();
    }
  }
  return ran;
}

}  // namespace tav::budget
