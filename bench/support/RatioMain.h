#pragma once
// A benchmark main that prints, after the usual table, the time of each measured benchmark over
// the time of its reference in the same run: the medians when the run has repetitions (run it
// with --benchmark_enable_random_interleaving --benchmark_repetitions=5 so that both sides see
// the same machine), the single result otherwise. Real time per iteration is compared.
//
//   VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_Ours", "BM_Reference"}, {"BM_Other", "BM_OtherReference"})
//
// A pair names two benchmark families; instances are paired by their argument suffix, so
// "BM_Ours/64" goes with "BM_Reference/64". Include it in exactly one file (each benchmark
// program is one file); the program then links benchmark_main's main out.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vg::bench {

struct RatioPair {
  std::string subject;
  std::string reference;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<RatioPair> pairs) : m_Pairs(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    benchmark::ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") m_Medians[name] = seconds;
      } else {
        m_Singles[name] = seconds;
      }
    }
  }

  void Finalize() override {
    benchmark::ConsoleReporter::Finalize();
    std::string text;
    for (const RatioPair& pair : m_Pairs) {
      for (const auto& [name, seconds] : Times()) {
        if (name.compare(0, pair.subject.size(), pair.subject) != 0) continue;
        const std::string suffix = name.substr(pair.subject.size());
        if (!suffix.empty() && suffix[0] != '/') continue;
        const auto reference = Times().find(pair.reference + suffix);
        if (reference == Times().end() || reference->second <= 0) continue;
        char line[512];
        std::snprintf(line, sizeof line, "%-46s %12.3f us   %-40s %12.3f us   %6.3fx\n", name.c_str(),
                      seconds * 1e6, reference->first.c_str(), reference->second * 1e6,
                      seconds / reference->second);
        text += line;
      }
    }
    if (text.empty()) return;
    GetOutputStream() << "\nTime over the reference's time (" << (m_Medians.empty() ? "single runs" : "medians")
                      << ", real time per iteration):\n"
                      << text;
    GetOutputStream().flush();
  }

 private:
  const std::map<std::string, double>& Times() const { return m_Medians.empty() ? m_Singles : m_Medians; }

  std::vector<RatioPair> m_Pairs;
  std::map<std::string, double> m_Medians;
  std::map<std::string, double> m_Singles;
};

inline int RunWithRatios(int argc, char** argv, std::vector<RatioPair> pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace vg::bench

#define VG_BENCHMARK_MAIN_WITH_RATIOS(...)                                \
  int main(int argc, char** argv) {                                       \
    return vg::bench::RunWithRatios(argc, argv, {__VA_ARGS__});           \
  }
