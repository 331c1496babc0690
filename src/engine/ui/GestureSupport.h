#pragma once
// Small pieces that the map gesture controllers share: whether the primary button or first
// touch is still held (a drag or pinch whose release never arrived ends on the first frame this
// is false), and the distance between a pinch's two fingers.

#include "engine/input/Input.h"
#include "engine/ui/PinchEvents.h"

namespace vg::engine {

inline bool PrimaryPointerHeld() {
  if (Input::GetMouseButton(0)) return true;
  if (Input::touchCount() == 0) return false;
  const TouchPhase phase = Input::GetTouch(0).phase;
  return phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
}

// Zero when either finger is missing.
inline float PinchFingerDistance(const PinchEventData& eventData) {
  if (eventData.pinchStart == nullptr || eventData.pinchEnd == nullptr) return 0.0f;
  return (eventData.pinchStart->position - eventData.pinchEnd->position).magnitude();
}

}  // namespace vg::engine
