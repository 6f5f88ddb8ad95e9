// Re-indexing: compacting ten of the largest data files and rebuilding all
// their keys. The window "Indekser registre" runs PackRegistre on OK.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>

namespace tav::shell {

struct PackEntry {
  int file;                 // tav::dict::FileIndex
  const char* checkText;    // the check box, ticked when the file is packed
  const char* packingText;  // the message line while it is packed
  const char* failText;     // the message line when it cannot be opened
};

// The entry of ReindexRegistre before its window opens: sets the data-file
// paths and lets only the administrator on; anybody else is told "Du er ikke
// autorisert for tilgang til denne funksjonen!" and gets false.
bool ReindexAuthorised();

// The ten files in packing order.
std::span<const PackEntry> PackFiles();

using PackTicks = std::array<bool, 10>;

// Packs the files of the current data set one after the other on the
// calling thread. `show` gets every text of the message line as it changes,
// "Ferdig" last; `ticked` is told each file packed (its index in PackFiles).
// The files this thread had open are open again afterwards. Returns the
// check boxes: all clear at the start, ticked for every file packed.
PackTicks PackRegistre(const std::function<void(const std::string&)>& show,
                       const std::function<void(int)>& ticked = {});

}  // namespace tav::shell
