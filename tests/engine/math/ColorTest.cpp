/*
 * Checks how float colours in Color turn into the bytes of Color32 and back, then the gamma curve,
 * blending, comparison and text of both. Each test builds its own values and shares no state, so
 * order does not matter. Byte results are compared exactly and curve results within a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"

namespace vg::engine {
namespace {

TEST(ColorTest, Color32RoundTripsEveryByte) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int value = 0; value <= 255; ++value) {
    const auto byte = static_cast<std::uint8_t>(value);
    const Color32 original(byte, byte, byte, byte);
    ASSERT_EQ(Color32::FromColor(original.ToColor()), original) << value;
  }
}

TEST(ColorTest, ColorToColor32RoundsToNearestAndClamps) {
  struct Case { float channel; std::uint8_t expected; };
  // The two divided cases sit on either side of a half: 10.25 goes down to 10 and 10.75 up to 11,
  // so cutting off the fraction would fail.
  const Case cases[] = {
      {0.0f, 0},   {1.0f, 255},           {0.5f, 128},  // 127.5: ties go to the even byte
      {10.25f / 255.0f, 10}, {10.75f / 255.0f, 11}, {-0.2f, 0}, {1.7f, 255},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 255},
  };
  for (const Case& c : cases) {
    const Color32 converted = Color32::FromColor(Color(c.channel, 0.0f, 0.0f, c.channel));
    EXPECT_EQ(converted.r, c.expected) << c.channel;
    EXPECT_EQ(converted.a, c.expected) << c.channel;
  }
}

TEST(ColorTest, GammaAndLinearAreInversesAndLeaveAlpha) {
  EXPECT_NEAR(Color(0.5f, 0.5f, 0.5f, 0.5f).linear().r, 0.21404f, 1e-4f);
  EXPECT_NEAR(Color(0.21404f, 0, 0).gamma().r, 0.5f, 1e-4f);
  // The values cover both pieces of the sRGB curve: 0.002 and 0.04 lie on its straight part near
  // black, the larger ones on its power part.
  for (float value : {0.0f, 0.002f, 0.04f, 0.2f, 0.5f, 0.9f, 1.0f}) {
    const Color c(value, value, value, 0.3f);
    const Color back = c.linear().gamma();
    EXPECT_NEAR(back.g, value, 1e-5f) << value;
    EXPECT_EQ(c.linear().a, 0.3f);
    EXPECT_EQ(c.gamma().a, 0.3f);
  }
}

TEST(ColorTest, LerpClampsAndEqualityIsApproximate) {
  EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 0.5f) == Color(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 3.0f) == Color::white);
  // From clear (0, 0, 0, 0) to red (1, 0, 0, 1), t = 2 doubles red and alpha, and neither is cut
  // back to 1.
  EXPECT_TRUE(Color::LerpUnclamped(Color::clear, Color::red, 2.0f) == Color(2, 0, 0, 2));
  EXPECT_TRUE(Color::red == Color(1.000001f, 0, 0, 1));
  EXPECT_FALSE(Color::red.ExactlyEquals(Color(1.000001f, 0, 0, 1)));
  EXPECT_EQ(Color(1, 0.5f, 0.25f).a, 1.0f);  // opaque unless told otherwise
}

TEST(ColorTest, ToString) {
  EXPECT_EQ(Color::yellow.ToString(), "RGBA(1.00, 0.92, 0.02, 1.00)");
  EXPECT_EQ(Color32(255, 0, 16, 128).ToString(), "RGBA(255, 0, 16, 128)");
}

}  // namespace
}  // namespace vg::engine
