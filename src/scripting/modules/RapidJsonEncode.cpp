// Lua values to JSON text with RapidJSON's writers. A table is an array when its metatable's
// `__jsontype` says "array" (any other string: an object), else when `#t > 0` (the elements
// 1..#t; other keys are dropped), else an object of its string keys (other keys are dropped);
// an empty table is "{}" unless empty_table_as_array.

#include <lua.hpp>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "scripting/modules/LuaModuleGuard.h"
#include "scripting/modules/RapidJson.h"

namespace vg::scripting::rapidjson_module {
namespace {

using modules::ModuleError;

enum class TableShape { Array, Object, Empty };

template <class Writer>
class LuaValueWriter {
 public:
  LuaValueWriter(lua_State* L, Writer& writer, const EncodeOptions& options)
      : m_L(L), m_Writer(writer), m_Options(options),
        m_MaxDepth(std::clamp(options.maxDepth, 0, kMaxDepth)) {}

  void Value(int index, int depth) {
    switch (lua_type(m_L, index)) {
      case LUA_TNIL:
        m_Writer.Null();
        return;
      case LUA_TBOOLEAN:
        m_Writer.Bool(lua_toboolean(m_L, index) != 0);
        return;
      case LUA_TNUMBER:
        Number(index);
        return;
      case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(m_L, index, &length);
        m_Writer.String(text, static_cast<rapidjson::SizeType>(length));
        return;
      }
      case LUA_TLIGHTUSERDATA:
        if (lua_touserdata(m_L, index) == NullSentinel()) {
          m_Writer.Null();
          return;
        }
        break;
      case LUA_TTABLE:
        Table(lua_absindex(m_L, index), depth + 1);
        return;
      default:
        break;
    }
    throw ModuleError(std::string("unsupported value type : ") + luaL_typename(m_L, index));
  }

 private:
  void Number(int index) {
    if (lua_isinteger(m_L, index)) {
      m_Writer.Int64(lua_tointeger(m_L, index));
      return;
    }
    const double value = lua_tonumber(m_L, index);
    // Integral floats inside the int64 range are written as integers (3.0 as 3, -0.0 as 0).
    if (std::floor(value) == value && value >= -9223372036854775808.0 &&
        value < 9223372036854775808.0) {
      m_Writer.Int64(static_cast<std::int64_t>(value));
      return;
    }
    if (!m_Writer.Double(value)) throw ModuleError("error while encode double value.");
  }

  TableShape ShapeOf(int index) {
    if (luaL_getmetafield(m_L, index, "__jsontype") != LUA_TNIL) {
      const bool isString = lua_type(m_L, -1) == LUA_TSTRING;
      const bool isArray = isString && std::strcmp(lua_tostring(m_L, -1), "array") == 0;
      lua_pop(m_L, 1);
      if (isString) return isArray ? TableShape::Array : TableShape::Object;
    }
    if (lua_rawlen(m_L, index) > 0) return TableShape::Array;
    lua_pushnil(m_L);
    if (lua_next(m_L, index) == 0) return TableShape::Empty;
    lua_pop(m_L, 2);
    return TableShape::Object;
  }

  void Table(int index, int depth) {
    if (depth > m_MaxDepth) throw ModuleError("nested too depth");
    modules::EnsureStack(m_L, 6);
    switch (ShapeOf(index)) {
      case TableShape::Empty:
        if (m_Options.emptyTableAsArray) {
          m_Writer.StartArray();
          m_Writer.EndArray();
        } else {
          m_Writer.StartObject();
          m_Writer.EndObject();
        }
        return;
      case TableShape::Array: {
        const auto length = static_cast<lua_Integer>(lua_rawlen(m_L, index));
        m_Writer.StartArray();
        for (lua_Integer i = 1; i <= length; ++i) {
          lua_rawgeti(m_L, index, i);
          Value(-1, depth);
          lua_pop(m_L, 1);
        }
        m_Writer.EndArray();
        return;
      }
      case TableShape::Object:
        if (m_Options.sortKeys) {
          SortedObject(index, depth);
        } else {
          Object(index, depth);
        }
        return;
    }
  }

  void Object(int index, int depth) {
    m_Writer.StartObject();
    lua_pushnil(m_L);
    while (lua_next(m_L, index) != 0) {
      // Only string keys are written; lua_next needs the key unchanged, so it is never converted.
      if (lua_type(m_L, -2) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* key = lua_tolstring(m_L, -2, &length);
        m_Writer.Key(key, static_cast<rapidjson::SizeType>(length));
        Value(-1, depth);
      }
      lua_pop(m_L, 1);
    }
    m_Writer.EndObject();
  }

  // String keys in byte order. The keys stay referenced by the table while it is written.
  void SortedObject(int index, int depth) {
    std::vector<std::string_view> keys;
    lua_pushnil(m_L);
    while (lua_next(m_L, index) != 0) {
      lua_pop(m_L, 1);
      if (lua_type(m_L, -1) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* key = lua_tolstring(m_L, -1, &length);
        keys.emplace_back(key, length);
      }
    }
    std::sort(keys.begin(), keys.end());
    m_Writer.StartObject();
    for (const std::string_view key : keys) {
      m_Writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
      lua_pushlstring(m_L, key.data(), key.size());
      lua_rawget(m_L, index);
      Value(-1, depth);
      lua_pop(m_L, 1);
    }
    m_Writer.EndObject();
  }

  lua_State* m_L;
  Writer& m_Writer;
  const EncodeOptions& m_Options;
  int m_MaxDepth;
};

template <class Writer>
std::string Write(lua_State* L, int index, const EncodeOptions& options) {
  rapidjson::StringBuffer buffer;
  Writer writer(buffer);
  LuaValueWriter<Writer>(L, writer, options).Value(index, 0);
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

EncodeOptions ReadEncodeOptions(lua_State* L, int index) {
  EncodeOptions options;
  if (lua_isnoneornil(L, index)) return options;
  index = lua_absindex(L, index);
  if (lua_type(L, index) != LUA_TTABLE) {
    throw ModuleError("bad argument #" + std::to_string(index) + " (table expected, got " +
                      luaL_typename(L, index) + ")");
  }
  modules::EnsureStack(L, 4);
  // Raw reads: a metamethod must not raise a Lua error through these frames.
  const auto field = [L, index](const char* name) {
    lua_pushstring(L, name);
    return lua_rawget(L, index);
  };
  field("pretty");
  options.pretty = lua_toboolean(L, -1) != 0;
  field("sort_keys");
  options.sortKeys = lua_toboolean(L, -1) != 0;
  field("empty_table_as_array");
  options.emptyTableAsArray = lua_toboolean(L, -1) != 0;
  if (field("max_depth") == LUA_TNUMBER) {
    const lua_Number depth = lua_tonumber(L, -1);
    options.maxDepth = !(depth > 0) ? 0 : depth >= kMaxDepth ? kMaxDepth : static_cast<int>(depth);
  }
  lua_pop(L, 4);
  return options;
}

std::string EncodeValue(lua_State* L, int index, const EncodeOptions& options) {
  index = lua_absindex(L, index);
  if (options.pretty) {
    return Write<rapidjson::PrettyWriter<rapidjson::StringBuffer>>(L, index, options);
  }
  return Write<rapidjson::Writer<rapidjson::StringBuffer>>(L, index, options);
}

}  // namespace vg::scripting::rapidjson_module
