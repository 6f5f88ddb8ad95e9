#include <string>

#include "budget/upkeep.h"
#include "changes/transfer.h"
#include "contracts/windows.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "platform/text/strfun.h"
#include "platform/ui/services.h"

namespace tav::contracts {

using namespace tav::dict;

bool DropOnKontr_L::take(const std::string& dragId, const std::string& text, std::string_view project) {
  dragId_.clear();
  if (tav::clip(text).empty()) return false;
  // A change of another project would become a line of this one.
  const std::string from = GLO_DragOppdrag_Nr.get().clip();
  if (!from.empty() && !tav::budget::SameKey(from, tav::clip(project))) {
    tav::ui::message("Kan ikke hente fra et annet prosjekt!", "Advarsel", tav::ui::Icon::Exclamation);
    return false;
  }
  if (dragId == "ForList") {
    ForventetDrag d;
    d.whole = text;
    GLO_FORVENTETDRAG = d;
    FOR.clear();
  } else if (dragId == "ForListBudsjett") {
    // The budget table filled the shared text when its drag began.
  } else if (dragId != "EndList") {
    return false;
  }
  dragId_ = dragId;
  text_ = text;
  ticket_ = dragId == "EndList" ? 0 : tav::changes::TransferTicket.get();
  return true;
}

void DropOnKontr_L::prime() const {
  if (dragId_.empty()) return;
  // The line form opened for this drop may take the expected change waiting
  // to go with it.
  tav::changes::TransferForNextForm = ticket_;
  if (dragId_ == "EndList") {
    K_L.ENDRING = 1;
    K_L.ENDRING_NR = static_cast<int>(tav::deformat(text_));
    return;
  }
  const ForventetDrag d = GLO_FORVENTETDRAG.get();
  K_L.KONTO_NR = d.KONTO_NR.clip();
  K_L.ENDRING = static_cast<int>(tav::deformat(d.ENDRING.clip()));
  K_L.ENDRING_NR = static_cast<int>(tav::deformat(d.ENDRING_NR.clip()));
  K_L.BELOP = tav::deformat(d.BELOP.clip());
}

}  // namespace tav::contracts
