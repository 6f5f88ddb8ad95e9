// The windows of the expected changes and change orders; each is
// registered by name (RegisterChangesProcedures), so other subsystems call
// them through the procedure registry.
#pragma once

#include <cstdint>
#include <string_view>

#include "dictionary/files.h"
#include "dictionary/globals.h"

namespace tav::changes {

// One expected change: insert, change, delete or view (Thr_Request) of the
// record in the thread's Forventet buffer, saved through SaveForventet.
// An insert takes its number at once; the record so added holds amount 0
// until the save, so the totals never miss an amount that is on file.
void FormForventet();

// The expected changes of the thread's project, on five tabs.
void BrowseForventet();

// The change orders of the thread's project with what hangs on each.
void BrowseEndring();

// The background of a change-order row: red once its deadline has passed,
// yellow within the alert period before it, none when it is ordered or has
// no deadline.
int32_t EndringFarge(int32_t frist, int32_t bestilt, int32_t today, int varslingsfrist);

// The change orders of the thread's project as a picker (Thr_Request 4),
// opened at the change number left in the Endring buffer.
void SelectEndring();

// One change order: insert, change or delete (Thr_Request) of the record in
// the thread's Endring buffer.
void FormEndring();

// The available budget the expected-change form shows: the line's approved
// budget less what is contracted and expected, with the change's own amount
// moved from `oldBelop` to `belop`; truncated toward zero as a whole.
long long DisponibeltBudsjett(int32_t budsjett2, double kontrakt, int32_t forventet, int32_t oldBelop,
                              int32_t belop);

// The background of a row whose ordering deadline is `frist`: red from the
// day itself, yellow within the 14 days before it, else none.
int32_t FristFarge(int32_t frist, int32_t today);

void RegisterChangesProcedures();

}  // namespace tav::changes
