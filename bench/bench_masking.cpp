// Masking throughput on long log lines, in bytes per second: the masker beside a plain
// rule-by-rule scan that does the same work the simple way (every rule tried at every position,
// each keyword of both lists compared in a loop, no regular expressions), and beside a plain copy
// of the line into the same reused buffer (the floor of what the writer thread does per line).
// The masker's allocs_per_iter counter stays at 0 (millionths at most). "sensitive:0" lines
// hold nothing to mask; "sensitive:1" lines hold a token, an address with a port and a link in
// every 90 bytes.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/util/SensitiveDataMaskerUtil.h"
#include "support/AllocationCounter.h"
#include "support/PlainScanMasker.h"
#include "support/RatioMain.h"

namespace {

using vg::core::SensitiveDataMaskerUtil;

std::string LongLine(bool sensitive) {
  std::string line = "[Info][2026-01-01 08:00:00:1234]";
  const std::string plain =
      "[Net] reply 1103 for player 1234567 took 87 ms, queue depth 3, region eu-west, retry 0; ";
  const std::string secret =
      "[Login] token=AbC123xYz/== user=42 server 10.20.30.40:8080 via https://api.example.com/v1 ";
  while (line.size() < 4096) line += sensitive ? secret : plain;
  return line;
}

// Both sides must mask alike, or the comparison means nothing.
void CheckSameOutput(const std::string& line) {
  std::string masked;
  SensitiveDataMaskerUtil::MaskSensitiveInformation(line, masked);
  std::string reference = line;
  vg::test::PlainScanMasker::Mask(reference);
  if (masked != reference + "\n") std::abort();
}

void BM_Mask(benchmark::State& state) {
  const std::string line = LongLine(state.range(0) != 0);
  CheckSameOutput(line);
  std::string out;
  out.reserve(line.size() + 1);
  SensitiveDataMaskerUtil::MaskSensitiveInformation(line, out);  // warms the thread's scratch
  const long long before = vg::bench::Allocations();
  for (auto _ : state) {
    out.clear();
    SensitiveDataMaskerUtil::MaskSensitiveInformation(line, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
  // Masking allocates nothing per line; what shows (millionths) is the framework's own.
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(vg::bench::Allocations() - before) / static_cast<double>(state.iterations()));
}

void BM_MaskPlainScan(benchmark::State& state) {
  const std::string line = LongLine(state.range(0) != 0);
  std::string out;
  out.reserve(line.size() + 1);
  for (auto _ : state) {
    out.assign(line);
    vg::test::PlainScanMasker::Mask(out);
    out.push_back('\n');
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}

void BM_PlainCopy(benchmark::State& state) {
  const std::string line = LongLine(false);
  std::string out;
  out.reserve(line.size() + 1);
  for (auto _ : state) {
    out.clear();
    out.append(line);
    out.push_back('\n');
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}

BENCHMARK(BM_Mask)->Arg(0)->Arg(1)->ArgName("sensitive");
BENCHMARK(BM_MaskPlainScan)->Arg(0)->Arg(1)->ArgName("sensitive");
BENCHMARK(BM_PlainCopy);

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_Mask", "BM_MaskPlainScan"})
