// Expected changes without their windows: the upkeep of the expected totals
// and the save entry the expected-change form calls.
#pragma once

#include <cstdint>
#include <optional>

#include "budget/save.h"
#include "dictionary/files.h"

namespace tav::changes {

using budget::SaveResult;

// The question whether the expected amount already on the budget line of
// the new account is to be replaced, as the form put it before the save
// (never inside it), from the line as the form read it.
struct ReplaceQuestion {
  bool yes = false;              // put, and answered Yes
  std::optional<int32_t> shown;  // the amount it showed; none: whatever the line holds
  // Set by the save when the line as stored holds another amount than the
  // one agreed to (or one where nothing was asked): nothing was saved; the
  // form asks again with this amount.
  std::optional<int32_t> askAgain;
};

// Saves the expected change in the thread's Forventet buffer (request 1
// insert, 2 change, 3 delete; `old` the form's opening copy) with its upkeep,
// in one transaction. An insert, or a change that moves it to another
// account, onto a budget line whose expected amount is not made up of other
// expected changes replaces that amount only as `question` agreed to it.
SaveResult SaveForventet(int request, const dict::ForventetRecord& old, ReplaceQuestion& question);
// The same without a form: `replace` agrees to replace whatever amount the
// line holds; false saves only onto a line without one.
SaveResult SaveForventet(int request, const dict::ForventetRecord& old, bool replace);

// The amount the save of `rec` (with the stored version `old`) would
// replace: the expected amount of the new account's budget line as stored,
// for an insert or a move to another account, when no other expected change
// is filed on that account; else 0. Inside a save.
int32_t ReplaceableForventet(int request, const dict::ForventetRecord& rec, const dict::ForventetRecord& old);

// Posts the change's amount differences to the budget lines and the project,
// inside the save.
void UpdateTotalsForventet(int request, const dict::ForventetRecord& rec,
                           const dict::ForventetRecord& old, bool replace);

}  // namespace tav::changes
