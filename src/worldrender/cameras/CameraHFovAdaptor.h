#pragma once
// Keeps a camera's horizontal field of view as the screen's shape changes: the vertical angle
// v = 2 atan(tan(h / 2) * height / width), clamped to [min, max], is recomputed when the adaptor
// is enabled, after an animation changed its values, and in the late update of any frame in which
// the screen size differs from the last computation or a value was set. Two kinds apply it: to
// the camera on the same node (CameraHFovAdaptor) or to the lens of the rig's virtual camera on
// it (VirtualCameraHFovAdaptor); an orthographic one takes the number as its orthographic size.
//
// A setter given (approximately) the value already held changes nothing and recomputes nothing.

#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/object/Object.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"

namespace vg::worldrender {

class CameraHFovBaseAdaptor : public engine::Behaviour {
 public:
  // The sensor width of the conversion (any unit; only the ratio counts).
  static constexpr float kHSensorSize = 100.0f;

  float horizontalFieldOfView() const { return m_HorizontalFieldOfView; }
  void SetHorizontalFieldOfView(float value) { Store(m_HorizontalFieldOfView, value); }
  float minFieldOfView() const { return m_MinFieldOfView; }
  void SetMinFieldOfView(float value) { Store(m_MinFieldOfView, value); }
  float maxFieldOfView() const { return m_MaxFieldOfView; }
  void SetMaxFieldOfView(float value) { Store(m_MaxFieldOfView, value); }
  void SetDirty() { m_IsDirty = true; }
  bool IsDirty() const { return m_IsDirty; }

  // Recomputes now: clears the dirty mark, stores the screen size and applies the vertical angle.
  virtual void OnResolutionChanged();
  // Applies a vertical angle (degrees) to the camera.
  virtual void OnFovChanged(float fov) = 0;

  // The vertical angle for the horizontal one on a screen of that size, unclamped.
  static float VerticalFieldOfView(float horizontal, int width, int height);

  float m_HorizontalFieldOfView = 51.0f;
  float m_MinFieldOfView = 0.001f;
  float m_MaxFieldOfView = 179.0f;

 protected:
  void OnEnable() override;
  void LateUpdate() override;
  void OnDidApplyAnimationProperties() override;

 private:
  void Store(float& field, float value);

  int m_ScreenWidth = 0;
  int m_ScreenHeight = 0;
  bool m_IsDirty = false;
};

class CameraHFovAdaptor final : public CameraHFovBaseAdaptor {
 public:
  void OnFovChanged(float fov) override;
  engine::Camera* camera();

 private:
  engine::Ref<engine::Camera> m_Camera;
};

class VirtualCameraHFovAdaptor final : public CameraHFovBaseAdaptor {
 public:
  void OnFovChanged(float fov) override;
  engine::LensrigVirtualCamera* camera();

 private:
  engine::Ref<engine::LensrigVirtualCamera> m_Camera;
};

void RegisterCameraHFovAdaptorTypes();

}  // namespace vg::worldrender
