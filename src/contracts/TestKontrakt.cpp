/*
 * Brings a project's contracts and contract lines into agreement with their invoices. Missing
 * contracts are added first, so that the second walk, which goes contract by contract, also
 * reaches lines that had none. It relies on TestFaktura having run: the invoice sums in FAK and
 * the contract numbers in run.lines must already be corrected. The contract total ends up in
 * run.pro, which TestProsjekt writes.
 */
#include <map>
#include <string>
#include <tuple>

#include "budget/upkeep.h"
#include "contracts/integrity_run.h"
#include "platform/store/error.h"
#include "platform/text/picture.h"

namespace tav::contracts {

namespace st = tav::store;
using budget::SameKey;

namespace {
// Tells a walk that ran out of records, or met one past its range, from a read that failed.
bool WalkEnded() {
  const int e = st::errorCode();
  return e == 0 || e == st::NoRecErr;
}
}  // namespace

bool TestKontrakt(IntegritetRun& run) {
  const Str<8> project = run.pro.OPPDRAG_NR;

  // 1. A contract for every contract line whose contract is missing.
  int lastCreated = 0;
  K_L.clear(-1);
  K_L.OPPDRAG_NR = project;
  K_L.setAt(K_L.KONTR_L_KEY);
  for (K_L.next(); st::errorCode() == 0 && SameKey(K_L.OPPDRAG_NR, project); K_L.next()) {
    const int nr = K_L.KONTRAKT_NR;
    run.show(2, "Kontrollerer Kontr_L for farløse. Kontrakt: " + std::to_string(nr) + " Kto: " +
                    K_L.KONTO_NR.str());
    // Saves a lookup for further lines of a contract just added. With lines on contracts 3, 3 and
    // 4 and only 4 stored, the first adds 3, the second stops here and the third finds 4.
    if (nr == lastCreated) continue;
    KON.OPPDRAG_NR = project;
    KON.KONTRAKT_NR = nr;
    KON.get(KON.KONTR_KEY);
    if (st::errorCode() == 0) continue;
    // Empties the buffer after the failed lookup, so that the new contract carries only the fields
    // set below.
    KON.clear();
    KON.OPPDRAG_NR = project;
    KON.KONTRAKT_NR = nr;
    KON.TEKST = kIntegritetMarker;
    KON.REG_DATO = budget::Today();
    KON.REG_IDENT = budget::Ident();
    KON.add();
    if (st::errorCode() != 0) return run.fail();
    run.correct("Oppretter kontrakt:" + formatPicture("@n_4", nr));
    lastCreated = nr;
  }
  if (!WalkEnded()) return run.fail();

  // 2. The contracts' sums and invoiced amounts, the lines' invoiced amounts.
  // What the invoice lines hold per contract line.
  std::map<std::tuple<int, std::string, int>, double> invoicedOf;
  for (const InvoiceLine& l : run.lines) {
    run.show(4, "Kontrollerer fakturalinje-konto: " + l.konto.str() + " - Bilag nr: " +
                    std::to_string(l.bilag));
    // The change number is part of the key. Invoice lines of 400 and 100 on contract 3, one
    // account and change 2 give 500 there, while the contract's line for change 1 on that account
    // finds nothing and gets 0.
    invoicedOf[{l.kontrakt, l.key, l.endring}] += l.belop;
  }
  run.show(4, "");

  double kontrakt = 0;
  KON.clear(-1);
  KON.OPPDRAG_NR = project;
  KON.setAt(KON.KONTR_KEY);
  for (KON.next(); st::errorCode() == 0 && SameKey(KON.OPPDRAG_NR, project); KON.next()) {
    const int nr = KON.KONTRAKT_NR;
    // The record as read, kept for the comparisons below and for PutChanged, while KON takes the
    // new amounts.
    const dict::KontraktRecord read = KON;
    run.show(2, "Kontrollerer kontrakt: " + std::to_string(nr) + " - " + KON.TEKST.str());

    // a. Invoiced and retained: the contract's invoices (not compared).
    double fakturert = 0, innest = 0;
    FAK.clear(-1);
    FAK.OPPDRAG_NR = project;
    FAK.KONTRAKT_NR = nr;
    FAK.setAt(FAK.FAKT_KEY3);
    // The walk follows the contract within the project, so it must stop when either of them
    // changes.
    for (FAK.next(); st::errorCode() == 0 && SameKey(FAK.OPPDRAG_NR, project) &&
                     FAK.KONTRAKT_NR == nr;
         FAK.next()) {
      run.show(3, "Kontrollerer fakturert bilag: " + std::to_string(FAK.BILAG_NR.get()));
      fakturert += FAK.SUM;
      innest += FAK.INNEST;
    }
    if (!WalkEnded()) return run.fail();
    // These two amounts are replaced without an entry in the log, unlike the sum under c.
    if (Differs(read.FAKTURERT, fakturert)) KON.FAKTURERT = fakturert;
    if (Differs(read.INNEST, innest)) KON.INNEST = innest;

    // b. The lines.
    double sum = 0;
    K_L.clear(-1);
    K_L.OPPDRAG_NR = project;
    K_L.KONTRAKT_NR = nr;
    K_L.setAt(K_L.KONTR_L_KEY);
    for (K_L.next(); st::errorCode() == 0 && SameKey(K_L.OPPDRAG_NR, project) &&
                     K_L.KONTRAKT_NR == nr;
         K_L.next()) {
      const std::string endring =
          K_L.ENDRING ? " Endr. nr.: " + N3(K_L.ENDRING_NR.get()) : std::string();
      run.show(3, "Kontrollerer kontraktlinje-konto: " + K_L.KONTO_NR.str() + endring);
      const dict::Kontr_LRecord line = K_L;
      // The account goes through KeyText here as it did for the invoice lines; a different form of
      // the text would miss the entry and set the invoiced amount to 0.
      const auto at = invoicedOf.find({nr, KeyText(K_L.KONTO_NR.raw()), K_L.ENDRING_NR.get()});
      const double invoiced = at == invoicedOf.end() ? 0.0 : at->second;
      sum += K_L.BELOP;
      if (Differs(line.FAKTURERT, invoiced)) {
        run.correct("Korrigerer K_l:Fakturert Kontr.nr. " + std::to_string(nr) + " Kto: " +
                    K_L.KONTO_NR.str() + endring + " fra kr. " + Kr(line.FAKTURERT) +
                    " til kr. " + Kr(invoiced));
        K_L.FAKTURERT = invoiced;
      }
      if (!PutChanged(K_L, &line)) return run.fail();
    }
    if (!WalkEnded()) return run.fail();

    // c. The contract.
    if (Differs(read.SUM, sum)) {
      run.correct("Korrigerer Kon:Sum Kontr.nr. " + std::to_string(nr) + " fra kr. " +
                  Kr(read.SUM) + " til kr. " + Kr(sum));
      KON.SUM = sum;
    }
    // Taken after the correction, so the project's total is made of the sums the contracts end up
    // with.
    kontrakt += KON.SUM;
    if (!PutChanged(KON, &read)) return run.fail();
  }
  if (!WalkEnded()) return run.fail();
  run.pro.KONTRAKT = kontrakt;
  return true;
}

}  // namespace tav::contracts
