// The budget rules every save of the economy calls: the automatic expected
// amount, the automatic VAT budget and period lines, periods, account groups,
// the reserve line and the budget-line delete guards.
//
// None of these begins a transaction. Called inside a save's transaction,
// their writes belong to it, and their failures are noted in the save's
// upkeep state (upkeep.h) so the save rolls back as a whole.
//
// The routines that the system ran on the thread's current project take the
// project explicitly here: a save works on the project of the record it
// saves, whatever project the thread shows. The forms' calls without a
// project use Thr_Oppdrag_Nr.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/files.h"

namespace tav::budget {

// The three automatic VAT types, in the order every caller runs them.
inline constexpr std::string_view kMvaInn = "MVA-inn";
inline constexpr std::string_view kMvaUt = "MVA-ut";
inline constexpr std::string_view kInvAvg = "Inv.avg";

// ---- amounts ----------------------------------------------------------------

// The automatic expected amount of the budget line in the thread's Budsjett
// buffer: with B = BUDSJETT_2, K = KONTRAKT, F = FAKTURERT, when F < B and
// K < B, B - ROUND(MAX(K, F)); otherwise, when K < F, ROUND(F - K); else 0.
// Reads and writes nothing else.
long long CalcForventet();
long long CalcForventet(int32_t budsjett2, double kontrakt, double fakturert);
// Sets the budget line in the buffer's expected amount from its figures
// when it follows them (FORV_ENDR), through StoreSum: `was` is
// CalcForventet() on the line's figures before this change. False when the
// save is refused (or failed before).
bool StoreCalcForventet(long long was);

// The VAT share of one detail amount for a type, rounded to 0.01 one line at
// a time (contract, invoice and period lines): "MVA-inn" and "Inv.avg" give
// +amount x rate / 100, "MVA-ut" -amount x rate / 100 x share / 100. The
// products are formed in floating point in that order.
double MvaShare(std::string_view type, double amount, double sats, double andelUt);

// Whether the budget line in `bud` feeds the VAT type.
bool FeedsType(const dict::BudsjettRecord& bud, std::string_view type);

// The project's account for a VAT type ("" for an unknown type).
std::string KontoForType(const dict::ProsjektRecord& pro, std::string_view type);

// Whether `konto` is one of the project's three VAT accounts (text compared
// with the shorter side padded with blanks).
bool IsMvaKonto(const dict::ProsjektRecord& pro, const Str<8>& konto);

// Recomputes the automatic VAT budget line of `type` on `konto` from every
// flagged budget line of `project`, creating it when missing, and carries
// the change of its approved budget and expected amount into PRO:BUDSJETT
// and PRO:FORVENTET. Nothing happens when the project does not keep its VAT
// budget automatically or `konto` is blank. The caller's Budsjett record is
// read again afterwards; Prosjekt holds the updated project.
void UpdateMvaBudsjett(std::string_view type, std::string_view konto, std::string_view project);
void UpdateMvaBudsjett(std::string_view type, std::string_view konto);

// ---- periods ----------------------------------------------------------------

// The period of `date` within `antall` periods a year (0 counts as 12); 0 for
// date 0; 13 and more give the ISO week number.
int CalcPeriodeNr(int antall, int32_t date);

// Refills the program-wide period list P_Q for a periodised project (empty
// otherwise), using the thread's Prosjekt buffer.
void FillPeriodeListe(std::string_view project);
// Adds (year, period) to P_Q in order.
void AddPeriodeListe(std::string_view aar, int periode);

// Recomputes the VAT period row of `type` on `konto` for (aar, periode) from
// the project's other period rows. Writes the row's budgets, accrued and
// produced amounts; its invoiced amount is the invoice lines' own (kept by
// their saves). The Budsjett_Perioder buffer is given back as it was.
void UpdateMvaPeriode(std::string_view type, std::string_view konto, std::string_view aar,
                      int periode, std::string_view project);
void UpdateMvaPeriode(std::string_view type, std::string_view konto, std::string_view aar,
                      int periode);

// The period rows this save added (NotePeriodeAdded), after its own record
// was written: each gets the invoiced amount of its period's invoice lines
// on its account, its accrued amount follows when its budget line keeps it
// automatically, and then the VAT period rows of that period.
void SettleAddedPerioder();

// The span of a periodised project: start and end year (4 characters) and
// period of its planning start and completion, and the count of periods
// between them, both included (0 when either date is missing; below 1 when
// the end comes before the start in one year).
struct PeriodeSpenn {
  std::string startAar, sluttAar;
  int startPeriode = 0, sluttPeriode = 0;
  int antall = 0;
  int perAar = 12;  // periods a year, 0 counting as 12
};
PeriodeSpenn CalcAntallPerioder(const dict::ProsjektRecord& pro);

// A year and period of the period rows.
struct Periode {
  std::string aar;
  int periode = 0;
  bool operator==(const Periode&) const = default;
  bool operator<(const Periode& o) const {
    return aar != o.aar ? aar < o.aar : periode < o.periode;
  }
};

// The distinct periods of the period rows of (project, account), in order.
std::vector<Periode> PerioderBudsjett(std::string_view project, std::string_view konto);

// Recomputes the VAT period rows of (aar, periode) for each VAT type flagged
// on `a` or `b` (a budget line before and after a change), in the fixed
// order, on the project's accounts of those types.
void PostMvaBudsjett_Perioder(const dict::BudsjettRecord& a, const dict::BudsjettRecord& b,
                              std::string_view project, const std::vector<Periode>& perioder);

// ---- accounts ---------------------------------------------------------------

// The account group of an account number ("" when it has none).
std::string CalcKontoGruppe(std::string_view konto);

// ---- reserve ----------------------------------------------------------------

// Recomputes the reserve line of `project` (which must be in the Prosjekt
// buffer's project) from its financed amount and the other budget lines.
// `budsjett1` also sets the original budget. Returns false when the run
// could not start (its message is said).
bool RunReconcileReserve(std::string_view project, bool budsjett1);

// The reconciliation the saves run after their upkeep: nothing unless the
// project keeps its reserve automatically and has a reserve account and a
// financed amount; then RunReconcileReserve without a window. A save never
// opens the reconciliation window, also not while a user's reconciliation
// runs on another thread (GLO_MANUELLAVSTEMMING): a window inside a save's
// transaction would hold the transaction open for as long as it is shown.
void ReconcileReserveSilent(std::string_view project);

// ---- delete guards ----------------------------------------------------------

// Whether a contract line / expected change uses the account in the project.
bool ExistsKontr_L(std::string_view konto, std::string_view project);
bool ExistsForventet(std::string_view konto, std::string_view project);

}  // namespace tav::budget
