/*
 * Keeps a UI element over a scene node or a fixed world position. Register caches the element's
 * rectangle, parent and canvas and joins the tracker and sorter; Place can't work before that.
 * Place projects the followed point to the screen, converts it to a point in the parent and moves
 * the element towards it. The setters store values and set m_IsDirty, which forces a new
 * projection; otherwise Place projects again only when the cached target or camera state has
 * changed. m_LocalPoint and m_IsLocalPointValid carry an unfinished move from one frame to the
 * next.
 */
#include "ui/layout/UIFollow.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include <fmt/format.h>

#include "engine/log/Logger.h"
#include "engine/loop/Time.h"
#include "engine/ui/RectTransformUtility.h"
#include "ui/layout/UIFollowSorter.h"
#include "ui/layout/UIFollowTracker.h"

namespace vg::ui {

using engine::Vector2;
using engine::Vector3;

namespace {
// The camera a canvas renders through: its root canvas's world camera, none for an overlay.
engine::Camera* RenderCameraOf(const engine::Canvas* canvas) {
  if (canvas == nullptr) return nullptr;
  const engine::Canvas* root = canvas->rootCanvas();
  if (root->renderMode() == engine::RenderMode::ScreenSpaceOverlay) return nullptr;
  return root->worldCamera();
}

bool SameVector(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Scripts and data may hand over anything: a value that is not a number would spread into the
// element's placement, so it is refused with a log line.
bool Finite(const UIFollow* follow, const char* what, std::initializer_list<float> values) {
  for (float v : values) {
    // Infinity is refused as well as NaN.
    if (!std::isfinite(v)) {
      engine::Debug::LogError(fmt::format("UIFollow: {} must be a finite number; kept the previous value", what), follow);
      return false;
    }
  }
  return true;
}

template <class T>
bool Store(T& field, const T& value) {
  // Returns whether the value changed. The float setters call Finite first, since a NaN never
  // equals itself and would count as a change each time.
  if (field == value) return false;
  field = value;
  return true;
}
}  // namespace

void UIFollow::SetMode(UIFollowMode mode) {
  if (Store(m_Mode, mode)) m_IsDirty = true;
}

void UIFollow::SetTarget(engine::Scenode* target) {
  if (m_Target.Get() == target) return;
  // A new target also switches the mode to Transform, just as a new position in SetPosition
  // switches it to Position, so the one changed last is followed.
  m_Target = engine::Ref<engine::Scenode>(target);
  m_Mode = UIFollowMode::Transform;
  m_IsDirty = true;
}

void UIFollow::SetPosition(Vector3 position) {
  if (!Finite(this, "Position", {position.x, position.y, position.z})) return;
  if (SameVector(m_Position, position)) return;
  m_Position = position;
  m_Mode = UIFollowMode::Position;
  m_IsDirty = true;
}

// Prefers the stored camera while it is active and enabled. Otherwise the main camera takes its
// place in m_Camera for good, even over one given to SetCamera. With no main camera the inactive
// stored one is returned, or null.
engine::Camera* UIFollow::Camera() {
  if (engine::Camera* stored = m_Camera.Get(); stored != nullptr && stored->isActiveAndEnabled()) return stored;
  if (engine::Camera* main = engine::Camera::main()) {
    m_Camera = engine::Ref<engine::Camera>(main);
    return main;
  }
  return m_Camera.Get();
}

void UIFollow::SetCamera(engine::Camera* camera) {
  if (m_Camera.Get() == camera) return;
  m_Camera = engine::Ref<engine::Camera>(camera);
  m_IsDirty = true;
}

void UIFollow::SetInterval(float interval) {
  if (!Finite(this, "Interval", {interval})) return;
  if (Store(m_Interval, interval)) m_IsDirty = true;
}
void UIFollow::SetScaleByDistance(bool value) {
  if (Store(m_ScaleByDistance, value)) m_IsDirty = true;
}
void UIFollow::SetScaleWithTarget(bool value) {
  if (Store(m_ScaleWithTarget, value)) m_IsDirty = true;
}
void UIFollow::SetScale(float scale) {
  if (!Finite(this, "Scale", {scale})) return;
  if (Store(m_Scale, scale)) m_IsDirty = true;
}
void UIFollow::SetOffset(Vector2 offset) {
  if (!Finite(this, "Offset", {offset.x, offset.y})) return;
  if (m_Offset.x == offset.x && m_Offset.y == offset.y) return;
  m_Offset = offset;
  m_IsDirty = true;
}
void UIFollow::SetSortingOrder(int order) {
  if (Store(m_SortingOrder, order)) m_IsDirty = true;
}

void UIFollow::SetOverrideSorting(bool value) {
  if (!Store(m_OverrideSorting, value)) return;
  // Before Register has found a canvas only the field changes; ApplySortingOverride passes it on
  // later. An order set while overriding is off is kept and takes effect when it is turned on.
  if (engine::Canvas* canvas = m_Canvas.Get()) {
    canvas->SetOverrideSorting(value);
    if (value) canvas->SetSortingOrder(m_CanvasSortingOrder);
  }
  m_IsDirty = true;
}

void UIFollow::SetCanvasSortingOrder(int order) {
  if (!Store(m_CanvasSortingOrder, order)) return;
  if (engine::Canvas* canvas = m_Canvas.Get(); canvas != nullptr && m_OverrideSorting) {
    canvas->SetSortingOrder(order);
  }
  m_IsDirty = true;
}

void UIFollow::ApplySortingOverride() {
  engine::Canvas* canvas = m_Canvas.Get();
  // With overriding off, the canvas keeps whatever sorting it has.
  if (canvas == nullptr || !m_OverrideSorting) return;
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(m_CanvasSortingOrder);
}

void UIFollow::OnEnable() { Register(); }
void UIFollow::OnDisable() { Unregister(); }
void UIFollow::OnDestroy() { Unregister(); }

void UIFollow::OnTransformParentChanged() {
  // A new parent can mean a different canvas and sorter, so all of them are looked up again. An
  // inactive element waits for OnEnable.
  if (isActiveAndEnabled()) Register();
}

void UIFollow::Register() {
  m_RectTransform = engine::Ref<engine::RectTransform>(rectTransform());
  engine::Scenode* parent = node() != nullptr ? node()->parent() : nullptr;
  m_Parent = engine::Ref<engine::RectTransform>(parent != nullptr ? parent->GetComponent<engine::RectTransform>() : nullptr);
  m_Canvas = engine::Ref<engine::Canvas>(node() != nullptr ? node()->GetComponentInParent<engine::Canvas>() : nullptr);
  // Without a parent rectangle or a canvas there is nothing to place against, so the element
  // leaves the tracker and sorter until it is registered again.
  if (m_Parent == nullptr || m_Canvas == nullptr || m_RectTransform == nullptr) {
    Unregister();
    return;
  }
  ApplySortingOverride();
  UIFollowTracker::Track(this);
  JoinSorter();
  m_IsDirty = true;
}

void UIFollow::JoinSorter() {
  UIFollowSorter* sorter = node()->GetComponentInParent<UIFollowSorter>();
  // Leaves the previous sorter before joining another, so the element isn't listed in both.
  if (UIFollowSorter* previous = m_Sorter.Get(); previous != nullptr && previous != sorter) {
    previous->Unregister(this);
  }
  m_Sorter = engine::Ref<UIFollowSorter>(sorter);
  if (sorter != nullptr) sorter->Register(this);
}

void UIFollow::Unregister() {
  UIFollowTracker::Untrack(this);
  if (UIFollowSorter* sorter = m_Sorter.Get()) sorter->Unregister(this);
  // Cleared so that OnDestroy after OnDisable doesn't leave the same sorter twice.
  m_Sorter = nullptr;
}

// Compares with the state stored at the last projection, not at the last frame, so small changes
// add up until one counts. In Position mode only the camera is checked, as SetPosition sets
// m_IsDirty itself.
bool UIFollow::SomethingMoved(const engine::Scenode* target, const engine::Camera* camera) const {
  if (m_Mode == UIFollowMode::Transform && target != nullptr &&
      (target->position() != m_CachedTargetPosition || target->localScale() != m_CachedTargetScale)) {
    return true;
  }
  if (camera == nullptr) return false;
  const engine::Scenode* eye = camera->node();
  if (eye->position() != m_CachedCameraPosition) return true;
  // The dot product is the cosine of half the angle between the rotations, so turns below about
  // 0.16 degrees are ignored.
  if (engine::Quaternion::Dot(eye->rotation(), m_CachedCameraRotation) <= 0.999999f) return true;
  if (camera->orthographic() != m_CachedOrthographic) return true;
  // The check above ensures both values are of the same kind, size against size or angle against
  // angle.
  return (camera->orthographic() ? camera->orthographicSize() : camera->fieldOfView()) != m_CachedFovOrSize;
}

void UIFollow::RecordCamera(const engine::Camera* camera) {
  if (camera == nullptr) return;
  m_CachedCameraPosition = camera->node()->position();
  m_CachedCameraRotation = camera->node()->rotation();
  m_CachedOrthographic = camera->orthographic();
  m_CachedFovOrSize = m_CachedOrthographic ? camera->orthographicSize() : camera->fieldOfView();
}

// Measures depth along the view direction, not the straight distance: from a camera at the origin
// looking along +z, the point (3, 0, 4) is at 4, not 5. Points behind the camera come out
// negative.
float UIFollow::DistanceTo(const engine::Camera* camera, Vector3 point) const {
  if (camera == nullptr) return point.z;
  const Vector3 forward = camera->node()->forward();
  const float length = forward.sqrMagnitude();
  if (length < std::numeric_limits<float>::min()) return 0.0f;
  return Vector3::Dot(point - camera->node()->position(), forward) / std::sqrt(length);
}

void UIFollow::Place(UIFollowPass& pass) {
  m_HasChanged = false;
  engine::RectTransform* own = m_RectTransform.Get();
  engine::RectTransform* parent = m_Parent.Get();
  if (own == nullptr || parent == nullptr) return;

  // The followed point and the camera that projects it.
  engine::Camera* camera = Camera();
  engine::Scenode* target = nullptr;
  bool resolved = false;
  bool uiTarget = false;
  Vector3 point;
  if (m_Mode == UIFollowMode::Position) {
    point = m_Position;
    resolved = true;
  } else if ((target = m_Target.Get()) != nullptr) {
    point = target->position();
    resolved = true;
    if (const engine::Canvas* canvas = target->GetComponentInParent<engine::Canvas>()) {
      uiTarget = true;
      // A target on a canvas is projected by that canvas's camera; for an overlay this is null,
      // and its world position is converted without a camera.
      camera = RenderCameraOf(canvas);
    }
  }

  if (resolved && (m_IsDirty || SomethingMoved(target, camera))) {
    m_CachedTargetPosition = point;
    m_CachedTargetScale = m_Mode == UIFollowMode::Transform ? target->localScale() : Vector3::one;
    RecordCamera(camera);
    m_Distance = DistanceTo(camera, point);

    float factor = 1.0f;
    // In perspective, a distance of 10 and a field of view of 60 degrees give 5 / tan(30) = 8.66,
    // so a scale of 1 becomes about 0.115; twice the distance halves it. An orthographic camera
    // uses its size, whatever the distance.
    if (camera != nullptr && !uiTarget && m_ScaleByDistance) {
      factor = m_CachedOrthographic ? m_CachedFovOrSize
                                    : m_Distance * 0.5f / std::tan(m_CachedFovOrSize * 0.5f * 3.14159265358979f / 180.0f);
    }
    // A zero factor scales without bound: the maximum (nothing for a zero scale).
    const float raw = factor != 0.0f ? m_Scale / factor
                                     : (m_Scale == 0.0f ? 0.0f : std::copysign(std::numeric_limits<float>::infinity(), m_Scale));
    // The maximum is applied last, so it wins if the limits cross, and it also catches an infinite
    // value.
    m_LocalScale = std::min(std::max(raw, m_MinScale), m_MaxScale);

    Vector3 offset(m_Offset.x, m_Offset.y, 0.0f);
    // For a scene target the offset is turned to the camera's axes and added in world space before
    // projection. For a UI target it is added to the local point afterwards, in the parent's
    // units.
    if (!uiTarget) offset = m_CachedCameraRotation * offset;
    offset = Vector3::Scale(offset, m_CachedTargetScale);

    const Vector3 world = uiTarget ? point : point + offset;
    const Vector2 screen = camera != nullptr ? engine::RectTransformUtility::WorldToScreenPoint(pass.Projection(*camera), world)
                                             : engine::RectTransformUtility::WorldToScreenPoint(world);
    // Two cameras can be involved: the one above turns the world point into a screen point, and
    // this one maps that into the parent's rectangle.
    const engine::Camera* canvasCamera = RenderCameraOf(m_Canvas.Get());
    m_IsLocalPointValid =
        canvasCamera != nullptr
            ? engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, screen, pass.Projection(*canvasCamera), m_LocalPoint)
            : engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, screen, m_LocalPoint);
    if (uiTarget) m_LocalPoint = m_LocalPoint + Vector2(offset.x, offset.y);
    m_HasChanged = true;
  } else if (resolved && !SameVector(node()->localScale(), m_CachedLocalScale)) {
    // Something else scaled the element: placed again, which gives it back its scale.
    m_CachedLocalScale = node()->localScale();
    // Nothing moved since the last projection, so m_LocalPoint still holds and is used again.
    m_IsLocalPointValid = true;
  }

  // Allows one step per frame unless dirty, so a second call in the same frame doesn't advance the
  // move twice.
  if (m_IsLocalPointValid && (m_IsDirty || m_CurrentFrame != engine::Time::frameCount())) {
    // Set before anchoredPosition is read, because that value is measured from the anchors.
    own->SetAnchorMin(Vector2(0.5f, 0.5f));
    own->SetAnchorMax(Vector2(0.5f, 0.5f));
    // Each step covers a fraction of the remaining way: with an interval of 0.25, going from 0 to
    // 100 gives 25, then 43.75. An interval of 1 arrives at once, and 0 stays put.
    const Vector2 placed = ForceZero ? Vector2::zero
                                     : Vector2::Lerp(own->anchoredPosition(), m_LocalPoint, std::clamp(m_Interval, 0.0f, 1.0f));
    own->SetAnchoredPosition(placed);
    const Vector3 scale = (m_ScaleWithTarget ? m_CachedTargetScale : Vector3::one) * m_LocalScale;
    node()->SetLocalScale(scale);
    // Read back from the node, so the next call doesn't take this write for a change made
    // elsewhere.
    m_CachedLocalScale = node()->localScale();
    // Stays valid, and so keeps moving in later frames, until close enough. The limit is compared
    // with the squared distance.
    m_IsLocalPointValid = (placed - m_LocalPoint).sqrMagnitude() > MINEST_DISTANCE;
    m_CurrentFrame = engine::Time::frameCount();
  }
  // The early return for missing rectangles skips this, so the mark survives until the element can
  // be placed.
  m_IsDirty = false;
}

}  // namespace vg::ui
