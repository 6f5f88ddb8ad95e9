// Moments of the store that a test can act at exactly, to place another
// station's act where a race would put it: a lock taken just as a directory
// is attached, an add made just after a delete removed its row. With no
// seam set, each moment costs one relaxed load.
#pragma once

#include <functional>
#include <string>

namespace tav::store {

enum class Moment {
  Attached,    // a directory's database was just attached, before its positions are read
  Erased,      // a delete removed its row, before the position is noted as taken
  WaitingOut,  // a statement begins waiting out another station's lock
};

// Called on the thread that reaches the moment, with the directory (Attached)
// or the file's label (Erased); WaitingOut gives "". Set from one thread while
// no store operation runs; an empty function removes it.
using Seam = std::function<void(Moment, const std::string& where)>;
void setSeam(Seam seam);

// The store's side: runs the seam when one is set.
void atSeam(Moment m, const std::string& where);

}  // namespace tav::store
