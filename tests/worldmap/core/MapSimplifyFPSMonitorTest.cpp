// The frame-rate watch on the fake clock: windows of at least a second, the low and good
// durations, resets on switching on and on resuming, the one callback per runtime.
#include "worldmap/core/MapSimplifyFPSMonitor.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "worldmap/WorldMapTest.h"

namespace vg::test {
namespace {

using worldmap::MapSimplifyFPSMonitor;

class MapSimplifyFPSMonitorTest : public WorldMapTest {
 protected:
  struct Call {
    float time;
    bool low;
  };

  void SetUp() override {
    WorldMapTest::SetUp();
    monitor.AddFPSModeChangeEventHandler([this](bool low) { calls.push_back({engine::Time::unscaledTime(), low}); });
  }
  void TearDown() override {
    monitor.Release();
    WorldMapTest::TearDown();
  }

  // Runs frames of `dt` for `seconds`, updating the monitor in each as the map system does.
  void RunFor(double seconds, double dt) {
    const int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) {
      Step(dt);
      monitor.Update();
    }
  }
  std::vector<bool> Values() const {
    std::vector<bool> values;
    for (const Call& call : calls) values.push_back(call.low);
    return values;
  }

  MapSimplifyFPSMonitor monitor;
  std::vector<Call> calls;
};

TEST_F(MapSimplifyFPSMonitorTest, LowRateCallsAfterTheFifthWindowAndEveryFiveAfterIt) {
  Step();
  const float start = engine::Time::unscaledTime();
  monitor.Init(25, 5, 5);
  monitor.SetActive(true);
  monitor.Update();  // the switch-on starts the first window here
  RunFor(4.9, 0.05);
  EXPECT_TRUE(calls.empty());
  RunFor(0.4, 0.05);
  ASSERT_EQ(Values(), std::vector<bool>({true}));
  EXPECT_GE(calls[0].time - start, 5.0f);
  RunFor(4.6, 0.05);
  EXPECT_EQ(calls.size(), 1u);
  RunFor(0.9, 0.05);
  ASSERT_EQ(Values(), std::vector<bool>({true, true}));
  EXPECT_GE(calls[1].time - calls[0].time, 5.0f);

  // One good window in between restarts the count of low time.
  RunFor(3.0, 0.05);
  RunFor(2.5, 1.0 / 60.0);
  EXPECT_EQ(monitor.LowFPSTimer(), 0.0f);
  const float good = engine::Time::unscaledTime();
  RunFor(3.5, 0.05);
  EXPECT_EQ(calls.size(), 2u) << "the low seconds before the good window do not count";
  RunFor(2.5, 0.05);
  ASSERT_EQ(Values(), std::vector<bool>({true, true, true}));
  EXPECT_GE(calls[2].time - good, 4.0f);
  EXPECT_TRUE(logs->Contains("MapSimplifyFPSMonitor Init targetFps:25, minThresholdDuration:5, maxThresholdDuration:5"));
}

TEST_F(MapSimplifyFPSMonitorTest, GoodRateCallsWithFalseAfterItsOwnDuration) {
  monitor.Init(25, 2, 3);
  monitor.SetActive(true);
  RunFor(2.5, 1.0 / 30.0);
  EXPECT_TRUE(calls.empty());
  RunFor(1.0, 1.0 / 30.0);
  EXPECT_EQ(Values(), std::vector<bool>({false}));
  // Config replaced only: the timers keep running on the new target.
  monitor.SetFPSConfig(40, 2, 3);
  RunFor(2.2, 1.0 / 30.0);
  EXPECT_EQ(Values(), std::vector<bool>({false, true}));
}

TEST_F(MapSimplifyFPSMonitorTest, SwitchingOnStartsANewWindowOnceAndAPauseIsNeverASlowWindow) {
  monitor.Init(25, 1, 100);
  RunFor(3.0, 0.05);  // inactive: nothing measured
  monitor.SetActive(true);
  const float activated = engine::Time::unscaledTime();
  RunFor(0.5, 0.05);
  monitor.SetActive(true);  // already on: no second reset
  RunFor(0.6, 0.05);
  ASSERT_EQ(Values(), std::vector<bool>({true}));
  EXPECT_GE(calls[0].time - activated, 1.0f);
  EXPECT_LT(calls[0].time - activated, 1.2f) << "a second reset would have delayed the window";
  EXPECT_TRUE(logs->Contains("MapSimplifyFPSMonitor SetActive: active=True"));

  // Fast frames, then a long pause: resuming starts again, no low window comes of it.
  calls.clear();
  RunFor(1.5, 1.0 / 60.0);
  monitor.OnPause(true);
  Step(30.0);
  monitor.Update();
  monitor.OnPause(false);
  RunFor(1.5, 1.0 / 60.0);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(logs->Contains("MapSimplifyFPSMonitor OnPause"));
  EXPECT_TRUE(logs->Contains("MapSimplifyFPSMonitor OnPause Resume frameCount:"));
}

TEST_F(MapSimplifyFPSMonitorTest, OneCallbackPerRuntimeReplacedByAddDroppedByAnyRelease) {
  int first = 0, second = 0, added = 0;
  monitor.AddFPSModeChangeEventHandler([&](bool) { ++first; });
  monitor.AddFPSModeChangeEventHandler([&](bool) { ++second; });
  // A second monitor shares the callback; a failing extra handler is logged, the others run.
  MapSimplifyFPSMonitor::_onThresholdReached().Add([](bool) { throw std::runtime_error("handler broke"); });
  MapSimplifyFPSMonitor::_onThresholdReached().Add([&](bool) { ++added; });
  MapSimplifyFPSMonitor other;
  other.Init(25, 1, 1);
  other.SetActive(true);
  for (int i = 0; i < 40; ++i) {
    Step(1.0 / 30.0);
    other.Update();
  }
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(added, 1);
  EXPECT_TRUE(logs->Contains("handler broke"));
  EXPECT_TRUE(calls.empty()) << "the fixture's handler was replaced";

  monitor.Release();
  EXPECT_TRUE(MapSimplifyFPSMonitor::_onThresholdReached().Empty());
  EXPECT_FALSE(monitor.IsInited());
  EXPECT_TRUE(other.IsInited());
  for (int i = 0; i < 40; ++i) {
    Step(1.0 / 30.0);
    other.Update();
  }
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(logs->Contains("MapSimplifyFPSMonitor Release"));
}

TEST_F(MapSimplifyFPSMonitorTest, TheCallbackBelongsToTheRuntime) {
  EXPECT_EQ(MapSimplifyFPSMonitor::_onThresholdReached().Count(), 1u);
  {
    engine::Runtime next;  // a runtime made again starts without the callback
    EXPECT_TRUE(MapSimplifyFPSMonitor::_onThresholdReached().Empty());
    MapSimplifyFPSMonitor::_onThresholdReached().Add([](bool) {});
  }
  EXPECT_EQ(MapSimplifyFPSMonitor::_onThresholdReached().Count(), 1u);
}

}  // namespace
}  // namespace vg::test
