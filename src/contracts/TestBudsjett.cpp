#include <string>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "contracts/integrity_run.h"
#include "platform/store/error.h"

namespace tav::contracts {

namespace st = tav::store;
using budget::SameKey;

namespace {

bool WalkEnded() {
  const int e = st::errorCode();
  return e == 0 || e == st::NoRecErr;
}

// A budget line for an account that a detail record uses; false when the
// run breaks off.
bool EnsureBudgetLine(IntegritetRun& run, const Str<8>& project, const Str<8>& konto) {
  BUD.OPPDRAG_NR = project;
  BUD.KONTO_NR = konto;
  BUD.get(BUD.BUDSJETT_KEY);
  if (st::errorCode() == 0) return true;
  BUD.clear();
  BUD.OPPDRAG_NR = project;
  BUD.KONTO_NR = konto;
  BUD.KONTO_TEKST = kIntegritetMarker;
  BUD.KTO_GRUPPE = budget::CalcKontoGruppe(konto.str());
  BUD.REG_DATO = budget::Today();
  BUD.REG_IDENT = budget::Ident();
  BUD.add();
  if (st::errorCode() != 0) return run.fail();
  run.correct("Legger til manglende Bud:Budsjett_2 kto: " + konto.str());
  return true;
}

std::string Tail(double old, double now) { return " fra kr. " + Kr(old) + " til kr. " + Kr(now); }

}  // namespace

// The budget lines' writes are in the step's transaction with the rest.
bool TestBudsjett(IntegritetRun& run) {
  const Str<8> project = run.pro.OPPDRAG_NR;
  if (!run.begin({&KON, &K_L, &F_L, &FOR, &BUD})) return false;

  // 1. A budget line for every account of the project's contract lines ...
  Str<8> last;
  last.clear();
  bool first = true;
  K_L.clear(-1);
  K_L.OPPDRAG_NR = project;
  K_L.setAt(K_L.KONTR_L_KEY2);
  for (K_L.next(); st::errorCode() == 0 && SameKey(K_L.OPPDRAG_NR, project); K_L.next()) {
    run.show(3, "Kontrollerer kontraktlinje-konto: " + K_L.KONTO_NR.str());
    if (!first && SameKey(K_L.KONTO_NR, last)) continue;
    first = false;
    last = K_L.KONTO_NR;
    if (!EnsureBudgetLine(run, project, K_L.KONTO_NR)) return false;
  }
  if (!WalkEnded()) return run.fail();
  // 2. ... and of its expected changes.
  first = true;
  FOR.clear(-1);
  FOR.OPPDRAG_NR = project;
  FOR.setAt(FOR.FORVENTET_KEY2);
  for (FOR.next(); st::errorCode() == 0 && SameKey(FOR.OPPDRAG_NR, project); FOR.next()) {
    run.show(3, "Kontrollerer Forventet: " + FOR.KONTO_NR.str());
    if (!first && SameKey(FOR.KONTO_NR, last)) continue;
    first = false;
    last = FOR.KONTO_NR;
    if (!EnsureBudgetLine(run, project, FOR.KONTO_NR)) return false;
  }
  if (!WalkEnded()) return run.fail();

  // 3. Each budget line's totals, and the project's.
  int64_t budsjett = 0, forventet = 0;
  BUD.clear(-1);
  BUD.OPPDRAG_NR = project;
  BUD.setAt(BUD.BUDSJETT_KEY);
  for (BUD.next(); st::errorCode() == 0 && SameKey(BUD.OPPDRAG_NR, project); BUD.next()) {
    const Str<8> konto = BUD.KONTO_NR;
    run.show(2, "Kontrollerer Budsjett: " + konto.str() + " - " + BUD.KONTO_TEKST.str());
    const double oldKontrakt = BUD.KONTRAKT, oldFakturert = BUD.FAKTURERT;
    const int32_t oldForventet = BUD.FORVENTET;
    const Str<1> oldGruppe = BUD.KTO_GRUPPE;

    // a. The expected changes on the account.
    int64_t fs = 0;
    FOR.clear(-1);
    FOR.OPPDRAG_NR = project;
    FOR.KONTO_NR = konto;
    FOR.setAt(FOR.FORVENTET_KEY2);
    for (FOR.next(); st::errorCode() == 0 && SameKey(FOR.OPPDRAG_NR, project) &&
                     SameKey(FOR.KONTO_NR, konto);
         FOR.next()) {
      run.show(3, "Kontrollerer Forventet: " + konto.str() + " - " + FOR.TEKST.str());
      fs += FOR.BELOP;
    }
    if (!WalkEnded()) return run.fail();
    if (fs != 0) BUD.FORVENTET = fs;

    // b. The invoice lines on the account.
    double fakturert = 0;
    run.show(3, "Kontrollerer fakturalinje-konto: " + konto.str());
    F_L.clear(-1);
    F_L.OPPDRAG_NR = project;
    F_L.KONTO_NR = konto;
    F_L.setAt(F_L.FAKT_L_KEY_2);
    for (F_L.next(); st::errorCode() == 0 && SameKey(F_L.OPPDRAG_NR, project) &&
                     SameKey(F_L.KONTO_NR, konto);
         F_L.next())
      fakturert += F_L.BELOP;
    if (!WalkEnded()) return run.fail();
    BUD.FAKTURERT = fakturert;

    // c. The contract lines on the account.
    double kontrakt = 0;
    run.show(3, "Kontrollerer kontraktlinje-konto: " + konto.str());
    K_L.clear(-1);
    K_L.OPPDRAG_NR = project;
    K_L.KONTO_NR = konto;
    K_L.setAt(K_L.KONTR_L_KEY2);
    for (K_L.next(); st::errorCode() == 0 && SameKey(K_L.OPPDRAG_NR, project) &&
                     SameKey(K_L.KONTO_NR, konto);
         K_L.next())
      kontrakt += K_L.BELOP;
    if (!WalkEnded()) return run.fail();
    BUD.KONTRAKT = kontrakt;

    // d. The automatic expected amount, from the totals just recomputed.
    if (fs == 0 && run.opt.kontrollForvent && BUD.FORV_ENDR) {
      run.show(4, "Kontrollerer forventet: " + konto.str());
      BUD.FORVENTET = budget::CalcForventet();
    }
    // e. The project.
    budsjett += BUD.BUDSJETT_2;
    forventet += BUD.FORVENTET;
    // f. The account group.
    if (run.opt.kontrollGruppe) {
      BUD.KTO_GRUPPE = budget::CalcKontoGruppe(konto.str());
      if (!(BUD.KTO_GRUPPE.raw() == oldGruppe.raw()))
        run.correct("Korrigerer Kontogruppe  kto: " + konto.str() + " fra gr. " + oldGruppe.str() +
                    " til gr. " + BUD.KTO_GRUPPE.str());
    }
    // g. The totals.
    if (Differs(oldKontrakt, BUD.KONTRAKT))
      run.correct("Korrigerer Bud:Kontrakt   kto: " + konto.str() + Tail(oldKontrakt, BUD.KONTRAKT));
    if (oldForventet != BUD.FORVENTET)
      run.correct("Korrigerer Bud:Forventet  kto: " + konto.str() +
                  Tail(oldForventet, BUD.FORVENTET));
    if (Differs(oldFakturert, BUD.FAKTURERT))
      run.correct("Korrigerer Bud:Fakturert  kto: " + konto.str() +
                  Tail(oldFakturert, BUD.FAKTURERT));
    // h.
    BUD.put();
    if (st::errorCode() != 0) return run.fail();
    run.show(4, "");
  }
  if (!WalkEnded()) return run.fail();
  run.pro.BUDSJETT = budsjett;
  run.pro.FORVENTET = forventet;
  return run.commit();
}

}  // namespace tav::contracts
