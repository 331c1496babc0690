/*
 * Checks the conversion between Unix milliseconds and calendar fields in both directions, then the
 * current-time readings against a fake clock with a set time and offset.
 */
#include <gtest/gtest.h>

#include "engine/time/Clock.h"
#include "engine/time/WallClock.h"

namespace vg::engine {
namespace {

TEST(WallClockTest, CalendarReadingsRoundTrip) {
  struct Case {
    std::int64_t millis;
    std::int64_t offset;
    DateTime expected;
  };
  // The -1 row needs rounding towards the past: one millisecond before 1970 is 23:59:59.999 of the
  // day before, not a negative field.
  const Case cases[] = {
      {0, 0, {1970, 1, 1, 0, 0, 0, 0}},
      {-1, 0, {1969, 12, 31, 23, 59, 59, 999}},
      {951782400000, 0, {2000, 2, 29, 0, 0, 0, 0}},                // leap day of a century
      {1767299405007, 8 * 3600, {2026, 1, 2, 4, 30, 5, 7}},        // 2026-01-01 20:30:05.007 UTC
      {1767225600000, -5 * 3600, {2025, 12, 31, 19, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WallClock::FromUnixMillis(c.millis, c.offset), c.expected) << c.millis;
    // ToUnixMillis takes no offset and reads the fields as UTC, so a row shifted by 8 hours would
    // come back 28,800,000 ms too large.
    if (c.offset == 0) {
      EXPECT_EQ(WallClock::ToUnixMillis(c.expected), c.millis);
    }
  }
}

TEST(WallClockTest, ReadsTheCurrentClock) {
  FakeClock clock;
  ScopedClock scoped(clock);
  clock.SetUnixMillis(1767299405007);
  clock.SetLocalOffsetSeconds(3600);
  EXPECT_EQ(WallClock::UnixMillis(), 1767299405007);
  EXPECT_EQ(WallClock::UtcNow(), (DateTime{2026, 1, 1, 20, 30, 5, 7}));
  EXPECT_EQ(WallClock::LocalNow(), (DateTime{2026, 1, 1, 21, 30, 5, 7}));
}

}  // namespace
}  // namespace vg::engine
