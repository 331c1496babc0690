// "protobuf.c": the module table, the argument helpers, the environment's functions and the
// lifetime object of _gc.

#include <lua.hpp>

#include <cmath>
#include <new>
#include <string>

#include "scripting/modules/LentBuffers.h"
#include "scripting/modules/LuaModuleGuard.h"
#include "scripting/modules/NativeModules.h"
#include "scripting/modules/ProtobufCore.h"

namespace vg::scripting::protobuf_module {

using modules::ModuleError;

namespace {

constexpr const char* kStateMeta = "vg.protobuf.state";
// Both names are keys in the Lua registry. OpenModule creates the metatables under them, Gc
// attaches this one to its userdata, and GcArgument compares against it to tell a gc object from
// other values.
constexpr const char* kGcMeta = "vg.protobuf.gc";

const char* HandleKindName(HandleKind kind) {
  switch (kind) {
    case HandleKind::Env: return "env";
    case HandleKind::Writer: return "writer";
    case HandleKind::Reader: return "reader";
    case HandleKind::Pattern: return "pattern";
  }
  return "handle";
}

// The lifetime object: frees what was handed to it, then its environment (none for a shared
// environment).
struct GcObject {
  // A plain pointer into the state userdata. It stays readable because Gc stores that userdata as
  // the object's user value.
  ModuleState* state;
  // The id of the environment to free as well, or 0 when _gc was called without one.
  HandleId env;
  std::vector<HandleId>* owned;  // heap, so the userdata stays trivially destructible
};

// Accepts a userdata carrying the gc metatable whose list still exists. CollectGc clears owned, so
// an object that was already finalized raises an error here instead of taking more handles.
GcObject& GcArgument(lua_State* L, int index) {
  auto* gc = static_cast<GcObject*>(luaL_testudata(L, index, kGcMeta));
  if (gc == nullptr) throw ModuleError("bad argument #" + std::to_string(index) + " (gc object expected)");
  if (gc->owned == nullptr) throw ModuleError("the gc object has been collected");
  return *gc;
}

// Runs as __gc, registered without an upvalue, so it reaches the module through gc->state and not
// through StateOf. A null owned marks an object that has already been finalized and makes a second
// call do nothing.
int CollectGc(lua_State* L) {
  auto* gc = static_cast<GcObject*>(lua_touserdata(L, 1));
  if (gc->owned == nullptr) return 0;
  // CollectState may have run first, for example while the Lua state closes. The handle table is
  // gone by then, so just the vector remains to be deleted.
  if (!gc->state->closed) {
    for (const HandleId id : *gc->owned) gc->state->handles->Free(id);
    if (gc->env != 0) gc->state->handles->Free(gc->env);
  }
  delete gc->owned;
  gc->owned = nullptr;
  return 0;
}

int CollectState(lua_State* L) {
  auto* state = static_cast<ModuleState*>(lua_touserdata(L, 1));
  if (!state->closed) {
    // The flag outlives the handle table, since it sits in the userdata's memory. StateOf and
    // CollectGc test it before they touch handles, so it must be set for good once the table is
    // released.
    state->closed = true;
    state->handles.reset();
  }
  return 0;
}

std::string_view NameArgument(lua_State* L, int index) { return modules::StringArgument(L, index); }

ProtoEnv& EnvArgument(lua_State* L, int index) {
  return *Handle<EnvHandle>(L, index, HandleKind::Env).env;
}

// _env_new() -> env
int EnvNew(lua_State* L) {
  // Lua sees a light userdata, which it does not collect. The environment therefore stays in the
  // handle table until a gc object made with _gc(env) frees it or the module state is finalized.
  PushHandle(L, StateOf(L).handles->Add(std::make_unique<EnvHandle>()));
  return 1;
}

// _env_register(env, descriptorSetBytes); raises "register fail", detail in _last_error.
int EnvRegister(lua_State* L) {
  ProtoEnv& env = EnvArgument(L, 1);
  if (!env.Register(modules::StringArgument(L, 2))) throw ModuleError("register fail");
  return 0;
}

// _env_type(env, type) -> known; _env_type(env, type, field) -> code [, type name].
int EnvType(lua_State* L) {
  ProtoEnv& env = EnvArgument(L, 1);
  const std::string_view typeName = NameArgument(L, 2);
  const pb::Descriptor* type = env.FindMessage(typeName);
  if (lua_isnoneornil(L, 3)) {
    // With two arguments the answer is a boolean, true for a message name and for an enum name
    // alike.
    lua_pushboolean(L, type != nullptr || env.FindEnum(typeName) != nullptr);
    return 1;
  }
  // An unknown type and an unknown field both end in code 0. For an unknown type argument 3 is not
  // even read.
  const pb::FieldDescriptor* field = type ? env.FindField(*type, NameArgument(L, 3)) : nullptr;
  if (field == nullptr) {
    lua_pushinteger(L, 0);
    return 1;
  }
  lua_pushinteger(L, TypeCode(*field));
  if (field->enum_type() != nullptr) {
    lua_pushstring(L, field->enum_type()->full_name().c_str());
    return 2;
  }
  if (field->message_type() != nullptr) {
    lua_pushstring(L, field->message_type()->full_name().c_str());
    return 2;
  }
  return 1;
}

// _env_enum_id(env, enumType, name) -> number | nothing
int EnvEnumId(lua_State* L) {
  ProtoEnv& env = EnvArgument(L, 1);
  const pb::EnumDescriptor* type = env.FindEnum(NameArgument(L, 2));
  // The type test comes before lua_tostring, which would turn a number into a string in place. A
  // number given as the name thus returns nothing instead of being looked up.
  if (type == nullptr || lua_type(L, 3) != LUA_TSTRING) return 0;
  const pb::EnumValueDescriptor* value = type->FindValueByName(lua_tostring(L, 3));
  if (value == nullptr) return 0;
  lua_pushinteger(L, value->number());
  return 1;
}

// _last_error(env) -> text, then cleared
int LastError(lua_State* L) {
  const std::string text = EnvArgument(L, 1).TakeLastError();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// _gc(env) / _gc() -> the lifetime object
int Gc(lua_State* L) {
  ModuleState& state = StateOf(L);
  HandleId env = 0;
  if (!lua_isnoneornil(L, 1)) {
    // Called for its check alone: it throws unless the id names a live environment. The object
    // then keeps the id, not a pointer to the environment.
    HandleArgument(L, 1, HandleKind::Env);
    env = reinterpret_cast<HandleId>(lua_touserdata(L, 1));
  }
  auto owned = std::make_unique<std::vector<HandleId>>();
  modules::EnsureStack(L, 3);
  auto* gc = static_cast<GcObject*>(lua_newuserdatauv(L, sizeof(GcObject), 1));
  *gc = GcObject{&state, env, owned.release()};
  // Keeps the module's state alive for as long as the lifetime object needs it.
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_setiuservalue(L, -2, 1);
  // The metatable goes on last, when all fields are filled in, so __gc cannot run on uninitialized
  // memory.
  luaL_setmetatable(L, kGcMeta);
  return 1;
}

// Both arguments are checked before the list changes, so a wrong object or a dead handle leaves it
// as it was.
void AddOwned(lua_State* L, HandleKind kind) {
  GcObject& gc = GcArgument(L, 1);
  HandleArgument(L, 2, kind);
  gc.owned->push_back(reinterpret_cast<HandleId>(lua_touserdata(L, 2)));
}

// _add_pattern(gc, pattern), _add_rmessage(gc, reader): the gc object frees them.
int AddPattern(lua_State* L) {
  AddOwned(L, HandleKind::Pattern);
  return 0;
}
int AddReader(lua_State* L) {
  AddOwned(L, HandleKind::Reader);
  return 0;
}

}  // namespace

const LuaFunction kEnvFunctions[] = {
    {"_env_new", Guarded<"protobuf.c._env_new", EnvNew>},
    {"_env_register", Guarded<"protobuf.c._env_register", EnvRegister>},
    {"_env_type", Guarded<"protobuf.c._env_type", EnvType>},
    {"_env_enum_id", Guarded<"protobuf.c._env_enum_id", EnvEnumId>},
    {"_last_error", Guarded<"protobuf.c._last_error", LastError>},
    {"_gc", Guarded<"protobuf.c._gc", Gc>},
    {"_add_pattern", Guarded<"protobuf.c._add_pattern", AddPattern>},
    {"_add_rmessage", Guarded<"protobuf.c._add_rmessage", AddReader>},
    {nullptr, nullptr},
};

// Works inside the closures OpenModule builds, which carry the state userdata as upvalue 1. A
// plain C function without that upvalue gets a null pointer here and ends in the error.
ModuleState& StateOf(lua_State* L) {
  auto* state = static_cast<ModuleState*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (state == nullptr || state->closed) throw ModuleError("protobuf.c has been closed");
  return *state;
}

// The pointer bits of the light userdata are an id, not an address, so the handle table decides
// whether it is live and of the wanted kind. A nil or a full userdata fails before the lookup. Do
// not keep the returned reference past a call that may free the handle.
HandleObject& HandleArgument(lua_State* L, int index, HandleKind kind) {
  if (lua_type(L, index) != LUA_TLIGHTUSERDATA) {
    throw ModuleError("userdata " + std::to_string(index) + " is nil");
  }
  const auto id = reinterpret_cast<HandleId>(lua_touserdata(L, index));
  HandleObject* object = StateOf(L).handles->Find(id, kind);
  if (object == nullptr) {
    throw ModuleError("argument #" + std::to_string(index) + " is not a live " +
                      HandleKindName(kind) + " handle");
  }
  return *object;
}

void PushHandle(lua_State* L, HandleId id) { lua_pushlightuserdata(L, reinterpret_cast<void*>(id)); }

// Returns a view, not a copy. For a string it points into the Lua value at index, which must stay
// on the stack while the view is used; for an address, owner holds on to lent bytes. Numbers are
// not converted to strings here.
std::string_view BufferArgument(lua_State* L, int index, modules::LentBytes& owner) {
  if (lua_type(L, index) == LUA_TSTRING) {
    std::size_t length = 0;
    const char* data = lua_tolstring(L, index, &length);
    return {data, length};
  }
  if (modules::IsAddressArgument(L, index)) {
    const std::string_view bytes = modules::AddressArgument(L, index, owner);
    if (bytes.size() > kMaxMessageBytes) {
      // The length follows the address as the next argument, so the message names index + 1.
      throw ModuleError("bad argument #" + std::to_string(index + 1) + " (invalid length)");
    }
    return bytes;
  }
  throw ModuleError("bad argument #" + std::to_string(index) +
                    " (string or pointer and length expected, got " + luaL_typename(L, index) + ")");
}

int DeleteHandle(lua_State* L, HandleKind kind) {
  if (lua_type(L, 1) == LUA_TLIGHTUSERDATA) {
    const auto id = reinterpret_cast<HandleId>(lua_touserdata(L, 1));
    ModuleState& state = StateOf(L);
    // Looking the id up first makes a second delete a no-op, and a handle of another kind is left
    // alone. Nil or a missing argument is accepted too.
    if (state.handles->Find(id, kind) != nullptr) state.handles->Free(id);
  } else if (!lua_isnoneornil(L, 1)) {
    throw ModuleError("userdata 1 is nil");
  }
  return 0;
}

// Converts without raising errors: 2.7 gives 2, -2.7 gives -2, the string "3.5" gives 3, and nil,
// a table or NaN gives 0. Integers and floats with an exact integer value return early.
std::int64_t LooseInteger(lua_State* L, int index) {
  int isInteger = 0;
  const lua_Integer whole = lua_tointegerx(L, index, &isInteger);
  if (isInteger) return whole;
  int isNumber = 0;
  const lua_Number number = lua_tonumberx(L, index, &isNumber);
  if (!isNumber || std::isnan(number)) return 0;
  // As a double this constant rounds to 2^63, the first value that no longer fits. Clamping here
  // and below keeps the cast at the end within range; 1e19 becomes INT64_MAX.
  if (number >= 9223372036854775807.0) return INT64_MAX;
  if (number <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<std::int64_t>(number);  // truncates toward zero
}

// Decodes each sequence and checks the result, so more than the bit patterns must be right. E2 82
// AC gives 2, then 130, then 0x20AC, which is accepted. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  while (i < text.size()) {
    const unsigned char c = s[i];
    int extra = 0;
    std::uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      extra = 1;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      code = c & 0x07;
    } else {
      // A continuation byte in lead position, 80 to BF, ends up here, as do F8 and above.
      return false;
    }
    // The last byte of the sequence is at i + extra. With E2 at position 0 of a two-byte text, 0 +
    // 2 >= 2 rejects the cut-off sequence before the loop reads past the end.
    if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (s[i + k] & 0x3F);
    }
    static constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // The table gives the smallest code that needs this many extra bytes. C0 80 decodes to 0,
    // below 0x80, and is refused as overlong; F4 90 80 80 decodes to 0x110000, past the last code
    // point.
    if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

namespace {

int OpenModule(lua_State* L) {
  modules::OpenLentBuffers(L);
  lua_newtable(L);
  void* memory = lua_newuserdatauv(L, sizeof(ModuleState), 0);
  // The object is constructed before its metatable is set, so CollectState finds a valid one.
  new (memory) ModuleState();
  // luaL_newmetatable pushes the table whether or not it is new, so the stack is the same on both
  // paths. __gc must be in place before lua_setmetatable, because Lua marks an object for
  // finalization at that call.
  if (luaL_newmetatable(L, kStateMeta)) {
    lua_pushcfunction(L, CollectState);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
  if (luaL_newmetatable(L, kGcMeta)) {
    lua_pushcfunction(L, CollectGc);
    lua_setfield(L, -2, "__gc");
  }
  lua_pop(L, 1);
  for (const LuaFunction* list : {kEnvFunctions, kWriterFunctions, kTableWriterFunctions, kDecodeFunctions, kReaderFunctions,
                                   kPatternFunctions}) {
    for (const LuaFunction* f = list; f->name != nullptr; ++f) {
      // The stack holds the module table and, above it, the state. Each closure takes a copy of
      // the state as upvalue 1, so the functions share one handle table and keep it alive. The
      // closure then lies on top, which puts the module table at -3.
      lua_pushvalue(L, -1);
      lua_pushcclosure(L, f->function, 1);
      lua_setfield(L, -3, f->name);
    }
  }
  lua_pop(L, 1);
  return 1;
}

}  // namespace
}  // namespace vg::scripting::protobuf_module

namespace vg::scripting {

void OpenProtobufC(lua_State* L) {
  modules::RegisterPreloaded(L, "protobuf.c", &protobuf_module::OpenModule);
}

}  // namespace vg::scripting
