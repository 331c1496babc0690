/*
 * Moves a content rectangle inside a view rectangle by drag, wheel, scrollbar or normalized
 * position, and keeps the scrollbars in step. The work rests on two boxes in the view's local
 * space, which UpdateBounds refreshes and CalculateOffset reads, so the boxes must be current
 * before an offset is asked for. Input handlers move the content at once; LateUpdate adds the
 * coasting and the spring back, then compares the outcome with the snapshot from UpdatePrevData
 * and, on a difference, updates the bars and raises onValueChanged. Bars act on the content
 * through handlers that Listen adds and removes.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/loop/Time.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Scrollbar.h"

namespace vg::engine {

namespace {
// Axis 0 is x and axis 1 is y, the same numbering as m_Bars, so one loop can serve both
// directions.
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

// Turns stored node paths into references. A path that is looked up is cleared whether or not it
// led anywhere, so each is tried once and later calls cost little.
void ScrollRect::ResolvePaths() {
  if (node() == nullptr) return;
  if (!m_Content.IsAlive() && !m_ContentPath.empty()) {
    if (Scenode* n = node()->FindChild(m_ContentPath)) m_Content = Ref<RectTransform>(n->GetComponent<RectTransform>());
    m_ContentPath.clear();
  }
  if (!m_Viewport.IsAlive() && !m_ViewportPath.empty()) {
    if (Scenode* n = node()->FindChild(m_ViewportPath)) m_Viewport = Ref<RectTransform>(n->GetComponent<RectTransform>());
    m_ViewportPath.clear();
  }
  std::string* paths[2] = {&m_HorizontalScrollbarPath, &m_VerticalScrollbarPath};
  for (int axis = 0; axis < 2; ++axis) {
    if (paths[axis]->empty()) continue;
    Scenode* n = node()->FindChild(*paths[axis]);
    paths[axis]->clear();
    // Going through SetScrollbar also hooks up the listener when this component is already
    // enabled, which OnEnable could not do while the bar was unknown.
    SetScrollbar(axis, n != nullptr ? n->GetComponent<Scrollbar>() : nullptr);
  }
}

Scrollbar* ScrollRect::horizontalScrollbar() const {
  const_cast<ScrollRect*>(this)->ResolvePaths();
  return m_Bars[0].bar.Get();
}

Scrollbar* ScrollRect::verticalScrollbar() const {
  const_cast<ScrollRect*>(this)->ResolvePaths();
  return m_Bars[1].bar.Get();
}

void ScrollRect::Listen(int axis, bool on) {
  BarLink& link = m_Bars[axis];
  // Lambdas cannot be compared, so the handler carries a key made of this object and the axis; the
  // fresh handler built for Remove then matches the one added earlier.
  const auto handler = Event<float>::Handler::WithKey(
      [self = Ref<ScrollRect>(this), axis](float value) {
        if (ScrollRect* view = self.Get()) view->SetNormalizedPosition(value, axis);
      },
      DelegateKey::Custom(reinterpret_cast<std::uintptr_t>(this), static_cast<std::uintptr_t>(axis)));
  Scrollbar* bar = link.bar.Get();
  // Without a bar the flag stays false, so a bar that arrives later can still be hooked up. The
  // flag also keeps a repeated call from adding the handler twice.
  if (on && !link.listening && bar != nullptr) {
    bar->onValueChanged.Add(handler);
    link.listening = true;
  } else if (!on && link.listening) {
    if (bar != nullptr) bar->onValueChanged.Remove(handler);
    link.listening = false;
  }
}

void ScrollRect::SetScrollbar(int axis, Scrollbar* scrollbar) {
  // The old bar must be let go before the link is overwritten, because Listen finds the bar
  // through the link; otherwise the old bar would go on moving this view.
  Listen(axis, false);
  m_Bars[axis].bar = Ref<Scrollbar>(scrollbar);
  (axis == 0 ? m_HorizontalScrollbarPath : m_VerticalScrollbarPath).clear();
  if (isActiveAndEnabled()) Listen(axis, true);
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
  for (int axis = 0; axis < 2; ++axis) {
    Scrollbar* bar = m_Bars[axis].bar.Get();
    if (bar == nullptr) continue;
    const float contentSize = At(m_ContentBounds.size(), axis);
    const float viewSize = At(m_ViewBounds.size(), axis);
    // The handle shows the visible share of the content and shrinks on overshoot: a view of 200
    // over content of 800 gives 0.25, and with an offset of 40 it gives 160 / 800 = 0.2.
    bar->SetSize(contentSize > 0 ? Mathf::Clamp01((viewSize - std::fabs(At(offset, axis))) / contentSize) : 1.0f);
    bar->SetValue(axis == 0 ? horizontalNormalizedPosition() : verticalNormalizedPosition());
  }
}

void ScrollRect::UpdateScrollbarVisibility() {
  const ScrollbarVisibility visibility[2] = {horizontalScrollbarVisibility, verticalScrollbarVisibility};
  for (int axis = 0; axis < 2; ++axis) {
    Scrollbar* bar = m_Bars[axis].bar.Get();
    if (bar == nullptr || visibility[axis] == ScrollbarVisibility::Permanent) continue;
    // The slack keeps rounding from showing a bar for content that just fills the view: with a
    // view of 300, content of 300.005 needs none and 301 does.
    const bool needed = At(m_ContentBounds.size(), axis) > At(m_ViewBounds.size(), axis) + 0.01f;
    if (bar->node()->activeSelf() != needed) bar->node()->SetActive(needed);
  }
}

RectTransform* ScrollRect::content() const {
  const_cast<ScrollRect*>(this)->ResolvePaths();
  return m_Content.Get();
}

void ScrollRect::SetContent(RectTransform* content) {
  m_Content = Ref<RectTransform>(content);
  m_ContentPath.clear();
}

RectTransform* ScrollRect::viewRect() const {
  const_cast<ScrollRect*>(this)->ResolvePaths();
  if (RectTransform* viewport = m_Viewport.Get()) return viewport;
  return rectTransform();
}

void ScrollRect::SetViewport(RectTransform* viewport) {
  m_Viewport = Ref<RectTransform>(viewport);
  m_ViewportPath.clear();
}

// Damps an overshoot along a curve that nears viewSize but does not reach it, keeping the sign. An
// overshoot of 100 in a view of 200 gives (1 - 1 / 1.275) * 200, about 43. The early return also
// avoids dividing by a zero size.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * Mathf::Sign(overStretching);
}

ScrollRect::Bounds2 ScrollRect::GetBounds() const {
  Bounds2 bounds;
  // Reads the reference as it stands, so the content path has to be resolved first, as
  // UpdateBounds does by calling content().
  RectTransform* c = m_Content.Get();
  RectTransform* view = viewRect();
  if (c == nullptr || view == nullptr) return bounds;
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  const Matrix4x4 toView = view->node()->worldToLocalMatrix();
  // The limits start inverted so that the first corner replaces both. The box encloses all four
  // corners, so rotated content is measured by its extent along the view's axes.
  Vector2 min(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
  Vector2 max(-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max());
  for (const Vector3& corner : corners) {
    const Vector3 p = toView.MultiplyPoint3x4(corner);
    min = Vector2::Min(min, Vector2(p.x, p.y));
    max = Vector2::Max(max, Vector2(p.x, p.y));
  }
  bounds.min = min;
  bounds.max = max;
  return bounds;
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  if (view == nullptr) return;
  const Rect r = view->rect();
  m_ViewBounds.min = r.min();
  m_ViewBounds.max = r.max();
  RectTransform* c = content();
  m_ContentBounds = GetBounds();
  if (c == nullptr) return;
  // Content smaller than the view behaves as if it filled it, placed by its pivot.
  auto adjust = [&](Vector2 pivot, Vector2& size, Vector2& centre) {
    const Vector2 excess = m_ViewBounds.size() - size;
    for (int axis = 0; axis < 2; ++axis) {
      if (At(excess, axis) > 0) {
        // With a view height of 300, content of 100 and a pivot y of 1, the excess is 200 and the
        // centre drops by 100, so the top edge stays and the box grows downward. A centred pivot
        // grows it evenly.
        At(centre, axis) -= At(excess, axis) * (At(pivot, axis) - 0.5f);
        At(size, axis) = At(m_ViewBounds.size(), axis);
      }
    }
  };
  Vector2 size = m_ContentBounds.size();
  Vector2 centre = m_ContentBounds.center();
  adjust(c->pivot(), size, centre);
  m_ContentBounds.min = centre - size * 0.5f;
  m_ContentBounds.max = centre + size * 0.5f;
}

// Returns the correction that brings the content, once moved by delta, back to covering the view.
// With a view from 0 to 300 and content from 0 to 800, a delta.x of 40 leaves a gap at the left
// and yields -40. A locked axis yields 0.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset(0, 0);
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 min = m_ContentBounds.min;
  Vector2 max = m_ContentBounds.max;
  if (horizontal) {
    min.x += delta.x;
    max.x += delta.x;
    // UpdateBounds makes the content box at least as large as the view, so a gap can open on only
    // one side of an axis at a time.
    const float maxOffset = m_ViewBounds.max.x - max.x;
    const float minOffset = m_ViewBounds.min.x - min.x;
    if (minOffset < -0.001f) {
      offset.x = minOffset;
    } else if (maxOffset > 0.001f) {
      offset.x = maxOffset;
    }
  }
  if (vertical) {
    min.y += delta.y;
    max.y += delta.y;
    const float maxOffset = m_ViewBounds.max.y - max.y;
    const float minOffset = m_ViewBounds.min.y - min.y;
    if (maxOffset > 0.001f) {
      offset.y = maxOffset;
    } else if (minOffset < -0.001f) {
      offset.y = minOffset;
    }
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content();
  if (c == nullptr) return;
  const Vector2 current = c->anchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position.ExactlyEquals(current)) return;
  c->SetAnchoredPosition(position);
  // The boxes still describe the old placement here, and callers may ask for offsets next.
  UpdateBounds();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  m_Velocity = Vector2::zero;
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !IsActive()) return;
  RectTransform* view = viewRect();
  RectTransform* c = content();
  if (view == nullptr || c == nullptr) return;
  UpdateBounds();
  m_PointerStartLocalCursor = Vector2::zero;
  RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position, eventData.pressEventCamera(),
                                                          m_PointerStartLocalCursor);
  // OnDrag works from this fixed start and not from the previous event, so rounding does not add
  // up, and content held at an edge follows again once the pointer returns to where it left it.
  m_ContentStartPosition = c->anchoredPosition();
  m_Dragging = true;
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  m_Dragging = false;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!m_Dragging || eventData.button != InputButton::Left || !IsActive()) return;
  RectTransform* view = viewRect();
  RectTransform* c = content();
  if (view == nullptr || c == nullptr) return;
  Vector2 localCursor;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position,
                                                              eventData.pressEventCamera(), localCursor)) {
    return;
  }
  UpdateBounds();
  const Vector2 pointerDelta = localCursor - m_PointerStartLocalCursor;
  Vector2 position = m_ContentStartPosition + pointerDelta;
  const Vector2 offset = CalculateOffset(position - c->anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    // The offset has already put the content on the edge; this gives back a damped part. Pulled
    // 100 past the left edge of a view 200 wide, offset.x is -100 and the content ends about 43
    // past the edge.
    if (offset.x != 0) position.x = position.x - RubberDelta(offset.x, m_ViewBounds.size().x);
    if (offset.y != 0) position.y = position.y - RubberDelta(offset.y, m_ViewBounds.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& data) {
  if (!IsActive()) return;
  RectTransform* c = content();
  if (c == nullptr) return;
  UpdateBounds();
  Vector2 delta = data.scrollDelta;
  delta.y *= -1;  // the wheel's up moves content down
  // A view that scrolls one way takes the stronger wheel direction. When only vertical is set, a
  // delta of (5, 1) after the flip becomes (0, 5).
  if (vertical && !horizontal) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  if (data.IsScrolling()) m_Scrolling = true;
  Vector2 position = c->anchoredPosition();
  position += delta * scrollSensitivity;
  // Only clamped content is held here; elastic content may pass the edge and is drawn back by
  // LateUpdate.
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
  SetContentAnchoredPosition(position);
  UpdateBounds();
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content();
  if (c == nullptr) return;
  UpdateBounds();
  const float deltaTime = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset(Vector2::zero);
  // A frame of zero length skips all motion, which also guards the division by deltaTime below;
  // the change check still runs.
  if (deltaTime > 0) {
    if (!m_Dragging && (!offset.ExactlyEquals(Vector2::zero) || !m_Velocity.ExactlyEquals(Vector2::zero))) {
      Vector2 position = c->anchoredPosition();
      for (int axis = 0; axis < 2; ++axis) {
        if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
          float speed = At(m_Velocity, axis);
          float smoothTime = elasticity;
          // A wheel step in this frame softens the spring, so the pull back does not cancel the
          // step at once. The flag lasts until the end of this call.
          if (m_Scrolling) smoothTime *= 3.0f;
          const float current = At(c->anchoredPosition(), axis);
          // The target is the edge itself, and speed carries over between frames in m_Velocity, so
          // the spring continues from the motion a drag or coast left behind.
          At(position, axis) = Mathf::SmoothDamp(current, current + At(offset, axis), speed, smoothTime,
                                                 std::numeric_limits<float>::infinity(), deltaTime);
          if (std::fabs(speed) < 1) speed = 0;
          At(m_Velocity, axis) = speed;
        } else if (inertia) {
          // The power makes the decay independent of frame rate: at a rate of 0.25, one second
          // leaves a quarter of the speed, and so do two half-second steps of 0.5 each.
          At(m_Velocity, axis) *= std::pow(decelerationRate, deltaTime);
          if (std::fabs(At(m_Velocity, axis)) < 1) At(m_Velocity, axis) = 0;
          At(position, axis) += At(m_Velocity, axis) * deltaTime;
        } else {
          At(m_Velocity, axis) = 0;
        }
      }
      if (movementType == MovementType::Clamped) {
        offset = CalculateOffset(position - c->anchoredPosition());
        position += offset;
      }
      SetContentAnchoredPosition(position);
    }
    if (m_Dragging && inertia) {
      const Vector2 newVelocity = (c->anchoredPosition() - m_PrevPosition) / deltaTime;
      // Blending evens out jerky pointer motion. In a frame of 0.02 s, a move of 6 units means a
      // speed of 300, and a velocity of 0 goes a fifth of the way, to 60.
      m_Velocity = Vector2::Lerp(m_Velocity, newVelocity, deltaTime * 10);
    }
  }
  if (!m_HasPrev || !(m_ViewBounds == m_PrevViewBounds) || !(m_ContentBounds == m_PrevContentBounds) ||
      !c->anchoredPosition().ExactlyEquals(m_PrevPosition)) {
    UpdateScrollbars(offset);
    if (m_HasPrev) onValueChanged.Invoke(normalizedPosition());
    // Taken after the event, so a listener that calls SetNormalizedPosition has its move included
    // and does not set off another event in the next frame by it.
    UpdatePrevData();
  }
  UpdateScrollbarVisibility();
  m_Scrolling = false;
}

void ScrollRect::UpdatePrevData() {
  RectTransform* c = content();
  m_PrevPosition = c ? c->anchoredPosition() : Vector2::zero;
  m_PrevViewBounds = m_ViewBounds;
  m_PrevContentBounds = m_ContentBounds;
  m_HasPrev = true;
}

Vector2 ScrollRect::normalizedPosition() {
  return Vector2(horizontalNormalizedPosition(), verticalNormalizedPosition());
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
  SetNormalizedPosition(value.x, 0);
  SetNormalizedPosition(value.y, 1);
}

float ScrollRect::horizontalNormalizedPosition() {
  UpdateBounds();
  const float contentSize = m_ContentBounds.size().x;
  const float viewSize = m_ViewBounds.size().x;
  if (contentSize <= viewSize || Mathf::Approximately(contentSize, viewSize)) {
    // With nothing hidden there is no fraction to give and the division could be by zero, so the
    // answer is one end or the other.
    return m_ViewBounds.min.x > m_ContentBounds.min.x ? 1.0f : 0.0f;
  }
  // With a view from 0 to 300 and content from -125 to 675, this is 125 / 500 = 0.25. Overshoot
  // gives values below 0 or above 1.
  return (m_ViewBounds.min.x - m_ContentBounds.min.x) / (contentSize - viewSize);
}

float ScrollRect::verticalNormalizedPosition() {
  UpdateBounds();
  const float contentSize = m_ContentBounds.size().y;
  const float viewSize = m_ViewBounds.size().y;
  if (contentSize <= viewSize || Mathf::Approximately(contentSize, viewSize)) {
    return m_ViewBounds.min.y > m_ContentBounds.min.y ? 1.0f : 0.0f;
  }
  // Measured from the lower edges, so 0 shows the bottom of the content and 1 the top.
  return (m_ViewBounds.min.y - m_ContentBounds.min.y) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* c = content();
  if (c == nullptr || std::isnan(value)) return;
  UpdateBounds();
  const float hidden = At(m_ContentBounds.size(), axis) - At(m_ViewBounds.size(), axis);
  // Inverts the position getters: a value of 0.25 with 500 hidden and the view starting at 0 puts
  // the content's lower edge at -125. The value is not clamped.
  const float contentMin = At(m_ViewBounds.min, axis) - value * hidden;
  Vector2 anchored = c->anchoredPosition();
  const float next = At(anchored, axis) + contentMin - At(m_ContentBounds.min, axis);
  // Below this tolerance neither position nor velocity changes, so a bar that reports back the
  // value it was just given does not stop the coasting.
  if (std::fabs(At(anchored, axis) - next) > 0.01f) {
    At(anchored, axis) = next;
    c->SetAnchoredPosition(anchored);
    At(m_Velocity, axis) = 0;
    UpdateBounds();
  }
}

void ScrollRect::OnEnable() {
  // The first LateUpdate after enabling then sets the bars without raising onValueChanged.
  m_HasPrev = false;
  // Bars named by path are linked when first resolved (their nodes may not exist yet).
  Listen(0, true);
  Listen(1, true);
}

void ScrollRect::OnDisable() {
  Listen(0, false);
  Listen(1, false);
  // A drag cut short here stays over: OnDrag ignores further events until a new OnBeginDrag, and
  // no old speed resumes on enabling.
  m_Dragging = false;
  m_Scrolling = false;
  m_Velocity = Vector2::zero;
}

}  // namespace vg::engine
