// Decoding into Lua tables: _decode, and the metatable of _lazy_meta, whose tables hold a
// sub-message as {typeName, bytes} and decode it in place the first time it is read or walked.

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "scripting/modules/LentBuffers.h"
#include "scripting/modules/LuaModuleGuard.h"
#include "scripting/modules/ProtobufCore.h"
#include "scripting/modules/ProtobufWire.h"

namespace vg::scripting::protobuf_module {
namespace {

using modules::ModuleError;

constexpr const char* kLazyDecoderMeta = "vg.protobuf.lazy_decoder";

// How many elements of a repeated field the bytes hold.
struct ElementCount {
  const pb::FieldDescriptor* field;
  int count;
};

// The elements of each repeated field on the wire, so that its table is made at its size: a
// hint only (a walk that fails counts what it read so far).
std::vector<ElementCount> CountElements(ProtoEnv& env, const pb::Descriptor& type, std::string_view bytes) {
  std::vector<ElementCount> counts;
  if (!env.Plan(type).HasRepeatedField()) return counts;
  std::string ignored;
  WalkWire(env, type, bytes, [&](const pb::FieldDescriptor& field, const WireValue&) {
    if (!field.is_repeated()) return;
    const auto known = std::find_if(counts.begin(), counts.end(),
                                    [&](const ElementCount& c) { return c.field == &field; });
    if (known != counts.end()) {
      ++known->count;
    } else {
      counts.push_back({&field, 1});
    }
  }, ignored);
  return counts;
}

int CountOf(const std::vector<ElementCount>& counts, const pb::FieldDescriptor& field) {
  for (const ElementCount& c : counts) {
    if (c.field == &field) return c.count;
  }
  return 0;
}

// Sets target[name] for each field of `bytes` (appends for repeated fields). A sub-message
// becomes setmetatable({typeName, bytes}, <value at subMessages>) when that value is a table,
// or else the result of calling it with (typeName, bytes). False, with `error` set, for bytes
// that do not decode; the fields read before stay set.
bool DecodeInto(lua_State* L, ProtoEnv& env, const pb::Descriptor& type, std::string_view bytes,
                int target, int subMessages, std::string& error) {
  const bool subMessageTables = lua_type(L, subMessages) == LUA_TTABLE;
  modules::EnsureStack(L, 8);
  const std::vector<ElementCount> counts = CountElements(env, type, bytes);
  return WalkWire(env, type, bytes, [&](const pb::FieldDescriptor& field, const WireValue& value) {
    const std::string& name = field.is_extension() ? field.full_name() : field.name();
    if (field.is_repeated()) {
      lua_pushlstring(L, name.data(), name.size());
      if (lua_rawget(L, target) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_createtable(L, CountOf(counts, field), 0);
        lua_pushlstring(L, name.data(), name.size());
        lua_pushvalue(L, -2);
        lua_rawset(L, target);
      }
    }
    if (field.message_type() != nullptr && subMessageTables) {
      const std::string& subType = field.message_type()->full_name();
      // Room for the fields that expanding it sets, up to a few.
      const std::size_t fields = std::min<std::size_t>(env.Plan(*field.message_type()).FieldCount(), 16);
      lua_createtable(L, 2, static_cast<int>(fields));
      lua_pushlstring(L, subType.data(), subType.size());
      lua_rawseti(L, -2, 1);
      lua_pushlstring(L, value.bytes.data(), value.bytes.size());
      lua_rawseti(L, -2, 2);
      lua_pushvalue(L, subMessages);
      lua_setmetatable(L, -2);
    } else if (field.message_type() != nullptr) {
      lua_pushvalue(L, subMessages);
      lua_pushstring(L, field.message_type()->full_name().c_str());
      lua_pushlstring(L, value.bytes.data(), value.bytes.size());
      if (lua_pcall(L, 2, 1, 0) != LUA_OK) {
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error in decode callback";
        throw ModuleError(message);
      }
    } else if (!PushScalar(L, field, value, false)) {
      if (field.is_repeated()) lua_pop(L, 1);
      return;  // an enum number without a name: the default shows
    }
    if (field.is_repeated()) {
      lua_rawseti(L, -2, static_cast<lua_Integer>(lua_rawlen(L, -2)) + 1);
      lua_pop(L, 1);
    } else {
      lua_pushlstring(L, name.data(), name.size());
      lua_insert(L, -2);
      lua_rawset(L, target);
    }
  }, error);
}

std::string DecodeError(std::string_view typeName, const std::string& reason) {
  return "decode context error: " + std::string(typeName) + ": " + reason;
}

// _decode(env, fn, target, type, bytes | ptr, len) -> ok. Sets target[name] for each field on
// the wire (appends for repeated fields); sub-messages become fn(typeName, bytes), or, when a
// metatable is given in place of fn, setmetatable({typeName, bytes}, metatable) without a call.
// The callback may drop every reference to the environment, or free the writer whose buffer is
// read, and collect garbage: both are held until the walk ends.
int Decode(lua_State* L) {
  const std::shared_ptr<ProtoEnv> held = Handle<EnvHandle>(L, 1, HandleKind::Env).env;
  ProtoEnv& env = *held;
  if (lua_type(L, 2) != LUA_TTABLE && lua_type(L, 2) != LUA_TFUNCTION) {
    throw ModuleError("bad argument #2 (function expected)");
  }
  if (lua_type(L, 3) != LUA_TTABLE) throw ModuleError("bad argument #3 (table expected)");
  const std::string_view typeName = modules::StringArgument(L, 4);
  modules::LentBytes owner;
  const std::string_view bytes = BufferArgument(L, 5, owner);
  const pb::Descriptor* type = env.FindMessage(typeName);
  if (type == nullptr) {
    env.SetLastError("Proto not found: " + std::string(typeName));
    lua_pushboolean(L, 0);
    return 1;
  }
  std::string error;
  const bool ok = DecodeInto(L, env, *type, bytes, 3, 2, error);
  if (!ok) env.SetLastError(DecodeError(typeName, error));
  lua_pushboolean(L, ok);
  return 1;
}

// The closures of a lazy metatable share these upvalues.
enum LazyUpvalue : int {
  kDecoder = 1,        // a LazyDecoder userdata
  kLazyMeta = 2,       // the metatable itself, given to the sub-messages found
  kDefaultMetas = 3,   // type name -> the metatable of that type's expanded tables, as asked
  kDefaultMetaOf = 4,  // the function that makes one: fn(typeName) -> metatable
  kNext = 5,           // the base library's next, which __pairs hands out
};

// Holds the environment for as long as its lazy tables can be expanded.
struct LazyDecoder {
  std::shared_ptr<ProtoEnv> env;
};

int CollectLazyDecoder(lua_State* L) {
  static_cast<LazyDecoder*>(lua_touserdata(L, 1))->~LazyDecoder();
  return 0;
}

// Pushes the metatable that a table of the type named at `typeName` gets once expanded: the
// function's answer, asked once per type.
void PushDefaultMeta(lua_State* L, int typeName) {
  lua_pushvalue(L, typeName);
  if (lua_rawget(L, lua_upvalueindex(kDefaultMetas)) == LUA_TTABLE) return;
  lua_pop(L, 1);
  lua_pushvalue(L, lua_upvalueindex(kDefaultMetaOf));
  lua_pushvalue(L, typeName);
  if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
    std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error in the default metatable function";
    throw ModuleError(message);
  }
  if (lua_type(L, -1) != LUA_TTABLE) {
    throw ModuleError("no metatable for type " + std::string(lua_tostring(L, typeName)));
  }
  lua_pushvalue(L, typeName);
  lua_pushvalue(L, -2);
  lua_rawset(L, lua_upvalueindex(kDefaultMetas));
}

// Expands the lazy table at 1: takes its type name and bytes out, gives it its type's
// metatable, and decodes the bytes into it. Raises "decode context error: ..." for bytes that
// do not decode (the fields read before stay set).
int Expand(lua_State* L) {
  const int top = lua_gettop(L);
  if (lua_type(L, 1) != LUA_TTABLE) throw ModuleError("table expected");
  // The decoder is an upvalue of the running closure: it and its environment outlive the call.
  ProtoEnv& env = *static_cast<LazyDecoder*>(lua_touserdata(L, lua_upvalueindex(kDecoder)))->env;
  modules::EnsureStack(L, 6);
  lua_rawgeti(L, 1, 1);
  const int typeName = lua_gettop(L);
  lua_rawgeti(L, 1, 2);
  const int bytes = typeName + 1;
  if (lua_type(L, typeName) != LUA_TSTRING || lua_type(L, bytes) != LUA_TSTRING) {
    throw ModuleError("not a message waiting to be decoded");
  }
  lua_pushnil(L);
  lua_rawseti(L, 1, 1);
  lua_pushnil(L);
  lua_rawseti(L, 1, 2);
  PushDefaultMeta(L, typeName);
  lua_setmetatable(L, 1);
  const std::string_view name = modules::StringArgument(L, typeName);
  const pb::Descriptor* type = env.FindMessage(name);
  if (type == nullptr) throw ModuleError("Proto not found: " + std::string(name));
  std::size_t length = 0;
  const char* data = lua_tolstring(L, bytes, &length);
  std::string error;
  if (!DecodeInto(L, env, *type, {data, length}, 1, lua_upvalueindex(kLazyMeta), error)) {
    throw ModuleError(DecodeError(name, error));
  }
  lua_settop(L, top);
  return 0;
}

// __index(t, key): t expanded, then t[key] (an absent field reads through t's new metatable).
int LazyIndex(lua_State* L) {
  lua_settop(L, 2);
  modules::RunGuarded(L, "", Expand);
  lua_gettable(L, 1);
  return 1;
}

// __pairs(t): t expanded, then next, t, nil.
int LazyPairs(lua_State* L) {
  lua_settop(L, 1);
  modules::RunGuarded(L, "", Expand);
  lua_pushvalue(L, lua_upvalueindex(kNext));
  lua_insert(L, 1);
  lua_pushnil(L);
  return 3;
}

// _lazy_meta(env, defaultMetaOf) -> metatable for the sub-message tables of _decode. Such a
// table expands in place on its first read or pairs: it loses its entries 1 and 2, gets
// defaultMetaOf(typeName) (asked once per type) as its metatable, and gets the fields of its
// bytes, with this metatable for its own sub-messages. Bytes that do not decode raise there.
int LazyMeta(lua_State* L) {
  const std::shared_ptr<ProtoEnv> env = Handle<EnvHandle>(L, 1, HandleKind::Env).env;
  if (lua_type(L, 2) != LUA_TFUNCTION) throw ModuleError("bad argument #2 (function expected)");
  modules::EnsureStack(L, 10);
  lua_createtable(L, 0, 2);
  const int meta = lua_gettop(L);
  void* memory = lua_newuserdatauv(L, sizeof(LazyDecoder), 0);
  new (memory) LazyDecoder{env};
  if (luaL_newmetatable(L, kLazyDecoderMeta)) {
    lua_pushcfunction(L, CollectLazyDecoder);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
  const int decoder = lua_gettop(L);
  lua_newtable(L);
  const int defaultMetas = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_getfield(L, -1, "next");
  const int next = lua_gettop(L);
  struct Event {
    const char* name;
    lua_CFunction function;
  };
  for (const Event event : {Event{"__index", LazyIndex}, Event{"__pairs", LazyPairs}}) {
    lua_pushvalue(L, decoder);
    lua_pushvalue(L, meta);
    lua_pushvalue(L, defaultMetas);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, next);
    lua_pushcclosure(L, event.function, 5);
    lua_setfield(L, meta, event.name);
  }
  lua_settop(L, meta);
  return 1;
}

}  // namespace

const LuaFunction kDecodeFunctions[] = {
    {"_decode", Guarded<"protobuf.c._decode", Decode>},
    {"_lazy_meta", Guarded<"protobuf.c._lazy_meta", LazyMeta>},
    {nullptr, nullptr},
};

}  // namespace vg::scripting::protobuf_module
