// The root leaves a system out of each per-frame phase whose hook it does not override.

#include <gmock/gmock.h>

#include <map>

#include "StartupFixtures.h"
#include "engine/object/TypeRegistry.h"

namespace vg::test {
namespace {

using core::FrameHook;
using core::GameState;

std::map<std::string, int>& Calls() {
  static std::map<std::string, int> calls;
  return calls;
}

// Overrides every hook and counts each call; a hook outside `takes` then runs the base hook, as
// a system that does not override it would.
class HookSystem : public core::SystemBase {
 public:
  std::string label;
  FrameHook takes = FrameHook::None;

  void OnUpdate() override { Take(FrameHook::Update, "Update", [this] { SystemBase::OnUpdate(); }); }
  void OnLateUpdate() override {
    Take(FrameHook::LateUpdate, "LateUpdate", [this] { SystemBase::OnLateUpdate(); });
  }
  void OnFixedUpdate() override {
    Take(FrameHook::FixedUpdate, "FixedUpdate", [this] { SystemBase::OnFixedUpdate(); });
  }
  void OnGUI() override { Take(FrameHook::GUI, "GUI", [this] { SystemBase::OnGUI(); }); }
  void OnFocus(bool) override { ++Calls()[label + ".Focus"]; }
  void OnPause(bool) override { ++Calls()[label + ".Pause"]; }
  void OnReset() override { ++Calls()[label + ".Reset"]; }

 private:
  template <class Base>
  void Take(FrameHook hook, const char* name, Base base) {
    ++Calls()[label + "." + name];
    if (!engine::HasFlags(takes, hook)) base();
  }
};

class HookStartup : public TraceStartup {
 public:
  engine::Ref<core::SystemBase> CreateSystem(core::GameManager&) override {
    engine::Ref<HookSystem> system = engine::Object::Create<HookSystem>();
    system->label = m_Label;
    system->takes = static_cast<FrameHook>(m_Mode);
    return system;
  }
};

class FrameHookSkipTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    engine::TypeRegistry::Instance().Register<HookStartup, TraceStartup>("HookStartup");
    Calls().clear();
  }

  void WriteHookSystem(const std::string& label, int order, FrameHook takes) {
    WriteStartup(label, order, GameState::Awake, static_cast<SystemMode>(takes), "HookStartup");
  }

  int CallsOf(const std::string& key) { return Calls()[key]; }
};

constexpr FrameHook kAllFrameHooks = FrameHook::Update | FrameHook::LateUpdate | FrameHook::FixedUpdate | FrameHook::GUI;

// A reference system taking every hook counts how often each phase ran; every other system
// gets a taken hook as often and a hook it does not take exactly once (the call that found the
// base hook), however many frames follow.
TEST_F(FrameHookSkipTest, EachPhaseVisitsOnlyTheSystemsThatTakeItsHook) {
  const struct {
    const char* label;
    FrameHook takes;
  } systems[] = {
      {"none", FrameHook::None},
      {"update", FrameHook::Update},
      {"late", FrameHook::LateUpdate},
      {"fixed", FrameHook::FixedUpdate},
      {"gui", FrameHook::GUI},
      {"updateAndGui", FrameHook::Update | FrameHook::GUI},
  };
  WriteHookSystem("all", 0, kAllFrameHooks);
  int order = 1;
  for (const auto& system : systems) WriteHookSystem(system.label, order++, system.takes);
  core::GameManager* root = Boot();
  RunUntilGameReady();
  ASSERT_EQ(root->Systems().size(), std::size(systems) + 1);
  Frames(20);
  const struct {
    FrameHook hook;
    const char* name;
  } hooks[] = {{FrameHook::Update, "Update"},
               {FrameHook::LateUpdate, "LateUpdate"},
               {FrameHook::FixedUpdate, "FixedUpdate"},
               {FrameHook::GUI, "GUI"}};
  for (const auto& hook : hooks) {
    const int phaseRuns = CallsOf(std::string("all.") + hook.name);
    ASSERT_GE(phaseRuns, 20) << hook.name;
    for (const auto& system : systems) {
      const int expected = engine::HasFlags(system.takes, hook.hook) ? phaseRuns : 1;
      EXPECT_EQ(CallsOf(std::string(system.label) + "." + hook.name), expected)
          << system.label << " " << hook.name;
    }
  }
}

// Leaving the per-frame phases takes nothing else away: focus, pause and reset still reach the
// system, and the systems that stay keep their wake order.
TEST_F(FrameHookSkipTest, ASystemOutOfEveryPhaseStillGetsTheOtherHooks) {
  WriteHookSystem("idle", 1, FrameHook::None);
  WriteStartup("A", 2, GameState::Awake);
  WriteStartup("B", 3, GameState::Awake);
  Boot();
  RunUntilGameReady();
  Frames(3);
  Trace().clear();
  Step();
  EXPECT_THAT(Trace(), ::testing::ElementsAre("A.OnUpdate", "B.OnUpdate", "A.OnLateUpdate", "B.OnLateUpdate"));

  runtime().SetFocus(false);
  runtime().SetPause(true);
  core::GameManager::ResetGame();
  Frames(2);
  EXPECT_EQ(CallsOf("idle.Focus"), 1);
  EXPECT_EQ(CallsOf("idle.Pause"), 1);
  EXPECT_EQ(CallsOf("idle.Reset"), 1);
  EXPECT_EQ(CallsOf("idle.Update"), 1);
}

}  // namespace
}  // namespace vg::test
