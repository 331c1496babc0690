#pragma once
// The world map's camera and gestures. It sits on the map's input object (a flat box collider
// over the whole map) and receives what the UI leaves through the input module's fallback target:
// drags pan the camera (with a 0.6 s glide after release), the wheel and pinches zoom it along
// its view direction (a pinch keeps the map point under its first centre), taps become map
// clicks and a 0.5 s press a long press. Every move puts the virtual camera and the main camera
// at the same place in one step, so both agree within the frame.
//
//   controller->Init(ground->position(), ground->up(), {1000, 1000});   // before any gesture
//   controller->OnMapClickEvent()->Add(onTap);                          // the world point
//   controller->SetMapPosition({500, 0, 500}, true);                    // look at a map point
//
// Messages to the scripts: "MAP_BEGIN_DRAG", "MAP_END_DRAG", "MAP_BEGIN_ZOOM" and, with the
// world point of the press, "MAP_LONG_PRESS_START" and "MAP_LONG_PRESS_END". A screen point whose
// ray never reaches the ground gives no click and no long press. The per-frame step runs after
// all updates. Main thread only.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PinchEvents.h"

namespace vg::engine {
class Camera;
class LensrigVirtualCamera;
class Scenode;
}  // namespace vg::engine

namespace vg::worldmap {

class MapInteractableController final : public engine::Behaviour,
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
  static constexpr const char* MAP_BEGIN_ZOOM = "MAP_BEGIN_ZOOM";

  MapInteractableController();

  bool Dragging = false;
  bool Pinching = false;
  bool Moving = false;
  bool InitCompleted = false;

  // ---- scene data ----
  engine::Ref<engine::LensrigVirtualCamera> m_LensrigVirtualCamera;
  float m_ScrollSensitivity = 1.0f;
  float m_DragSensitivity = 30.0f;
  float m_PinchSensityvity = 0.25f;
  engine::Vector2 m_CameraZoomRange{10.0f, 100.0f};
  float m_DefaultCameraZoom = 26.0f;
  float m_LinearDampingDuration = 0.6f;
  float _longPressThreshold = 0.5f;
  int m_pinchEndClickDelay = 5;

  // ---- set-up ----
  void Init(engine::Vector3 position, engine::Vector3 normal, engine::Vector2 mapSize);
  const engine::Plane& MapPlane() const { return m_MapPlane; }
  engine::Scenode* CVCTransform() const { return m_CVCTransform.Get(); }
  // The main camera, looked up again whenever it is missing.
  engine::Camera* SceneCamera();
  const engine::Bounds& LimitBounds() const { return m_LimitBounds; }

  // ---- placement ----
  void SetMapPosition(engine::Vector3 position, bool isCheckCamPos);
  void SetCameraPos(engine::Vector3 position, bool isCheck);
  void Move(engine::Vector3 position);
  void SetCameraMoveDelta(engine::Vector3 delta);
  engine::Vector3 GetCameraPosition() const;

  // ---- zoom ----
  void Zoom(float delta);
  void PinchZoom(float delta, float sensitivity, engine::Vector2 pinchCenter);
  void SetCameraZoom(float distance);
  void SetCameraZoomNoClamp(float zoom);
  engine::Vector3 SetCameraZoomInternal(float zoom);
  // Measured along the view ray (and stored); CurrentCameraZoom is the stored value.
  float GetCurrentCameraZoom();
  float CurrentCameraZoom() const { return m_CurrentCameraZoom; }
  float ScaleDistance() const { return m_scaleDistance; }
  void SetZoomMax();
  void SetZoomDefault();
  void RestZoom();
  float PreCameraZoom() const { return m_PreCameraZoom; }
  void SetPreCameraZoom(float zoom) { m_PreCameraZoom = zoom; }
  void SetZoomRange(engine::Vector2 range) { m_CameraZoomRange = range; }
  void SetFarPlane(float farPlane);

  // ---- tweens ----
  void TweenPosition(engine::Vector3 position, float duration, Callback callback);
  void TweenZoom(float targetZoom, float duration, Callback callback);
  void TweenPosAndCameraZoom(engine::Vector3 position, float targetZoom, float duration, Callback callback);
  void KillCameraTween();

  // ---- conversions ----
  // The main camera's ray through the screen point at its distance to the map plane (also when
  // it misses; TryScreenToMapPoint tells).
  engine::Vector3 ScreenToMapPoint(engine::Vector2 screenPos);
  std::optional<engine::Vector3> TryScreenToMapPoint(engine::Vector2 screenPos);
  // The ground point (height 0) under a screen point from the virtual camera's height and pitch
  // and the main camera's field of view; not finite when that ray does not descend.
  engine::Vector3 ScreenToWorldPoint(engine::Vector2 screenPos);
  engine::Vector3 MapPosition2ScreenPoint(engine::Vector3 world);
  engine::Ray GetCameraForwardRay() const;
  void InitViewportCorners(std::vector<engine::Vector3>& corners);

  // ---- bounds ----
  engine::Vector3 CheckCameraPositionInMap(engine::Vector3 position);
  engine::Vector3 CheckCameraPosition(engine::Vector3 position);
  bool IsValidClickPoint(engine::Vector3 position) const;
  bool IsValidDrag(const engine::PointerEventData* eventData) const;
  float CameraBorderOffset() const { return m_CameraBorderOffset; }

  // ---- events ----
  const std::shared_ptr<MapClickEvent>& OnMapClickEvent() const { return m_OnMapClickEvent; }
  void SetOnMapClickEvent(std::shared_ptr<MapClickEvent> event);
  const std::shared_ptr<MapScaleEndEvent>& OnMapScaleEndEvent() const { return m_OnMapScaleEndEvent; }
  void SetOnMapScaleEndEvent(std::shared_ptr<MapScaleEndEvent> event);
  engine::Event<float>& OnZoomChg() { return m_OnZoomChg; }
  engine::Event<>& OnMoveEnd() { return m_OnMoveEnd; }
  void AddZoomChgListener(engine::Event<float>::Handler handler) { m_OnZoomChg.Add(std::move(handler)); }
  void RemoveZoomChgListener(const engine::Event<float>::Handler& handler) { m_OnZoomChg.Remove(handler); }
  void ClearOnZoomChg() { m_OnZoomChg.Clear(); }
  void ClearMoveEndEvent() { m_OnMoveEnd.Clear(); }

  // The straight line through (x1, y1) and (x2, y2) at x; equal x1 and x2 throw
  // std::invalid_argument.
  static float GetValue(float x1, float y1, float x2, float y2, float x);

  engine::Vector3 Velocity() const { return m_Velocity; }
  float CurMoveDistance() const { return _CurMoveDistance; }
  float ScrollSensitivity() const { return m_ScrollSensitivity; }
  void SetScrollSensitivity(float value) { m_ScrollSensitivity = value; }
  float DragSensitivity() const { return m_DragSensitivity; }
  void SetDragSensitivity(float value) { m_DragSensitivity = value; }
  float PinchSensitivity() const { return m_PinchSensityvity; }
  void SetPinchSensitivity(float value) { m_PinchSensityvity = value; }

  // ---- event handlers ----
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
  // The click test; pointer up calls it, and so may other map components for a press they own.
  void OnPointerClick(engine::PointerEventData& eventData);

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  friend void RegisterMapInteractableControllerType();

  engine::Scenode* Cvc() const { return m_CVCTransform.Get(); }
  // Puts the virtual camera and the main camera at `position`.
  void PlaceCameras(engine::Vector3 position);
  // A tween moves the virtual camera; the main camera follows it at every step, so the map's
  // centre ray sees the tween's position in the same frame (with or without a rig brain).
  void FollowWithMainCamera();
  void EndDrag();
  void EndPinch();
  bool WithinPinchDelay() const;
  void LongPress(const char* message);
  static float PinchDistanceOf(const engine::PinchEventData& eventData);
  static bool PrimaryHeld();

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
  float m_LastFrameZoom = 0.0f;
  std::int64_t m_EndPinchCount = std::numeric_limits<std::int32_t>::min();
  float m_CurrentCameraZoom = kLowest;
  float m_scaleDistance = kLowest;
  engine::Bounds m_LimitBounds;
  engine::Ref<engine::Camera> m_SceneCamera;
  std::shared_ptr<MapClickEvent> m_OnMapClickEvent;
  std::shared_ptr<MapScaleEndEvent> m_OnMapScaleEndEvent;
  engine::Event<float> m_OnZoomChg;
  engine::Event<> m_OnMoveEnd;
  engine::Vector2 _colliderSizeOffset{200.0f, 200.0f};
  engine::Vector2 _beginPinchPos{0, 0};
  float m_CameraBorderOffset = 3.0f;
};

void RegisterMapInteractableControllerType();

}  // namespace vg::worldmap
