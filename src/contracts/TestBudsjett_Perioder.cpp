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
  std::map<PeriodKey, double> sums;
  for (const InvoiceLine& l : run.lines) {
    auto at = run.invoicePeriod.find(l.bilag);
    if (at == run.invoicePeriod.end()) continue;
    sums[{l.key, at->second.first, at->second.second}] += l.belop;
  }

  B_P.clear(-1);
  B_P.OPPDRAG_NR = project;
  B_P.setAt(B_P.BUDSJETT_PERIODER_KEY1);
  for (B_P.next(); st::errorCode() == 0 && SameKey(B_P.OPPDRAG_NR, project); B_P.next()) {
    const std::string konto = B_P.KONTO_NR.clip(), periode = N3(B_P.PERIODE.get());
    run.show(2, "Kontrollerer Budsjett_peroder konto nr: " + konto + " Periode: " + periode);
    const dict::Budsjett_PerioderRecord read = B_P;
    auto at = sums.find({KeyText(B_P.KONTO_NR.raw()), std::string(B_P.AAR.rawClip()),
                         B_P.PERIODE.get()});
    const double now = at == sums.end() ? 0.0 : at->second;
    if (Differs(read.FAKTURERT, now)) {
      run.correct("Korrigerer B_p:Fakturert konto: " + konto + " Periode: " + periode +
                  ", fra kr. " + Kr(read.FAKTURERT) + " til kr. " + Kr(now));
      B_P.FAKTURERT = now;
    }
    if (!PutChanged(B_P, &read)) return run.fail();
    run.show(3, "Kontrollerer Budsjett periode-konto: " + B_P.KONTO_NR.str() + " Periode: " +
                    periode);
  }
  if (!WalkEnded()) return run.fail();
  return true;
}

}  // namespace tav::contracts
