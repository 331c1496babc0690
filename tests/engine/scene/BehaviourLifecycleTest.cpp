// The order of a behaviour's lifecycle hooks, frame by frame, and the guard around each hook.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/Application.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/DataObject.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "support/TraceBehaviour.h"

namespace vg::engine {
namespace {

using test::Trace;
using test::TraceBehaviour;
using Lines = std::vector<std::string>;

class BehaviourLifecycleTest : public test::EngineTest {
 protected:
  struct FrameCase {
    const char* what;
    std::function<void()> act;
    Lines expected;
  };
  // The cases run in order on the same objects, so a case starts from the state the one before it
  // left. An empty expected list is a real check: the action must cause no hook.
  void RunCases(Trace& trace, const std::vector<FrameCase>& cases) {
    for (const FrameCase& c : cases) {
      c.act();
      EXPECT_EQ(trace.Take(), c.expected) << c.what;
    }
  }
  Trace trace;
};

TEST_F(BehaviourLifecycleTest, HooksArriveInLifecycleOrderFrameByFrame) {
  // 30 fps with 0.02 s fixed steps: 1 fixed step in frame 1, 2 in frame 2, none at dt 0.
  Ref<Scenode> node = Scenode::Create("Node");
  // Declared outside the cases because the first one fills it and later ones use it.
  Ref<TraceBehaviour> behaviour;
  // A frame adds about 0.0333 s. The first holds one 0.02 step and leaves 0.0133; the second has
  // 0.0133 + 0.0333 = 0.0467, enough for two. Focus and pause are not restored, yet the later
  // frame still brings Update. Destroy only marks the behaviour: it gets the whole next frame, and
  // OnDisable and OnDestroy follow OnGUI.
  RunCases(trace, {
      {"add", [&] { behaviour = node->AddComponent<TraceBehaviour>(&trace); },
       {"Awake", "OnEnable"}},
      {"frame 1", [&] { Step(); },
       {"Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI"}},
      {"frame 2", [&] { Step(); }, {"FixedUpdate", "FixedUpdate", "Update", "LateUpdate", "OnGUI"}},
      {"frame without time", [&] { Step(0.0); }, {"Update", "LateUpdate", "OnGUI"}},
      {"focus lost", [&] { runtime().SetFocus(false); }, {"OnApplicationFocus(false)"}},
      {"paused", [&] { runtime().SetPause(true); }, {"OnApplicationPause(true)"}},
      {"disabled", [&] { behaviour->SetEnabled(false); }, {"OnDisable"}},
      {"disabled frame", [&] { Step(); }, {}},
      {"enabled", [&] { behaviour->SetEnabled(true); }, {"OnEnable"}},
      {"destroy asked", [&] { Object::Destroy(behaviour.Get()); }, {}},
      {"destroying frame", [&] { Step(0.0); },
       {"Update", "LateUpdate", "OnGUI", "OnDisable", "OnDestroy"}},
      {"after destruction", [&] { Step(); }, {}},
  });
}

TEST_F(BehaviourLifecycleTest, ShutdownSendsQuitThenDisableAndDestroy) {
  Ref<Scenode> node = Scenode::Create("Node");
  node->AddComponent<TraceBehaviour>(&trace);
  int quittingEvents = 0;
  bool behaviourHeardFirst = false;
  // Kept in a named handler so the same one can be removed later; it refers to locals of this test
  // and must not stay subscribed after they are gone.
  Event<>::Handler onQuitting([&] {
    ++quittingEvents;
    // Looks at the trace while the event is being raised: if OnApplicationQuit is already the last
    // line, the behaviour was told before the event.
    behaviourHeardFirst = !trace.lines.empty() && trace.lines.back() == "OnApplicationQuit";
    EXPECT_TRUE(Application::isQuitting());
  });
  Application::quitting().Add(onQuitting);
  Step();
  // Throws away the hooks of adding and of the first frame, so only the shutdown lines remain to
  // compare.
  trace.Take();

  ShutDownRuntime();
  ShutDownRuntime();  // once only
  // The event can still be reached after the runtime has shut down, so the handler is taken off
  // here.
  Application::quitting().Remove(onQuitting);
  EXPECT_EQ(trace.Take(), (Lines{"OnApplicationQuit", "OnDisable", "OnDestroy"}));
  EXPECT_EQ(quittingEvents, 1);
  EXPECT_TRUE(behaviourHeardFirst);
}

TEST_F(BehaviourLifecycleTest, InactiveNodeDefersAwakeUntilActivated) {
  Ref<Scenode> parent = Scenode::Create("Parent");
  Ref<Scenode> child = Scenode::Create("Child", parent.Get());
  parent->SetActive(false);
  // A behaviour is active only when its node and the parents above are. Awake is put off until
  // that first holds and is not repeated: the last case brings OnEnable alone. With the parent
  // off, switching the child off changes nothing the behaviour can notice, so no hook runs;
  // turning the parent back on is then not enough either.
  RunCases(trace, {
      {"add under inactive parent", [&] { child->AddComponent<TraceBehaviour>(&trace); }, {}},
      {"inactive frame", [&] { Step(0.0); }, {}},
      {"parent activated", [&] { parent->SetActive(true); }, {"Awake", "OnEnable"}},
      {"first active frame", [&] { Step(); },
       {"Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI"}},
      {"parent deactivated", [&] { parent->SetActive(false); }, {"OnDisable"}},
      {"child self off while parent off", [&] { child->SetActive(false); }, {}},
      {"parent back, child still off", [&] { parent->SetActive(true); }, {}},
      {"child back", [&] { child->SetActive(true); }, {"OnEnable"}},
  });
  EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(BehaviourLifecycleTest, DestroyingAnUnawokenBehaviourRunsNoHooks) {
  Ref<Scenode> node = Scenode::Create("Node");
  node->SetActive(false);
  node->AddComponent<TraceBehaviour>(&trace);
  // Destroys at once rather than at the end of a frame, so the trace can be checked without a
  // step. Awake never ran here, and so neither OnDisable nor OnDestroy is owed.
  Object::DestroyImmediate(node.Get());
  EXPECT_EQ(trace.Take(), Lines{});
}

TEST_F(BehaviourLifecycleTest, StartWaitsUntilTheBehaviourIsEnabled) {
  Ref<Scenode> node = Scenode::Create("Node");
  Ref<TraceBehaviour> behaviour = node->AddComponent<TraceBehaviour>(&trace);
  behaviour->SetEnabled(false);
  // Passes a whole frame while disabled, to show that Start is held back and not merely late.
  Step(0.0);
  EXPECT_FALSE(behaviour->HasStarted());
  behaviour->SetEnabled(true);
  // Clears the Awake, OnEnable, OnDisable and second OnEnable lines collected so far.
  trace.Take();
  // The earlier frame had no time in it, so this one has 0.0333 s to spend and runs a single fixed
  // step.
  Step();
  EXPECT_EQ(trace.Take(), (Lines{"Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI"}));
}

TEST_F(BehaviourLifecycleTest, ThrowingHookIsLoggedAndOthersGoOn) {
  Ref<Scenode> node = Scenode::Create("Node");
  // Set before the components are added, because Awake already runs inside AddComponent. The
  // hook's line is in the trace before this function throws, which is why the failed hooks still
  // show up in the expected lists.
  trace.onHook = [](TraceBehaviour& self, std::string_view hook) {
    if (self.label() == "A" && (hook == "Awake" || hook == "Start" || hook == "Update")) {
      throw std::runtime_error("A broke in " + std::string(hook));
    }
  };
  node->AddComponent<TraceBehaviour>(&trace, "A");
  node->AddComponent<TraceBehaviour>(&trace, "B");
  EXPECT_EQ(trace.Take(), (Lines{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}))
      << "a throwing Awake does not stop the enable that follows";
  Step(0.0);
  // Hooks run phase by phase: both Starts, then both Updates, and so on. A's failed Start does not
  // cost it its Update, and its failed Update does not cost it LateUpdate.
  EXPECT_EQ(trace.Take(), (Lines{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate",
                                 "B.LateUpdate", "A.OnGUI", "B.OnGUI"}));
  EXPECT_EQ(logs->Count("A broke in Awake"), 1);
  EXPECT_EQ(logs->Count("A broke in Start"), 1);
  EXPECT_EQ(logs->Count("A broke in Update"), 1);
  // Three in total, so the guard logged each failure once and nothing else threw.
  EXPECT_EQ(logs->Messages(LogType::Exception).size(), 3u);
}

TEST_F(BehaviourLifecycleTest, BehaviourAddedDuringUpdateFirstRunsNextFrame) {
  Ref<Scenode> node = Scenode::Create("Node");
  trace.onHook = [&](TraceBehaviour& self, std::string_view hook) {
    // The size check makes this happen once: A alone gives 1, and with B present the count is 2 in
    // later frames.
    if (self.label() == "A" && hook == "Update" && node->components().size() == 1) {
      node->AddComponent<TraceBehaviour>(&trace, "B");
    }
  };
  node->AddComponent<TraceBehaviour>(&trace, "A");
  trace.Take();
  Step(0.0);
  // B's Awake and OnEnable run inside A's Update, at the moment of adding. B then sits out the
  // rest of this frame, LateUpdate and OnGUI included.
  EXPECT_EQ(trace.Take(), (Lines{"A.Start", "A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate",
                                 "A.OnGUI"}));
  Step(0.0);
  // B's Start comes before A's Update, since pending Starts are run ahead of the Update phase.
  EXPECT_EQ(trace.Take(), (Lines{"B.Start", "A.Update", "B.Update", "A.LateUpdate",
                                 "B.LateUpdate", "A.OnGUI", "B.OnGUI"}));
}

TEST_F(BehaviourLifecycleTest, DataObjectHooksRunOnCreationAndDestruction) {
  struct TraceData final : DataObject {
    explicit TraceData(Trace* t) : trace(t) {}
    Trace* trace;
    void Awake() override { trace->lines.push_back("Awake"); }
    void OnEnable() override { trace->lines.push_back("OnEnable"); }
    void OnDisable() override { trace->lines.push_back("OnDisable"); }
    void OnDestroy() override {
      trace->lines.push_back("OnDestroy");
      // Thrown after the line is recorded, so the test can see both that the hook ran and that the
      // failure was caught.
      throw std::runtime_error("data teardown failed");
    }
  };
  Ref<TraceData> data = Object::Create<TraceData>(&trace);
  EXPECT_EQ(trace.Take(), (Lines{"Awake", "OnEnable"}));
  Step();
  EXPECT_EQ(trace.Take(), Lines{}) << "data objects take no frame calls";
  Object::Destroy(data.Get());
  Step();
  EXPECT_EQ(trace.Take(), (Lines{"OnDisable", "OnDestroy"}));
  // The Ref is still held but reads as empty once its object is destroyed; the exception from
  // OnDestroy did not keep the object alive.
  EXPECT_FALSE(data);
  EXPECT_EQ(logs->Count("data teardown failed"), 1);
}

// Counts the children-changed calls it hears; optionally throws on the first.
class ChildWatcher final : public Behaviour {
 public:
  void OnTransformChildrenChanged() override {
    // Counted before the throw, so a failing call is still a heard call.
    ++calls;
    if (throwOnce) {
      // Cleared before throwing, or each later call would throw as well.
      throwOnce = false;
      throw std::runtime_error("watcher failed");
    }
  }
  int calls = 0;
  bool throwOnce = false;
};

TEST_F(BehaviourLifecycleTest, ChildrenChangedIsHeardWhenAChildComesOrGoesAndNotForGrandchildren) {
  Ref<Scenode> parent = Scenode::Create("Parent");
  Ref<Scenode> other = Scenode::Create("Other");
  auto* watcher = parent->AddComponent<ChildWatcher>();
  auto* otherWatcher = other->AddComponent<ChildWatcher>();
  Ref<Scenode> child;
  struct Case {
    const char* what;
    std::function<void()> act;
    int parentCalls, otherCalls;
  };
  // The cases follow one child through its life, so they depend on their order. A move reports to
  // the parent that loses the child and to the one that gains it, hence 1 and 1.
  const std::vector<Case> cases = {
      {"a child made under the node", [&] { child = Scenode::Create("Child", parent.Get()); }, 1, 0},
      {"a grandchild is not the node's child", [&] { Scenode::Create("Grandchild", child.Get()); }, 0, 0},
      {"moving the child away tells both parents", [&] { child->SetParent(other.Get()); }, 1, 1},
      {"moving it back", [&] { child->SetParent(parent.Get()); }, 1, 1},
      {"a move to the same parent changes nothing", [&] { child->SetParent(parent.Get()); }, 0, 0},
      {"destroying the child", [&] { Object::DestroyImmediate(child.Get()); }, 1, 0},
  };
  for (const Case& c : cases) {
    // Both counters restart for each case, so the expected numbers are per action and not running
    // totals.
    watcher->calls = otherWatcher->calls = 0;
    c.act();
    EXPECT_EQ(watcher->calls, c.parentCalls) << c.what;
    EXPECT_EQ(otherWatcher->calls, c.otherCalls) << c.what;
  }
}

TEST_F(BehaviourLifecycleTest, ChildrenChangedReachesDisabledBehavioursAndIsGuarded) {
  Ref<Scenode> parent = Scenode::Create("Parent");
  auto* throwing = parent->AddComponent<ChildWatcher>();
  auto* disabled = parent->AddComponent<ChildWatcher>();
  throwing->throwOnce = true;
  // Being disabled stops the frame hooks, but not this one.
  disabled->SetEnabled(false);
  Scenode::Create("Child", parent.Get());
  EXPECT_EQ(throwing->calls, 1);
  EXPECT_EQ(disabled->calls, 1) << "the hook after a throwing one still runs";
  EXPECT_TRUE(logs->Contains("watcher failed"));
}

}  // namespace
}  // namespace vg::engine
