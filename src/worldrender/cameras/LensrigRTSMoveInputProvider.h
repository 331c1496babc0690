#pragma once
// The input side of the strategy rig (LensrigRTSFreeLook): a one-finger or left-mouse drag moves
// the look point so that the grabbed ground point stays under the pointer, a pointer resting
// near a screen edge scrolls, and the ground plane with its bounds polygon clamps the look point.
//
// Each rig update calls Evaluate once; the displacement it leaves (MoveDelta, also the axis
// values 0, 1 and 2) is subtracted from the look point by the rig: directly while a drag runs,
// as inverted input of the rig's smoothed axes otherwise (edge scrolling).
//
// The bounds polygon lies in the plane's local coordinates (for the default horizontal plane
// local x is world x and local y is world z) with its inside on the right of every edge; a
// polygon given the other way round is reversed once when set, with a warning, so either
// winding bounds the same area.
//
//   auto& input = rig->InputProvider();
//   input.SetBoundsPoints({{-50, -50}, {-50, 50}, {50, 50}, {50, -50}});
//   Vector3 kept = input.Clamp(lookPoint);

#include <span>
#include <vector>

#include "engine/camerarig/AxisState.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/object/Object.h"
#include "engine/scene/Component.h"
#include "worldrender/cameras/LensrigRTSFrameStateUtility.h"

namespace vg::worldrender {

class ILensrigRTSMovableProvider;
class LensrigRTSFreeLook;

class LensrigRTSMoveInputProvider final : public engine::IInputAxisProvider {
 public:
  LensrigRTSMoveInputProvider();

  // A point on the ground plane and its normal (call UpdatePlane after changing them).
  engine::Vector3 m_Position = engine::Vector3::zero;
  engine::Vector3 m_Normal = engine::Vector3::up;
  // Lerp drag: the camera waits until the pointer is m_DragCheckValue (squared pixels) from the
  // press, then follows m_LerpPercentage of the remaining lag a frame while the squared lag
  // exceeds m_CameraMinFollowValue.
  bool m_UseLerp = false;
  float m_LerpPercentage = 0.3f;
  float m_DragCheckValue = 900.0f;
  float m_CameraMinFollowValue = 0.4f;
  // Edge scrolling allowed (the movable provider rewrites it every frame).
  bool m_Scrolling = true;
  // Edge margins as fractions of the screen: x top, y right, z bottom, w left.
  engine::Vector4 m_ScrollOffset{0.1f, 0.1f, 0.1f, 0.1f};
  float m_InitScrollMultiplier = 3.0f;
  float m_ScrollMultiplier = 3.0f;

  // Connects the rig: finds the movable provider on its node, sets up the plane and the bounds.
  void SetVirtualCamera(LensrigRTSFreeLook* vcam);
  LensrigRTSFreeLook* VirtualCamera() const;
  ILensrigRTSMovableProvider* MovableProvider() const;

  const std::vector<engine::Vector2>& boundsPoints() const { return m_BoundsPoints; }
  // Stores the polygon (reversed, with a warning, when it is wound with its inside on the left).
  void SetBoundsPoints(std::vector<engine::Vector2> points);

  void UpdatePlane();
  void UpdateBoundsVectors();
  const engine::Plane& plane() const { return m_Plane; }
  const engine::Matrix4x4& localToWorldMatrix() const { return m_LocalToWorldMatrix; }
  const engine::Matrix4x4& worldToLocalMatrix() const { return m_WorldToLocalMatrix; }

  // This frame's input step; true while a drag is in progress.
  bool Evaluate();
  // 0, 1, 2: this frame's displacement x, y, z; anything else 0.
  float GetAxisValue(int axis) override;
  engine::Vector3 MoveDelta() const { return m_MoveDelta; }
  LensrigInputType CurrentInput() const { return m_CurrentInput; }
  // Drops the input in progress.
  void InvalidCurInput() { m_CurrentInput = LensrigInputType::None; }

  // The ground point under a screen point (through the output camera of the brain that renders
  // the rig; zero without one), or along a ray (the last hit distance when the ray misses).
  engine::Vector3 GetWorldPosition(engine::Vector2 screenPoint);
  engine::Vector3 GetWorldPosition(const engine::Ray& ray);
  engine::Vector3 GetClosestPoint(engine::Vector3 point) const;

  void SetScrollMultiplier(float value) { m_ScrollMultiplier = value; }
  void SetScrollMultiplierToInitValue() { m_ScrollMultiplier = m_InitScrollMultiplier; }

  // The look point kept inside the polygon: onto the first edge it lies outside of.
  engine::Vector3 Clamp(engine::Vector3 position) const;
  // Outside the polygon, at most the rig's outer boundary offset from its closest boundary point,
  // on the plane.
  engine::Vector3 ClampWithSlideBack(engine::Vector3 position) const;
  bool IsPointInOriginalBounds(engine::Vector3 position) const;
  // The closest point of the polygon's boundary, on the plane.
  engine::Vector3 GetClosestPointOnInnerBounds(engine::Vector3 position) const;

  // True for fewer than 3 points; false when the point lies on the left of some edge.
  static bool IsPointInBounds(engine::Vector2 point, std::span<const engine::Vector2> bounds);
  // The closest point on the boundary (the earlier edge on a tie); (0, 0) for no points.
  static engine::Vector2 FindClosestBoundaryPoint(engine::Vector2 point, std::span<const engine::Vector2> bounds);

 private:
  engine::Vector2 LocalXY(engine::Vector3 world) const;
  engine::Vector3 LocalToWorld(engine::Vector2 local) const;
  bool ReadFrameState(FramePressState& state, engine::Vector2& pointer);
  void StepDrag(FramePressState state, engine::Vector2 pointer);
  void StepEdgeScroll(engine::Vector2 pointer);

  std::vector<engine::Vector2> m_BoundsPoints;
  engine::Ref<engine::Object> m_VirtualCamera;
  engine::Plane m_Plane;
  engine::Matrix4x4 m_LocalToWorldMatrix = engine::Matrix4x4::identity;
  engine::Matrix4x4 m_WorldToLocalMatrix = engine::Matrix4x4::identity;
  std::vector<engine::Vector3> m_CachedVectors;
  engine::Ref<engine::Component> m_MovableProviderComponent;
  ILensrigRTSMovableProvider* m_MovableProvider = nullptr;  // valid while the component lives

  LensrigInputType m_CurrentInput = LensrigInputType::None;
  int m_FingerId = -1;
  int m_LastTouchCount = 0;
  engine::Vector2 m_CachedPosition{0, 0};
  engine::Vector3 m_WorldPosition = engine::Vector3::zero;
  float m_LastDistance = 10.0f;
  engine::Vector3 m_MoveDelta = engine::Vector3::zero;
  engine::Vector2 m_CachedMouseStartPosition{0, 0};
  engine::Vector2 m_CachedMouseLerpPosition{0, 0};
  bool m_DragActivated = false;
};

}  // namespace vg::worldrender
