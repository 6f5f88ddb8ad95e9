#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/save.h"
#include "budget/upkeep.h"
#include "dictionary/open.h"

namespace tav::budget {

namespace {

// A deleted row's accrued and produced amounts, kept for the row of the
// same year, period and account that is created again.
struct Kept {
  std::string aar, konto;
  int periode;
  int32_t paalopt, produsert;
};

// `belop`: each row's budgets; none: the stored line's divided evenly, or 0.
bool Create(std::string_view project, std::string_view konto, bool periodebelop,
            std::optional<PeriodeBelop> belop) {
  PRO.clear();
  PRO.OPPDRAG_NR = project;
  if (!Fetch(PRO, PRO.PROSJEKT_KEY)) return false;
  const PeriodeSpenn spenn = CalcAntallPerioder(PRO);
  // Without a span there is nothing to create: the rows stay as they are.
  if (spenn.antall < 1) return false;
  BUD.clear();
  BUD.OPPDRAG_NR = project;
  BUD.KONTO_NR = konto;
  if (!Probe(BUD, BUD.BUDSJETT_KEY)) {
    if (!UpkeepFailed()) Say("Angitt budsjettkonto finnes IKKE!");
    return false;
  }
  const dict::BudsjettRecord line = BUD;
  // Per-period amounts are cut to whole numbers: the rows need not sum to
  // the line.
  const int32_t b1 = belop ? belop->budsjett1 : periodebelop ? line.BUDSJETT_1.get() / spenn.antall : 0;
  const int32_t b2 = belop ? belop->budsjett2 : periodebelop ? line.BUDSJETT_2.get() / spenn.antall : 0;

  std::vector<Kept> kept;
  std::vector<Periode> touched;
  const std::string p = toCp1252(project), k = toCp1252(konto);
  for (;;) {
    B_P.clear();
    B_P.OPPDRAG_NR = project;
    B_P.KONTO_NR = konto;
    B_P.setAt(B_P.BUDSJETT_PERIODER_KEY1);
    if (!Next(B_P) || !SameKey(B_P.OPPDRAG_NR.rawClip(), p) || !SameKey(B_P.KONTO_NR.rawClip(), k))
      break;
    if (B_P.PAALOPT.get() != 0 || B_P.PRODUSERT.get() != 0)
      kept.push_back({B_P.AAR.clip(), B_P.KONTO_NR.clip(), static_cast<int>(B_P.PERIODE.get()),
                      B_P.PAALOPT.get(), B_P.PRODUSERT.get()});
    touched.push_back({B_P.AAR.clip(), static_cast<int>(B_P.PERIODE.get())});
    if (!Erase(B_P)) return false;
  }
  if (UpkeepFailed()) return false;

  // The invoice lines are walked once for all the periods.
  const FakturertPerioder invoiced = SumFakturertPerioder(project, konto);
  if (UpkeepFailed()) return false;
  const auto add = [&](const std::string& aar, int periode) {
    if (UpkeepFailed()) return;
    const double fakturert = invoiced.at(aar, periode);
    B_P.clear();
    B_P.OPPDRAG_NR = project;
    B_P.KONTO_NR = konto;
    B_P.AAR = aar;
    B_P.PERIODE = periode;
    B_P.BUDSJETT_1 = b1;
    B_P.BUDSJETT_2 = b2;
    B_P.FAKTURERT = fakturert;
    Str<4> year;
    year = aar;
    const std::string y = year.clip(), kk = B_P.KONTO_NR.clip();
    for (const Kept& kp : kept)
      if (kp.aar == y && kp.periode == periode && SameKey(kp.konto, kk)) {
        B_P.PAALOPT = kp.paalopt;
        B_P.PRODUSERT = kp.produsert;
        break;
      }
    Append(B_P);
    touched.push_back({y, periode});
  };
  const int n = spenn.perAar;
  if (spenn.sluttAar <= spenn.startAar) {
    for (int i = spenn.startPeriode; i <= spenn.sluttPeriode; ++i) add(spenn.startAar, i);
  } else {
    const int sy = std::stoi(spenn.startAar), ey = std::stoi(spenn.sluttAar);
    for (int i = spenn.startPeriode; i <= n; ++i) add(spenn.startAar, i);
    for (int y = sy + 1; y < ey; ++y)
      for (int i = 1; i <= n; ++i) add(std::to_string(y), i);
    for (int i = 1; i <= spenn.sluttPeriode; ++i) add(spenn.sluttAar, i);
  }
  if (UpkeepFailed()) return false;

  // The VAT period rows of every period the rows left or entered.
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  PostMvaBudsjett_Perioder(line, line, project, touched);
  return !UpkeepFailed();
}

}  // namespace

bool CreateBudsjettPerioder(std::string_view project, std::string_view konto, bool periodebelop) {
  return RunWork([&] { return Create(project, konto, periodebelop, std::nullopt); });
}

bool CreateBudsjettPerioder(std::string_view project, std::string_view konto, PeriodeBelop belop) {
  return RunWork([&] { return Create(project, konto, true, belop); });
}

}  // namespace tav::budget
