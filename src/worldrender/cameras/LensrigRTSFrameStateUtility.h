#pragma once
// Per-frame press states of the strategy camera's pointer inputs: whether the pointer that drives
// a gesture went down and/or up this frame, for the mouse buttons and for tracked touches.
//
//   int finger = -1;
//   Vector2 at;
//   FramePressState state = LensrigRTSFrameStateUtility::GetTouchFrameState(finger, at);
//   if (engine::HasAnyFlag(state, FramePressState::Pressed)) ...   // the finger touched down this frame

#include <functional>

#include "engine/base/EnumFlags.h"
#include "engine/input/Input.h"
#include "engine/math/Vector2.h"

namespace vg::worldrender {

// Flags: a press and a release in the same frame give Pressed | Released.
enum class FramePressState : int { NotChanged = 0, Pressed = 1, Released = 2 };

// Which input drives a gesture now (only None and Legacy are ever set).
enum class LensrigInputType : int { None = 0, Legacy = 1, New = 2 };

}  // namespace vg::worldrender

template <>
struct vg::engine::EnableEnumFlags<vg::worldrender::FramePressState> : std::true_type {};

namespace vg::worldrender {

class LensrigRTSFrameStateUtility {
 public:
  // Whether a touch may become the tracked one.
  using TouchValidation = std::function<bool(const engine::Touch&)>;

  static FramePressState GetFrameState(bool pressed, bool released);
  // The button's press and release of this frame; position is the mouse position.
  static FramePressState GetMouseFrameState(int button, engine::Vector2& position);
  // NotChanged at (0, 0) without touches. Otherwise the touch with id fingerId, else the first
  // touch `validate` accepts (when given), else touch 0; fingerId and position take its id and
  // position. Began gives Pressed, Ended or Canceled gives Released.
  static FramePressState GetTouchFrameState(int& fingerId, engine::Vector2& position,
                                            const TouchValidation* validate = nullptr);
};

}  // namespace vg::worldrender
