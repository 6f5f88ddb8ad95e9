#include <map>
#include <string>
#include <tuple>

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

std::string Upper(std::string_view cp) {
  std::string s(clipView(cp));
  for (auto& c : s) c = static_cast<char>(upperCp1252(static_cast<unsigned char>(c)));
  return s;
}

// (account, year, period) as the rows and invoices match them: the account
// as the key compares it, the year as text without trailing blanks.
using PeriodKey = std::tuple<std::string, std::string, int>;

}  // namespace

// Each row's invoiced amount is the sum of the project's invoice lines on
// its account whose invoice lies in the row's year and period. The sums are
// gathered in one walk of the invoice lines (in the order of the account
// key, as a walk per row would add them) instead of one walk per row.
bool TestBudsjett_Perioder(IntegritetRun& run) {
  const Str<8> project = run.pro.OPPDRAG_NR;
  if (!run.begin({&F_L, &B_P})) return false;

  std::map<int, std::pair<std::string, int>> invoicePeriod;
  FAK.clear(-1);
  FAK.OPPDRAG_NR = project;
  FAK.setAt(FAK.FAKT_KEY);
  for (FAK.next(); st::errorCode() == 0 && SameKey(FAK.OPPDRAG_NR, project); FAK.next())
    invoicePeriod[FAK.BILAG_NR] = {std::string(FAK.AAR.rawClip()), FAK.PERIODE.get()};
  if (!WalkEnded()) return run.fail();

  std::map<PeriodKey, double> sums;
  F_L.clear(-1);
  F_L.OPPDRAG_NR = project;
  F_L.setAt(F_L.FAKT_L_KEY_2);
  for (F_L.next(); st::errorCode() == 0 && SameKey(F_L.OPPDRAG_NR, project); F_L.next()) {
    auto at = invoicePeriod.find(F_L.BILAG_NR);
    if (at == invoicePeriod.end()) continue;
    sums[{Upper(F_L.KONTO_NR.raw()), at->second.first, at->second.second}] += F_L.BELOP;
  }
  if (!WalkEnded()) return run.fail();

  B_P.clear(-1);
  B_P.OPPDRAG_NR = project;
  B_P.setAt(B_P.BUDSJETT_PERIODER_KEY1);
  for (B_P.next(); st::errorCode() == 0 && SameKey(B_P.OPPDRAG_NR, project); B_P.next()) {
    const std::string konto = B_P.KONTO_NR.clip(), periode = N3(B_P.PERIODE.get());
    run.show(2, "Kontrollerer Budsjett_peroder konto nr: " + konto + " Periode: " + periode);
    const double old = B_P.FAKTURERT;
    auto at = sums.find({Upper(B_P.KONTO_NR.raw()), std::string(B_P.AAR.rawClip()),
                         B_P.PERIODE.get()});
    const double now = at == sums.end() ? 0.0 : at->second;
    B_P.FAKTURERT = now;
    if (Differs(old, now))
      run.correct("Korrigerer B_p:Fakturert konto: " + konto + " Periode: " + periode +
                  ", fra kr. " + Kr(old) + " til kr. " + Kr(now));
    B_P.put();
    if (st::errorCode() != 0) return run.fail();
    run.show(3, "Kontrollerer Budsjett periode-konto: " + B_P.KONTO_NR.str() + " Periode: " +
                    periode);
  }
  if (!WalkEnded()) return run.fail();
  return run.commit();
}

}  // namespace tav::contracts
