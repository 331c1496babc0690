/*
 * Finds the virtual camera that an extension belongs to, on its own node.
 */
#include "engine/camerarig/LensrigExtension.h"

namespace vg::engine {

LensrigVirtualCameraBase* LensrigExtension::VirtualCamera() const {
  return node() ? node()->GetComponent<LensrigVirtualCameraBase>() : nullptr;
}

}  // namespace vg::engine
