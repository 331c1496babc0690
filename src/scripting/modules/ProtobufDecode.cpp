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

bool PushSmallLeaf(lua_State* L, ProtoEnv& env, const pb::Descriptor& type, std::string_view bytes,
                   int subMessages);

// How DecodeInto makes a sub-message.
enum class SubMessages {
  Call,        // fn(typeName, bytes) at the index given
  Lazy,        // setmetatable({typeName, bytes}, metatable at the index given)
  LazyOrLeaf,  // as Lazy, but a small leaf decoded at once (PushSmallLeaf); lazy closures only
};

// Sets target[name] for each field of `bytes` (appends for repeated fields); each sub-message
// as `how` says, from the function or metatable at `subMessages`. False, with `error` set, for
// bytes that do not decode; the fields read before stay set.
bool DecodeInto(lua_State* L, ProtoEnv& env, const pb::Descriptor& type, std::string_view bytes,
                int target, SubMessages how, int subMessages, std::string& error) {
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
    const pb::Descriptor* subType = field.message_type();
    if (subType != nullptr && how == SubMessages::LazyOrLeaf &&
        PushSmallLeaf(L, env, *subType, value.bytes, subMessages)) {
      // decoded already
    } else if (subType != nullptr && how != SubMessages::Call) {
      const std::string& subName = subType->full_name();
      // Room for the fields that expanding it sets, up to a few.
      lua_createtable(L, 2, std::min(subType->field_count(), 16));
      lua_pushlstring(L, subName.data(), subName.size());
      lua_rawseti(L, -2, 1);
      lua_pushlstring(L, value.bytes.data(), value.bytes.size());
      lua_rawseti(L, -2, 2);
      lua_pushvalue(L, subMessages);
      lua_setmetatable(L, -2);
    } else if (subType != nullptr) {
      lua_pushvalue(L, subMessages);
      lua_pushlstring(L, subType->full_name().data(), subType->full_name().size());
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
  const SubMessages how = lua_type(L, 2) == LUA_TTABLE ? SubMessages::Lazy : SubMessages::Call;
  const bool ok = DecodeInto(L, env, *type, bytes, 3, how, 2, error);
  if (!ok) env.SetLastError(DecodeError(typeName, error));
  lua_pushboolean(L, ok);
  return 1;
}

// The closures of _lazy_meta share these upvalues.
enum LazyUpvalue : int {
  kDecoder = 1,        // a LazyDecoder userdata
  kLazyMeta = 2,       // the metatable of the tables waiting to be decoded
  kDefaultMetas = 3,   // descriptor (a light userdata) -> the metatable of its decoded tables
  kDefaultMetaOf = 4,  // the function that makes one: fn(typeName) -> metatable
  kNext = 5,           // the base library's next, which __pairs hands out
  kTypes = 6,          // type name -> its descriptor (a light userdata), as found
};

// A sub-message of at most this many bytes whose type holds no message is decoded with its
// parent: that costs less than keeping its bytes for later.
constexpr std::size_t kSmallLeafBytes = 64;

// Holds the environment for as long as its lazy tables can be expanded.
struct LazyDecoder {
  std::shared_ptr<ProtoEnv> env;
};

int CollectLazyDecoder(lua_State* L) {
  static_cast<LazyDecoder*>(lua_touserdata(L, 1))->~LazyDecoder();
  return 0;
}

// The decoder is an upvalue of the running closure: it and its environment outlive the call.
ProtoEnv& DecoderEnv(lua_State* L) {
  return *static_cast<LazyDecoder*>(lua_touserdata(L, lua_upvalueindex(kDecoder)))->env;
}

// Pushes the metatable of a decoded table of `type`: defaultMetaOf(typeName), asked once per type.
void PushDefaultMeta(lua_State* L, const pb::Descriptor& type) {
  if (lua_rawgetp(L, lua_upvalueindex(kDefaultMetas), &type) == LUA_TTABLE) return;
  lua_pop(L, 1);
  lua_pushvalue(L, lua_upvalueindex(kDefaultMetaOf));
  lua_pushlstring(L, type.full_name().data(), type.full_name().size());
  if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
    std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error in the default metatable function";
    throw ModuleError(message);
  }
  if (lua_type(L, -1) != LUA_TTABLE) throw ModuleError("no metatable for type " + type.full_name());
  lua_pushvalue(L, -1);
  lua_rawsetp(L, lua_upvalueindex(kDefaultMetas), &type);
}

// Pushes the sub-message `bytes` of `type` decoded at once, with its type's metatable, when it
// is small and holds no message of its own (so the work is bounded by its few bytes) and it
// decodes cleanly. Otherwise pushes nothing and returns false: it then waits to be decoded on
// first use, where a fault raises as before.
bool PushSmallLeaf(lua_State* L, ProtoEnv& env, const pb::Descriptor& type, std::string_view bytes,
                   int subMessages) {
  if (bytes.size() > kSmallLeafBytes) return false;
  const TypePlan& plan = env.Plan(type);
  if (plan.HasMessageField() || plan.Extendable()) return false;
  lua_createtable(L, 0, std::min(type.field_count(), 16));
  std::string error;
  if (!DecodeInto(L, env, type, bytes, lua_gettop(L), SubMessages::Lazy, subMessages, error)) {
    lua_pop(L, 1);
    return false;
  }
  PushDefaultMeta(L, type);
  lua_setmetatable(L, -2);
  return true;
}

// The message type named at `typeName`, or nullptr. Descriptors live as long as their pool,
// which the decoder holds, and a registration only adds types: a type found stays valid.
const pb::Descriptor* FindType(lua_State* L, ProtoEnv& env, int typeName) {
  lua_pushvalue(L, typeName);
  if (lua_rawget(L, lua_upvalueindex(kTypes)) == LUA_TLIGHTUSERDATA) {
    const auto* type = static_cast<const pb::Descriptor*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return type;
  }
  lua_pop(L, 1);
  const pb::Descriptor* type = env.FindMessage(modules::StringArgument(L, typeName));
  if (type != nullptr) {
    lua_pushvalue(L, typeName);
    lua_pushlightuserdata(L, const_cast<pb::Descriptor*>(type));
    lua_rawset(L, lua_upvalueindex(kTypes));
  }
  return type;
}

// Expands the lazy table at 1: takes its type name and bytes out, gives it its type's
// metatable, and decodes the bytes into it. Raises "decode context error: ..." for bytes that
// do not decode (the fields read before stay set).
int Expand(lua_State* L) {
  const int top = lua_gettop(L);
  if (lua_type(L, 1) != LUA_TTABLE) throw ModuleError("table expected");
  ProtoEnv& env = DecoderEnv(L);
  modules::EnsureStack(L, 6);
  lua_rawgeti(L, 1, 1);
  const int typeName = lua_gettop(L);
  lua_rawgeti(L, 1, 2);
  const int bytes = typeName + 1;
  if (lua_type(L, typeName) != LUA_TSTRING || lua_type(L, bytes) != LUA_TSTRING) {
    throw ModuleError("not a message waiting to be decoded");
  }
  const pb::Descriptor* type = FindType(L, env, typeName);
  if (type == nullptr) throw ModuleError("Proto not found: " + std::string(lua_tostring(L, typeName)));
  lua_pushnil(L);
  lua_rawseti(L, 1, 1);
  lua_pushnil(L);
  lua_rawseti(L, 1, 2);
  PushDefaultMeta(L, *type);
  lua_setmetatable(L, 1);
  std::size_t length = 0;
  const char* data = lua_tolstring(L, bytes, &length);
  std::string error;
  if (!DecodeInto(L, env, *type, {data, length}, 1, SubMessages::LazyOrLeaf,
                  lua_upvalueindex(kLazyMeta), error)) {
    throw ModuleError(DecodeError(type->full_name(), error));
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

// decode(target, type, bytes | ptr, len) -> ok: as _decode(env, metatable, ...) with the lazy
// metatable, small leaves decoded at once.
int LazyDecode(lua_State* L) {
  ProtoEnv& env = DecoderEnv(L);
  if (lua_type(L, 1) != LUA_TTABLE) throw ModuleError("bad argument #1 (table expected)");
  const std::string_view typeName = modules::StringArgument(L, 2);
  modules::LentBytes owner;
  const std::string_view bytes = BufferArgument(L, 3, owner);
  const pb::Descriptor* type = FindType(L, env, 2);
  if (type == nullptr) {
    env.SetLastError("Proto not found: " + std::string(typeName));
    lua_pushboolean(L, 0);
    return 1;
  }
  std::string error;
  const bool ok = DecodeInto(L, env, *type, bytes, 1, SubMessages::LazyOrLeaf,
                             lua_upvalueindex(kLazyMeta), error);
  if (!ok) env.SetLastError(DecodeError(typeName, error));
  lua_pushboolean(L, ok);
  return 1;
}

// _lazy_meta(env, defaultMetaOf) -> metatable, decode. The metatable is that of sub-message
// tables waiting as {typeName, bytes}: such a table expands in place on its first read or
// pairs, losing its entries 1 and 2, getting defaultMetaOf(typeName) (asked once per type) as
// its metatable and the fields of its bytes, its own sub-messages waiting in turn. Bytes that do
// not decode raise there. decode(target, type, bytes | ptr, len) fills a table the same way.
// A sub-message that is small and holds no message is decoded at once (kSmallLeafBytes).
int LazyMeta(lua_State* L) {
  const std::shared_ptr<ProtoEnv> env = Handle<EnvHandle>(L, 1, HandleKind::Env).env;
  if (lua_type(L, 2) != LUA_TFUNCTION) throw ModuleError("bad argument #2 (function expected)");
  modules::EnsureStack(L, 12);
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
  lua_newtable(L);
  const int types = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_getfield(L, -1, "next");
  const int next = lua_gettop(L);
  const auto pushClosure = [&](lua_CFunction function) {
    lua_pushvalue(L, decoder);
    lua_pushvalue(L, meta);
    lua_pushvalue(L, defaultMetas);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, next);
    lua_pushvalue(L, types);
    lua_pushcclosure(L, function, 6);
  };
  pushClosure(LazyIndex);
  lua_setfield(L, meta, "__index");
  pushClosure(LazyPairs);
  lua_setfield(L, meta, "__pairs");
  pushClosure(Guarded<"protobuf.c.decode", LazyDecode>);
  lua_replace(L, meta + 1);
  lua_settop(L, meta + 1);
  return 2;
}

}  // namespace

const LuaFunction kDecodeFunctions[] = {
    {"_decode", Guarded<"protobuf.c._decode", Decode>},
    {"_lazy_meta", Guarded<"protobuf.c._lazy_meta", LazyMeta>},
    {nullptr, nullptr},
};

}  // namespace vg::scripting::protobuf_module
