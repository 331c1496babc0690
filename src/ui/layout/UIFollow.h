#pragma once
// A HUD element that follows a point of the 3D scene or another UI element: once a frame, just
// before the canvases render (driven by UIFollowTracker), it projects the followed point through
// the rendering camera into its parent's rectangle, moves towards it by `Interval` of the
// remaining distance and scales itself by the camera distance.
//
// The point is a target transform's position (Transform mode) or a fixed world position
// (Position mode). A target under a canvas is a UI target: its canvas's render camera projects
// it, its offset is added in the parent's rectangle and it does not scale by distance. The
// projection is worked out again only while the follower is dirty (a property changed, it
// registered, an animation wrote into it) or its target or camera moved; once the element is
// within 0.01 of the point it stays put until something changes.
//
// Tracked exactly while it is enabled and has a rect-transform parent and a canvas at or above
// it; it registers with the nearest UIFollowSorter at or above it. Main thread only.

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::ui {

class UIFollowPass;
class UIFollowSorter;

class UIFollow final : public engine::UIBehaviour {
 public:
  enum class UIFollowMode : int { Transform = 0, Position = 1 };
  // Below this squared distance to its point the element counts as arrived.
  static constexpr float MINEST_DISTANCE = 0.0001f;

  // Each setter stores a value that differs (exactly) and marks the follower dirty.
  UIFollowMode Mode() const { return m_Mode; }
  void SetMode(UIFollowMode mode);
  // Setting a target also switches to Transform mode.
  engine::Scenode* Target() const { return m_Target.Get(); }
  void SetTarget(engine::Scenode* target);
  // Setting a position also switches to Position mode.
  engine::Vector3 Position() const { return m_Position; }
  void SetPosition(engine::Vector3 position);
  void SetPositionWithFloat(float x, float y, float z) { SetPosition(engine::Vector3(x, y, z)); }
  // The stored camera while it is alive, active and enabled; else the main camera, when there is
  // one (which is then stored); else the stored one.
  engine::Camera* Camera();
  void SetCamera(engine::Camera* camera);
  // The share of the remaining distance covered per frame (used clamped to 0..1; 1 snaps).
  float Interval() const { return m_Interval; }
  void SetInterval(float interval);
  bool ScaleByDistance() const { return m_ScaleByDistance; }
  void SetScaleByDistance(bool value);
  bool ScaleWithTarget() const { return m_ScaleWithTarget; }
  void SetScaleWithTarget(bool value);
  float Scale() const { return m_Scale; }
  void SetScale(float scale);
  // From the followed point: in screen directions for a scene target, in the parent's
  // rectangle for a UI target.
  engine::Vector2 Offset() const { return m_Offset; }
  void SetOffset(engine::Vector2 offset);
  // The sorter's first key.
  int SortingOrder() const { return m_SortingOrder; }
  void SetSortingOrder(int order);
  // While on, the element's canvas (the nearest at or above it) overrides sorting with
  // CanvasSortingOrder.
  bool OverrideSorting() const { return m_OverrideSorting; }
  void SetOverrideSorting(bool value);
  int CanvasSortingOrder() const { return m_CanvasSortingOrder; }
  void SetCanvasSortingOrder(int order);

  // Signed distance of the followed point along the camera's forward axis (its world z without
  // a camera), as of the last recomputation.
  float Distance() const { return m_Distance; }
  // True in a frame in which the point was worked out again.
  bool HasChanged() const { return m_HasChanged; }

  // Placed at anchored position (0, 0) instead of at the followed point.
  bool ForceZero = false;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTransformParentChanged() override;
  void OnDidApplyAnimationProperties() override { m_IsDirty = true; }

 private:
  friend class UIFollowTracker;
  friend class UIFollowSorter;
  friend void RegisterFollowTypes();

  // Takes the parent and canvas again and joins (or leaves) the tracker and the sorter.
  void Register();
  void Unregister();
  // Joins the nearest sorter at or above the element, leaving a different one first.
  void JoinSorter();
  void ApplySortingOverride();
  // One frame's placement, with the cameras of the pass.
  void Place(UIFollowPass& pass);
  bool SomethingMoved(const engine::Scenode* target, const engine::Camera* camera) const;
  void RecordCamera(const engine::Camera* camera);
  float DistanceTo(const engine::Camera* camera, engine::Vector3 point) const;

  UIFollowMode m_Mode = UIFollowMode::Transform;
  engine::Ref<engine::Scenode> m_Target;
  engine::Vector3 m_Position;
  engine::Ref<engine::Camera> m_Camera;
  float m_Interval = 1.0f;
  bool m_ScaleByDistance = true;
  bool m_ScaleWithTarget = true;
  float m_Scale = 1.0f;
  float m_MinScale = 0.0f;
  float m_MaxScale = 1000.0f;
  engine::Vector2 m_Offset;
  int m_SortingOrder = 0;
  bool m_OverrideSorting = false;
  int m_CanvasSortingOrder = 0;

  engine::Ref<engine::RectTransform> m_RectTransform;
  engine::Ref<engine::RectTransform> m_Parent;
  engine::Ref<engine::Canvas> m_Canvas;
  engine::Ref<UIFollowSorter> m_Sorter;
  bool m_IsDirty = false;
  bool m_IsLocalPointValid = false;
  engine::Vector2 m_LocalPoint;
  float m_LocalScale = 1.0f;
  std::int64_t m_CurrentFrame = -1;
  // What the last recomputation was made from.
  engine::Vector3 m_CachedTargetPosition;
  engine::Vector3 m_CachedTargetScale = engine::Vector3::one;
  engine::Vector3 m_CachedCameraPosition;
  engine::Quaternion m_CachedCameraRotation = engine::Quaternion::identity;
  bool m_CachedOrthographic = false;
  float m_CachedFovOrSize = 0.0f;
  engine::Vector3 m_CachedLocalScale = engine::Vector3::one;
  float m_Distance = 0.0f;
  bool m_HasChanged = false;
};

}  // namespace vg::ui
