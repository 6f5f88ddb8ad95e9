// The shared registers' windows.
#pragma once

namespace tav::registers {

// "Postadresser": the postal codes, edited in place; the postcode picker of
// every form with an address (Thr_Request 4).
void BrowsePostAdr();
// "Tabell Leverandører": the suppliers; a picker in select mode.
void BrowseLeverand();
// "Skjema leverandør": one supplier, called by BrowseLeverand.
void FormLeverand();

// "Avdelinger": the departments, edited in place by the administrator; the
// department picker of the section and case-officer forms (Thr_Request 4).
void BrowseAvdeling();
// "Indekstyper": the index types, edited in place by the administrator; the
// index-type picker of the project form (Thr_Request 4).
void BrowseI_Type();
// "Tabell standard": the contract standards, edited in place; the standard
// picker of the contract and alert forms (Thr_Request 4).
void BrowseStandard();
// "Tabell MVA-satser": the VAT rates the project form offers, edited in place.
void BrowseMVA_sats();

// "Tabell kunder": the customers; a picker in select mode.
void BrowseKunder();
// "Skjema kunder": one customer, called by BrowseKunder.
void FormKunde();
// "Seksjoner": the sections of the departments; the section picker of the
// case-officer form (Thr_Request 4). Uses the file names its caller set.
void BrowseSeksjon();
// "Seksjon": one section, called by BrowseSeksjon.
void FormSeksjon();
// "Tabell forbindelser": the contacts; a picker in select mode.
void BrowseForbindelser();
// "Skjema forbindelse": one contact, called by BrowseForbindelser.
void FormForbindelser();
// "Tabell MVA-koder": the VAT codes of the data set.
void BrowseMVAkode();
// "Skjema MVA-kode": one VAT code, called by BrowseMVAkode; administrator only.
void FormMVAkode();
// "Tabell standarddokumenter": the letter templates of the type in
// Glo_Dokumenttype; a picker in select mode.
void BrowseStandard_dokument();
// "Skjema standarddokument": one template, called by BrowseStandard_dokument.
void FormStandard_dokument();

// Makes the procedures above known to the frame's commands. Safe to call
// more than once.
void RegisterRegisterProcedures();

}  // namespace tav::registers
