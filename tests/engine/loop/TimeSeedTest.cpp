// Time seeds: an injected seed holds for every draw of its runtime only.
#include "engine/loop/TimeSeed.h"

#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace vg::test {
namespace {

class TimeSeedTest : public EngineTest {};

TEST_F(TimeSeedTest, AnInjectedSeedHoldsForItsRuntimeUntilCleared) {
  engine::TimeSeed::Inject(42);
  EXPECT_EQ(engine::TimeSeed::Next(), 42);
  EXPECT_EQ(engine::TimeSeed::Next(), 42);
  {
    engine::Runtime other;
    const int a = engine::TimeSeed::Next();
    EXPECT_NE(a, 42) << "another runtime takes the clock";
  }
  EXPECT_EQ(engine::TimeSeed::Next(), 42);
  engine::TimeSeed::Inject(std::nullopt);
  EXPECT_NE(engine::TimeSeed::Next(), 42);
}

}  // namespace
}  // namespace vg::test
