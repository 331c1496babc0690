// Destruction after a delay in scaled time, the destroyed flag read from another thread, and
// instance ids that are unique in the whole process.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/object/Object.h"
#include "engine/scene/DataObject.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "support/TraceBehaviour.h"

namespace vg::engine {
namespace {

using test::Trace;
using test::TraceBehaviour;

// Steps the engine by fixed frames and checks when a delayed destruction takes effect, what
// cancels it, what another thread can see of it and how instance ids are handed out. Behaviours
// write their hooks to a shared trace, from which the tests count OnDestroy calls, and the
// registry's timer count shows whether a request is left over. The trace is emptied when taken, so
// each case counts its own lines.
class Token final : public DataObject {};

class DestroyAfterDelayTest : public test::EngineTest {
 protected:
  Trace trace;
};

TEST_F(DestroyAfterDelayTest, TheDelayCountsInScaledTimeAndEndsAtTheFrameThatReachesIt) {
  struct Case {
    const char* name;
    float delay;
    float timeScale;
    int framesAlive;  // frames of 0.1 s after which the object still lives
  };
  // At full speed 0.25 s is not reached after two frames (0.2) but in the third (0.3). At half
  // speed a frame adds 0.05, so four frames give 0.2 and the fifth reaches 0.25. The 0.3 case pins
  // the rounding: 0.3f is slightly larger than 0.3 in double precision, and the third frame must
  // count all the same.
  const Case cases[] = {
      {"no delay: end of this frame", 0.0f, 1.0f, 0},
      {"a negative delay is no delay", -1.0f, 1.0f, 0},
      {"0.25 s: the third frame reaches it", 0.25f, 1.0f, 2},
      {"exactly 0.3 s: the third frame", 0.3f, 1.0f, 2},
      {"half speed doubles the wait", 0.25f, 0.5f, 4},
      {"frozen time never reaches it", 0.1f, 0.0f, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Time::SetTimeScale(c.timeScale);
    Step(0.1);
    Ref<Scenode> node = Scenode::Create("Doomed");
    node->AddComponent<TraceBehaviour>(&trace, "doomed");
    Object::Destroy(node.Get(), c.delay);
    for (int frame = 0; frame < c.framesAlive; ++frame) {
      Step(0.1);
      ASSERT_TRUE(node) << "destroyed too early, after " << frame + 1 << " frames";
    }
    if (c.timeScale == 0.0f) {
      // Frozen time would keep the timer for good. Destroying the object directly must remove its
      // timer too, as the count below confirms.
      Object::DestroyImmediate(node.Get());
    } else {
      Step(0.1);
      EXPECT_FALSE(node);
    }
    const auto lines = trace.Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "doomed.OnDestroy"), 1);
    EXPECT_EQ(runtime().Objects().DestroyTimerCount(), 0u);
  }
}

TEST_F(DestroyAfterDelayTest, AnEarlierDestructionCancelsTheTimerAndNothingDiesTwice) {
  Ref<Scenode> immediate = Scenode::Create("Immediate");
  immediate->AddComponent<TraceBehaviour>(&trace, "immediate");
  Ref<Scenode> twice = Scenode::Create("Twice");
  twice->AddComponent<TraceBehaviour>(&trace, "twice");
  Ref<Scenode> parent = Scenode::Create("Parent");
  Ref<Scenode> child = Scenode::Create("Child", parent.Get());
  child->AddComponent<TraceBehaviour>(&trace, "child");

  Object::Destroy(immediate.Get(), 1.0f);
  Object::Destroy(twice.Get(), 0.5f);
  // Both requests are kept as timers of their own, which gives 1 + 2 + 1 = 4 below.
  Object::Destroy(twice.Get(), 0.2f);  // the earlier one wins
  Object::Destroy(child.Get(), 0.5f);
  EXPECT_EQ(runtime().Objects().DestroyTimerCount(), 4u);
  Object::DestroyImmediate(immediate.Get());
  EXPECT_EQ(runtime().Objects().DestroyTimerCount(), 3u) << "the timer goes with its object";
  Object::Destroy(parent.Get());  // takes the child with it at the end of this frame
  Step(0.1);
  EXPECT_FALSE(child);
  // 0.4 s have now passed: more than 0.2 but less than 0.5, so the shorter delay must have ended
  // the object.
  Frames(3, 0.1);
  EXPECT_FALSE(twice);
  // Runs to 1.4 s, past all the delays given above. A timer left behind would fire here and show
  // as a second OnDestroy.
  Frames(10, 0.1);
  EXPECT_EQ(runtime().Objects().DestroyTimerCount(), 0u);
  const auto lines = trace.Take();
  for (const char* label : {"immediate.OnDestroy", "twice.OnDestroy", "child.OnDestroy"}) {
    EXPECT_EQ(std::count(lines.begin(), lines.end(), label), 1) << label;
  }
}

TEST_F(DestroyAfterDelayTest, AnotherThreadSeesTheDestroyedFlag) {
  Ref<Token> token = Object::Create<Token>();
  Ref<Token> never;
  EXPECT_TRUE(never.IsDestroyed()) << "an unset reference names no live object";
  std::atomic<bool> started{false};
  bool sawAlive = false;
  // The worker gets its own copy of the reference, made on this thread. It dereferences the object
  // just once, before it sets started, since the main thread waits for that flag before
  // destroying; afterwards it asks the reference alone.
  std::thread worker([&, copy = token] {
    sawAlive = !copy.IsDestroyed() && !copy->IsDestroyed();  // read before the main thread acts
    started.store(true, std::memory_order_release);
    while (!copy.IsDestroyed()) std::this_thread::yield();
  });
  while (!started.load(std::memory_order_acquire)) std::this_thread::yield();
  Object::DestroyImmediate(token.Get());
  worker.join();
  // A plain bool is enough: join orders the worker's write before this read.
  EXPECT_TRUE(sawAlive);
  EXPECT_TRUE(token.IsDestroyed());
}

TEST_F(DestroyAfterDelayTest, InstanceIdsAreUniqueAcrossRuntimesAndNeverReused) {
  std::set<InstanceId> seen;
  auto make = [&] {
    Ref<Token> token = Object::Create<Token>();
    EXPECT_TRUE(seen.insert(token.GetInstanceID()).second) << token.GetInstanceID();
    return token.GetInstanceID();
  };
  const InstanceId first = make();
  {
    Runtime nested;  // a second runtime with a registry of its own
    for (int i = 0; i < 3; ++i) make();
  }
  Ref<Token> gone = Object::Create<Token>();
  seen.insert(gone.GetInstanceID());
  Object::DestroyImmediate(gone.Get());
  Step();
  {
    Runtime later;
    // A new runtime must not begin counting again, or its ids would collide with those already in
    // the set.
    EXPECT_GT(make(), first);
  }
  make();
  // One at first, three in the nested runtime, the destroyed one, one in the later runtime and the
  // last: 7 ids without a repeat.
  EXPECT_EQ(seen.size(), 7u);
}

}  // namespace
}  // namespace vg::engine
