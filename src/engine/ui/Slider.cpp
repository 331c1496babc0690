/*
 * Keeps a number within a range, shows it through the anchors of two optional rectangles and
 * changes it from pointer input. A press or drag becomes a fraction in UpdateDrag,
 * SetNormalizedValue maps it to the range, and Set clamps, stores, redraws and notifies. Setters
 * that change the range or the rounding pass the stored value through Set again.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace vg::engine {

void Slider::SetMinValue(float v) {
  m_MinValue = v;
  // Set returns early when the value survives the new bound, though its share of the range has
  // moved, hence the second refresh: 5 is 0.5 of 0..10 but 0 of 5..10.
  Set(m_Value, true);
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  m_MaxValue = v;
  Set(m_Value, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
  m_WholeNumbers = v;
  Set(m_Value, true);
  UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
  m_Direction = d;
  UpdateVisuals();
}

float Slider::ClampValue(float v) const {
  // A stored NaN would never equal itself, so Set would see a change on every call. The bounds are
  // sorted below because the minimum may exceed the maximum.
  if (std::isnan(v)) v = m_MinValue;
  const float lo = std::min(m_MinValue, m_MaxValue);
  const float hi = std::max(m_MinValue, m_MaxValue);
  float clamped = Mathf::Clamp(v, lo, hi);
  if (m_WholeNumbers) clamped = std::round(clamped);
  return clamped;
}

float Slider::value() const { return m_WholeNumbers ? std::round(m_Value) : m_Value; }

float Slider::normalizedValue() const {
  if (Mathf::Approximately(m_MinValue, m_MaxValue)) return 0;
  return Mathf::InverseLerp(m_MinValue, m_MaxValue, value());
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(m_MinValue, m_MaxValue, v)); }

void Slider::Set(float v, bool notify) {
  const float next = ClampValue(v);
  if (m_Value == next) return;
  // Stored and drawn before the event, so a listener reads the new state, and one that sets the
  // same value again ends at the test above.
  m_Value = next;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(next);
}

void Slider::SetFillRect(RectTransform* rect) {
  m_FillRect = Ref<RectTransform>(rect);
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
  m_HandleRect = Ref<RectTransform>(rect);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const int a = axis();
  auto setAxis = [a](Vector2 v, float value) {
    (a == 0 ? v.x : v.y) = value;
    return v;
  };
  if (RectTransform* fill = m_FillRect.Get()) {
    Vector2 min = fill->anchorMin();
    Vector2 max = fill->anchorMax();
    if (reverse()) {
      // At n = 0.25 a reversed fill spans 0.75 to 1, a forward one 0 to 0.25.
      min = setAxis(min, 1 - n);
      max = setAxis(max, 1);
    } else {
      min = setAxis(min, 0);
      max = setAxis(max, n);
    }
    fill->SetAnchorMin(min);
    fill->SetAnchorMax(max);
  }
  if (RectTransform* handle = m_HandleRect.Get()) {
    const float at = reverse() ? 1 - n : n;
    handle->SetAnchorMin(setAxis(handle->anchorMin(), at));
    handle->SetAnchorMax(setAxis(handle->anchorMax(), at));
  }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
  const RectTransform* area = rectTransform();
  if (area == nullptr) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position,
                                                              eventData.pressEventCamera(), local)) {
    return;
  }
  const Rect r = area->rect();
  const float size = axis() == 0 ? r.width : r.height;
  if (size <= 0) return;
  // With xMin -50, width 200 and local x 0 this gives 50 / 200 = 0.25, or 0.75 once reversed.
  float n = Mathf::Clamp01(((axis() == 0 ? local.x : local.y) - (axis() == 0 ? r.xMin() : r.yMin())) / size);
  if (reverse()) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  if (!IsActive() || !IsInteractable() || eventData.button != InputButton::Left) return;
  Selectable::OnPointerDown(eventData);
  UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (!IsActive() || !IsInteractable() || eventData.button != InputButton::Left) return;
  UpdateDrag(eventData);
}

}  // namespace vg::engine
