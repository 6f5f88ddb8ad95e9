// Three projects whose budgets are made as a user makes them in the budget
// windows, through the budget's save entries: one kept by KOSTRA accounts,
// one periodised, one with its reserve kept automatically.
#pragma once

#include <string>

namespace tav::demo {

// How many projects WriteBudgetProjects adds.
inline constexpr int kBudgetProjects = 3;

// After the rest of the demo is written (the registers and the economy);
// false with a message when a save was refused.
bool WriteBudgetProjects(std::string& error);

}  // namespace tav::demo
