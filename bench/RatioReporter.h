// A console reporter that, after the usual table, prints each benchmark's time as a ratio to
// its peer: a benchmark named "X/peer:Y" is compared with the benchmark named "Y".
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace kv::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  std::map<std::string, double> FTimes;  // benchmark name -> real time per iteration
};

// Runs all registered benchmarks with the ratio reporter; returns the exit code.
int RunBenchmarks(int argc, char** argv);

}  // namespace kv::bench
