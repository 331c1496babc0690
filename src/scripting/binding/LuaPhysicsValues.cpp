/*
 * Converts rays and raycast hits between C++ values and plain Lua tables with named fields. Push
 * builds a new table on top of the stack; a Check that succeeds leaves the stack as high as it
 * found it. A missing field is no error: vectors become zero, and a hit's distance and collider
 * keep their defaults.
 */
#include "scripting/binding/LuaPhysicsValues.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Scenode.h"

namespace vg::scripting {

namespace {
// Pushes field `name` of the table at `table` without metamethods; returns its type.
int RawField(lua_State* L, int table, const char* name) {
  lua_pushstring(L, name);
  return lua_rawget(L, table);
}
// The vector table in field `name` of the table at `table` (zero when absent or no table).
engine::Vector3 VectorField(lua_State* L, int table, const char* name) {
  engine::Vector3 value;
  if (RawField(L, table, name) == LUA_TTABLE) value = LuaType<engine::Vector3>::Check(L, -1);
  // RawField pushes one value even for a missing field (nil), so the pop is unconditional.
  lua_pop(L, 1);
  return value;
}
}  // namespace

void LuaType<engine::Ray>::Push(lua_State* L, const engine::Ray& ray) {
  if (!lua_checkstack(L, 3)) throw LuaError("Lua stack overflow");
  lua_createtable(L, 0, 2);
  PushValue(L, ray.origin());
  lua_setfield(L, -2, "origin");
  PushValue(L, ray.direction());
  lua_setfield(L, -2, "direction");
}

engine::Ray LuaType<engine::Ray>::Check(lua_State* L, int i) {
  if (!Is(L, i)) ThrowArgumentError(L, i, "ray table {origin, direction}");
  if (!lua_checkstack(L, 2)) throw LuaError("Lua stack overflow");
  // With i = -1 and the table in slot 4 this gives 4; once RawField has pushed the key, -1 would
  // name the key instead.
  const int table = lua_absindex(L, i);
  return engine::Ray(VectorField(L, table, "origin"), VectorField(L, table, "direction"));
}

void LuaType<engine::RaycastHit>::Push(lua_State* L, const engine::RaycastHit& hit) {
  if (!lua_checkstack(L, 3)) throw LuaError("Lua stack overflow");
  lua_createtable(L, 0, 5);
  PushValue(L, hit.point);
  lua_setfield(L, -2, "point");
  PushValue(L, hit.normal);
  lua_setfield(L, -2, "normal");
  lua_pushnumber(L, hit.distance);
  lua_setfield(L, -2, "distance");
  PushObject(L, hit.collider);
  lua_setfield(L, -2, "collider");
  // Derived from the hit for scripts to read; Check does not read it back.
  PushObject(L, hit.node());
  lua_setfield(L, -2, "node");
}

engine::RaycastHit LuaType<engine::RaycastHit>::Check(lua_State* L, int i) {
  if (!Is(L, i)) ThrowArgumentError(L, i, "raycast hit table {point, normal, distance, collider}");
  if (!lua_checkstack(L, 2)) throw LuaError("Lua stack overflow");
  const int table = lua_absindex(L, i);
  engine::RaycastHit hit;
  hit.point = VectorField(L, table, "point");
  hit.normal = VectorField(L, table, "normal");
  // The strict type test passes over numeric strings such as "5", which lua_tonumber would
  // convert.
  if (RawField(L, table, "distance") == LUA_TNUMBER) hit.distance = static_cast<float>(lua_tonumber(L, -1));
  lua_pop(L, 1);
  RawField(L, table, "collider");
  if (const engine::Ref<engine::Object>* handle = ToObjectHandle(L, -1)) {
    // An object that is not a Collider gives null here.
    hit.collider = dynamic_cast<engine::Collider*>(handle->Get());
  }
  lua_pop(L, 1);
  return hit;
}

}  // namespace vg::scripting
