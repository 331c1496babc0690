#pragma once
// Operations on a camera: its background (the skybox, or its solid background colour), and the
// orthographic view controllers of the virtual camera it shows.

namespace vg::engine {
class Camera;
}

namespace vg::worldrender {

namespace KR {
class VirtualCameraController;
class VirtualCameraMoveController;
}  // namespace KR

class CameraExtensions {
 public:
  CameraExtensions() = delete;
  static void RenderSkybox(engine::Camera& camera);
  static void RenderColor(engine::Camera& camera);
  // The controller on the live virtual camera of the camera's brain; null when the camera has no
  // brain, the live camera is not a standard virtual camera or carries no controller.
  static KR::VirtualCameraController* FindController(engine::Camera& camera);
  // The same for the glide beside the controller.
  static KR::VirtualCameraMoveController* FindMoveController(engine::Camera& camera);
};

}  // namespace vg::worldrender
