// Running a report of the catalogue, and what every report reads of the
// user who runs it.
//
// The caller leaves the catalogue record in the thread's `Rapport` buffer
// (RAP) and the criteria in their globals (Thr_Oppdrag_Nr, THR_OPPDRAG_NR2,
// THR_KONTR_P_NR, THR_KONTRAKT_NR, THR_KODE_GRUPPETYPE, THR_FRAKONTO,
// THR_TILKONTO, GLO_KOPIER, GLO_PRINTERDEVICE). An internal report is called
// by its name on the calling thread; any other is handed to the report
// writer through "Tavrikrp.ini" and its print program.
#pragma once

#include <string>

#include "dictionary/files.h"

namespace tav::reports {

// Runs the report in RAP; returns when it is done (a printed report after
// its preview has closed). Makes the program directory current at the end.
void RunRapport();

// Makes RunRapport and the printed reports known by name.
void RegisterReportPrintProcedures();

// ---- what the reports print of the organisation and the user ----

// The user organisation's name and postcode: the data set's settings
// (section RAPPORT, keys Organisasjon and Postnr); a blank name gives the
// data set's name.
std::string OrganisationName();
std::string OrganisationPostcode();

// The calling thread's own copy of a case officer. Reports never read case
// officers into the buffer all threads share; RunRapport leaves the
// logged-in user here, and a report reads each further officer into it too.
dict::SaksbehRecord& ReportSaksbeh();
// Reads the officer `ident` into ReportSaksbeh(); a missing one (or a file
// that cannot be read) leaves it blank. False when not found.
bool ReadReportSaksbeh(std::string_view ident);

// What RunRapport looked up for the report headers, on this thread.
struct ReportHeader {
  std::string organisation;  // clipped
  std::string postcode;      // clipped
  std::string postadresse;   // the postcode's place, clipped; "" unknown
};
const ReportHeader& CurrentReportHeader();

// ---- the report writer ----

// CLIP(GLO_TEMPPATH) + "\Tavrikrp.ini".
std::string ReportIniPath();
// Writes the report writer's variables for the report in RAP into
// ReportIniPath(), keeping every other line of the file. False (with
// `error`) when the file cannot be written.
bool WriteReportIni(std::string* error = nullptr);

}  // namespace tav::reports
