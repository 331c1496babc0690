#pragma once
// Two-finger pinch gestures: the pointer data of one finger with its pinch target, the one pinch
// record of an input module, the four pinch handler interfaces and their event functions.
//
// The record keeps the touches down this frame (refilled by the module every frame), the pair of
// fingers (pinchStart earlier in `touches` than pinchEnd when the pair formed), the pair's pinch
// target and the finger-to-finger vectors of the previous and the latest pinch event. The
// fingers are the module's pointer data; the module keeps a lifted finger's data alive while the
// record still names it, so Prepare can tell it was lifted.

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/object/Object.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ExecuteEvents.h"

namespace vg::engine {

class TouchEventData : public PointerEventData {
 public:
  using PointerEventData::PointerEventData;

  // This finger is part of a pinch that has begun: the module's drag step skips it.
  bool pinching = false;
  // The pinch target found when the finger went down.
  Ref<Scenode> pointerPinch;
};

class PinchEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;

  std::vector<TouchEventData*> touches;
  Ref<Scenode> pointerPinch;
  TouchEventData* pinchStart = nullptr;
  TouchEventData* pinchEnd = nullptr;
  Vector2 lastPinchDelta{0, 0};
  Vector2 pinchDelta{0, 0};

  // The midpoint of the fingers' positions (press positions); one finger's when the other is
  // none; (0, 0) without fingers.
  Vector2 position() const;
  Vector2 pressPosition() const;
  // Both fingers there and both pinching.
  bool pinching() const;
  // Writes each existing finger's flag; true with both fingers also starts pinchDelta.
  void SetPinching(bool value);

  bool IsPointerMoving() const;
  // Keeps or forms the pair; true when it changed.
  bool Prepare();
  bool ShouldStartPinch(float threshold) const;
  static bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold,
                              bool useDragThreshold);
  bool HasPinch(const TouchEventData* touch) const { return touch != nullptr && (touch == pinchStart || touch == pinchEnd); }
  void CalculateDelta();
};

class IInitializePotentialPinchHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnInitializePotentialPinch(TouchEventData& eventData) = 0;
};
class IBeginPinchHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginPinch(PinchEventData& eventData) = 0;
};
class IPinchHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPinch(PinchEventData& eventData) = 0;
};
class IEndPinchHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndPinch(PinchEventData& eventData) = 0;
};

// The pinch event functions, used like the event system's own:
//   ExecuteEvents::Execute<IPinchHandler>(node, pinch, PinchExecuteEvents::pinchHandler);
// Event data of another type is an error (std::invalid_argument).
struct PinchExecuteEvents {
  static constexpr auto initializePotentialPinchHandler = [](IInitializePotentialPinchHandler& handler,
                                                             BaseEventData& data) {
    handler.OnInitializePotentialPinch(ExecuteEvents::ValidateEventData<TouchEventData>(data));
  };
  static constexpr auto beginPinchHandler = [](IBeginPinchHandler& handler, BaseEventData& data) {
    handler.OnBeginPinch(ExecuteEvents::ValidateEventData<PinchEventData>(data));
  };
  static constexpr auto pinchHandler = [](IPinchHandler& handler, BaseEventData& data) {
    handler.OnPinch(ExecuteEvents::ValidateEventData<PinchEventData>(data));
  };
  static constexpr auto endPinchHandler = [](IEndPinchHandler& handler, BaseEventData& data) {
    handler.OnEndPinch(ExecuteEvents::ValidateEventData<PinchEventData>(data));
  };
};

}  // namespace vg::engine
