#pragma once
// Scripted input for whole runs: touches, mouse buttons and keys fed by frame number.
//
// One event a line; blank lines and lines starting with '#' are skipped. Frames count from 0
// (the first frame of the run); an event is fed right before its frame runs, so that frame sees
// it. Lines need not be in frame order; events of one frame are fed in file order.
//
//   <frame> touch <finger> down <x> <y>     a finger goes down (pixels, origin bottom left)
//   <frame> touch <finger> move <x> <y>
//   <frame> touch <finger> up
//   <frame> touch <finger> cancel
//   <frame> mouse <x> <y>                   the mouse moves
//   <frame> button <0|1|2> down|up          left, right, middle
//   <frame> key <name> down|up|tap          Escape, Space, Return, Tab, Backspace, UpArrow,
//                                           DownArrow, LeftArrow, RightArrow, F1
//
// A line that does not read as one of these (or is out of bounds) is refused with its number and
// the reason, and the others are kept.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/loop/KeyCode.h"
#include "engine/math/Vector2.h"

namespace vg::engine {

class InputScript {
 public:
  static constexpr std::size_t kMaxBytes = 1 << 20;
  static constexpr std::size_t kMaxLineLength = 256;
  static constexpr std::size_t kMaxEvents = 100000;
  static constexpr long long kMaxFrame = 100000000;
  static constexpr int kMaxFinger = 31;
  static constexpr float kMaxCoordinate = 100000;

  enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, Mouse, ButtonDown, ButtonUp, KeyDown, KeyUp, KeyTap };
  struct Event {
    long long frame = 0;
    Kind kind = Kind::Mouse;
    int id = 0;  // finger, button
    KeyCode key = KeyCode::None;
    Vector2 position{0, 0};
  };
  struct Problem {
    std::size_t line = 0;  // from 1
    std::string reason;
  };

  // Reads the text; refused lines go to problems().
  static InputScript Parse(std::string_view text);

  const std::vector<Event>& events() const { return m_Events; }
  const std::vector<Problem>& problems() const { return m_Problems; }
  // Feeds the events of that frame to Input. Call once per frame, before it runs.
  void Feed(long long frame);

 private:
  std::vector<Event> m_Events;  // by frame, then file order
  std::vector<Problem> m_Problems;
  std::size_t m_Next = 0;
};

}  // namespace vg::engine
