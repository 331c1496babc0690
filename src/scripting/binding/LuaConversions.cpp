// Out-of-line pieces of the conversions, the call guard and the main-thread check.
#include <cassert>
#include <cstdio>

#include "engine/threading/MainThread.h"
#include "scripting/binding/LuaCall.h"

namespace vg::scripting {

void AssertMainThread() {
  assert(engine::IsMainThread() && "Lua is called off the main thread");
}

void ThrowArgumentError(lua_State* L, int index, const char* expected) {
  throw LuaArgumentError("bad argument #" + std::to_string(index) + " (" + expected +
                         " expected, got " + luaL_typename(L, index) + ")");
}

void LuaType<engine::Vector3>::Push(lua_State* L, const engine::Vector3& v) {
  lua_createtable(L, 0, 3);
  lua_pushnumber(L, v.x);
  lua_setfield(L, -2, "x");
  lua_pushnumber(L, v.y);
  lua_setfield(L, -2, "y");
  lua_pushnumber(L, v.z);
  lua_setfield(L, -2, "z");
}

engine::Vector3 LuaType<engine::Vector3>::Check(lua_State* L, int i) {
  if (!Is(L, i)) ThrowArgumentError(L, i, "vector table {x, y, z}");
  const int table = lua_absindex(L, i);
  float values[3] = {0, 0, 0};
  const char* names[3] = {"x", "y", "z"};
  for (int k = 0; k < 3; ++k) {
    lua_pushstring(L, names[k]);
    lua_rawget(L, table);
    if (lua_type(L, -1) == LUA_TNUMBER) values[k] = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  return {values[0], values[1], values[2]};
}

std::string ErrorMessageAt(lua_State* L, int index) {
  std::size_t size = 0;
  if (const char* text = lua_tolstring(L, index, &size); text != nullptr && lua_type(L, index) == LUA_TSTRING) {
    return std::string(text, size);
  }
  if (ToObjectHandle(L, index) != nullptr) return "(error object is an engine object)";
  return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
}

std::string DescribeArguments(lua_State* L, int first) {
  std::string text;
  for (int i = first; i <= lua_gettop(L); ++i) {
    if (!text.empty()) text += ", ";
    text += luaL_typename(L, i);
  }
  return text;
}

std::string LuaVarArgs::ToString(int i) const {
  const int index = first + i;
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL: return "nil";
    case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TNUMBER:
      if (lua_isinteger(L, index)) return std::to_string(lua_tointeger(L, index));
      else {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.14g", lua_tonumber(L, index));
        return buffer;
      }
    case LUA_TSTRING: {
      std::size_t size = 0;
      const char* text = lua_tolstring(L, index, &size);
      return std::string(text, size);
    }
    default: {
      if (const auto* handle = ToObjectHandle(L, index)) {
        if (engine::Object* object = handle->Get()) return object->GetName();
        return "null";
      }
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%s: %p", luaL_typename(L, index), lua_topointer(L, index));
      return buffer;
    }
  }
}

void PushBoundFunction(lua_State* L, lua_CFunction fn, std::string_view name) {
  lua_pushlstring(L, name.data(), name.size());
  lua_pushcclosure(L, fn, 1);
}

}  // namespace vg::scripting
