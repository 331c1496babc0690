#pragma once
// Ray casts as Lua tables, the shape `Physics.Raycast` returns:
//   Ray         { origin = {x, y, z}, direction = {x, y, z} }
//   RaycastHit  { point = {x, y, z}, normal = {x, y, z}, distance = d, collider = c, node = n }
// Missing fields read as zero (nil for the collider); `node` is only written, it follows the
// collider.

#include "engine/math/Ray.h"
#include "engine/physics/Physics.h"
#include "scripting/binding/LuaStack.h"

namespace vg::scripting {

template <>
struct LuaType<engine::Ray> {
  static void Push(lua_State* L, const engine::Ray& ray);
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  static engine::Ray Check(lua_State* L, int i);
};

template <>
struct LuaType<engine::RaycastHit> {
  static void Push(lua_State* L, const engine::RaycastHit& hit);
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  static engine::RaycastHit Check(lua_State* L, int i);
};

}  // namespace vg::scripting
