/*
 * Moves lens values between a render camera and the rig's records, and interpolates two camera
 * states into one. CameraState::Lerp works in a fixed order: the up axis and look-at point come
 * first, the position turns around them, and the orientation aims from that position. Raw pose and
 * corrections are blended separately and joined only when the final pose is asked for.
 */
#include "engine/camerarig/CameraState.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace vg::engine {

// Dutch is not read from the camera, so the returned lens keeps its default roll of 0.
LensSettings LensSettings::FromCamera(const Camera& camera) {
  LensSettings lens;
  lens.FieldOfView = camera.fieldOfView();
  lens.Orthographic = camera.orthographic();
  lens.OrthographicSize = camera.orthographicSize();
  lens.NearClipPlane = camera.nearClipPlane();
  lens.FarClipPlane = camera.farClipPlane();
  return lens;
}

void LensSettings::ApplyTo(Camera& camera) const {
  camera.SetFieldOfView(FieldOfView);
  camera.SetOrthographic(Orthographic);
  camera.SetOrthographicSize(OrthographicSize);
  camera.SetNearClipPlane(NearClipPlane);
  camera.SetFarClipPlane(FarClipPlane);
}

LensSettings LensSettings::Lerp(const LensSettings& a, const LensSettings& b, float t) {
  t = Mathf::Clamp01(t);
  LensSettings lens;
  lens.FieldOfView = Mathf::Lerp(a.FieldOfView, b.FieldOfView, t);
  // A flag has no middle value, so it switches once: t = 0.49 still takes a's projection, t = 0.5
  // takes b's.
  lens.Orthographic = t < 0.5f ? a.Orthographic : b.Orthographic;
  lens.OrthographicSize = Mathf::Lerp(a.OrthographicSize, b.OrthographicSize, t);
  lens.NearClipPlane = Mathf::Lerp(a.NearClipPlane, b.NearClipPlane, t);
  lens.FarClipPlane = Mathf::Lerp(a.FarClipPlane, b.FarClipPlane, t);
  lens.Dutch = Mathf::Lerp(a.Dutch, b.Dutch, t);
  return lens;
}

Quaternion CameraState::FinalOrientation() const {
  const Quaternion corrected = RawOrientation * OrientationCorrection;
  if (std::abs(Lens.Dutch) < 1e-4f) return corrected;
  // Multiplying on the right rolls around the camera's own forward axis, after the correction, so
  // the view direction stays the same.
  return corrected * Quaternion::AngleAxis(Lens.Dutch, Vector3::forward);
}

namespace {

// The position t of the way from a to b around `pivot`: on a sphere (distance lerped, direction
// slerped) or on the cylinder of the pivot's `up` axis (height lerped apart).
Vector3 AroundPivot(Vector3 a, Vector3 b, Vector3 pivot, Vector3 up, bool cylindrical, float t) {
  Vector3 da = a - pivot;
  Vector3 db = b - pivot;
  if (!cylindrical) return pivot + Vector3::SlerpUnclamped(da, db, t);
  const float ha = Vector3::Dot(da, up);
  const float hb = Vector3::Dot(db, up);
  // Taking the heights out first makes the slerp turn only in the plane across `up`, which must
  // have unit length. With up = +y, offsets (0, 3, 4) and (4, 1, 0) at t = 0.5 give height 2 and a
  // flat part of about (2.83, 0, 2.83), still at radius 4.
  const Vector3 flat = Vector3::SlerpUnclamped(da - up * ha, db - up * hb, t);
  return pivot + flat + up * Mathf::Lerp(ha, hb, t);
}

}  // namespace

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
  t = Mathf::Clamp01(t);
  CameraState state;
  // The hints are chosen as a whole, not merged: with SphericalPosition on a and
  // IgnoreLookAtTarget on b, only IgnoreLookAtTarget applies.
  state.BlendHints = b.BlendHints == BlendHint::None ? a.BlendHints : b.BlendHints;
  const BlendHint hints = state.BlendHints;
  state.Lens = LensSettings::Lerp(a.Lens, b.Lens, t);
  state.ReferenceUp = Vector3::Slerp(a.ReferenceUp, b.ReferenceUp, t).normalized();
  // A zero vector gives no axis to the cylinder path or to LookRotation below, so the default up
  // replaces it.
  if (state.ReferenceUp == Vector3::zero) state.ReferenceUp = Vector3::up;
  state.PositionCorrection = Vector3::Lerp(a.PositionCorrection, b.PositionCorrection, t);
  state.OrientationCorrection = Quaternion::Slerp(a.OrientationCorrection, b.OrientationCorrection, t);

  const bool bothLook = a.HasLookAt && b.HasLookAt;
  state.HasLookAt = a.HasLookAt || b.HasLookAt;
  if (bothLook) {
    state.ReferenceLookAt = Vector3::Lerp(a.ReferenceLookAt, b.ReferenceLookAt, t);
  } else if (state.HasLookAt) {
    // A single look-at point is taken unchanged; lerping it with the other state's unused value
    // would drag it away from its target.
    state.ReferenceLookAt = a.HasLookAt ? a.ReferenceLookAt : b.ReferenceLookAt;
  }

  // The pivot is the blended look-at point, so without one on both sides the position moves in a
  // straight line.
  const bool around = bothLook && (HasHint(hints, BlendHint::SphericalPosition) ||
                                   HasHint(hints, BlendHint::CylindricalPosition));
  // SphericalPosition wins when both path hints are set.
  state.RawPosition = around ? AroundPivot(a.RawPosition, b.RawPosition, state.ReferenceLookAt,
                                           state.ReferenceUp,
                                           !HasHint(hints, BlendHint::SphericalPosition), t)
                             : Vector3::Lerp(a.RawPosition, b.RawPosition, t);

  // This slerp remains the result whenever the aiming step below does not apply.
  state.RawOrientation = Quaternion::Slerp(a.RawOrientation, b.RawOrientation, t);
  const bool targetsDiffer = Vector3::Distance(a.ReferenceLookAt, b.ReferenceLookAt) > 1e-4f;
  const bool aimAtPoint = bothLook && !HasHint(hints, BlendHint::IgnoreLookAtTarget) &&
                          !(targetsDiffer && HasHint(hints, BlendHint::ScreenSpaceAimWhenTargetsDiffer));
  if (aimAtPoint) {
    const Vector3 dir = state.ReferenceLookAt - state.RawPosition;
    // The limit is squared, so it means 0.0001 units: a camera that close to its look-at point has
    // no usable direction and keeps the slerped orientation.
    if (dir.sqrMagnitude() > 1e-8f) {
      state.RawOrientation = Quaternion::LookRotation(dir, state.ReferenceUp);
    }
  }
  return state;
}

}  // namespace vg::engine
