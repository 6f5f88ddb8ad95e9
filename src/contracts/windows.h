// The contract and invoice windows, on the framework; each is registered by
// name (RegisterContractsProcedures).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/files.h"

namespace tav::contracts {

// One contract: insert, change or delete (Thr_Request) of the contract in
// the thread's Kontrakt buffer, with its lines; saved through SaveKontrakt.
void FormKontrakt();
// One contract line: the line in the thread's Kontr_L buffer, saved through
// SaveKontr_L.
void FormKontr_L();

// The budget a contract line may still take on its budget line: approved
// budget less what contracts (and, unless the expected amount follows the
// contracts, what is expected) already hold, with the line's amount moved
// from `oldBelop` to `belop`. `leaving`: an expected amount that goes with
// the line (a transferred expected change), no longer held as expected.
long long AvailableBudget(const dict::BudsjettRecord& bud, double oldBelop, double belop, double leaving = 0);

// What a contract line has left to invoice, as the invoice-line form shows
// it: for a change with the line's amount moved from `oldBelop` to `belop`.
double Fakturerbart(const dict::Kontr_LRecord& kl, double oldBelop, double belop, bool insert);

// The supplier in the thread's Lever buffer into the Kontr_P buffer as a
// party of `project` (stamped with today and the user).
void CopyLeverandToKontr_P(std::string_view project);

// One contract party of a project: the party in the thread's Kontr_P buffer.
void FormKontr_P();
// The party picker: the current project's parties by name, every project's
// by number; Ny/Endre/Slette through FormKontr_P; only Velg answers 1.
void SelectKontr_P();
// Whether a contract of `project` names party `party`; the thread's
// Kontrakt buffer is left as it was.
bool ExistsKontrakt(std::string_view project, std::string_view party);

// One invoice: the invoice in the thread's Faktura buffer, with its lines;
// saved through SaveFaktura.
void FormFaktura();
// One invoice line: the line in the Fakt_L buffer, its invoice in the
// Faktura buffer; saved through SaveFakt_L.
void FormFakt_L();
// Whether the invoice (project, voucher number) has lines; the thread's
// Fakt_L buffer is left as it was.
bool HasFakt_L(std::string_view project, int bilagNr);

// The contract picker: the current project's contracts by number or party.
void SelectKontrakt();
// The contract-line picker: the lines of the contract in the Kontrakt buffer.
void SelectKontr_L();

// An expected change ("ForList", "ForListBudsjett") or a change order
// ("EndList") dropped on a contract-line list: take() accepts the drop for
// a list of `project` (an empty text is a declined drag; another project's
// change is refused with a message), prime() then fills the new line in the
// Kontr_L buffer, until the next take().
class DropOnKontr_L {
 public:
  bool take(const std::string& dragId, const std::string& text, std::string_view project);
  void prime() const;
  void done() { dragId_.clear(); }

 private:
  std::string dragId_, text_;
  uint64_t ticket_ = 0;  // the expected change's hand-over the drop belongs to
};

// "Attestasjon": the posting instruction of invoice `bilagNr` (0 for none)
// through the report catalogue's RunRapport on its own printer, with the
// voucher number in the report writer's INI file. Needs Rapport open.
void RunAttestasjon(int bilagNr);

// The browses, each on a thread of its own from the frame.
void BrowseKontrakt();
void BrowseFaktura();
void BrowseKontr_P();

}  // namespace tav::contracts
