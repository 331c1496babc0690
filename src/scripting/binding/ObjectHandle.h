#pragma once
// Engine objects in Lua: one full userdata per object and state (the same object always gives
// the same userdata, so == works), holding an engine::Ref, never a raw pointer. A destroyed
// object stays a valid userdata that reports IsNull and refuses every member access.

#include <lua.hpp>

#include "engine/object/Object.h"

namespace vg::scripting {

// Pushes the object's userdata (nil for nullptr or a destroyed object).
void PushObject(lua_State* L, engine::Object* object);

// The handle at `index`, or nullptr when the value is not an object userdata.
const engine::Ref<engine::Object>* ToObjectHandle(lua_State* L, int index);

// ToObjectHandle for a value already known to be a full userdata (lua_type LUA_TUSERDATA).
const engine::Ref<engine::Object>* ObjectHandleOfUserdata(lua_State* L, int index);

// True for nil, for a destroyed object and for values that are no object at all.
bool IsNullObject(lua_State* L, int index);

// Internal: the marker key in every class metatable and the __gc of object userdata.
extern const char kObjectHandleMarker;
int DestroyObjectHandle(lua_State* L);

}  // namespace vg::scripting
