// Broadcast cost on the bus: ten listeners, without arguments and with two strings.

#include <benchmark/benchmark.h>

#include <string>

#include "core/messaging/Messenger.h"

namespace {

using vg::core::Messenger;

// The framework may call this function several times while it settles on an iteration count.
// Without the reset first, ten more listeners would join the old ones on each call and the cost
// would no longer be that of ten.
void BM_BroadcastNoArgumentsTenListeners(benchmark::State& state) {
  Messenger::ResetForTests();
  int calls = 0;
  for (int i = 0; i < 10; ++i) Messenger::AddListener("ON_PRELOAD_START", [&calls] { ++calls; });
  for (auto _ : state) Messenger::Broadcast("ON_PRELOAD_START");
  benchmark::DoNotOptimize(calls);
  // The listeners hold a reference to the local counter, so they must go before it does.
  Messenger::ResetForTests();
}
BENCHMARK(BM_BroadcastNoArgumentsTenListeners);

void BM_BroadcastTwoStringsTenListeners(benchmark::State& state) {
  Messenger::ResetForTests();
  std::size_t total = 0;
  for (int i = 0; i < 10; ++i) {
    // Each listener adds 14 + 9 = 23 characters, so one broadcast raises total by 230.
    Messenger::AddListener<std::string, std::string>(
        "ON_CHECK_NET_STATUS", [&total](std::string a, std::string b) { total += a.size() + b.size(); });
  }
  const std::string from = "network_button";
  const std::string status = "reachable";
  for (auto _ : state) Messenger::Broadcast<std::string, std::string>("ON_CHECK_NET_STATUS", from, status);
  benchmark::DoNotOptimize(total);
  Messenger::ResetForTests();
}
BENCHMARK(BM_BroadcastTwoStringsTenListeners);

}  // namespace
