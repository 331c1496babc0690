/*
 * Places the camera on a sphere around the follow target, from a heading, an elevation and a zoom
 * distance held in three axes. MutateCameraState runs the steps in a fixed order: evaluate the
 * input, update the axes that read it, pull them towards the recentering goal if one is active,
 * then write the position. A recentering ends on arrival or when the evaluation reports user
 * input. The axes are bound to their input provider in OnEnable.
 */
#include "worldrender/cameras/LensrigRTSTransposer.h"

#include <algorithm>
#include <limits>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Scenode.h"

namespace vg::worldrender {

using engine::AxisState;
using engine::Quaternion;
using engine::Vector3;

namespace {

AxisState GestureAxis(float min, float max, bool wrap, bool invert) {
  AxisState axis(min, max, wrap, false, LensrigRTSTransposer::kRollAxisSpeed, 0.0f, 0.0f, "", invert);
  axis.m_SpeedMode = AxisState::SpeedMode::InputValueGain;
  return axis;
}

// Squared distance below which a recentering counts as arrived.
constexpr float kArrivedSqr = 0.01f;

}  // namespace

LensrigRTSTransposer::LensrigRTSTransposer()
    : m_ZoomAxis(GestureAxis(10.0f, 100.0f, false, true)),
      m_RollXAxis(GestureAxis(-180.0f, 180.0f, true, false)),
      m_RollYAxis(GestureAxis(10.0f, 80.0f, false, true)),
      m_InputProvider(std::make_shared<LensrigRTSRollInputProvider>()) {
  // The values start inside their ranges (an axis clamps only when it updates): a facade that
  // records the home pose before the first frame would otherwise recenter towards a zoom of 0,
  // which the clamped axis never reaches, and its callback would never run.
  for (engine::AxisState* axis : {&m_ZoomAxis, &m_RollXAxis, &m_RollYAxis}) {
    axis->Value = std::clamp(axis->Value, axis->m_MinValue, axis->m_MaxValue);
  }
}

bool LensrigRTSTransposer::IsValid() const { return isActiveAndEnabled() && FollowTarget() != nullptr; }

// Tilts forward up by rollY first, then turns it about the vertical by rollX. Zoom 10 at elevation
// 30 gives a point 5 up and about 8.66 away horizontally.
Vector3 LensrigRTSTransposer::OffsetFor(float rollX, float rollY, float zoom) {
  const Quaternion rotation =
      Quaternion::AngleAxis(rollX, Vector3::up) * Quaternion::AngleAxis(rollY, Vector3(-1.0f, 0.0f, 0.0f));
  return (rotation * Vector3::forward) * zoom;
}

void LensrigRTSTransposer::MutateCameraState(engine::CameraState& state, float deltaTime) {
  if (!IsValid()) return;
  if (m_InputProvider->Evaluate(this)) CancelRecentering();
  m_ZoomAxis.Update(deltaTime);
  m_RollXAxis.Update(deltaTime);
  m_RollYAxis.Update(deltaTime);
  if (m_Recentering) {
    m_RollXAxisRecentering.DoRecentering(m_RollXAxis, deltaTime, m_RecenteringValues.x);
    m_RollYAxisRecentering.DoRecentering(m_RollYAxis, deltaTime, m_RecenteringValues.y);
    m_ZoomAxisRecentering.DoRecentering(m_ZoomAxis, deltaTime, m_RecenteringValues.z);
    // The heading compares the short way round, as it travels.
    const float dx = engine::Mathf::DeltaAngle(m_RollXAxis.Value, m_RecenteringValues.x);
    const float dy = m_RollYAxis.Value - m_RecenteringValues.y;
    const float dz = m_ZoomAxis.Value - m_RecenteringValues.z;
    // Degrees and distance units are summed alike: 0.05 off on each axis gives 0.0075 and arrives,
    // 0.1 on each gives 0.03 and goes on.
    if (dx * dx + dy * dy + dz * dz <= kArrivedSqr) CancelRecentering();
  }
  state.RawPosition = FollowTarget()->position() + OffsetFor(m_RollXAxis.Value, m_RollYAxis.Value, m_ZoomAxis.Value);
}

void LensrigRTSTransposer::ForceCameraPosition(Vector3 position, Quaternion) {
  engine::Scenode* target = LookAtTarget();
  if (target == nullptr) return;
  const Vector3 v = position - target->position();
  const Vector3 flat(v.x, 0.0f, v.z);
  m_ZoomAxis.Value = v.magnitude();
  // The angle itself has no sign; the upward part of the cross product tells the side, in the
  // sense in which OffsetFor turns.
  m_RollXAxis.Value = Vector3::Angle(Vector3::forward, flat) * (Vector3::Dot(Vector3::Cross(Vector3::forward, flat), Vector3::up) >= 0.0f ? 1.0f : -1.0f);
  m_RollYAxis.Value = Vector3::Angle(v, flat);
}

void LensrigRTSTransposer::DoRecentering(float rollX, float rollY, float zoom) {
  m_RecenteringValues = Vector3(rollX, rollY, zoom);
  // Drops a recentering already under way on the axes so that the new goal starts afresh.
  CancelRecentering();
  RecenterNow();
}

void LensrigRTSTransposer::RecenterNow() {
  m_Recentering = true;
  m_ZoomAxisRecentering.RecenterNow();
  m_RollXAxisRecentering.RecenterNow();
  m_RollYAxisRecentering.RecenterNow();
}

void LensrigRTSTransposer::CancelRecentering() {
  m_Recentering = false;
  m_ZoomAxisRecentering.CancelRecentering();
  m_RollXAxisRecentering.CancelRecentering();
  m_RollYAxisRecentering.CancelRecentering();
}

void LensrigRTSTransposer::setRollXAndYAxisSpeedToZero() {
  m_RollXAxis.m_MaxSpeed = 0.0f;
  m_RollYAxis.m_MaxSpeed = 0.0f;
}

void LensrigRTSTransposer::setRollXAndYAxisSpeedInitValue() {
  m_RollXAxis.m_MaxSpeed = kRollAxisSpeed;
  m_RollYAxis.m_MaxSpeed = kRollAxisSpeed;
}

// Remembers one earlier speed only, so pair each call with BackZoomAxisSpeed: after two calls in a
// row the speed restored is the one the first call set.
void LensrigRTSTransposer::SetZoomAxisSpeed(float value) {
  m_oldZoomSpeed = m_ZoomAxis.m_MaxSpeed;
  m_ZoomAxis.m_MaxSpeed = value;
}

void LensrigRTSTransposer::BackZoomAxisSpeed() { m_ZoomAxis.m_MaxSpeed = m_oldZoomSpeed; }

void LensrigRTSTransposer::UpdateInputAxisProvider() {
  engine::LensrigVirtualCameraBase* vcam = VirtualCamera();
  engine::IInputAxisProvider* own =
      vcam != nullptr && vcam->node() != nullptr ? vcam->node()->GetComponent<engine::IInputAxisProvider>() : nullptr;
  // A provider on the camera's node replaces the built-in one for all three axes, so it must
  // answer to 3, 4 and 5. MutateCameraState still evaluates the built-in one, which can then still
  // cancel a recentering.
  if (own != nullptr) {
    m_RollXAxis.SetInputAxisProvider(3, own);
    m_RollYAxis.SetInputAxisProvider(4, own);
    m_ZoomAxis.SetInputAxisProvider(5, own);
    return;
  }
  m_RollXAxis.SetInputAxisProvider(3, m_InputProvider);
  m_RollYAxis.SetInputAxisProvider(4, m_InputProvider);
  m_ZoomAxis.SetInputAxisProvider(5, m_InputProvider);
}

void LensrigRTSTransposer::OnEnable() { UpdateInputAxisProvider(); }

}  // namespace vg::worldrender
