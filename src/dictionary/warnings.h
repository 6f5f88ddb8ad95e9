// The numbered standard warnings and the saved error state.
//
// A failure inside a longer operation is reported in two steps on one
// thread: SaveErrorState keeps the store's error state and rolls back the
// thread's transaction (which would otherwise overwrite that state), then a
// warning describes what was saved. A warning shown without a save describes
// the current error state. Either way the warning clears the saved state.
#pragma once

#include <string>
#include <string_view>

#include "dictionary/messages.h"

namespace tav::dict {

void SaveErrorState();

// Shows warning `number` with `text` in its T place and returns the button
// pressed. Warnings 1, 3, 4, 5, and 2 answered No, end the program through
// Messages().halt() and do not return. `second` is shown by none of the
// warnings in use.
int ShowStandardWarning(int number, std::string_view text, std::string_view second);
int ShowWarningText(int number, std::string_view text);
int ShowWarning(int number);

// A read that failed (the thread's error state) where the window stays
// open: warning 35's words and look without its return to the previous
// window, so a lock reads the same wherever it is met.
void ShowReadFailure();

// A message of the caller's own tells the user of the thread's error (its
// saved copy, when there is one), as the warnings above do of theirs: when
// it is another station's lock, the user has been told of that lock
// (store::lockTold), and a window's own refresh that meets it again says
// nothing more.
void ErrorTold();

}  // namespace tav::dict
