/*
 * Turns a horizontal field of view into the vertical number a camera takes and applies it to the
 * camera or virtual camera lens on the same node. Setters only mark the adaptor dirty; LateUpdate
 * looks at that mark and the remembered screen size and calls OnResolutionChanged. That computes
 * and clamps the number, then hands it to the subclass through OnFovChanged. Enabling and
 * animation changes skip the mark and recompute at once.
 */
#include "worldrender/cameras/CameraHFovAdaptor.h"

#include "engine/app/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/object/TypeRegistry.h"

namespace vg::worldrender {

float CameraHFovBaseAdaptor::VerticalFieldOfView(float horizontal, int width, int height) {
  // A zero width would divide by zero below, so without a usable size the horizontal angle is
  // passed through.
  if (width <= 0 || height <= 0) return horizontal;
  // The focal length links the two axes. For 90 degrees on 1920 x 1080 it is 50, the vertical
  // sensor is 56.25, and the result is about 58.7 degrees.
  const float focal = engine::Camera::FieldOfViewToFocalLength(horizontal, kHSensorSize);
  const float verticalSensor = kHSensorSize * static_cast<float>(height) / static_cast<float>(width);
  return engine::Camera::FocalLengthToFieldOfView(focal, verticalSensor);
}

void CameraHFovBaseAdaptor::Store(float& field, float value) {
  if (engine::Mathf::Approximately(field, value)) return;
  field = value;
  m_IsDirty = true;
}

void CameraHFovBaseAdaptor::OnResolutionChanged() {
  // Cleared before OnFovChanged runs, so a value set during that call marks the adaptor again and
  // is picked up by a later LateUpdate.
  m_IsDirty = false;
  m_ScreenWidth = engine::Screen::width();
  m_ScreenHeight = engine::Screen::height();
  const float vertical = VerticalFieldOfView(m_HorizontalFieldOfView, m_ScreenWidth, m_ScreenHeight);
  OnFovChanged(engine::Mathf::Clamp(vertical, m_MinFieldOfView, m_MaxFieldOfView));
}

void CameraHFovBaseAdaptor::OnEnable() { OnResolutionChanged(); }

void CameraHFovBaseAdaptor::OnDidApplyAnimationProperties() { OnResolutionChanged(); }

void CameraHFovBaseAdaptor::LateUpdate() {
  if (m_IsDirty || m_ScreenWidth != engine::Screen::width() || m_ScreenHeight != engine::Screen::height()) {
    OnResolutionChanged();
  }
}

engine::Camera* CameraHFovAdaptor::camera() {
  // A failed lookup is not remembered: while the reference is null, each call searches the node
  // again.
  if (m_Camera.Get() == nullptr) m_Camera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
  return m_Camera.Get();
}

void CameraHFovAdaptor::OnFovChanged(float fov) {
  engine::Camera* target = camera();
  if (target == nullptr) return;
  if (target->orthographic()) {
    target->SetOrthographicSize(fov);
  } else {
    target->SetFieldOfView(fov);
  }
}

engine::LensrigVirtualCamera* VirtualCameraHFovAdaptor::camera() {
  if (m_Camera.Get() == nullptr) {
    m_Camera = engine::Ref<engine::LensrigVirtualCamera>(GetComponent<engine::LensrigVirtualCamera>());
  }
  return m_Camera.Get();
}

void VirtualCameraHFovAdaptor::OnFovChanged(float fov) {
  engine::LensrigVirtualCamera* target = camera();
  if (target == nullptr) return;
  // The lens is copied, changed in one value and written back whole, so its other settings
  // survive.
  engine::LensSettings lens = target->m_Lens;
  if (lens.Orthographic) {
    lens.OrthographicSize = fov;
  } else {
    lens.FieldOfView = fov;
  }
  target->m_Lens = lens;
}

void RegisterCameraHFovAdaptorTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<CameraHFovBaseAdaptor, engine::Behaviour>("CameraHFovBaseAdaptor")
      .Field("m_HorizontalFieldOfView", &CameraHFovBaseAdaptor::m_HorizontalFieldOfView)
      .Field("m_MinFieldOfView", &CameraHFovBaseAdaptor::m_MinFieldOfView)
      .Field("m_MaxFieldOfView", &CameraHFovBaseAdaptor::m_MaxFieldOfView);
  // The subclasses add no fields of their own; the three values are registered once, on the base.
  types.Register<CameraHFovAdaptor, CameraHFovBaseAdaptor>("CameraHFovAdaptor");
  types.Register<VirtualCameraHFovAdaptor, CameraHFovBaseAdaptor>("VirtualCameraHFovAdaptor");
}

}  // namespace vg::worldrender
