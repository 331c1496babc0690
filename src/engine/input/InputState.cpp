/*
 * Runs once per frame to turn fed input into the values Input's queries return. The constructor
 * hooks BeginFrame into the runtime's loop and the destructor unhooks it. Touches, scroll, taps
 * and button presses are used up by the frame, while mouse position, held buttons and held keys
 * carry over.
 */
#include "engine/input/Input.h"
#include "engine/input/InputState.h"

#include <algorithm>

namespace vg::engine {

InputState::InputState(Runtime& runtime) : m_Runtime(runtime) {
  m_Phase = runtime.Loop().InsertPhaseBefore("FixedUpdate", "Input", [this] { BeginFrame(); });
}

// The phase's callback captures this, so it must not outlive the object.
InputState::~InputState() { m_Runtime.Loop().RemovePhase(m_Phase); }

InputState& InputState::Current() { return Runtime::Current().Extension<InputState>(); }

void InputState::BeginFrame() {
  touches.clear();
  for (FedTouch& fed : fedTouches) {
    Touch touch;
    touch.fingerId = fed.fingerId;
    touch.position = fed.position;
    touch.rawPosition = fed.position;
    touch.type = fed.type;
    touch.deltaTime = static_cast<float>(m_Runtime.TimeData().unscaledDeltaTime);
    // Checked before ending and canceled, so a new touch gets its Began even if it is already
    // over.
    if (!fed.reported) {
      touch.phase = TouchPhase::Began;
      fed.reported = true;
    } else {
      touch.deltaPosition = fed.position - fed.lastPosition;
      if (fed.canceled) {
        touch.phase = TouchPhase::Canceled;
        fed.finished = true;
      } else if (fed.ending) {
        touch.phase = TouchPhase::Ended;
        fed.finished = true;
      } else {
        touch.phase = fed.position.ExactlyEquals(fed.lastPosition) ? TouchPhase::Stationary
                                                                   : TouchPhase::Moved;
      }
    }
    fed.lastPosition = fed.position;
    touches.push_back(touch);
  }
  // Ended and Canceled are reported once; a touch that began and ended between two frames
  // shows Began first and Ended on the next frame.
  std::erase_if(fedTouches, [](const FedTouch& t) { return t.finished; });

  mousePosition = fedMousePosition;
  // The old levels must be saved before they are overwritten, or no press or release would show as
  // a change.
  buttonsBefore = buttons;
  buttons = fedButtons;
  scroll = fedScroll;
  fedScroll = Vector2::zero;
  keysBefore = keys;
  keys = fedKeys;
  keyTaps.clear();
  keyTaps.insert(fedKeyTaps.begin(), fedKeyTaps.end());
  fedKeyTaps.clear();
  buttonPresses.clear();
  buttonPresses.insert(fedButtonPresses.begin(), fedButtonPresses.end());
  fedButtonPresses.clear();
}

}  // namespace vg::engine
