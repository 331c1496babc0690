// Lua values to JSON text with RapidJSON's writer. A table is an array when it is marked as one
// or when its keys are exactly 1..n; otherwise an object, whose integer keys become text.

#include <lua.hpp>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <string>

#include "scripting/modules/LuaModuleGuard.h"
#include "scripting/modules/RapidJson.h"

namespace vg::scripting::rapidjson_module {
namespace {

using modules::ModuleError;
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                     rapidjson::CrtAllocator, rapidjson::kWriteValidateEncodingFlag>;

class LuaValueWriter {
 public:
  // The marker metatables and the table of tables being written sit at fixed stack slots.
  LuaValueWriter(lua_State* L, JsonWriter& writer, int arrayMeta, int objectMeta, int seen)
      : m_L(L), m_Writer(writer), m_ArrayMeta(arrayMeta), m_ObjectMeta(objectMeta), m_Seen(seen) {}

  void Value(int index, int depth) {
    switch (lua_type(m_L, index)) {
      case LUA_TNIL:
        m_Writer.Null();
        return;
      case LUA_TBOOLEAN:
        m_Writer.Bool(lua_toboolean(m_L, index) != 0);
        return;
      case LUA_TNUMBER:
        if (lua_isinteger(m_L, index)) {
          m_Writer.Int64(lua_tointeger(m_L, index));
        } else if (!m_Writer.Double(lua_tonumber(m_L, index))) {
          throw ModuleError("cannot encode NaN or infinity");
        }
        return;
      case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(m_L, index, &length);
        if (!m_Writer.String(text, static_cast<rapidjson::SizeType>(length))) {
          throw ModuleError("invalid UTF-8 in string");
        }
        return;
      }
      case LUA_TLIGHTUSERDATA:
        if (lua_touserdata(m_L, index) == nullptr) {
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
    throw ModuleError(std::string("cannot encode a value of type ") + luaL_typename(m_L, index));
  }

 private:
  void Table(int index, int depth) {
    if (depth > kMaxDepth) {
      throw ModuleError("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    modules::EnsureStack(m_L, 6);
    lua_pushvalue(m_L, index);
    if (lua_rawget(m_L, m_Seen) != LUA_TNIL) throw ModuleError("cannot encode a table cycle");
    lua_pop(m_L, 1);
    MarkSeen(index, true);

    const lua_Integer arrayLength = ArrayLength(index);
    if (arrayLength >= 0) {
      m_Writer.StartArray();
      for (lua_Integer i = 1; i <= arrayLength; ++i) {
        lua_rawgeti(m_L, index, i);
        Value(-1, depth);
        lua_pop(m_L, 1);
      }
      m_Writer.EndArray();
    } else {
      Object(index, depth);
    }
    MarkSeen(index, false);
  }

  // The element count when the table is written as an array, -1 for an object.
  lua_Integer ArrayLength(int index) {
    if (lua_getmetatable(m_L, index)) {
      const bool array = lua_rawequal(m_L, -1, m_ArrayMeta);
      const bool object = lua_rawequal(m_L, -1, m_ObjectMeta);
      lua_pop(m_L, 1);
      if (array) return static_cast<lua_Integer>(lua_rawlen(m_L, index));
      if (object) return -1;
    }
    lua_Integer count = 0;
    lua_Integer highest = 0;
    lua_pushnil(m_L);
    while (lua_next(m_L, index) != 0) {
      lua_pop(m_L, 1);
      if (!lua_isinteger(m_L, -1) || lua_tointeger(m_L, -1) < 1) {
        lua_pop(m_L, 1);
        return -1;
      }
      highest = std::max(highest, lua_tointeger(m_L, -1));
      ++count;
    }
    // An empty unmarked table is written as an object.
    return count > 0 && highest == count ? count : -1;
  }

  void Object(int index, int depth) {
    m_Writer.StartObject();
    lua_pushnil(m_L);
    while (lua_next(m_L, index) != 0) {
      // Never convert the key in place: lua_next needs it unchanged.
      if (lua_type(m_L, -2) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* key = lua_tolstring(m_L, -2, &length);
        if (!m_Writer.Key(key, static_cast<rapidjson::SizeType>(length))) {
          throw ModuleError("invalid UTF-8 in object key");
        }
      } else if (lua_isinteger(m_L, -2)) {
        const std::string key = std::to_string(lua_tointeger(m_L, -2));
        m_Writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
      } else {
        throw ModuleError(std::string("cannot encode a table key of type ") +
                          luaL_typename(m_L, -2));
      }
      Value(-1, depth);
      lua_pop(m_L, 1);
    }
    m_Writer.EndObject();
  }

  void MarkSeen(int index, bool seen) {
    lua_pushvalue(m_L, index);
    if (seen) {
      lua_pushboolean(m_L, 1);
    } else {
      lua_pushnil(m_L);
    }
    lua_rawset(m_L, m_Seen);
  }

  lua_State* m_L;
  JsonWriter& m_Writer;
  int m_ArrayMeta;
  int m_ObjectMeta;
  int m_Seen;
};

}  // namespace

int Encode(lua_State* L) {
  if (lua_gettop(L) < 1) throw ModuleError("bad argument #1 (value expected)");
  modules::EnsureStack(L, 8);
  const int base = lua_gettop(L);
  luaL_getmetatable(L, kArrayMeta);
  luaL_getmetatable(L, kObjectMeta);
  lua_newtable(L);

  rapidjson::StringBuffer buffer;
  JsonWriter writer(buffer);
  LuaValueWriter(L, writer, base + 1, base + 2, base + 3).Value(1, 0);
  lua_settop(L, base);
  lua_pushlstring(L, buffer.GetString(), buffer.GetSize());
  return 1;
}

}  // namespace vg::scripting::rapidjson_module
