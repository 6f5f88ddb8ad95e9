// An expected change on its way to a contract line.
//
// Dragging an expected change from the budget table onto a contract-line
// list hands the line's values over in GLO_FORVENTETDRAG. Whether the
// expected amount goes away is decided by the line, not by the drag: the
// user's Yes to "delete the expected amount?" leaves the expected change
// here, pending, and the contract-line save that takes it deletes it with
// its upkeep inside the line's own transaction. A drop whose line is never
// saved changes nothing; a No, or a later drag, replaces what waits here.
#pragma once

#include <optional>
#include <string_view>

#include "dictionary/files.h"
#include "platform/text/shared.h"

namespace tav::changes {

struct PendingForventet {
  // The expected change as the budget table read it (project, number,
  // account, amount ...): the delete is refused when the stored record is
  // no longer this one.
  dict::ForventetRecord record{};
};

// One for the whole program, as GLO_FORVENTETDRAG is.
inline Shared<std::optional<PendingForventet>> PendingTransfer;

// Takes the pending transfer for `project` (GLO_DragOppdrag_Nr of the drop),
// leaving none behind; nullopt when none waits for that project.
std::optional<PendingForventet> TakePendingTransfer(std::string_view project);

// Inside the caller's save: deletes the transferred expected change and
// takes its amount out of its budget line, the VAT lines and the project,
// as the expected-change form's delete does. False (the caller rolls back,
// the reason said) when the expected change is gone or was changed since
// it was dragged, or a write failed.
bool DeleteTransferredForventet(const PendingForventet& pending);

}  // namespace tav::changes
