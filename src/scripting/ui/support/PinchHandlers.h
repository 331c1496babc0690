#pragma once
// Two-finger pinch events of the input module and their handler interfaces.

#include "engine/ui/EventHandlers.h"

namespace vg::scripting {

// One touch that may become part of a pinch.
class TouchEventData : public engine::PointerEventData {
 public:
  using engine::PointerEventData::PointerEventData;
};

class PinchEventData : public engine::BaseEventData {
 public:
  using engine::BaseEventData::BaseEventData;

  engine::Vector2 center{0, 0};
  float distance = 0;       // between the two touches, in pixels
  float distanceDelta = 0;  // since the previous pinch event
  float scale = 1;          // distance relative to the start of the pinch
};

class IInitializePotentialPinchHandler : public virtual engine::IEventSystemHandler {
 public:
  virtual void OnInitializePotentialPinch(TouchEventData& eventData) = 0;
};
class IBeginPinchHandler : public virtual engine::IEventSystemHandler {
 public:
  virtual void OnBeginPinch(PinchEventData& eventData) = 0;
};
class IPinchHandler : public virtual engine::IEventSystemHandler {
 public:
  virtual void OnPinch(PinchEventData& eventData) = 0;
};
class IEndPinchHandler : public virtual engine::IEventSystemHandler {
 public:
  virtual void OnEndPinch(PinchEventData& eventData) = 0;
};

}  // namespace vg::scripting
