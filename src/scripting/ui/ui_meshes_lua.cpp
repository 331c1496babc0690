// Script-facing members of the UI mesh shapes: the object group (its list, SetObjectActive,
// HideAll), the polygon mesh (its collider, the follow switch, SyncCollider) and the sliced
// fill (a component the scripts find and switch on and off).
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/physics/Collider2D.h"
#include "engine/scene/Scenode.h"
#include "scripting/binding/Lua.h"
#include "scripting/wrap/Wraps.h"
#include "ui/layout/ImageFilledWithSliced.h"
#include "ui/layout/ScenodeGroup.h"
#include "ui/layout/UIPolygonMesh.h"

namespace vg::scripting {

namespace {

using ui::ImageFilledWithSliced;
using ui::ScenodeGroup;
using ui::UIPolygonMesh;

// The list as a new array (changing it changes nothing until it is assigned back); destroyed
// entries read as false, so the array keeps its indexes.
int GetObjects(lua_State* L) {
  ScenodeGroup* self = LuaType<ScenodeGroup*>::Check(L, 1);
  if (self == nullptr) throw LuaArgumentError("self is nil (use ':' to call a method)");
  const auto& objects = self->objects();
  lua_createtable(L, static_cast<int>(objects.size()), 0);
  lua_Integer i = 0;
  for (const engine::Ref<engine::Scenode>& object : objects) {
    if (engine::Scenode* alive = object.Get()) {
      LuaType<engine::Scenode*>::Push(L, alive);
    } else {
      lua_pushboolean(L, 0);
    }
    lua_rawseti(L, -2, ++i);
  }
  return 1;
}

// An array of scene objects (1 to #t); nil empties the list. Entries that are not scene
// objects are refused, naming their index.
void SetObjects(ScenodeGroup* self, LuaTable table) {
  std::vector<engine::Ref<engine::Scenode>> objects;
  if (table) {
    lua_State* L = table.Ref().State();
    table.Push(L);
    const lua_Unsigned count = lua_rawlen(L, -1);
    if (count > kMaxLuaListLength) {
      lua_pop(L, 1);
      throw LuaArgumentError("objects holds " + std::to_string(count) + " entries; at most " +
                             std::to_string(kMaxLuaListLength) + " are allowed");
    }
    objects.reserve(static_cast<std::size_t>(count));
    for (lua_Unsigned i = 1; i <= count; ++i) {
      lua_rawgeti(L, -1, static_cast<lua_Integer>(i));
      const engine::Ref<engine::Object>* handle =
          lua_type(L, -1) == LUA_TUSERDATA ? ObjectHandleOfUserdata(L, -1) : nullptr;
      auto* object = handle != nullptr ? dynamic_cast<engine::Scenode*>(handle->Get()) : nullptr;
      lua_pop(L, 1);
      if (object == nullptr) {
        lua_pop(L, 1);
        throw LuaArgumentError("objects[" + std::to_string(i) + "] is not a live scene object");
      }
      objects.emplace_back(object);
    }
    lua_pop(L, 1);
  }
  self->SetObjects(std::move(objects));
}

engine::PolygonCollider2D* GetPolygon2D(UIPolygonMesh* self) { return self->polygon2D(); }
void SetPolygon2D(UIPolygonMesh* self, engine::PolygonCollider2D* collider) { self->SetPolygon2D(collider); }
bool GetNeedUpdate(UIPolygonMesh* self) { return self->needUpdateColliderWhenPosChanged(); }
void SetNeedUpdate(UIPolygonMesh* self, bool value) { self->SetNeedUpdateColliderWhenPosChanged(value); }

}  // namespace

void BindUiMeshTypes() {
  // The polygon's collider, so that scripts can hand one over (no members of its own here).
  BindClass<engine::Collider2D, engine::Component>("Collider2D");
  BindClass<engine::PolygonCollider2D, engine::Collider2D>("PolygonCollider2D");
  BindClass<ScenodeGroup, engine::Behaviour>("ScenodeGroup")
      .CustomProperty<&GetObjects, BindFunction<&SetObjects>()>("objects")
      .Method<&ScenodeGroup::SetObjectActive>("SetObjectActive")
      .Method<&ScenodeGroup::HideAll>("HideAll");
  BindClass<UIPolygonMesh, engine::Graphic>("UIPolygonMesh")
      .Property<&GetPolygon2D, &SetPolygon2D>("Polygon2D")
      .Property<&GetNeedUpdate, &SetNeedUpdate>("needUpdateColliderWhenPosChanged")
      .Method<&UIPolygonMesh::SyncCollider>("SyncCollider");
  BindClass<ImageFilledWithSliced, engine::Behaviour>("ImageFilledWithSliced");
}

}  // namespace vg::scripting
