// The budget's windows, on the framework; each is registered by name.
#pragma once

namespace tav::budget {

// One budget line: insert, change or delete (Thr_Request) of the line in
// the thread's Budsjett buffer, saved through SaveBudsjett.
void FormBudjsett();

// "Opprett perioder" for the line in the Budsjett buffer over the span of
// the project in the Prosjekt buffer; true when the periods were created.
bool RunOpprettPerioder();

void RegisterBudgetProcedures();

}  // namespace tav::budget
