// Expected changes without their windows: the upkeep of the expected totals
// and the save entry the expected-change form calls.
#pragma once

#include "budget/save.h"
#include "dictionary/files.h"

namespace tav::changes {

using budget::SaveResult;

// Saves the expected change in the thread's Forventet buffer (request 1
// insert, 2 change, 3 delete; `old` the form's opening copy) with its upkeep,
// in one transaction. `replace`: the user agreed to replace the expected
// amount already on the budget line of the new account.
SaveResult SaveForventet(int request, const dict::ForventetRecord& old, bool replace);

// Posts the change's amount differences to the budget lines and the project,
// inside the save.
void UpdateTotalsForventet(int request, const dict::ForventetRecord& rec,
                           const dict::ForventetRecord& old, bool replace);

}  // namespace tav::changes
