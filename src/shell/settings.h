// The settings: two files "Tavrik.ini", one per user and one per data set.
#pragma once

#include <string>

namespace tav::shell {

// CLIP(GLO_TEMPPATH) + "\Tavrik.ini": the workstation's choices.
std::string UserIniPath();
// CLIP(DAT.DATAKATALOG) + "\Tavrik.ini" of the data set in the shared
// record: what every user of the data set shares.
std::string DataSetIniPath();

// Reads every setting of both files into its global and applies the
// defaults (blank printers -> the current printer, blank separator -> ";",
// a VAT rate that reads as 0 -> 25.0, blank VAT accounts -> "95"/"96").
// GLO_KUNEGNE is the calling thread's copy. A missing file reads as blank.
void LoadInnstillinger();

// Writes every setting back, "Datasett_navn" (the shared record's name)
// first. A file that cannot be written is passed over without a word.
void SaveInnstillinger();

}  // namespace tav::shell
