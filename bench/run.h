// Running the benchmarks: as Google Benchmark's own main does, and telling
// the caller how many of them reported an error (SkipWithError), so that a
// run whose benchmarks measured nothing fails instead of passing for a clean
// one. Every benchmark's main runs them through here.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace tav::bench {

// The reporter the flags choose, counting the runs that ended in an error.
class CountingErrors final : public benchmark::BenchmarkReporter {
 public:
  CountingErrors() : shown_(benchmark::CreateDefaultDisplayReporter()) {}
  bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) errors_ += r.error_occurred ? 1 : 0;
    shown_->ReportRuns(runs);
  }
  void Finalize() override { shown_->Finalize(); }
  int errors() const { return errors_; }

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> shown_;
  int errors_ = 0;
};

// Runs the benchmarks the flags chose (after benchmark::Initialize); how
// many reported an error.
inline int RunBenchmarks() {
  CountingErrors reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return reporter.errors();
}

// The whole main of a benchmark that needs nothing around its runs: the
// process's exit status, 1 when one reported an error.
inline int BenchMain(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const int errors = RunBenchmarks();
  benchmark::Shutdown();
  return errors > 0 ? 1 : 0;
}

}  // namespace tav::bench
