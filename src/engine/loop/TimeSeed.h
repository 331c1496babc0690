#pragma once
// Seeds for generators that the game seeds "from the time": the clock's tick count, unless a seed
// was injected for this runtime (tests and replays), in which case every such generator starts
// from that seed.
//
//   engine::Random::Generator rng(engine::TimeSeed::Next());
//   engine::TimeSeed::Inject(7);   // in a test, before the code under test runs

#include <optional>

namespace vg::engine {

class TimeSeed {
 public:
  static int Next();
  static void Inject(std::optional<int> seed);
};

}  // namespace vg::engine
