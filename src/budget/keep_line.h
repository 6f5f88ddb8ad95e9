// The budget form's line, kept across work that reads budget lines into the
// thread's buffer (the period rows' entries, their VAT periods).
#pragma once

#include <string>

#include "dictionary/files.h"

namespace tav::budget {

// Runs `work`, then gives the form back its line as the user left it: the
// record, the comment, and the line as the record last read, since the
// form's OK writes the record last read. The line is read again without the
// watch, so the version checked at OK stays the one the user saw (or the
// one this station's own writes moved it to).
template <class F>
auto KeepingLine(F work) {
  using namespace tav::dict;
  const BudsjettRecord line = BUD;
  const std::string kommentar = BUD.KOMMENTAR.clip();
  const tav::store::Position at = BUD.position();
  auto r = work();
  if (at != 0) BUD.reget(at);
  static_cast<BudsjettRecord&>(BUD) = line;
  BUD.KOMMENTAR = kommentar;
  return r;
}

}  // namespace tav::budget
