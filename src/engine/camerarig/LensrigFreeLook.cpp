/*
 * Computes an orbiting camera's pose from two input axes. Each update first advances the axes,
 * recentering included, then turns their values into a point on the blended orbit round the follow
 * target, and last aims from there at the look-at point. Extensions are called after each stage,
 * so what they add after the body is already in the state when the aim runs.
 */
#include "engine/camerarig/LensrigFreeLook.h"

#include <cmath>

#include "engine/camerarig/LensrigHardLookAt.h"
#include "engine/math/Mathf.h"

namespace vg::engine {

LensrigFreeLook::LensrigFreeLook()
    : m_XAxis(-180.0f, 180.0f, /*wrap*/ true, /*rangeLocked*/ false, 300.0f, 0.1f, 0.1f, "Mouse X", false),
      m_XAxisRecentering(false, 1.0f, 2.0f),
      m_YAxis(0.0f, 1.0f, /*wrap*/ false, /*rangeLocked*/ true, 2.0f, 0.2f, 0.1f, "Mouse Y", false),
      m_YAxisRecentering(false, 1.0f, 2.0f),
      m_Orbits{Orbit{4.5f, 1.75f}, Orbit{2.5f, 3.0f}, Orbit{0.4f, 1.3f}} {
  m_YAxis.Value = kYRecenterTarget;
}

LensrigFreeLook::Orbit LensrigFreeLook::OrbitAt(float y) const {
  // A non-finite value would pass through the clamp and spoil the pose, so it falls back to the
  // middle orbit.
  y = Mathf::Clamp01(std::isfinite(y) ? y : kYRecenterTarget);
  // Bottom to middle over 0..0.5, middle to top over 0.5..1.
  const Orbit& low = y < 0.5f ? m_Orbits[Bottom] : m_Orbits[Middle];
  const Orbit& high = y < 0.5f ? m_Orbits[Middle] : m_Orbits[Top];
  // Each half of the range is stretched to 0..1. With the default orbits y = 0.75 gives t = 0.5
  // between middle and top: height 3.5, radius 2.375. At y = 0.5 t is 0 on the middle orbit, so
  // the halves meet without a jump.
  const float t = y < 0.5f ? y * 2.0f : (y - 0.5f) * 2.0f;
  return Orbit{Mathf::Lerp(low.m_Height, high.m_Height, t), Mathf::Lerp(low.m_Radius, high.m_Radius, t)};
}

Vector3 LensrigFreeLook::GetTargetCameraPosition(Vector3 worldUp) const {
  const Scenode* follow = Follow();
  if (follow == nullptr) return node() != nullptr ? node()->position() : Vector3::zero;
  const Orbit orbit = OrbitAt(m_YAxis.Value);
  // The orbit's circle lies in the plane across world up; angle 0 is on the world's -Z side.
  const Quaternion upright = Quaternion::FromToRotation(Vector3::up, worldUp);
  const Quaternion heading = Quaternion::AngleAxis(m_XAxis.Value, worldUp);
  // The offset is first tilted from the Y axis onto world up, then turned about world up; the
  // height therefore stays the same at every heading.
  return follow->position() + heading * (upright * Vector3(0.0f, orbit.m_Height, -orbit.m_Radius));
}

void LensrigFreeLook::RecenterNow() {
  m_XAxisRecentering.RecenterNow();
  m_YAxisRecentering.RecenterNow();
}

void LensrigFreeLook::CancelRecentering() {
  m_XAxisRecentering.CancelRecentering();
  m_YAxisRecentering.CancelRecentering();
}

void LensrigFreeLook::OnEnable() {
  LensrigVirtualCameraBase::OnEnable();
  m_XAxis.Validate();
  m_YAxis.Validate();
  m_XAxisRecentering.Validate();
  m_YAxisRecentering.Validate();
}

void LensrigFreeLook::InternalUpdateCameraState(Vector3 worldUp, float deltaTime) {
  CameraState state = PullStateFromVirtualCamera(worldUp, m_Lens);
  // A snap (deltaTime < 0) stops the axes' motion and leaves their values.
  m_XAxisRecentering.UpdateAxis(m_XAxis, deltaTime, kXRecenterTarget);
  // Both axes must be advanced before the position is computed, or the camera would trail the
  // input by a frame.
  m_YAxisRecentering.UpdateAxis(m_YAxis, deltaTime, kYRecenterTarget);

  // Without a follow target the pulled position stays, and the camera only aims.
  if (Follow() != nullptr) state.RawPosition = GetTargetCameraPosition(worldUp);
  InvokePostPipelineStageCallback(LensrigStage::Body, state, deltaTime);
  // The aim starts from the corrected position, so it has to come after the body stage and its
  // extensions.
  LensrigHardLookAt::Aim(state);
  InvokePostPipelineStageCallback(LensrigStage::Aim, state, deltaTime);
  InvokePostPipelineStageCallback(LensrigStage::Noise, state, deltaTime);
  InvokePostPipelineStageCallback(LensrigStage::Finalize, state, deltaTime);
  CommitState(state);
}

}  // namespace vg::engine
