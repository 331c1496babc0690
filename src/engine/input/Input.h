#pragma once
// Input as the frame sees it: touches, the mouse, keys and named axes. The platform (or a test)
// feeds raw input at any time; the "Input" phase, right after Initialization, turns it into
// this frame's state, so every reader in a frame sees the same values:
//
//   Input::SetMousePosition({120, 80}); Input::SetMouseButton(0, true);   // pressed
//   Step();                               // GetMouseButtonDown(0) is true during this frame
//   Input::BeginTouch(3, {10, 10}); Step(); Input::MoveTouch(3, {40, 10}); Step(); ...
//
// Touch phases follow the fed events: Began on the frame after BeginTouch, Moved when the
// position changed, Stationary otherwise, Ended or Canceled once, then the touch is gone.
// Phones have no mouse: mousePresent is false until a mouse is fed or it is set.

#include <string>
#include <string_view>

#include "engine/loop/KeyCode.h"
#include "engine/math/Vector2.h"

namespace vg::engine {

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
enum class TouchType : int { Direct = 0, Indirect = 1, Stylus = 2 };

// Whether the cursor is held in place (Locked: pointer input reads no position) or kept inside
// the window (Confined).
enum class CursorLockMode : int { None = 0, Locked = 1, Confined = 2 };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};
  Vector2 rawPosition{0, 0};
  Vector2 deltaPosition{0, 0};
  float deltaTime = 0;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
  TouchType type = TouchType::Direct;
  float pressure = 1.0f;
};

class Input {
 public:
  // Touches of this frame.
  static int touchCount();
  // The touch at that index; a default touch for an index out of range.
  static Touch GetTouch(int index);
  static bool touchSupported();
  static void SetTouchSupported(bool value);
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool value);

  static bool mousePresent();
  static void SetMousePresent(bool value);
  static Vector2 mousePosition();
  static Vector2 mouseScrollDelta();
  // Buttons 0 (left), 1 (right), 2 (middle).
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static bool GetKey(KeyCode key);
  // Whether any key or mouse button went down during this frame.
  static bool anyKeyDown();
  // Whether the key went down during this frame.
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // Named axes as fed (no smoothing): 0 for an unknown axis.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
  static bool GetButtonDown(std::string_view name);

  // The cursor's lock state; takes effect at once (it is the platform's, not fed input).
  static CursorLockMode cursorLockState();
  static void SetCursorLockState(CursorLockMode mode);
  static bool cursorLocked() { return cursorLockState() == CursorLockMode::Locked; }

  // Feeding (platform or test). Seen from the next frame.
  static void SimulateKeyDown(KeyCode key);
  static void SetKey(KeyCode key, bool down);
  static void SetMousePosition(Vector2 position);
  static void SetMouseButton(int button, bool down);
  static void AddMouseScroll(Vector2 delta);
  static void SetAxis(std::string name, float value);
  static void PressButton(std::string name);
  static void BeginTouch(int fingerId, Vector2 position, TouchType type = TouchType::Direct);
  static void MoveTouch(int fingerId, Vector2 position);
  static void EndTouch(int fingerId);
  static void CancelTouch(int fingerId);
};

}  // namespace vg::engine
