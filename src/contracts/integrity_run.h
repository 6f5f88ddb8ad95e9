// The state of one integrity-test run, shared by its steps.
//
// A project is tested in one transaction: its steps (TestFinans,
// TestFaktura, TestKontrakt, TestBudsjett, TestBudsjett_Perioder) share one
// reading of the project's invoice lines, which must not change between
// them, and the project's corrections are kept or undone as a whole. Other
// stations wait at most for one project.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "contracts/integrity.h"
#include "dictionary/files.h"
#include "platform/store/file.h"

namespace tav::contracts {

// Text added by the test to the records it creates.
inline constexpr const char* kIntegritetMarker = "Opprettet av integritetstest!";

// One invoice line of the project as TestFaktura read it (in the order of
// F_L:FAKT_L_KEY), with the contract number the test gives it.
struct InvoiceLine {
  int bilag = 0, kontrakt = 0, endring = 0;
  Str<8> konto;        // as stored
  std::string key;     // the account as the keys compare it
  double belop = 0;
  tav::store::Position at = 0;
};

struct IntegritetRun {
  IntegritetOptions opt;
  IntegritetStatus status;
  std::FILE* log = nullptr;
  int corrections = 0;         // of the project being tested
  dict::ProsjektRecord pro{};  // the project's totals as the steps recompute them
  bool projectWritten = false;  // a step wrote the stored project (the VAT budget lines)
  std::vector<InvoiceLine> lines;                              // the project's invoice lines
  std::map<int, std::pair<std::string, int>> invoicePeriod;   // voucher -> (year, period)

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
  // A whole-number total whose recomputed sum its field cannot hold (`total`
  // named as the log names it): logged on a line of its own and left as
  // stored. It is no correction.
  int unstorable = 0;  // of the project being tested
  void cannotStore(std::string_view total, double sum);
  // Stores a recomputed sum into its field, or logs it as above.
  void store(Long& field, long long sum, std::string_view total);
  // The failure that breaks the run off: the project's transaction is rolled
  // back and the failure said. Always false.
  bool fail();
};

// Writes the record in the buffer of `f` back when its bytes differ from
// `before`, the record as it was read. A record the test finds right is left
// as it is: a run over sound data writes nothing. False when the write failed.
bool PutChanged(tav::store::File& f, const void* before);

// A key text as the keys compare it: trailing blanks dropped, letters in
// capitals. The steps gather sums per key in one walk of a file instead of a
// walk per parent record.
std::string KeyText(std::string_view cp1252);

// A stored real total counts as corrected, and is replaced, when it is a cent
// or more away from its sum: totals kept by adding differences may differ
// from a fresh sum in the last bits of the floating-point number, and the
// sums here may add the same amounts in another order.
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
