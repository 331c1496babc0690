/*
 * Turns handle drags, move events and calls from code into one value and shows it through the
 * handle's anchors. SetValue and SetValueWithoutNotify both end in Set, which clamps, ignores
 * changes that snapping hides, redraws and then notifies if asked. A drag needs OnBeginDrag first,
 * because the grab offset it stores in m_Offset is what OnDrag subtracts from each later pointer
 * position. Setters that affect the picture finish in UpdateVisuals, which does nothing until a
 * handle is found.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace vg::engine {

RectTransform* Scrollbar::handleRect() const {
  // A node from data may be built after this component: keep looking until it is there.
  if (!m_HandleRectPath.empty() && node() != nullptr) {
    if (Scenode* n = node()->FindChild(m_HandleRectPath)) {
      // The lookup only fills a cache, so const callers such as container() may trigger it. The
      // path is cleared once the node exists, which ends the search on later calls.
      auto* self = const_cast<Scrollbar*>(this);
      self->m_HandleRect = Ref<RectTransform>(n->GetComponent<RectTransform>());
      self->m_HandleRectPath.clear();
    }
  }
  return m_HandleRect.Get();
}

void Scrollbar::SetHandleRect(RectTransform* handle) {
  m_HandleRect = Ref<RectTransform>(handle);
  // A path left here would make the next handleRect() replace this handle with the one from data.
  m_HandleRectPath.clear();
  UpdateVisuals();
}

RectTransform* Scrollbar::container() const {
  RectTransform* handle = handleRect();
  Scenode* parent = handle != nullptr ? handle->node()->parent() : nullptr;
  return parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
}

void Scrollbar::SetDirection(Direction direction) {
  if (m_Direction == direction) return;
  m_Direction = direction;
  UpdateVisuals();
}

float Scrollbar::value() const {
  float v = m_Value;
  // With 5 steps, 0.3 becomes round(1.2) / 4 = 0.25. Step counts of 0 and 1 leave the value
  // continuous, and 1 would otherwise divide by zero. m_Value itself keeps the unsnapped number.
  if (m_NumberOfSteps > 1) v = std::round(v * static_cast<float>(m_NumberOfSteps - 1)) / static_cast<float>(m_NumberOfSteps - 1);
  return v;
}

void Scrollbar::Set(float input, bool notify) {
  // NaN equals nothing, not even itself, so the change test below could not be relied on once it
  // was stored.
  if (std::isnan(input)) return;
  const float before = value();
  m_Value = Mathf::Clamp01(input);
  // Snapped values are compared: with 5 steps, going from 0.3 to 0.35 stores 0.35 but stays at
  // 0.25, so nothing is redrawn or reported. It also stops a listener that writes the same value
  // back from looping.
  if (before == value()) return;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value());
}

void Scrollbar::SetSize(float size) {
  if (std::isnan(size)) return;
  size = Mathf::Clamp01(size);
  if (size == m_Size) return;
  m_Size = size;
  UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int steps) {
  if (steps == m_NumberOfSteps) return;
  m_NumberOfSteps = steps;
  Set(m_Value, true);
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect();
  if (handle == nullptr) return;
  Vector2 anchorMin(0, 0);
  Vector2 anchorMax(1, 1);
  // The handle can only travel over the part of the track it does not cover. Value 0.5 with size
  // 0.2 gives 0.5 * 0.8 = 0.4, so the anchors run from 0.4 to 0.6.
  const float movement = Mathf::Clamp01(value()) * (1 - m_Size);
  float& low = axis() == 0 ? anchorMin.x : anchorMin.y;
  float& high = axis() == 0 ? anchorMax.x : anchorMax.y;
  // Mirrored, value 0.25 with size 0.2 moves 0.2 from the far end, giving anchors 0.6 to 0.8.
  if (reverse()) {
    low = 1 - movement - m_Size;
    high = 1 - movement;
  } else {
    low = movement;
    high = movement + m_Size;
  }
  handle->SetAnchorMin(anchorMin);
  handle->SetAnchorMax(anchorMax);
}

bool Scrollbar::MayDrag(const PointerEventData& eventData) const {
  return IsActive() && IsInteractable() && eventData.button == InputButton::Left;
}

void Scrollbar::OnBeginDrag(PointerEventData& eventData) {
  if (!MayDrag(eventData)) return;
  RectTransform* handle = handleRect();
  if (handle == nullptr) return;
  // A press on the track outside the handle keeps this zero, so the drag centres the handle on the
  // pointer.
  m_Offset = Vector2::zero;
  Vector2 local;
  const Camera* camera = eventData.pressEventCamera();
  if (RectTransformUtility::RectangleContainsScreenPoint(*handle, eventData.pressPosition, camera) &&
      RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, eventData.pressPosition, camera, local)) {
    m_Offset = local - handle->rect().center();
  }
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
  if (!MayDrag(eventData)) return;
  RectTransform* track = container();
  RectTransform* handle = handleRect();
  if (track == nullptr || handle == nullptr) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, eventData.position,
                                                              eventData.pressEventCamera(), local)) {
    return;
  }
  const Rect trackRect = track->rect();
  // The handle's lower-left corner relative to the track's, from the grabbed point.
  const Vector2 handleCentre = local - m_Offset - trackRect.position();
  // UpdateVisuals places the handle by anchors alone, so half of the anchored size, without the
  // sizeDelta padding, leads from centre to corner.
  const Vector2 handleCorner = handleCentre - (handle->rect().size() - handle->sizeDelta()) * 0.5f;
  const float trackSize = axis() == 0 ? trackRect.width : trackRect.height;
  // On a track of 200 with size 0.2 there are 160 units of travel, so a corner at 40 means 0.25,
  // or 0.75 when reversed. A handle that fills the track has no travel, and the check below avoids
  // dividing by zero.
  const float remaining = trackSize * (1 - m_Size);
  if (remaining <= 0) return;
  const float along = (axis() == 0 ? handleCorner.x : handleCorner.y) / remaining;
  SetValue(Mathf::Clamp01(reverse() ? 1 - along : along));
}

void Scrollbar::OnMove(AxisEventData& eventData) {
  if (!IsActive() || !IsInteractable() || eventData.moveDir == MoveDirection::None) {
    Selectable::OnMove(eventData);
    return;
  }
  // A move along the bar's axis with no neighbour that way steps the value; any other navigates.
  struct Rule {
    int axis;
    Selectable* (Scrollbar::*neighbour)();
    float sign;  // towards a larger value, unreversed
  };
  Rule rule{};
  switch (eventData.moveDir) {
    case MoveDirection::Left: rule = {0, &Scrollbar::FindSelectableOnLeft, -1}; break;
    case MoveDirection::Right: rule = {0, &Scrollbar::FindSelectableOnRight, 1}; break;
    case MoveDirection::Up: rule = {1, &Scrollbar::FindSelectableOnUp, 1}; break;
    case MoveDirection::Down: rule = {1, &Scrollbar::FindSelectableOnDown, -1}; break;
    case MoveDirection::None: break;
  }
  // The member pointer still dispatches virtually, so the overrides below decide: in Automatic
  // mode they return null along the bar's axis, which selects stepping.
  if (axis() == rule.axis && (this->*rule.neighbour)() == nullptr) {
    // With 5 steps this is 0.25, and without steps 0.1. On a right-to-left bar a move to the left
    // has its sign flipped and raises the value.
    const float step = (reverse() ? -rule.sign : rule.sign) * stepSize();
    SetValue(Mathf::Clamp01(value() + step));
  } else {
    Selectable::OnMove(eventData);
  }
}

// Moves along the bar's axis change the value, so only moves across it navigate automatically.
bool Scrollbar::MovesAlong(int moveAxis) const { return navigation().mode == Navigation::Mode::Automatic && axis() == moveAxis; }
Selectable* Scrollbar::FindSelectableOnLeft() { return MovesAlong(0) ? nullptr : Selectable::FindSelectableOnLeft(); }
Selectable* Scrollbar::FindSelectableOnRight() { return MovesAlong(0) ? nullptr : Selectable::FindSelectableOnRight(); }
Selectable* Scrollbar::FindSelectableOnUp() { return MovesAlong(1) ? nullptr : Selectable::FindSelectableOnUp(); }
Selectable* Scrollbar::FindSelectableOnDown() { return MovesAlong(1) ? nullptr : Selectable::FindSelectableOnDown(); }

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  // Clamping the fields directly, instead of through Set, brings them into range without raising
  // onValueChanged.
  m_Value = Mathf::Clamp01(m_Value);
  m_Size = Mathf::Clamp01(m_Size);
  UpdateVisuals();
}

void Scrollbar::OnRectTransformDimensionsChange() {
  if (IsActive()) UpdateVisuals();
}

}  // namespace vg::engine
