/*
 * Works out a camera's matrices, pixel rect and frustum planes on demand and converts points and
 * rays with them. Projection is the gate: it compares what the kept results came from with the
 * present state and calls Recompute when something differs, and the conversions read from what it
 * returns. The results sit in a mutable member, so even const calls may write to the camera.
 * CameraProjection runs the same helper functions on copied matrices. A camera is listed in the
 * RenderWorld from its attachment to a node until DestroyNow, and the static lookups walk that
 * list.
 */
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
  // Find rather than Current, so that a camera can still be destroyed when there is no render
  // world.
  if (RenderWorld* world = RenderWorld::Find()) world->RemoveCamera(this);
  Component::DestroyNow();
}

Camera* Camera::main() {
  RenderWorld* world = RenderWorld::Find();
  if (world == nullptr) return nullptr;
  for (Camera* camera : world->cameras()) {
    // The activity test comes first because it also establishes that the node is not null.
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

// Builds the whole list to count it; a caller that needs both should take the size of allCameras.
int Camera::allCamerasCount() { return static_cast<int>(allCameras().size()); }

// Half the sensor over the focal length is the tangent of half the angle: a focal length of 50 on
// a sensor of 24 gives 2 * atan(0.24), about 27 degrees.
float Camera::FocalLengthToFieldOfView(float focalLength, float sensorSize) {
  return 2.0f * std::atan(sensorSize / (2.0f * focalLength)) * Mathf::Rad2Deg;
}

// The inverse of the above: 90 degrees on a sensor of 24 gives 12 / tan(45), which is 12.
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

// The limits keep the angle off 0 and 180 degrees, where a perspective projection breaks down.
void Camera::SetFieldOfView(float degrees) { Set(m_FieldOfView, std::clamp(degrees, 1e-5f, 179.0f)); }

float Camera::aspect() const { return AspectOf(pixelRect()); }

// Takes the rect as an argument because Recompute calls it while the kept results are half filled;
// asking for pixelRect there would go back into Projection. Sides are rounded to whole pixels
// first, so 959.5 by 1080 counts as 960 by 1080. A rect with no height gives 1.
float Camera::AspectOf(const Rect& pixels) const {
  if (m_Aspect > 0.0f) return m_Aspect;
  const int h = static_cast<int>(std::lround(pixels.height));
  return h > 0 ? static_cast<float>(std::lround(pixels.width)) / static_cast<float>(h) : 1.0f;
}

Rect Camera::pixelRect() const { return Projection().pixels; }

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
  // A point 5 units ahead of the camera has z 5 in the camera's own space and -5 in eye space.
  return flip * cameraToWorld.inverse();
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4& m) {
  m_View = m;
  m_CustomView = true;
  ++m_SettingsVersion;
}

// The orthographic size is half the height: size 5 with aspect 2 spans -10 to 10 across and -5 to
// 5 upward.
Matrix4x4 Camera::ComputedProjection(float a) const {
  if (m_Orthographic) {
    return Matrix4x4::Ortho(-m_OrthographicSize * a, m_OrthographicSize * a, -m_OrthographicSize,
                            m_OrthographicSize, m_Near, m_Far);
  }
  return Matrix4x4::Perspective(m_FieldOfView, a, m_Near, m_Far);
}

void Camera::SetProjectionMatrix(const Matrix4x4& m) {
  m_Projection = m;
  m_CustomProjection = true;
  ++m_SettingsVersion;
}

// The returned reference is to the camera's own storage, so a later call after a change overwrites
// what it shows. Copy the values to keep them, as TakeProjection does.
const Camera::Projected& Camera::Projection() const {
  // The size drawn into is asked for each time: the screen and the target report no changes.
  int width, height;
  // A target that is unset or no longer alive falls back to the screen's size.
  if (const RenderTexture* target = m_Target.Get()) {
    width = target->width();
    height = target->height();
  } else {
    width = Screen::width();
    height = Screen::height();
  }
  const Scenode* n = node();
  const std::uint64_t pose = n ? n->poseVersion() : 0;
  Projected& p = m_Projected;
  // The node is compared along with its pose count, since two different nodes can have the same
  // count.
  if (p.settingsVersion != m_SettingsVersion || p.node != n || p.poseVersion != pose ||
      p.targetWidth != width || p.targetHeight != height) {
    p.node = n;
    p.poseVersion = pose;
    p.settingsVersion = m_SettingsVersion;
    p.targetWidth = width;
    p.targetHeight = height;
    Recompute(p);
  }
  return p;
}

void Camera::Recompute(Projected& p) const {
  const float w = static_cast<float>(p.targetWidth), h = static_cast<float>(p.targetHeight);
  // The edges are clamped, not the size, so the part off the target is cut away: x -0.25 with
  // width 0.5 leaves 0 to 0.25, which is 200 pixels of an 800 pixel target.
  const float x0 = std::clamp(m_Rect.x, 0.0f, 1.0f), y0 = std::clamp(m_Rect.y, 0.0f, 1.0f);
  const float x1 = std::clamp(m_Rect.x + m_Rect.width, 0.0f, 1.0f);
  const float y1 = std::clamp(m_Rect.y + m_Rect.height, 0.0f, 1.0f);
  p.pixels = {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
  p.view = m_CustomView ? m_View : ComputedView();
  // The pixel rect has to be ready by now, as the computed projection takes its aspect from it.
  p.projection = m_CustomProjection ? m_Projection : ComputedProjection(AspectOf(p.pixels));
  p.viewProjection = p.projection * p.view;
  p.inverseProjection = p.projection.inverse();
  // Inverted from the view actually in use, so a custom view is honoured and the Z flip is undone
  // on the way back to world space.
  p.cameraToWorld = p.view.inverse();
  p.planes = GeometryUtility::CalculateFrustumPlanes(p.viewProjection);
}

// Each entry holds one matrix column cut down to clip x, y, w and the negated eye z. Clip z is
// left out because the result reports distance in front of the camera, and the negation makes that
// distance positive ahead.
CameraProjection::Projector::Projector(const Matrix4x4& view, const Matrix4x4& clip, float offsetX, float scaleX,
                                       float offsetY, float scaleY)
    : column{{clip.m00, clip.m10, clip.m30, -view.m20},
             {clip.m01, clip.m11, clip.m31, -view.m21},
             {clip.m02, clip.m12, clip.m32, -view.m22},
             {clip.m03, clip.m13, clip.m33, -view.m23}},
      offsetX(offsetX), scaleX(scaleX), offsetY(offsetY), scaleY(scaleY) {}

namespace {
using Projector = CameraProjection::Projector;
// Maps -1..1 to 0..1: -1 gives 0.5 - 0.5 = 0 and 1 gives 1.
Projector ToViewport(const Matrix4x4& view, const Matrix4x4& clip) {
  return Projector(view, clip, 0.5f, 0.5f, 0.5f, 0.5f);
}
// The same mapping onto pixels: a rect at x 100 with width 800 has offset 500 and scale 400, so -1
// lands on 100 and 1 on 900.
Projector ToScreen(const Matrix4x4& view, const Matrix4x4& clip, const Rect& pixels) {
  const float halfWidth = pixels.width * 0.5f, halfHeight = pixels.height * 0.5f;
  return Projector(view, clip, pixels.x + halfWidth, halfWidth, pixels.y + halfHeight, halfHeight);
}

// Viewport to world through the projection's inverse, at `viewport.z` in front of the camera.
Vector3 ViewportToWorld(const Matrix4x4& projection, const Matrix4x4& inverseProjection,
                        const Matrix4x4& cameraToWorld, Vector3 viewport) {
  // The clip-space depth of a point `viewport.z` in front of the camera.
  const Vector4 depthClip = projection * Vector4(0, 0, -viewport.z, 1);
  // With a perspective projection w is zero at distance zero; the depth then becomes 0 instead of
  // a division by zero.
  const float ndcZ = depthClip.w != 0.0f ? depthClip.z / depthClip.w : 0.0f;
  // Undoes the viewport mapping: 0.75 becomes 0.5.
  const Vector4 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f, ndcZ, 1.0f);
  Vector4 eye = inverseProjection * ndc;
  if (eye.w != 0.0f) eye = eye / eye.w;
  return cameraToWorld.MultiplyPoint3x4(Vector3(eye.x, eye.y, eye.z));
}

// An empty rect gives 0 on that axis rather than dividing by zero; z passes through as the
// distance.
Vector3 ScreenToViewport(const Rect& px, Vector3 screen) {
  return {px.width != 0 ? (screen.x - px.x) / px.width : 0.0f,
          px.height != 0 ? (screen.y - px.y) / px.height : 0.0f, screen.z};
}
}  // namespace

Vector3 CameraProjection::WorldToScreenPoint(Vector3 world) const { return m_ToScreen(world); }
Vector3 CameraProjection::WorldToViewportPoint(Vector3 world) const { return m_ToViewport(world); }

Vector3 CameraProjection::ViewportToWorldPoint(Vector3 viewport) const {
  return ViewportToWorld(m_Projection, m_InverseProjection, m_CameraToWorld, viewport);
}

Ray CameraProjection::ViewportPointToRay(Vector3 viewport) const {
  const Vector3 nearPoint = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, m_Near));
  const Vector3 farPoint = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, m_Far));
  // Joining two points at one viewport position serves both projections: perspective rays spread
  // out, orthographic ones run parallel. The z passed in is ignored.
  return Ray(nearPoint, farPoint - nearPoint);
}

Ray CameraProjection::ScreenPointToRay(Vector3 screen) const {
  return ViewportPointToRay(ScreenToViewport(m_Pixels, screen));
}

CameraProjection Camera::TakeProjection() const {
  const Projected& p = Projection();
  CameraProjection taken;
  taken.m_ToScreen = ToScreen(p.view, p.viewProjection, p.pixels);
  taken.m_ToViewport = ToViewport(p.view, p.viewProjection);
  taken.m_Projection = p.projection;
  taken.m_InverseProjection = p.inverseProjection;
  taken.m_CameraToWorld = p.cameraToWorld;
  taken.m_Pixels = p.pixels;
  taken.m_Near = m_Near;
  taken.m_Far = m_Far;
  return taken;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Projected& p = Projection();
  return ToViewport(p.view, p.viewProjection)(world);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Projected& p = Projection();
  return ToScreen(p.view, p.viewProjection, p.pixels)(world);
}

// The projector is set up once, before the loop. Each point is passed by value, so world and
// screen may be the same array.
void Camera::WorldToScreenPoints(const Vector3* world, Vector3* screen, std::size_t count) const {
  const Projected& p = Projection();
  const Projector project = ToScreen(p.view, p.viewProjection, p.pixels);
  for (std::size_t i = 0; i < count; ++i) screen[i] = project(world[i]);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Projected& p = Projection();
  return ViewportToWorld(p.projection, p.inverseProjection, p.cameraToWorld, viewport);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  return ScreenToViewport(pixelRect(), screen);
}

// Reverses ScreenToViewportPoint: 0.25 in a rect at x 100 with width 800 gives pixel 300.
Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  const Rect px = pixelRect();
  return {px.x + viewport.x * px.width, px.y + viewport.y * px.height, viewport.z};
}

// The screen point's z must hold the wanted distance in front of the camera, since it is carried
// through both steps.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// The ray starts on the near plane, not at the camera's position, so anything nearer than that
// lies behind its origin.
Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  const Vector3 nearPoint = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, m_Near));
  const Vector3 farPoint = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, m_Far));
  return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace vg::engine
