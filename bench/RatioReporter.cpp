/*
 * Records the adjusted real time of each iteration run by benchmark name while the console table
 * prints. After the table, it divides the time of every name containing "/peer:" by the time of
 * the benchmark named after it. ReportRuns fills the map that Finalize reads.
 */
#include "RatioReporter.h"

#include <cstdio>

namespace kv::bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& r : runs)
    if (r.run_type == Run::RT_Iteration && r.iterations > 0)
      FTimes[r.benchmark_name()] = r.GetAdjustedRealTime();
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::printf("\nratios to peers (time / peer time; lower is faster):\n");
  for (const auto& [name, time] : FTimes) {
    const auto pos = name.find("/peer:");
    if (pos == std::string::npos) continue;
    // Six is the length of "/peer:", so "BM_Blend_x/peer:BM_PixmanOver_x" gives the peer
    // "BM_PixmanOver_x"; a peer that never ran or timed zero gets no line.
    const std::string peer = name.substr(pos + 6);
    auto it = FTimes.find(peer);
    if (it == FTimes.end() || it->second <= 0) continue;
    std::printf("  %-50s %8.2fx %s\n", name.substr(0, pos).c_str(), time / it->second, peer.c_str());
  }
}

int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace kv::bench
