// The frame loop: phase order, appended phases, fixed steps per frame and the frame clocks, all
// driven by the fake clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "support/TraceBehaviour.h"

namespace vg::engine {
namespace {

using test::Trace;
using test::TraceBehaviour;
using Lines = std::vector<std::string>;

class FrameLoopTest : public test::EngineTest {
 protected:
  Trace trace;  // outlives the runtime, which still calls hooks at teardown
};

TEST_F(FrameLoopTest, BuiltInPhasesComeFirstThenAppendedOnesInOrder) {
  Ref<Scenode> node = Scenode::Create("Node");
  node->AddComponent<TraceBehaviour>(&trace);
  runtime().Loop().AppendPhase("First", [&] { trace.lines.push_back("First"); });
  const auto second = runtime().Loop().AppendPhase("Second", [&] {
    trace.lines.push_back("Second");
    throw std::runtime_error("phase failed");
  });
  runtime().Loop().AppendPhase("Third", [&] { trace.lines.push_back("Third"); });

  EXPECT_EQ(runtime().Loop().PhaseNames(),
            (Lines{"Initialization", "FixedUpdate", "Update", "Routines", "Animation",
                   "LateUpdate", "GUI", "Render", "EndOfFrame", "First", "Second", "Third"}));
  trace.Take();
  Step();
  EXPECT_EQ(trace.Take(), (Lines{"Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI",
                                 "First", "Second", "Third"}));
  EXPECT_EQ(logs->Count("phase failed"), 1) << "a throwing phase is logged, later ones still run";

  EXPECT_TRUE(runtime().Loop().RemovePhase(second));
  EXPECT_FALSE(runtime().Loop().RemovePhase(second));
  EXPECT_FALSE(runtime().Loop().HasPhase("Second"));
  Step(0.0);
  EXPECT_EQ(trace.Take(), (Lines{"Update", "LateUpdate", "OnGUI", "First", "Third"}));
}

TEST_F(FrameLoopTest, FixedStepsPerFrameCatchUpWithScaledTime) {
  struct Case {
    const char* what;
    double fixedDelta;
    float timeScale;
    std::vector<double> frames;  // dt of each frame
    std::vector<int> steps;      // fixed steps expected in each
  };
  const Case cases[] = {
      {"30 fps at 50 Hz", 0.02, 1.0f, {1 / 30.0, 1 / 30.0, 1 / 30.0}, {1, 2, 2}},
      {"fast frames skip steps", 0.02, 1.0f, {0.005, 0.005, 0.005, 0.005, 0.005}, {0, 0, 0, 1, 0}},
      {"long frame clamped", 0.02, 1.0f, {2.0}, {16}},  // 1/3 s at most
      {"half speed", 0.02, 0.5f, {0.04, 0.04, 0.04}, {1, 1, 1}},
      {"no time passes", 0.02, 0.0f, {0.1, 0.1}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    runtime().TimeData().fixedDeltaTime = c.fixedDelta;
    Time::SetTimeScale(c.timeScale);
    Ref<Scenode> node = Scenode::Create("Node");
    node->AddComponent<TraceBehaviour>(&trace);
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      trace.Take();
      Step(c.frames[i]);
      Lines lines = trace.Take();
      EXPECT_EQ(std::count(lines.begin(), lines.end(), "FixedUpdate"), c.steps[i]) << "frame " << i;
    }
  }
}

TEST_F(FrameLoopTest, ClocksFollowTheInjectedClock) {
  struct Seen {
    double time, delta, unscaledDelta, realtime;
    std::int64_t frame;
  };
  std::vector<Seen> seen;
  runtime().Loop().AppendPhase("Probe", [&] {
    seen.push_back({Time::timeAsDouble(), Time::deltaTime(), Time::unscaledDeltaTime(),
                    Time::realtimeSinceStartupAsDouble(), Time::frameCount()});
  });
  EXPECT_EQ(Time::frameCount(), 0);

  Step(0.1);
  Time::SetTimeScale(2.0f);
  Step(0.1);
  Step(1.0);  // clamped to maximumDeltaTime before scaling
  Time::SetTimeScale(0.0f);
  Step(0.25);
  clock.Advance(0.5);  // real time moves between frames too

  ASSERT_EQ(seen.size(), 4u);
  const double clampDelta = 1.0 / 3.0;
  const double expectedTime[] = {0.1, 0.3, 0.3 + 2 * clampDelta, 0.3 + 2 * clampDelta};
  const double expectedDelta[] = {0.1, 0.2, 2 * clampDelta, 0.0};
  const double expectedUnscaled[] = {0.1, 0.1, 1.0, 0.25};
  const double expectedRealtime[] = {0.1, 0.2, 1.2, 1.45};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    EXPECT_EQ(seen[i].frame, static_cast<std::int64_t>(i + 1));
    EXPECT_NEAR(seen[i].time, expectedTime[i], 1e-6);
    EXPECT_NEAR(seen[i].delta, expectedDelta[i], 1e-6);
    EXPECT_NEAR(seen[i].unscaledDelta, expectedUnscaled[i], 1e-6);
    EXPECT_NEAR(seen[i].realtime, expectedRealtime[i], 1e-6);
  }
  EXPECT_NEAR(Time::realtimeSinceStartupAsDouble(), 1.95, 1e-6) << "read from the clock now";
  EXPECT_NEAR(Time::unscaledTimeAsDouble(), 1.45, 1e-6);
}

TEST_F(FrameLoopTest, FixedStepSeesFixedTimeAndDelta) {
  struct FixedProbe final : Behaviour {
    std::vector<float> deltas, times;
    void FixedUpdate() override {
      deltas.push_back(Time::deltaTime());
      times.push_back(Time::time());
    }
  };
  Ref<Scenode> node = Scenode::Create("Node");
  auto* probe = node->AddComponent<FixedProbe>();
  Step(0.05);
  ASSERT_EQ(probe->deltas.size(), 2u);
  EXPECT_FLOAT_EQ(probe->deltas[0], 0.02f);
  EXPECT_FLOAT_EQ(probe->times[0], 0.02f);
  EXPECT_FLOAT_EQ(probe->times[1], 0.04f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f) << "outside the step, the frame's delta";
}

TEST_F(FrameLoopTest, NoFramesAfterShutdown) {
  int frames = 0;
  runtime().Loop().AppendPhase("Count", [&] { ++frames; });
  Step();
  ShutDownRuntime();
  EXPECT_TRUE(runtime().IsShutDown());
  Step();
  EXPECT_EQ(frames, 1);
}

}  // namespace
}  // namespace vg::engine
