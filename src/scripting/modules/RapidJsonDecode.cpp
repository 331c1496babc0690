// JSON text to Lua values with RapidJSON's SAX reader: the handler builds the value directly on
// the Lua stack, so no intermediate document is allocated.
//
// The reader checks the grammar of numbers and hands over their text; the conversion is ours.
// RapidJSON 1.1's own full-precision conversion reads past its table of powers for long mantissas
// with large negative exponents, and its fast one rounds; std::from_chars is exact and ignores the
// locale.

#include <lua.hpp>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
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
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    const char* const end = text + length;
    if (std::string_view(text, length).find_first_of(".eE") == std::string_view::npos) {
      std::int64_t signedValue = 0;
      if (std::from_chars(text, end, signedValue).ec == std::errc{}) return Integer(signedValue);
      // Beyond the Lua integer range the value can only be kept as a float.
      std::uint64_t unsignedValue = 0;
      if (*text != '-' && std::from_chars(text, end, unsignedValue).ec == std::errc{}) {
        lua_pushnumber(m_L, static_cast<lua_Number>(unsignedValue));
        return Store();
      }
    }
    double value = 0.0;
    if (std::from_chars(text, end, value).ec == std::errc::result_out_of_range) {
      // Below the smallest subnormal the value is zero; above the largest double it is refused.
      if (!RoundsToZero(std::string_view(text, length))) {
        m_Error = "Number too big to be stored in double.";
        return false;
      }
      value = *text == '-' ? -0.0 : 0.0;
    }
    lua_pushnumber(m_L, value);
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
  // For a literal out of the double range: whether its leading digit stands below the decimal
  // point, i.e. the value underflowed rather than overflowed (either is hundreds of places away).
  static bool RoundsToZero(std::string_view text) {
    std::size_t i = text.front() == '-' ? 1 : 0;
    long integerDigits = 0;
    long leadingFractionZeros = 0;
    bool significant = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      significant = significant || text[i] != '0';
      if (significant) ++integerDigits;
    }
    if (i < text.size() && text[i] == '.') {
      for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9' && !significant; ++i) {
        significant = text[i] != '0';
        if (!significant) ++leadingFractionZeros;
      }
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    }
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
      ++i;
      const bool negative = i < text.size() && text[i] == '-';
      if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
      for (; i < text.size(); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 100'000'000L);
      if (negative) exponent = -exponent;
    }
    const long leadingPosition = integerDigits > 0 ? integerDigits + exponent : exponent - leadingFractionZeros;
    return leadingPosition <= 0;
  }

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

constexpr unsigned kParseFlags = rapidjson::kParseNumbersAsStringsFlag;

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
