/*
 * Turns pointer, scroll and pinch input into moves of a follow target and changes of the lens
 * size. Nearly everything ends in SetTargetPosition: size changes reach it through
 * SetOrthographicSize, and drags through SetTargetDelta; it asks CalculateOffset for the bounds'
 * correction, moves the target and raises the events. LateUpdate adds what happens without input,
 * which is the spring back to the soft size range and the glide after a drag. m_ScreenPosition is
 * shared by drags, scrolling and zooming, so a handler must store the pointer there before it
 * changes the size. The fitted size limits change only in RecalculateOrthoSizeLimit.
 */
#include "worldrender/cameras/VirtualCameraController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/app/Screen.h"
#include "engine/app/ScreenRatio.h"
#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigCore.h"
#include "engine/camerarig/LensrigFramingTransposer.h"
#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/loop/Time.h"
#include "engine/math/MathJson.h"
#include "engine/math/Mathf.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIBehaviour.h"
#include "worldrender/cameras/CameraViewportUIController.h"
#include "worldrender/cameras/VirtualCameraMoveController.h"

namespace vg::worldrender::KR {

namespace {
using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

// At least 1, so that the aspect and the pixel conversions never divide by zero before the screen
// has a size.
float ScreenWidth() { return static_cast<float>(std::max(engine::Screen::width(), 1)); }
float ScreenHeight() { return static_cast<float>(std::max(engine::Screen::height(), 1)); }

// One axis of the bounds' correction: `low` and `high` are how far the view's edges lie past the
// bounds' low and high edges (negative and positive when outside).
float AxisOffset(float low, float high, float tolerance) {
  // Overshoot within the tolerance counts as inside, which keeps rounding errors from causing tiny
  // corrections. A view reaching 2 past the high edge gives 2, which the caller subtracts from the
  // position. The case of both edges being outside is handled before this is called.
  if (high > tolerance) return high;
  if (low < -tolerance) return low;
  return 0.0f;
}
}  // namespace

// The lookup is repeated as long as the cached reference is null, so a camera added to the node
// later is still found.
engine::LensrigVirtualCamera* VirtualCameraController::VirtualCamera() {
  if (m_VirtualCamera == nullptr) m_VirtualCamera = GetComponent<engine::LensrigVirtualCamera>();
  return m_VirtualCamera.Get();
}

// Returns a reference that callers write through. Without a camera those writes land in
// m_DetachedLens and change no view.
engine::LensSettings& VirtualCameraController::Lens() {
  engine::LensrigVirtualCamera* vcam = VirtualCamera();
  return vcam != nullptr ? vcam->m_Lens : m_DetachedLens;
}

engine::LensrigFramingTransposer* VirtualCameraController::FramingBody() {
  engine::LensrigVirtualCamera* vcam = VirtualCamera();
  return vcam != nullptr ? vcam->GetLensrigComponent<engine::LensrigFramingTransposer>() : nullptr;
}

Vector3 VirtualCameraController::TargetPosition() const {
  engine::Scenode* target = m_Target.Get();
  return target != nullptr ? target->position() : Vector3::zero;
}

// Goes from the virtual camera through the core to the brain and its output camera; a gap anywhere
// in that chain gives false.
bool VirtualCameraController::IsValid() {
  engine::LensrigVirtualCamera* vcam = VirtualCamera();
  engine::LensrigCore* core = engine::LensrigCore::Find();
  if (vcam == nullptr || core == nullptr) return false;
  engine::LensrigBrain* brain = core->FindPotentialTargetBrain(vcam);
  engine::Camera* camera = brain != nullptr ? brain->OutputCamera() : nullptr;
  return camera != nullptr && camera->isActiveAndEnabled();
}

float VirtualCameraController::ScreenAspect() { return ScreenWidth() / ScreenHeight(); }

// Adding and removing both use this, so the two handlers are bound to the same object and method.
engine::Event<float>::Handler VirtualCameraController::ScreenHandler() {
  return engine::Event<float>::Handler::Bind(*this, &VirtualCameraController::OnScreenChanged);
}

void VirtualCameraController::OnEnable() {
  engine::ScreenRatio::Add(ScreenHandler());
  const float size = Lens().OrthographicSize;
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
  // not allow.
  SetOrthographicSize(std::clamp(size, SoftMinimumOrthoSize(), std::max(SoftMinimumOrthoSize(), SoftMaximumOrthoSize())));
  // Read after the size is set, because that can move the target; otherwise a drag in the first
  // frame would count the shift as speed.
  m_PrevPosition = TargetPosition();
  m_ScreenPosition = Vector2(0, 0);
}

void VirtualCameraController::OnDisable() {
  engine::ScreenRatio::Remove(ScreenHandler());
  m_Dragging = false;
  m_Velocity = Vector3::zero;
  m_OrthoVelocity = 0.0f;
}

void VirtualCameraController::OnScreenChanged(float ratio) {
  // The limits are refitted first. The zero delta then moves nothing by itself but runs the
  // bounds' correction for the new aspect and raises the events. A size left outside the soft
  // range is brought back by LateUpdate.
  RecalculateOrthoSizeLimit(ratio);
  SetTargetDelta(Vector3::zero);
}

// Starts again from the configured sizes each time, so an earlier, tighter fit does not linger.
// The orthographic size is half the view's height, and so compares directly with the bounds' half
// extents. With extents (100, 80), a ratio of 2 and a maximum of 5000, the height allows 80, but
// that would need a half width of 160, so the maximum becomes 50.
void VirtualCameraController::RecalculateOrthoSizeLimit(float ratio) {
  m_AdjustMinimumOrthoSize = m_MinimumOrthoSize;
  m_AdjustMaximumOrthoSize = m_MaximumOrthoSize;
  m_AdjustSoftOrthoSize = m_SoftOrthoSize;
  const Vector3 extents = m_LimitBounds.extents;
  if (extents.y < m_AdjustMaximumOrthoSize) m_AdjustMaximumOrthoSize = extents.y;
  if (ratio > 0.0f && extents.x < m_AdjustMaximumOrthoSize * ratio) m_AdjustMaximumOrthoSize = extents.x / ratio;
  // Bounds too small for the configured minimum win: both limits become the same size.
  if (m_AdjustMaximumOrthoSize < m_AdjustMinimumOrthoSize) m_AdjustMinimumOrthoSize = m_AdjustMaximumOrthoSize;
  const float halfRange = (m_AdjustMaximumOrthoSize - m_AdjustMinimumOrthoSize) * 0.5f;
  // Keeps the soft minimum below the soft maximum. For limits 1 and 2 with a soft margin of 1, the
  // margin becomes 0.499 and the soft range 1.499 to 1.501.
  if (m_AdjustSoftOrthoSize > halfRange) m_AdjustSoftOrthoSize = std::max(halfRange - 0.001f, 0.0f);
}

void VirtualCameraController::SetOrthographicSize(float size) {
  engine::LensSettings& lens = Lens();
  const float old = lens.OrthographicSize;
  if (Mathf::Approximately(size, old) || !std::isfinite(size)) return;
  size = std::clamp(size, m_AdjustMinimumOrthoSize, std::max(m_AdjustMinimumOrthoSize, m_AdjustMaximumOrthoSize));
  // Written before the target moves, since CalculateOffset reads the size from the lens.
  lens.OrthographicSize = size;
  // Uses the clamped size, so the target moves only for the change that really took place. Zooming
  // from 10 to 8 at aspect 2 with the pointer on the right edge gives 2 * 2 * 2 * 0.5 = 4, exactly
  // what the half width loses (20 to 16), so that edge stays put.
  const float change = old - size;
  SetTargetDelta(Vector3(change * ScreenAspect() * 2.0f * (m_ScreenPosition.x / ScreenWidth() - s_HalfSize.x),
                         change * 2.0f * (m_ScreenPosition.y / ScreenHeight() - s_HalfSize.y), 0.0f));
}

// The delta is in the camera's view axes and is rotated into world space here.
void VirtualCameraController::SetTargetDelta(Vector3 delta) {
  engine::LensrigVirtualCamera* vcam = VirtualCamera();
  const engine::Quaternion rotation = vcam != nullptr ? vcam->node()->rotation() : engine::Quaternion::identity;
  SetTargetPosition(TargetPosition() + rotation * delta);
}

// The move event is raised even without a target, carrying the corrected position.
Vector3 VirtualCameraController::SetTargetPosition(Vector3 position) {
  const Vector3 offset = CalculateOffset(position);
  const Vector3 moved = position - offset;
  if (engine::Scenode* target = m_Target.Get()) target->SetPosition(moved);
  m_OnTargetMoved.InvokeGuarded("VirtualCameraController.OnTargetMoved", moved);
  // Without a framing body there is no camera distance, and so no viewport to tell about.
  if (engine::LensrigFramingTransposer* body = FramingBody()) {
    // Read after CalculateOffset, which may have shrunk the lens to fit the bounds.
    const float size = Lens().OrthographicSize;
    m_TargetBounds.center = moved;
    m_TargetBounds.extents = Vector3(ScreenAspect() * size, size, body->m_CameraDistance);
    m_OnViewportChanged.InvokeGuarded("VirtualCameraController.OnViewportChanged", m_TargetBounds);
  }
  return offset;
}

// More than a query: it can also write a smaller size to the lens.
Vector3 VirtualCameraController::CalculateOffset(Vector3 position) {
  engine::LensrigVirtualCamera* vcam = VirtualCamera();
  if (vcam == nullptr) return Vector3::zero;
  engine::Scenode* camera = vcam->node();
  const engine::Quaternion rotation = camera->rotation();
  engine::LensSettings& lens = Lens();
  const float aspect = ScreenAspect();
  const float startSize = lens.OrthographicSize;
  const float halfWidth = aspect * startSize;
  const float halfHeight = startSize;
  const Vector3 local = camera->InverseTransformPoint(position);
  // The bounds are given in view axes, so their corners are rotated into the world before the
  // camera's inverse transform. All three points are then relative to the camera, and its own
  // position cancels out in the differences below.
  const Vector3 lo = camera->InverseTransformPoint(rotation * m_LimitBounds.min());
  const Vector3 hi = camera->InverseTransformPoint(rotation * m_LimitBounds.max());
  constexpr float tolerance = kBoundsTolerance;
  float size = startSize;

  const float left = local.x - halfWidth - lo.x;
  const float right = local.x + halfWidth - hi.x;
  float offsetX = 0.0f;
  if (left < -tolerance && right > tolerance) {
    // Wider than the bounds: centre on them and narrow the view to their width.
    offsetX = (left + right) * 0.5f;
    // For bounds from -10 to 10 and a view centred at 3 with half width 15, left is -2 and right
    // is 8. The offset 3 brings the centre to 0, and the half width becomes 15 - 5 = 10, which the
    // aspect turns back into a size.
    size = (halfWidth - (right - left) * 0.5f) / aspect;
  } else {
    offsetX = AxisOffset(left, right, tolerance);
  }

  // The size is already half the view's height, so the vertical check needs no aspect.
  const float bottom = local.y - halfHeight - lo.y;
  const float top = local.y + halfHeight - hi.y;
  float offsetY = 0.0f;
  if (bottom < -tolerance && top > tolerance) {
    offsetY = (bottom + top) * 0.5f;
    size -= (top - bottom) * 0.5f;
  } else {
    offsetY = AxisOffset(bottom, top, tolerance);
  }

  // Set directly, because SetOrthographicSize would lead back into this method through
  // SetTargetDelta.
  lens.OrthographicSize = size;
  return rotation * Vector3(offsetX, offsetY, 0.0f);
}

// Signed so that size plus result is the nearest soft limit: with a soft minimum of 2, a size of
// 1.5 gives 0.5.
float VirtualCameraController::CalculateOrthoSizeOffset() {
  const engine::LensSettings& lens = Lens();
  if (!lens.Orthographic) return 0.0f;
  const float size = lens.OrthographicSize;
  if (size < SoftMinimumOrthoSize()) return SoftMinimumOrthoSize() - size;
  if (size > SoftMaximumOrthoSize()) return SoftMaximumOrthoSize() - size;
  return 0.0f;
}

void VirtualCameraController::LateUpdate() {
  const float deltaTime = engine::Time::deltaTime();
  // A frame without elapsed time is skipped; the drag speed below divides by it.
  if (deltaTime <= 0.0f) return;

  const float sizeOffset = CalculateOrthoSizeOffset();
  // Runs on while some spring speed is left, even when the size is already back in range.
  if (!Mathf::Approximately(sizeOffset, 0.0f) || !Mathf::Approximately(m_OrthoVelocity, 0.0f)) {
    const float size = Lens().OrthographicSize;
    const float next = Mathf::SmoothDamp(size, size + sizeOffset, m_OrthoVelocity, m_Elasticity,
                                         std::numeric_limits<float>::infinity(), deltaTime);
    // Dropping small speeds lets the spring come to rest once the size is within the soft range.
    if (std::fabs(m_OrthoVelocity) < 1.0f) m_OrthoVelocity = 0.0f;
    SetOrthographicSize(next);
  }

  if (m_Dragging) {
    // Measured from the target's actual, corrected travel since the last frame, so pulling against
    // the bounds builds up no speed.
    m_Velocity = (TargetPosition() - m_PrevPosition) / deltaTime;
  } else if (m_Velocity.sqrMagnitude() >= kMinGlideSqrSpeed) {
    // The power makes the decay independent of the frame rate: at a rate of 0.135, a speed of 10
    // is 1.35 after one second. In the frame where the speed falls below the stop limit, this last
    // step is still taken.
    const Vector3 velocity = m_Velocity * std::pow(m_DecelerationRate, deltaTime);
    m_Velocity = velocity.sqrMagnitude() < kStopSqrSpeed ? Vector3::zero : velocity;
    SetTargetPosition(TargetPosition() + velocity * deltaTime);
  }
  // Stored after the spring and the glide, so that their movement is not counted as drag speed in
  // the next frame.
  m_PrevPosition = TargetPosition();
}

// Negative because the view moves against the finger, which makes the world follow it. At size 10
// on a screen 1080 pixels high, dragging up by 108 pixels moves the target down by 2.
Vector3 VirtualCameraController::ScreenMoveDelta(Vector2 from, Vector2 to, float size) const {
  return Vector3(-2.0f * ScreenAspect() * size * (to.x - from.x) / ScreenWidth(),
                 -2.0f * size * (to.y - from.y) / ScreenHeight(), 0.0f);
}

void VirtualCameraController::OnScroll(engine::PointerEventData& eventData) {
  // Set before the size changes, as SetOrthographicSize keeps the point under this position in
  // place.
  m_ScreenPosition = eventData.position;
  const float step = eventData.scrollDelta.y * m_ScrollSensitivity;
  if (Lens().Orthographic) {
    SetOrthographicSize(Lens().OrthographicSize - step);
  } else if (engine::LensrigFramingTransposer* body = FramingBody()) {
    // A perspective lens has no size to change, so scrolling alters the framing distance, which is
    // not limited here.
    body->m_CameraDistance -= step;
  }
}

void VirtualCameraController::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
  if (eventData.button != engine::InputButton::Left) return;
  // Stops a running glide as soon as a drag may start, even if none follows.
  m_Velocity = Vector3::zero;
}

void VirtualCameraController::OnBeginDrag(engine::PointerEventData& eventData) {
  if (eventData.button != engine::InputButton::Left) return;
  m_Dragging = true;
  // Starting from the press position makes the first step include the distance covered before the
  // drag was recognised.
  m_ScreenPosition = eventData.pressPosition;
}

void VirtualCameraController::OnDrag(engine::PointerEventData& eventData) {
  if (eventData.button != engine::InputButton::Left || !m_Dragging) return;
  // Each step covers only the movement since the previous one, so m_ScreenPosition has to be
  // advanced afterwards.
  SetTargetDelta(ScreenMoveDelta(m_ScreenPosition, eventData.position, Lens().OrthographicSize));
  m_ScreenPosition = eventData.position;
}

void VirtualCameraController::OnEndDrag(engine::PointerEventData& eventData) {
  if (eventData.button != engine::InputButton::Left) return;
  // m_Velocity is kept, and LateUpdate glides on with the speed last measured.
  m_Dragging = false;
}

void VirtualCameraController::OnInitializePotentialPinch(engine::TouchEventData&) {}

void VirtualCameraController::OnBeginPinch(engine::PinchEventData& eventData) {
  m_Pinching = true;
  m_PinchPosition = eventData.pressPosition();
}

void VirtualCameraController::OnPinch(engine::PinchEventData& eventData) {
  if (!m_Pinching) return;
  const Vector2 last = eventData.lastPinchDelta;
  const float lastLength = last.magnitude();
  engine::LensSettings& lens = Lens();
  // A step without a previous finger vector, or with the new one at right angles to it, has no
  // ratio: the size stays as it is.
  if (lastLength > 1e-5f) {
    // Only the part of the new finger vector along the previous one counts. Going from (100, 0) to
    // (200, 30) gives 200, so a size of 10 becomes 5.
    const float projected = std::fabs(Vector2::Dot(eventData.pinchDelta, last / lastLength));
    const float size = lens.OrthographicSize * lastLength / projected;
    // Written straight to the lens, without the hard limits or the shift towards the pointer;
    // LateUpdate springs an orthographic size back if it ends up outside the soft range.
    if (projected > 1e-5f && std::isfinite(size)) lens.OrthographicSize = size;
  }
  const Vector2 position = eventData.position();
  // Uses the size just set, so the pan matches the new scale.
  SetTargetDelta(ScreenMoveDelta(m_PinchPosition, position, lens.OrthographicSize));
  m_PinchPosition = position;
}

void VirtualCameraController::OnEndPinch(engine::PinchEventData&) { m_Pinching = false; }

}  // namespace vg::worldrender::KR

namespace vg::worldrender {

// Only the settings are registered. The cached camera is looked up when needed, and the fitted
// limits are derived from the registered sizes and bounds.
void RegisterVirtualCameraControllerTypes() {
  using KR::CameraViewportUIController;
  using KR::VirtualCameraController;
  using KR::VirtualCameraMoveController;
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<VirtualCameraController, engine::Behaviour>("VirtualCameraController")
      .Field("m_Target", &VirtualCameraController::m_Target)
      .Field("m_ScrollSensitivity", &VirtualCameraController::m_ScrollSensitivity)
      .Field("m_DecelerationRate", &VirtualCameraController::m_DecelerationRate)
      .Field("m_Elasticity", &VirtualCameraController::m_Elasticity)
      .Field("m_LimitBounds", &VirtualCameraController::m_LimitBounds)
      .Field("m_MinimumOrthoSize", &VirtualCameraController::m_MinimumOrthoSize)
      .Field("m_MaximumOrthoSize", &VirtualCameraController::m_MaximumOrthoSize)
      .Field("m_SoftOrthoSize", &VirtualCameraController::m_SoftOrthoSize);
  types.Register<VirtualCameraMoveController, engine::Behaviour>("VirtualCameraMoveController")
      .Field("m_Speed", &VirtualCameraMoveController::m_Speed);
  types.Register<CameraViewportUIController, engine::UIBehaviour>("CameraViewportUIController")
      .Field("m_CameraController", &CameraViewportUIController::m_CameraController);
}

}  // namespace vg::worldrender
