/*
 * Switches what a camera clears its background to, and finds components on the virtual camera it
 * currently shows. Both finders share one template that walks from the camera to its brain, then
 * to the brain's active virtual camera, then to the requested component, and gives null as soon as
 * a step fails.
 */
#include "worldrender/cameras/CameraExtensions.h"

#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/render/Camera.h"
#include "worldrender/cameras/VirtualCameraController.h"
#include "worldrender/cameras/VirtualCameraMoveController.h"

namespace vg::worldrender {

namespace {
template <class T>
T* OnLiveVirtualCamera(engine::Camera& camera) {
  auto* brain = camera.GetComponent<engine::LensrigBrain>();
  if (brain == nullptr) return nullptr;
  // dynamic_cast yields null both for a null active camera and for one of another class, so one
  // check covers both.
  auto* vcam = dynamic_cast<engine::LensrigVirtualCamera*>(brain->ActiveVirtualCamera());
  return vcam != nullptr ? vcam->GetComponent<T>() : nullptr;
}
}  // namespace

void CameraExtensions::RenderSkybox(engine::Camera& camera) { camera.SetClearFlags(engine::CameraClearFlags::Skybox); }

void CameraExtensions::RenderColor(engine::Camera& camera) { camera.SetClearFlags(engine::CameraClearFlags::SolidColor); }

KR::VirtualCameraController* CameraExtensions::FindController(engine::Camera& camera) {
  return OnLiveVirtualCamera<KR::VirtualCameraController>(camera);
}

KR::VirtualCameraMoveController* CameraExtensions::FindMoveController(engine::Camera& camera) {
  return OnLiveVirtualCamera<KR::VirtualCameraMoveController>(camera);
}

}  // namespace vg::worldrender
