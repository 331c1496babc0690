// LuaHelper's save-data family for the scripts. A whole table is saved as one section: every key
// and value in their text form (strings as they are, integral numbers without a fraction, other
// numbers as Lua writes them, booleans "true" and "false"); a later equal key replaces an earlier
// one. A value or key of another kind (a table, a function, userdata) is skipped with a warning,
// never written as an address. A section reads back as a new table of string fields.
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/Logger.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/LuaStack.h"
#include "scripting/helpers/LuaHelper.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

std::optional<std::string> TextForm(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TSTRING: {
      std::size_t length = 0;
      const char* text = lua_tolstring(L, index, &length);
      return std::string(text, length);
    }
    case LUA_TNUMBER: {
      if (lua_isinteger(L, index)) return std::to_string(lua_tointeger(L, index));
      const lua_Number value = lua_tonumber(L, index);
      // Integral values inside the 64-bit range read as integers ("3", not "3.0").
      if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e18) {
        return std::to_string(static_cast<long long>(value));
      }
      lua_pushvalue(L, index);  // lua_tolstring converts in place: work on a copy
      std::size_t length = 0;
      const char* text = lua_tolstring(L, -1, &length);
      std::string copy(text, length);
      lua_pop(L, 1);
      return copy;
    }
    case LUA_TBOOLEAN:
      return std::string(lua_toboolean(L, index) ? "true" : "false");
    default:
      return std::nullopt;
  }
}

// The table's pairs in their text form, in the order of the walk, equal keys merged.
Entries SectionOf(lua_State* L, const LuaTable& table, const std::string& section) {
  Entries entries;
  if (!table) return entries;
  table.Push(L);
  const int at = lua_gettop(L);
  lua_pushnil(L);
  while (lua_next(L, at) != 0) {
    const std::optional<std::string> key = TextForm(L, -2);
    const std::optional<std::string> value = TextForm(L, -1);
    if (!key || !value) {
      engine::Debug::LogWarning("[LuaHelper] SaveQuedrinPlayerTableData: section \"" + section + "\" skips " +
                                (key ? "the " + std::string(luaL_typename(L, -1)) + " value of key \"" + *key + "\""
                                     : "a key of type " + std::string(luaL_typename(L, -2))) +
                                " (only strings, numbers and booleans are saved)");
    } else {
      bool replaced = false;
      for (auto& [existing, text] : entries) {
        if (existing == *key) {
          text = *value;
          replaced = true;
          break;
        }
      }
      if (!replaced) entries.emplace_back(*key, *value);
    }
    lua_pop(L, 1);
  }
  lua_settop(L, at - 1);
  return entries;
}

void SaveQuedrinPlayerTableData(lua_State* L, std::string foldName, std::string section, LuaTable table,
                                std::string uid) {
  LuaHelper::SaveQuedrinPlayerTableData(foldName, section, SectionOf(L, table, section), uid);
}

LuaTable GetQuedrinPlayerTableData(lua_State* L, std::string foldName, std::string section, std::string uid) {
  const Entries entries = LuaHelper::GetQuedrinPlayerTableData(foldName, section, uid);
  lua_createtable(L, 0, static_cast<int>(entries.size()));
  for (const auto& [key, value] : entries) {
    lua_pushlstring(L, value.data(), value.size());
    lua_setfield(L, -2, key.c_str());
  }
  LuaTable result(LuaRef(L, -1));
  lua_pop(L, 1);
  return result;
}

}  // namespace

void BindLuaHelperSaveTypes() {
  ExtendClass<LuaHelper>()
      .Static<&LuaHelper::SaveQuedrinPlayerData>("SaveQuedrinPlayerData")
      .Static<&SaveQuedrinPlayerTableData>("SaveQuedrinPlayerTableData")
      .Static<&LuaHelper::GetQuedrinPlayerData>("GetQuedrinPlayerData")
      .Static<&GetQuedrinPlayerTableData>("GetQuedrinPlayerTableData")
      .Static<&LuaHelper::DeleteAllINIFile>("DeleteAllINIFile")
      .Static<&LuaHelper::RecordPlayerUid>("RecordPlayerUid");
}

}  // namespace vg::scripting
