#include <cmath>
#include <string>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "contracts/contracts.h"
#include "dictionary/open.h"

namespace tav::contracts {

using namespace tav::budget;

namespace {
// The invoice lines booked on the contract line of (project, contract,
// account, change 0): their sum, and whether there are any.
bool Invoiced(const Str<8>& proj, int kontraktNr, const Str<8>& konto, double& sum) {
  sum = 0;
  bool any = false;
  F_L.clear(-1);
  F_L.OPPDRAG_NR = proj;
  F_L.KONTRAKT_NR = kontraktNr;
  F_L.KONTO_NR = konto;
  F_L.ENDRING_NR = 0;
  F_L.setAt(F_L.FAKT_L_KEY_3);
  while (Next(F_L) && SameKey(F_L.OPPDRAG_NR, proj) && F_L.KONTRAKT_NR == kontraktNr &&
         SameKey(F_L.KONTO_NR, konto) && F_L.ENDRING_NR == 0) {
    sum += F_L.BELOP;
    any = true;
  }
  return any;
}
}  // namespace

// The VAT line is recomputed from all of the contract's ordinary lines, each
// line's VAT rounded to 0.01 before it is added. A VAT budget line created
// here carries the truncated sum as its approved budget, and that budget is
// counted in PRO:BUDSJETT like any other line's.
//
// The VAT line is also the line the invoices' VAT lines of this type are
// booked on. While such invoice lines exist it is kept, at 0, like any
// contract line with invoice lines: deleting it would leave them without the
// line that carries their invoiced amount, and stop their upkeep. A VAT line
// that is added takes up the invoiced amount of invoice lines already booked
// on its key.
void UpdateMvaKontrakt(std::string_view project, std::string_view type, std::string_view konto,
                       int kontraktNr) {
  if (UpkeepFailed()) return;
  dict::OpenFiles files{dict::File_Budsjett, dict::File_Kontr_L, dict::File_Kontrakt,
                        dict::File_Prosjekt};
  PRO.OPPDRAG_NR = project;
  if (!Probe(PRO, PRO.PROSJEKT_KEY)) {
    if (!UpkeepFailed()) Say("Kan ikke lese prosjektpost!");
    return;
  }
  if (!PRO.AUTO_AVG_KONTR) return;
  if (clipView(konto).empty()) {
    Say("Konto for " + std::string(type) + " er IKKE registrert!");
    return;
  }
  const dict::ProsjektRecord pro = PRO;
  KeepBuffer keepLine(K_L), keepBudget(BUD), keepInvoiceLine(F_L);
  Str<8> proj, vatKonto;
  proj = project;
  vatKonto = konto;

  // Sum.
  double sum = 0;
  K_L.clear(-1);
  K_L.OPPDRAG_NR = proj;
  K_L.KONTRAKT_NR = kontraktNr;
  K_L.setAt(K_L.KONTR_L_KEY);
  while (Next(K_L) && SameKey(K_L.OPPDRAG_NR, proj) && K_L.KONTRAKT_NR == kontraktNr) {
    if (IsMvaKonto(pro, K_L.KONTO_NR)) continue;
    BUD.OPPDRAG_NR = K_L.OPPDRAG_NR;
    BUD.KONTO_NR = K_L.KONTO_NR;
    if (!Probe(BUD, BUD.BUDSJETT_KEY) || !FeedsType(BUD, type)) continue;
    sum += MvaShare(type, K_L.BELOP, BUD.AVG_MVA_SATS, BUD.ANDEL_MVA_UT);
  }
  if (UpkeepFailed()) return;

  // The VAT line.
  K_L.clear();
  K_L.OPPDRAG_NR = proj;
  K_L.KONTRAKT_NR = kontraktNr;
  K_L.KONTO_NR = vatKonto;
  K_L.ENDRING_NR = 0;
  const bool found = Probe(K_L, K_L.KONTR_L_KEY);
  if (UpkeepFailed()) return;
  const double old = found ? K_L.BELOP.get() : 0.0;
  double invoiced = 0;
  const bool booked = Invoiced(proj, kontraktNr, vatKonto, invoiced);
  if (UpkeepFailed()) return;
  if (!found) {
    if (sum != 0) {
      K_L.clear();
      K_L.OPPDRAG_NR = proj;
      K_L.KONTRAKT_NR = kontraktNr;
      K_L.KONTO_NR = vatKonto;
      K_L.BELOP = sum;
      K_L.FAKTURERT = invoiced;
      if (!Append(K_L)) return;
    }
  } else {
    K_L.OPPDRAG_NR = proj;
    K_L.KONTRAKT_NR = kontraktNr;
    K_L.KONTO_NR = vatKonto;
    K_L.ENDRING_NR = 0;
    if (!Fetch(K_L, K_L.KONTR_L_KEY)) return;
    if (sum != 0 || booked) {
      K_L.BELOP = sum;
      if (!Put(K_L)) return;
    } else if (!Erase(K_L)) {
      return;
    }
  }
  const double d = sum - old;

  // The contract.
  KON.clear();
  KON.OPPDRAG_NR = proj;
  KON.KONTRAKT_NR = kontraktNr;
  if (Probe(KON, KON.KONTR_KEY)) {
    KON.SUM += d;
    if (!Put(KON)) return;
  }
  if (UpkeepFailed()) return;

  // The VAT budget line.
  int32_t created = 0;
  BUD.clear();
  BUD.OPPDRAG_NR = proj;
  BUD.KONTO_NR = vatKonto;
  if (Probe(BUD, BUD.BUDSJETT_KEY)) {
    BUD.KONTRAKT += d;
    if (!Put(BUD)) return;
  } else {
    if (UpkeepFailed()) return;
    const int32_t today = Today();
    BUD.clear();
    BUD.OPPDRAG_NR = proj;
    BUD.KONTO_NR = vatKonto;
    BUD.KTO_GRUPPE = "4";
    BUD.KONTO_TEKST = "Opprettet " + std::string(clipView(type)) + " Konto!";
    if (!StoreLong(BUD.BUDSJETT_2, sum, TotalName("Bud:Budsjett_2", BUD.KONTO_NR))) return;
    BUD.KONTRAKT = sum;
    BUD.GODKJ_DATO_2 = today;
    BUD.REG_DATO = today;
    if (!Append(BUD)) return;
    created = BUD.BUDSJETT_2;
  }

  // The project.
  PRO.OPPDRAG_NR = proj;
  if (!Fetch(PRO, PRO.PROSJEKT_KEY)) return;
  PRO.KONTRAKT += d;
  if (!AddLong(PRO.BUDSJETT, created, "Pro:Budsjett")) return;
  Put(PRO);
}

}  // namespace tav::contracts
