#include "ui/input/StandaloneFallbackInputModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrace.h"
#include "engine/ui/UiTestSupport.h"
#include "scripting/ui/LuaEventTriggerV2.h"
#include "ui/input/InputModuleFallback.h"

namespace vg::test {
namespace {

using engine::Input;
using ui::InputModuleFallback;
using scripting::LuaEventTriggerType;
using scripting::LuaEventTriggerV2;
using ui::StandaloneFallbackInputModule;

// A world view (fallback target, outside the canvas) and, on the canvas, a panel with a handler
// under a plain image covering the middle of the screen.
class StandaloneFallbackInputModuleTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::Ref<engine::Scenode> es = engine::Scenode::Create("EventSystem");
    es->AddComponent<engine::EventSystem>();
    module = es->AddComponent<StandaloneFallbackInputModule>();
    world = engine::Scenode::Create("World");
    world->AddComponent<EventTraceHandler>(&trace);
    engine::Canvas* canvas = MakeCanvas("Canvas");
    panel = MakeImage(canvas->node(), "Panel", {0, 0}, {400, 400})->node();
    cover = MakeImage(canvas->node(), "Cover", {0, 0}, {200, 200})->node();
    Step();  // the module becomes current
    fallback = world->AddComponent<InputModuleFallback>();
  }

  void Tap(engine::Vector2 at) {
    Input::BeginTouch(0, at);
    Step();
    Input::EndTouch(0);
    Step();
  }

  std::vector<std::string> trace;
  StandaloneFallbackInputModule* module = nullptr;
  engine::Ref<engine::Scenode> world;
  InputModuleFallback* fallback = nullptr;
  engine::Scenode* panel = nullptr;
  engine::Scenode* cover = nullptr;
};

TEST_F(StandaloneFallbackInputModuleTest, EventsPassPlainHitsToTheNextHandlerBelowOrTheFallback) {
  ASSERT_EQ(module->FallbackTarget(), world.Get());
  Tap({960, 540});  // the cover has no handlers, nor has the panel yet
  EXPECT_EQ(trace, (std::vector<std::string>{"World:Down", "World:InitDrag", "World:Up", "World:Click1"}));

  trace.clear();
  panel->AddComponent<EventTraceHandler>(&trace);
  // The panel lies under the cover: it takes the tap. The hit that took the press becomes the
  // touch's current raycast, so the touch enters the panel and leaves it at the release.
  Tap({960, 540});
  EXPECT_EQ(trace, (std::vector<std::string>{"Panel:Down", "Panel:InitDrag", "Panel:Enter", "Panel:Up", "Panel:Click1",
                                             "Panel:Exit"}));

  // A relay on the cover that only wants clicks lets the press and the drag through.
  trace.clear();
  auto* relay = cover->AddComponent<LuaEventTriggerV2>();
  int relayed = 0;
  relay->AddEntry(static_cast<int>(LuaEventTriggerType::PointerClick), [&](engine::BaseEventData*) { ++relayed; });
  Input::BeginTouch(0, {960, 540});
  Step();
  Input::MoveTouch(0, {960, 600});
  Step();
  Input::EndTouch(0);
  Step();
  EXPECT_NE(std::find(trace.begin(), trace.end(), "Panel:BeginDrag"), trace.end());
  EXPECT_NE(std::find(trace.begin(), trace.end(), "Panel:EndDrag"), trace.end());
  EXPECT_EQ(std::find(trace.begin(), trace.end(), "World:Down"), trace.end());
  const int before = relayed;
  Tap({960, 540});
  EXPECT_EQ(relayed, before + 1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Panel:Click1"), 0);
}

TEST_F(StandaloneFallbackInputModuleTest, TheLatestEnabledFallbackIsTheTarget) {
  engine::Ref<engine::Scenode> other = engine::Scenode::Create("Other");
  auto* second = other->AddComponent<InputModuleFallback>();
  EXPECT_EQ(module->FallbackTarget(), other.Get());
  second->SetEnabled(false);
  EXPECT_EQ(module->FallbackTarget(), world.Get());
  fallback->SetEnabled(false);
  EXPECT_EQ(module->FallbackTarget(), nullptr);
  Tap({10, 10});  // nothing there, no fallback: nobody hears it
  EXPECT_TRUE(trace.empty());
}

TEST_F(StandaloneFallbackInputModuleTest, AMouseReleaseClicksThePressedHandlerAnywhere) {
  panel->AddComponent<EventTraceHandler>(&trace);
  Input::SetMousePosition({960, 540});
  Input::SetMouseButton(0, true);
  Step();
  // The press's hit (the panel, below the cover) is what the mouse is over from then on.
  EXPECT_EQ(module->GetLastRaycastResult(), panel);
  EXPECT_TRUE(module->IsPointerOverScenodeDraggable());
  Input::SetMouseButton(0, false);
  Input::SetMousePosition({10, 10});
  Step();
  EXPECT_NE(std::find(trace.begin(), trace.end(), "Panel:Click1"), trace.end());
}

}  // namespace
}  // namespace vg::test
