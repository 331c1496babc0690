// JSON text to Lua values with RapidJSON's SAX reader: the handler builds the value directly on
// the Lua stack, so no intermediate document is allocated.

#include <lua.hpp>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "scripting/modules/LuaModuleGuard.h"
#include "scripting/modules/RapidJson.h"

namespace vg::scripting::rapidjson_module {
namespace {

// Builds Lua values on the stack. Never raises a Lua error itself: a refusal returns false, which
// stops the reader, and leaves its reason in `error`.
class LuaValueBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, LuaValueBuilder> {
 public:
  LuaValueBuilder(lua_State* L, int arrayMetaIndex, int objectMetaIndex)
      : m_L(L), m_ArrayMeta(arrayMetaIndex), m_ObjectMeta(objectMetaIndex) {
    m_Counts.reserve(16);
  }

  bool Null() {
    lua_pushlightuserdata(m_L, NullSentinel());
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
  bool Integer(lua_Integer value) {
    lua_pushinteger(m_L, value);
    return Store();
  }

  bool Open(bool isArray) {
    if (m_Counts.size() >= static_cast<std::size_t>(kMaxDepth)) {
      m_Error = "Nesting deeper than " + std::to_string(kMaxDepth) + " levels.";
      return false;
    }
    // A table and a pending key per level, plus room for the value being stored.
    if (!lua_checkstack(m_L, 4)) {
      m_Error = "Lua stack overflow.";
      return false;
    }
    lua_newtable(m_L);
    lua_pushvalue(m_L, isArray ? m_ArrayMeta : m_ObjectMeta);
    lua_setmetatable(m_L, -2);
    // Objects count -1: their members are stored by key.
    m_Counts.push_back(isArray ? 0 : -1);
    return true;
  }

  bool Close() {
    m_Counts.pop_back();
    return Store();
  }

  // Moves the value on top of the stack into its container (top-level values stay).
  bool Store() {
    if (m_Counts.empty()) return true;
    lua_Integer& count = m_Counts.back();
    if (count >= 0) {
      lua_rawseti(m_L, -2, ++count);
    } else {
      lua_rawset(m_L, -3);  // container, key, value
    }
    return true;
  }

  lua_State* m_L;
  int m_ArrayMeta;
  int m_ObjectMeta;
  std::vector<lua_Integer> m_Counts;
  std::string m_Error;
};

constexpr unsigned kParseFlags = rapidjson::kParseFullPrecisionFlag;

}  // namespace

void* NullSentinel() {
  static const char sentinel = 0;
  return const_cast<char*>(&sentinel);
}

int DecodeText(lua_State* L, std::string_view text) {
  modules::EnsureStack(L, 8);
  const int base = lua_gettop(L);
  // The reader takes a NUL byte for the end of the text and would drop what follows it; raw NUL
  // is never valid JSON.
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    const auto offset = static_cast<const char*>(nul) - text.data();
    lua_pushnil(L);
    lua_pushstring(L, ("NUL byte in the text. (" + std::to_string(offset) + ")").c_str());
    return 2;
  }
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
    lua_pushnil(L);
    lua_pushstring(L, (reason + " (" + std::to_string(result.Offset()) + ")").c_str());
    return 2;
  }
  // The value replaces the two metatables below it.
  lua_replace(L, base + 1);
  lua_settop(L, base + 1);
  return 1;
}

}  // namespace vg::scripting::rapidjson_module
