#include "island/camera/IslandInteractableController.h"

#include "engine/object/TypeRegistry.h"

namespace vg::island {

IslandInteractableController::IslandInteractableController()
    : m_MapPlane(engine::Vector3::up, engine::Vector3::zero),
      m_OnMapClickEvent(std::make_shared<MapClickEvent>()),
      m_OnMapScaleEndEvent(std::make_shared<MapScaleEndEvent>()) {}

void IslandInteractableController::SetZoomDefault() {}

engine::Vector3 IslandInteractableController::SetCameraZoom(float) { return engine::Vector3::zero; }

void IslandInteractableController::SetFollowTarget(engine::Scenode* target, float height) {
  m_FollowTarget = target;
  m_FollowHeight = height;
}

void IslandInteractableController::StopFollowTarget() { m_FollowTarget = nullptr; }

void IslandInteractableController::SetMapPosition(engine::Vector3, bool, float) {}

void IslandInteractableController::TweenPosition(engine::Vector3, float, Callback callback, float) {
  if (callback) callback();
}

void IslandInteractableController::TweenPosAndCameraZoom(engine::Vector3, float, float, float, Callback callback,
                                                         float) {
  if (callback) callback();
}

void RegisterIslandInteractableControllerType() {
  engine::TypeRegistry::Instance().Register<IslandInteractableController, engine::Behaviour>(
      "IslandInteractableController");
}

}  // namespace vg::island
