/*
 * Keeps a rectangle at the aspect ratio of m_ReferenceSolution by writing its size, anchors, scale
 * and pivot. Property setters, enabling and dimension changes all lead to UpdateRect, which does
 * the whole job in one pass. A change that arrives during a layout rebuild only sets
 * m_DelayedSetDirty, and the next Update carries it out. m_Updating blocks re-entry while
 * UpdateRect writes, and m_Tracker records which properties are driven in the current mode.
 */
#include "ui/layout/AspectRatioFitter.h"

#include "engine/base/Failure.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRuntime.h"
#include "ui/layout/LayoutSupport.h"

namespace vg::ui::KR::UISystem {

namespace {

using engine::DrivenTransformProperties;
using engine::RectTransform;
using engine::Vector2;

float AxisValue(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

Vector2 AspectRatioFitter::PivotOf(PinAlignment pin) {
  switch (pin) {
    case PinAlignment::TopLeft: return {0.0f, 1.0f};
    case PinAlignment::TopCenter: return {0.5f, 1.0f};
    case PinAlignment::TopRight: return {1.0f, 1.0f};
    case PinAlignment::CenterLeft: return {0.0f, 0.5f};
    case PinAlignment::CenterCenter: return {0.5f, 0.5f};
    case PinAlignment::CenterRight: return {1.0f, 0.5f};
    case PinAlignment::BottomLeft: return {0.0f, 0.0f};
    case PinAlignment::BottomCenter: return {0.5f, 0.0f};
    case PinAlignment::BottomRight: return {1.0f, 0.0f};
  }
  return {0.5f, 0.5f};
}

void AspectRatioFitter::SetAspectMode(AspectMode mode) {
  if (mode == m_AspectMode) return;
  m_AspectMode = mode;
  SetDirty();
}

void AspectRatioFitter::SetReferenceSolution(Vector2 size) {
  if (size == m_ReferenceSolution) return;
  m_ReferenceSolution = size;
  SetDirty();
}

void AspectRatioFitter::SetPinAlignment(PinAlignment pin) {
  if (pin == m_PinAlignment) return;
  m_PinAlignment = pin;
  SetDirty();
}

void AspectRatioFitter::SetDirty() { UpdateRect(); }

bool AspectRatioFitter::IsComponentValidOnObject() const {
  return IsValidFitterObject(*this);
}

// A range test on the enum values: 3 to 10 need a parent, 0 to 2 do not. Keep the parent modes
// contiguous between FitInParent and EnvelopeParentByScaleY when adding one.
bool AspectRatioFitter::NeedsParent(AspectMode mode) {
  const int value = static_cast<int>(mode);
  return value >= static_cast<int>(AspectMode::FitInParent) && value <= static_cast<int>(AspectMode::EnvelopeParentByScaleY);
}

bool AspectRatioFitter::IsAspectModeValid() const { return m_DoesParentExist || !NeedsParent(m_AspectMode); }

Vector2 AspectRatioFitter::GetParentSize() const {
  const RectTransform* rect = rectTransform();
  const RectTransform* parent = rect != nullptr ? rect->parentRectTransform() : nullptr;
  return parent != nullptr ? parent->rect().size() : Vector2{0.0f, 0.0f};
}

// With anchors stretched over a parent 1920 wide, a wanted width of 1440 gives 1440 - 1920 * 1 =
// -480. With both anchors at one point the parent term is zero and the result is the size itself.
float AspectRatioFitter::GetSizeDeltaToProduceSize(float size, int axis) const {
  if (axis != 0 && axis != 1) throw engine::InvalidArgumentFailure("Invalid Vector2 index!", "axis");
  const RectTransform* rect = rectTransform();
  const float anchors = AxisValue(rect->anchorMax(), axis) - AxisValue(rect->anchorMin(), axis);
  return size - AxisValue(GetParentSize(), axis) * anchors;
}

void AspectRatioFitter::OnEnable() {
  m_DoesParentExist = node()->parent() != nullptr;
  SetDirty();
}

// Relies on OnEnable having filled m_DoesParentExist. A component that cannot work on this object
// switches itself off instead of failing at each update.
void AspectRatioFitter::Start() {
  if (!IsComponentValidOnObject() || !IsAspectModeValid()) SetEnabled(false);
}

void AspectRatioFitter::Update() {
  if (!m_DelayedSetDirty) return;
  // Cleared before the update, so that a request made while it runs is kept for the following
  // frame.
  m_DelayedSetDirty = false;
  SetDirty();
}

void AspectRatioFitter::OnDisable() {
  // Gives up the driven properties, then asks for a layout rebuild; the size and scale last
  // written are not restored here.
  m_Tracker.Clear();
  engine::LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// Refreshes only the cached flag used by IsAspectModeValid; the rectangle is not recomputed here.
void AspectRatioFitter::OnTransformParentChanged() { m_DoesParentExist = node()->parent() != nullptr; }

void AspectRatioFitter::OnRectTransformDimensionsChange() {
  if (m_Updating) return;
  // Inside the layout pass the update waits for the next frame.
  if (engine::UIRuntime* ui = engine::UIRuntime::Active(); ui != nullptr && ui->IsRebuildingLayout()) {
    m_DelayedSetDirty = true;
    return;
  }
  UpdateRect();
}

void AspectRatioFitter::UpdateRect() {
  RectTransform* rect = rectTransform();
  if (!IsActive() || !IsComponentValidOnObject() || rect == nullptr || m_Updating) return;
  // The size setters below can call back into OnRectTransformDimensionsChange, which returns while
  // this is set. Any new exit from the switch must still reach the reset at the end, or the
  // component stops updating.
  m_Updating = true;
  // Releases what the previous mode drove, since each mode claims a different set of properties.
  m_Tracker.Clear();
  m_AspectRatio = m_ReferenceSolution.x / m_ReferenceSolution.y;
  const float aspect = m_AspectRatio;
  const bool hasParent = node()->parent() != nullptr;
  switch (m_AspectMode) {
    case AspectMode::None: break;
    case AspectMode::WidthControlsHeight:
      m_Tracker.Add(this, rect, DrivenTransformProperties::SizeDeltaY);
      rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rect->rect().width / aspect);
      break;
    case AspectMode::HeightControlsWidth:
      m_Tracker.Add(this, rect, DrivenTransformProperties::SizeDeltaX);
      rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rect->rect().height * aspect);
      break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      if (!hasParent) break;
      m_Tracker.Add(this, rect,
                    DrivenTransformProperties::AnchoredPosition | DrivenTransformProperties::Anchors |
                        DrivenTransformProperties::SizeDelta);
      rect->SetAnchorMin({0.0f, 0.0f});
      rect->SetAnchorMax({1.0f, 1.0f});
      rect->SetAnchoredPosition({0.0f, 0.0f});
      const Vector2 parent = GetParentSize();
      // Fit and envelope pick opposite axes. For aspect 4:3 in a 1920x1080 parent, 1080 * 4/3 =
      // 1440 is less than 1920: fit takes the full height and width 1440, while envelope takes the
      // full width and height 1920 / (4/3) = 1440, overflowing the parent vertically.
      if ((parent.y * aspect < parent.x) == (m_AspectMode == AspectMode::FitInParent)) {
        rect->SetSizeDelta({GetSizeDeltaToProduceSize(parent.y * aspect, 0), 0.0f});
      } else {
        rect->SetSizeDelta({0.0f, GetSizeDeltaToProduceSize(parent.x / aspect, 1)});
      }
      break;
    }
    default: {
      // The default branch also catches values outside the enum; NeedsParent turns those away, and
      // only the pivot is then set.
      if (!hasParent || !NeedsParent(m_AspectMode)) break;
      m_Tracker.Add(this, rect,
                    DrivenTransformProperties::AnchoredPosition | DrivenTransformProperties::Anchors |
                        DrivenTransformProperties::SizeDelta | DrivenTransformProperties::Scale);
      rect->SetAnchorMin({0.0f, 0.0f});
      rect->SetAnchorMax({1.0f, 1.0f});
      rect->SetAnchoredPosition({0.0f, 0.0f});
      // The rectangle takes the reference size first, because the scale below is computed from its
      // own resulting size.
      rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, m_ReferenceSolution.x);
      rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, m_ReferenceSolution.y);
      const Vector2 parent = GetParentSize();
      const bool fit = m_AspectMode == AspectMode::FitInParentByScale || m_AspectMode == AspectMode::FitInParentByScaleX ||
                       m_AspectMode == AspectMode::FitInParentByScaleY;
      const bool wide = parent.y * aspect < parent.x;
      const engine::Rect own = rect->rect();
      // For an 800x600 reference in a 1920x1080 parent, wide is true: fit scales by 1080 / 600 =
      // 1.8, envelope by 1920 / 800 = 2.4. The single-axis modes use the same factor but leave the
      // other axes at 1.
      const float scale = fit == wide ? parent.y / own.height : parent.x / own.width;
      engine::Vector3 localScale{scale, scale, scale};
      if (m_AspectMode == AspectMode::FitInParentByScaleX || m_AspectMode == AspectMode::EnvelopeParentByScaleX) {
        localScale = {scale, 1.0f, 1.0f};
      } else if (m_AspectMode == AspectMode::FitInParentByScaleY || m_AspectMode == AspectMode::EnvelopeParentByScaleY) {
        localScale = {1.0f, scale, 1.0f};
      }
      node()->SetLocalScale(localScale);
      break;
    }
  }
  // Added to the mode's own claims, not replacing them, and reached even when the mode is None or
  // the parent is absent.
  m_Tracker.Add(this, rect, DrivenTransformProperties::Pivot);
  rect->SetPivot(PivotOf(m_PinAlignment));
  m_Updating = false;
}

}  // namespace vg::ui::KR::UISystem
