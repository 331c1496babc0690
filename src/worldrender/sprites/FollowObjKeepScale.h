#pragma once
// A world-space marker that keeps a roughly constant size on screen: after every camera update
// of the rig (FollowObjKeepScaleMgr) it sets its uniform local scale from the home-base camera's
// zoom (ByCameraZoom: zoom / defaultZoom within _minScale.._maxScale) or from its distance to a
// camera (ByCameraDistance: distance x fixedScreenSize x 0.001). A change of the zoom or of the
// squared distance of 0.01 or less leaves the scale as it is.
//
//   auto* marker = node->AddComponent<FollowObjKeepScale>();
//   marker->m_KeepScaleMode = KeepScaleMode::ByCameraZoom;
//
// Enabling registers the marker with the runtime's registry; disabling unregisters it.
// Main thread only.

#include "engine/math/Vector2.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {
class Camera;
}

namespace vg::worldrender {

enum class KeepScaleMode : int { ByCameraZoom = 0, ByCameraDistance = 1 };

class FollowObjKeepScale final : public engine::Behaviour {
 public:
  KeepScaleMode m_KeepScaleMode = KeepScaleMode::ByCameraDistance;
  // The camera of the distance mode; the main camera is taken (and kept here) when it is missing.
  engine::Ref<engine::Camera> m_Camera;
  float defaultZoom = 20.0f;
  float _minScale = 0.1f;
  float _maxScale = 10.0f;
  float fixedScreenSize = 80.0f;
  // Kept for the marker's users; the scaling does not read it.
  engine::Vector2 m_Offset{0, 0};

  engine::Vector2 Offset() const { return m_Offset; }
  void SetOffset(engine::Vector2 offset) { m_Offset = offset; }

  // One rescale as the registry runs it after a camera update.
  void Rescale();

  // The values of the last rescale (0 before the first).
  float lastZoom() const { return m_LastZoom; }
  float lastSqrDistance() const { return m_LastSqrDistance; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool ReceivesFrameCalls() const override { return false; }

 private:
  void RescaleByZoom();
  void RescaleByDistance();

  float m_LastZoom = 0.0f;
  float m_LastSqrDistance = 0.0f;
  bool m_WarnedDefaultZoom = false;
};

}  // namespace vg::worldrender
