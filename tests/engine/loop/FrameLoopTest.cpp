// The frame loop: phase order, appended phases, fixed steps per frame and the frame clocks, all
// driven by the fake clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/SimulationWorld.h"
#include "engine/input/InputState.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Scenode.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UIRuntime.h"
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

// Three of the seven built-in phases, Initialization, Routines and EndOfFrame, leave no line in
// the trace, so the phase order is checked twice: by name through PhaseNames, and by effect
// through what the behaviour's hooks and the lambdas write.
TEST_F(FrameLoopTest, BuiltInPhasesComeFirstThenAppendedOnesInOrder) {
  Ref<Scenode> node = Scenode::Create("Node");
  node->AddComponent<TraceBehaviour>(&trace);
  runtime().Loop().AppendPhase("First", [&] { trace.lines.push_back("First"); });
  // The id is kept because removal goes by id, while HasPhase asks by name.
  const auto second = runtime().Loop().AppendPhase("Second", [&] {
    trace.lines.push_back("Second");
    throw std::runtime_error("phase failed");
  });
  runtime().Loop().AppendPhase("Third", [&] { trace.lines.push_back("Third"); });

  EXPECT_EQ(runtime().Loop().PhaseNames(),
            (Lines{"Initialization", "FixedUpdate", "Update", "Routines", "LateUpdate", "GUI", "EndOfFrame",
                   "First", "Second", "Third"}));
  // Drops what the component wrote while it was being set up, so that the next Take holds this one
  // frame alone.
  trace.Take();
  Step();
  EXPECT_EQ(trace.Take(), (Lines{"Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI",
                                 "First", "Second", "Third"}));
  EXPECT_EQ(logs->Count("phase failed"), 1) << "a throwing phase is logged, later ones still run";

  EXPECT_TRUE(runtime().Loop().RemovePhase(second));
  EXPECT_FALSE(runtime().Loop().RemovePhase(second));
  EXPECT_FALSE(runtime().Loop().HasPhase("Second"));
  // A frame of zero length brings no fixed step, and Start has already run, so both are gone from
  // the expected lines. Update, LateUpdate and OnGUI still run.
  Step(0.0);
  EXPECT_EQ(trace.Take(), (Lines{"Update", "LateUpdate", "OnGUI", "First", "Third"}));
}

// The services' phases go between the runtime's own when their extension is made, and the
// frame's order is the same whichever is made first.
TEST_F(FrameLoopTest, ServicePhasesTakeTheirPlacesWhateverOrderTheyAreMadeIn) {
  using Make = std::function<void()>;
  // Each lambda only wraps a call to Current(), which makes the service on first use. Nothing is
  // made until a case calls them in its own order.
  const Make input = [] { InputState::Current(); };
  const Make animation = [] { SimulationWorld::Current(); };
  const Make tweens = [] { TweenManager::Current(); };
  const Make canvases = [] { UIRuntime::Current(); };
  const Make render = [] { RenderWorld::Current(); };
  struct Case {
    const char* what;
    std::vector<Make> order;
  };
  const Case cases[] = {
      {"in frame order", {input, animation, tweens, canvases, render}},
      {"in reverse", {render, canvases, tweens, animation, input}},
      {"tweens before animation, render before the UI", {tweens, render, animation, input, canvases}},
  };
  // These are the seven built-in names with six more set between them by the five services. The
  // list is the same for every case, so a service must find its place even when the neighbours it
  // will end up beside have not been made yet.
  const Lines expected{"Initialization", "Input",    "FixedUpdate", "Update", "Routines",   "Animation",
                       "Tweens",         "LateUpdate", "LateTweens", "Canvases", "GUI",    "Render",     "EndOfFrame"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Google Test sets the fixture up once per test, not per case. Without a new runtime here the
    // second case would find every service already made, and its order would go untested.
    TearDown();
    SetUp();
    for (const Make& make : c.order) make();
    EXPECT_EQ(runtime().Loop().PhaseNames(), expected);
  }
}

// A phase that makes a service (and so inserts or removes phases) while the frame runs: the
// running phase runs once, the phases after it as they stand.
TEST_F(FrameLoopTest, PhasesChangedDuringAFrameLeaveTheRunningPhaseInPlace) {
  using Change = std::function<void(FrameLoop&, FrameLoop::PhaseId a, FrameLoop::PhaseId b, FrameLoop::PhaseId c)>;
  struct Case {
    const char* what;
    Change change;  // made by B in the first frame
    Lines first, second;
  };
  Lines ran;
  const auto x = [&ran] { ran.push_back("X"); };
  // In each row the first list is the frame in which B makes the change and the second is the
  // frame after it. With "insert first", B moves from second to third place, yet the frame goes on
  // with C and does not run B again. With "remove an earlier one", C moves up into B's old place
  // and still is not skipped. X runs in the first frame only where it lands behind B.
  const Case cases[] = {
      {"insert before the running one", [&](FrameLoop& loop, auto, auto, auto) { loop.InsertPhaseBefore("B", "X", x); },
       {"A", "B", "C"}, {"A", "X", "B", "C"}},
      {"insert first", [&](FrameLoop& loop, auto, auto, auto) { loop.InsertPhaseBefore("A", "X", x); },
       {"A", "B", "C"}, {"X", "A", "B", "C"}},
      {"insert after the running one", [&](FrameLoop& loop, auto, auto, auto) { loop.InsertPhaseAfter("B", "X", x); },
       {"A", "B", "X", "C"}, {"A", "B", "X", "C"}},
      {"append", [&](FrameLoop& loop, auto, auto, auto) { loop.AppendPhase("X", x); },
       {"A", "B", "C", "X"}, {"A", "B", "C", "X"}},
      {"remove an earlier one", [](FrameLoop& loop, auto a, auto, auto) { loop.RemovePhase(a); },
       {"A", "B", "C"}, {"B", "C"}},
      {"remove the running one", [](FrameLoop& loop, auto, auto b, auto) { loop.RemovePhase(b); },
       {"A", "B", "C"}, {"A", "C"}},
      {"remove a later one", [](FrameLoop& loop, auto, auto, auto c) { loop.RemovePhase(c); },
       {"A", "B"}, {"A", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A loop of its own, not the runtime's, so no built-in phases mix with A, B and C.
    FrameLoop loop;
    ran.clear();
    // Limits the change to B's first run. Otherwise the second frame would insert another X, and
    // the second list would not show the effect of a single change.
    bool changed = false;
    // The ids are declared before the phases because B's lambda captures them by reference. C is
    // appended after B, so a copy taken when B is made would still hold 0 for cId.
    FrameLoop::PhaseId a = 0, b = 0, cId = 0;
    a = loop.AppendPhase("A", [&] { ran.push_back("A"); });
    b = loop.AppendPhase("B", [&] {
      ran.push_back("B");
      if (!changed) {
        changed = true;
        c.change(loop, a, b, cId);
      }
    });
    cId = loop.AppendPhase("C", [&] { ran.push_back("C"); });
    loop.RunFrame();
    EXPECT_EQ(ran, c.first);
    ran.clear();
    loop.RunFrame();
    EXPECT_EQ(ran, c.second);
  }
}

// The services' work inside each fixed step (the collision world's) follows the behaviours'
// FixedUpdate, in the order added; one that throws is logged and the others still run.
TEST_F(FrameLoopTest, FixedStepsOfServicesFollowTheBehavioursInEveryStep) {
  Ref<Scenode> node = Scenode::Create("Node");
  node->AddComponent<TraceBehaviour>(&trace);
  const auto first = runtime().AddFixedStep([&] { trace.lines.push_back("first"); });
  // Writes no line of its own, so it can only be seen in the log: once per fixed step, which makes
  // two for the first frame below.
  runtime().AddFixedStep([] { throw std::runtime_error("fixed step failed"); });
  runtime().AddFixedStep([&] { trace.lines.push_back("third"); });
  // Keeps only the lines written inside fixed steps, in their original order. Start, Update and
  // the other per-frame hooks would otherwise sit among them.
  const auto steps = [&] {
    Lines lines = trace.Take();
    std::erase_if(lines, [](const std::string& l) { return l != "FixedUpdate" && l != "first" && l != "third"; });
    return lines;
  };
  trace.Take();
  // 0.04 s holds two steps of 0.02 s. The expected lines repeat as a whole group, so a service's
  // work finishes for one step before the behaviours see the next.
  Step(0.04);
  EXPECT_EQ(steps(), (Lines{"FixedUpdate", "first", "third", "FixedUpdate", "first", "third"}));
  EXPECT_EQ(logs->Count("fixed step failed"), 2);

  EXPECT_TRUE(runtime().RemoveFixedStep(first));
  EXPECT_FALSE(runtime().RemoveFixedStep(first));
  Step(0.02);
  EXPECT_EQ(steps(), (Lines{"FixedUpdate", "third"}));
}

TEST_F(FrameLoopTest, FixedStepsPerFrameCatchUpWithScaledTime) {
  struct Case {
    const char* what;
    double fixedDelta;
    float timeScale;
    std::vector<double> frames;  // dt of each frame
    std::vector<int> steps;      // fixed steps expected in each
  };
  // Time that does not fill a step carries over to the next frame. At 30 fps the first 0.0333 s
  // gives one step and leaves 0.0133; the second frame makes that 0.0467, two steps with 0.0067
  // left; the third reaches 0.04, two more. The long frame is cut to 0.3333 s, which holds 16
  // whole steps. At half speed 0.04 s counts as 0.02, one step.
  const Case cases[] = {
      {"30 fps at 50 Hz", 0.02, 1.0f, {1 / 30.0, 1 / 30.0, 1 / 30.0}, {1, 2, 2}},
      {"fast frames skip steps", 0.02, 1.0f, {0.005, 0.005, 0.005, 0.005, 0.005}, {0, 0, 0, 1, 0}},
      {"long frame clamped", 0.02, 1.0f, {2.0}, {16}},  // 1/3 s at most
      {"half speed", 0.02, 0.5f, {0.04, 0.04, 0.04}, {1, 1, 1}},
      {"no time passes", 0.02, 0.0f, {0.1, 0.1}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new runtime for each case keeps the last case's leftover time and its node out of the
    // counts.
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
  // An appended phase runs after the built-in ones, so the probe reads the frame's own clocks, not
  // the values shown during a fixed step.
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

  // Stops the test on a wrong count, since the loop below indexes arrays of four with the size of
  // seen.
  ASSERT_EQ(seen.size(), 4u);
  const double clampDelta = 1.0 / 3.0;
  // The third frame lasts 1.0 s, is cut to 1/3 and then doubled, so time moves by 0.6667 to
  // 0.9667. The fourth has scale 0 and adds nothing. The unscaled delta and the real time keep the
  // full 1.0.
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
  // The last frame ended at 1.45 and the clock has since moved by 0.5. Real time shows 1.95 at
  // once, while unscaled time stays at the last frame's value.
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
  // 0.05 s gives two steps of 0.02 and leaves 0.01 over.
  Step(0.05);
  ASSERT_EQ(probe->deltas.size(), 2u);
  EXPECT_FLOAT_EQ(probe->deltas[0], 0.02f);
  // Inside a step time() is the fixed clock, already moved on by that step: 0.02 and then 0.04,
  // not 0 and 0.02, and not the frame's 0.05.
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
  // The runtime object can still be asked and stepped after shutdown, but the step runs no phase,
  // so the count stays at 1.
  Step();
  EXPECT_EQ(frames, 1);
}

}  // namespace
}  // namespace vg::engine
