// The integrity test: recomputes every stored total of a range of projects
// from their detail records, writes the corrected values, creates the
// parents that detail records point to but that are missing, and logs each
// correction to "Logfile.txt" in the data directory.
//
// Windowless: the window that drives it reports progress through the status
// callback (four status lines, 1 to 4).
#pragma once

#include <functional>
#include <string>

namespace tav::contracts {

struct IntegritetOptions {
  std::string fraOppdrag, tilOppdrag;  // LOC:FRAOPPDRAG, LOC:TILOPPDRAG
  bool kontrollForvent = false;        // "Kontroller forventet"
  bool kontrollGruppe = false;         // "Kontroller gruppe"
  bool kontrollerPeriode = false;      // "Kontroller periode"
  // "Kun ikke Avsluttet" is the program-wide GLO_IKKEAVSLUTTET.
};

using IntegritetStatus = std::function<void(int line, const std::string& text)>;

struct IntegritetResult {
  bool brokenOff = false;  // a step failed: its transaction was rolled back, the run stopped
  int corrections = 0;     // over all projects tested
  int unstorable = 0;      // totals whose sum a LONG cannot hold, left as stored
};

IntegritetResult RunIntegritetstest(const IntegritetOptions& options,
                                    const IntegritetStatus& status = {});

// The log's path: the data directory of the current data set and "\Logfile.txt".
std::string IntegritetLogPath();

}  // namespace tav::contracts
