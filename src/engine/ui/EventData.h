#pragma once
// Data handed to UI event handlers. Handlers receive it by reference; scripts see it as one
// object argument (BaseEventData*).

#include "engine/math/Vector2.h"

namespace vg::engine {

class EventSystem;
class Scenode;

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* eventSystem = nullptr) : m_EventSystem(eventSystem) {}
  virtual ~BaseEventData() = default;

  EventSystem* eventSystem() const { return m_EventSystem; }
  // Set by a handler that consumed the event.
  bool used() const { return m_Used; }
  void Use() { m_Used = true; }
  void Reset() { m_Used = false; }
  Scenode* selectedObject() const;

 private:
  EventSystem* m_EventSystem;
  bool m_Used = false;
};

enum class InputButton : int { Left = 0, Right = 1, Middle = 2 };

class PointerEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;

  int pointerId = -1;
  Vector2 position{0, 0};
  Vector2 delta{0, 0};
  Vector2 pressPosition{0, 0};
  Vector2 scrollDelta{0, 0};
  InputButton button = InputButton::Left;
  int clickCount = 0;
  double clickTime = 0;
  bool dragging = false;
  // The node that received the press, and the one under the pointer now.
  Scenode* pointerPress = nullptr;
  Scenode* pointerEnter = nullptr;
};

enum class MoveDirection : int { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;

  Vector2 moveVector{0, 0};
  MoveDirection moveDir = MoveDirection::None;
};

}  // namespace vg::engine
