/*
 * Converts pointer input into a world-space move delta and keeps positions within a polygon on the
 * ground plane. Evaluate clears m_MoveDelta, reads the press state, lets a movable provider veto
 * it, then has StepDrag and StepEdgeScroll fill the delta; the rig subtracts it directly or its
 * axes fetch it through GetAxisValue. m_CurrentInput carries a drag across frames from press to
 * release. Bounds are tested in the plane's local 2D space, reached through the matrices of
 * UpdatePlane. The edge vectors must be rebuilt when the points change, because Clamp indexes both
 * arrays together.
 */
#include "worldrender/cameras/LensrigRTSMoveInputProvider.h"

#include <algorithm>
#include <string>

#include "engine/loop/Application.h"
#include "engine/app/Screen.h"
#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigCore.h"
#include "engine/input/Input.h"
#include "engine/log/Logger.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "worldrender/cameras/ILensrigRTSMovableProvider.h"
#include "worldrender/cameras/LensrigRTSFreeLook.h"
#include "worldrender/cameras/PolygonWinding.h"

namespace vg::worldrender {

using engine::Input;
using engine::Mathf;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Ray;
using engine::Vector2;
using engine::Vector3;

namespace {

// Pointer moves below this (squared, screen pixels) do not move the camera.
constexpr float kMinPointerMoveSqr = 0.0001f * 0.0001f;

// For a = (0, 0), b = (10, 0) and point (4, 3), t is 40 / 100 = 0.4 and the result is (4, 0).
// Points beyond an end give that end. Segments shorter than 0.01 return a, which avoids dividing
// by almost zero.
Vector2 ClosestOnSegment(Vector2 point, Vector2 a, Vector2 b) {
  const Vector2 e = b - a;
  const float lengthSqr = e.sqrMagnitude();
  if (lengthSqr < 0.0001f) return a;
  const float t = Mathf::Clamp01(Vector2::Dot(point - a, e) / lengthSqr);
  return a + e * t;
}

}  // namespace

LensrigRTSMoveInputProvider::LensrigRTSMoveInputProvider() { UpdatePlane(); }

void LensrigRTSMoveInputProvider::SetVirtualCamera(LensrigRTSFreeLook* vcam) {
  m_VirtualCamera = engine::Ref<engine::Object>(vcam);
  m_MovableProviderComponent = nullptr;
  m_MovableProvider = nullptr;
  if (vcam != nullptr && vcam->node() != nullptr) {
    if (auto* provider = vcam->node()->GetComponent<ILensrigRTSMovableProvider>()) {
      // The interface pointer cannot tell whether its component still lives, so a reference to the
      // component is kept beside it and MovableProvider checks that first.
      m_MovableProvider = provider;
      m_MovableProviderComponent = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(provider));
    }
  }
  UpdatePlane();
  UpdateBoundsVectors();
}

LensrigRTSFreeLook* LensrigRTSMoveInputProvider::VirtualCamera() const {
  // The cast is valid because SetVirtualCamera stores a LensrigRTSFreeLook in this reference.
  return static_cast<LensrigRTSFreeLook*>(m_VirtualCamera.Get());
}

ILensrigRTSMovableProvider* LensrigRTSMoveInputProvider::MovableProvider() const {
  return m_MovableProviderComponent.IsAlive() ? m_MovableProvider : nullptr;
}

void LensrigRTSMoveInputProvider::SetBoundsPoints(std::vector<Vector2> points) {
  if (points.size() >= 3 && TwiceSignedArea(points) > 0.0f) {
    // The clamps keep the inside on the right of every edge; the other winding would count the
    // inside as outside and pull the camera onto an edge.
    engine::Debug::LogWarning("[LensrigRTSMoveInputProvider] the bounds polygon of " +
                                  std::to_string(points.size()) +
                                  " points is wound with its inside on the left; using it reversed",
                              VirtualCamera());
    std::reverse(points.begin(), points.end());
  }
  m_BoundsPoints = std::move(points);
  UpdateBoundsVectors();
}

void LensrigRTSMoveInputProvider::UpdatePlane() {
  m_Plane = engine::Plane(m_Normal, m_Position);
  // With an upward normal and the plane at the origin, the local point (3, 5) becomes the world
  // point (3, 0, 5): local x and y span the plane and local z is the offset from it.
  const Quaternion rotation =
      Quaternion::FromToRotation(Vector3::up, m_Normal) * Quaternion::FromToRotation(Vector3::up, Vector3::forward);
  m_LocalToWorldMatrix = Matrix4x4::TRS(m_Position, rotation, Vector3(1, 1, 1));
  m_WorldToLocalMatrix = Matrix4x4::Inverse(m_LocalToWorldMatrix);
}

void LensrigRTSMoveInputProvider::UpdateBoundsVectors() {
  m_CachedVectors.clear();
  const std::size_t n = m_BoundsPoints.size();
  // Fewer than three points leave the list empty, which Clamp and ClampWithSlideBack take as no
  // bounds. The modulo below closes the polygon with an edge from the last point to the first.
  if (n < 3) return;
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 e = m_BoundsPoints[(i + 1) % n] - m_BoundsPoints[i];
    m_CachedVectors.push_back(Vector3(e.x, e.y, 0.0f));
  }
}

bool LensrigRTSMoveInputProvider::ReadFrameState(FramePressState& state, Vector2& pointer) {
  const int touches = Input::touchCount();
  if (touches >= 1) {
    state = LensrigRTSFrameStateUtility::GetTouchFrameState(m_FingerId, pointer);
    if (touches >= 2) {
      // A second finger ends a running drag once with Released; after that the state stays
      // NotChanged while both fingers are down.
      state = m_CurrentInput == LensrigInputType::Legacy ? FramePressState::Released : FramePressState::NotChanged;
    } else if (state == FramePressState::NotChanged && m_LastTouchCount >= 2 &&
               m_CurrentInput == LensrigInputType::None) {
      // The finger left after a pinch: the drag anchors on it again.
      state = FramePressState::Pressed;
    }
  } else {
    state = LensrigRTSFrameStateUtility::GetMouseFrameState(0, pointer);
  }
  if (engine::HasAnyFlag(state, FramePressState::Pressed)) m_CurrentInput = LensrigInputType::Legacy;
  // Stored last, because the pinch test above needs the count of the previous frame.
  m_LastTouchCount = touches;
  return touches > 1;
}

void LensrigRTSMoveInputProvider::StepDrag(FramePressState state, Vector2 pointer) {
  if (engine::HasAnyFlag(state, FramePressState::Pressed)) {
    // The press frame only anchors: it remembers the ground point under the pointer and yields no
    // movement.
    m_CachedMouseStartPosition = pointer;
    m_CachedMouseLerpPosition = pointer;
    m_WorldPosition = GetWorldPosition(pointer);
    m_DragActivated = false;
  } else if (!m_UseLerp) {
    // The anchor stays fixed while the camera moves, so the delta is what is still missing to
    // bring the anchor back under the pointer, not the sum since the press. A pointer at rest
    // leaves the delta at zero.
    if ((pointer - m_CachedPosition).sqrMagnitude() > kMinPointerMoveSqr) {
      m_MoveDelta = GetWorldPosition(pointer) - m_WorldPosition;
    }
    m_CachedPosition = pointer;
  } else {
    // Both limits in this branch are compared with squared pixel distances: a limit of 25 would
    // mean 5 pixels. Once activated, the drag stays so until the next press.
    if (!m_DragActivated && (pointer - m_CachedMouseStartPosition).sqrMagnitude() > m_DragCheckValue) {
      m_DragActivated = true;
    }
    if (m_DragActivated) {
      const Vector2 lag = pointer - m_CachedMouseLerpPosition;
      if (lag.sqrMagnitude() > m_CameraMinFollowValue) {
        // Closes a fraction of the gap per call: with a lag of 20 pixels and a fraction of 0.25 it
        // advances 5, then 3.75 of the remaining 15.
        m_CachedMouseLerpPosition = m_CachedMouseLerpPosition + lag * Mathf::Clamp01(m_LerpPercentage);
        m_MoveDelta = GetWorldPosition(m_CachedMouseLerpPosition) - m_WorldPosition;
      }
    }
  }
  // Handled after the movement, so the last pointer move is still computed. A press and release in
  // one frame leaves no drag behind.
  if (engine::HasAnyFlag(state, FramePressState::Released)) m_CurrentInput = LensrigInputType::None;
}

void LensrigRTSMoveInputProvider::StepEdgeScroll(Vector2 pointer) {
  // At least 1, so a screen size of zero cannot cause a division by zero.
  const float width = static_cast<float>(std::max(1, engine::Screen::width()));
  const float height = static_cast<float>(std::max(1, engine::Screen::height()));
  const float u = Mathf::Clamp01(pointer.x / width);
  const float v = Mathf::Clamp01(pointer.y / height);
  const engine::Vector4 margin = m_ScrollOffset;  // x top, y right, z bottom, w left
  float dx = 0.0f;
  // The scroll grows with the depth inside the margin: with margins of 0.1, u = 0.04 gives -0.06
  // and u = 0.97 gives 0.07. As u and v are clamped, a pointer beyond the screen scrolls no faster
  // than one at its edge.
  if (u < margin.w) {
    dx = u - margin.w;
  } else if (u > 1.0f - margin.y) {
    dx = u - (1.0f - margin.y);
  }
  float dy = 0.0f;
  if (v < margin.z) {
    dy = v - margin.z;
  } else if (v > 1.0f - margin.x) {
    dy = v - (1.0f - margin.x);
  }
  if (dx == 0.0f && dy == 0.0f) return;
  const LensrigRTSFreeLook* vcam = VirtualCamera();
  const Quaternion rotation = vcam != nullptr && vcam->node() != nullptr ? vcam->node()->rotation() : Quaternion::identity;
  Vector3 scroll = (rotation * Vector3(dx, dy, 0.0f)) * m_ScrollMultiplier;
  const float normalSqr = m_Normal.sqrMagnitude();
  // Removes the part along the normal so that scrolling stays parallel to the plane: (1, -2, 3)
  // with normal (0, 1, 0) becomes (1, 0, 3).
  if (normalSqr > 0.0f) scroll = scroll - m_Normal * (Vector3::Dot(scroll, m_Normal) / normalSqr);
  // Negated to match the sign of a drag delta, which the rig subtracts from the look point.
  m_MoveDelta = Vector3::zero - scroll;
}

bool LensrigRTSMoveInputProvider::Evaluate() {
  // Cleared first, so a frame without input cannot repeat the delta of an earlier one.
  m_MoveDelta = Vector3::zero;
  Vector2 pointer(0, 0);
  LensrigRTSFreeLook* vcam = VirtualCamera();
  if (vcam != nullptr && vcam->Recentering() && vcam->m_RecenteringBlock) {
    m_CurrentInput = LensrigInputType::None;
    if (ILensrigRTSMovableProvider* provider = MovableProvider()) provider->SetClicked(false);
    return false;
  }
  FramePressState state = FramePressState::NotChanged;
  const bool severalTouches = ReadFrameState(state, pointer);
  const bool playing = engine::Application::isPlaying();
  if (playing) {
    // The veto comes before StepDrag, so a refused press neither anchors nor moves anything.
    if (ILensrigRTSMovableProvider* provider = MovableProvider(); provider != nullptr && !provider->IsMovable(state, pointer)) {
      m_CurrentInput = LensrigInputType::None;
    }
  }
  if (m_CurrentInput != LensrigInputType::None) StepDrag(state, pointer);
  if (m_CurrentInput == LensrigInputType::None && m_Scrolling && playing) StepEdgeScroll(pointer);
  // Several touches count as a drag even with a zero delta, so the rig does not take the start of
  // a pinch for a release and begin a slide back.
  if (severalTouches || m_CurrentInput != LensrigInputType::None) return true;
  return Input::GetMouseButton(0);
}

float LensrigRTSMoveInputProvider::GetAxisValue(int axis) {
  switch (axis) {
    case 0: return m_MoveDelta.x;
    case 1: return m_MoveDelta.y;
    case 2: return m_MoveDelta.z;
    default: return 0.0f;
  }
}

Vector3 LensrigRTSMoveInputProvider::GetWorldPosition(Vector2 screenPoint) {
  LensrigRTSFreeLook* vcam = VirtualCamera();
  engine::LensrigCore* core = engine::LensrigCore::Find();
  engine::LensrigBrain* brain = vcam != nullptr && core != nullptr ? core->FindPotentialTargetBrain(vcam) : nullptr;
  engine::Camera* camera = brain != nullptr ? brain->OutputCamera() : nullptr;
  // Without an output camera the result is the world origin, not an error.
  if (camera == nullptr) return Vector3::zero;
  return GetWorldPosition(camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f)));
}

Vector3 LensrigRTSMoveInputProvider::GetWorldPosition(const Ray& ray) {
  float enter = 0.0f;
  // A ray that misses the plane reuses the distance of the last hit, so a pointer above the
  // horizon still gives a finite point.
  if (m_Plane.Raycast(ray, enter)) m_LastDistance = enter;
  return ray.GetPoint(m_LastDistance);
}

Vector3 LensrigRTSMoveInputProvider::GetClosestPoint(Vector3 point) const { return m_Plane.ClosestPointOnPlane(point); }

Vector2 LensrigRTSMoveInputProvider::LocalXY(Vector3 world) const {
  const Vector3 local = m_WorldToLocalMatrix.MultiplyPoint3x4(world);
  // Dropping local z projects the point onto the plane, so whatever passes through here and
  // LocalToWorld ends up on it.
  return Vector2(local.x, local.y);
}

Vector3 LensrigRTSMoveInputProvider::LocalToWorld(Vector2 local) const {
  return m_LocalToWorldMatrix.MultiplyPoint3x4(Vector3(local.x, local.y, 0.0f));
}

Vector3 LensrigRTSMoveInputProvider::Clamp(Vector3 position) const {
  if (m_CachedVectors.size() < 3) return position;
  const Vector2 l = LocalXY(position);
  for (std::size_t i = 0; i < m_CachedVectors.size(); ++i) {
    const Vector2 a = m_BoundsPoints[i];
    const Vector2 e(m_CachedVectors[i].x, m_CachedVectors[i].y);
    // Positive means right of the edge, which is inside. For the edge (-50, -50) to (-50, 50) and
    // the point (-60, 0), cross is -10 * 100 = -1000 and the result is (-50, 0). The first failing
    // edge decides; a point on that edge maps to itself.
    const float cross = (l.x - a.x) * e.y - (l.y - a.y) * e.x;
    if (cross <= 0.0f) return LocalToWorld(ClosestOnSegment(l, a, a + e));
  }
  return position;
}

Vector3 LensrigRTSMoveInputProvider::ClampWithSlideBack(Vector3 position) const {
  if (m_CachedVectors.size() < 3) return position;
  Vector2 l = LocalXY(position);
  if (IsPointInBounds(l, m_BoundsPoints)) return position;
  const Vector2 closest = FindClosestBoundaryPoint(l, m_BoundsPoints);
  const Vector2 away = l - closest;
  const LensrigRTSFreeLook* vcam = VirtualCamera();
  const float offset = vcam != nullptr ? vcam->m_OuterBoundaryOffset : 2.0f;
  const float distance = away.magnitude();
  // With an offset of 2, a point 10 units outside is pulled back to 2 units from the boundary,
  // while one 1 unit outside keeps its place on the plane.
  if (distance > offset) {
    const Vector2 direction = distance > 1e-5f ? away * (1.0f / distance) : Vector2(0, 0);
    l = closest + direction * offset;
  }
  return LocalToWorld(l);
}

bool LensrigRTSMoveInputProvider::IsPointInOriginalBounds(Vector3 position) const {
  // Without a usable polygon this is true, so no slide back starts.
  return IsPointInBounds(LocalXY(position), m_BoundsPoints);
}

Vector3 LensrigRTSMoveInputProvider::GetClosestPointOnInnerBounds(Vector3 position) const {
  if (m_BoundsPoints.size() < 3) return position;
  return LocalToWorld(FindClosestBoundaryPoint(LocalXY(position), m_BoundsPoints));
}

bool LensrigRTSMoveInputProvider::IsPointInBounds(Vector2 point, std::span<const Vector2> bounds) {
  const std::size_t n = bounds.size();
  if (n < 3) return true;
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 a = bounds[i];
    const Vector2 e = bounds[(i + 1) % n] - a;
    const float length = e.magnitude();
    // Repeated points make edges without a direction; they are skipped to avoid dividing by zero.
    if (length < 1e-5f) continue;
    const Vector2 leftNormal(-e.y / length, e.x / length);
    // Each edge is tested as a half-plane, so the polygon has to be convex. Points exactly on an
    // edge count as inside.
    if (Vector2::Dot(point - a, leftNormal) > 0.0f) return false;
  }
  return true;
}

Vector2 LensrigRTSMoveInputProvider::FindClosestBoundaryPoint(Vector2 point, std::span<const Vector2> bounds) {
  const std::size_t n = bounds.size();
  if (n == 0) return Vector2(0, 0);
  Vector2 best = bounds[0];
  // A negative value marks that no candidate has been taken yet. On equal distances the earlier
  // edge is kept.
  float bestSqr = -1.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 candidate = ClosestOnSegment(point, bounds[i], bounds[(i + 1) % n]);
    const float sqr = (point - candidate).sqrMagnitude();
    if (bestSqr < 0.0f || sqr < bestSqr) {
      best = candidate;
      bestSqr = sqr;
    }
  }
  return best;
}

}  // namespace vg::worldrender
