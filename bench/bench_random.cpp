// The engine's random source beside std::mt19937 drawing the same count of the same kinds of
// value: floats in a closed range and integers in a half-open range. Both go through the global
// accessor the game code uses (Random's statics, resolved to the runtime's source) and through a
// generator held directly, so the cost of the look-up shows too. The reference's distributions
// are the standard library's.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/loop/Runtime.h"
#include "engine/math/Random.h"
#include "support/RatioMain.h"

namespace {

using vg::engine::Random;

constexpr int kDraws = 4096;

// kDraws values per iteration, summed so that none is optimised away.
template <class Draw>
void Draws(benchmark::State& state, Draw draw) {
  for (auto _ : state) {
    decltype(draw()) sum{};
    for (int i = 0; i < kDraws; ++i) sum += draw();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}

void BM_Random_FloatRange(benchmark::State& state) {
  vg::engine::Runtime runtime;
  Random::InitState(42);
  Draws(state, [] { return Random::Range(-90.0f, 90.0f); });
}
BENCHMARK(BM_Random_FloatRange);

void BM_RandomGenerator_FloatRange(benchmark::State& state) {
  Random::Generator generator(42);
  Draws(state, [&] { return generator.Range(-90.0f, 90.0f); });
}
BENCHMARK(BM_RandomGenerator_FloatRange);

void BM_Mt19937_FloatRange(benchmark::State& state) {
  std::mt19937 generator(42);
  // Closed at the top like the engine's range.
  std::uniform_real_distribution<float> distribution(-90.0f, std::nextafter(90.0f, 1000.0f));
  Draws(state, [&] { return distribution(generator); });
}
BENCHMARK(BM_Mt19937_FloatRange);

void BM_Random_IntRange(benchmark::State& state) {
  vg::engine::Runtime runtime;
  Random::InitState(42);
  Draws(state, [] { return Random::Range(0, 100); });
}
BENCHMARK(BM_Random_IntRange);

void BM_RandomGenerator_IntRange(benchmark::State& state) {
  Random::Generator generator(42);
  Draws(state, [&] { return generator.Range(0, 100); });
}
BENCHMARK(BM_RandomGenerator_IntRange);

void BM_Mt19937_IntRange(benchmark::State& state) {
  std::uniform_int_distribution<int> distribution(0, 99);
  std::mt19937 generator(42);
  Draws(state, [&] { return distribution(generator); });
}
BENCHMARK(BM_Mt19937_IntRange);

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_Random_FloatRange", "BM_Mt19937_FloatRange"},
                              {"BM_RandomGenerator_FloatRange", "BM_Mt19937_FloatRange"},
                              {"BM_Random_IntRange", "BM_Mt19937_IntRange"},
                              {"BM_RandomGenerator_IntRange", "BM_Mt19937_IntRange"})
