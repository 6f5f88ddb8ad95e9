// The demo data generator: makes a directory into a program directory with
// one data set, "Demo", full of consistent sample data.
//
// Layout made under `dir` (absolute in every stored path):
//   dir/                the program directory: Datasett, Rapport, "Versjon.ini"
//   dir/data            the data set's data directory
//   dir/felles          its common registers
//   dir/oppdrag         its assignment files
//   dir/dokumenter, dir/tegninger, dir/bilder   its document directories
// All 39 files are created. The generator writes records only: no contracts,
// invoices, expected changes, change orders or alerts; each project's stored
// totals are the sums of what is written (budget and expected amounts of its
// budget lines, its financing lines) and every other total is 0.
#pragma once

#include <cstdint>
#include <string>

namespace tav::demo {

struct Options {
  std::string dir;
  int projects = 12;
  uint64_t seed = 1;
};

struct Summary {
  int projects = 0;
  int64_t records = 0;  // written in all files
  std::string adminIdent;
  std::string adminPassword;
};

// The largest project count the number scheme (yynnneee) holds here.
constexpr int kMaxProjects = 1000000;

// Generates the data set. The same options give the same data. Refuses a
// directory that already holds any of the data files, so an existing data
// set is never overwritten. On failure returns false with a message in
// `error`; what was written stays, and can be removed with the directory.
bool Generate(const Options& options, Summary& summary, std::string& error);

// Gives every data file its full path from the data set in the shared
// Datasett buffer (DAT) and the program directory `programDir`: the
// directory, a backslash and the file's disk name.
void SetDemoFileNames(const std::string& programDir);

// Parses "--out DIR --projects N [--seed S]". False with a message on bad
// input.
bool ParseArguments(int argc, const char* const* argv, Options& options, std::string& error);

}  // namespace tav::demo
