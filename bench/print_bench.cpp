// Printed pages rendered by Qt, offscreen:
//   PdfDensePages  a document of dense landscape pages written as a PDF
//                  file: per page a ruled grid of 60 lines, each an account,
//                  a text cut to its box and nine right-aligned amounts in
//                  8 point, under a bold two-line header. The counter
//                  "per_page" is the time per PDF page.
//   PngDensePage   one such page as a 150 dpi picture, for comparison.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <string>

#include "platform/print/page.h"
#include "platform/print/qt/render.h"
#include "run.h"

namespace {

namespace print = tav::print;

print::Document dense(int pages) {
  print::Document doc;
  doc.title = "Økonomisk oversikt";
  doc.orientation = print::Orientation::Landscape;
  doc.margins = {15, 10, 13, 10};
  const print::Font small{"Arial", 8, false}, bold{"Arial", 10, true};
  const double cols[] = {15, 75, 100, 123, 146, 171, 194, 217, 240, 263, 284};
  for (int n = 0; n < pages; ++n) {
    print::Page& p = doc.newPage();
    p.add(print::Text{.x = 15, .y = 10, .text = "Bygg og eiendom", .font = bold})
        .add(print::Text{.x = 15, .y = 14, .text = "Økonomisk oversikt", .font = bold})
        .add(print::Text{.x = 250, .y = 14, .text = "Side: " + std::to_string(n + 1), .font = small,
                         .align = print::Align::Right, .width = 34});
    for (int i = 0; i < 60; ++i) {
      const double y = 25 + i * 2.8;
      p.add(print::Text{.x = 16, .y = y, .text = std::to_string(3000 + i * 7), .font = small})
          .add(print::Text{.x = 30, .y = y, .text = "Rehabilitering av fasader, vinduer og tak", .font = small,
                           .width = 44});
      for (int c = 2; c < 11; ++c)
        p.add(print::Text{.x = cols[c - 1], .y = y, .text = std::to_string(1000 + i * 37 + c) + ".456,78",
                          .font = small, .align = print::Align::Right, .width = cols[c] - cols[c - 1] - 1});
      p.add(print::Rule{.x1 = 15, .y1 = y + 2.8, .x2 = 284, .y2 = y + 2.8, .thickness = 0.1});
    }
    for (double x : cols) p.add(print::Rule{.x1 = x, .y1 = 25, .x2 = x, .y2 = 25 + 60 * 2.8, .thickness = 0.1});
  }
  return doc;
}

void PdfDensePages(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  const print::Document doc = dense(pages);
  const QString file = QDir::temp().filePath("tavrik-print-bench.pdf");
  for (auto _ : state)
    if (!tav::print::qt::writePdf(doc, file)) state.SkipWithError("the PDF file cannot be written");
  state.counters["per_page"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
  QDir().remove(file);
}
BENCHMARK(PdfDensePages)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

void PngDensePage(benchmark::State& state) {
  const print::Document doc = dense(1);
  for (auto _ : state) benchmark::DoNotOptimize(tav::print::qt::pageImage(doc, 0, 150));
}
BENCHMARK(PngDensePage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const int errors = tav::bench::RunBenchmarks();
  benchmark::Shutdown();
  return errors > 0 ? 1 : 0;
}
