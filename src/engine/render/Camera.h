#pragma once
// A camera: projection (perspective or orthographic), the point and ray conversions between
// world, viewport and screen, its frustum and culling mask, the target it renders to, and its
// place in the frame's rendering (depth order, overlay stacks, clear flags).
//
// Coordinates: viewport (0,0) is the lower-left and (1,1) the upper-right of the camera's rect;
// screen points are pixels from the lower-left of the target. The z of a converted point is its
// distance in front of the camera, along its forward axis, in world units.
//
// The view, projection and view-projection matrices, the pixel rect and the frustum planes are
// worked out once and kept until the camera's node moves (its pose count), a projection setting
// changes (each setter below counts), or the size of what it draws into changes (the screen's or
// the target texture's, compared at each use).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"

namespace vg::engine {

class Camera;

// A camera's conversions with its matrices taken once (Camera::TakeProjection): for a pass that
// converts many points while nothing moves, as the UI's followers do just before the canvases
// render. The same maths as the camera's own conversions; a copy keeps the camera as it was
// taken and never looks at it again.
class CameraProjection {
 public:
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ViewportPointToRay(Vector3 viewport) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  const Rect& pixelRect() const { return m_Pixels; }

  // World to viewport or screen. Four sums per point: clip x, y and w (the rows of the view-projection that are used) and
  // the eye depth (the view's third row, negated), column by column so that the four run side
  // by side; one division; the viewport's or the pixel rect's scale and offset folded into one
  // multiply-add per axis.
  struct Projector {
    Projector() = default;
    Projector(const Matrix4x4& view, const Matrix4x4& clip, float offsetX, float scaleX, float offsetY,
              float scaleY);
    Vector3 operator()(Vector3 p) const {
      float sum[4];
      for (int k = 0; k < 4; ++k) {
        sum[k] = column[0][k] * p.x + column[1][k] * p.y + column[2][k] * p.z + column[3][k];
      }
      // A point in the camera's plane lands in the middle.
      const float inverseW = sum[2] != 0.0f ? 1.0f / sum[2] : 0.0f;
      return {offsetX + scaleX * (sum[0] * inverseW), offsetY + scaleY * (sum[1] * inverseW), sum[3]};
    }
    float column[4][4] = {};
    float offsetX = 0, scaleX = 0, offsetY = 0, scaleY = 0;
  };

 private:
  friend class Camera;
  Projector m_ToScreen;
  Projector m_ToViewport;
  Matrix4x4 m_Projection;
  Matrix4x4 m_InverseProjection;
  Matrix4x4 m_CameraToWorld;
  Rect m_Pixels;
  float m_Near = 0.3f;
  float m_Far = 1000.0f;
};

enum class CameraType { Game = 1, SceneView = 2, Preview = 4, VR = 8, Reflection = 16 };
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
// Base cameras render on their own; overlay cameras only as part of a base camera's stack.
enum class CameraRenderType { Base, Overlay };
// The textures of the scene a camera asks the pipeline to make beside its picture (flags).
enum class DepthTextureMode { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };

class Camera final : public Component {
 public:
  Camera();

  // The first enabled camera whose node is tagged "MainCamera"; null when there is none.
  static Camera* main();
  // Enabled cameras on active nodes, in creation order.
  static std::vector<Camera*> allCameras();
  static int allCamerasCount();
  // The camera being rendered right now (during begin-camera-rendering and its passes).
  static Camera* current();
  // A physical camera's lens: the field of view (degrees) that a focal length gives on a sensor
  // of the given size (both in the same unit, millimetres by custom), and back.
  static float FocalLengthToFieldOfView(float focalLength, float sensorSize);
  static float FieldOfViewToFocalLength(float fieldOfView, float sensorSize);

  bool enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled) { m_Enabled = enabled; }
  bool isActiveAndEnabled() const;

  CameraType cameraType() const { return m_Type; }
  void SetCameraType(CameraType type) { m_Type = type; }
  CameraRenderType renderType() const { return m_RenderType; }
  void SetRenderType(CameraRenderType type) { m_RenderType = type; }
  // Overlay cameras drawn after this base camera, in order.
  const std::vector<Ref<Camera>>& cameraStack() const { return m_Stack; }
  std::vector<Ref<Camera>>& cameraStack() { return m_Stack; }

  // Projection.
  bool orthographic() const { return m_Orthographic; }
  void SetOrthographic(bool value) { Set(m_Orthographic, value); }
  float orthographicSize() const { return m_OrthographicSize; }
  void SetOrthographicSize(float size) { Set(m_OrthographicSize, size); }
  // Vertical, in degrees (clamped to 1e-5..179).
  float fieldOfView() const { return m_FieldOfView; }
  void SetFieldOfView(float degrees);
  float nearClipPlane() const { return m_Near; }
  void SetNearClipPlane(float value) { Set(m_Near, value); }
  float farClipPlane() const { return m_Far; }
  void SetFarClipPlane(float value) { Set(m_Far, value); }
  // Width over height of the pixel rect, unless set.
  float aspect() const;
  void SetAspect(float aspect) { Set(m_Aspect, aspect); }
  void ResetAspect() { Set(m_Aspect, 0.0f); }

  // Where on the target the camera draws: normalised, and in pixels.
  const Rect& rect() const { return m_Rect; }
  void SetRect(const Rect& rect) { Set(m_Rect, rect); }
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // Renders into this texture instead of the screen.
  const Ref<RenderTexture>& targetTexture() const { return m_Target; }
  void SetTargetTexture(Ref<RenderTexture> target) {
    m_Target = std::move(target);
    ++m_SettingsVersion;
  }

  float depth() const { return m_Depth; }
  void SetDepth(float depth) { m_Depth = depth; }
  // Layers this camera draws, one bit per layer (all by default).
  int cullingMask() const { return m_CullingMask; }
  void SetCullingMask(int mask) { m_CullingMask = mask; }
  bool CullsLayer(int layer) const { return layer >= 0 && layer < 32 && (m_CullingMask & (1 << layer)) != 0; }
  CameraClearFlags clearFlags() const { return m_ClearFlags; }
  void SetClearFlags(CameraClearFlags flags) { m_ClearFlags = flags; }
  const Color& backgroundColor() const { return m_Background; }
  void SetBackgroundColor(const Color& color) { m_Background = color; }
  bool allowHDR() const { return m_AllowHDR; }
  void SetAllowHDR(bool value) { m_AllowHDR = value; }
  bool useOcclusionCulling() const { return m_UseOcclusionCulling; }
  void SetUseOcclusionCulling(bool value) { m_UseOcclusionCulling = value; }
  // The index of the pipeline asset's renderer this camera uses (-1: the default one).
  int rendererIndex() const { return m_RendererIndex; }
  void SetRendererIndex(int index) { m_RendererIndex = index; }
  DepthTextureMode depthTextureMode() const { return m_DepthTextureMode; }
  void SetDepthTextureMode(DepthTextureMode mode) { m_DepthTextureMode = mode; }

  // Matrices. Custom ones replace the computed ones until reset.
  Matrix4x4 worldToCameraMatrix() const { return Projection().view; }
  void SetWorldToCameraMatrix(const Matrix4x4& m);
  void ResetWorldToCameraMatrix() { Set(m_CustomView, false); }
  Matrix4x4 projectionMatrix() const { return Projection().projection; }
  void SetProjectionMatrix(const Matrix4x4& m);
  void ResetProjectionMatrix() { Set(m_CustomProjection, false); }
  Matrix4x4 cameraToWorldMatrix() const { return Projection().cameraToWorld; }
  Matrix4x4 worldToProjectionMatrix() const { return Projection().viewProjection; }

  // Conversions.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  Ray ViewportPointToRay(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector3 screen) const;

  // World-to-screen of many points at once (the same maths, one matrix set-up).
  void WorldToScreenPoints(const Vector3* world, Vector3* screen, std::size_t count) const;
  // The conversions with the matrices as they are now, for a pass of many.
  CameraProjection TakeProjection() const;

  std::array<Plane, 6> frustumPlanes() const { return Projection().planes; }

 protected:
  void DestroyNow() override;

 private:
  // Everything worked out from the pose, the settings and the size drawn into, with what it was
  // worked out from.
  struct Projected {
    const Scenode* node = nullptr;
    std::uint64_t poseVersion = 0;
    std::uint64_t settingsVersion = 0;
    int targetWidth = -1;
    int targetHeight = -1;
    Matrix4x4 view;
    Matrix4x4 projection;
    Matrix4x4 viewProjection;
    Matrix4x4 inverseProjection;
    Matrix4x4 cameraToWorld;
    Rect pixels;
    std::array<Plane, 6> planes;
  };

  void AttachedToNode() override;
  template <class T>
  void Set(T& field, const T& value) {
    field = value;
    ++m_SettingsVersion;
  }
  // The kept matrices, worked out again first when anything they come from has changed.
  const Projected& Projection() const;
  void Recompute(Projected& p) const;
  Matrix4x4 ComputedView() const;
  Matrix4x4 ComputedProjection(float aspect) const;
  float AspectOf(const Rect& pixels) const;

  bool m_Enabled = true;
  CameraType m_Type = CameraType::Game;
  CameraRenderType m_RenderType = CameraRenderType::Base;
  std::vector<Ref<Camera>> m_Stack;
  bool m_Orthographic = false;
  float m_OrthographicSize = 5.0f;
  float m_FieldOfView = 60.0f;
  float m_Near = 0.3f;
  float m_Far = 1000.0f;
  float m_Aspect = 0.0f;
  Rect m_Rect{0, 0, 1, 1};
  Ref<RenderTexture> m_Target;
  float m_Depth = 0.0f;
  int m_CullingMask = -1;
  CameraClearFlags m_ClearFlags = CameraClearFlags::Skybox;
  Color m_Background{0.19f, 0.30f, 0.47f, 0.0f};
  bool m_AllowHDR = true;
  bool m_UseOcclusionCulling = true;
  int m_RendererIndex = -1;
  DepthTextureMode m_DepthTextureMode = DepthTextureMode::None;
  bool m_CustomView = false;
  bool m_CustomProjection = false;
  Matrix4x4 m_View = Matrix4x4::identity;
  Matrix4x4 m_Projection = Matrix4x4::identity;
  // Counts every change of a setting the matrices depend on; 0 is never a kept count.
  std::uint64_t m_SettingsVersion = 1;
  mutable Projected m_Projected;
};

}  // namespace vg::engine
