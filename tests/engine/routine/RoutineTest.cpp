// Routines: when each step runs within the frame, every kind of wait, nesting, exceptions and
// the ways a routine is stopped.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "support/TraceBehaviour.h"

namespace vg::engine {
namespace {

using test::Trace;
using test::TraceBehaviour;
using Lines = std::vector<std::string>;

// Marks the routine's frame as destroyed when the coroutine is torn down.
struct FrameGuard {
  // Points at a bool of the test, which has to outlive the routine's frame.
  bool* destroyed;
  ~FrameGuard() { *destroyed = true; }
};

// IsDone() is all that co_await needs from an operation, whether it is awaited directly or through
// a shared_ptr.
struct FakeOperation {
  bool done = false;
  bool IsDone() const { return done; }
};

// Records once before any wait and once after each: frames = 2 gives "step 0", "step 1", "step 2".
Routine StepThenNextFrame(TraceBehaviour* host, int frames) {
  host->Record("step 0");
  for (int i = 1; i <= frames; ++i) {
    co_await NextFrame{};
    host->Record("step " + std::to_string(i));
  }
}

Routine WaitScaled(TraceBehaviour* host, float seconds) {
  co_await WaitForSeconds{seconds};
  host->Record("waited");
}

Routine WaitReal(TraceBehaviour* host, float seconds) {
  co_await WaitForSecondsRealtime{seconds};
  host->Record("waited");
}

// The throw comes after the waits, so frames chooses where it happens: 0 throws within the very
// first step, 1 or more after the scheduler has resumed the routine.
Routine Child(TraceBehaviour* host, int frames, bool throwAtEnd) {
  host->Record("child begins");
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  if (throwAtEnd) throw std::runtime_error("child failed");
  host->Record("child ends");
}

// A nested routine's exception comes out of the co_await expression, so the try block has to
// enclose the await itself.
Routine Parent(TraceBehaviour* host, int childFrames, bool childThrows) {
  host->Record("parent begins");
  try {
    co_await Child(host, childFrames, childThrows);
  } catch (const std::exception& e) {
    host->Record(std::string("parent caught ") + e.what());
  }
  host->Record("parent ends");
}

// Never ends by itself, so destroyed can only become true when something stops the routine or its
// host.
Routine Guarded(TraceBehaviour* host, bool* destroyed) {
  FrameGuard guard{destroyed};
  for (;;) {
    co_await NextFrame{};
    host->Record("tick");
  }
}

// Gives each test an active node with one TraceBehaviour. Its lifecycle hooks and the routines'
// own lines go into the same trace, so the order within a frame can be read from a single list.
class RoutineTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    node = Scenode::Create("Host");
    host = node->AddComponent<TraceBehaviour>(&trace);
    // Taking the lines also empties the trace; this drops what adding the component recorded.
    trace.Take();
  }
  // Lifecycle noise removed: only the routine's own lines and the phases around them.
  Lines Phases() {
    Lines kept;
    for (const std::string& line : trace.Take()) {
      // Whole lines are compared, so a line with a host name in front, such as "H.Start", would be
      // kept.
      if (line != "FixedUpdate" && line != "OnGUI" && line != "Start") kept.push_back(line);
    }
    return kept;
  }
  // Steps until the trace shows "waited" and returns the frames it took (0: never within 20).
  int FramesUntilWaited(double dt) {
    for (int frame = 1; frame <= 20; ++frame) {
      Step(dt);
      for (const std::string& line : trace.Take()) {
        if (line == "waited") return frame;
      }
    }
    return 0;
  }

  Trace trace;
  Ref<Scenode> node;
  // Held as a Ref, not a raw pointer, so a test can still ask whether the host is alive after it
  // was destroyed.
  Ref<TraceBehaviour> host;
};

TEST_F(RoutineTest, FirstStepIsSynchronousAndNextFrameResumesAfterUpdate) {
  // Gets the host's first frame out of the way, so the trace below starts from a settled state.
  Step();
  trace.Take();
  RoutineHandle handle = host->StartRoutine(StepThenNextFrame(host.Get(), 2));
  EXPECT_EQ(trace.Take(), Lines{"step 0"}) << "the first step runs inside StartRoutine";
  EXPECT_TRUE(handle.IsRunning());

  Step();
  EXPECT_EQ(Phases(), (Lines{"Update", "step 1", "LateUpdate"}));
  Step();
  EXPECT_EQ(Phases(), (Lines{"Update", "step 2", "LateUpdate"}));
  // The routine ends within the step that records its last line; no further frame is needed to
  // notice it.
  EXPECT_FALSE(handle.IsRunning());
  Step();
  EXPECT_EQ(Phases(), (Lines{"Update", "LateUpdate"}));
}

TEST_F(RoutineTest, RoutineStartedInUpdateResumesInTheNextFrame) {
  bool started = false;
  // The routine starts during Update, before the point in the same frame where NextFrame waits
  // resume. Its new wait must not be served there, or "step 1" would already show up in the first
  // frame. The started flag keeps later Updates from starting more routines.
  trace.onHook = [&](TraceBehaviour& self, std::string_view hook) {
    if (hook == "Update" && !started) {
      started = true;
      self.StartRoutine(StepThenNextFrame(&self, 1));
    }
  };
  Step();
  EXPECT_EQ(Phases(), (Lines{"Update", "step 0", "LateUpdate"}));
  Step();
  EXPECT_EQ(Phases(), (Lines{"Update", "step 1", "LateUpdate"}));
}

TEST_F(RoutineTest, EndOfFrameWaitResumesAfterGuiInTheSameFrame) {
  struct Local {
    static Routine Run(TraceBehaviour* host) {
      co_await WaitForEndOfFrame{};
      host->Record("end of frame");
      co_await WaitForEndOfFrame{};
      host->Record("end of next frame");
    }
  };
  Step();
  trace.Take();
  host->StartRoutine(Local::Run(host.Get()));
  // With no time passing, no FixedUpdate appears, so the whole trace can be compared without
  // Phases().
  Step(0.0);
  EXPECT_EQ(trace.Take(), (Lines{"Update", "LateUpdate", "OnGUI", "end of frame"}));
  Step(0.0);
  // The second wait was made while end-of-frame waits were being served. It has to hold until the
  // next frame and not pass in the same round.
  EXPECT_EQ(trace.Take(), (Lines{"Update", "LateUpdate", "OnGUI", "end of next frame"}));
}

TEST_F(RoutineTest, TimedWaitsFollowTheirClock) {
  struct Case {
    const char* what;
    float timeScale;
    bool realtime;
    int frames;  // at 0.1 s per frame; 0 = not within 20 frames
  };
  // For 0.22 s at normal speed the clock reads 0.1, 0.2, 0.3, so the third frame is the first past
  // the mark. At half speed it gains 0.05 per frame and reaches 0.25 in the fifth. Real time
  // ignores the scale. 0.22 lies clear of any frame boundary, so rounding can't shift the counts.
  const Case cases[] = {
      {"scaled, normal speed", 1.0f, false, 3},
      {"scaled, half speed", 0.5f, false, 5},
      {"scaled, paused time", 0.0f, false, 0},
      {"real time, half speed", 0.5f, true, 3},
      {"real time, paused time", 0.0f, true, 3},
  };
  for (const Case& c : cases) {
    Time::SetTimeScale(c.timeScale);
    trace.Take();
    RoutineHandle handle =
        c.realtime ? host->StartRoutine(WaitReal(host.Get(), 0.22f))
                   : host->StartRoutine(WaitScaled(host.Get(), 0.22f));
    EXPECT_EQ(FramesUntilWaited(0.1), c.frames) << c.what;
    // The paused case is still waiting here; left running, it could record "waited" during a later
    // case.
    host->StopRoutine(handle);
  }
}

TEST_F(RoutineTest, ZeroSecondWaitStillYieldsAFrame) {
  Step();
  trace.Take();
  host->StartRoutine(WaitScaled(host.Get(), 0.0f));
  // Even a wait of zero seconds suspends, so nothing is recorded inside StartRoutine.
  EXPECT_EQ(trace.Take(), Lines{});
  EXPECT_EQ(FramesUntilWaited(0.1), 1);
}

TEST_F(RoutineTest, ConditionAndOperationWaits) {
  struct Local {
    // The flag is read through the pointer at every check, so the test steers both waits by
    // changing its own variable.
    static Routine Until(TraceBehaviour* host, const bool* flag) {
      co_await WaitUntil{[flag] { return *flag; }};
      host->Record("until");
      co_await WaitWhile{[flag] { return *flag; }};
      host->Record("while");
    }
    // op is only borrowed and has to outlive the wait, while the shared_ptr parameter keeps its
    // operation alive from within the coroutine frame.
    static Routine Operation(TraceBehaviour* host, FakeOperation* op,
                             std::shared_ptr<FakeOperation> shared) {
      co_await *op;
      host->Record("op done");
      co_await shared;
      host->Record("shared op done");
    }
  };
  bool flag = false;
  host->StartRoutine(Local::Until(host.Get(), &flag));
  FakeOperation op;
  auto shared = std::make_shared<FakeOperation>();
  host->StartRoutine(Local::Operation(host.Get(), &op, shared));
  Step();
  EXPECT_EQ(Phases(), (Lines{"Update", "LateUpdate"}));
  // Each routine now gets past exactly one wait: the same true flag that ends WaitUntil holds back
  // WaitWhile, and the shared operation is not done yet. The lines come in the order the routines
  // were started.
  flag = true;
  op.done = true;
  Step();
  EXPECT_EQ(Phases(), (Lines{"Update", "until", "op done", "LateUpdate"}));
  flag = false;
  shared->done = true;
  Step();
  EXPECT_EQ(Phases(), (Lines{"Update", "while", "shared op done", "LateUpdate"}));
}

TEST_F(RoutineTest, PredicateThatStopsItsOwnRoutineIsSafe) {
  struct Local {
    static Routine Run(TraceBehaviour* host, RoutineHandle* self) {
      // Captures large enough to live on the heap inside the std::function. Named, not a
      // temporary in the co_await: g++ 12 destroys such temporaries twice.
      std::string reason = "gave up waiting for a long enough reason";
      WaitUntil giveUp{[host, self, reason] {
        // Stops the routine while its own condition is being evaluated. The true returned
        // afterwards must not resume it, and the function object has to survive until the call
        // returns.
        host->StopRoutine(*self);
        return !reason.empty();  // still reading its own captures after the stop
      }};
      co_await giveUp;
      host->Record("never");
    }
  };
  RoutineHandle handle;
  // The handle is passed by address because it is filled only after StartRoutine returns. The
  // condition must first be asked in a later frame: asked earlier, it would stop an empty handle,
  // which is ignored, and its true would let "never" be recorded.
  handle = host->StartRoutine(Local::Run(host.Get(), &handle));
  Frames(2);
  EXPECT_FALSE(handle.IsRunning());
  for (const std::string& line : trace.Take()) EXPECT_NE(line, "never");
}

TEST_F(RoutineTest, FinishedOperationDoesNotSuspend) {
  struct Local {
    static Routine Run(TraceBehaviour* host, FakeOperation* op) {
      co_await *op;
      host->Record("went on at once");
    }
  };
  // Done before it is awaited, so the routine runs through inside StartRoutine and the line is
  // there without a Step.
  FakeOperation op{true};
  host->StartRoutine(Local::Run(host.Get(), &op));
  EXPECT_EQ(trace.Take(), Lines{"went on at once"});
}

TEST_F(RoutineTest, ParentResumesWhenTheNestedRoutineEnds) {
  Step();
  trace.Take();
  RoutineHandle handle = host->StartRoutine(Parent(host.Get(), 2, false));
  EXPECT_EQ(trace.Take(), (Lines{"parent begins", "child begins"}));
  // The child waits two frames. The first Step only moves its loop on and records nothing; in the
  // second the child ends and the parent continues in that same step.
  Step();
  EXPECT_EQ(Phases(), (Lines{"Update", "LateUpdate"}));
  Step();
  EXPECT_EQ(Phases(), (Lines{"Update", "child ends", "parent ends", "LateUpdate"}));
  EXPECT_FALSE(handle.IsRunning());

  host->StartRoutine(Parent(host.Get(), 0, false));
  EXPECT_EQ(trace.Take(), (Lines{"parent begins", "child begins", "child ends", "parent ends"}))
      << "a nested routine that never waits runs through at once";
}

TEST_F(RoutineTest, NestedExceptionIsRethrownIntoTheParent) {
  // With 0 the child throws while StartRoutine is still running, with 1 after a resume by the
  // scheduler. The parent has to see the same in both cases.
  for (int childFrames : {0, 1}) {
    trace.Take();
    RoutineHandle handle = host->StartRoutine(Parent(host.Get(), childFrames, true));
    Frames(2);
    Lines routineLines;
    for (const std::string& line : Phases()) {
      // Only the routines' own lines matter here, not the frames in between.
      if (line != "Update" && line != "LateUpdate") routineLines.push_back(line);
    }
    EXPECT_EQ(routineLines, (Lines{"parent begins", "child begins", "parent caught child failed",
                                   "parent ends"}))
        << "child waits " << childFrames << " frames";
    EXPECT_FALSE(handle.IsRunning());
  }
  EXPECT_EQ(logs->Count("child failed"), 0) << "the parent handled it";
}

TEST_F(RoutineTest, EscapingExceptionIsLoggedOnceAndEndsTheRoutine) {
  struct Local {
    static Routine Failing(TraceBehaviour* host) {
      co_await NextFrame{};
      host->Record("before throw");
      throw std::runtime_error("routine failed");
    }
    static Routine UncaughtNested(TraceBehaviour* host) {
      co_await Child(host, 1, true);
      host->Record("never");
    }
    static Routine FailingAtOnce() {
      throw std::runtime_error("first step failed");
      // Never reached, but its presence makes this function a coroutine. Without it the exception
      // would leave the plain call and never get to StartRoutine.
      co_return;
    }
  };
  // A healthy routine runs beside the three failing ones to show that their exceptions don't
  // disturb it.
  RoutineHandle handle = host->StartRoutine(Parent(host.Get(), 1, false));
  RoutineHandle failing = host->StartRoutine(Local::Failing(host.Get()));
  RoutineHandle atOnce = host->StartRoutine(Local::FailingAtOnce());
  RoutineHandle nested = host->StartRoutine(Local::UncaughtNested(host.Get()));
  // Its only step ran inside StartRoutine, so the failure is logged and the routine over before
  // any frame.
  EXPECT_FALSE(atOnce.IsRunning());
  EXPECT_EQ(logs->Count("first step failed"), 1);
  Frames(3);
  EXPECT_FALSE(failing.IsRunning());
  EXPECT_FALSE(nested.IsRunning());
  EXPECT_EQ(logs->Count("routine failed"), 1);
  EXPECT_EQ(logs->Count("child failed"), 1) << "passed up through the parent, logged once";
  // One entry each for "first step failed", "routine failed" and "child failed".
  EXPECT_EQ(logs->Messages(LogType::Exception).size(), 3u);
  Lines lines = trace.Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "never"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "before throw"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Update"), 3) << "the host goes on";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "parent ends"), 1)
      << "other routines go on";
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, StopFromInsideEndsAfterTheCurrentStep) {
  struct Local {
    static Routine Run(TraceBehaviour* host, RoutineHandle* self, bool* destroyed) {
      FrameGuard guard{destroyed};
      co_await NextFrame{};
      // The frame can't be destroyed while its own code is running, so the stop takes effect at
      // the next suspension: the following line is still recorded, the one after the wait is not.
      host->StopRoutine(*self);
      host->Record("rest of the step");
      co_await NextFrame{};
      host->Record("never");
    }
  };
  bool destroyed = false;
  RoutineHandle handle;
  handle = host->StartRoutine(Local::Run(host.Get(), &handle, &destroyed));
  Frames(3);
  Lines lines = Phases();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "rest of the step"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "never"), 0);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(destroyed) << "the frame is torn down";
}

TEST_F(RoutineTest, StopThroughHandleAndStopAll) {
  bool firstDestroyed = false;
  bool secondDestroyed = false;
  RoutineHandle first = host->StartRoutine(Guarded(host.Get(), &firstDestroyed));
  RoutineHandle second = host->StartRoutine(Guarded(host.Get(), &secondDestroyed));
  Step();
  host->StopRoutine(first);
  host->StopRoutine(first);  // twice is harmless
  // A suspended routine is torn down inside StopRoutine itself; no Step is needed in between.
  EXPECT_TRUE(firstDestroyed);
  EXPECT_FALSE(first.IsRunning());
  EXPECT_TRUE(second.IsRunning());
  host->StopAllRoutines();
  EXPECT_TRUE(secondDestroyed);
  host->StopRoutine(RoutineHandle());  // an empty handle is ignored
  trace.Take();
  Step();
  EXPECT_EQ(Phases(), (Lines{"Update", "LateUpdate"}));
}

TEST_F(RoutineTest, HostDestroyedOrDeactivatedStopsItsRoutines) {
  struct Case {
    const char* what;
    void (*end)(Scenode& node, TraceBehaviour& host);
  };
  // The last case deactivates only the parent: the child's own setting stays untouched, yet its
  // routines have to stop because it is no longer active in the tree.
  const Case cases[] = {
      {"host destroyed", [](Scenode&, TraceBehaviour& h) { Object::Destroy(&h); }},
      {"host destroyed at once", [](Scenode&, TraceBehaviour& h) { Object::DestroyImmediate(&h); }},
      {"node destroyed", [](Scenode& n, TraceBehaviour&) { Object::Destroy(&n); }},
      {"node deactivated", [](Scenode& n, TraceBehaviour&) { n.SetActive(false); }},
      {"parent deactivated", [](Scenode& n, TraceBehaviour&) { n.parent()->SetActive(false); }},
  };
  for (const Case& c : cases) {
    Ref<Scenode> parent = Scenode::Create("Parent");
    Ref<Scenode> child = Scenode::Create("Child", parent.Get());
    Ref<TraceBehaviour> behaviour = child->AddComponent<TraceBehaviour>(&trace, "H");
    bool destroyed = false;
    RoutineHandle handle = behaviour->StartRoutine(Guarded(behaviour.Get(), &destroyed));
    Step();
    c.end(*child, *behaviour);
    // Object::Destroy takes effect later than the call, so the checks wait for one more frame.
    Step();
    EXPECT_TRUE(destroyed) << c.what;
    EXPECT_FALSE(handle.IsRunning()) << c.what;
    // Switching the nodes back on must not revive a stopped routine. The Refs test false for nodes
    // that were destroyed, which skips them.
    if (parent) parent->SetActive(true);
    if (child) child->SetActive(true);
    trace.Take();
    Frames(2);
    // The behaviour was created with the name "H", which is put in front of its lines and tells
    // them from those of the fixture's own host.
    for (const std::string& line : trace.Take()) EXPECT_NE(line, "H.tick") << c.what;
    // Removes this case's nodes, so nothing of them records into the next case's trace.
    Object::DestroyImmediate(parent.Get());
  }
}

TEST_F(RoutineTest, RoutineDestroyingItsOwnHostIsSafe) {
  struct Local {
    static Routine Run(TraceBehaviour* host, bool* destroyed) {
      FrameGuard guard{destroyed};
      co_await NextFrame{};
      // Destroys the node, the host and the reason for this routine to run while the routine is in
      // the middle of a step. As with a stop from inside, the step is finished and the next wait
      // is the end.
      Object::DestroyImmediate(host->node());
      host->Record("after destroying my host");  // memory still ours this frame
      co_await NextFrame{};
      host->Record("never");
    }
  };
  bool destroyed = false;
  host->StartRoutine(Local::Run(host.Get(), &destroyed));
  Frames(3);
  // The Ref reports the host as gone, although the routine could still use its raw pointer for the
  // rest of that step.
  EXPECT_FALSE(host);
  EXPECT_TRUE(destroyed);
  Lines lines = trace.Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "after destroying my host"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "never"), 0);
}

TEST_F(RoutineTest, InactiveHostCannotStartRoutines) {
  node->SetActive(false);
  bool destroyed = false;
  // The guard is created in the routine's first step. Had that step run before the routine was
  // dropped, tearing down the frame would have set destroyed, so a false flag shows that the body
  // was never entered.
  RoutineHandle handle = host->StartRoutine(Guarded(host.Get(), &destroyed));
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_FALSE(destroyed) << "not even its first step ran";
  EXPECT_EQ(logs->Count("Routine couldn't be started because the node 'Host' is inactive!"), 1);
}

}  // namespace
}  // namespace vg::engine
