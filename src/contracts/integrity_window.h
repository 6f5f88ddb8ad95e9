// The integrity test's window and its log viewer.
//
// TestIntegritet runs on its caller's thread: the user chooses the range of
// projects and the options, starts RunIntegritetstest, follows the four
// status lines and reads (and prints) the log it wrote. The window keeps the
// log's file name to itself: the program-wide GLO_FILNAVN names the merge
// file and is never touched here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tav::contracts {

// "Tester filenes integritet", both range fields holding `oppdragNr` (blank
// when omitted). Leaves Thr_Response at 2.
void TestIntegritet(std::string_view oppdragNr = {});

// What the log viewer made of a file.
enum class LogLoad {
  NoName,      // no file named: the list is left as it is
  Unreadable,  // the file could not be opened
  Empty,       // it holds nothing
  Loaded,      // every line is in the list
  Stopped,     // the user stopped the loading: the lines read so far
};

// Reads the text file `fileName` into `lines` (UTF-8, at most 255 characters
// each), 20 000 bytes at a time under the progress window "Reading File".
LogLoad LoadLogList(const std::string& fileName, std::vector<std::string>& lines);

// Prints `lines` on the current printer, one line each in the fixed-pitch
// font the log is laid out for; a failure is said in a message box.
bool PrintLogList(const std::string& fileName, const std::vector<std::string>& lines);

// Makes the procedures above known by name. Safe to call more than once.
void RegisterContractsProcedures();

}  // namespace tav::contracts
