#pragma once
// Internals of the "rapidjson" Lua module (the lua-rapidjson interface), shared by its decode
// and encode halves.
//
// Values: JSON null is the sentinel `rapidjson.null` (a light userdata, one for the process),
// objects and arrays are tables. Decoded tables carry the shared metatable "json.object" or
// "json.array" (field `__jsontype`), so that an empty array encodes back as "[]"; scripts mark
// their own tables with rapidjson.array(t) / rapidjson.object(t), or set `__jsontype` on any
// metatable. Marking a decoded table gives it its own copy of the marker first.
//
// decode(ptr, len) takes only bytes a native module lent out and that are still alive
// (LentBuffers.h).

#include <cstddef>
#include <string>
#include <string_view>

struct lua_State;

namespace vg::scripting::rapidjson_module {

// Deeper documents are refused on decode ("nil, message"), and encode never goes deeper whatever
// its max_depth option says: bounds the C++ recursion.
inline constexpr int kMaxDepth = 1000;
// The depth encode allows when its options do not say.
inline constexpr int kDefaultEncodeDepth = 128;
// The largest file load reads.
inline constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

// Registry names of the two marker metatables.
inline constexpr const char* kArrayMeta = "json.array";
inline constexpr const char* kObjectMeta = "json.object";

// The value of rapidjson.null.
void* NullSentinel();

// Pushes the value of `text` (1 result), or nil and "<reason> (<byte offset>)" (2 results).
int DecodeText(lua_State* L, std::string_view text);

struct EncodeOptions {
  bool pretty = false;
  bool sortKeys = false;
  bool emptyTableAsArray = false;
  int maxDepth = kDefaultEncodeDepth;
};
// The options table at `index` (nil or none for the defaults); ModuleError for any other type.
EncodeOptions ReadEncodeOptions(lua_State* L, int index);
// The JSON text of the value at `index`; ModuleError for what JSON cannot hold.
std::string EncodeValue(lua_State* L, int index, const EncodeOptions& options);

}  // namespace vg::scripting::rapidjson_module
