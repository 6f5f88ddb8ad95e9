// The budget's windows, on the framework; each is registered by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dictionary/files.h"

namespace tav::budget {

// One budget line: insert, change or delete (Thr_Request) of the line in
// the thread's Budsjett buffer, saved through SaveBudsjett.
void FormBudjsett();

// "Opprett perioder" for the line in the Budsjett buffer over the span of
// the project in the Prosjekt buffer; true when the periods were created.
bool RunOpprettPerioder();

// The budget table of the thread's project (GLO_OPPDRAG_NR at start).
void BrowseBudsjett();

// The budget table's sums over its lines, as its last fill left them.
struct BudsjettTotaler {
  double budsjett2 = 0, forventet = 0, kontrakt = 0, fakturert = 0;
};
// The lines telling where the project's stored totals and the sums of its
// budget lines differ (each pair rounded to tens first; a zero sum is not
// compared), in the order budget, expected, contract, invoiced.
std::vector<std::string> BudsjettAvvik(const dict::ProsjektRecord& pro, const BudsjettTotaler& t);
// Compares the totals of the project in the Prosjekt buffer with `t` and
// offers the integrity test in the window "Inegritetstest?" when they
// differ; `budOppdragNr` is the project of the highlighted budget line
// (blank for an empty table). True when the integrity test ran.
bool CheckBudsjettTotals(const BudsjettTotaler& t, std::string_view budOppdragNr);

// The reserve line of the thread's project (Prosjekt buffer) recomputed:
// silently for a project that keeps it automatically, else after the
// user's "Start avstemming" (also for such a project while
// GLO_MANUELLAVSTEMMING is set). Nothing without a reserve account or a
// financed amount. Answers 2.
void ReconcileReserve();

// The account plan (a picker with request 4, the start in KPL:KONTO_NR)
// and its form.
void BrowseKonto_Pl();
void FormKonto_Pl();
// A budget line of the thread's project (request 4, the start in
// BUD:KONTO_NR): SelectBudsjett only chooses, BrowseBudsjettKonto also
// edits through FormBudjsett.
void SelectBudsjett();
void BrowseBudsjettKonto();
// The KOSTRA accounts (a picker with request 4, the start in
// KKO:KONTONUMMER) and their form.
void BrowseKostrakonto();
void FormKostrakonto();
// The account groups' names, edited in the list.
void BrowseKonto_gruppe();

void RegisterBudgetProcedures();

}  // namespace tav::budget
