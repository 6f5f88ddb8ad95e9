// The project chosen for a window's header ("Oppdrag nr") with its "..."
// button, shared by the lists that work on one project at a time (the
// number typed there is Browse::acceptProjectEntry).
#pragma once

namespace tav::framework {

// The header's "..." button: the project picker opens at `Thr:Oppdrag_Nr`
// and the project chosen replaces it. False when it was closed without a
// choice (the number is then left as it was).
bool PickProject();

}  // namespace tav::framework
