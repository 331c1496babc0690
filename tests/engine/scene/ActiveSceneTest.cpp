// The active scene: its change event (which changes raise it, with which scenes, guarded), the
// time since it loaded, and the playing flag.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/Application.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

using Lines = std::vector<std::string>;

// Loads, activates and unloads scenes through the runtime's SceneManager and checks what the
// change event and the clocks report. The fixture registers three scenes whose builders make one
// root node, and subscribes a handler that writes a "previous->next" line into changes. A test
// acts and then drains that list with Take(), so a check sees just the lines written since the
// last drain. The later tests step frames to measure time since load, and nest a second runtime to
// show where the playing flag lives.
class ActiveSceneTest : public test::EngineTest {
 protected:
  // The base set-up has to come first, because scenes() goes through the runtime.
  void SetUp() override {
    EngineTest::SetUp();
    for (const char* name : {"Menu", "Level", "Overlay"}) {
      // The builder keeps a pointer, not the text. That holds after the loop ends because the
      // names are string literals, which live as long as the program.
      scenes().RegisterScene(name, [name](Scene) { Scenode::Create(std::string(name) + "Root"); });
    }
    scenes().activeSceneChanged().Add([this](Scene previous, Scene next) {
      changes.push_back(previous.name() + "->" + next.name());
    });
  }
  SceneManager& scenes() { return runtime().Scenes(); }
  // Returns the recorded lines and leaves the list empty in one move.
  Lines Take() { return std::exchange(changes, {}); }

  Lines changes;
};

TEST_F(ActiveSceneTest, ChangesOfTheActiveSceneRaiseTheEventOnceWithPreviousAndNext) {
  // The steps share one scene manager and build on each other, so their order matters: "set
  // active" needs the Overlay that the additive step loaded, and unloading it falls back to the
  // Menu from the first step.
  struct Step {
    const char* what;
    std::function<void(SceneManager&)> act;
    Lines expected;
  };
  // Names of scenes that are gone read as "".
  const Step steps[] = {
      {"single load", [](SceneManager& s) { s.LoadScene("Menu"); }, {"->Menu"}},
      {"additive load keeps the active scene", [](SceneManager& s) { s.LoadScene("Overlay", LoadSceneMode::Additive); }, {}},
      {"set active", [](SceneManager& s) { s.SetActiveScene(s.GetSceneByName("Overlay")); }, {"Menu->Overlay"}},
      {"set active to the active one", [](SceneManager& s) { s.SetActiveScene(s.GetSceneByName("Overlay")); }, {}},
      {"set active to the persistent scene is refused", [](SceneManager& s) { s.SetActiveScene(s.PersistentScene()); }, {}},
      {"unloading the active scene", [](SceneManager& s) { s.UnloadScene(s.GetSceneByName("Overlay")); }, {"->Menu"}},
      {"unloading another scene", [](SceneManager& s) { s.LoadScene("Overlay", LoadSceneMode::Additive); s.UnloadScene(s.GetSceneByName("Overlay")); }, {}},
      {"single load over two scenes", [](SceneManager& s) { s.LoadScene("Overlay", LoadSceneMode::Additive); s.LoadScene("Level"); }, {"->Level"}},
  };
  Take();  // the fixture's first node made the default scene
  for (const Step& step : steps) {
    step.act(scenes());
    EXPECT_EQ(Take(), step.expected) << step.what;
  }
}

TEST_F(ActiveSceneTest, TheEventCarriesTheScenesAndAThrowingHandlerDoesNotStopTheOthers) {
  Scene menu = scenes().LoadScene("Menu");
  Scene overlay = scenes().LoadScene("Overlay", LoadSceneMode::Additive);
  Scene seenPrevious, seenNext;
  // Added ahead of the capturing handler, so the scenes seen below also show that this exception
  // did not end the round of calls.
  scenes().activeSceneChanged().Add([](Scene, Scene) { throw std::runtime_error("bad handler"); });
  scenes().activeSceneChanged().Add([&](Scene previous, Scene next) {
    seenPrevious = previous;
    seenNext = next;
  });
  // Drops the "->Menu" line from the single load above, leaving only the change made by
  // SetActiveScene.
  Take();
  ASSERT_TRUE(scenes().SetActiveScene(overlay));
  EXPECT_EQ(seenPrevious, menu);
  EXPECT_EQ(seenNext, overlay);
  EXPECT_EQ(Take(), (Lines{"Menu->Overlay"}));
  EXPECT_TRUE(logs->Contains("activeSceneChanged"));
}

TEST_F(ActiveSceneTest, TimeSinceLevelLoadCountsScaledTimeFromTheActiveScenesLoad) {
  // Four frames of 0.25 s bring the clock to 1.0, where Menu is then loaded.
  Frames(4, 0.25);
  EXPECT_DOUBLE_EQ(Time::timeSinceLevelLoadAsDouble(), 1.0) << "the default scene is there from 0";
  scenes().LoadScene("Menu");
  EXPECT_DOUBLE_EQ(Time::timeSinceLevelLoadAsDouble(), 0.0);
  Step(0.25);
  Time::SetTimeScale(2.0f);
  // Since Menu's load: 0.25 at scale 1 plus 0.25 x 2 at scale 2 gives 0.75.
  Step(0.25);
  EXPECT_DOUBLE_EQ(Time::timeSinceLevelLoadAsDouble(), 0.75) << "scaled time";
  EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 0.75f);

  Time::SetTimeScale(1.0f);
  scenes().LoadScene("Overlay", LoadSceneMode::Additive);  // at 1.75
  Step(0.25);
  EXPECT_DOUBLE_EQ(Time::timeSinceLevelLoadAsDouble(), 1.0) << "an additive load leaves the active scene";
  // The clock now reads 2.0. Menu loaded at 1.0 and Overlay at 1.75, so switching the active scene
  // takes the value from 1.0 to 0.25 without a frame passing.
  scenes().SetActiveScene(scenes().GetSceneByName("Overlay"));
  EXPECT_DOUBLE_EQ(Time::timeSinceLevelLoadAsDouble(), 0.25) << "the active scene's own load";
  // Seven frames of 0.25 s have run in all; the doubled one counts once here.
  EXPECT_DOUBLE_EQ(Time::unscaledTimeAsDouble(), 1.75);
}

TEST_F(ActiveSceneTest, ARuntimeIsPlayingUntilATestClearsItAndTheNextRuntimePlaysAgain) {
  EXPECT_TRUE(Application::isPlaying());
  Application::SetIsPlayingForTests(false);
  EXPECT_FALSE(Application::isPlaying());
  {
    // A second runtime inside the scope answers isPlaying with its own fresh flag. When it is
    // destroyed the outer runtime answers again, still with the false set above.
    Runtime next;
    EXPECT_TRUE(Application::isPlaying()) << "the flag is the runtime's";
  }
  EXPECT_FALSE(Application::isPlaying());
  Application::SetIsPlayingForTests(true);
  EXPECT_TRUE(Application::isPlaying());
}

}  // namespace
}  // namespace vg::engine
