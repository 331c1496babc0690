// "rapidjson": decode, encode, load, dump, object, array, null, _NAME, _VERSION.

#include <lua.hpp>

#include <string>

#include "engine/storage/FileUtil.h"
#include "scripting/modules/LentBuffers.h"
#include "scripting/modules/LuaModuleGuard.h"
#include "scripting/modules/NativeModules.h"
#include "scripting/modules/RapidJson.h"

namespace vg::scripting {
namespace {

using namespace rapidjson_module;
using modules::ModuleError;

// decode(text) / decode(ptr, len) -> value | nil, message
int Decode(lua_State* L) {
  if (lua_type(L, 1) == LUA_TSTRING) {
    std::size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    return DecodeText(L, {text, length});
  }
  if (modules::IsAddressArgument(L, 1)) {
    // Only bytes a native module handed out, and only while they live.
    modules::LentBytes owner;
    return DecodeText(L, modules::AddressArgument(L, 1, owner));
  }
  throw ModuleError(std::string("bad argument #1 (required string or lightuserdata and length, got ") +
                    luaL_typename(L, 1) + ")");
}

// encode(value [, options]) -> text
int Encode(lua_State* L) {
  const EncodeOptions options = ReadEncodeOptions(L, 2);
  const std::string text = EncodeValue(L, 1, options);
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

std::string FileNameArgument(lua_State* L, int index) {
  const int kind = lua_type(L, index);
  if (kind != LUA_TSTRING && kind != LUA_TNUMBER) {
    throw ModuleError("bad argument #" + std::to_string(index) + " (string expected, got " +
                      luaL_typename(L, index) + ")");
  }
  std::size_t length = 0;
  const char* name = lua_tolstring(L, index, &length);
  return {name, length};
}

// load(filename) -> value | nil, message; raises when the file cannot be opened.
int Load(lua_State* L) {
  const std::string name = FileNameArgument(L, 1);
  engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(name, kMaxFileBytes);
  if (read.status == engine::ReadFileStatus::TooLarge) {
    lua_pushnil(L);
    lua_pushstring(L, ("The file is larger than " + std::to_string(kMaxFileBytes) + " bytes. (0)").c_str());
    return 2;
  }
  if (read.status != engine::ReadFileStatus::Ok) throw ModuleError("error while open file: " + name);
  std::string_view text = read.content;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return DecodeText(L, text);
}

// dump(value, filename [, options]); the file is replaced whole or not at all.
int Dump(lua_State* L) {
  const std::string name = FileNameArgument(L, 2);
  const EncodeOptions options = ReadEncodeOptions(L, 3);
  const std::string text = EncodeValue(L, 1, options);
  if (!engine::FileUtil::WriteFileAtomically(name, text)) throw ModuleError("error while open file: " + name);
  return 0;
}

// Whether the table at `index` is one of the two marker metatables that decoded tables share.
bool IsSharedMarker(lua_State* L, int index) {
  for (const char* shared : {kArrayMeta, kObjectMeta}) {
    luaL_getmetatable(L, shared);
    const bool same = lua_rawequal(L, index, -1) != 0;
    lua_pop(L, 1);
    if (same) return true;
  }
  return false;
}

// object([t]) / array([t]): marks t (a new table when absent) and returns it. A table with a
// metatable of its own keeps it, with `__jsontype` set on it. A decoded table shares its marker
// with every table decoded alike, so it first gets a copy of it: marking one leaves the others.
int Mark(lua_State* L, const char* meta, const char* type) {
  if (lua_isnoneornil(L, 1)) {
    lua_newtable(L);
  } else if (lua_type(L, 1) == LUA_TTABLE) {
    lua_pushvalue(L, 1);
  } else {
    throw ModuleError("bad argument #1 (optional table expected, got " +
                      std::string(luaL_typename(L, 1)) + ")");
  }
  modules::EnsureStack(L, 5);
  if (!lua_getmetatable(L, -1)) {
    luaL_setmetatable(L, meta);
    return 1;
  }
  const int marker = lua_gettop(L);
  if (IsSharedMarker(L, marker)) {
    lua_newtable(L);
    for (lua_pushnil(L); lua_next(L, marker) != 0;) {
      lua_pushvalue(L, -2);
      lua_insert(L, -2);
      lua_rawset(L, -4);
    }
    lua_pushstring(L, meta);
    lua_setfield(L, -2, "__name");
    lua_replace(L, marker);
    lua_pushvalue(L, marker);
    lua_setmetatable(L, marker - 1);
  }
  lua_pushliteral(L, "__jsontype");
  lua_pushstring(L, type);
  lua_rawset(L, marker);
  lua_pop(L, 1);
  return 1;
}
int Array(lua_State* L) { return Mark(L, kArrayMeta, "array"); }
int Object(lua_State* L) { return Mark(L, kObjectMeta, "object"); }

int LuaArray(lua_State* L) { return modules::RunGuarded(L, "rapidjson.array", &Array); }
int LuaObject(lua_State* L) { return modules::RunGuarded(L, "rapidjson.object", &Object); }
int LuaDecode(lua_State* L) { return modules::RunGuarded(L, "rapidjson.decode", &Decode); }
int LuaEncode(lua_State* L) { return modules::RunGuarded(L, "rapidjson.encode", &Encode); }
int LuaLoad(lua_State* L) { return modules::RunGuarded(L, "rapidjson.load", &Load); }
int LuaDump(lua_State* L) { return modules::RunGuarded(L, "rapidjson.dump", &Dump); }

int OpenModule(lua_State* L) {
  modules::OpenLentBuffers(L);
  for (const auto& [meta, type] : {std::pair{kArrayMeta, "array"}, std::pair{kObjectMeta, "object"}}) {
    luaL_newmetatable(L, meta);
    lua_pushstring(L, type);
    lua_setfield(L, -2, "__jsontype");
    lua_pop(L, 1);
  }
  static const luaL_Reg functions[] = {
      {"decode", LuaDecode}, {"encode", LuaEncode}, {"load", LuaLoad},   {"dump", LuaDump},
      {"array", LuaArray},   {"object", LuaObject}, {nullptr, nullptr}};
  luaL_newlib(L, functions);
  lua_pushlightuserdata(L, NullSentinel());
  lua_setfield(L, -2, "null");
  lua_pushliteral(L, "rapidjson");
  lua_setfield(L, -2, "_NAME");
  lua_pushliteral(L, "scm");
  lua_setfield(L, -2, "_VERSION");
  return 1;
}

}  // namespace

void OpenRapidJson(lua_State* L) { modules::RegisterPreloaded(L, "rapidjson", &OpenModule); }

}  // namespace vg::scripting
