#pragma once
// Outlines an orthographic view on a UI minimap: a behaviour on the minimap's rectangle, beside
// a LineMeshModifier whose four points it sets to the controller's viewport, mapped from the
// controller's limit bounds onto this rectangle (the bounds' minimum corner at the rectangle's
// local origin). Without a controller of its own it takes the one of the main camera
// (CameraExtensions::FindController) when enabled. Main thread only.

#include <array>

#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {
class Camera;
class RectTransform;
}  // namespace vg::engine

namespace vg::widgets {
class LineMeshModifier;
}

namespace vg::worldrender::KR {

class VirtualCameraController;

class CameraViewportUIController final : public engine::UIBehaviour {
 public:
  VirtualCameraController* CameraController() const { return m_CameraController.Get(); }
  void SetCameraController(VirtualCameraController* controller);
  // The line modifier on this node (cached).
  widgets::LineMeshModifier* Modifier();
  // This node's rectangle (cached).
  engine::RectTransform* Rect();
  const engine::Rect& LimitRect() const { return m_LimitRect; }
  engine::Vector2 ScaleRatio() const { return m_ScaleRatio; }
  const std::array<engine::Vector3, 4>& CornerPoints() const { return s_CornerPoints; }

  // The controller's bounds as a rectangle (min x, min y to max x, max y) and this rectangle's
  // size over it.
  void CalculateLimitRect();
  // Outlines the controller's current viewport.
  void RefreshModifier();
  void OnViewportChanged(engine::Bounds bounds);
  // Where the ray through `viewport` meets the plane through the origin facing this node's up
  // direction, shifted by the target's offset from the camera in x and z; zero when it misses.
  engine::Vector3 ViewportToPoint(engine::Camera& camera, engine::Vector3 targetPosition, engine::Vector3 viewport) const;

  // Scene data.
  engine::Ref<VirtualCameraController> m_CameraController;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool ControllerValid() const;
  void Listen(bool listen);

  std::array<engine::Vector3, 4> s_CornerPoints{};
  engine::Rect m_LimitRect;
  engine::Vector2 m_ScaleRatio{0, 0};
  engine::Ref<widgets::LineMeshModifier> m_Modifier;
  engine::Ref<engine::RectTransform> m_Rect;
  engine::Ref<VirtualCameraController> m_ListeningTo;
};

}  // namespace vg::worldrender::KR
