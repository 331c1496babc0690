// The root object's start-up sequence, frame by frame.

#include <gmock/gmock.h>

#include "StartupFixtures.h"
#include "engine/app/Screen.h"
#include "engine/device/SystemInfo.h"
#include "engine/loop/Application.h"
#include "engine/packages/PackageAssets.h"
#include "engine/packages/PackageSystem.h"
#include "engine/scene/Scenode.h"

namespace vg::test {
namespace {

using core::GameManager;
using core::GameState;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Names the start-ups still waiting in the root. One that was served, dropped or filtered out no
// longer appears, so the tests read the progress of a pass from what is left here.
std::vector<std::string> Labels(const GameManager& root) {
  std::vector<std::string> labels;
  for (const auto& startup : root.SystemStartups()) labels.push_back(startup->GetName());
  return labels;
}

// The trace without the per-frame calls.
std::vector<std::string> Lifecycle() {
  std::vector<std::string> out;
  for (const auto& entry : Trace()) {
    // These two suffixes are enough because TraceSystem::OnFixedUpdate records nothing.
    if (entry.ends_with(".OnUpdate") || entry.ends_with(".OnLateUpdate")) continue;
    out.push_back(entry);
  }
  return out;
}

// The cast is unchecked, so this works only when each system in the root came from a TraceStartup;
// a start-up type that creates another system class must not be mixed into a test that calls it.
std::vector<std::string> SystemLabels(const GameManager& root) {
  std::vector<std::string> labels;
  for (const auto& system : root.Systems()) labels.push_back(static_cast<TraceSystem&>(*system).label);
  return labels;
}

TEST_F(StartupTest, AwakePassVisitsOneStartupPerFrameIncludingOtherPhase) {
  WriteStartup("A", 1, GameState::Awake);
  WriteStartup("G", 2, GameState::Game);
  WriteStartup("B", 3, GameState::Awake);

  GameManager* root = Boot();
  // The first visit happens inside the creation hook.
  EXPECT_THAT(Trace(), ElementsAre("A.OnCreate", "A.OnEnabled", "A.OnStart"));
  // A was served inside Boot and has left the list, so index 0 is now the start-up after it. Other
  // tests rely on this when they pick start-ups by index right after Boot.
  EXPECT_THAT(Labels(*root), ElementsAre("G", "B"));
  EXPECT_EQ(root->state(), GameState::Awake);

  Step();  // frame 1: G belongs to the other phase and is skipped, still costing the frame
  EXPECT_THAT(Labels(*root), ElementsAre("G", "B"));
  EXPECT_FALSE(root->IsAwakeReady());

  Step();  // frame 2: B wakes
  EXPECT_THAT(Labels(*root), ElementsAre("G"));
  EXPECT_THAT(SystemLabels(*root), ElementsAre("A", "B"));
  EXPECT_FALSE(root->IsAwakeReady());

  Step();  // frame 3: the pass ends; with no procedures the Game pass wakes G at once
  EXPECT_TRUE(root->IsAwakeReady());
  EXPECT_EQ(root->state(), GameState::Game);
  EXPECT_THAT(SystemLabels(*root), ElementsAre("A", "B", "G"));
  EXPECT_FALSE(root->IsGameReady());

  Step();  // frame 4: the Game pass took one frame
  EXPECT_TRUE(root->IsGameReady());
  EXPECT_TRUE(logs->Contains("[GameManager] End"));
  // The check ignores order and other messages. G is announced twice: once when the Awake pass
  // visits and skips it, and again when the Game pass really wakes it.
  EXPECT_THAT(logs->Messages(engine::LogType::Log),
              ::testing::IsSupersetOf({"[GameManager] Init Startups", "[GameManager] Wakeup A, state: Awake",
                                       "[GameManager] Wakeup G, state: Awake", "[GameManager] Wakeup B, state: Awake",
                                       "[GameManager] Wakeup G, state: Game"}));
}

TEST_F(StartupTest, SystemsReceiveFramePhasesOnlyAfterTheAwakePass) {
  WriteStartup("A", 1, GameState::Awake);
  WriteStartup("B", 2, GameState::Awake);
  Boot();
  // Drops A's wake-up records from Boot, so that only what happens from frame 1 on is counted.
  Trace().clear();
  Step();  // frame 1: B wakes
  Step();  // frame 2: pass ends in the routine phase, after this frame's update
  EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "A.OnUpdate"), 0);
  Trace().clear();
  Step();
  // The phases are not interleaved per system: both systems get OnUpdate before either gets
  // OnLateUpdate, and within a phase the wake order holds.
  EXPECT_THAT(Trace(), ElementsAre("A.OnUpdate", "B.OnUpdate", "A.OnLateUpdate", "B.OnLateUpdate"));
}

// The two failures happen at different depths. X throws in CreateSystem, before there is any
// system, while Y's system exists and throws from OnStart, after its OnCreate and OnEnabled.
// Either way the start-up leaves the list and no system is added to the root.
TEST_F(StartupTest, ThrowingWakeupIsDroppedWithoutUnloading) {
  WriteStartup("A", 1, GameState::Awake);
  WriteStartup("X", 2, GameState::Awake, SystemMode::ThrowOnCreate);
  WriteStartup("Y", 3, GameState::Awake, SystemMode::ThrowOnStart);
  GameManager* root = Boot();
  // Both references are taken before stepping because a failed start-up disappears from the list,
  // and its state could not be examined through the root afterwards.
  engine::Ref<core::SystemStartup> x = root->SystemStartups()[0];
  engine::Ref<core::SystemStartup> y = root->SystemStartups()[1];

  Step();
  EXPECT_THAT(logs->Messages(engine::LogType::Error), ElementsAre("X wakeup error: boom"));
  EXPECT_TRUE(x.IsAlive()) << "a start-up that threw is removed, not unloaded";
  Step();
  EXPECT_THAT(logs->Messages(engine::LogType::Error),
              ElementsAre("X wakeup error: boom", "Y wakeup error: start failed"));
  EXPECT_TRUE(y.IsAlive());
  EXPECT_THAT(Labels(*root), IsEmpty());
  EXPECT_THAT(SystemLabels(*root), ElementsAre("A"));
  EXPECT_GT(RunUntilGameReady(), 0);
}

// Returning no system counts as success: nothing is added to the root, but the start-up is
// destroyed like any served one. A start-up that throws, in contrast, stays alive after its
// removal.
TEST_F(StartupTest, StartupWithoutSystemIsServedAndUnloaded) {
  WriteStartup("A", 1, GameState::Awake);
  WriteStartup("N", 2, GameState::Awake, SystemMode::NoSystem);
  GameManager* root = Boot();
  engine::Ref<core::SystemStartup> n = root->SystemStartups()[0];
  Step();
  EXPECT_THAT(Labels(*root), IsEmpty());
  EXPECT_THAT(SystemLabels(*root), ElementsAre("A"));
  EXPECT_FALSE(n.IsAlive());
  EXPECT_TRUE(n.WasDestroyed());
}

// Dbg carries the debug-only attribute and is kept only when debug is on. DbgChild derives from
// the same type but is registered without the attribute, and it stays in both cases, so the
// attribute is not inherited. Never has the wake state None and is dropped whatever the flag says.
TEST_F(StartupTest, FilteringByDebugFlagAndWakeState) {
  struct Case {
    bool debug;
    std::vector<std::string> kept;
  };
  for (const Case& c : {Case{true, {"Dbg", "DbgChild", "G"}}, Case{false, {"DbgChild", "G"}}}) {
    SCOPED_TRACE(c.debug ? "debug on" : "debug off");
    // The framework has already run SetUp once, so each case first undoes that and then starts
    // afresh. The last SetUp is paired with the framework's own TearDown.
    TearDown();
    SetUp();
    WriteStartup("First", 0, GameState::Awake);  // visited in the creation hook
    WriteStartup("Dbg", 1, GameState::Game, SystemMode::Normal, "DebugOnlyStartup");
    WriteStartup("DbgChild", 2, GameState::Game, SystemMode::Normal, "DebugOnlyChildStartup");
    WriteStartup("Never", 3, GameState::None);
    WriteStartup("G", 4, GameState::Game);
    WriteGameConfigFile(c.debug ? R"({"debug": true})" : R"({"debug": false})");
    GameManager* root = Boot();
    EXPECT_EQ(Labels(*root), c.kept);
  }
}

// Procedures run strictly one after another: P2 does not execute until P1 has passed its two
// frames and ended. G, a Game start-up, wakes only after the last procedure is done, whatever its
// own order number.
TEST_F(StartupTest, ProceduresRunInOrderEachToItsEnd) {
  WriteStartup("G", 50, GameState::Game);
  WriteProcedure("P1", 10, 2);
  WriteProcedure("P2", 11, 0, ProcedureMode::NoRoutine);
  WriteProcedure("P3", 12, 1);
  GameManager* root = Boot();
  ASSERT_EQ(root->Procedures().size(), 3u);
  // Held apart from the root's list, which is empty by the end, so that the destruction of the
  // procedure can still be observed.
  engine::Ref<core::ProcedureBase> p2 = root->Procedures()[1];

  RunUntilGameReady();
  EXPECT_THAT(Lifecycle(), ElementsAre("P1.execute", "P1.begin", "P1.end", "P2.execute", "P3.execute",
                                   "P3.begin", "P3.end", "G.OnCreate", "G.OnEnabled", "G.OnStart"));
  EXPECT_TRUE(root->Procedures().empty());
  EXPECT_TRUE(p2.WasDestroyed());
}

TEST_F(StartupTest, ProcedureWithoutRoutineIsRemovedOneFrameLater) {
  WriteProcedure("P", 10, 0, ProcedureMode::NoRoutine);
  GameManager* root = Boot();
  engine::Ref<core::ProcedureBase> p = root->Procedures()[0];
  while (Trace().empty()) Step();
  // The loop stops in the frame that recorded P.execute. An empty routine has nothing to wait for,
  // yet the procedure object survives that frame and goes in the next one.
  EXPECT_TRUE(p.IsAlive());
  Step();
  EXPECT_FALSE(p.IsAlive());
}

TEST_F(StartupTest, FailingProcedureEndsTheStartup) {
  WriteStartup("G", 50, GameState::Game);
  WriteProcedure("P1", 10, 1, ProcedureMode::Throw);
  WriteProcedure("P2", 11, 1);
  GameManager* root = Boot();
  Frames(10);
  // The exact match carries the whole rule: there is no P1.end, no P2.execute and no record from
  // G, so one failed procedure blocks all that would follow it.
  EXPECT_THAT(Trace(), ElementsAre("P1.execute", "P1.begin"));
  EXPECT_FALSE(root->IsGameReady());
  EXPECT_FALSE(logs->Contains("[GameManager] End"));
  EXPECT_EQ(logs->Messages(engine::LogType::Exception), std::vector<std::string>{"P1 failed"});
}

TEST_F(StartupTest, ThrowingSystemHookIsLoggedAndOthersGoOn) {
  WriteStartup("A", 1, GameState::Awake, SystemMode::ThrowOnUpdate);
  WriteStartup("B", 2, GameState::Awake);
  Boot();
  // B wakes in frame 1, the pass ends in frame 2 and frame 3 is the first to deliver updates, so
  // the two frames counted below are ordinary ones.
  Frames(3);
  Trace().clear();
  logs->Clear();
  Frames(2);
  EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "B.OnUpdate"), 2);
  // Two frames give two log entries: A keeps its place in the update phase after throwing and
  // fails again each time, while B, which comes after it, is still called.
  EXPECT_EQ(logs->Count("update failed"), 2);
}

TEST_F(StartupTest, ResolutionChangeBeforeAwakePassIsRaisedOnFirstUpdateAfterIt) {
  WriteStartup("A", 1, GameState::Awake);
  WriteStartup("B", 2, GameState::Awake);
  std::vector<std::pair<int, int>> sizes;
  GameManager::onResolutionChanged().Add([&](int w, int h) { sizes.emplace_back(w, h); });
  GameManager* root = Boot();
  engine::Screen::SetResolution(800, 600);
  while (!root->IsAwakeReady()) Step();
  // The new size arrived while B had not woken yet. It is held back through the rest of the pass
  // instead of being raised or lost.
  EXPECT_TRUE(sizes.empty());
  Step();
  EXPECT_THAT(sizes, ElementsAre(std::make_pair(800, 600)));
  Step();
  // The size has not changed since the event was raised, so a further frame must not raise it
  // again.
  EXPECT_EQ(sizes.size(), 1u);
}

TEST_F(StartupTest, ThrowingResolutionHandlerIsLoggedWithItsOwnMessage) {
  GameManager::SetOnResolutionChanged([](int, int) { throw std::runtime_error("bad handler"); });
  GameManager* root = Boot();
  while (!root->IsAwakeReady()) Step();
  engine::Screen::SetResolution(640, 480);
  Step();
  EXPECT_TRUE(logs->Contains("[GameManager] onResolutionChanged handler error: bad handler"));
}

TEST_F(StartupTest, FocusAndPauseReachSystemsThenStaticEvents) {
  WriteStartup("A", 1, GameState::Awake);
  std::vector<std::string> events;
  GameManager::onApplicationFocus().Add([&](bool f) { Trace().push_back(f ? "focus(true)" : "focus(false)"); });
  GameManager::onApplicationPause().Add([&](bool p) { Trace().push_back(p ? "pause(true)" : "pause(false)"); });
  GameManager* root = Boot();
  runtime().SetFocus(false);  // before the pass has ended: nothing reaches anyone
  EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "focus(false)"), 0);
  while (!root->IsAwakeReady()) Step();
  Trace().clear();
  runtime().SetFocus(false);
  runtime().SetPause(true);
  // For each notification the systems come first and the static event second, and both are
  // delivered inside the SetFocus or SetPause call, with no frame stepped in between.
  EXPECT_THAT(Trace(), ElementsAre("A.OnFocus(false)", "focus(false)", "A.OnPause(true)", "pause(true)"));
}

TEST_F(StartupTest, QuitReachesSystemsEvenBeforeTheAwakePassEnds) {
  WriteStartup("A", 1, GameState::Awake);
  WriteStartup("B", 2, GameState::Awake);
  GameManager::onApplicationQuit().Add([] { Trace().push_back("onApplicationQuit"); });
  Boot();
  Trace().clear();
  ShutDownRuntime();
  // Quitting runs in two stages: OnQuit and the static event come first, and only then is the
  // system disabled and destroyed. B never woke, so it leaves no record.
  EXPECT_THAT(Trace(), ElementsAre("A.OnQuit", "onApplicationQuit", "A.OnDisabled", "A.OnDestroyed"));
}

TEST_F(StartupTest, AThrowingQuitHandlerDoesNotStopTheNextOne) {
  GameManager::onApplicationQuit().Add([] { throw std::runtime_error("bad quit handler"); });
  GameManager::onApplicationQuit().Add([] { Trace().push_back("second onApplicationQuit"); });
  Boot();
  Trace().clear();
  ShutDownRuntime();
  // Each handler is guarded on its own. The first one's exception is logged under the event's
  // name, and the handler added after it still runs.
  EXPECT_THAT(Trace(), testing::Contains("second onApplicationQuit"));
  EXPECT_TRUE(logs->Contains("[GameManager] onApplicationQuit handler error: bad quit handler"));
}

TEST_F(StartupTest, DestroyingTheRootDisposesEverySystem) {
  WriteStartup("A", 1, GameState::Awake);
  WriteStartup("B", 2, GameState::Awake);
  GameManager* root = Boot();
  RunUntilGameReady();
  Trace().clear();
  engine::Object::Destroy(root->node());
  EXPECT_TRUE(Trace().empty()) << "destruction waits for the end of the frame";
  Step();
  // Each system is taken down completely before the next begins, in wake order. Lifecycle is used
  // because the root may still receive updates in the frame that ends with its destruction.
  EXPECT_THAT(Lifecycle(), ElementsAre("A.OnDisabled", "A.OnDestroyed", "B.OnDisabled", "B.OnDestroyed"));
  EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST_F(StartupTest, DestroyingTheRootUnloadsTheDefaultPackage) {
  content.Write("packages/DefaultPackage/manifest.json", R"({"bundles": [{"name": "t.bundle"}],
    "assets": [{"location": "t/a", "bundle": "t.bundle", "type": "TextAsset"}]})");
  content.Write("packages/DefaultPackage/t.bundle", R"({"assets": {"t/a": {"m_Text": "a"}}})");
  auto package = engine::PackageSystem::Get().CreatePackage("DefaultPackage");
  package->InitializeAsync();
  auto load = package->LoadAssetAsync<engine::TextAsset>("t/a");
  // Completes the load without stepping a frame, so the asset can be read on the next line.
  load->WaitForAsyncComplete();
  engine::Ref<engine::Object> asset = load->Asset();
  GameManager* root = Boot();
  RunUntilGameReady();

  engine::Object::Destroy(root->node());
  Step();
  // Release takes two frames. The step that destroys the root brings the bundle count to zero,
  // although the test still holds the load handle; the asset object itself is gone only after one
  // more step.
  EXPECT_EQ(package->LoadedBundleCount(), 0);
  Step();
  EXPECT_FALSE(asset);
}

// ---- configuration ----

TEST_F(StartupTest, WithoutConfigFileDebugIsTheBuildFlagAndTagIsTheBuildTag) {
  WriteResource("BuiltinConfig", R"({"type": "BuiltinConfig", "m_Tag": "build-tag"})");
  core::GameConfig scene;
  // Set to the opposite of the build flag, so the check below can pass only if the scene's value
  // is overridden.
  scene.debug = !engine::Application::isDevelopmentBuild();
  GameManager* root = Boot(scene);
  EXPECT_EQ(root->debug(), engine::Application::isDevelopmentBuild());
  EXPECT_EQ(root->TA_Tag(), "build-tag");
}

// The first two cases end with the flag opposite to its initial value, so they show that the rule
// both switches it on and switches it off. The third keeps the flag on and still gets the build
// tag, so the tag does not simply mirror the flag.
TEST_F(StartupTest, SandboxRuleFollowsDeviceId) {
  engine::SystemInfo::SetDeviceUniqueIdentifier("device-123");
  struct Case {
    const char* file;
    bool initialSandbox;
    bool sandbox;
    const char* tag;
  };
  const Case cases[] = {
      {R"({"deviceId": "device-123"})", false, true, "sandbox"},
      {R"({"deviceId": "other"})", true, false, "build"},
      {R"({"deviceId": ""})", true, true, "build"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TearDown();
    SetUp();
    engine::SystemInfo::SetDeviceUniqueIdentifier("device-123");
    WriteResource("BuiltinConfig", R"({"type": "BuiltinConfig", "m_Tag": "build"})");
    WriteGameConfigFile(c.file);
    auto node = engine::Scenode::Create("Root");
    node->SetActive(false);  // the scene's own value of the sandbox flag comes first
    auto* root = node->AddComponent<GameManager>("Settings");
    root->SetIsCustomSandBox(c.initialSandbox);
    // Activation runs the creation hook, which reads the file and settles the flag and the tag
    // before this call returns; no frame has to be stepped.
    node->SetActive(true);
    EXPECT_EQ(root->IsCustomSandBox(), c.sandbox);
    EXPECT_EQ(root->TA_Tag(), c.tag);
  }
}

// Only the Probo switch is taken from the asset against the file: false wins over true, and
// gameConfig() shows the final value too. The file's consoleLogLevel of 3 stands.
TEST_F(StartupTest, SettingsAssetOverridesProboSwitchOfTheFile) {
  WriteSettings(R"("m_EnableProboSdk": false, "m_UseRemoteAsset": true)");
  WriteGameConfigFile(R"({"debug": false, "isEnableProboSdk": true, "consoleLogLevel": 3})");
  GameManager* root = Boot();
  EXPECT_FALSE(root->gameConfig().isEnableProboSdk);
  EXPECT_FALSE(root->IsEnableProboSdk());
  EXPECT_TRUE(root->UseRemoteAsset());
  EXPECT_EQ(root->gameConfig().consoleLogLevel, 3);
  // 30 is the m_TargetFrameRate that WriteSettings puts into each settings asset.
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  EXPECT_TRUE(engine::Application::runInBackground());
}

TEST_F(StartupTest, MalformedConfigFileIsIgnoredWithAWarning) {
  WriteGameConfigFile("{ not json");
  GameManager* root = Boot();
  EXPECT_EQ(root->debug(), engine::Application::isDevelopmentBuild());
  EXPECT_TRUE(logs->Contains("GameConfig.json is not a JSON object (line 1, column "));
  // Text that does not parse is ignored as a whole, but in a valid object each field is judged
  // separately: the string leaves consoleLogLevel at its default of -1, while fileLogLevel is
  // still taken. No second root is booted; the file only supplies the text.
  WriteGameConfigFile(R"({"consoleLogLevel": "loud", "fileLogLevel": 2})");
  core::GameConfig config;
  config.OverwriteFromText(data.Read("persistent/GameConfig.json"));
  EXPECT_EQ(config.consoleLogLevel, -1);
  EXPECT_EQ(config.fileLogLevel, 2);
}

TEST_F(StartupTest, ALogLevelOutsideTheLevelsKeepsTheOneThereWasWithAWarning) {
  struct Case {
    const char* value;
    std::int32_t kept;
  };
  // The rejected values cover a number above the range, one too large for any integer type, a
  // fraction, a negative, a string, and 2^64-1, which would become -1 if cut to 32 bits. 0 and 5
  // are the ends of the accepted range.
  const Case cases[] = {{"7", 1}, {"1e300", 1}, {"2.7", 1}, {"-1", 1}, {"\"2\"", 1},
                        {"18446744073709551615", 1}, {"0", 0}, {"5", 5}, {"2", 2}};
  for (const Case& c : cases) {
    logs->Clear();
    core::GameConfig config;
    // Starting from 1 instead of the default -1 shows that a rejected value keeps what was there
    // and does not restore the default.
    config.consoleLogLevel = 1;
    config.fileLogLevel = 1;
    config.OverwriteFromText(std::string(R"({"consoleLogLevel": )") + c.value + R"(, "fileLogLevel": )" + c.value + "}");
    EXPECT_EQ(config.consoleLogLevel, c.kept) << c.value;
    EXPECT_EQ(config.fileLogLevel, c.kept) << c.value;
    // A result of 1 stands for "rejected", so an accepted case must not use 1 as its value. A
    // rejected value warns twice, once for each of the two fields.
    const int warnings = c.kept == 1 ? 2 : 0;
    EXPECT_EQ(logs->Count("a log level is a whole number from 0 to 5; keeping 1"), warnings) << c.value;
  }
}

}  // namespace
}  // namespace vg::test
