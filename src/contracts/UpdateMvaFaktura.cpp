#include <string>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "contracts/contracts.h"
#include "dictionary/open.h"

namespace tav::contracts {

using namespace tav::budget;

// The VAT line exists exactly while its amount is not 0. Its change is
// posted wherever an ordinary invoice line's amount counts, the period row
// of the VAT account included: the VAT line is an invoice line of the
// invoice's period like any other.
void UpdateMvaFaktura(std::string_view project, std::string_view type, std::string_view konto,
                      int bilagNr, int kontraktNr) {
  if (UpkeepFailed()) return;
  dict::OpenFiles files{dict::File_Budsjett, dict::File_Budsjett_Perioder, dict::File_Fakt_L,
                        dict::File_Faktura,  dict::File_Kontr_L,           dict::File_Kontrakt,
                        dict::File_Prosjekt};
  PRO.OPPDRAG_NR = project;
  if (!Probe(PRO, PRO.PROSJEKT_KEY)) {
    if (!UpkeepFailed()) Say("Kan ikke lese prosjektpost!");
    return;
  }
  if (!PRO.AUTO_AVG_FAKT) return;
  const dict::ProsjektRecord pro = PRO;
  Str<8> proj, vatKonto;
  proj = project;
  vatKonto = konto;

  // The contract's VAT line of this account says the contract takes this
  // VAT on its invoices; the lookup comes before the test of the account.
  K_L.clear();
  K_L.OPPDRAG_NR = proj;
  K_L.KONTRAKT_NR = kontraktNr;
  K_L.KONTO_NR = vatKonto;
  K_L.ENDRING_NR = 0;
  if (!Probe(K_L, K_L.KONTR_L_KEY)) return;
  if (clipView(konto).empty()) {
    Say("Konto for " + std::string(type) + " IKKE registrert!");
    return;
  }
  KeepBuffer keepLine(F_L), keepBudget(BUD);

  // SumMvaFaktura.
  double sum = 0;
  F_L.clear(-1);
  F_L.OPPDRAG_NR = proj;
  F_L.BILAG_NR = bilagNr;
  F_L.setAt(F_L.FAKT_L_KEY);
  while (Next(F_L) && SameKey(F_L.OPPDRAG_NR, proj) && F_L.BILAG_NR == bilagNr) {
    if (IsMvaKonto(pro, F_L.KONTO_NR)) continue;
    BUD.OPPDRAG_NR = F_L.OPPDRAG_NR;
    BUD.KONTO_NR = F_L.KONTO_NR;
    if (!Probe(BUD, BUD.BUDSJETT_KEY) || !FeedsType(BUD, type)) continue;
    sum += MvaShare(type, F_L.BELOP, BUD.AVG_MVA_SATS, BUD.ANDEL_MVA_UT);
  }
  if (UpkeepFailed()) return;

  // SaveMvaFakt_L.
  F_L.clear();
  F_L.OPPDRAG_NR = proj;
  F_L.BILAG_NR = bilagNr;
  F_L.KONTO_NR = vatKonto;
  F_L.ENDRING_NR = 0;
  F_L.KONTRAKT_NR = kontraktNr;
  const bool found = Probe(F_L, F_L.FAKT_L_KEY);
  if (UpkeepFailed()) return;
  const double old = found ? F_L.BELOP.get() : 0.0;
  if (!found) {
    if (sum != 0) {
      F_L.clear();
      F_L.OPPDRAG_NR = proj;
      F_L.BILAG_NR = bilagNr;
      F_L.KONTO_NR = vatKonto;
      F_L.KONTRAKT_NR = kontraktNr;
      F_L.BELOP = sum;
      if (!Append(F_L)) return;
    }
  } else if (sum != 0) {
    F_L.BELOP = sum;
    if (!Put(F_L)) return;
  } else if (!Erase(F_L)) {
    return;
  }
  const double d = sum - old;

  // The VAT budget line (none is created here).
  BUD.clear();
  BUD.OPPDRAG_NR = proj;
  BUD.KONTO_NR = vatKonto;
  if (Probe(BUD, BUD.BUDSJETT_KEY)) {
    BUD.FAKTURERT += d;
    if (!Put(BUD)) return;
  }
  // The invoice.
  FAK.clear();
  FAK.OPPDRAG_NR = proj;
  FAK.BILAG_NR = bilagNr;
  const bool invoice = Probe(FAK, FAK.FAKT_KEY);
  const dict::FakturaRecord fak = FAK;
  if (invoice) {
    FAK.SUM += d;
    if (!Put(FAK)) return;
  }
  // The VAT contract line.
  K_L.clear();
  K_L.OPPDRAG_NR = proj;
  K_L.KONTRAKT_NR = kontraktNr;
  K_L.KONTO_NR = vatKonto;
  K_L.ENDRING_NR = 0;
  if (Probe(K_L, K_L.KONTR_L_KEY)) {
    K_L.FAKTURERT += d;
    if (!Put(K_L)) return;
  }
  // The contract.
  KON.clear();
  KON.OPPDRAG_NR = proj;
  KON.KONTRAKT_NR = kontraktNr;
  if (Probe(KON, KON.KONTR_KEY)) {
    KON.FAKTURERT += d;
    if (!Put(KON)) return;
  }
  // The project.
  PRO.OPPDRAG_NR = proj;
  if (!Fetch(PRO, PRO.PROSJEKT_KEY)) return;
  PRO.FAKTURA += d;
  if (!Put(PRO)) return;
  // The VAT account's period row.
  if (pro.PERIODISERT_BUDSJETT && invoice && (sum != 0 || old != 0))
    EnsurePeriode(proj, vatKonto, fak.AAR, fak.PERIODE, d, PeriodeMelding::Fakt_L);
}

}  // namespace tav::contracts
