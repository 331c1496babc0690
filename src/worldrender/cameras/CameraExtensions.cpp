#include "worldrender/cameras/CameraExtensions.h"

#include "engine/render/Camera.h"

namespace vg::worldrender {

void CameraExtensions::RenderSkybox(engine::Camera& camera) { camera.SetClearFlags(engine::CameraClearFlags::Skybox); }

void CameraExtensions::RenderColor(engine::Camera& camera) { camera.SetClearFlags(engine::CameraClearFlags::SolidColor); }

}  // namespace vg::worldrender
