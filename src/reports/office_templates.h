// The templates the program brings along for its workbooks and letters:
// made by code when missing, so no binary file is kept in the sources.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tav::reports {

// The workbook templates of the Excel exports, by file name in the program
// directory (GLO:PROGRAMPATH).
inline constexpr const char* kProsjektrapportTemplate = "$prosjektrapport.xlsx";
inline constexpr const char* kOkonomiTemplate = "$Økonomisk oversikt1.xlsx";
inline constexpr const char* kFakturaoversikt1Template = "$Fakturaoversikt1.xlsx";
inline constexpr const char* kFakturaoversikt2Template = "$Fakturaoversikt2.xlsx";

// Writes into `programPath` each of the four workbook templates it lacks; a
// template already there is left as it is (the user may have made it his
// own). False with a message at the first that cannot be written.
bool MakeExcelTemplates(std::string_view programPath, std::string* error);

// The items a change-order letter is filled with, in the order the merge
// fills them; each is a bookmark of that name in the letter's template.
inline constexpr std::array<const char*, 23> kEndringsbrevItems = {
    "Oppdrag_Nr",     "Sted",          "Sak",         "Endring_Nr",      "Eksternt_Nr",
    "Mottatt_dato",   "Kontrakt_Nr",   "Tekst",       "Kommentar",       "Kontr_part",
    "Kontaktperson",  "Adresse",       "Postnr",      "Postadresse",     "Priskonsekvens",
    "Fristforlengelse", "Riggkostnader", "Ansvarlig_ident", "Tilbud_dato", "Bestilt_dato",
    "Belop",          "Dato",          "Saksbehandler"};

// Writes the sample change-order letter "Endringsbrev.docx" to `path`: a
// letter with every item of kEndringsbrevItems as a bookmark, the project's
// in the page header. Replaces `path` when complete.
bool MakeEndringsbrev(std::string_view path, std::string* error);

}  // namespace tav::reports
