#pragma once
// A scroll bar: a handle of `size` (0..1 of the track) placed along its track (the handle's
// parent rectangle) at `value` (0..1), by code, by dragging the handle, or by moving while
// selected. numberOfSteps above 1 snaps the value to that many positions. A scroll view that
// owns the bar sets its size and value from the content and follows its onValueChanged.
//
// The handle's anchors show the value: along the bar's axis from value * (1 - size) to that
// plus size (mirrored for the right-to-left and top-to-bottom directions); across it 0..1.

#include <string>

#include "engine/base/Delegate.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Selectable.h"

namespace vg::engine {

class RectTransform;

class Scrollbar final : public Selectable,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IInitializePotentialDragHandler {
 public:
  enum class Direction : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  RectTransform* handleRect() const;
  void SetHandleRect(RectTransform* handle);
  Direction direction() const { return m_Direction; }
  void SetDirection(Direction direction);

  // The value (snapped to the steps); setting it clamps to 0..1.
  float value() const;
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float size() const { return m_Size; }
  void SetSize(float size);
  int numberOfSteps() const { return m_NumberOfSteps; }
  void SetNumberOfSteps(int steps);
  // 0 (horizontal) or 1 (vertical).
  int axis() const { return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft ? 0 : 1; }

  Selectable* FindSelectableOnLeft() override;
  Selectable* FindSelectableOnRight() override;
  Selectable* FindSelectableOnUp() override;
  Selectable* FindSelectableOnDown() override;

  void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnMove(AxisEventData& eventData) override;
  void OnEnable() override;
  void OnRectTransformDimensionsChange() override;

  Event<float> onValueChanged;

 private:
  friend void RegisterUiTypes();
  void Set(float value, bool notify);
  void UpdateVisuals();
  bool MayDrag(const PointerEventData& eventData) const;
  bool MovesAlong(int moveAxis) const;
  bool reverse() const { return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom; }
  float stepSize() const { return m_NumberOfSteps > 1 ? 1.0f / static_cast<float>(m_NumberOfSteps - 1) : 0.1f; }
  RectTransform* container() const;

  Ref<RectTransform> m_HandleRect;
  std::string m_HandleRectPath;  // from data: a node below the bar
  Direction m_Direction = Direction::LeftToRight;
  float m_Value = 0;
  float m_Size = 0.2f;
  int m_NumberOfSteps = 0;
  Vector2 m_Offset{0, 0};  // where the handle was grabbed, from its centre
};

}  // namespace vg::engine
