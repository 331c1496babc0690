#pragma once
// Lists of ground points {x =, y =} from scripts, for the cameras' polygons.

#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/math/Vector2.h"
#include "scripting/binding/Lua.h"

namespace vg::scripting {

// The length of the list (0 for none).
inline lua_Integer PointListLength(lua_State* L, const LuaTable& points) {
  if (!points) return 0;
  points.Push(L);
  const lua_Integer count = static_cast<lua_Integer>(lua_rawlen(L, -1));
  lua_pop(L, 1);
  return count;
}

// The points of the list in order; a Lua argument error naming `what` and the first entry that is
// not a point. Check the length first: this reads every entry.
inline std::vector<engine::Vector2> ReadPointList(lua_State* L, const LuaTable& points, const std::string& what) {
  std::vector<engine::Vector2> result;
  if (!points) return result;
  points.Push(L);
  const lua_Integer count = static_cast<lua_Integer>(lua_rawlen(L, -1));
  result.reserve(static_cast<std::size_t>(count));
  for (lua_Integer i = 1; i <= count; ++i) {
    lua_rawgeti(L, -1, i);
    if (!LuaType<engine::Vector2>::Is(L, -1)) {
      lua_pop(L, 2);
      throw LuaArgumentError(what + " point " + std::to_string(i) + " is not a point {x =, y =}");
    }
    result.push_back(LuaType<engine::Vector2>::Check(L, -1));
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return result;
}

}  // namespace vg::scripting
