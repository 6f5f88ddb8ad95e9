// The budget's windows, on the framework; each is registered by name.
#pragma once

namespace tav::budget {

// One budget line: insert, change or delete (Thr_Request) of the line in
// the thread's Budsjett buffer, saved through SaveBudsjett.
void FormBudjsett();

void RegisterBudgetProcedures();

}  // namespace tav::budget
