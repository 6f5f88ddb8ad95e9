// Contracts and invoices without their windows: the automatic VAT lines of
// contracts and invoices, the upkeep of the stored totals that every save of
// a contract line, invoice line, invoice or contract feeds, and the save
// entries the forms call.
//
// The save entries take the record in the thread's buffer of its file, as a
// form leaves it (for a change or delete: read from the file, and watched
// where the form arms the watch), the request (1 insert, 2 change, 3 delete)
// and the form's opening copy of the record (the "old" values the upkeep
// takes out of the totals; for an insert, the record as primed). They run
// the whole save in one transaction and answer as budget::SaveResult says.
// After a completed insert or change the buffer holds the saved record, read
// back from the file.
#pragma once

#include <string_view>

#include "budget/save.h"
#include "changes/transfer.h"
#include "dictionary/files.h"

namespace tav::contracts {

using budget::SaveResult;

// ---- save entries ----
// `transfer`: an expected change handed over to this new line with its
// amount to go; it is deleted with its upkeep in the line's transaction
// when it is still as it was read (changed since: the save is refused;
// deleted since: the line is saved alone, and the user told).
SaveResult SaveKontr_L(int request, const dict::Kontr_LRecord& old,
                       const changes::PendingForventet* transfer = nullptr);
SaveResult SaveFakt_L(int request, const dict::Fakt_LRecord& old);
SaveResult SaveFaktura(int request, const dict::FakturaRecord& old);
SaveResult SaveKontrakt(int request, const dict::KontraktRecord& old);

// ---- delete guards: true when the delete is refused (message said) ----
// A contract line with invoice lines.
bool CheckDeleteKontr_L(const dict::Kontr_LRecord& line);
// A contract with invoices, or with expected changes.
bool CheckDeleteKontraktFaktura(const dict::KontraktRecord& kontrakt);
bool CheckDeleteKontraktForventet(const dict::KontraktRecord& kontrakt);

// ---- automatic VAT lines (inside a save) ----
// The contract's VAT line of `type` on `konto`, posted to KON:SUM, the VAT
// budget line's BUD:KONTRAKT and PRO:KONTRAKT.
void UpdateMvaKontrakt(std::string_view project, std::string_view type, std::string_view konto,
                       int kontraktNr);
// The invoice's VAT line of `type` on `konto`, posted to the VAT budget
// line, the invoice, the VAT contract line, the contract, the project and,
// for a periodised budget, the VAT account's period row.
void UpdateMvaFaktura(std::string_view project, std::string_view type, std::string_view konto,
                      int bilagNr, int kontraktNr);

// ---- upkeep of the stored totals (inside a save, after or before its write) ----
void UpdateTotalsKontr_L(int request, const dict::Kontr_LRecord& line,
                         const dict::Kontr_LRecord& old);
void UpdateTotalsFakt_L(int request, const dict::Fakt_LRecord& line,
                        const dict::Fakt_LRecord& old);
void UpdateTotalsFaktura(int request, const dict::FakturaRecord& invoice,
                         const dict::FakturaRecord& old);
void ReverseTotalsKontrakt(const dict::KontraktRecord& old);

// Which message a missing period row is announced with: the invoice-line
// form's or the invoice form's.
enum class PeriodeMelding { Fakt_L, Faktura };

// Adds `d` to the invoiced amount of the period row (project, konto, the
// first four characters of `aar`, periode). When the account's budget line
// keeps its accrued amount automatically, the row's PAALOPT becomes its
// invoiced amount truncated. A missing row is added with zero amounts (and
// said once the save is committed) and `d` is not posted to it: once the
// save's own record is written, the row gets the sum of the period's
// invoice lines on the account (budget::SettleAddedPerioder), whatever
// changes of this save reach it.
void EnsurePeriode(const Str<8>& project, const Str<8>& konto, const Str<20>& aar, int periode,
                   double d, PeriodeMelding melding);

}  // namespace tav::contracts
