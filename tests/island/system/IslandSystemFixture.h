#pragma once
// An island root as the scene makes it: the system, its area controller on the same node and the
// camera controller on a node of its own, wired before the root wakes; pick markers on the
// screen-centre ray of a camera looking straight down.

#include <cstdint>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "island/IslandFixture.h"
#include "island/aoi/IslandAOIController.h"
#include "island/camera/IslandInteractableController.h"
#include "island/system/ZireIslandSystem.h"
#include "worldmap/core/MapRaycastReceiver.h"

namespace vg::island::test {

class IslandSystemFixture : public IslandFixture {
 protected:
  void SetUp() override {
    IslandFixture::SetUp();
    engine::Input::SetMousePosition({960, 540});
    LookDownAt({30, 0, 30});
  }

  ZireIslandSystem* MakeIsland(bool withController = true, bool withAreas = true) {
    engine::Ref<engine::Scenode> root = engine::Scenode::Create("IslandRoot");
    root->SetActive(false);
    if (withAreas) root->AddComponent<IslandAOIController>()->m_Mode = IslandAOIController::AOIMode::CenterGrid;
    ZireIslandSystem* island = root->AddComponent<ZireIslandSystem>();
    if (withController) {
      engine::Ref<engine::Scenode> controllerNode = engine::Scenode::Create("Controller");
      controller = controllerNode->AddComponent<IslandInteractableController>();
      island->_interactController = controller;
    }
    root->SetActive(true);
    return island;
  }

  // A marker box `height` units above the ground under the camera (30 units up).
  worldmap::MapRaycastReceiver* Marker(float height, std::int64_t uid) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Marker" + std::to_string(uid));
    node->SetPosition({30, height, 30});
    node->AddComponent<engine::BoxCollider>()->SetSize({1, 0.5f, 1});
    worldmap::MapRaycastReceiver* receiver = node->AddComponent<worldmap::MapRaycastReceiver>();
    receiver->SetUidAndType(uid, 1);
    return receiver;
  }

  // A frame (the colliders reach the physics world), then a tap as the camera controller
  // reports it.
  void Tap(engine::Vector3 mapPoint = {30, 0, 30}) {
    Step();
    controller->OnMapClickEvent()->Invoke(mapPoint);
  }

  IslandInteractableController* controller = nullptr;
};

}  // namespace vg::island::test
