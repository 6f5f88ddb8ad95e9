// The budget form's line, kept across work that reads budget lines into the
// thread's buffer (the period rows' entries, their VAT periods).
#pragma once

#include <string>

#include "budget/upkeep.h"
#include "dictionary/files.h"

namespace tav::budget {

// Runs `work`, then gives the form back its line as the user left it: the
// record, the comment, and the line as the current record with the version
// its write is checked against, since the form's OK writes the record its
// form read. Nothing is read for it, so no lock another station holds can
// leave another line current. What the work says is shown after that: the
// work reads other lines (or finds none) into the buffer the form shows.
template <class F>
auto KeepingLine(F work) {
  using namespace tav::dict;
  const BudsjettRecord line = BUD;
  const std::string kommentar = BUD.KOMMENTAR.clip();
  const tav::store::File::Current at = BUD.current();
  SayLater said;
  auto r = work();
  BUD.restoreCurrent(at);
  static_cast<BudsjettRecord&>(BUD) = line;
  BUD.KOMMENTAR = kommentar;
  said.now();
  return r;
}

}  // namespace tav::budget
