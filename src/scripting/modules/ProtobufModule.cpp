#include <lua.hpp>

#include <new>
#include <string>

#include "scripting/modules/LuaModuleGuard.h"
#include "scripting/modules/NativeModules.h"
#include "scripting/modules/ProtobufCodec.h"

namespace vg::scripting {
namespace {

using namespace protobuf_module;
using modules::ModuleError;

constexpr const char* kRegistryMeta = "vg.protobuf.registry";

// The module's registry lives in a userdata, the functions' upvalue; __gc destroys it.
ProtoRegistry& RegistryOf(lua_State* L) {
  return *static_cast<ProtoRegistry*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int CollectRegistry(lua_State* L) {
  static_cast<ProtoRegistry*>(lua_touserdata(L, 1))->~ProtoRegistry();
  return 0;
}

int Load(lua_State* L) {
  const std::string_view bytes = modules::StringArgument(L, 1);
  lua_pushinteger(L, RegistryOf(L).Load(bytes));
  return 1;
}

int Encode(lua_State* L) {
  const std::string_view typeName = modules::StringArgument(L, 1);
  if (lua_type(L, 2) != LUA_TTABLE) throw ModuleError("bad argument #2 (table expected)");
  std::unique_ptr<google::protobuf::Message> message = RegistryOf(L).NewMessage(typeName);
  TableToMessage(L, 2, *message, 0);
  std::string bytes;
  if (!message->SerializeToString(&bytes)) {
    throw ModuleError("cannot serialize " + std::string(typeName));
  }
  lua_pushlstring(L, bytes.data(), bytes.size());
  return 1;
}

int Decode(lua_State* L) {
  const std::string_view typeName = modules::StringArgument(L, 1);
  const std::string_view bytes = modules::StringArgument(L, 2);
  std::unique_ptr<google::protobuf::Message> message = RegistryOf(L).NewMessage(typeName);
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
      !message->ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    throw ModuleError("cannot decode " + std::string(typeName) + ": invalid or truncated bytes");
  }
  PushMessage(L, *message, 0);
  return 1;
}

int LuaLoad(lua_State* L) { return modules::RunGuarded(L, "protobuf.c.load", &Load); }
int LuaEncode(lua_State* L) { return modules::RunGuarded(L, "protobuf.c.encode", &Encode); }
int LuaDecode(lua_State* L) { return modules::RunGuarded(L, "protobuf.c.decode", &Decode); }

int OpenModule(lua_State* L) {
  static const luaL_Reg functions[] = {
      {"load", LuaLoad}, {"encode", LuaEncode}, {"decode", LuaDecode}, {nullptr, nullptr}};
  luaL_newlibtable(L, functions);
  void* memory = lua_newuserdatauv(L, sizeof(ProtoRegistry), 0);
  new (memory) ProtoRegistry();
  if (luaL_newmetatable(L, kRegistryMeta)) {
    lua_pushcfunction(L, CollectRegistry);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
  luaL_setfuncs(L, functions, 1);
  return 1;
}

}  // namespace

void OpenProtobufC(lua_State* L) { modules::RegisterPreloaded(L, "protobuf.c", &OpenModule); }

}  // namespace vg::scripting
