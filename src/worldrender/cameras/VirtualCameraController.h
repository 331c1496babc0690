#pragma once
// Pans and zooms an orthographic view (an overview or minimap camera) driven by a standard
// virtual camera whose body is a framing transposer: the controller moves the camera's follow
// target. Drags move the world with the finger, a release glides on with a velocity that keeps
// m_DecelerationRate of itself per second, scroll and pinch change the orthographic size around
// the pointer, every position is corrected so that the view stays inside m_LimitBounds, and a
// size outside the soft range springs back in m_Elasticity seconds.
//
//   auto* vcam = node->AddComponent<engine::LensrigVirtualCamera>();
//   vcam->m_Lens.Orthographic = true;
//   vcam->SetFollow(target);
//   vcam->AddLensrigComponent<engine::LensrigFramingTransposer>();
//   auto* controller = node->AddComponent<KR::VirtualCameraController>();
//   controller->SetTarget(target);
//   controller->SetLimitBounds(bounds);   // then enable, or re-enable, the controller
//
// The pointer and pinch events reach it when its node is the event target, as the input
// module's fallback target. The size limits are fitted to the bounds and the screen's ratio on
// each ratio notification (engine::ScreenRatio, heard while enabled). The bounds are given in the
// virtual camera's view plane (x right, y up). Main thread only.

#include "engine/base/Delegate.h"
#include "engine/camerarig/CameraState.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PinchEvents.h"

namespace vg::engine {
class LensrigVirtualCamera;
class LensrigFramingTransposer;
}  // namespace vg::engine

namespace vg::worldrender::KR {

class VirtualCameraController final : public engine::Behaviour,
                                      public engine::IScrollHandler,
                                      public engine::IInitializePotentialDragHandler,
                                      public engine::IBeginDragHandler,
                                      public engine::IDragHandler,
                                      public engine::IEndDragHandler,
                                      public engine::IInitializePotentialPinchHandler,
                                      public engine::IBeginPinchHandler,
                                      public engine::IPinchHandler,
                                      public engine::IEndPinchHandler {
 public:
  static constexpr engine::Vector2 s_HalfSize{0.5f, 0.5f};
  // A glide runs while the squared speed is at least kMinGlideSqrSpeed and is cut to nothing
  // once it decays below kStopSqrSpeed.
  static constexpr float kMinGlideSqrSpeed = 9.9999994e-11f;
  static constexpr float kStopSqrSpeed = 0.1f;
  static constexpr float kBoundsTolerance = 0.001f;

  engine::Scenode* Target() const { return m_Target.Get(); }
  void SetTarget(engine::Scenode* target) { m_Target = engine::Ref<engine::Scenode>(target); }
  float ScrollSensitivity() const { return m_ScrollSensitivity; }
  void SetScrollSensitivity(float value) { m_ScrollSensitivity = value; }
  float DecelerationRate() const { return m_DecelerationRate; }
  void SetDecelerationRate(float value) { m_DecelerationRate = value; }
  float Elasticity() const { return m_Elasticity; }
  void SetElasticity(float value) { m_Elasticity = value; }
  const engine::Bounds& LimitBounds() const { return m_LimitBounds; }
  void SetLimitBounds(const engine::Bounds& bounds) { m_LimitBounds = bounds; }
  float MinimumOrthoSize() const { return m_MinimumOrthoSize; }
  void SetMinimumOrthoSize(float value) { m_MinimumOrthoSize = value; }
  float MaximumOrthoSize() const { return m_MaximumOrthoSize; }
  void SetMaximumOrthoSize(float value) { m_MaximumOrthoSize = value; }
  float SoftOrthoSize() const { return m_SoftOrthoSize; }
  void SetSoftOrthoSize(float value) { m_SoftOrthoSize = value; }
  // Raised with the target's new position after every correction; each listener guarded.
  engine::Event<engine::Vector3>& OnTargetMoved() { return m_OnTargetMoved; }
  // Raised with the new viewport (centre at the target, extents half width, half height and the
  // framing distance) after every correction; each listener guarded.
  engine::Event<engine::Bounds>& OnViewportChanged() { return m_OnViewportChanged; }
  bool Dragging() const { return m_Dragging; }
  void SetDragging(bool value) { m_Dragging = value; }
  bool Pinching() const { return m_Pinching; }
  void SetPinching(bool value) { m_Pinching = value; }

  float AdjustMinimumOrthoSize() const { return m_AdjustMinimumOrthoSize; }
  float AdjustMaximumOrthoSize() const { return m_AdjustMaximumOrthoSize; }
  float AdjustSoftOrthoSize() const { return m_AdjustSoftOrthoSize; }
  float SoftMinimumOrthoSize() const { return m_AdjustMinimumOrthoSize + m_AdjustSoftOrthoSize; }
  float SoftMaximumOrthoSize() const { return m_AdjustMaximumOrthoSize - m_AdjustSoftOrthoSize; }
  // The virtual camera on this node (cached); null without one.
  engine::LensrigVirtualCamera* VirtualCamera();
  // The virtual camera's lens; a detached default without a camera.
  engine::LensSettings& Lens();
  // The target's position, or the zero vector without a target.
  engine::Vector3 TargetPosition() const;
  const engine::Bounds& TargetBounds() const { return m_TargetBounds; }
  // Whether the brain that renders this controller's camera has an active, enabled output camera.
  bool IsValid();
  explicit operator bool() { return IsValid(); }

  // Clamps to the fitted hard range, writes the lens and moves the target so that the world
  // point under the pointer (m_ScreenPosition) stays where it is; nothing for a size
  // approximately equal to the current one.
  void SetOrthographicSize(float size);
  void SetTargetDelta(engine::Vector3 delta);
  // Moves the target to `position` less the bounds' correction, raises both events, returns the
  // correction.
  engine::Vector3 SetTargetPosition(engine::Vector3 position);
  // The correction that keeps a view centred at `position` inside the bounds; a view larger than
  // the bounds on an axis is centred and shrinks the lens to fit.
  engine::Vector3 CalculateOffset(engine::Vector3 position);
  // How far the size is outside the soft range (0 inside it, or for a perspective lens).
  float CalculateOrthoSizeOffset();
  void RecalculateOrthoSizeLimit(float ratio);
  void OnScreenChanged(float ratio);

  void OnScroll(engine::PointerEventData& eventData) override;
  void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  void OnInitializePotentialPinch(engine::TouchEventData& eventData) override;
  void OnBeginPinch(engine::PinchEventData& eventData) override;
  void OnPinch(engine::PinchEventData& eventData) override;
  void OnEndPinch(engine::PinchEventData& eventData) override;

  engine::Vector3 Velocity() const { return m_Velocity; }
  float OrthoVelocity() const { return m_OrthoVelocity; }

  // Scene data.
  engine::Ref<engine::Scenode> m_Target;
  float m_ScrollSensitivity = 1.0f;
  float m_DecelerationRate = 0.135f;
  float m_Elasticity = 0.1f;
  engine::Bounds m_LimitBounds;
  float m_MinimumOrthoSize = 1.0f;
  float m_MaximumOrthoSize = 5000.0f;
  float m_SoftOrthoSize = 1.0f;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  engine::LensrigFramingTransposer* FramingBody();
  // The screen's width / height (1 before the screen has a size).
  static float ScreenAspect();
  // The world delta that moves the view by a screen movement from `from` to `to` at `size`.
  engine::Vector3 ScreenMoveDelta(engine::Vector2 from, engine::Vector2 to, float size) const;
  engine::Event<float>::Handler ScreenHandler();

  engine::Event<engine::Vector3> m_OnTargetMoved;
  engine::Event<engine::Bounds> m_OnViewportChanged;
  engine::Ref<engine::LensrigVirtualCamera> m_VirtualCamera;
  float m_AdjustMinimumOrthoSize = 1.0f;
  float m_AdjustMaximumOrthoSize = 5000.0f;
  float m_AdjustSoftOrthoSize = 1.0f;
  engine::Vector3 m_PrevPosition{0, 0, 0};
  engine::Vector3 m_Velocity{0, 0, 0};
  float m_OrthoVelocity = 0.0f;
  engine::Vector2 m_ScreenPosition{0, 0};
  engine::Vector2 m_PinchPosition{0, 0};
  engine::Bounds m_TargetBounds;
  bool m_Dragging = false;
  bool m_Pinching = false;
  engine::LensSettings m_DetachedLens;
};

}  // namespace vg::worldrender::KR

namespace vg::worldrender {
// Registers the orthographic view controller, its glide and the minimap outline for scene files.
void RegisterVirtualCameraControllerTypes();
}  // namespace vg::worldrender
