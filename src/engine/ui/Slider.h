#pragma once
// A value between minValue and maxValue (whole numbers optionally), set by code or by
// pressing and dragging along the slider's own rectangle. The fill rectangle's anchors follow
// the normalised value (fill from the start edge), the handle's anchors sit at it.

#include "engine/base/Delegate.h"
#include "engine/ui/Selectable.h"

namespace vg::engine {

class RectTransform;

class Slider final : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  float minValue() const { return m_MinValue; }
  float maxValue() const { return m_MaxValue; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool wholeNumbers() const { return m_WholeNumbers; }
  void SetWholeNumbers(bool v);
  Direction direction() const { return m_Direction; }
  void SetDirection(Direction d);

  float value() const;
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float v);

  void SetFillRect(RectTransform* rect);
  void SetHandleRect(RectTransform* rect);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }

  Event<float> onValueChanged;

 private:
  friend void RegisterUiTypes();
  void Set(float v, bool notify);
  float ClampValue(float v) const;
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& eventData);
  int axis() const { return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft ? 0 : 1; }
  bool reverse() const { return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom; }

  float m_MinValue = 0;
  float m_MaxValue = 1;
  bool m_WholeNumbers = false;
  float m_Value = 0;
  Direction m_Direction = Direction::LeftToRight;
  Ref<RectTransform> m_FillRect;
  Ref<RectTransform> m_HandleRect;
};

}  // namespace vg::engine
