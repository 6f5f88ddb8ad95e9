/*
 * Rebuilds a project's invoices from its invoice lines. The lines are loaded into run.lines,
 * missing invoices are added, and a walk of the invoices beside the lines then corrects sums and
 * contract numbers and fills run.invoicePeriod. TestKontrakt, TestBudsjett and
 * TestBudsjett_Perioder work from what is gathered here, so this step has to run before them.
 */
#include <set>
#include <string>

#include "budget/budget.h"
#include "budget/upkeep.h"
#include "contracts/integrity_run.h"
#include "platform/store/error.h"
#include "platform/text/date.h"

namespace tav::contracts {

namespace st = tav::store;
using budget::SameKey;

namespace {

// A walk stops with code 0 at another project's record and with NoRecErr at the end of the file;
// other codes mean that the read failed.
bool WalkEnded() {
  const int e = st::errorCode();
  return e == 0 || e == st::NoRecErr;
}

// The period row of an invoice line for its invoice in FAK. A missing row is
// added with zero amounts; TestBudsjett_Perioder gives it its invoiced amount.
void EnsurePeriodRow(IntegritetRun& run, const InvoiceLine& l) {
  // Project, year and period come from FAK, so the line's invoice must be the current record
  // there.
  B_P.clear();
  B_P.OPPDRAG_NR = FAK.OPPDRAG_NR;
  B_P.KONTO_NR = l.konto;
  B_P.AAR = FAK.AAR;
  B_P.PERIODE = FAK.PERIODE.get();
  B_P.get(B_P.BUDSJETT_PERIODER_KEY1);
  if (st::errorCode() == 0) return;
  run.correct("Legger til manglende B_p:Fakturert: " + l.konto.str());
  B_P.clear();
  B_P.OPPDRAG_NR = FAK.OPPDRAG_NR;
  B_P.KONTO_NR = l.konto;
  B_P.AAR = FAK.AAR;
  B_P.PERIODE = FAK.PERIODE.get();
  B_P.add();  // its failure does not break the run off
}

}  // namespace

bool TestFaktura(IntegritetRun& run) {
  const Str<8> project = run.pro.OPPDRAG_NR;

  // The project's invoice lines, read once for every step of the project.
  run.lines.clear();
  // Entries are keyed by voucher number alone, so those of a project tested earlier could be taken
  // for this one's.
  run.invoicePeriod.clear();
  F_L.clear(-1);
  F_L.OPPDRAG_NR = project;
  F_L.setAt(F_L.FAKT_L_KEY);
  for (F_L.next(); st::errorCode() == 0 && SameKey(F_L.OPPDRAG_NR, project); F_L.next()) {
    InvoiceLine l;
    l.bilag = F_L.BILAG_NR;
    l.kontrakt = F_L.KONTRAKT_NR;
    l.endring = F_L.ENDRING_NR;
    l.konto = F_L.KONTO_NR;
    l.key = KeyText(F_L.KONTO_NR.raw());
    l.belop = F_L.BELOP;
    // Kept so that step 2 can fetch this very record again and write it.
    l.at = F_L.position();
    run.lines.push_back(l);
  }
  if (!WalkEnded()) return run.fail();

  // 1. An invoice for every invoice line whose invoice is missing.
  std::set<int> invoices;
  FAK.clear(-1);
  FAK.OPPDRAG_NR = project;
  FAK.setAt(FAK.FAKT_KEY);
  for (FAK.next(); st::errorCode() == 0 && SameKey(FAK.OPPDRAG_NR, project); FAK.next())
    invoices.insert(FAK.BILAG_NR);
  if (!WalkEnded()) return run.fail();
  int lastCreated = 0;
  for (const InvoiceLine& l : run.lines) {
    run.show(2, "Kontrollerer Fakt_L for farløse. Bilag: " + std::to_string(l.bilag) +
                    " Konto: " + l.konto.str());
    // With lines on vouchers 12, 12 and 15 and only invoice 15 stored, the first line creates
    // invoice 12, the second is skipped and the third finds its invoice.
    if (l.bilag == lastCreated || invoices.count(l.bilag)) continue;
    FAK.clear();
    FAK.OPPDRAG_NR = project;
    FAK.BILAG_NR = l.bilag;
    FAK.TEKST = kIntegritetMarker;
    FAK.REG_DATO = budget::Today();
    FAK.REG_IDENT = budget::Ident();
    if (run.opt.kontrollerPeriode) {
      FAK.AAR = std::to_string(tav::Year(budget::Today()));
      FAK.PERIODE = budget::CalcPeriodeNr(run.pro.ANTALL_PERIODER, budget::Today());
    }
    FAK.add();
    if (st::errorCode() != 0) return run.fail();
    run.correct("Oppretter faktura" + std::to_string(l.bilag));
    lastCreated = l.bilag;
    invoices.insert(l.bilag);
  }

  // 2. The invoices' sums, the lines' contract numbers and the project's
  // totals. The invoices and the lines lie in the same order (voucher).
  double faktura = 0, innest = 0;
  size_t next = 0;
  FAK.clear(-1);
  FAK.OPPDRAG_NR = project;
  FAK.setAt(FAK.FAKT_KEY);
  for (FAK.next(); st::errorCode() == 0 && SameKey(FAK.OPPDRAG_NR, project); FAK.next()) {
    const int bilag = FAK.BILAG_NR;
    const dict::FakturaRecord read = FAK;
    run.show(2, "Kontrollerer faktura: " + std::to_string(bilag) + " - " + FAK.TEKST.str());
    run.invoicePeriod[bilag] = {std::string(FAK.AAR.rawClip()), FAK.PERIODE.get()};
    double sum = 0;
    while (next < run.lines.size() && run.lines[next].bilag < bilag) ++next;
    for (; next < run.lines.size() && run.lines[next].bilag == bilag; ++next) {
      InvoiceLine& l = run.lines[next];
      run.show(3, "Kontrollerer fakturalinje-konto: " + l.konto.str());
      if (l.kontrakt != FAK.KONTRAKT_NR) {
        F_L.reget(l.at);
        if (st::errorCode() != 0) return run.fail();
        F_L.KONTRAKT_NR = FAK.KONTRAKT_NR.get();
        F_L.putRead();
        if (st::errorCode() != 0) return run.fail();
        // The copy must follow the record, since TestKontrakt groups the invoiced amounts by it.
        l.kontrakt = FAK.KONTRAKT_NR;
      }
      if (run.opt.kontrollerPeriode) EnsurePeriodRow(run, l);
      sum += l.belop;
    }
    if (Differs(read.SUM, sum)) {
      run.correct("Korrigerer Fak:Sum Bilag:" + std::to_string(bilag) + " fra kr. " +
                  Kr(read.SUM) + " til kr. " + Kr(sum));
      FAK.SUM = sum;
    }
    // Adds the amount the invoice ends up with: the stored one where Differs saw no difference,
    // else the new sum.
    faktura += FAK.SUM;
    innest += FAK.INNEST;
    if (!PutChanged(FAK, &read)) return run.fail();
  }
  if (!WalkEnded()) return run.fail();
  run.pro.FAKTURA = faktura;
  run.pro.INNESTAAENDE = innest;
  return true;
}

}  // namespace tav::contracts
