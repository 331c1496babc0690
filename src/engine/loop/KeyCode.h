#pragma once
// The keys the frame loop records as pressed (Initialization) and Input reports.

namespace vg::engine {

enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  Z = 122,
  F1 = 282,
};

}  // namespace vg::engine
