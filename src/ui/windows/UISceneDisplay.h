#pragma once
// Shows what lies on chosen layers of the 3D scene (a model) inside a window: the component
// makes a camera of its own at the scene root that renders into a render texture
// ("UIScene_RT"), and puts that texture into the raw image of its node. The scripts drive it:
// they set the camera's pose and field of view, call Display and release it.
//
// Camera and texture are made at the first Display or Camera access. A pose change destroys the
// camera, and the next Display or Camera access makes one with the new pose that renders into
// the same texture; the field of view reaches a camera only when it is made. Release, and the
// component's destruction, free both. The headless engine draws nothing into the texture: the
// camera, the texture and the raw image's wiring are what there is.

#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/RawImage.h"

namespace vg::ui {

class UISceneDisplay final : public engine::Behaviour {
 public:
  static constexpr const char* kRenderTextureName = "UIScene_RT";
  static constexpr const char* kCameraName = "UISceneDisplayCamera";

  // Template fields.
  int _width = 512;
  int _height = 512;
  bool _useDepth = true;
  engine::Vector3 _cameraPosition{0.0f, 0.0f, 0.0f};
  // Euler angles, in degrees.
  engine::Vector3 _cameraRotation{20.0f, 0.0f, 0.0f};
  int _cullingMask = 0;
  float _fov = 50.0f;
  // The renderer the camera uses (none: the pipeline's default one).
  engine::Ref<engine::RenderPipelineAsset> _targetRendererData;

  // The display camera, made together with the texture (when there is none) if missing.
  engine::Camera* Camera();
  // Makes camera and texture if the camera is missing, and shows the texture in the node's raw
  // image. Throws engine::NullReferenceFailure when the node has no raw image (after camera and
  // texture were made).
  void Display();
  // Store the pose (degrees for the rotation) and drop an existing camera at once.
  void SetPosition(float x, float y, float z);
  void SetRotation(float x, float y, float z);
  // Stored for the next camera; an existing one keeps its field of view.
  void SetCameraFov(float fov);
  // Frees the camera (its target cleared first) and the render texture at once.
  void Release();

  // Gets or adds the renderer switcher on the camera's node and applies the renderer data; does
  // nothing unless both are given.
  static void AttachRendererSwitcher(engine::Camera* camera, const engine::Ref<engine::RenderPipelineAsset>& rendererData);

  const engine::Ref<engine::RenderTexture>& renderTexture() const { return _renderTexture; }
  bool hasCamera() const { return static_cast<bool>(_camera); }

 protected:
  void OnDestroy() override;
  bool ReceivesFrameCalls() const override { return false; }

 private:
  void CreateCameraAndRT();
  void DropCamera();

  engine::Ref<engine::RawImage> _rawImage;
  engine::Ref<engine::RenderTexture> _renderTexture;
  engine::Ref<engine::Camera> _camera;
};

}  // namespace vg::ui
