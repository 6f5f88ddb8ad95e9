// The report catalogue's windows.
#pragma once

#include <string>

namespace tav::reports {

// The catalogue: pick a report, fill in its criteria, print it; keep the
// catalogue and the report writer's settings.
void BrowseRapport();
// One catalogue entry (Thr_Request 1, 2, 3; the record in RAP).
void FormRapport();
// The reports of the category in GLO_RAPPKAT, printed with the caller's
// criteria.
void BrowseRapportKategori();

// Starts the report writer's design program on `library`; says why not
// when it cannot be started.
void StartDesignProgram(const std::string& library);

}  // namespace tav::reports
