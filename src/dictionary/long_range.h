// Whole-number totals at the edge of what a LONG field holds.
//
// A stored total (a project's budget, a budget line's expected amount, a
// period row's accrued amount ...) is a LONG. Whoever would store a value
// outside its range refuses instead, with these words, and leaves the field
// as it was: a wrapped value is never written.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/types.h"

namespace tav::dict {

// An amount as the messages write it: whole kroner, points between the
// thousands, a leading minus ("2.147.483.648", "-12.500").
std::string LongRangeAmount(double value);

// The limit a value outside the range passes: "over grensen 2.147.483.647"
// or "under grensen -2.147.483.648".
std::string LongRangeLimit(double value);

// The refusal of a value for `total` (a name as the log writes it, such as
// "Pro:Budsjett") outside the range: names the total, the value and the
// limit it passes.
std::string LongRangeText(std::string_view total, double value);

// Sets `field` to `value` when it fits; otherwise shows LongRangeText
// (exclamation icon, "Advarsel") and leaves the field. For a form's own
// buttons and entries, outside any transaction.
bool SetLongOrSay(Long& field, double value, std::string_view total);

}  // namespace tav::dict
