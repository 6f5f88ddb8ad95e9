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

// Makes the procedures above known to the frame's commands. Safe to call
// more than once.
void RegisterRegisterProcedures();

}  // namespace tav::registers
