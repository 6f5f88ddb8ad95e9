/*
 * Finishes handing an expected change over to a contract line: takes the pending transfer, checks
 * the stored record against the copy it carries, then deletes the record and corrects the totals.
 * Taking a transfer empties the shared slot, so it can be used once.
 */
#include <cstring>

#include "budget/upkeep.h"
#include "changes/changes.h"
#include "changes/transfer.h"
#include "dictionary/globals.h"

namespace tav::changes {

using namespace tav::budget;

namespace {

// Takes the pending transfer for `project` when `ticket` is 0 or its own.
std::optional<PendingForventet> Take(std::string_view project, uint64_t ticket) {
  std::optional<PendingForventet> taken;
  // Test and reset happen inside one update, so that two callers can't both take the same
  // transfer.
  PendingTransfer.update([&](std::optional<PendingForventet>& p) {
    if (p && (ticket == 0 || p->ticket == ticket) && SameKey(p->record.OPPDRAG_NR.rawClip(), project)) {
      taken = p;
      p.reset();
    }
  });
  return taken;
}

}  // namespace

std::optional<PendingForventet> TakePendingTransfer(std::string_view project) { return Take(project, 0); }

std::optional<PendingForventet> TakePendingTransfer(std::string_view project, uint64_t ticket) {
  // Take() reads 0 as "whatever the ticket", so a caller who must name one is refused here.
  if (ticket == 0) return std::nullopt;
  return Take(project, ticket);
}

Transferred FindTransferred(const PendingForventet& pending) {
  const dict::ForventetRecord& was = pending.record;
  FOR.clear();
  FOR.OPPDRAG_NR = was.OPPDRAG_NR;
  FOR.FORVENTET_NR = was.FORVENTET_NR.get();
  if (!Probe(FOR, FOR.FORVENTET_KEY)) return Transferred::Gone;
  // Another station changed it since the hand-over: its amount is no
  // longer the one the new contract line took over.
  if (std::memcmp(static_cast<const dict::ForventetRecord*>(&FOR), &was, sizeof was) != 0)
    return Transferred::Changed;
  return Transferred::Same;
}

bool DeleteTransferredForventet(const PendingForventet& pending) {
  if (UpkeepFailed()) return false;
  switch (FindTransferred(pending)) {
    case Transferred::Gone:
      // A failed read also ends up as Gone; then the message is held back.
      if (!UpkeepFailed()) Say("Forventet endring er slettet av en annen bruker!");
      return false;
    case Transferred::Changed:
      Say("Forventet endring er endret av en annen bruker!");
      return false;
    case Transferred::Same:
      break;
  }
  if (!Erase(FOR)) return false;
  // The totals are corrected only after the erase succeeded.
  UpdateTotalsForventet(3, pending.record, pending.record, false);
  return !UpkeepFailed();
}

}  // namespace tav::changes
