/*
 * Finds the virtual camera on the direct parent of the component's node and reads its targets,
 * giving null when the node, parent or camera is missing.
 */
#include "engine/camerarig/LensrigComponentBase.h"

namespace vg::engine {

// The lookup runs anew on each call, so reparenting the node takes effect at once.
LensrigVirtualCameraBase* LensrigComponentBase::VirtualCamera() const {
  const Scenode* owner = node();
  if (owner == nullptr || owner->parent() == nullptr) return nullptr;
  return owner->parent()->GetComponent<LensrigVirtualCameraBase>();
}

Scenode* LensrigComponentBase::FollowTarget() const {
  const LensrigVirtualCameraBase* vcam = VirtualCamera();
  return vcam ? vcam->Follow() : nullptr;
}

Scenode* LensrigComponentBase::LookAtTarget() const {
  const LensrigVirtualCameraBase* vcam = VirtualCamera();
  return vcam ? vcam->LookAt() : nullptr;
}

}  // namespace vg::engine
