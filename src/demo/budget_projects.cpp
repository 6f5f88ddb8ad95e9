/*
 * Writes each project of kKinds with its assignment straight to the files, then puts the four
 * lines of kLinjer through SaveBudsjett, one at a time, and for the periodised project makes the
 * periods as well. The steps hand records on through the shared file buffers (OPP, PRO, FIN, BUD).
 * While it runs, the budget code's date is fixed and message boxes are answered by QuietMessages.
 * A refused write travels as a Failure to WriteBudgetProjects, which turns it into the error text.
 */
#include "demo/budget_projects.h"

#include <vector>

#include "budget/budget.h"
#include "budget/save.h"
#include "budget/upkeep.h"
#include "demo/generator.h"
#include "demo/vocabulary.h"
#include "dictionary/files.h"
#include "dictionary/globals.h"
#include "dictionary/messages.h"
#include "dictionary/open.h"
#include "platform/store/error.h"
#include "platform/text/date.h"

namespace tav::demo {

namespace {

using namespace tav::dict;

struct Kind {
  const char* nr;
  const char* sted;
  const char* sak;
  bool kostra, periodised, reserve;
};

// Numbers far above what the generated projects of a year reach.
const Kind kKinds[] = {
    {"25901001", "Kommunehuset", "Ombygging av kontorfløy (KOSTRA)", true, false, false},
    {"25902001", "Lia skole", "Nytt tak, periodisert budsjett", false, true, false},
    {"25903001", "Haugen sykehjem", "Nye bad, reserve beregnes automatisk", false, false, true},
};

struct Linje {
  const char* konto;
  const char* tekst;
  int32_t budsjett;
};
const Linje kLinjer[] = {
    {"11", "Rigg og drift", 480000},
    {"21", "Grunn og fundamenter", 900000},
    {"22", "Bæresystemer", 1320000},
    {"23", "Yttervegger", 720000},
};
// The lines add up to 3420000 in the first budget and 3564000 in the second, so the financing
// exceeds both and the reserve project has 236000 over its second budget.
constexpr int32_t kFinansiert = 3800000;
const char* const kReserve = "91";

// Lets the save routines run with nobody at the screen: a question gets its default button, and a
// halt becomes a Failure that WriteBudgetProjects catches.
struct QuietMessages : MessageService {
  int message(const std::string&, const std::string&, Icon, int, int defaultButton) override {
    return defaultButton;
  }
  [[noreturn]] void halt(const std::string& m) override { throw Failure{m}; }
};

void addProject(const Kind& k) {
  const int32_t today = DemoToday();
  OPP.clear();
  Put(OPP.OPPDRAG_NR, k.nr);
  Put(OPP.STED, k.sted);
  Put(OPP.SAK, k.sak);
  OPP.MOTTATT_DATO = today - 400;
  OPP.add();
  Check(OPP, "add");
  PRO.clear();
  Put(PRO.OPPDRAG_NR, k.nr);
  Put(PRO.PROSJEKTLEDER, "VEVOZU");
  PRO.SATS_MVA = 25.0;
  // This year, twelve periods: the line's amounts divide evenly over them.
  PRO.PLANLEGGING_STARTER = Date(1, 1, Year(today));
  PRO.GJENNOMF_STARTER = Date(3, 1, Year(today));
  PRO.GJENNOMF_AVSLUTTES = Date(12, 31, Year(today));
  PRO.STATUSRAPPORT = 1;
  Put(PRO.STAT_BETEGN, "Bruttoareal");
  PRO.STAT_MENGDE = 1200;
  Put(PRO.STAT_ENHET, "m²");
  if (k.kostra) {
    const KostraAccount& a = KostraAccounts()[0];
    PRO.KOSTRA = 1;
    Put(PRO.ANSVAR, a.ansvar);
    Put(PRO.TJENESTE, a.tjeneste);
    Put(PRO.ART, a.art);
  }
  if (k.periodised) {
    PRO.PERIODISERT_BUDSJETT = 1;
    PRO.ANTALL_PERIODER = 12;
  }
  if (k.reserve) {
    Put(PRO.KTO_RESERVE, kReserve);
    PRO.AUTO_RESERVE = 1;
    // The financed amount is its financing lines' sum.
    PRO.FINANSIERT = kFinansiert;
    FIN.clear();
    Put(FIN.OPPDRAG_NR, k.nr);
    Put(FIN.KONTO, "1000");
    FIN.LNR = 1;
    Put(FIN.TEKST, "Bevilgning");
    FIN.BELOP = kFinansiert;
    FIN.add();
    Check(FIN, "add");
  }
  PRO.add();
  Check(PRO, "add");
}

// One new line through the budget-line save, as the form leaves it.
void addLine(const Kind& k, const Linje& l, size_t i) {
  BUD.clear();
  Put(BUD.OPPDRAG_NR, k.nr);
  BUD.FORV_ENDR = 1;
  // Taken before the account, texts and amounts are filled in, so SaveBudsjett gets the blank
  // starting record to hold against the finished buffer.
  const BudsjettRecord opening = BUD;
  Put(BUD.KONTO_NR, l.konto);
  Put(BUD.KONTO_TEKST, l.tekst);
  Put(BUD.KTO_GRUPPE, budget::CalcKontoGruppe(l.konto));
  BUD.BUDSJETT_1 = l.budsjett;
  // Raises the lines by 0, 24000, 48000 and 72000. Account 22 gets 1320000 + 48000 = 1368000,
  // still a whole 114000 in each of twelve periods; a step that is no multiple of 12 would lose
  // this.
  BUD.BUDSJETT_2 = l.budsjett + static_cast<int32_t>(i) * 24000;
  BUD.FORVENTET = BUD.BUDSJETT_2;
  if (k.kostra) {
    // Spreads the lines over the KOSTRA accounts, starting again from the first when there are
    // fewer accounts than lines.
    const KostraAccount& a = KostraAccounts()[i % KostraAccounts().size()];
    Put(BUD.ANSVAR, a.ansvar);
    Put(BUD.TJENESTE, a.tjeneste);
    Put(BUD.ART, a.art);
  }
  BUD.AUTO_PAALOPT = k.periodised ? 1 : 0;
  if (budget::SaveBudsjett(1, opening).response != 1)
    throw Failure{std::string("budget line ") + k.nr + "/" + l.konto + " not saved"};
  // This call gets only the project and account numbers, not the amounts, so it has to follow the
  // save of the line.
  if (k.periodised && !budget::CreateBudsjettPerioder(k.nr, l.konto, true))
    throw Failure{std::string("periods of ") + k.nr + "/" + l.konto + " not made"};
}

}  // namespace

bool WriteBudgetProjects(std::string& error) {
  QuietMessages quiet;
  SetMessageService(&quiet);
  budget::SetFixedToday(DemoToday());
  bool ok = true;
  try {
    OpenFiles files{File_Oppdrag, File_Prosjekt, File_Finans, File_Budsjett, File_Budsjett_Perioder};
    for (const Kind& k : kKinds) {
      addProject(k);
      size_t i = 0;
      for (const Linje& l : kLinjer) addLine(k, l, i++);
    }
    // Adding a row to kKinds without raising kBudgetProjects in the header stops the build.
    static_assert(sizeof kKinds / sizeof kKinds[0] == kBudgetProjects);
  } catch (const Failure& f) {
    error = f.message;
    ok = false;
  }
  // Placed after the catch so that a Failure passes here too. The message service must be taken
  // down before returning, because `quiet` lives on this stack frame.
  budget::SetFixedToday(0);
  SetMessageService(nullptr);
  return ok;
}

}  // namespace tav::demo
