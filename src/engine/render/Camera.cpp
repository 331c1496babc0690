#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/loop/Application.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

Camera::Camera() = default;

void Camera::AttachedToNode() { RenderWorld::Current().AddCamera(this); }

void Camera::DestroyNow() {
  if (RenderWorld* world = RenderWorld::Find()) world->RemoveCamera(this);
  Component::DestroyNow();
}

Camera* Camera::main() {
  RenderWorld* world = RenderWorld::Find();
  if (world == nullptr) return nullptr;
  for (Camera* camera : world->cameras()) {
    if (camera->isActiveAndEnabled() && camera->node()->CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  if (RenderWorld* world = RenderWorld::Find()) {
    for (Camera* camera : world->cameras()) {
      if (camera->isActiveAndEnabled()) out.push_back(camera);
    }
  }
  return out;
}

int Camera::allCamerasCount() { return static_cast<int>(allCameras().size()); }

float Camera::FocalLengthToFieldOfView(float focalLength, float sensorSize) {
  return 2.0f * std::atan(sensorSize / (2.0f * focalLength)) * Mathf::Rad2Deg;
}

float Camera::FieldOfViewToFocalLength(float fieldOfView, float sensorSize) {
  return sensorSize * 0.5f / std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
}

Camera* Camera::current() {
  RenderWorld* world = RenderWorld::Find();
  return world ? world->currentCamera() : nullptr;
}

bool Camera::isActiveAndEnabled() const {
  return m_Enabled && node() != nullptr && node()->activeInHierarchy() && !IsDestroyed();
}

void Camera::SetFieldOfView(float degrees) { m_FieldOfView = std::clamp(degrees, 1e-5f, 179.0f); }

float Camera::aspect() const {
  if (m_Aspect > 0.0f) return m_Aspect;
  const int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Rect Camera::pixelRect() const {
  float w, h;
  if (const RenderTexture* target = m_Target.Get()) {
    w = static_cast<float>(target->width());
    h = static_cast<float>(target->height());
  } else {
    w = static_cast<float>(Screen::width());
    h = static_cast<float>(Screen::height());
  }
  const float x0 = std::clamp(m_Rect.x, 0.0f, 1.0f), y0 = std::clamp(m_Rect.y, 0.0f, 1.0f);
  const float x1 = std::clamp(m_Rect.x + m_Rect.width, 0.0f, 1.0f);
  const float y1 = std::clamp(m_Rect.y + m_Rect.height, 0.0f, 1.0f);
  return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

Matrix4x4 Camera::ComputedView() const {
  // The inverse of the camera's position and rotation (scale does not apply), with Z flipped:
  // eye space looks down -Z.
  const Scenode* n = node();
  const Matrix4x4 cameraToWorld =
      n ? Matrix4x4::TRS(n->position(), n->rotation(), Vector3::one) : Matrix4x4::identity;
  Matrix4x4 flip = Matrix4x4::identity;
  flip.m22 = -1.0f;
  return flip * cameraToWorld.inverse();
}

Matrix4x4 Camera::worldToCameraMatrix() const { return m_CustomView ? m_View : ComputedView(); }

void Camera::SetWorldToCameraMatrix(const Matrix4x4& m) {
  m_View = m;
  m_CustomView = true;
}

Matrix4x4 Camera::projectionMatrix() const {
  if (m_CustomProjection) return m_Projection;
  const float a = aspect();
  if (m_Orthographic) {
    return Matrix4x4::Ortho(-m_OrthographicSize * a, m_OrthographicSize * a, -m_OrthographicSize,
                            m_OrthographicSize, m_Near, m_Far);
  }
  return Matrix4x4::Perspective(m_FieldOfView, a, m_Near, m_Far);
}

void Camera::SetProjectionMatrix(const Matrix4x4& m) {
  m_Projection = m;
  m_CustomProjection = true;
}

namespace {
struct Projector {
  Matrix4x4 view;
  Matrix4x4 viewProjection;
  Rect pixels;

  Vector3 ToViewport(Vector3 world) const {
    const Vector4 clip = viewProjection * Vector4(world, 1.0f);
    // Only the view's third row: the distance along the camera's forward axis.
    const float eyeDepth = -(view.m20 * world.x + view.m21 * world.y + view.m22 * world.z + view.m23);
    if (clip.w == 0.0f) return {0.5f, 0.5f, eyeDepth};
    return {(clip.x / clip.w + 1.0f) * 0.5f, (clip.y / clip.w + 1.0f) * 0.5f, eyeDepth};
  }
  Vector3 ToScreen(Vector3 world) const {
    const Vector3 v = ToViewport(world);
    return {pixels.x + v.x * pixels.width, pixels.y + v.y * pixels.height, v.z};
  }
};
}  // namespace

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Matrix4x4 view = worldToCameraMatrix();
  return Projector{view, projectionMatrix() * view, pixelRect()}.ToViewport(world);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Matrix4x4 view = worldToCameraMatrix();
  return Projector{view, projectionMatrix() * view, pixelRect()}.ToScreen(world);
}

void Camera::WorldToScreenPoints(const Vector3* world, Vector3* screen, std::size_t count) const {
  const Matrix4x4 view = worldToCameraMatrix();
  const Projector projector{view, projectionMatrix() * view, pixelRect()};
  for (std::size_t i = 0; i < count; ++i) screen[i] = projector.ToScreen(world[i]);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Matrix4x4 projection = projectionMatrix();
  // The clip-space depth of a point `viewport.z` in front of the camera.
  const Vector4 depthClip = projection * Vector4(0, 0, -viewport.z, 1);
  const float ndcZ = depthClip.w != 0.0f ? depthClip.z / depthClip.w : 0.0f;
  const Vector4 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f, ndcZ, 1.0f);
  Vector4 eye = projection.inverse() * ndc;
  if (eye.w != 0.0f) eye = eye / eye.w;
  return worldToCameraMatrix().inverse().MultiplyPoint3x4(Vector3(eye.x, eye.y, eye.z));
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  const Rect px = pixelRect();
  return {px.width != 0 ? (screen.x - px.x) / px.width : 0.0f,
          px.height != 0 ? (screen.y - px.y) / px.height : 0.0f, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  const Rect px = pixelRect();
  return {px.x + viewport.x * px.width, px.y + viewport.y * px.height, viewport.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  const Vector3 nearPoint = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, m_Near));
  const Vector3 farPoint = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, m_Far));
  return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

std::array<Plane, 6> Camera::frustumPlanes() const {
  return GeometryUtility::CalculateFrustumPlanes(worldToProjectionMatrix());
}

}  // namespace vg::engine
