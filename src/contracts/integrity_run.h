// The state of one integrity-test run, shared by its steps.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

#include "contracts/integrity.h"
#include "dictionary/files.h"
#include "platform/store/file.h"

namespace tav::contracts {

// Text added by the test to the records it creates.
inline constexpr const char* kIntegritetMarker = "Opprettet av integritetstest!";

struct IntegritetRun {
  IntegritetOptions opt;
  IntegritetStatus status;
  std::FILE* log = nullptr;
  int corrections = 0;     // of the project being tested
  dict::ProsjektRecord pro{};  // the project's totals as the steps recompute them

  void show(int line, const std::string& text) const {
    if (status) status(line, text);
  }
  // One line of the log: Windows-1252, at most 150 characters, trailing
  // blanks dropped, CR LF.
  void write(const std::string& utf8);
  void correct(const std::string& line) {
    ++corrections;
    write(line);
  }
  // Begins a step's transaction over its files; false (the run's failure
  // handled) when it cannot begin within a second.
  bool begin(std::initializer_list<tav::store::File*> files);
  bool commit();
  // A failed add or write ends the run: the step's transaction is rolled
  // back and the failure said. Always false.
  bool fail();
};

// A stored real total counts as corrected when it moved by a cent or more:
// totals kept by adding differences may differ from a fresh sum in the last
// bits of the floating-point number.
bool Differs(double stored, double recomputed);

// The runtime's pictures used by the log.
std::string Kr(double v);       // "n-12."
std::string Kr14B(double v);    // "n-14.B"
std::string Kr15_2B(double v);  // "n-15`2B"
std::string N3(double v);       // "n3"

// The steps; each answers false when it broke the run off.
bool TestProsjekt(IntegritetRun& run);
bool TestFinans(IntegritetRun& run);
bool TestFaktura(IntegritetRun& run);
bool TestKontrakt(IntegritetRun& run);
bool TestBudsjett(IntegritetRun& run);
bool TestBudsjett_Perioder(IntegritetRun& run);

}  // namespace tav::contracts
