/*
 * Points the camera from its corrected position at the look-at point.
 */
#include "engine/camerarig/LensrigHardLookAt.h"

namespace vg::engine {

void LensrigHardLookAt::MutateCameraState(CameraState& state, float) { Aim(state); }

void LensrigHardLookAt::Aim(CameraState& state) {
  if (!state.HasLookAt) return;
  const Vector3 direction = state.ReferenceLookAt - state.CorrectedPosition();
  // Closer than 0.0001 units there is no usable direction, so the orientation stays as it was.
  if (direction.sqrMagnitude() < 1e-8f) return;
  state.RawOrientation = Quaternion::LookRotation(direction, state.ReferenceUp);
}

}  // namespace vg::engine
