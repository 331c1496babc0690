/*
 * Gives the camera and the render texture different lifetimes: the pose setters throw the camera
 * away and keep the texture, while release and destruction free both. Camera access and display
 * share one creation step, which runs when no camera is held and reuses a texture that still
 * exists. Pose, culling mask and field of view are copied to the camera in that step, so later
 * changes to them wait for the next camera.
 */
#include "ui/windows/UISceneDisplay.h"

#include "art/rendering/CameraRendererSwitcher.h"
#include "engine/base/Failure.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Scenode.h"

namespace vg::ui {

namespace {

// The scene node a camera sits on, destroyed at once.
void DestroyCameraNode(engine::Camera* camera) {
  if (camera == nullptr) return;
  // The whole node goes, not just the component, so no empty node stays in the scene; a camera
  // without a node is destroyed by itself.
  engine::Object::DestroyImmediate(camera->node() != nullptr ? static_cast<engine::Object*>(camera->node())
                                                             : static_cast<engine::Object*>(camera));
}

}  // namespace

engine::Camera* UISceneDisplay::Camera() {
  if (!_camera) CreateCameraAndRT();
  return _camera.Get();
}

void UISceneDisplay::Display() {
  // Creation comes before the image lookup, so after the throw below both objects exist and
  // Release still has to free them.
  if (!_camera) CreateCameraAndRT();
  if (!_rawImage) _rawImage = GetComponent<engine::RawImage>();
  engine::RawImage* image = _rawImage.Get();
  if (image == nullptr) {
    const engine::Scenode* owner = node();
    throw engine::NullReferenceFailure("UISceneDisplay.Display: no RawImage on " +
                                       (owner != nullptr ? owner->GetName() : std::string("?")));
  }
  // Set on each call, because after a Release the image needs the newly made texture.
  image->SetTexture(_renderTexture);
}

void UISceneDisplay::SetPosition(float x, float y, float z) {
  _cameraPosition = engine::Vector3(x, y, z);
  // Setting position and rotation in a row destroys one camera at most: the second call finds
  // none.
  DropCamera();
}

void UISceneDisplay::SetRotation(float x, float y, float z) {
  _cameraRotation = engine::Vector3(x, y, z);
  DropCamera();
}

void UISceneDisplay::SetCameraFov(float fov) { _fov = fov; }

void UISceneDisplay::DropCamera() {
  if (engine::Camera* camera = _camera.Get()) DestroyCameraNode(camera);
  _camera.Reset();
}

void UISceneDisplay::Release() {
  if (engine::Camera* camera = _camera.Get()) {
    // Detached first, so that this camera no longer targets the texture when it is freed below.
    camera->SetTargetTexture(nullptr);
    DestroyCameraNode(camera);
  }
  _camera.Reset();
  if (engine::RenderTexture* texture = _renderTexture.Get()) {
    texture->Release();
    engine::Object::DestroyImmediate(texture);
  }
  _renderTexture.Reset();
}

void UISceneDisplay::OnDestroy() { Release(); }

void UISceneDisplay::CreateCameraAndRT() {
  // A pose change leaves the texture: the new camera renders into the one the image shows.
  if (!_renderTexture) {
    // Size and depth are read only here: a new _width after the first Display takes effect only
    // after a Release. Depth is 24 bits or none.
    engine::RenderTextureDescriptor descriptor(_width, _height, engine::RenderTextureFormat::ARGB32,
                                               _useDepth ? 24 : 0);
    descriptor.useMipMap = false;
    descriptor.autoGenerateMips = false;
    descriptor.stencilFormat = engine::StencilFormat::None;
    _renderTexture = engine::RenderTexture::Create(descriptor);
    _renderTexture->SetName(kRenderTextureName);
    _renderTexture->Create();
  }

  engine::Ref<engine::Scenode> cameraNode = engine::Scenode::Create(kCameraName);
  auto* camera = cameraNode->AddComponent<engine::Camera>();
  cameraNode->SetPositionAndRotation(_cameraPosition, engine::Quaternion::Euler(_cameraRotation));
  camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
  // Alpha 0 keeps pixels that nothing is drawn on transparent.
  camera->SetBackgroundColor(engine::Color(0.5f, 0.5f, 0.5f, 0.0f));
  camera->SetCullingMask(_cullingMask);
  camera->SetTargetTexture(_renderTexture);
  camera->SetDepthTextureMode(engine::DepthTextureMode::None);
  camera->SetEnabled(true);
  camera->SetFieldOfView(_fov);
  _camera = camera;

  AttachRendererSwitcher(camera, _targetRendererData);
}

void UISceneDisplay::AttachRendererSwitcher(engine::Camera* camera,
                                            const engine::Ref<engine::RenderPipelineAsset>& rendererData) {
  if (camera == nullptr || !rendererData) return;
  engine::Scenode* cameraNode = camera->node();
  if (cameraNode == nullptr) return;
  auto* switcher = cameraNode->GetComponent<art::CameraRendererSwitcher>();
  // An existing switcher is reused, so a repeated call does not stack a second one.
  if (switcher == nullptr) switcher = cameraNode->AddComponent<art::CameraRendererSwitcher>();
  if (switcher != nullptr) switcher->ApplyRenderer(rendererData);
}

}  // namespace vg::ui
