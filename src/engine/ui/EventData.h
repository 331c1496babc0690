#pragma once
// Data handed to UI event handlers. Handlers receive it by reference; scripts see it as one
// object argument (BaseEventData*). Pointer data lives as long as its pointer does (the input
// module keeps it between frames), so every node it names is a weak reference.

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/object/Object.h"
#include "engine/ui/RaycastResult.h"

namespace vg::engine {

class BaseInputModule;
class Camera;
class EventSystem;
class Scenode;

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* eventSystem = nullptr) : m_EventSystem(eventSystem) {}
  virtual ~BaseEventData() = default;

  EventSystem* eventSystem() const { return m_EventSystem; }
  BaseInputModule* currentInputModule() const;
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
  bool eligibleForClick = false;
  bool useDragThreshold = true;
  bool dragging = false;
  // The node under the pointer now, the one that took the press (and the one before it), the
  // node actually pressed, the click and drag receivers.
  Ref<Scenode> pointerEnter;
  Ref<Scenode> pointerPress;
  Ref<Scenode> lastPress;
  Ref<Scenode> rawPointerPress;
  Ref<Scenode> pointerClick;
  Ref<Scenode> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  // The nodes the pointer is inside of (enter sent, exit not yet).
  std::vector<Ref<Scenode>> hovered;

  // Records the previous press target as lastPress.
  void SetPointerPress(Scenode* press);
  // The event cameras of the raycasters that found the node under the pointer and the pressed
  // node (null for overlays): drags convert screen points through the press's camera.
  Camera* enterEventCamera() const;
  Camera* pressEventCamera() const;
  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
  bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }
};

enum class MoveDirection : int { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;

  Vector2 moveVector{0, 0};
  MoveDirection moveDir = MoveDirection::None;
};

}  // namespace vg::engine
