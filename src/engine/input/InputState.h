#pragma once
// The per-runtime state behind Input: what was fed, and this frame's view of it. The "Input"
// phase (inserted before FixedUpdate when the state is first used) turns the first into the
// second.

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/loop/Runtime.h"

namespace vg::engine {

class InputState final : public RuntimeExtension {
 public:
  explicit InputState(Runtime& runtime);
  ~InputState() override;

  static InputState& Current();

  // Turns the fed input into this frame's state.
  void BeginFrame();

  // Fed.
  struct FedTouch {
    int fingerId = 0;
    Vector2 position;
    Vector2 lastPosition;
    TouchType type = TouchType::Direct;
    bool reported = false;  // its Began has been seen
    bool ending = false;
    bool canceled = false;
    bool finished = false;  // its Ended or Canceled has been seen
  };
  std::vector<FedTouch> fedTouches;
  Vector2 fedMousePosition{0, 0};
  std::array<bool, 3> fedButtons{};
  Vector2 fedScroll{0, 0};
  std::set<KeyCode> fedKeys;
  std::vector<KeyCode> fedKeyTaps;
  std::map<std::string, float, std::less<>> axes;
  std::vector<std::string> fedButtonPresses;
  bool touchSupported = true;
  bool multiTouchEnabled = true;
  bool mousePresent = false;
  CursorLockMode cursorLockState = CursorLockMode::None;

  // This frame.
  std::vector<Touch> touches;
  Vector2 mousePosition{0, 0};
  std::array<bool, 3> buttons{};
  std::array<bool, 3> buttonsBefore{};
  Vector2 scroll{0, 0};
  std::set<KeyCode> keys;
  std::set<KeyCode> keysBefore;
  std::set<KeyCode> keyTaps;
  std::set<std::string, std::less<>> buttonPresses;

 private:
  Runtime& m_Runtime;
  FrameLoop::PhaseId m_Phase = 0;
};

}  // namespace vg::engine
