#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Collider.h"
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

  engine::BoxCollider* Box(const char* name, engine::Vector3 position, int layer) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name);
    node->SetPosition(position);
    node->SetLayer(layer);
    return node->AddComponent<engine::BoxCollider>();
  }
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

// A camera canvas picks through its world camera: what is under a screen pixel is what the
// camera shows there, at the canvas's distance; an overlay has no event camera.
TEST_F(RaycastTest, CameraCanvasesPickThroughTheirWorldCamera) {
  engine::EventSystem* system = MakeEventSystem();
  engine::Camera* camera = MakeCamera("UICamera", {5, 0, 0}, engine::Quaternion::Euler(0, 90, 0));
  engine::Canvas* canvas = MakeCameraCanvas("Canvas", camera, 12);
  MakeImage(canvas->node(), "Icon", {-300, 200}, {40, 40});
  engine::Canvas* overlay = MakeCanvas("Overlay", -1);

  EXPECT_EQ(HitsAt(system, {960 - 300, 540 + 200}), (Names{"Icon"}));
  EXPECT_EQ(HitsAt(system, {960 - 300 + 19, 540 + 200 - 19}), (Names{"Icon"}));
  EXPECT_EQ(HitsAt(system, {960 - 300 + 21, 540 + 200}), Names{});
  EXPECT_EQ(HitsAt(system, {960, 540}), Names{}) << "the icon is not at its world x, y";

  engine::PointerEventData pointer(system);
  pointer.position = {960 - 300, 540 + 200};
  std::vector<RaycastResult> results;
  system->RaycastAll(pointer, results);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].module->eventCamera(), camera);
  EXPECT_GT(results[0].distance, 12.0f) << "along the slanted ray to the plane 12 ahead";
  EXPECT_LT(results[0].distance, 13.0f);
  EXPECT_NEAR(results[0].worldPosition.x, 5 + 12, 1e-2f);
  EXPECT_EQ(overlay->GetComponent<engine::GraphicRaycaster>()->eventCamera(), nullptr);
}

// With no hook installed, a physics raycaster casts its event camera's ray into the runtime's
// physics world: nearest first, on its event mask and the camera's culling mask, up to the far
// plane, and nothing for a pointer outside the camera's part of the screen.
TEST_F(RaycastTest, PhysicsRaycastersCastTheEventCamerasRayIntoThePhysicsWorld) {
  engine::EventSystem* system = MakeEventSystem();
  engine::Camera* camera = MakeCamera("Main Camera", {0, 0, -10});
  auto* raycaster = camera->node()->AddComponent<engine::PhysicsRaycaster>();
  EXPECT_EQ(HitsAt(system, {960, 540}), Names{}) << "no colliders: no physics world, no hits";
  Box("Near", {0, 0, 0}, 0);
  Box("Far", {0, 0, 20}, 8);
  Box("Aside", {6, 0, 0}, 0);
  Box("Beyond", {0, 0, 2000}, 0);
  EXPECT_EQ(raycaster->eventCamera(), camera);

  struct Case {
    const char* what;
    int eventMask;
    int cullingMask;
    float viewWidth;  // of the camera's rect, normalised
    Vector2 at;
    Names hits;
  } cases[] = {
      {"every layer", -1, -1, 1, {960, 540}, {"Near", "Far"}},
      {"event mask without 8", ~(1 << 8), -1, 1, {960, 540}, {"Near"}},
      {"culling mask only 8", -1, 1 << 8, 1, {960, 540}, {"Far"}},
      // x = 6 at depth 10: 6 / (10 tan 30°) of the half height right of the middle.
      {"beside the middle", -1, -1, 1, {960 + 540 * 6.0f / 10 / std::tan(30 * 3.14159265f / 180), 540}, {"Aside"}},
      {"outside the camera's rect", -1, -1, 0.5f, {1500, 540}, {}},
  };
  for (const Case& c : cases) {
    raycaster->eventMask = c.eventMask;
    camera->SetCullingMask(c.cullingMask);
    camera->SetRect(engine::Rect(0, 0, c.viewWidth, 1));
    EXPECT_EQ(HitsAt(system, c.at), c.hits) << c.what;
  }

  // A camera of its own beats the main camera; an installed hook replaces the physics world.
  camera->SetRect(engine::Rect(0, 0, 1, 1));
  engine::Ref<engine::Scenode> side = engine::Scenode::Create("Side");
  side->SetPosition({6, 0, -10});
  auto* own = side->AddComponent<engine::Camera>();
  auto* sideCaster = side->AddComponent<engine::PhysicsRaycaster>();
  EXPECT_EQ(sideCaster->eventCamera(), own);
  raycaster->SetEnabled(false);
  EXPECT_EQ(HitsAt(system, {960, 540}), (Names{"Aside"}));
  engine::UIRuntime::Current().SetPhysicsRaycastHook(
      [](const engine::PointerEventData&, int, std::vector<RaycastResult>&) {});
  EXPECT_EQ(HitsAt(system, {960, 540}), Names{});
}

}  // namespace
}  // namespace vg::test
