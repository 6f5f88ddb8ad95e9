// A workbook from a template with 200,000 rows of 18 columns streamed into
// it, as the invoice-line overview writes them: texts (project, account,
// dates, names), whole numbers and two-decimal amounts. Counters: the rows,
// the file's size, and the process's peak memory (the rows never sit in
// memory, so it stays near the program's own size).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench.h"
#include "platform/office/templates.h"
#include "platform/office/workbook.h"
#include "run.h"

namespace {

namespace fs = std::filesystem;
// Times one complete write of a large workbook through tav::office: a template with a heading row
// is written first, then opened for a separate target file, filled cell by cell and saved. Rows
// and columns go in rising order, and the values are computed from the row index, so repeated runs
// write the same content. The counters are read after the loop, once the save has succeeded.
constexpr int kRows = 200'000;
constexpr int kColumns = 18;

// ru_maxrss is a high-water mark for the whole process and never falls again, so the figure also
// covers the template and whatever else ran before the call.
double peakMegabytes() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;  // kB on Linux
}

void StreamRows(benchmark::State& state) {
  const std::string dir = tav::bench::benchDir("office");
  tav::office::HeadingTemplate t;
  t.headingRow = 4;
  for (int c = 1; c <= kColumns; ++c) t.headings.push_back("Kolonne " + std::to_string(c));
  std::string error;
  if (!tav::office::writeHeadingWorkbook(dir + "/template.xlsx", t, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string target = dir + "/Fakturaoversikt2.xlsx";
  for (auto _ : state) {
    auto book = tav::office::openTemplateWorkbook(dir + "/template.xlsx", target, &error);
    if (!book) {
      state.SkipWithError(error.c_str());
      return;
    }
    char text[64];
    for (int i = 0; i < kRows; ++i) {
      // The headings end in row 4, so the data fill rows 5 to 200004.
      const int r = 5 + i;
      // Forty consecutive rows share the middle part while the first two digits cycle through 18
      // to 25: i = 41 gives 19 and 41 / 40 + 1 = 2, so "19002001".
      std::snprintf(text, sizeof text, "%02d%03d%03d", 18 + i % 8, i / 40 % 999 + 1, 1);
      book->setText(r, 1, text);
      book->setNumber(r, 2, i % 9000 + 1, "0", tav::office::Zero::NoCell);
      std::snprintf(text, sizeof text, "%04d", i % 40 * 25);
      book->setText(r, 3, text);
      book->setNumber(r, 4, i % 7, "0", tav::office::Zero::NoCell);
      book->setText(r, 5, "Budsjettpost for grunnarbeider");
      std::snprintf(text, sizeof text, "F-%07d", i);
      book->setText(r, 6, text);
      book->setText(r, 7, "2024-3");
      book->setText(r, 8, "05.03.24");
      book->setText(r, 9, "04.04.24");
      book->setText(r, 10, i % 3 ? "12.04.24" : "");
      book->setText(r, 11, "Faktura etter avtale");
      book->setText(r, 12, "1001");
      book->setText(r, 13, "Bygg & Anlegg AS");
      book->setNumber(r, 14, i % 60 + 1, "0", tav::office::Zero::NoCell);
      book->setText(r, 15, "Grunnarbeider, graving og sprengning");
      // The unsigned factor makes the product wrap modulo 2^32, which scatters the amounts
      // repeatably between 0.00 and 99999.99: i = 1 gives 2654435761 % 10000000 = 4435761, so
      // 44357.61.
      double amount = (i * 2654435761u % 10'000'000u) / 100.0;
      book->setNumber(r, 16, amount, "0.00", tav::office::Zero::NoCell);
      book->setNumber(r, 17, amount / 4, "0.00", tav::office::Zero::NoCell);
      book->setNumber(r, 18, amount * 1.25, "0.00", tav::office::Zero::NoCell);
    }
    if (!book->save()) {
      state.SkipWithError(book->error().c_str());
      return;
    }
  }
  state.counters["rows"] = kRows;
  state.counters["file_MB"] = static_cast<double>(fs::file_size(target)) / (1024.0 * 1024.0);
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(StreamRows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return tav::bench::BenchMain(argc, argv); }
