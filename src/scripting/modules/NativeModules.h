#pragma once

// Native Lua modules written in C++. Each Open* call registers its module in
// package.preload (so `require` finds it) and, when not yet loaded, stores the
// opened table in package.loaded. Call once per lua_State, after luaL_openlibs
// (the package library must be open). Stack balance: leaves the stack as found.

struct lua_State;

namespace vg::scripting {

// "rapidjson": the lua-rapidjson interface (decode, encode with options, load, dump, null,
// object, array, _NAME, _VERSION).
void OpenRapidJson(lua_State* L);

// "protobuf.c": the core functions (_env_new ... _pattern_unpack, _gc) that a pbc-style Lua
// wrapper ("protobuf") calls, on libprotobuf.
void OpenProtobufC(lua_State* L);

}  // namespace vg::scripting
