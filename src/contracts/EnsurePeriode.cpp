#include <cmath>
#include <string>

#include "budget/upkeep.h"
#include "contracts/contracts.h"
#include "platform/text/picture.h"

namespace tav::contracts {

using namespace tav::budget;

void EnsurePeriode(const Str<8>& project, const Str<8>& konto, const Str<20>& aar, int periode,
                   double d, PeriodeMelding melding) {
  if (UpkeepFailed()) return;
  BUD.OPPDRAG_NR = project;
  BUD.KONTO_NR = konto;
  const bool autoPaalopt = Probe(BUD, BUD.BUDSJETT_KEY) && BUD.AUTO_PAALOPT;
  if (UpkeepFailed()) return;

  B_P.clear();
  B_P.OPPDRAG_NR = project;
  B_P.KONTO_NR = konto;
  B_P.AAR = aar;  // the first four characters
  B_P.PERIODE = periode;
  // A row this save added takes its amount from the period's lines once
  // the save's record is written: a change posted now would count twice.
  if (PeriodeAdded(B_P)) return;
  if (!Probe(B_P, B_P.BUDSJETT_PERIODER_KEY1)) {
    if (UpkeepFailed()) return;
    const std::string p = formatPicture("@n_2", periode);
    if (melding == PeriodeMelding::Fakt_L)
      Say("Periode: " + aar.clip() + "-" + p + ", er ikke opprettet i budsjettet for konto " +
              konto.clip() + ". Den blir nå opprettet!",
          Said::Done, "", dict::Icon::None);
    else
      Say("Oppdrag: " + project.clip() + " Periode: " + aar.clip() + "-" + p +
              ",|er ikke opprettet i budsjettet for konto " + konto.clip() +
              ". Posten blir nå opprettet!",
          Said::Done, "", dict::Icon::None);
    B_P.clear();
    B_P.OPPDRAG_NR = project;
    B_P.KONTO_NR = konto;
    B_P.AAR = aar;
    B_P.PERIODE = periode;
    // Added with nothing invoiced: the period's lines may sum to anything
    // (the row was deleted under them), so the save sets the sum later.
    if (Append(B_P)) NotePeriodeAdded(B_P);
    return;
  }
  const double was = B_P.FAKTURERT;
  B_P.FAKTURERT += d;
  if (autoPaalopt &&
      !StoreSum(B_P.PAALOPT, B_P.FAKTURERT.get(), was,
                TotalName("B_p:Paalopt", B_P.KONTO_NR, B_P.AAR, B_P.PERIODE.get())))
    return;
  Put(B_P);
}

}  // namespace tav::contracts
