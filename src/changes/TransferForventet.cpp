#include "budget/upkeep.h"
#include "changes/transfer.h"
#include "dictionary/globals.h"
#include "framework/requests.h"
#include "platform/store/error.h"
#include "platform/ui/services.h"

namespace tav::changes {

using namespace tav::dict;
namespace ui = tav::ui;
namespace st = tav::store;

// Nothing is deleted here: a Yes leaves the expected change, as read, for
// the save of the contract line made from it, which deletes it with its
// totals in the same transaction (or not at all when the line is never
// saved). The budget line and the project are so never left half done.
void TransferForventet() {
  const ForventetRecord rec = FOR;
  Thr_Response = tav::framework::kCancelled;
  K_L.clear();
  K_L.OPPDRAG_NR = rec.OPPDRAG_NR;
  K_L.KONTRAKT_NR = rec.KONTRAKT_NR.get();
  K_L.KONTO_NR = rec.KONTO_NR;
  K_L.ENDRING_NR = rec.ENDRING_NR.get();
  K_L.get(K_L.KONTR_L_KEY);
  if (st::errorCode() == st::NoError) {
    K_L.clear();
    ui::message("Denne kontraktslinjen finnes allerede!|Endre kontraktsnummer, konto eller endringsnummer");
    return;
  }
  // The line read nothing: its buffer holds the primed key.
  K_L.clear();
  K_L.OPPDRAG_NR = rec.OPPDRAG_NR;
  K_L.KONTRAKT_NR = rec.KONTRAKT_NR.get();
  K_L.KONTO_NR = rec.KONTO_NR;
  K_L.ENDRING_NR = rec.ENDRING_NR.get();
  K_L.ENDRING = rec.ENDRING.get();
  K_L.BELOP = static_cast<double>(rec.BELOP.get());

  const uint64_t ticket = NewTransferTicket();
  const int answer = ui::message("Ønskerdu å slette forventetbeløpet?", "Slette forventet?", ui::Icon::Question,
                                 ui::Button::Yes | ui::Button::No, ui::Button::No);
  if (answer == ui::Button::Yes)
    PendingTransfer = std::optional<PendingForventet>(PendingForventet{rec, ticket});
  else
    PendingTransfer = std::optional<PendingForventet>();
  // A contract-line form opened next on this thread (the button's) is the
  // one this hand-over is for; a drag's receiver reads the ticket instead.
  TransferForNextForm = ticket;
  Thr_Response = tav::framework::kCompleted;
}

}  // namespace tav::changes
