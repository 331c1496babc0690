#pragma once
// The island camera and gesture controller. It moves the island's virtual camera (and the scene
// camera with it, lens included) over the ground plane (MapPlane) and zooms it through the
// orthographic size of the lens, which it makes orthographic on every enable. The view centre
// is held inside the bound points' box. Drags pan the view (Direct) or scroll it near the screen
// edges (EdgeTrigger), a glide of 0.6 s follows a drag, pinches and the wheel zoom, and taps and
// long presses become messages to the scripts:
//
//   controller->m_LensrigVirtualCamera = vcam;   // before it wakes; without one it logs and idles
//   controller->SetMapPosition({10, 0, 10}, true, 0.2f);   // the point at 30 % of the height
//   controller->TweenPosition({40, 0, 0}, 0, onArrived);   // at m_TweenMoveSpeed
//
// A tap raises OnMapClickEvent (the island system resolves its markers there) before
// "ZIRE_ISLAND_MAP_CLICK" reaches the scripts; within m_pinchEndClickDelay frames of a pinch end
// no tap or long press is reported. Every message carries the ground point of ScreenToWorldPoint,
// which falls back to the camera position where that formula has no finite answer. Main thread
// only; the per-frame step runs after all updates.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PinchEvents.h"

namespace vg::engine {
class Camera;
class LensrigVirtualCamera;
}  // namespace vg::engine

namespace vg::island {

enum class IslandDragMode { Direct = 0, EdgeTrigger = 1 };

class IslandInteractableController : public engine::Behaviour,
                                     public engine::IScrollHandler,
                                     public engine::IInitializePotentialDragHandler,
                                     public engine::IBeginDragHandler,
                                     public engine::IDragHandler,
                                     public engine::IEndDragHandler,
                                     public engine::IInitializePotentialPinchHandler,
                                     public engine::IBeginPinchHandler,
                                     public engine::IPinchHandler,
                                     public engine::IEndPinchHandler,
                                     public engine::IPointerDownHandler,
                                     public engine::IPointerUpHandler {
 public:
  using MapClickEvent = engine::Event<engine::Vector3>;
  using MapScaleEndEvent = engine::Event<>;
  using Callback = std::function<void()>;
  static constexpr float kLowest = std::numeric_limits<float>::lowest();
  static constexpr const char* ZIRE_ISLAND_MAP_BEGIN_ZOOM = "ZIRE_ISLAND_MAP_BEGIN_ZOOM";

  IslandInteractableController();

  bool Dragging = false;
  bool Pinching = false;
  bool Moving = false;
  bool InitCompleted = false;

  // ---- scene data ----
  engine::Ref<engine::LensrigVirtualCamera> m_LensrigVirtualCamera;
  engine::Ref<engine::Camera> m_SceneCamera;
  float m_TweenMoveSpeed = 50.0f;
  float m_TweenZoomSpeed = 50.0f;
  float m_EdgeThreshold = 0.1f;
  float m_EdgeMoveSpeed = 20.0f;
  float _longPressThreshold = 0.5f;
  float m_ScrollSensitivity = 1.0f;
  float m_DragSensitivity = 30.0f;
  float m_PinchSensityvity = 0.25f;
  engine::Vector2 m_CameraZoomRange{10.0f, 100.0f};
  engine::Vector2 m_OrthographicSizeRange{5.0f, 30.0f};
  float m_DefaultCameraZoom = 26.0f;
  float m_DefaultOrthographicSize = 10.0f;
  float m_LinearDampingDuration = 0.6f;
  int m_pinchEndClickDelay = 5;
  // Corner points of the allowed area in this node's local space; empty installs the default
  // square of 50 units about the origin.
  std::vector<engine::Vector3> m_BoundPoints;

  // ---- set-up ----
  void Init(engine::Vector3 position, engine::Vector3 normal, const engine::Bounds& bounds);
  const engine::Plane& MapPlane() const { return m_MapPlane; }
  engine::Scenode* CVCTransform() const { return m_CVCTransform.Get(); }
  // The scene camera; the main camera, looked up at first use, when the scene gave none.
  engine::Camera* SceneCamera();
  const engine::Bounds& LimitBounds() const { return m_LimitBounds; }
  bool IsOrthographic() const;
  engine::Vector2 CameraZoomRange() const { return IsOrthographic() ? m_OrthographicSizeRange : m_CameraZoomRange; }

  // ---- zoom ----
  engine::Vector3 SetCameraZoom(float distance);
  engine::Vector3 SetCameraZoomNoClamp(float zoom);
  engine::Vector3 SetCameraZoomInternal(float zoom);
  void SetZoomDefault();
  void SetZoomMax();
  void RestZoom();
  void SetOrthographicSize(float size);
  void SetZoomRange(engine::Vector2 range);
  void Zoom(float delta);
  float GetCurrentCameraZoom();
  float CurrentCameraZoom() const { return m_CurrentCameraZoom; }
  float ScaleDistance() const { return m_scaleDistance; }
  float DefaultCameraZoom() const { return m_DefaultCameraZoom; }

  // ---- placement ----
  void Move(engine::Vector3 position);
  void SetCameraPos(engine::Vector3 position, bool isCheck);
  void SetCameraMoveDelta(engine::Vector3 delta);
  engine::Vector3 CheckCameraPositionInMap(engine::Vector3 position);
  void SetMapPosition(engine::Vector3 position, bool isCheckCamPos = false, float offsetYPercent = 0.0f);
  engine::Vector3 GetCameraPosition() const;
  void SetFollowTarget(engine::Scenode* target, float height = -1.0f);
  void StopFollowTarget() { m_FollowTarget.Reset(); }
  void UpdateFollowTarget();
  bool CanDrag() const { return m_CanDrag; }
  void SetCanDrag(bool canDrag) { m_CanDrag = canDrag; }
  IslandDragMode CurrentDragMode() const { return m_CurrentDragMode; }
  void SetCurrentDragMode(IslandDragMode mode) { m_CurrentDragMode = mode; }

  // ---- tweens ----
  void TweenPosition(engine::Vector3 position, float speed = -1.0f, Callback callback = nullptr,
                     float offsetYPercent = 0.0f);
  void TweenZoom(float targetZoom, float speed = -1.0f, Callback callback = nullptr);
  void TweenPosAndCameraZoom(engine::Vector3 position, float targetZoom, float moveSpeed, float zoomSpeed = -1.0f,
                             Callback callback = nullptr, float offsetYPercent = 0.0f);
  // Stops the tweens of the virtual camera's transform; an orthographic zoom tween runs on.
  void KillCameraTween();

  // ---- conversions ----
  engine::Vector3 ScreenToWorldPoint(engine::Vector3 screenPos);
  engine::Vector3 ScreenToMapPoint(engine::Vector2 screenPos);
  engine::Vector3 MapPosition2ScreenPoint(engine::Vector3 world);
  void InitViewportCorners(std::vector<engine::Vector3>& corners);

  // ---- events ----
  const std::shared_ptr<MapClickEvent>& OnMapClickEvent() const { return m_OnMapClickEvent; }
  const std::shared_ptr<MapScaleEndEvent>& OnMapScaleEndEvent() const { return m_OnMapScaleEndEvent; }
  engine::Event<float>& OnZoomChg() { return m_OnZoomChg; }
  engine::Event<>& OnMoveEnd() { return m_OnMoveEnd; }
  void AddZoomChgListener(engine::Event<float>::Handler handler) { m_OnZoomChg.Add(std::move(handler)); }
  void RemoveZoomChgListener(const engine::Event<float>::Handler& handler) { m_OnZoomChg.Remove(handler); }
  void ClearOnZoomChg() { m_OnZoomChg.Clear(); }
  void ClearMoveEndEvent() { m_OnMoveEnd.Clear(); }

  // The screen rectangle of an object being dragged (edge scrolling), or none.
  void SetDragObjectScreenRect(const engine::Rect& rect) {
    m_DragObjectScreenRect = rect;
    m_HasDragObjectRect = true;
  }
  void ClearDragObjectScreenRect() { m_HasDragObjectRect = false; }
  const engine::Rect& DragObjectScreenRect() const { return m_DragObjectScreenRect; }
  bool HasDragObjectRect() const { return m_HasDragObjectRect; }

  engine::Vector3 TouchMapPosition() const { return m_TouchMapPosition; }
  engine::Vector3 Velocity() const { return m_Velocity; }
  float CurMoveDistance() const { return _CurMoveDistance; }

  // ---- gestures ----
  void OnScroll(engine::PointerEventData& eventData) override;
  void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  void OnInitializePotentialPinch(engine::TouchEventData& eventData) override;
  void OnBeginPinch(engine::PinchEventData& eventData) override;
  void OnPinch(engine::PinchEventData& eventData) override;
  void OnEndPinch(engine::PinchEventData& eventData) override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  friend void RegisterIslandInteractableControllerType();

  engine::Scenode* Cvc() const { return m_CVCTransform.Get(); }
  // Puts the virtual camera and the scene camera at `position`.
  void PlaceCameras(engine::Vector3 position);
  void SyncSceneCamera();
  void SetLensSize(float size);
  // Distance from p along the camera's forward direction to the map plane.
  float ZoomAt(engine::Vector3 position) const;
  engine::Vector3 MapTarget(engine::Vector3 mapPoint, float offsetYPercent);
  bool TapGate() const;
  void LongPress(const char* message);
  void Send(const char* message, engine::Vector2 screenPos);
  void EndDrag();
  void EndPinch();
  void EdgeScroll();
  void ComputeLimitBounds();

  IslandDragMode m_CurrentDragMode = IslandDragMode::Direct;
  engine::Ref<engine::Scenode> m_FollowTarget;
  float m_FollowHeight = -1.0f;
  bool m_CanDrag = true;
  engine::Vector2 m_CurrentDragPosition{0, 0};
  engine::Rect m_DragObjectScreenRect;
  bool m_HasDragObjectRect = false;
  engine::Plane m_MapPlane;
  bool _isPressing = false;
  float _pressTime = 0.0f;
  bool _longPressTriggered = false;
  engine::Vector2 _longPressStartPos{0, 0};
  engine::Ref<engine::Scenode> m_CVCTransform;
  engine::Vector3 m_DampingStartVelocity{0, 0, 0};
  float m_DampingTimer = 0.0f;
  engine::Vector3 m_PrePosition{0, 0, 0};
  engine::Vector3 m_Velocity{0, 0, 0};
  float _CurMoveDistance = 0.0f;
  engine::Vector2 m_PinchPosition{0, 0};
  float m_PinchDistance = 0.0f;
  float m_PreCameraZoom = 0.0f;
  std::int64_t m_EndPinchCount = 0;
  engine::Vector3 m_TouchMapPosition{0, 0, 0};
  float m_CurrentCameraZoom = kLowest;
  float m_scaleDistance = kLowest;
  engine::Bounds m_LimitBounds;
  std::shared_ptr<MapClickEvent> m_OnMapClickEvent;
  std::shared_ptr<MapScaleEndEvent> m_OnMapScaleEndEvent;
  engine::Event<float> m_OnZoomChg;
  engine::Event<> m_OnMoveEnd;
  engine::Vector2 _colliderSizeOffset{200.0f, 200.0f};
  engine::Vector2 _beginPinchPos{0, 0};
  std::int64_t m_LastClickFrame = -1;
};

void RegisterIslandInteractableControllerType();

}  // namespace vg::island
