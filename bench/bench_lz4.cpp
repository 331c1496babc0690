// Body compression and decompression through LZ4Utils beside raw liblz4 on the same buffers. The
// measured forms write into a buffer kept across calls, as the frame path does and as the raw
// reference does; the difference is the raw-length prefix and the bounds checks. The forms that
// return a new array per call are measured too (at 4 KB), for what one allocation costs.

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <cstdint>
#include <random>
#include <vector>

#include "net/frame/LZ4Utils.h"
#include "support/RatioMain.h"

namespace {

// Protobuf-like bodies: runs of repeated field tags between random bytes.
std::vector<std::uint8_t> Body(std::size_t size) {
  std::mt19937 random(42);
  std::vector<std::uint8_t> body(size);
  for (std::size_t i = 0; i < size; ++i) {
    body[i] = (i % 16 < 10) ? static_cast<std::uint8_t>(0x08 + i % 5) : static_cast<std::uint8_t>(random());
  }
  return body;
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int size : {256, 4 << 10, 64 << 10, 1 << 20}) b->Arg(size);
}

void BM_LZ4Utils_Compress(benchmark::State& state) {
  const auto body = Body(static_cast<std::size_t>(state.range(0)));
  std::vector<std::uint8_t> out;
  for (auto _ : state) benchmark::DoNotOptimize(vg::net::LZ4Utils::CompressInto(body, out).size());
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LZ4Utils_Compress)->Apply(Sizes);

void BM_LZ4Utils_CompressNewArray(benchmark::State& state) {
  const auto body = Body(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(vg::net::LZ4Utils::Compress(body));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LZ4Utils_CompressNewArray)->Arg(4 << 10);

void BM_RawLZ4_Compress(benchmark::State& state) {
  const auto body = Body(static_cast<std::size_t>(state.range(0)));
  std::vector<char> out(LZ4_compressBound(static_cast<int>(body.size())));
  for (auto _ : state) {
    benchmark::DoNotOptimize(LZ4_compress_default(reinterpret_cast<const char*>(body.data()), out.data(),
                                                  static_cast<int>(body.size()), static_cast<int>(out.size())));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawLZ4_Compress)->Apply(Sizes);

void BM_LZ4Utils_Decompress(benchmark::State& state) {
  const auto body = Body(static_cast<std::size_t>(state.range(0)));
  const auto packed = vg::net::LZ4Utils::Compress(body);
  std::vector<std::uint8_t> out;
  for (auto _ : state) benchmark::DoNotOptimize(vg::net::LZ4Utils::DecompressInto(packed, out).size());
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.counters["compression"] = static_cast<double>(body.size()) / static_cast<double>(packed.size());
}
BENCHMARK(BM_LZ4Utils_Decompress)->Apply(Sizes);

void BM_LZ4Utils_DecompressNewArray(benchmark::State& state) {
  const auto body = Body(static_cast<std::size_t>(state.range(0)));
  const auto packed = vg::net::LZ4Utils::Compress(body);
  for (auto _ : state) benchmark::DoNotOptimize(vg::net::LZ4Utils::Decompress(packed));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LZ4Utils_DecompressNewArray)->Arg(4 << 10);

void BM_RawLZ4_Decompress(benchmark::State& state) {
  const auto body = Body(static_cast<std::size_t>(state.range(0)));
  const auto packed = vg::net::LZ4Utils::Compress(body);  // the same block, without its prefix
  std::vector<char> out(body.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(LZ4_decompress_safe(reinterpret_cast<const char*>(packed.data() + 4), out.data(),
                                                 static_cast<int>(packed.size() - 4), static_cast<int>(out.size())));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawLZ4_Decompress)->Apply(Sizes);

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_LZ4Utils_Compress", "BM_RawLZ4_Compress"},
                              {"BM_LZ4Utils_CompressNewArray", "BM_RawLZ4_Compress"},
                              {"BM_LZ4Utils_Decompress", "BM_RawLZ4_Decompress"},
                              {"BM_LZ4Utils_DecompressNewArray", "BM_RawLZ4_Decompress"})
