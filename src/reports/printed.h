// What the printed reports share: fonts, look-ups that clear a record they
// do not find, and the names they are registered under.
#pragma once

#include <string>

#include "platform/print/page.h"
#include "platform/store/error.h"
#include "platform/store/file.h"
#include "platform/text/types.h"

namespace tav::reports {

inline print::Font Arial(double size, bool bold = false) { return print::Font{"Arial", size, bold}; }

// Reads the record of `key` with the buffer's key values; a miss (or any
// error) leaves the buffer cleared. True when found.
inline bool GetOrClear(tav::store::File& f, const tav::store::Key& key) {
  f.get(key);
  if (tav::store::errorCode() == 0) return true;
  f.clear();
  return false;
}

// Two project numbers as the views compare them (letter case ignored).
template <size_t N, size_t M>
bool SameProject(const Str<N>& a, const Str<M>& b) {
  return upperUtf8(a.clip()) == upperUtf8(b.clip());
}

// The printed reports, each run by RunRapport by its internal name.
void ReportEndringer();
void ReportOkonomi();
void ReportOkonomiKontogruppe();
void ReportOkonomiKontogruppeEnkel();
void ReportOkonomiPeriode();
void ReportOkonomiPeriodeKontogruppe();
void ReportTertial();

}  // namespace tav::reports
