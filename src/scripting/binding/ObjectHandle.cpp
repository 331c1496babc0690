/*
 * Maps engine objects to Lua userdata and back. PushObject looks the instance id up in a per-state
 * cache and builds a new userdata only on a miss; reading back relies on a marker in the metatable
 * to tell object userdata from others. The finalizer destroys the Ref stored inside the userdata.
 */
#include "scripting/binding/ObjectHandle.h"

#include <new>

#include "scripting/binding/ClassBinding.h"

namespace vg::scripting {

// Only the address serves as a key; the value is not read.
const char kObjectHandleMarker = 0;
namespace {
const char kObjectCacheKey = 0;

using Handle = engine::Ref<engine::Object>;

// The per-state table from instance id to userdata; weak values, so Lua still collects them.
void PushObjectCache(lua_State* L) {
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kObjectCacheKey) == LUA_TTABLE) return;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_createtable(L, 0, 1);
  lua_pushliteral(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  // The copy is consumed by the registry store, and the original stays on the stack for the
  // caller.
  lua_pushvalue(L, -1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kObjectCacheKey);
}
}  // namespace

void PushObject(lua_State* L, engine::Object* object) {
  if (object == nullptr || object->IsDestroyed()) {
    lua_pushnil(L);
    return;
  }
  const engine::InstanceId id = object->GetInstanceID();
  PushObjectCache(L);
  if (lua_rawgeti(L, -1, id) != LUA_TNIL) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  void* memory = lua_newuserdatauv(L, sizeof(Handle), 0);
  // The Ref is constructed before the metatable is set, so __gc cannot meet raw memory.
  new (memory) Handle(object);
  PushClassMetatable(L, *ClassRegistry::Instance().BestFor(*object));
  lua_setmetatable(L, -2);
  lua_pushvalue(L, -1);
  // The stack is cache, userdata, copy, so the cache is at -3.
  lua_rawseti(L, -3, id);
  lua_remove(L, -2);
}

const Handle* ToObjectHandle(lua_State* L, int index) {
  return lua_type(L, index) == LUA_TUSERDATA ? ObjectHandleOfUserdata(L, index) : nullptr;
}

const Handle* ObjectHandleOfUserdata(lua_State* L, int index) {
  void* memory = lua_touserdata(L, index);
  if (!lua_getmetatable(L, index)) return nullptr;
  const bool ours = lua_rawgetp(L, -1, &kObjectHandleMarker) == LUA_TBOOLEAN;
  // Drops the marker value and the metatable.
  lua_pop(L, 2);
  return ours ? static_cast<const Handle*>(memory) : nullptr;
}

bool IsNullObject(lua_State* L, int index) {
  if (lua_isnoneornil(L, index)) return true;
  const Handle* handle = ToObjectHandle(L, index);
  return handle == nullptr || !handle->IsAlive();
}

int DestroyObjectHandle(lua_State* L) {
  if (auto* handle = const_cast<Handle*>(ToObjectHandle(L, 1))) {
    handle->~Handle();
    // A second __gc (resurrection) must not destroy it again.
    lua_pushnil(L);
    lua_setmetatable(L, 1);
  }
  return 0;
}

}  // namespace vg::scripting
