// The report catalogue's windows.
#pragma once

#include <string>

namespace tav::ui {
class Window;
}

namespace tav::reports {

// The catalogue: pick a report, fill in its criteria, print it; keep the
// catalogue and the report writer's settings.
void BrowseRapport();
// One catalogue entry (Thr_Request 1, 2, 3; the record in RAP).
void FormRapport();
// The reports of the category in GLO_RAPPKAT, printed with the caller's
// criteria.
void BrowseRapportKategori();

// What both catalogue windows offer beside their list. The period drop
// list (GLO_B_P_AAR) holds the project's periods as "year|period";
// ApplyPeriodChoice puts the chosen one into GLO_B_P_AAR and
// GLO_B_P_PERIODE. ChoosePrinter lets the user pick GLO_PRINTERDEVICE;
// ShowChosenPrinter names it on the printer and print buttons.
void FillPeriodChoices(ui::Window& w);
void ApplyPeriodChoice(const std::string& choice);
void ChoosePrinter();
void ShowChosenPrinter(ui::Window& w);

// Starts the report writer's design program on `library`; says why not
// when it cannot be started.
void StartDesignProgram(const std::string& library);

}  // namespace tav::reports
