// The economy's data set, which more than one benchmark needs: 1,000
// projects and 1,000,000 invoice lines, made by whichever of them runs
// first and kept in the temp directory ($TMPDIR or /tmp,
// "tavrik-bench/economy") for later runs. Project 0 keeps its VAT, periods
// and reserve automatically and was built through the saves; the others are
// written directly with their totals summed as they are written.
#pragma once

#include <string>
#include <vector>

#include "budget/save.h"

namespace tav::bench::economy {

constexpr int kProjects = 1000;
constexpr int kContracts = 5, kContractLines = 10, kInvoices = 100;  // 1,000 lines a project
constexpr int kAccounts = 20;
extern const char* const kKonti[kAccounts];

// Where the data set lives.
std::string Dir();
// The number of project `i` (0 to kProjects - 1).
std::string ProjectNr(int i);
// Names every file into the data set's directories under `dir`.
void SetFileNames(const std::string& dir);
// The files the data set fills, and its benchmarks open.
const std::vector<int>& Files();
// The amount of invoice `b`'s line `j`.
double Amount(int b, int j);

// Ends the benchmark's process with a failure, told on stderr, when the
// last store call `what` failed, or the save of `what` was refused.
void Must(const char* what);
void MustSave(const tav::budget::SaveResult& r, const char* what);

// Builds the data set in Dir() when it is not complete there. Its files are
// closed again when it returns; the names are Dir()'s.
void Build();

}  // namespace tav::bench::economy
