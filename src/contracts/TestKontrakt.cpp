#include <string>

#include "budget/upkeep.h"
#include "contracts/integrity_run.h"
#include "platform/store/error.h"
#include "platform/text/picture.h"

namespace tav::contracts {

namespace st = tav::store;
using budget::SameKey;

namespace {
bool WalkEnded() {
  const int e = st::errorCode();
  return e == 0 || e == st::NoRecErr;
}
}  // namespace

bool TestKontrakt(IntegritetRun& run) {
  const Str<8> project = run.pro.OPPDRAG_NR;
  if (!run.begin({&KON, &K_L, &F_L})) return false;

  // 1. A contract for every contract line whose contract is missing.
  int lastCreated = 0;
  K_L.clear(-1);
  K_L.OPPDRAG_NR = project;
  K_L.setAt(K_L.KONTR_L_KEY);
  for (K_L.next(); st::errorCode() == 0 && SameKey(K_L.OPPDRAG_NR, project); K_L.next()) {
    const int nr = K_L.KONTRAKT_NR;
    run.show(2, "Kontrollerer Kontr_L for farløse. Kontrakt: " + std::to_string(nr) + " Kto: " +
                    K_L.KONTO_NR.str());
    if (nr == lastCreated) continue;
    KON.OPPDRAG_NR = project;
    KON.KONTRAKT_NR = nr;
    KON.get(KON.KONTR_KEY);
    if (st::errorCode() == 0) continue;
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
  double kontrakt = 0;
  KON.clear(-1);
  KON.OPPDRAG_NR = project;
  KON.setAt(KON.KONTR_KEY);
  for (KON.next(); st::errorCode() == 0 && SameKey(KON.OPPDRAG_NR, project); KON.next()) {
    const int nr = KON.KONTRAKT_NR;
    run.show(2, "Kontrollerer kontrakt: " + std::to_string(nr) + " - " + KON.TEKST.str());
    const double oldSum = KON.SUM;

    // a. Invoiced and retained: the contract's invoices (not compared).
    double fakturert = 0, innest = 0;
    FAK.clear(-1);
    FAK.OPPDRAG_NR = project;
    FAK.KONTRAKT_NR = nr;
    FAK.setAt(FAK.FAKT_KEY3);
    for (FAK.next(); st::errorCode() == 0 && SameKey(FAK.OPPDRAG_NR, project) &&
                     FAK.KONTRAKT_NR == nr;
         FAK.next()) {
      run.show(3, "Kontrollerer fakturert bilag: " + std::to_string(FAK.BILAG_NR.get()));
      fakturert += FAK.SUM;
      innest += FAK.INNEST;
    }
    if (!WalkEnded()) return run.fail();
    KON.FAKTURERT = fakturert;
    KON.INNEST = innest;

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
      const double old = K_L.FAKTURERT;
      double invoiced = 0;
      F_L.clear(-1);
      F_L.OPPDRAG_NR = project;
      F_L.KONTRAKT_NR = nr;
      F_L.KONTO_NR = K_L.KONTO_NR;
      F_L.ENDRING_NR = K_L.ENDRING_NR.get();
      F_L.setAt(F_L.FAKT_L_KEY_3);
      for (F_L.next(); st::errorCode() == 0 && SameKey(F_L.OPPDRAG_NR, project) &&
                       F_L.KONTRAKT_NR == nr && SameKey(F_L.KONTO_NR, K_L.KONTO_NR) &&
                       F_L.ENDRING_NR == K_L.ENDRING_NR;
           F_L.next()) {
        run.show(4, "Kontrollerer fakturalinje-konto: " + F_L.KONTO_NR.str() + " - Bilag nr: " +
                        std::to_string(F_L.BILAG_NR.get()));
        invoiced += F_L.BELOP;
      }
      if (!WalkEnded()) return run.fail();
      K_L.FAKTURERT = invoiced;
      sum += K_L.BELOP;
      if (Differs(old, invoiced))
        run.correct("Korrigerer K_l:Fakturert Kontr.nr. " + std::to_string(nr) + " Kto: " +
                    K_L.KONTO_NR.str() + endring + " fra kr. " + Kr(old) + " til kr. " +
                    Kr(invoiced));
      K_L.put();
      if (st::errorCode() != 0) return run.fail();
    }
    if (!WalkEnded()) return run.fail();
    run.show(4, "");

    // c. The contract.
    KON.SUM = sum;
    kontrakt += sum;
    if (Differs(oldSum, sum))
      run.correct("Korrigerer Kon:Sum Kontr.nr. " + std::to_string(nr) + " fra kr. " + Kr(oldSum) +
                  " til kr. " + Kr(sum));
    KON.put();
    if (st::errorCode() != 0) return run.fail();
  }
  if (!WalkEnded()) return run.fail();
  run.pro.KONTRAKT = kontrakt;
  return run.commit();
}

}  // namespace tav::contracts
