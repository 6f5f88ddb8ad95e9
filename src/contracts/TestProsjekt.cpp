#include "contracts/integrity_run.h"
#include "dictionary/globals.h"
#include "platform/store/error.h"

namespace tav::contracts {

namespace st = tav::store;

// One project, the one in the Prosjekt buffer. A project without its
// assignment, or a finished one when only unfinished are asked for, is
// skipped without a word.
bool TestProsjekt(IntegritetRun& run) {
  run.corrections = 0;
  run.unstorable = 0;
  OPP.OPPDRAG_NR = PRO.OPPDRAG_NR;
  OPP.get(OPP.OPPDRAG_KEY1);
  if (st::errorCode() != 0) return true;
  if (dict::GLO_IKKEAVSLUTTET && OPP.FERDIG_DATO != 0) return true;

  run.show(1, "Oppdrag: " + PRO.OPPDRAG_NR.str() + " - " + OPP.STED.clip() + ", " + OPP.SAK.str());
  run.write("Oppdrag nr.: " + OPP.OPPDRAG_NR.str());
  run.write("- " + OPP.STED.str());
  run.write("- " + OPP.SAK.str());

  st::begin({&PRO, &FIN, &FAK, &F_L, &B_P, &KON, &K_L, &FOR, &BUD}, 1);
  if (st::errorCode() != 0) return run.fail();
  // Read, compared and corrected inside one transaction: the project as the
  // walk read it may be older than what other stations saved since.
  PRO.get(PRO.PROSJEKT_KEY);
  if (st::errorCode() == st::RecNotFoundErr) {
    st::rollback();
    return true;
  }
  if (st::errorCode() != 0) return run.fail();
  run.pro = PRO;
  run.projectWritten = false;
  const dict::ProsjektRecord old = PRO;
  if (!TestFinans(run) || !TestFaktura(run) || !TestKontrakt(run) || !TestBudsjett(run))
    return false;
  if (run.opt.kontrollerPeriode && !TestBudsjett_Perioder(run)) return false;

  auto& pro = run.pro;
  if (old.FINANSIERT != pro.FINANSIERT)
    run.correct("Korrigerer Pro:Finansiert fra kr. " + Kr14B(old.FINANSIERT) + " til kr. " +
                Kr14B(pro.FINANSIERT));
  if (Differs(old.KONTRAKT, pro.KONTRAKT))
    run.correct("Korrigerer Pro:Kontrakt fra   kr. " + Kr15_2B(old.KONTRAKT) + " til kr. " +
                Kr15_2B(pro.KONTRAKT));
  else
    pro.KONTRAKT = old.KONTRAKT.get();
  if (old.FORVENTET != pro.FORVENTET)
    run.correct("Korrigerer Pro:Forventet fra  kr. " + Kr14B(old.FORVENTET) + " til kr. " +
                Kr14B(pro.FORVENTET));
  if (Differs(old.FAKTURA, pro.FAKTURA))
    run.correct("Korrigerer Pro:Faktura fra    kr. " + Kr15_2B(old.FAKTURA) + " til kr. " +
                Kr15_2B(pro.FAKTURA));
  else
    pro.FAKTURA = old.FAKTURA.get();
  if (!Differs(old.INNESTAAENDE, pro.INNESTAAENDE)) pro.INNESTAAENDE = old.INNESTAAENDE.get();
  if (old.BUDSJETT != pro.BUDSJETT)
    run.correct("Korrigerer Pro:Budsjett fra   kr. " + Kr14B(old.BUDSJETT) + " til kr. " +
                Kr14B(pro.BUDSJETT));

  // The project record is written when it changed; its write is not one
  // that breaks the run off. Compared with what is stored now: a step may
  // have written it since it was read.
  dict::ProsjektRecord stored = old;
  if (run.projectWritten) {
    PRO.get(PRO.PROSJEKT_KEY);
    if (st::errorCode() == 0) stored = PRO;
  }
  static_cast<dict::ProsjektRecord&>(PRO) = pro;
  PutChanged(PRO, &stored);
  st::commit();
  if (st::errorCode() != 0) return run.fail();
  if (run.corrections == 0 && run.unstorable == 0) run.write("Alt var i orden!");
  std::string separator;
  for (int i = 0; i < 56; ++i) separator += "- ";
  run.write(separator + "-");
  return true;
}

}  // namespace tav::contracts
