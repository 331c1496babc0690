// JSON text reaches rapidjson.decode from the network and from downloaded files; no input may
// crash it, leak, raise, or leave the Lua stack unbalanced, and whatever decodes encodes again.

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
  // Bad text is a result (nil, message), never an error.
  if (lua_pcall(L, 1, 2, 0) != LUA_OK) std::abort();
  if (lua_isnil(L, -2)) {
    if (!lua_isstring(L, -1)) std::abort();
  } else {
    // Decode's own depth bound is the deepest encode can be asked for.
    lua_pop(L, 1);
    lua_getfield(L, -2, "encode");
    lua_insert(L, -2);
    lua_createtable(L, 0, 1);
    lua_pushinteger(L, 1000);
    lua_setfield(L, -2, "max_depth");
    if (lua_pcall(L, 2, 1, 0) != LUA_OK) std::abort();
  }
  lua_settop(L, 1);
  lua_close(L);
  return 0;
}
