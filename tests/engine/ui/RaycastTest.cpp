#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Raycasters.h"
#include "engine/ui/UIRuntime.h"
#include "engine/ui/UiTestSupport.h"

namespace vg::test {
namespace {

using engine::RaycastResult;
using engine::Vector2;

class RaycastTest : public UiTest {
 protected:
  engine::EventSystem* MakeEventSystem() {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("EventSystem");
    return node->AddComponent<engine::EventSystem>();
  }
  std::vector<std::string> HitsAt(engine::EventSystem* system, Vector2 at) {
    engine::PointerEventData pointer(system);
    pointer.position = at;
    std::vector<RaycastResult> results;
    system->RaycastAll(pointer, results);
    std::vector<std::string> names;
    for (const RaycastResult& r : results) names.push_back(r.node->GetName());
    return names;
  }
  using Names = std::vector<std::string>;
};

TEST_F(RaycastTest, OverlappingCanvasesSortByOrderThenDepth) {
  engine::EventSystem* system = MakeEventSystem();
  engine::Canvas* high = MakeCanvas("High", 5);  // enabled first, sorts above
  engine::Canvas* low = MakeCanvas("Low", 0);
  MakeImage(low->node(), "LowBack", {0, 0}, {400, 400});
  MakeImage(low->node(), "LowFront", {0, 0}, {100, 100});  // later sibling draws on top
  MakeImage(high->node(), "HighImage", {0, 0}, {100, 100});
  engine::Image* notTarget = MakeImage(high->node(), "NotATarget", {0, 0}, {400, 400});
  notTarget->SetRaycastTarget(false);

  EXPECT_EQ(HitsAt(system, {960, 540}), (Names{"HighImage", "LowFront", "LowBack"}));
  EXPECT_EQ(HitsAt(system, {960 + 150, 540}), (Names{"LowBack"}));
  EXPECT_EQ(HitsAt(system, {960 + 201, 540}), Names{});  // edges are inside, past them nothing
  EXPECT_EQ(HitsAt(system, {960 + 200, 540}), (Names{"LowBack"}));

  high->SetSortingOrder(-1);
  EXPECT_EQ(HitsAt(system, {960, 540}), (Names{"LowFront", "LowBack", "HighImage"}));
  // Equal orders: the canvas enabled later draws on top.
  high->SetSortingOrder(0);
  EXPECT_EQ(HitsAt(system, {960, 540}), (Names{"LowFront", "LowBack", "HighImage"}));
}

TEST_F(RaycastTest, CanvasGroupsLetRaycastsThroughUnlessAnOverridingCanvasIntervenes) {
  engine::EventSystem* system = MakeEventSystem();
  engine::Canvas* back = MakeCanvas("Back", 0);
  MakeImage(back->node(), "Below", {0, 0}, {100, 100});
  engine::Canvas* front = MakeCanvas("Front", 1);
  engine::RectTransform* panel = MakeRect(front->node(), "Panel", {0, 0}, {300, 300});
  auto* group = panel->node()->AddComponent<engine::CanvasGroup>();
  MakeImage(panel->node(), "Dialog", {0, 0}, {100, 100});
  engine::Canvas* popup = MakeCanvas("Popup", 2, panel->node());
  popup->SetOverrideSorting(true);
  MakeImage(popup->node(), "PopupImage", {0, 0}, {50, 50});

  EXPECT_EQ(HitsAt(system, {960, 540}), (Names{"PopupImage", "Dialog", "Below"}));
  group->SetBlocksRaycasts(false);
  // The group above the popup's overriding canvas does not reach it.
  EXPECT_EQ(HitsAt(system, {960, 540}), (Names{"PopupImage", "Below"}));
  group->SetEnabled(false);
  EXPECT_EQ(HitsAt(system, {960, 540}), (Names{"PopupImage", "Dialog", "Below"}));
  panel->node()->SetActive(false);
  EXPECT_EQ(HitsAt(system, {960, 540}), (Names{"Below"}));
}

TEST_F(RaycastTest, PhysicsHitsComeBehindTheUiNearestFirst) {
  engine::EventSystem* system = MakeEventSystem();
  engine::Canvas* canvas = MakeCanvas("Canvas");
  MakeImage(canvas->node(), "Button", {0, 0}, {100, 100});
  engine::Ref<engine::Scenode> camera = engine::Scenode::Create("Camera");
  camera->AddComponent<engine::PhysicsRaycaster>();
  EXPECT_EQ(HitsAt(system, {960, 540}), (Names{"Button"}));  // no hook: no world hits

  engine::Ref<engine::Scenode> far = engine::Scenode::Create("Far");
  engine::Ref<engine::Scenode> near = engine::Scenode::Create("Near");
  engine::UIRuntime::Current().SetPhysicsRaycastHook(
      [&](const engine::PointerEventData&, int, std::vector<RaycastResult>& out) {
        RaycastResult a;
        a.node = far;
        a.distance = 30;
        out.push_back(a);
        RaycastResult b;
        b.node = near;
        b.distance = 10;
        out.push_back(b);
      });
  EXPECT_EQ(HitsAt(system, {960, 540}), (Names{"Button", "Near", "Far"}));
  EXPECT_EQ(HitsAt(system, {10, 10}), (Names{"Near", "Far"}));
}

}  // namespace
}  // namespace vg::test
