// JSON text reaches rapidjson.decode from the network and from downloaded files; no input may
// crash it, leak, or leave the Lua stack unbalanced.

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "scripting/modules/NativeModules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  vg::scripting::OpenRapidJson(L);
  lua_getglobal(L, "require");
  lua_pushliteral(L, "rapidjson");
  lua_call(L, 1, 1);
  lua_getfield(L, -1, "decode");
  lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
  if (lua_pcall(L, 1, 1, 0) == LUA_OK) {
    // Whatever decodes must encode again.
    lua_getfield(L, -2, "encode");
    lua_insert(L, -2);
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) std::abort();
  }
  lua_pop(L, 1);
  if (lua_gettop(L) != 1) std::abort();
  lua_close(L);
  return 0;
}
