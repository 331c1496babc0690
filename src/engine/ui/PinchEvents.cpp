/*
 * Keeps the state of a two-finger pinch: which two touches form the pair, the target they share
 * and the vector between them. Prepare works on the current `touches`, so that list must be
 * refilled first; ShouldStartPinch then tells whether a finger has moved far enough, SetPinching
 * marks the begun pinch on the fingers, and CalculateDelta steps the vectors on. The pinching
 * flags live on the fingers, and while both are set the pair is frozen.
 */
#include "engine/ui/PinchEvents.h"

#include <algorithm>

namespace vg::engine {

namespace {
Vector2 Midpoint(const TouchEventData* a, const TouchEventData* b, Vector2 TouchEventData::*field) {
  if (a != nullptr && b != nullptr) return (a->*field + b->*field) * 0.5f;
  if (a != nullptr) return a->*field;
  if (b != nullptr) return b->*field;
  return Vector2::zero;
}

// Squared lengths avoid a root, and reaching the threshold counts: with threshold 10, a move from
// (0, 0) to (6, 8) gives 100 >= 100 and passes.
bool MovedFar(const TouchEventData& touch, float threshold) {
  return !touch.useDragThreshold || (touch.pressPosition - touch.position).sqrMagnitude() >= threshold * threshold;
}
}  // namespace

Vector2 PinchEventData::position() const { return Midpoint(pinchStart, pinchEnd, &TouchEventData::position); }

Vector2 PinchEventData::pressPosition() const {
  return Midpoint(pinchStart, pinchEnd, &TouchEventData::pressPosition);
}

bool PinchEventData::pinching() const {
  return pinchStart != nullptr && pinchEnd != nullptr && pinchStart->pinching && pinchEnd->pinching;
}

void PinchEventData::SetPinching(bool value) {
  if (pinchStart != nullptr) pinchStart->pinching = value;
  if (pinchEnd != nullptr) pinchEnd->pinching = value;
  // Without this start value the first CalculateDelta would copy a stale vector into
  // lastPinchDelta.
  if (value && pinchStart != nullptr && pinchEnd != nullptr) pinchDelta = pinchEnd->position - pinchStart->position;
}

bool PinchEventData::IsPointerMoving() const {
  return std::any_of(touches.begin(), touches.end(), [](const TouchEventData* t) { return t->IsPointerMoving(); });
}

bool PinchEventData::Prepare() {
  // A lifted finger goes unnoticed here until SetPinching(false) clears the flags.
  if (pinching()) return false;  // a pinch in progress keeps its pair
  bool dropped = false;
  if (pinchStart != nullptr || pinchEnd != nullptr) {
    auto down = [this](const TouchEventData* t) { return std::find(touches.begin(), touches.end(), t) != touches.end(); };
    for (TouchEventData** finger : {&pinchStart, &pinchEnd}) {
      if (*finger != nullptr && !down(*finger)) {
        *finger = nullptr;
        dropped = true;
      }
    }
    if (pinchStart != nullptr && pinchEnd != nullptr) return false;  // both still down: the same pair
    pointerPinch.Reset();
  }
  // The first match in touch order wins: targets X, Y, X pair touches 0 and 2.
  for (std::size_t i = 0; i + 1 < touches.size(); ++i) {
    for (std::size_t j = i + 1; j < touches.size(); ++j) {
      // Compared as references: an absent target equals an absent target.
      if (touches[i]->pointerPinch.Get() != touches[j]->pointerPinch.Get()) continue;
      pinchStart = touches[i];
      pinchEnd = touches[j];
      pointerPinch = touches[i]->pointerPinch;
      return true;
    }
  }
  // True here means a finger was lifted and no new pair formed.
  return dropped;
}

bool PinchEventData::ShouldStartPinch(float threshold) const {
  return (pinchStart != nullptr && MovedFar(*pinchStart, threshold)) ||
         (pinchEnd != nullptr && MovedFar(*pinchEnd, threshold));
}

bool PinchEventData::ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold,
                                     bool useDragThreshold) {
  return !useDragThreshold || (pressPos - currentPos).sqrMagnitude() >= threshold * threshold;
}

void PinchEventData::CalculateDelta() {
  lastPinchDelta = pinchDelta;
  if (pinchStart != nullptr && pinchEnd != nullptr) pinchDelta = pinchEnd->position - pinchStart->position;
}

}  // namespace vg::engine
