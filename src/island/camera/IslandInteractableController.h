#pragma once
// The island camera and gesture controller: moves and zooms the island camera over the ground
// plane (MapPlane) and tells the island system about taps (OnMapClickEvent, raised before the
// tap message reaches the scripts) and ended zooms (OnMapScaleEndEvent).
//
// This header holds the face that ZireIslandSystem drives; the camera moves and the gestures
// are filled in by the controller's own sources.

#include <functional>
#include <memory>

#include "engine/base/Delegate.h"
#include "engine/math/Plane.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"

namespace vg::island {

enum class IslandDragMode { Direct = 0, EdgeTrigger = 1 };

class IslandInteractableController : public engine::Behaviour {
 public:
  using MapClickEvent = engine::Event<engine::Vector3>;
  using MapScaleEndEvent = engine::Event<>;
  using Callback = std::function<void()>;

  IslandInteractableController();

  const std::shared_ptr<MapClickEvent>& OnMapClickEvent() const { return m_OnMapClickEvent; }
  const std::shared_ptr<MapScaleEndEvent>& OnMapScaleEndEvent() const { return m_OnMapScaleEndEvent; }
  engine::Event<float>& OnZoomChg() { return m_OnZoomChg; }
  engine::Event<>& OnMoveEnd() { return m_OnMoveEnd; }
  void ClearOnZoomChg() { m_OnZoomChg.Clear(); }
  void ClearMoveEndEvent() { m_OnMoveEnd.Clear(); }

  const engine::Plane& MapPlane() const { return m_MapPlane; }
  engine::Vector3 TouchMapPosition() const { return m_TouchMapPosition; }
  IslandDragMode CurrentDragMode() const { return m_CurrentDragMode; }
  void SetCurrentDragMode(IslandDragMode mode) { m_CurrentDragMode = mode; }
  bool CanDrag() const { return m_CanDrag; }
  void SetCanDrag(bool canDrag) { m_CanDrag = canDrag; }

  void SetZoomDefault();
  engine::Vector3 SetCameraZoom(float distance);
  void SetFollowTarget(engine::Scenode* target, float height = -1.0f);
  void StopFollowTarget();
  void SetMapPosition(engine::Vector3 position, bool isCheckCamPos = false, float offsetYPercent = 0.0f);
  void TweenPosition(engine::Vector3 position, float speed = -1.0f, Callback callback = nullptr,
                      float offsetYPercent = 0.0f);
  void TweenPosAndCameraZoom(engine::Vector3 position, float targetZoom, float moveSpeed,
                                     float zoomSpeed = -1.0f, Callback callback = nullptr,
                                     float offsetYPercent = 0.0f);

  // The screen rectangle of an object being dragged (edge scrolling), or none.
  void SetDragObjectScreenRect(const engine::Rect& rect) {
    m_DragObjectScreenRect = rect;
    m_HasDragObjectRect = true;
  }
  void ClearDragObjectScreenRect() { m_HasDragObjectRect = false; }
  const engine::Rect& DragObjectScreenRect() const { return m_DragObjectScreenRect; }
  bool HasDragObjectRect() const { return m_HasDragObjectRect; }

 protected:
  IslandDragMode m_CurrentDragMode = IslandDragMode::Direct;
  bool m_CanDrag = true;
  engine::Ref<engine::Scenode> m_FollowTarget;
  float m_FollowHeight = -1.0f;
  engine::Rect m_DragObjectScreenRect;
  bool m_HasDragObjectRect = false;
  engine::Plane m_MapPlane;
  engine::Vector3 m_TouchMapPosition{};
  std::shared_ptr<MapClickEvent> m_OnMapClickEvent;
  std::shared_ptr<MapScaleEndEvent> m_OnMapScaleEndEvent;
  engine::Event<float> m_OnZoomChg;
  engine::Event<> m_OnMoveEnd;
};

void RegisterIslandInteractableControllerType();

}  // namespace vg::island
