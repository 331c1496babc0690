// The global random source: a fixed seed's sequence, the whole state saved and restored, the
// ranges' ends, the shapes' bounds, and one source per runtime.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/math/Random.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// The sequence of seed 42, computed by an independent implementation of the generator.
TEST(RandomGeneratorTest, ASeedGivesTheSameWordsAndDrawsInEveryRun) {
  Random::Generator generator(42);
  EXPECT_EQ(generator.state(), (Random::State{0x2Au, 0xB93C8A93u, 0x49105700u, 0xF3015301u}));
  EXPECT_EQ(generator.NextBits(), 0xF3001C1Bu);
  EXPECT_EQ(generator.NextBits(), 0xAE3578FAu);
  EXPECT_FLOAT_EQ(generator.Value(), static_cast<float>(0x1656926B & 0x7FFFFF) / 8388607.0f);

  Random::Generator ints(42);
  std::vector<int> drawn;
  for (int i = 0; i < 8; ++i) drawn.push_back(ints.Range(0, 10));
  EXPECT_EQ(drawn, (std::vector<int>{9, 6, 3, 6, 4, 4, 7, 5}));

  // A negative seed uses its bits.
  Random::Generator negative(-1);
  EXPECT_EQ(negative.state().s0, 0xFFFFFFFFu);
  EXPECT_EQ(negative.NextBits(), 0x0695A888u);
}

TEST(RandomGeneratorTest, RestoringASavedStateResumesTheSequenceExactly) {
  Random::Generator generator(7);
  generator.Range(0, 100);
  const Random::State saved = generator.state();
  std::vector<float> expected;
  for (int i = 0; i < 5; ++i) expected.push_back(generator.Range(-90.0f, 90.0f));

  ASSERT_TRUE(generator.SetState(saved));
  std::vector<float> again;
  for (int i = 0; i < 5; ++i) again.push_back(generator.Range(-90.0f, 90.0f));
  EXPECT_EQ(again, expected);

  // The all-zero state would only ever give zeros: refused, nothing changes.
  const Random::State before = generator.state();
  EXPECT_FALSE(generator.SetState(Random::State{}));
  EXPECT_EQ(generator.state(), before);
}

// A generator whose next word is s3 ^ (s3 >> 19): with s0 = 0 xorshift128's step reduces to
// that, which reaches the ends of the ranges without searching for a seed.
Random::Generator WithLastWord(std::uint32_t s3) {
  Random::Generator generator(1);
  EXPECT_TRUE(generator.SetState(Random::State{0, 1, 1, s3}));
  return generator;
}

TEST(RandomGeneratorTest, FloatRangesIncludeBothEndsAndIntRangesExcludeTheUpperOne) {
  struct Case {
    std::uint32_t s3;
    float min, max, expected;
  };
  const Case cases[] = {
      {0x000000u, 0.1f, 0.3f, 0.1f},                   // the lowest draw is min exactly
      {0x7FFFF0u, 0.1f, 0.3f, 0.3f},                   // the highest (23 one bits) is max exactly
      {0x7FFFF0u, 0.0f, 1.0f, 1.0f},                   // value() reaches 1
      {0x040000u, 0.0f, 1.0f, 0x40000 / 8388607.0f},   // only the low 23 bits count
      {0x000000u, 5.0f, -5.0f, 5.0f},                  // either order
      {0x7FFFF0u, -3.0e38f, 3.0e38f, 3.0e38f},         // no overflow of max - min
  };
  for (const Case& c : cases) {
    Random::Generator generator = WithLastWord(c.s3);
    EXPECT_EQ(generator.Range(c.min, c.max), c.expected) << std::hex << c.s3;
  }

  struct IntCase {
    int min, max;
  };
  const IntCase ints[] = {{0, 1}, {-3, 3}, {5, 5}, {5, 2}, {INT32_MIN, INT32_MAX}, {-2, -1}};
  Random::Generator generator(3);
  for (const IntCase& c : ints) {
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
      const int value = generator.Range(c.min, c.max);
      seen.insert(value);
      if (c.max <= c.min) {
        EXPECT_EQ(value, c.min) << "an empty range gives min";
      } else {
        EXPECT_GE(value, c.min);
        EXPECT_LT(value, c.max);
      }
    }
    if (c.max - static_cast<long long>(c.min) <= 6 && c.max > c.min) {
      EXPECT_EQ(static_cast<long long>(seen.size()), c.max - static_cast<long long>(c.min))
          << "every value of a small range comes up";
    }
  }
}

TEST(RandomGeneratorTest, ShapesStayWithinTheirBoundsAndRotationsAreUnit) {
  Random::Generator generator(11);
  double sumX = 0;
  for (int i = 0; i < 2000; ++i) {
    const Vector2 circle = generator.InsideUnitCircle();
    EXPECT_LE(circle.sqrMagnitude(), 1.0f + 1e-5f);
    const Vector3 inside = generator.InsideUnitSphere();
    EXPECT_LE(inside.sqrMagnitude(), 1.0f + 1e-5f);
    const Vector3 on = generator.OnUnitSphere();
    EXPECT_NEAR(on.magnitude(), 1.0f, 1e-5f);
    sumX += on.x;
    const Quaternion q = generator.RotationUniform();
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
  }
  EXPECT_NEAR(sumX / 2000.0, 0.0, 0.05) << "directions are spread over the whole sphere";
}

class RandomRuntimeTest : public test::EngineTest {};

// A Part's pattern: save the global state, reseed, draw, restore; the game's own next draw is
// the one it would have been.
TEST_F(RandomRuntimeTest, DrawingFromAnotherSeedAndRestoringLeavesTheNextDrawUnchanged) {
  Random::InitState(2024);
  Random::value();
  const Random::State before = Random::state();
  Random::Generator reference(2024);
  reference.Value();
  const float expectedNext = reference.Value();

  const Random::State saved = Random::state();
  Random::InitState(3334);
  const float wave = Random::Range(0.6f, 1.4f);
  ASSERT_TRUE(Random::SetState(saved));
  EXPECT_EQ(Random::state(), before);
  EXPECT_EQ(Random::value(), expectedNext);
  EXPECT_EQ(Random::Generator(3334).Range(0.6f, 1.4f), wave) << "the reseeded draw is the seed's";
}

TEST_F(RandomRuntimeTest, EachRuntimeHasItsOwnSourceAndTheOuterOneComesBack) {
  Random::InitState(5);
  EXPECT_EQ(&Random::Current(), &runtime().RandomSource());
  const Random::State outer = Random::state();
  {
    Runtime inner;
    EXPECT_EQ(&Random::Current(), &inner.RandomSource());
    Random::InitState(99);
    Random::value();
  }
  EXPECT_EQ(Random::state(), outer) << "the inner runtime's draws left the outer source alone";
  EXPECT_EQ(&Random::Current(), &runtime().RandomSource());
}

}  // namespace
}  // namespace vg::engine
