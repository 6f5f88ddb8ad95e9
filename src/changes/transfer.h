// An expected change on its way to a contract line.
//
// Dragging an expected change onto a contract-line list, or its "Kontrakt"
// button, hands the line's values over (GLO_FORVENTETDRAG, or the Kontr_L
// buffer). Whether the expected amount goes away is decided by the line,
// not by the drag: the user's Yes to "delete the expected amount?" leaves
// the expected change here, pending, and the contract-line save that takes
// it deletes it with its upkeep inside the line's own transaction. A line
// that is never saved changes nothing; a No, or a later hand-over, replaces
// what waits here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "dictionary/files.h"
#include "platform/text/shared.h"

namespace tav::changes {

struct PendingForventet {
  // The expected change as the source read it (project, number, account,
  // amount ...): the delete is refused when the stored record is no longer
  // this one.
  dict::ForventetRecord record{};
  // The hand-over it belongs to (NewTransferTicket): only the contract-line
  // form opened for that hand-over takes it, never a later form that
  // happens to be of the same project.
  uint64_t ticket = 0;
};

// One for the whole program, as GLO_FORVENTETDRAG is.
inline Shared<std::optional<PendingForventet>> PendingTransfer;

// The last hand-over of an expected change to a contract line. A source
// takes a new ticket when it fills GLO_FORVENTETDRAG (or primes the line
// itself); the receiving list reads it when the drop arrives.
inline Shared<uint64_t> TransferTicket{0};
inline uint64_t NewTransferTicket() {
  uint64_t t = 0;
  TransferTicket.update([&t](uint64_t& v) { t = ++v; });
  return t;
}

// The hand-over the next contract-line form of this thread opens for (0:
// none); the form takes it when it starts.
inline thread_local uint64_t TransferForNextForm = 0;

// Takes the pending transfer for `project` (GLO_DragOppdrag_Nr of the drop),
// leaving none behind; nullopt when none waits for that project. With a
// ticket, only the transfer of that hand-over.
std::optional<PendingForventet> TakePendingTransfer(std::string_view project);
std::optional<PendingForventet> TakePendingTransfer(std::string_view project, uint64_t ticket);

// What a save finds of a transferred expected change, inside its
// transaction: still the version read, deleted since, or changed since.
enum class Transferred { Same, Gone, Changed };
Transferred FindTransferred(const PendingForventet& pending);

// Inside the caller's save: deletes the transferred expected change and
// takes its amount out of its budget line, the VAT lines and the project,
// as the expected-change form's delete does. False (the caller rolls back,
// the reason said) when the expected change is gone or was changed since
// it was dragged, or a write failed.
bool DeleteTransferredForventet(const PendingForventet& pending);

// "Kontrakt" on an expected change (the one in the thread's Forventet
// buffer): primes a new contract line from it in the Kontr_L buffer and
// asks whether its expected amount shall go; a Yes leaves it pending for
// that line's save. Answers in Thr_Response: 1 open the contract-line form
// for an insert, 2 do nothing more (the line exists already; said).
void TransferForventet();

}  // namespace tav::changes
