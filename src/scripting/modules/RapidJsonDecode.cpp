// JSON text to Lua values with RapidJSON's SAX reader: the handler builds the value directly on
// the Lua stack, so no intermediate document is allocated.

#include <lua.hpp>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "scripting/modules/LuaModuleGuard.h"
#include "scripting/modules/RapidJson.h"

namespace vg::scripting::rapidjson_module {
namespace {

using modules::ModuleError;

// Builds Lua values on the stack. Never raises a Lua error itself: a refusal returns false, which
// stops the reader, and leaves its reason in `error`.
class LuaValueBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, LuaValueBuilder> {
 public:
  LuaValueBuilder(lua_State* L, int arrayMetaIndex, int objectMetaIndex)
      : m_L(L), m_ArrayMeta(arrayMetaIndex), m_ObjectMeta(objectMetaIndex) {}

  bool Null() {
    lua_pushlightuserdata(m_L, nullptr);
    return Store();
  }
  bool Bool(bool b) {
    lua_pushboolean(m_L, b);
    return Store();
  }
  bool Int(int i) { return Integer(i); }
  bool Uint(unsigned u) { return Integer(u); }
  bool Int64(std::int64_t i) { return Integer(i); }
  bool Uint64(std::uint64_t u) {
    // Beyond the Lua integer range the value can only be kept as a float.
    if (u > static_cast<std::uint64_t>(LUA_MAXINTEGER)) {
      lua_pushnumber(m_L, static_cast<lua_Number>(u));
      return Store();
    }
    return Integer(static_cast<lua_Integer>(u));
  }
  bool Double(double d) {
    // RapidJSON 1.1 turns literals below the smallest subnormal (e.g. 7e-325) into NaN; JSON
    // has no NaN literal, so such a value can only be that underflow, whose value is zero.
    if (std::isnan(d)) d = 0.0;
    lua_pushnumber(m_L, d);
    return Store();
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    lua_pushlstring(m_L, text, length);
    return Store();
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    lua_pushlstring(m_L, text, length);
    return true;
  }
  bool StartObject() { return Open(false); }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool StartArray() { return Open(true); }
  bool EndArray(rapidjson::SizeType) { return Close(); }

  const std::string& error() const { return m_Error; }

 private:
  struct Frame {
    bool isArray = false;
    lua_Integer count = 0;
  };

  bool Integer(lua_Integer value) {
    lua_pushinteger(m_L, value);
    return Store();
  }

  bool Open(bool isArray) {
    if (m_Depth >= kMaxDepth) {
      m_Error = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
      return false;
    }
    // A table and a pending key per level, plus room for the value being stored.
    if (!lua_checkstack(m_L, 4)) {
      m_Error = "Lua stack overflow";
      return false;
    }
    lua_newtable(m_L);
    lua_pushvalue(m_L, isArray ? m_ArrayMeta : m_ObjectMeta);
    lua_setmetatable(m_L, -2);
    m_Frames[m_Depth++] = Frame{isArray, 0};
    return true;
  }

  bool Close() {
    --m_Depth;
    return Store();
  }

  // Moves the value on top of the stack into its container (top-level values stay).
  bool Store() {
    if (m_Depth == 0) return true;
    Frame& frame = m_Frames[m_Depth - 1];
    if (frame.isArray) {
      lua_rawseti(m_L, -2, ++frame.count);
    } else {
      lua_rawset(m_L, -3);  // container, key, value
    }
    return true;
  }

  lua_State* m_L;
  int m_ArrayMeta;
  int m_ObjectMeta;
  int m_Depth = 0;
  std::array<Frame, kMaxDepth> m_Frames{};
  std::string m_Error;
};

constexpr unsigned kParseFlags =
    rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag;

}  // namespace

int Decode(lua_State* L) {
  const std::string_view text = modules::StringArgument(L, 1);
  // The reader stops at a NUL byte as if the text ended there; raw NUL is never valid JSON.
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    const auto offset = static_cast<const char*>(nul) - text.data();
    throw ModuleError("NUL byte in JSON text at offset " + std::to_string(offset));
  }
  modules::EnsureStack(L, 8);
  const int base = lua_gettop(L);
  luaL_getmetatable(L, kArrayMeta);
  luaL_getmetatable(L, kObjectMeta);

  LuaValueBuilder builder(L, base + 1, base + 2);
  rapidjson::MemoryStream stream(text.data(), text.size());
  rapidjson::Reader reader;
  const rapidjson::ParseResult result = reader.Parse<kParseFlags>(stream, builder);
  if (result.IsError()) {
    lua_settop(L, base);
    const std::string reason = result.Code() == rapidjson::kParseErrorTermination
                                   ? builder.error()
                                   : rapidjson::GetParseError_En(result.Code());
    throw ModuleError("invalid JSON at offset " + std::to_string(result.Offset()) + ": " + reason);
  }
  // Drop the two metatables below the value.
  lua_replace(L, base + 1);
  lua_settop(L, base + 1);
  return 1;
}

}  // namespace vg::scripting::rapidjson_module
