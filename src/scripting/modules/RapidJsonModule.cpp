#include <lua.hpp>

#include "scripting/modules/LuaModuleGuard.h"
#include "scripting/modules/NativeModules.h"
#include "scripting/modules/RapidJson.h"

namespace vg::scripting {
namespace {

using namespace rapidjson_module;

int LuaDecode(lua_State* L) { return modules::RunGuarded(L, "rapidjson.decode", &Decode); }
int LuaEncode(lua_State* L) { return modules::RunGuarded(L, "rapidjson.encode", &Encode); }

// rapidjson.array(t) / rapidjson.object(t): marks t (a new table when absent) and returns it.
int Mark(lua_State* L, const char* meta) {
  if (lua_isnoneornil(L, 1)) {
    lua_settop(L, 0);
    lua_newtable(L);
  }
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_settop(L, 1);
  luaL_getmetatable(L, meta);
  lua_setmetatable(L, 1);
  return 1;
}
int LuaArray(lua_State* L) { return Mark(L, kArrayMeta); }
int LuaObject(lua_State* L) { return Mark(L, kObjectMeta); }

int OpenModule(lua_State* L) {
  luaL_newmetatable(L, kArrayMeta);
  lua_pushliteral(L, "array");
  lua_setfield(L, -2, "__jsontype");
  lua_pop(L, 1);
  luaL_newmetatable(L, kObjectMeta);
  lua_pushliteral(L, "object");
  lua_setfield(L, -2, "__jsontype");
  lua_pop(L, 1);

  static const luaL_Reg functions[] = {
      {"decode", LuaDecode}, {"encode", LuaEncode}, {"array", LuaArray},
      {"object", LuaObject}, {nullptr, nullptr}};
  luaL_newlib(L, functions);
  lua_pushlightuserdata(L, nullptr);
  lua_setfield(L, -2, "null");
  return 1;
}

}  // namespace

void OpenRapidJson(lua_State* L) { modules::RegisterPreloaded(L, "rapidjson", &OpenModule); }

}  // namespace vg::scripting
