/*
 * Turns raw mouse and touch queries into FramePressState flags for the current frame. The mouse
 * and touch readers both pass their result through GetFrameState, so a press and a release can be
 * reported together. Nothing is stored here: the caller's fingerId carries the tracked touch from
 * one frame to the next.
 */
#include "worldrender/cameras/LensrigRTSFrameStateUtility.h"

namespace vg::worldrender {

using engine::Input;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;
using engine::operator|;

FramePressState LensrigRTSFrameStateUtility::GetFrameState(bool pressed, bool released) {
  FramePressState state = FramePressState::NotChanged;
  if (pressed) state = state | FramePressState::Pressed;
  if (released) state = state | FramePressState::Released;
  return state;
}

FramePressState LensrigRTSFrameStateUtility::GetMouseFrameState(int button, Vector2& position) {
  position = Input::mousePosition();
  return GetFrameState(Input::GetMouseButtonDown(button), Input::GetMouseButtonUp(button));
}

FramePressState LensrigRTSFrameStateUtility::GetTouchFrameState(int& fingerId, Vector2& position,
                                                               const TouchValidation* validate) {
  const int count = Input::touchCount();
  if (count <= 0) {
    position = Vector2(0, 0);
    return FramePressState::NotChanged;
  }
  int chosen = -1;
  for (int i = 0; i < count && chosen < 0; ++i) {
    if (Input::GetTouch(i).fingerId == fingerId) chosen = i;
  }
  // validate is consulted only once the tracked finger is no longer among the touches, so a
  // running gesture keeps its finger even if the test would refuse it.
  if (chosen < 0 && validate != nullptr && *validate) {
    for (int i = 0; i < count && chosen < 0; ++i) {
      if ((*validate)(Input::GetTouch(i))) chosen = i;
    }
  }
  if (chosen < 0) chosen = 0;
  const Touch touch = Input::GetTouch(chosen);
  fingerId = touch.fingerId;
  position = touch.position;
  return GetFrameState(touch.phase == TouchPhase::Began,
                       touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled);
}

}  // namespace vg::worldrender
