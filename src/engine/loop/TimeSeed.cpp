/*
 * Yields an int seed: the one injected into the current runtime's extension, or else the steady
 * clock's tick count cut down to int. Next also works with no current runtime and then uses the
 * clock.
 */
#include "engine/loop/TimeSeed.h"

#include <chrono>

#include "engine/loop/Runtime.h"

namespace vg::engine {

namespace {

struct TimeSeedState final : RuntimeExtension {
  explicit TimeSeedState(Runtime&) {}
  std::optional<int> injected;
};

}  // namespace

int TimeSeed::Next() {
  if (Runtime* runtime = Runtime::TryCurrent()) {
    if (const std::optional<int>& seed = runtime->Extension<TimeSeedState>().injected) return *seed;
  }
  return static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count());
}

void TimeSeed::Inject(std::optional<int> seed) { Runtime::Current().Extension<TimeSeedState>().injected = seed; }

}  // namespace vg::engine
