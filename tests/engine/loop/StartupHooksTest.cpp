// Start-up hooks: every point once per runtime, in registration order, without any scene
// object, guarded, and again in the next runtime.

#include "engine/loop/StartupHooks.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "support/TraceBehaviour.h"

namespace vg::engine {
namespace {

using Lines = std::vector<std::string>;
using Point = RuntimeInitializeLoadType;

class StartupHooksTest : public test::EngineTest {
 protected:
  // The test's hooks write their label here, and "<label>?" when they run in any runtime but
  // the newest one (each test's runtimes are made after the fixture's).
  void RegisterTracing(const std::string& label, Point when) {
    // The hook keeps a pointer to the fixture and calls its runtime() when it runs, so the
    // registration must not be run after the fixture has gone.
    StartupHooks::Register(when, label, [this, label] {
      Runtime* current = Runtime::TryCurrent();
      lines.push_back(current != nullptr && current != &runtime() ? label : label + "?");
    });
  }
  // Empties the list as it returns it, so each expectation covers only what ran since the last
  // call.
  Lines Take() { return std::exchange(lines, {}); }

  Lines lines;
  test::Trace trace;
};

// The points are registered out of their running order, with "before" between the two subsystem
// hooks. The result therefore shows that the point decides first and registration order only
// within a point.
TEST_F(StartupHooksTest, EachPointRunsOncePerRuntimeInRegistrationOrderAcrossTwoRuntimes) {
  RegisterTracing("after", Point::AfterSceneLoad);
  RegisterTracing("sub.1", Point::SubsystemRegistration);
  RegisterTracing("before", Point::BeforeSceneLoad);
  RegisterTracing("sub.2", Point::SubsystemRegistration);
  EXPECT_TRUE(lines.empty()) << "registering runs nothing; the fixture's runtime had started";

  for (int round = 1; round <= 2; ++round) {
    // This local hides the fixture's runtime() inside the loop, and it is destroyed at the end of
    // each round. The hooks still compare against the fixture's, so a label without "?" means that
    // they saw this new one.
    SCOPED_TRACE(round);
    // The constructor has made the new runtime current before its hooks run.
    auto runtime = std::make_unique<Runtime>();
    EXPECT_EQ(Take(), (Lines{"sub.1", "sub.2"}));
    // In the second round this drops any lines the previous Root wrote while its runtime was torn
    // down.
    trace.Take();

    // The builder writes to the same list as the hooks, which places the scene's construction
    // between the two scene points.
    runtime->Scenes().RegisterScene("Boot", [this](Scene) {
      lines.push_back("build");
      Scenode::Create("Root")->AddComponent<test::TraceBehaviour>(&trace, "Root");
    });
    runtime->Scenes().RegisterScene("Next", [](Scene) {});
    // The first load is complete when the call returns: both scene points and the builder have run
    // without any frame.
    runtime->Scenes().LoadScene("Boot");
    EXPECT_EQ(Take(), (Lines{"before", "build", "after"}));
    EXPECT_EQ(trace.Take(), (Lines{"Root.Awake", "Root.OnEnable"}))
        << "after the load the scene is awake but nothing has started";

    clock.Advance(kFrame);
    runtime->RunFrame();
    runtime->Scenes().LoadScene("Next");
    runtime->RunFrame();
    EXPECT_TRUE(Take().empty()) << "later loads and frames run no hook again";
  }
}

TEST_F(StartupHooksTest, WithoutASceneLoadTheScenePointsRunAtTheFirstFrame) {
  RegisterTracing("before", Point::BeforeSceneLoad);
  RegisterTracing("after", Point::AfterSceneLoad);
  auto runtime = std::make_unique<Runtime>();
  EXPECT_TRUE(Take().empty());
  // With no scene loaded, the first frame brings both scene points due, in their usual order. That
  // uses them up, so the load of "Late" further down runs neither again.
  runtime->RunFrame();
  EXPECT_EQ(Take(), (Lines{"before", "after"}));
  runtime->Scenes().RegisterScene("Late", [](Scene) {});
  runtime->Scenes().LoadScene("Late");
  runtime->RunFrame();
  EXPECT_TRUE(Take().empty());
}

TEST_F(StartupHooksTest, AThrowingHookIsLoggedByNameAndTheOthersRun) {
  RegisterTracing("first", Point::SubsystemRegistration);
  StartupHooks::Register(Point::SubsystemRegistration, "Broken.Init",
                         [] { throw std::runtime_error("no device"); });
  RegisterTracing("last", Point::SubsystemRegistration);
  // Making the runtime is enough to run this point, so no frame is needed. The exception must not
  // leave the constructor, or the test would end here.
  Runtime second;
  EXPECT_EQ(Take(), (Lines{"first", "last"}));
  EXPECT_TRUE(logs->Contains("[StartupHooks] SubsystemRegistration hook 'Broken.Init' failed: no device"));
}

TEST_F(StartupHooksTest, ANameRegisteredTwiceForAPointRunsOnceAndTheResetForgetsEverything) {
  // The first registration under a name wins: "a" runs and the refused "b" never does. Point and
  // name together form the key, which is why "c" is accepted. An empty function is refused as
  // well.
  EXPECT_TRUE(StartupHooks::Register(Point::BeforeSceneLoad, "Sea.Prepare", [this] { lines.push_back("a"); }));
  EXPECT_FALSE(StartupHooks::Register(Point::BeforeSceneLoad, "Sea.Prepare", [this] { lines.push_back("b"); }));
  EXPECT_TRUE(StartupHooks::Register(Point::AfterSceneLoad, "Sea.Prepare", [this] { lines.push_back("c"); }))
      << "the same name at another point is another hook";
  EXPECT_FALSE(StartupHooks::Register(Point::AfterSceneLoad, "Empty", nullptr));
  {
    Runtime second;
    // Both hooks belong to scene points, which wait for a load or a first frame, so making the
    // runtime alone would not run them.
    second.RunFrame();
  }
  EXPECT_EQ(Take(), (Lines{"a", "c"}));

  StartupHooks::Clear();
  EXPECT_FALSE(StartupHooks::IsRegistered(Point::BeforeSceneLoad, "Sea.Prepare"));
  {
    Runtime second;
    second.RunFrame();
  }
  EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace vg::engine
