#pragma once

// Native Lua modules written in C++. Each Open* call registers its module in
// package.preload (so `require` finds it) and, when not yet loaded, stores the
// opened table in package.loaded. Call once per lua_State, after luaL_openlibs
// (the package library must be open). Stack balance: leaves the stack as found.

struct lua_State;

namespace vg::scripting {

// "rapidjson": decode(text) -> value, encode(value) -> text, null sentinel.
void OpenRapidJson(lua_State* L);

// "protobuf.c": load(descriptor_set_bytes), encode(typename, table) -> bytes,
// decode(typename, bytes) -> table.
void OpenProtobufC(lua_State* L);

}  // namespace vg::scripting
