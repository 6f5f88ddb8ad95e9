// The text files other programs read: the merge file for mail merge and the
// schedule file for project planning. Windows-1252, lines ending in CR LF.
#pragma once

#include <functional>
#include <string>

namespace tav::reports {

// The window "Lager flettefile": the merge file's name (GLO_FILNAVN) and
// separator (GLO_SKILLETEGN), and Ok to write it.
void ExportFlettefil();
// Writes the members of the thread's project group (Thr_Oppdrag_Nr,
// THR_KODE_GRUPPETYPE) to the merge file GLO_FILNAVN, after asking before
// an existing file is replaced; `show` gets the progress texts.
void WriteFlettefil(const std::function<void(const std::string&)>& show);

// The window "Angi filnavn": the schedule file of the thread's project.
void ExportMSProject();

}  // namespace tav::reports
