#include "budget/save.h"
#include "budget/upkeep.h"

namespace tav::budget {

// The comment alone, on the line as stored: the buffer's amounts may be
// older than what other saves have posted since.
bool SaveBudsjettKommentar(std::string_view project, std::string_view konto,
                           std::string_view kommentar) {
  return RunWork([&] {
    BUD.clear();
    BUD.OPPDRAG_NR = project;
    BUD.KONTO_NR = konto;
    if (!Fetch(BUD, BUD.BUDSJETT_KEY)) return false;
    BUD.KOMMENTAR = kommentar;
    return Put(BUD);
  });
}

}  // namespace tav::budget
