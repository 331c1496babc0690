#pragma once
// How the plane camera moves this frame: by the player's pan, zoom and twist, by scrolling while a
// finger rests near a screen edge, or after a follow target.

namespace vg::worldrender {

enum class CameraMoveType : int { Normal = 1, ScreenMarginDrag = 2, Follow = 3 };

}  // namespace vg::worldrender
