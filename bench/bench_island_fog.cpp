// The fog-of-war mask rebuild of the default grid (60 x 60 cells with a border of 10, dilation
// radius 2, blur radius 2.5 cells) at 256, 512 and 1024 pixels, with the blur and smoothstep on
// (fade 1) and off (fade 0), beside the same dilation, upscale, separable blur, smoothstep and
// quantisation written as plain loops into buffers made beforehand. Both upload into a texture
// kept from build to build; allocs_per_iter reports the allocations of a steady-size rebuild.
//
//   bench_island_fog --benchmark_repetitions=9 --benchmark_enable_random_interleaving

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/time/Clock.h"
#include "island/fog/FogMaskBuilder.h"
#include "support/AllocationCounter.h"

namespace vg {
namespace {

using island::FogGrid;
using island::FogMaskBuilder;

// Measures the library's fog mask builder beside a hand-written equivalent on one fixed grid.
// DefaultGrid makes the input for both, and FogArgs gives both the same six pairs of size and fade
// switch. Both benchmarks build once before reading the allocation counter, so first-time work
// stays out of the count. The hand-written side passes its data from stage to stage through
// PlainBuffers and takes sigma and kernel radius from FogMaskBuilder instead of working them out
// itself.
constexpr int kCells = 60;
constexpr int kBorder = 10;
constexpr float kFade = 2.5f;
constexpr float kDilation = 2.0f;

// The member order matters: scoped refers to clock, so clock must be built before it and destroyed
// after it. The runtime is built last and goes first.
struct BenchRuntime {
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
};

// An island-like unlock pattern: a disc of cells with a few bays, inside the border.
FogGrid DefaultGrid() {
  FogGrid grid(kCells + 2 * kBorder, kCells + 2 * kBorder);
  for (int x = 0; x < kCells; ++x) {
    for (int y = 0; y < kCells; ++y) {
      const float dx = static_cast<float>(x) - 30.0f;
      const float dy = static_cast<float>(y) - 30.0f;
      // The disc reaches 21 cells either side of (30, 30), so land stays within grid indices 19 to
      // 61. The modulo knocks out scattered single cells: (30, 29) gives 297, a multiple of 11,
      // and stays 0, while (30, 30) gives 300 and is land.
      const bool land = dx * dx + dy * dy < 22.0f * 22.0f && ((x * 7 + y * 3) % 11) != 0;
      grid.at(x + kBorder, y + kBorder) = land ? 1 : 0;
    }
  }
  return grid;
}

void BM_FogRebuild(benchmark::State& state) {
  BenchRuntime bench;
  const int size = static_cast<int>(state.range(0));
  const float fade = state.range(1) != 0 ? kFade : 0.0f;
  const FogGrid grid = DefaultGrid();
  engine::Ref<engine::Texture2D> texture = FogMaskBuilder::BuildSmoothMask(grid, fade, size, size, kDilation, nullptr, 0);
  const long long before = bench::Allocations();
  for (auto _ : state) {
    texture = FogMaskBuilder::BuildSmoothMask(grid, fade, size, size, kDilation, texture, 0);
    benchmark::DoNotOptimize(texture->GetRawTextureData().data());
  }
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}

// The same steps as plain loops: every blur tap clamps its index, the vertical pass walks down
// the columns.
struct PlainBuffers {
  // Stored column by column, one entry per grid cell, while the pixel buffers below are stored row
  // by row. PlainRebuild indexes all of them without resizing, so the caller must size them first.
  std::vector<int> dilated;
  std::vector<float> base, temp, blurred, kernel;
  std::vector<std::uint8_t> bytes;
};

void PlainRebuild(const FogGrid& grid, float fade, int size, PlainBuffers& b, engine::Texture2D& texture) {
  const int w = grid.width;
  const int h = grid.height;
  const int c = static_cast<int>(std::ceil(kDilation));
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      int value = grid.at(x, y) >= 1 ? 1 : 0;
      for (int dy = -c; dy <= c && value == 0; ++dy) {
        for (int dx = -c; dx <= c && value == 0; ++dx) {
          // Comparing squares cuts the 5 x 5 window to a disc: (1, 1) gives 2 and counts, (2, 1)
          // gives 5 and does not. This is enough to fill the single-cell holes of DefaultGrid.
          if (static_cast<float>(dx * dx + dy * dy) > kDilation * kDilation) continue;
          const int nx = x + dx;
          const int ny = y + dy;
          if (nx >= 0 && nx < w && ny >= 0 && ny < h && grid.at(nx, ny) > 0) value = 1;
        }
      }
      b.dilated[static_cast<std::size_t>(x) * static_cast<std::size_t>(h) + y] = value;
    }
  }
  auto cell = [&](int x, int y) {
    return static_cast<float>(b.dilated[static_cast<std::size_t>(x) * static_cast<std::size_t>(h) + y]);
  };
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      // Maps pixel centres to cell centres. With 80 cells on 256 pixels, pixel 128 lands at 0.3125
      // x 128.5 - 0.5 = 39.65625, between cells 39 and 40. Pixel 0 would land at -0.34375 and is
      // clamped to 0.
      const float sx = std::clamp(static_cast<float>(w) / static_cast<float>(size) * (static_cast<float>(px) + 0.5f) - 0.5f,
                                  0.0f, static_cast<float>(w - 1));
      const float sy = std::clamp(static_cast<float>(h) / static_cast<float>(size) * (static_cast<float>(py) + 0.5f) - 0.5f,
                                  0.0f, static_cast<float>(h - 1));
      const int x0 = static_cast<int>(sx);
      const int y0 = static_cast<int>(sy);
      const int x1 = std::min(x0 + 1, w - 1);
      const int y1 = std::min(y0 + 1, h - 1);
      const float bottom = cell(x0, y0) + (cell(x1, y0) - cell(x0, y0)) * (sx - static_cast<float>(x0));
      const float top = cell(x0, y1) + (cell(x1, y1) - cell(x0, y1)) * (sx - static_cast<float>(x0));
      b.base[static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + px] =
          bottom + (top - bottom) * (sy - static_cast<float>(y0));
    }
  }
  const std::size_t n = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
  if (fade > 0.0f) {
    const float sigma = FogMaskBuilder::BlurSigma(w, h, size, size, fade);
    const int r = FogMaskBuilder::KernelRadius(sigma);
    float sum = 0.0f;
    // Stores the weight and adds it to the sum in one expression. The division below makes the 2r
    // + 1 weights total 1, so a flat area keeps its value apart from rounding.
    for (int k = -r; k <= r; ++k) sum += b.kernel[k + r] = std::exp(-static_cast<float>(k * k) / (2.0f * sigma * sigma));
    for (int k = 0; k <= 2 * r; ++k) b.kernel[k] /= sum;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        float acc = 0.0f;
        // Clamping repeats the edge pixel, so the full set of weights still applies at the border.
        // The result goes to temp because later pixels in the row need the unblurred base values.
        for (int k = -r; k <= r; ++k) acc += b.kernel[k + r] * b.base[static_cast<std::size_t>(y) * size + std::clamp(x + k, 0, size - 1)];
        b.temp[static_cast<std::size_t>(y) * size + x] = acc;
      }
    }
    for (int x = 0; x < size; ++x) {
      for (int y = 0; y < size; ++y) {
        float acc = 0.0f;
        for (int k = -r; k <= r; ++k) acc += b.kernel[k + r] * b.temp[static_cast<std::size_t>(std::clamp(y + k, 0, size - 1)) * size + x];
        b.blurred[static_cast<std::size_t>(y) * size + x] = acc;
      }
    }
    // Smoothstep keeps 0, 0.5 and 1 and steepens the middle: 0.25 becomes 0.0625 x 2.5 = 0.15625.
    // Writing back to base lets the quantisation read one buffer whether or not the blur ran.
    for (std::size_t i = 0; i < n; ++i) b.base[i] = b.blurred[i] * b.blurred[i] * (3.0f - 2.0f * b.blurred[i]);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const float m = b.base[i];
    // The end tests catch values that rounding pushed past 0 or 1. Between them, adding 0.5 before
    // the cast rounds to nearest, so 0.5 gives 128.
    b.bytes[i] = m <= 0.0f ? 0 : m >= 1.0f ? 255 : static_cast<std::uint8_t>(static_cast<int>(m * 255.0f + 0.5f));
  }
  texture.LoadRawTextureData(b.bytes);
  texture.Apply(false);
}

void BM_FogRebuildPlainLoops(benchmark::State& state) {
  BenchRuntime bench;
  const int size = static_cast<int>(state.range(0));
  const float fade = state.range(1) != 0 ? kFade : 0.0f;
  const FogGrid grid = DefaultGrid();
  const std::size_t n = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
  // The braces fill the members in declaration order, so reordering PlainBuffers means reordering
  // these sizes too.
  PlainBuffers buffers{std::vector<int>(grid.cells.size()), std::vector<float>(n), std::vector<float>(n),
                       std::vector<float>(n), std::vector<float>(64), std::vector<std::uint8_t>(n)};
  engine::Ref<engine::Texture2D> texture = engine::Texture2D::Create(size, size, engine::TextureFormat::R8, false, true);
  PlainRebuild(grid, fade, size, buffers, *texture);
  const long long before = bench::Allocations();
  for (auto _ : state) {
    PlainRebuild(grid, fade, size, buffers, *texture);
    benchmark::DoNotOptimize(texture->GetRawTextureData().data());
  }
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}

void FogArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"px", "fade"});
  for (int size : {256, 512, 1024}) {
    for (int fade : {1, 0}) b->Args({size, fade});
  }
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_FogRebuild)->Apply(FogArgs);
BENCHMARK(BM_FogRebuildPlainLoops)->Apply(FogArgs);

}  // namespace
}  // namespace vg
