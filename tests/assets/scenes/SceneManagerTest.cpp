// The scripts' scene loading over a test package: the preload's progress and loading settings,
// the switch of the additive scene, failures that never call back, and the "ON_SCENE_LOADED"
// announcement of additive loads only.

#include "assets/scenes/SceneManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/loader/QexLoadHandles.h"
#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "core/messaging/Messenger.h"
#include "core/startup/GameManager.h"
#include "engine/loop/Application.h"
#include "engine/packages/PackageSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/SceneFile.h"
#include "support/EngineTest.h"

namespace vg::assets {
namespace {

using engine::Application;
using engine::LoadKnob;
using engine::LoadSceneMode;
using engine::QualitySettings;
using engine::ThreadPriority;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kMain = "test/scenes/Main";
constexpr const char* kHarbour = "test/scenes/Harbour";
constexpr const char* kIsland = "test/scenes/Island";

// All three scenes share one bundle, and each location here must also be a key in the bundle
// below.
constexpr const char* kManifest = R"({"version": "1",
  "bundles": [{"name": "scenes.bundle", "group": ""}],
  "assets": [
    {"location": "test/scenes/Main", "bundle": "scenes.bundle", "type": "Scene"},
    {"location": "test/scenes/Harbour", "bundle": "scenes.bundle", "type": "Scene"},
    {"location": "test/scenes/Island", "bundle": "scenes.bundle", "type": "Scene"}]})";

// Each scene holds a single root node, which is enough for a load to have something to create.
constexpr const char* kScenesBundle = R"({"assets": {
  "test/scenes/Main": {"nodes": [{"name": "MainRoot"}]},
  "test/scenes/Harbour": {"nodes": [{"name": "HarbourRoot"}]},
  "test/scenes/Island": {"nodes": [{"name": "IslandRoot"}]}}})";

// Sets up a runtime with a small package of three scenes and records the announced scene names in
// order. Tests set a load knob per scene to choose how many frames its load takes, or that it
// fails, and then step frames by hand.
class SceneManagerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);  // lets the log capture see GLog lines
    // Manifest and bundle are written before the package is created and initialised, so that they
    // are there to be read.
    content.Write("packages/DefaultPackage/manifest.json", kManifest);
    content.Write("packages/DefaultPackage/scenes.bundle", kScenesBundle);
    package = engine::PackageSystem::Get().CreatePackage("DefaultPackage");
    package->InitializeAsync();
    AssetManager::Init(AssetManagerLoaderType::QexAsset);
    core::Messenger::AddListener<std::string>(
        SceneManager::kSceneLoadedMessage, [this](std::string name) { announced.push_back(name); });
  }

  // Runs `frames` frames, or stops at the first in which `done` holds.
  void StepUntil(const std::function<bool()>& done, int frames = 20) {
    // The condition is tested before each step, so nothing runs if it already holds. Running out
    // of frames is not reported; callers check the outcome themselves.
    for (int i = 0; i < frames && !done(); ++i) Step();
  }

  // Takes the scene's short name: the asset test/scenes/Main is loaded as "Main".
  bool IsLoaded(const char* sceneName) {
    return runtime().Scenes().GetSceneByName(sceneName).isLoaded();
  }

  // Preloads Main and Harbour (each done in the frame after it starts) and waits for the end.
  void Preloaded() {
    // Leaves Main as the active scene and Harbour as the current additive one, with "Harbour"
    // already announced; the switch tests start from there.
    SceneManager::PreloadScenes({kMain, kHarbour}, [this] { ++preloadCalls; });
    StepUntil([this] { return preloadCalls > 0; });
    ASSERT_EQ(preloadCalls, 1);
  }

  std::shared_ptr<engine::AssetPackage> package;
  std::vector<std::string> announced;
  int preloadCalls = 0;
};

TEST_F(SceneManagerTest, ProgressIsZeroBeforeAnyPreload) {
  EXPECT_EQ(SceneManager::progress(), 0.0f);
  EXPECT_FALSE(SceneManager::isPreloading());
  EXPECT_EQ(SceneManager::mainSceneHandle(), nullptr);
  // With no handles there is nothing to ask for progress, and the answer must still be 0.
  EXPECT_EQ(SceneManager::curSceneHandle(), nullptr);
}

TEST_F(SceneManagerTest, PreloadGoesToHalfWhenTheMainSceneIsDoneAndToOneWhenBothAre) {
  package->SetLoadKnob(kMain, LoadKnob::AfterFrames(2));
  package->SetLoadKnob(kHarbour, LoadKnob::AfterFrames(3));
  SceneManager::PreloadScenes({kMain, kHarbour}, [this] { ++preloadCalls; });
  // The preload raises both settings for its duration. It ends at Low, not at the BelowNormal that
  // applies before a first preload, so the end is no plain restore.
  EXPECT_EQ(Application::backgroundLoadingPriority(), ThreadPriority::High);
  EXPECT_EQ(QualitySettings::asyncUploadTimeSlice(), 8);
  EXPECT_EQ(SceneManager::progress(), 0.0f);

  // Stops in the frame where Main is done. Harbour needs three frames of its own, so one of two
  // loads is finished and progress is 0.5.
  StepUntil([] { return SceneManager::mainSceneHandle()->IsDone(); });
  ASSERT_TRUE(IsLoaded("Main"));
  ASSERT_NE(SceneManager::curSceneHandle(), nullptr) << "stored as soon as the load starts";
  EXPECT_FALSE(SceneManager::curSceneHandle()->IsDone());
  EXPECT_EQ(SceneManager::progress(), 0.5f);
  EXPECT_EQ(preloadCalls, 0);
  EXPECT_EQ(Application::backgroundLoadingPriority(), ThreadPriority::High);

  StepUntil([this] { return preloadCalls > 0; });
  EXPECT_EQ(preloadCalls, 1);
  EXPECT_EQ(SceneManager::progress(), 1.0f);
  EXPECT_TRUE(IsLoaded("Harbour"));
  EXPECT_EQ(SceneManager::CurenetSceneName(), "Main") << "an additive load keeps the active scene";
  EXPECT_EQ(Application::backgroundLoadingPriority(), ThreadPriority::Low);
  EXPECT_EQ(QualitySettings::asyncUploadTimeSlice(), 2);
  EXPECT_FALSE(SceneManager::isPreloading());
  EXPECT_THAT(announced, ElementsAre("Harbour")) << "the single load of Main is not announced";

  // A few more frames show that the callback is not repeated.
  Frames(3);
  EXPECT_EQ(preloadCalls, 1);
}

TEST_F(SceneManagerTest, PreloadThatFinishesInsideTheCallSeesItsOwnHandles) {
  package->SetLoadKnob(kMain, LoadKnob::AtOnce());
  package->SetLoadKnob(kHarbour, LoadKnob::AtOnce());
  // No progress value is negative, so a callback that never ran would be noticed.
  float progressInCallback = -1.0f;
  // Both loads complete within this call and the callback runs before it returns, so the handles
  // must be stored before completion is handled; otherwise progress would be read from missing
  // ones.
  SceneManager::PreloadScenes({kMain, kHarbour},
                              [&] { progressInCallback = SceneManager::progress(); });
  EXPECT_EQ(progressInCallback, 1.0f);
  EXPECT_EQ(SceneManager::progress(), 1.0f);
  EXPECT_EQ(SceneManager::curSceneHandle()->coreHandle()->SceneName(), "Harbour");
  EXPECT_EQ(SceneManager::mainSceneHandle()->coreHandle()->SceneName(), "Main");
}

TEST_F(SceneManagerTest, PreloadWithoutExactlyTwoPathsCallsBackAtOnceAndLoadsNothing) {
  // None, one too few and one too many: any count but two skips loading, yet still reports
  // completion.
  const std::vector<std::vector<std::string>> cases = {
      {}, {kMain}, {kMain, kHarbour, kIsland}};
  const int scenesBefore = runtime().Scenes().sceneCount();
  for (const auto& paths : cases) {
    SCOPED_TRACE(paths.size());
    int calls = 0;
    SceneManager::PreloadScenes(paths, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    SceneManager::PreloadScenes(paths, nullptr);  // no callback: nothing to call
    Frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(runtime().Scenes().sceneCount(), scenesBefore);
    EXPECT_EQ(SceneManager::mainSceneHandle(), nullptr);
    // These are the values from before any preload, which shows that the settings are not raised
    // when there is nothing to load.
    EXPECT_EQ(Application::backgroundLoadingPriority(), ThreadPriority::BelowNormal);
    EXPECT_EQ(QualitySettings::asyncUploadTimeSlice(), 2);
  }
}

TEST_F(SceneManagerTest, FailedPreloadNeverCallsBackAndKeepsTheLoadingSettings) {
  struct Case {
    const char* name;
    const char* failing;
  };
  // The failing knob is set last, so it replaces the one-frame knob just given to the same scene.
  for (const Case& c : {Case{"main", kMain}, Case{"additive", kHarbour}}) {
    SCOPED_TRACE(c.name);
    package->SetLoadKnob(kMain, LoadKnob::AfterFrames(1));
    package->SetLoadKnob(kHarbour, LoadKnob::AfterFrames(1));
    package->SetLoadKnob(c.failing, LoadKnob::Failing("broken", 1));
    int calls = 0;
    SceneManager::PreloadScenes({kMain, kHarbour}, [&] { ++calls; });
    // Six frames are more than the two one-frame loads need, so a missing callback is not just a
    // late one.
    Frames(6);
    EXPECT_EQ(calls, 0);
    // The settings are lowered when a preload completes. A failed one never gets there, so High
    // and 8 stay in force.
    EXPECT_EQ(Application::backgroundLoadingPriority(), ThreadPriority::High);
    EXPECT_EQ(QualitySettings::asyncUploadTimeSlice(), 8);
    EXPECT_FALSE(IsLoaded("Harbour"));
  }
}

TEST_F(SceneManagerTest, SwitchLoadsTheNewSceneThenUnloadsAndReleasesTheOldOne) {
  Preloaded();
  // Held here so that its state can still be checked after the manager has moved on to the new
  // scene.
  std::shared_ptr<QexSceneLoadHandle> harbour = SceneManager::curSceneHandle();
  package->SetLoadKnob(kIsland, LoadKnob::AfterFrames(2));
  // Removes the "Harbour" left by the preload, so that only the switch's own announcement is
  // compared.
  announced.clear();

  int switched = 0;
  std::vector<std::string> seenInCallback;
  ASSERT_TRUE(SceneManager::SwitchScene(kIsland, "Island", [&] {
    ++switched;
    // Recorded inside the callback because the order matters: by then Island must be active and
    // Harbour already unloaded, which "-" stands for.
    seenInCallback = {SceneManager::CurenetSceneName(), IsLoaded("Harbour") ? "Harbour" : "-"};
  }));
  // Island needs two frames, so after one step the switch is still under way.
  Step();
  EXPECT_EQ(switched, 0);
  EXPECT_TRUE(IsLoaded("Harbour")) << "the old scene stays until the new one is there";
  EXPECT_EQ(SceneManager::curSceneHandle(), harbour);

  StepUntil([&] { return switched > 0; });
  EXPECT_EQ(switched, 1);
  EXPECT_THAT(seenInCallback, ElementsAre("Island", "-"));
  EXPECT_TRUE(IsLoaded("Island"));
  EXPECT_FALSE(IsLoaded("Harbour"));
  EXPECT_TRUE(IsLoaded("Main"));
  EXPECT_FALSE(harbour->IsValid()) << "the previous package handle is released";
  EXPECT_EQ(SceneManager::curSceneHandle()->coreHandle()->SceneName(), "Island");
  EXPECT_THAT(announced, ElementsAre("Island"));
  EXPECT_EQ(Application::backgroundLoadingPriority(), ThreadPriority::Low)
      << "a switch leaves the loading settings alone";
  EXPECT_EQ(QualitySettings::asyncUploadTimeSlice(), 2);
}

TEST_F(SceneManagerTest, SwitchToTheCurrentAdditiveSceneIsRefused) {
  Preloaded();
  const int scenes = runtime().Scenes().sceneCount();
  int calls = 0;
  // The false return is the only sign of the refusal: no callback follows, and the scene and its
  // handle are left as they were.
  EXPECT_FALSE(SceneManager::SwitchScene(kHarbour, "Harbour", [&] { ++calls; }));
  Frames(3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(runtime().Scenes().sceneCount(), scenes);
  EXPECT_TRUE(SceneManager::curSceneHandle()->IsValid());
}

TEST_F(SceneManagerTest, SwitchBeforeAnyAdditiveSceneIsRefusedWithAWarning) {
  int calls = 0;
  // A switch replaces the current additive scene, so without one there is nothing to replace and
  // no load is started.
  EXPECT_FALSE(SceneManager::SwitchScene(kIsland, "Island", [&] { ++calls; }));
  Frames(3);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(IsLoaded("Island"));
  EXPECT_TRUE(logs->Contains("[SceneManager] SwitchScene to Island: no additive scene"));
}

TEST_F(SceneManagerTest, FailedSwitchKeepsThePreviousSceneCurrentAndLoaded) {
  Preloaded();
  std::shared_ptr<QexSceneLoadHandle> harbour = SceneManager::curSceneHandle();
  package->SetLoadKnob(kIsland, LoadKnob::Failing("broken", 1));
  int calls = 0;
  // True means only that the switch has started. The load fails a frame later, which the caller
  // notices by the callback that never comes.
  EXPECT_TRUE(SceneManager::SwitchScene(kIsland, "Island", [&] { ++calls; }));
  Frames(4);
  EXPECT_EQ(calls, 0);
  // The handle is replaced only after a successful load, so Harbour stays current and can still be
  // switched away from.
  EXPECT_EQ(SceneManager::curSceneHandle(), harbour);
  EXPECT_TRUE(harbour->IsValid());
  EXPECT_TRUE(IsLoaded("Harbour"));
  EXPECT_EQ(SceneManager::CurenetSceneName(), "Main");
}

TEST_F(SceneManagerTest, EveryAdditiveLoadIsAnnouncedWhoeverStartedItSingleLoadsNever) {
  // The loads below go through the asset manager and the scene system directly, so this call is
  // what makes the class start listening.
  SceneManager::isPreloading();  // first use
  AssetManager::LoadSceneAssetAsync(kMain, LoadSceneMode::Single);
  Frames(2);
  EXPECT_THAT(announced, IsEmpty());

  AssetManager::LoadSceneAssetAsync(kIsland, LoadSceneMode::Additive);
  Frames(2);
  // Registered in code and not part of a package, to show that the announcement follows from the
  // scene system's additive load and not from the way the scene was found.
  runtime().Scenes().RegisterScene("Plain", [](engine::Scene) {});
  runtime().Scenes().LoadScene("Plain", LoadSceneMode::Additive);
  runtime().Scenes().LoadScene("Plain", LoadSceneMode::Single);
  // Four loads and two names: the single loads of Main and Plain are left out, although Plain was
  // announced when it was added.
  EXPECT_THAT(announced, ElementsAre("Island", "Plain"));
}

// Reading the active scene's name, or subscribing to activeSceneChanged, is a use of the class
// like any other: additive loads that follow are announced.
TEST_F(SceneManagerTest, EveryMemberCountsAsFirstUse) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*use)();
  };
  const Case cases[] = {
      {"CurenetSceneName", [] { SceneManager::CurenetSceneName(); }},
      {"activeSceneChanged", [] { SceneManager::activeSceneChanged(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What counts as first use is tied to the runtime, so each case needs a new one; otherwise the
    // first case would already have done the work for the second.
    engine::Runtime fresh;  // nothing of the class has been used in it yet
    announced.clear();
    // Has to come before the load, because only additive loads that follow the first use are
    // announced.
    c.use();
    fresh.Scenes().RegisterScene("Plain", [](engine::Scene) {});
    fresh.Scenes().LoadScene("Plain", LoadSceneMode::Additive);
    EXPECT_THAT(announced, ElementsAre("Plain"));
  }
}

TEST_F(SceneManagerTest, FirstUseRegistersOneResetRoutine) {
  // Other classes may have registered routines too, so the difference is compared and not the
  // total.
  const std::size_t before = core::GameManager::ResetCallbackCount();
  SceneManager::progress();
  SceneManager::isPreloading();
  EXPECT_EQ(core::GameManager::ResetCallbackCount(), before + 1);
}

TEST_F(SceneManagerTest, LoadBeforeTheAssetManagerHasALoaderCountsAsAFailedLoad) {
  engine::Runtime fresh;  // a runtime whose asset manager was never initialised
  int calls = 0;
  // Without a loader no handle can be made. The preload treats that like a load that failed: it
  // logs the scene, leaves the main handle null and does not call back.
  SceneManager::PreloadScenes({kMain, kHarbour}, [&] { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(SceneManager::mainSceneHandle(), nullptr);
  EXPECT_TRUE(logs->Contains("[SceneManager] Load scene test/scenes/Main failed"));
}

}  // namespace
}  // namespace vg::assets
