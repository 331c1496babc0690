#include "scripting/proto/LuaProtoTable.h"

#include <charconv>
#include <stdexcept>

#include <lua.hpp>

#include "scripting/binding/StackGuard.h"

namespace vg::scripting {

namespace {
using core::ProtoValueType;

void PushKey(lua_State* L, const core::ProtoKey& key) {
  if (const auto* number = std::get_if<std::int64_t>(&key)) {
    lua_pushinteger(L, static_cast<lua_Integer>(*number));
  } else {
    const std::string& text = std::get<std::string>(key);
    lua_pushlstring(L, text.data(), text.size());
  }
}

std::string NumberText(lua_Number value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string("nan");
}

// The leaf at the top of the stack: its runtime type and text.
void DescribeLeaf(lua_State* L, core::ProtoTable::Field& field) {
  switch (lua_type(L, -1)) {
    case LUA_TNUMBER:
      if (lua_isinteger(L, -1)) {
        field.type = ProtoValueType::Int64;
        field.text = std::to_string(lua_tointeger(L, -1));
      } else {
        field.type = ProtoValueType::Double;
        field.text = NumberText(lua_tonumber(L, -1));
      }
      break;
    case LUA_TBOOLEAN:
      field.type = ProtoValueType::Boolean;
      field.text = lua_toboolean(L, -1) ? "True" : "False";
      break;
    case LUA_TSTRING: {
      std::size_t size = 0;
      const char* text = lua_tolstring(L, -1, &size);
      field.type = ProtoValueType::String;
      field.text.assign(text, size);
      break;
    }
    default:
      field.type = ProtoValueType::Other;
      field.text = luaL_typename(L, -1);
      break;
  }
}
}  // namespace

std::shared_ptr<core::ProtoTable> LuaProtoTable::Wrap(const LuaTable& table) {
  if (!table.IsValid()) return nullptr;
  return std::make_shared<LuaProtoTable>(table);
}

std::int64_t LuaProtoTable::Length() const {
  lua_State* L = m_Table.Ref().State();
  if (L == nullptr) return 0;
  StackGuard guard(L);
  m_Table.Push(L);
  const auto length = static_cast<std::int64_t>(lua_rawlen(L, -1));
  lua_pop(L, 1);
  return length;
}

std::vector<core::ProtoTable::Field> LuaProtoTable::Fields() const {
  std::vector<Field> fields;
  lua_State* L = m_Table.Ref().State();
  if (L == nullptr) return fields;
  StackGuard guard(L);
  m_Table.Push(L);
  const int table = lua_gettop(L);
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    // Keys are read without conversion: lua_tolstring on a number key would break lua_next.
    Field field;
    bool addressable = true;
    if (lua_type(L, -2) == LUA_TSTRING) {
      std::size_t size = 0;
      const char* text = lua_tolstring(L, -2, &size);
      field.key = std::string(text, size);
    } else if (lua_isinteger(L, -2)) {
      field.key = static_cast<std::int64_t>(lua_tointeger(L, -2));
    } else {
      addressable = false;
    }
    if (addressable) {
      if (lua_istable(L, -1)) {
        field.table = std::make_shared<LuaProtoTable>(LuaTable(LuaRef(L, -1)));
      } else {
        DescribeLeaf(L, field);
      }
      fields.push_back(std::move(field));
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return fields;
}

std::shared_ptr<core::ProtoTable> LuaProtoTable::GetTable(const core::ProtoKey& key) const {
  lua_State* L = m_Table.Ref().State();
  if (L == nullptr) return nullptr;
  StackGuard guard(L);
  m_Table.Push(L);
  PushKey(L, key);
  lua_rawget(L, -2);
  std::shared_ptr<core::ProtoTable> nested;
  if (lua_istable(L, -1)) nested = std::make_shared<LuaProtoTable>(LuaTable(LuaRef(L, -1)));
  lua_pop(L, 2);
  return nested;
}

void LuaProtoTable::Set(const std::string& key,
                        const std::variant<std::int64_t, double, bool, std::string>& value) {
  lua_State* L = m_Table.Ref().State();
  if (L == nullptr) throw std::runtime_error("the request's Lua state has closed; '" + key + "' not written");
  StackGuard guard(L);
  m_Table.Push(L);
  lua_pushlstring(L, key.data(), key.size());
  std::visit(
      [L](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::int64_t>) lua_pushinteger(L, static_cast<lua_Integer>(v));
        else if constexpr (std::is_same_v<V, double>) lua_pushnumber(L, v);
        else if constexpr (std::is_same_v<V, bool>) lua_pushboolean(L, v ? 1 : 0);
        else lua_pushlstring(L, v.data(), v.size());
      },
      value);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

}  // namespace vg::scripting
