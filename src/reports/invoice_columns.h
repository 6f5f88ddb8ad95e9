// What the two invoice overviews share: reading an invoice's contract, its
// party and its project, and the invoice's columns.
#pragma once

#include <string>

#include "reports/exports.h"

namespace tav::reports {

// The invoice's contract, the contract's party and the invoice's project
// into their buffers; a missing one is cleared.
void JoinInvoice();
// The invoice's own columns from `column` on: number, period, the three
// dates, text, party number and name, contract number and text (ten cells).
void InvoiceColumns(ExcelBook& book, int row, int column);
// The voucher number's format: the number right-aligned with the room of
// two digits after it, so it never runs into the invoice number beside it,
// which stands left-aligned.
inline constexpr const char* kVoucherFormat = "0_0_0";
// The heading of both overviews: organisation, range and date.
void InvoiceHeading(ExcelBook& book);

}  // namespace tav::reports
