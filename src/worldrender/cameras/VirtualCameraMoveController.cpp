/*
 * Runs the glide as a small state machine on m_Moving: MoveTo stores the point and raises the
 * flag, so a second call redirects a running glide, and LateUpdate lowers it once all three axes
 * are finished or the controller is missing, dragged or pinched.
 */
#include "worldrender/cameras/VirtualCameraMoveController.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Time.h"
#include "worldrender/cameras/VirtualCameraController.h"

namespace vg::worldrender::KR {

void VirtualCameraMoveController::SetSpeed(float speed) { m_Speed = std::max(speed, kMinSpeed); }

VirtualCameraController* VirtualCameraMoveController::CameraController() {
  if (m_CameraController == nullptr) m_CameraController = GetComponent<VirtualCameraController>();
  return m_CameraController.Get();
}

void VirtualCameraMoveController::MoveTo(engine::Vector3 position) {
  m_Target = position;
  m_Moving = true;
}

void VirtualCameraMoveController::LateUpdate() {
  if (!m_Moving) return;
  VirtualCameraController* controller = CameraController();
  if (controller == nullptr || controller->Dragging() || controller->Pinching()) {
    m_Moving = false;
    return;
  }
  // At speed 3 a frame of 0.02 s gives t = 0.06, so a gap of 10 shrinks to 9.4. The clamp to 1
  // keeps a long frame from overshooting; the floor is applied again because m_Speed is public and
  // can bypass SetSpeed.
  const float t = std::clamp(engine::Time::deltaTime() * std::max(m_Speed, kMinSpeed), 0.0f, 1.0f);
  const engine::Vector3 current = controller->TargetPosition();
  const engine::Vector3 correction = controller->SetTargetPosition(current + (m_Target - current) * t);
  // Read back after the set, as the bounds may have shifted the target.
  const engine::Vector3 remaining = m_Target - controller->TargetPosition();
  const float corrections[] = {correction.x, correction.y, correction.z};
  const float gaps[] = {remaining.x, remaining.y, remaining.z};
  bool ended = true;
  for (int axis = 0; axis < 3; ++axis) {
    const bool stopped = std::fabs(corrections[axis]) > kArrivalTolerance;
    const bool arrived = std::fabs(gaps[axis]) < kArrivalTolerance;
    ended = ended && (stopped || arrived);
  }
  if (ended) m_Moving = false;
}

}  // namespace vg::worldrender::KR
