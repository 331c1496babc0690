/*
 * Lets a rectangle be dragged with the left button while holding it inside a view rectangle. The
 * press records the pointer and the content's position; each drag event derives a target from
 * those two, measures both bounds again and corrects the target by the overshoot.
 * OnInitializePotentialDrag must therefore run before OnDrag.
 */
#include "ui/input/DragEdgeDetection.h"

#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace vg::ui::KR::UISystem {

using engine::Vector2;
using engine::Vector3;

engine::RectTransform* DragEdgeDetection::rectTransform() {
  if (!m_RectTransform) m_RectTransform = node()->GetComponent<engine::RectTransform>();
  return m_RectTransform.Get();
}

engine::RectTransform* DragEdgeDetection::viewRect() {
  if (!m_ViewRect) {
    // The assigned viewport comes first, then the parent's rectangle, then the object's own. The
    // choice is cached, so a viewport assigned later has no effect while the cached one lives.
    m_ViewRect = m_Viewport;
    if (!m_ViewRect && node()->parent() != nullptr) m_ViewRect = node()->parent()->GetComponent<engine::RectTransform>();
    if (!m_ViewRect) m_ViewRect = rectTransform();
  }
  return m_ViewRect.Get();
}

engine::Bounds DragEdgeDetection::GetBounds() {
  engine::RectTransform* view = viewRect();
  engine::RectTransform* own = rectTransform();
  if (view == nullptr || own == nullptr) return engine::Bounds();
  own->GetWorldCorners(m_Corners);
  // Corners are converted to the view's local space, where the view's own rectangle is given, so
  // the two bounds can be compared. Taking the minimum and maximum of all four also covers rotated
  // content.
  const Vector3 first = view->node()->InverseTransformPoint(m_Corners[0]);
  Vector3 min = first;
  Vector3 max = first;
  for (int i = 1; i < 4; ++i) {
    const Vector3 corner = view->node()->InverseTransformPoint(m_Corners[i]);
    min = Vector3::Min(min, corner);
    max = Vector3::Max(max, corner);
  }
  engine::Bounds bounds(min, Vector3(0, 0, 0));
  bounds.SetMinMax(min, max);
  return bounds;
}

void DragEdgeDetection::UpdateBounds() {
  engine::RectTransform* view = viewRect();
  if (view == nullptr) return;
  const engine::Rect rect = view->rect();
  m_ViewBounds = engine::Bounds(Vector3(rect.center().x, rect.center().y, 0), Vector3(rect.width, rect.height, 0));
  m_ContentBounds = GetBounds();
}

// Returns the correction to add to a planned move. With a view from -100 to 100, content from -50
// to 50 and a delta.x of 70, the right edge would reach 120, so offset.x is -20 and the content
// moves 50.
Vector2 DragEdgeDetection::CalculateOffset(Vector2 delta) const {
  Vector2 offset(0, 0);
  const Vector3 contentMin = m_ContentBounds.min();
  const Vector3 contentMax = m_ContentBounds.max();
  const Vector3 viewMin = m_ViewBounds.min();
  const Vector3 viewMax = m_ViewBounds.max();
  // One side is corrected per axis. For content larger than the view, the left edge is tested
  // first here and the top edge first below.
  if (contentMin.x + delta.x < viewMin.x) {
    offset.x = viewMin.x - (contentMin.x + delta.x);
  } else if (contentMax.x + delta.x > viewMax.x) {
    offset.x = viewMax.x - (contentMax.x + delta.x);
  }
  if (contentMax.y + delta.y > viewMax.y) {
    offset.y = viewMax.y - (contentMax.y + delta.y);
  } else if (contentMin.y + delta.y < viewMin.y) {
    offset.y = viewMin.y - (contentMin.y + delta.y);
  }
  return offset;
}

void DragEdgeDetection::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
  if (eventData.button != engine::InputButton::Left || !IsActive()) return;
  UpdateBounds();
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), eventData.position,
                                                                   eventData.pressEventCamera(), m_PointerStartLocalCursor);
  m_ContentStartPosition = rectTransform()->anchoredPosition();
}

void DragEdgeDetection::OnDrag(engine::PointerEventData& eventData) {
  if (eventData.button != engine::InputButton::Left || !IsActive()) return;
  Vector2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), eventData.position,
                                                                        eventData.pressEventCamera(), local)) {
    return;
  }
  UpdateBounds();
  // Worked out from the start of the drag rather than from the last event, so corrections don't
  // add up. After overshooting an edge, the pointer has to come back by the same amount before the
  // content moves again.
  const Vector2 position = m_ContentStartPosition + (local - m_PointerStartLocalCursor);
  // The bounds were measured at the current position, so the delta must be relative to it. With a
  // start of 0, a current position of 30 and a pointer moved by 70, the target is 70 and the delta
  // 40.
  const Vector2 offset = CalculateOffset(position - rectTransform()->anchoredPosition());
  rectTransform()->SetAnchoredPosition(position + offset);
}

void DragEdgeDetection::OnEndDrag(engine::PointerEventData&) {}

}  // namespace vg::ui::KR::UISystem
