#include <map>
#include <string>
#include <type_traits>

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
  // A record without an account is a form's numbered record not yet saved
  // (or left by a station that died with its form open): no budget line is
  // made for it, and it is left where it is, since its form may be open now.
  if (konto.rawClip().empty()) return true;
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

// The project's three automatic VAT budget lines, recomputed from its
// budget lines as stored (which carries their change into the stored
// project). False when a read or write failed.
// A VAT line whose sum its fields cannot hold keeps what it has and is
// logged; the other types still run.
bool UpdateMvaLines(IntegritetRun& run, const Str<8>& project) {
  for (std::string_view type : {budget::kMvaInn, budget::kMvaUt, budget::kInvAvg}) {
    budget::ResetUpkeep();
    budget::UpdateMvaBudsjett(type, budget::KontoForType(run.pro, type), project.clip());
    const budget::UpkeepState& u = budget::Upkeep();
    if (!u.failed) continue;
    if (u.refusedTotal.empty()) return false;
    run.cannotStore(u.refusedTotal, u.refusedValue);
  }
  budget::ResetUpkeep();
  return true;
}

// The approved and expected totals of the project's budget lines.
bool SumLines(const Str<8>& project, int64_t& budsjett, int64_t& forventet) {
  budsjett = forventet = 0;
  BUD.clear(-1);
  BUD.OPPDRAG_NR = project;
  BUD.setAt(BUD.BUDSJETT_KEY);
  for (BUD.next(); st::errorCode() == 0 && SameKey(BUD.OPPDRAG_NR, project); BUD.next()) {
    budsjett += BUD.BUDSJETT_2;
    forventet += BUD.FORVENTET;
  }
  return WalkEnded();
}

std::string Tail(double old, double now) { return " fra kr. " + Kr(old) + " til kr. " + Kr(now); }

}  // namespace

bool TestBudsjett(IntegritetRun& run) {
  const Str<8> project = run.pro.OPPDRAG_NR;

  // What the expected changes, invoice lines and contract lines hold per
  // account, gathered on the walks below.
  std::map<std::string, int64_t> expectedOf;
  std::map<std::string, double> invoicedOf, contractedOf;
  for (const InvoiceLine& l : run.lines) invoicedOf[l.key] += l.belop;

  // 1. A budget line for every account of the project's contract lines ...
  Str<8> last;
  last.clear();
  bool first = true;
  K_L.clear(-1);
  K_L.OPPDRAG_NR = project;
  K_L.setAt(K_L.KONTR_L_KEY2);
  for (K_L.next(); st::errorCode() == 0 && SameKey(K_L.OPPDRAG_NR, project); K_L.next()) {
    run.show(3, "Kontrollerer kontraktlinje-konto: " + K_L.KONTO_NR.str());
    contractedOf[KeyText(K_L.KONTO_NR.raw())] += K_L.BELOP;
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
    run.show(3, "Kontrollerer Forventet: " + FOR.KONTO_NR.str() + " - " + FOR.TEKST.str());
    expectedOf[KeyText(FOR.KONTO_NR.raw())] += FOR.BELOP;
    if (!first && SameKey(FOR.KONTO_NR, last)) continue;
    first = false;
    last = FOR.KONTO_NR;
    if (!EnsureBudgetLine(run, project, FOR.KONTO_NR)) return false;
  }
  if (!WalkEnded()) return run.fail();

  // 3. Each budget line's totals, and the project's.
  auto sumOf = [](const auto& m, const std::string& k) {
    const auto at = m.find(k);
    return at == m.end() ? typename std::decay_t<decltype(m)>::mapped_type{} : at->second;
  };

  int64_t budsjett = 0, forventet = 0;
  bool forventetCorrected = false;
  BUD.clear(-1);
  BUD.OPPDRAG_NR = project;
  BUD.setAt(BUD.BUDSJETT_KEY);
  for (BUD.next(); st::errorCode() == 0 && SameKey(BUD.OPPDRAG_NR, project); BUD.next()) {
    const Str<8> konto = BUD.KONTO_NR;
    const dict::BudsjettRecord read = BUD;
    run.show(2, "Kontrollerer Budsjett: " + konto.str() + " - " + BUD.KONTO_TEKST.str());
    const double oldKontrakt = BUD.KONTRAKT, oldFakturert = BUD.FAKTURERT;
    const int32_t oldForventet = BUD.FORVENTET;
    const Str<1> oldGruppe = BUD.KTO_GRUPPE;

    const std::string key = KeyText(konto.raw());
    // a. The expected changes on the account.
    const int64_t fs = sumOf(expectedOf, key);
    if (fs != 0) run.store(BUD.FORVENTET, fs, "Bud:Forventet  kto: " + konto.str());
    // b. The invoice lines on the account.
    run.show(3, "Kontrollerer fakturalinje-konto: " + konto.str());
    const double fakturert = sumOf(invoicedOf, key);
    if (Differs(oldFakturert, fakturert)) BUD.FAKTURERT = fakturert;
    // c. The contract lines on the account.
    run.show(3, "Kontrollerer kontraktlinje-konto: " + konto.str());
    const double kontrakt = sumOf(contractedOf, key);
    if (Differs(oldKontrakt, kontrakt)) BUD.KONTRAKT = kontrakt;

    // d. The automatic expected amount, from the totals just recomputed.
    if (fs == 0 && run.opt.kontrollForvent && BUD.FORV_ENDR) {
      run.show(4, "Kontrollerer forventet: " + konto.str());
      run.store(BUD.FORVENTET, budget::CalcForventet(), "Bud:Forventet  kto: " + konto.str());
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
    if (oldForventet != BUD.FORVENTET) {
      forventetCorrected = true;
      run.correct("Korrigerer Bud:Forventet  kto: " + konto.str() +
                  Tail(oldForventet, BUD.FORVENTET));
    }
    if (Differs(oldFakturert, BUD.FAKTURERT))
      run.correct("Korrigerer Bud:Fakturert  kto: " + konto.str() +
                  Tail(oldFakturert, BUD.FAKTURERT));
    // h.
    if (!PutChanged(BUD, &read)) return run.fail();
    run.show(4, "");
  }
  if (!WalkEnded()) return run.fail();
  if (forventetCorrected) {
    // The automatic VAT budget lines count the expected amounts as just
    // corrected; the project's totals are then those of the lines as they
    // now stand, the VAT lines included.
    if (!UpdateMvaLines(run, project)) return run.fail();
    if (!SumLines(project, budsjett, forventet)) return run.fail();
    run.projectWritten = true;
  }
  // A project sum past what its field holds leaves the stored total: as
  // read, or as the VAT lines' upkeep just left it.
  const bool budsjettFits = LongFits(budsjett), forventetFits = LongFits(forventet);
  if ((!budsjettFits || !forventetFits) && run.projectWritten) {
    PRO.OPPDRAG_NR = project;
    PRO.get(PRO.PROSJEKT_KEY);
    if (st::errorCode() != 0) return run.fail();
  }
  if (budsjettFits) {
    run.pro.BUDSJETT = budsjett;
  } else {
    if (run.projectWritten) run.pro.BUDSJETT = PRO.BUDSJETT.get();
    run.cannotStore("Pro:Budsjett", static_cast<double>(budsjett));
  }
  if (forventetFits) {
    run.pro.FORVENTET = forventet;
  } else {
    if (run.projectWritten) run.pro.FORVENTET = PRO.FORVENTET.get();
    run.cannotStore("Pro:Forventet", static_cast<double>(forventet));
  }
  return true;
}

}  // namespace tav::contracts
