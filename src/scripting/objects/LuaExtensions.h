#pragma once
// Position and scale shortcuts the scripts call as methods of scene nodes (the engine's
// transforms). A node with a rect transform takes the anchored position through it, so the anchors
// decide where it lands; a plain node takes x and y as its local position.

#include <tuple>

#include "engine/scene/Scenode.h"

namespace vg::scripting {

class LuaExtensions {
 public:
  static void SetAnchoredPosition(engine::Scenode* rectTransform, float x, float y);
  static void SetUniformScale(engine::Scenode* transform, float scale);
  static float GetUniformScale(engine::Scenode* transform);
  static void SetScale(engine::Scenode* transform, float x, float y, float z);
  // Three results in Lua: x, y, z.
  static std::tuple<float, float, float> GetScale(engine::Scenode* transform);
};

}  // namespace vg::scripting
