/*
 * Answers input queries from the current runtime's InputState and stores what the platform or a
 * test feeds. Touches, keys, buttons, mouse position and scroll go into fed fields, which
 * InputState::BeginFrame turns into the frame fields that the queries read. Axes, mousePresent,
 * the touch settings and the cursor lock have no such second copy, so a set value is read back at
 * once.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/input/InputState.h"

namespace vg::engine {

namespace {
InputState& S() { return InputState::Current(); }
bool ValidButton(int button) { return button >= 0 && button < 3; }
// Skips touches that are ending or canceled, so a finger id can be used again before its old touch
// has been reported. The pointer is into fedTouches and must not be kept across a push_back or an
// erase.
InputState::FedTouch* FindFed(int fingerId) {
  for (auto& t : S().fedTouches) {
    if (t.fingerId == fingerId && !t.ending && !t.canceled) return &t;
  }
  return nullptr;
}
}  // namespace

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
  const auto& touches = S().touches;
  if (index < 0 || index >= static_cast<int>(touches.size())) return Touch{};
  return touches[static_cast<std::size_t>(index)];
}

bool Input::touchSupported() { return S().touchSupported; }
void Input::SetTouchSupported(bool value) { S().touchSupported = value; }
bool Input::multiTouchEnabled() { return S().multiTouchEnabled; }
void Input::SetMultiTouchEnabled(bool value) { S().multiTouchEnabled = value; }
bool Input::mousePresent() { return S().mousePresent; }
void Input::SetMousePresent(bool value) { S().mousePresent = value; }
Vector2 Input::mousePosition() { return S().mousePosition; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }

bool Input::GetMouseButton(int button) { return ValidButton(button) && S().buttons[button]; }
// Down and Up compare this frame's level with the previous frame's, so each holds for one frame
// per change.
bool Input::GetMouseButtonDown(int button) {
  return ValidButton(button) && S().buttons[button] && !S().buttonsBefore[button];
}
bool Input::GetMouseButtonUp(int button) {
  return ValidButton(button) && !S().buttons[button] && S().buttonsBefore[button];
}

// A tap counts as held for its single frame, although it never enters keys.
bool Input::GetKey(KeyCode key) { return S().keys.count(key) > 0 || S().keyTaps.count(key) > 0; }
bool Input::GetKeyDown(KeyCode key) {
  return S().keyTaps.count(key) > 0 || (S().keys.count(key) > 0 && S().keysBefore.count(key) == 0);
}
bool Input::anyKeyDown() {
  const InputState& state = S();
  if (!state.keyTaps.empty()) return true;
  for (KeyCode key : state.keys) {
    if (state.keysBefore.count(key) == 0) return true;
  }
  for (std::size_t i = 0; i < state.buttons.size(); ++i) {
    if (state.buttons[i] && !state.buttonsBefore[i]) return true;
  }
  return false;
}
// A tap is both down and up in the same frame, so GetKeyDown and GetKeyUp are both true for it.
bool Input::GetKeyUp(KeyCode key) {
  return S().keyTaps.count(key) > 0 || (S().keys.count(key) == 0 && S().keysBefore.count(key) > 0);
}

CursorLockMode Input::cursorLockState() { return S().cursorLockState; }
void Input::SetCursorLockState(CursorLockMode mode) { S().cursorLockState = mode; }

float Input::GetAxis(std::string_view name) {
  // The map's transparent comparison looks up the string_view without building a string.
  auto it = S().axes.find(name);
  return it == S().axes.end() ? 0.0f : it->second;
}

bool Input::GetButtonDown(std::string_view name) { return S().buttonPresses.count(name) > 0; }

// Queued apart from SetKey's levels: a SetKey down and up between two frames cancel out, while a
// tap is still seen.
void Input::SimulateKeyDown(KeyCode key) { S().fedKeyTaps.push_back(key); }
void Input::SetKey(KeyCode key, bool down) {
  if (down) {
    S().fedKeys.insert(key);
  } else {
    S().fedKeys.erase(key);
  }
}
void Input::SetMousePosition(Vector2 position) {
  S().mousePresent = true;
  S().fedMousePosition = position;
}
void Input::SetMouseButton(int button, bool down) {
  if (!ValidButton(button)) return;
  S().mousePresent = true;
  S().fedButtons[button] = down;
}
void Input::AddMouseScroll(Vector2 delta) {
  S().mousePresent = true;
  // Deltas add up until the next frame takes them: two feeds of (0, 1) give a scroll of (0, 2).
  S().fedScroll += delta;
}
void Input::SetAxis(std::string name, float value) { S().axes[std::move(name)] = value; }
void Input::PressButton(std::string name) { S().fedButtonPresses.push_back(std::move(name)); }

void Input::BeginTouch(int fingerId, Vector2 position, TouchType type) {
  if (FindFed(fingerId) != nullptr) return;  // already down: ignored
  InputState::FedTouch touch;
  touch.fingerId = fingerId;
  touch.position = position;
  touch.lastPosition = position;
  touch.type = type;
  S().fedTouches.push_back(touch);
}
void Input::MoveTouch(int fingerId, Vector2 position) {
  // Moves between frames collapse into the last one: from a reported (10, 10), moves to (20, 10)
  // and (40, 10) show one delta of (30, 0).
  if (auto* touch = FindFed(fingerId)) touch->position = position;
}
void Input::EndTouch(int fingerId) {
  // Only marks the touch; BeginFrame removes it after reporting the end. A CancelTouch that
  // follows no longer finds it, so the first of the two calls decides the phase.
  if (auto* touch = FindFed(fingerId)) touch->ending = true;
}
void Input::CancelTouch(int fingerId) {
  if (auto* touch = FindFed(fingerId)) touch->canceled = true;
}

}  // namespace vg::engine
