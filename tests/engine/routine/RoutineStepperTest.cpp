// A routine chain run by hand inside a host routine: ready waits pass in the same step, other
// waits go to the scheduler, throws of routines and of conditions are reported, a chain whose
// conditions are always ready still gives the frame back, and destroying the stepper tears the
// chain down.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/Time.h"
#include "engine/routine/RoutineStepper.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "support/TraceBehaviour.h"

namespace vg::engine {
namespace {

using Stamps = std::vector<std::pair<std::string, std::int64_t>>;

// Drives a chain from inside a real routine. Each time Advance reports Suspended, the chain's wait
// is taken out and awaited by this routine, so the scheduler resumes the host, which then advances
// the chain again. The results go out through references because the stepper dies with this
// coroutine's frame; the referenced variables have to outlive the routine.
Routine Host(Routine chain, RoutineStepper::Status& status, std::string& error, bool& ended) {
  RoutineStepper stack(std::move(chain));
  while (stack.Advance() == RoutineStepper::Status::Suspended) co_await stack.TakeWait();
  status = stack.status();
  // Rethrown only to read its message. Catching it here also keeps it from leaving the host
  // routine, where the scheduler would log it.
  if (stack.exception()) {
    try {
      std::rethrow_exception(stack.exception());
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  ended = true;
}

Routine Timed(Stamps& stamps) {
  stamps.emplace_back("start", Time::frameCount());
  co_await WaitForSeconds{0.5f};
  stamps.emplace_back("timed", Time::frameCount());
  WaitUntil ready{[] { return true; }};
  co_await ready;
  stamps.emplace_back("ready", Time::frameCount());
}

Routine ConditionThrows() {
  WaitUntil bad{[]() -> bool { throw std::runtime_error("bad condition"); }};
  co_await bad;
}

// Answers false on the first two calls and throws on the third, so the throw comes while the wait
// is already with the scheduler and not on the first check.
Routine ConditionThrowsLater(int& asked) {
  WaitUntil bad{[&asked]() -> bool {
    if (++asked < 3) return false;
    throw std::runtime_error("late condition");
  }};
  co_await bad;
}

// Never ends and never meets a wait that holds it back, so only the stepper's own limit can
// interrupt it. passes counts the waits reached.
Routine ForeverReady(int& passes) {
  for (;;) {
    ++passes;
    WaitUntil ready{[] { return true; }};
    co_await ready;
  }
}

struct Guard {
  bool* destroyed;
  ~Guard() { *destroyed = true; }
};
// The guard lives in the coroutine frame, so the flag is set when the frame goes away, even if the
// routine is still suspended.
Routine Guarded(bool& destroyed) {
  Guard guard{&destroyed};
  co_await NextFrame{};
  co_await NextFrame{};
}

class RoutineStepperTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    host = Scenode::Create("Host")->AddComponent<test::TraceBehaviour>(&trace);
  }
  test::Trace trace;
  test::TraceBehaviour* host = nullptr;
  RoutineStepper::Status status = RoutineStepper::Status::Suspended;
  std::string error;
  bool ended = false;
};

TEST_F(RoutineStepperTest, TimedWaitsGoToTheSchedulerAndReadyConditionsPassAtOnce) {
  Stamps stamps;
  host->StartRoutine(Host(Timed(stamps), status, error, ended));
  // 0.5 s at 0.1 s per step takes at least five frames, as checked below. The limit of 60 only
  // keeps a wait that never ends from hanging the test.
  for (int i = 0; i < 60 && !ended; ++i) Step(0.1);
  ASSERT_TRUE(ended);
  EXPECT_EQ(status, RoutineStepper::Status::Finished);
  ASSERT_EQ(stamps.size(), 3u);
  EXPECT_GE(stamps[1].second - stamps[0].second, 5);
  EXPECT_EQ(stamps[2].second, stamps[1].second) << "a condition that holds costs no frame";
}

TEST_F(RoutineStepperTest, AThrowingConditionFailsTheChainNotTheHost) {
  host->StartRoutine(Host(ConditionThrows(), status, error, ended));
  // No Step has run yet: the condition is first asked inside StartRoutine, so chain and host are
  // both over when it returns.
  EXPECT_TRUE(ended);
  EXPECT_EQ(status, RoutineStepper::Status::Failed);
  EXPECT_EQ(error, "bad condition");

  ended = false;
  error.clear();
  int asked = 0;
  host->StartRoutine(Host(ConditionThrowsLater(asked), status, error, ended));
  for (int i = 0; i < 10 && !ended; ++i) Step();
  EXPECT_TRUE(ended) << "a throw inside the scheduler's check comes back as the chain's failure";
  EXPECT_EQ(status, RoutineStepper::Status::Failed);
  EXPECT_EQ(error, "late condition");
  EXPECT_FALSE(logs->Contains("late condition")) << "the host routine caught it, the scheduler logged nothing";
}

TEST_F(RoutineStepperTest, AChainThatIsAlwaysReadyStillGivesTheFrameBack) {
  int passes = 0;
  host->StartRoutine(Host(ForeverReady(passes), status, error, ended));
  // StartRoutine makes one Advance, which gives up after the limit and reports Suspended. The host
  // then waits, and the next Step brings exactly one more Advance.
  EXPECT_EQ(passes, RoutineStepper::kMaxReadyPassesPerAdvance);
  Step();
  EXPECT_EQ(passes, 2 * RoutineStepper::kMaxReadyPassesPerAdvance);
  EXPECT_FALSE(ended);
  // The chain would never end by itself, and it holds a reference to the local passes.
  host->StopAllRoutines();
}

TEST_F(RoutineStepperTest, DestroyingTheStepperDestroysTheChain) {
  bool destroyed = false;
  {
    RoutineStepper stack(Guarded(destroyed));
    // No scheduler is involved and the wait is never taken, so the chain stays parked at its first
    // NextFrame until the scope ends.
    EXPECT_EQ(stack.Advance(), RoutineStepper::Status::Suspended);
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
  // With an empty Routine there is nothing to resume, so the first Advance already reports the
  // end.
  RoutineStepper empty{Routine()};
  EXPECT_EQ(empty.Advance(), RoutineStepper::Status::Finished);
}

}  // namespace
}  // namespace vg::engine
