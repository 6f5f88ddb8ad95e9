// The project number typed in a window's header ("Oppdrag nr"), shared by
// the lists that work on one project at a time.
#pragma once

#include <string_view>

#include "platform/ui/window.h"

namespace tav::framework {

// Takes `Thr:Oppdrag_Nr` as typed: a number with no project opens the
// project picker at it, and the project chosen replaces the number. False
// when the picker was closed without a choice; `control` is then selected
// again, so the user corrects the number and nothing is refilled. A blank
// number is taken as it is unless `lookUpBlank`.
bool AcceptProjectEntry(tav::ui::Window& w, std::string_view control = "THR_OPPDRAG_NR",
                        bool lookUpBlank = false);

// The header's "..." button: the project picker opens at `Thr:Oppdrag_Nr`
// and the project chosen replaces it. False when it was closed without a
// choice (the number is then left as it was).
bool PickProject();

}  // namespace tav::framework
