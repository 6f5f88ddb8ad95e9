/*
 * Adds up the invoice lines of one project and account by year and period. The period comes from
 * the invoice each line belongs to, and lines without an invoice are left out. The walk overwrites
 * F_L and FAK, so a caller that needs those records must keep them.
 */
#include "budget/save.h"
#include "budget/upkeep.h"
#include "dictionary/open.h"

namespace tav::budget {

FakturertPerioder SumFakturertPerioder(std::string_view project, std::string_view konto) {
  FakturertPerioder out;
  if (UpkeepFailed()) return out;
  dict::OpenFiles files{dict::File_Fakt_L, dict::File_Faktura};
  const std::string p = toCp1252(project), k = toCp1252(konto);
  F_L.clear();
  F_L.OPPDRAG_NR = project;
  F_L.KONTO_NR = konto;
  F_L.setAt(F_L.FAKT_L_KEY_2);
  while (Next(F_L) && SameKey(F_L.OPPDRAG_NR.rawClip(), p) && SameKey(F_L.KONTO_NR.rawClip(), k)) {
    FAK.OPPDRAG_NR = F_L.OPPDRAG_NR;
    FAK.BILAG_NR = F_L.BILAG_NR.get();
    // Probing reads by key and leaves the walk's position in Fakt_L alone.
    if (!Probe(FAK, FAK.FAKT_KEY)) continue;
    out.sums[{std::string(FAK.AAR.rawClip()), static_cast<int>(FAK.PERIODE.get())}] += F_L.BELOP;
  }
  return out;
}

}  // namespace tav::budget
