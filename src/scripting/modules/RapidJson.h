#pragma once
// Internals of the "rapidjson" Lua module, shared by its decode and encode halves.
//
// Values: JSON null is the sentinel `rapidjson.null` (a light userdata), objects and arrays are
// tables. Decoded tables carry the metatable `rapidjson.object` or `rapidjson.array` so that an
// empty array encodes back as "[]"; scripts can mark their own tables the same way with
// rapidjson.array(t) / rapidjson.object(t).

struct lua_State;

namespace vg::scripting::rapidjson_module {

// Deeper documents are refused on decode and encode alike (bounds the C++ recursion).
inline constexpr int kMaxDepth = 1000;

// Registry keys of the two marker metatables.
inline constexpr const char* kArrayMeta = "vg.rapidjson.array";
inline constexpr const char* kObjectMeta = "vg.rapidjson.object";

// Pushes the decoded value of `text` (1 result).
int Decode(lua_State* L);
// Pushes the JSON text of argument 1 (1 result).
int Encode(lua_State* L);

}  // namespace vg::scripting::rapidjson_module
