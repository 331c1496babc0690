#pragma once
// A camera's background: the skybox, or its solid background colour.

namespace vg::engine {
class Camera;
}

namespace vg::worldrender {

class CameraExtensions {
 public:
  CameraExtensions() = delete;
  static void RenderSkybox(engine::Camera& camera);
  static void RenderColor(engine::Camera& camera);
};

}  // namespace vg::worldrender
