/*
 * Covers how ProtocolPingTracker pairs sent ids with received ones to measure latency, and how it
 * sheds records that get no reply. A fake clock makes ages exact: time moves when a test advances
 * it, and clean-up runs through Update. The last test uses the shared instance, which outlives a
 * single test and is therefore destroyed before and after use.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/time/Clock.h"
#include "net/ping/ProtocolPingTracker.h"

namespace vg::net {
namespace {

class ProtocolPingTrackerTest : public ::testing::Test {
 protected:
  // The clock is declared first because the scope refers to it; members are destroyed in reverse
  // order, so the scope ends while the clock still exists.
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
};

TEST_F(ProtocolPingTrackerTest, TimeoutIsClampedToOneToSixtySeconds) {
  EXPECT_EQ(ProtocolPingTracker(0.5f, false).Timeout(), 1.0f);
  EXPECT_EQ(ProtocolPingTracker(100.0f, false).Timeout(), 60.0f);
  EXPECT_EQ(ProtocolPingTracker(7.0f, false).Timeout(), 7.0f);
}

TEST_F(ProtocolPingTrackerTest, MeasuresFromTheLatestSendAndIgnoresUnknownIds) {
  ProtocolPingTracker tracker(20.0f, false);
  tracker.OnProtocolSent(5);
  clock.Advance(0.1);
  tracker.OnProtocolSent(5);  // replaces the send time
  // Ids of zero or below are not recorded, so the pending count stays at 1.
  tracker.OnProtocolSent(0);
  tracker.OnProtocolSent(-3);
  EXPECT_EQ(tracker.GetPendingCount(), 1);
  tracker.OnProtocolReceived(7);
  EXPECT_EQ(tracker.GetPendingCount(), 1);
  clock.Advance(0.04);
  tracker.OnProtocolReceived(5);
  EXPECT_EQ(tracker.GetPendingCount(), 0);
  // Counted from the second send this is 40 ms; the first send would have given 140 ms.
  EXPECT_NEAR(tracker.GetRealtimePing(), 40.0f, 1e-3);
  tracker.Reset();
  EXPECT_EQ(tracker.GetRealtimePing(), 0.0f);
}

TEST_F(ProtocolPingTrackerTest, RealtimePingIsTheAgeOfTheOldestPendingRecord) {
  ProtocolPingTracker tracker(20.0f, false);
  tracker.OnProtocolSent(1);
  clock.Advance(0.2);
  tracker.OnProtocolSent(2);
  clock.Advance(0.1);
  // With no reply yet, the value is the waiting time of record 1, 200 + 100 = 300 ms, and not the
  // 100 ms of record 2.
  EXPECT_NEAR(tracker.GetRealtimePing(), 300.0f, 1e-3);
}

TEST_F(ProtocolPingTrackerTest, CleanupDropsRecordsOlderThanTheTimeoutAtMostOnceASecond) {
  ProtocolPingTracker tracker(1.0f, false);
  tracker.OnProtocolSent(1);
  clock.Advance(0.5);
  tracker.OnProtocolSent(2);
  clock.Advance(0.6);  // 1.1 s since construction: a clean-up runs, record 1 is 1.1 s old
  tracker.Update();
  EXPECT_EQ(tracker.GetPendingCount(), 1);
  clock.Advance(0.5);  // record 2 is 1.1 s old, but the last clean-up was 0.5 s ago
  tracker.Update();
  EXPECT_EQ(tracker.GetPendingCount(), 1);
  // Now 1.0 s has passed since the last clean-up, so another may run, and record 2 is 1.6 s old.
  clock.Advance(0.5);
  tracker.Update();
  EXPECT_EQ(tracker.GetPendingCount(), 0);
}

TEST_F(ProtocolPingTrackerTest, AFullTrackerDropsItsOldestRecord) {
  ProtocolPingTracker tracker(60.0f, false);
  // One millisecond between sends gives each record its own age, so id 1 is clearly the oldest.
  // The whole fill takes 1 s, far below the 60 s timeout.
  for (std::int64_t id = 1; id <= 1000; ++id) {
    tracker.OnProtocolSent(id);
    clock.Advance(0.001);
  }
  tracker.OnProtocolSent(5000);
  EXPECT_EQ(tracker.GetPendingCount(), 1000);
  tracker.OnProtocolReceived(1);  // gone: no measurement
  EXPECT_EQ(tracker.GetPendingCount(), 1000);
  tracker.OnProtocolReceived(2);
  EXPECT_EQ(tracker.GetPendingCount(), 999);
}

TEST_F(ProtocolPingTrackerTest, TheSharedInstanceIsSafeFromSeveralThreads) {
  // An instance left from earlier would make the first Initialize below have no effect.
  ProtocolPingTracker::Destroy();
  ProtocolPingTracker::Initialize(5.0f, false);
  ProtocolPingTracker::Initialize(9.0f, false);  // an instance exists: ignored
  EXPECT_EQ(ProtocolPingTracker::Instance()->Timeout(), 5.0f);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (std::int64_t i = 1; i <= 200; ++i) {
        auto tracker = ProtocolPingTracker::Instance();
        // The id ranges of the threads do not overlap (1 to 200, 1001 to 1200, and so on), so no
        // thread can complete another's record and the count must end at 0.
        tracker->OnProtocolSent(t * 1000 + i);
        tracker->OnProtocolReceived(t * 1000 + i);
        tracker->Update();
        (void)tracker->GetRealtimePing();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(ProtocolPingTracker::Instance()->GetPendingCount(), 0);
  ProtocolPingTracker::Destroy();
  // Asking for the instance after Destroy creates a new one with the default timeout of 20 s.
  EXPECT_EQ(ProtocolPingTracker::Instance()->Timeout(), 20.0f);
  ProtocolPingTracker::Destroy();
}

}  // namespace
}  // namespace vg::net
