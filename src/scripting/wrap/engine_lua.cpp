// Script-facing members of the engine's object model: Object, Scenode, Component, Behaviour, and
// the handle of a routine started for a script.
#include "scripting/wrap/Wraps.h"

#include "engine/math/Quaternion.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/SharedHandle.h"

namespace vg::scripting {

namespace {
using engine::Object;
using engine::Scenode;

bool IsNullRef(engine::Ref<Object> self) { return !self; }
void DestroyObject(Object* self) { Object::Destroy(self); }
void SetName(Object* self, const std::string& name) { self->SetName(name); }
std::string GetName(const Object* self) { return self->GetName(); }

Scenode* ComponentNode(const engine::Component* self) { return self->node(); }
Scenode* NodeParent(const Scenode* self) { return self->parent(); }
Scenode* FindChild(const Scenode* self, std::string_view path) { return self->FindChild(path); }
Scenode* GetChild(const Scenode* self, int index) { return self->GetChild(index); }
engine::Ref<Scenode> CreateNode(const std::string& name, Scenode* parent) {
  return Scenode::Create(name, parent);
}
engine::Ref<Scenode> FindNode(std::string_view path) { return Scenode::Find(path); }
void SetParent(Scenode* self, Scenode* parent) { self->SetParent(parent); }
// A routine started for a script: done once it has run to its end (or was stopped).
bool RoutineIsDone(const std::shared_ptr<engine::RoutineHandle>& self) { return !self->IsRunning(); }
}  // namespace

// ---- Object.Instantiate and the delayed Object.Destroy ----
namespace {
// Object.Instantiate(original [, parent [, worldPositionStays]]): under a parent the local
// values stay unless worldPositionStays; without one the copy is where the original is.
engine::Ref<Object> InstantiateUnder(const Object* original, Opt<Scenode*> parent,
                                     Opt<bool> worldPositionStays) {
  engine::InstantiatePlacement where;
  where.parent = parent.get();
  where.worldPositionStays = where.parent == nullptr || worldPositionStays.get();
  return Object::InstantiateObject(original, where);
}
// Object.Instantiate(original, position, rotation [, parent]); the rotation is a table
// {x, y, z, w} (w defaults to 1).
engine::Ref<Object> InstantiateAt(const Object* original, const engine::Vector3& position,
                                  const LuaTable& rotation, Opt<Scenode*> parent) {
  const engine::Quaternion q(rotation.Get<float>("x").value_or(0.0f),
                             rotation.Get<float>("y").value_or(0.0f),
                             rotation.Get<float>("z").value_or(0.0f),
                             rotation.Get<float>("w").value_or(1.0f));
  engine::InstantiatePlacement where;
  where.parent = parent.get();
  where.position = &position;
  where.rotation = &q;
  return Object::InstantiateObject(original, where);
}
void DestroyObjectAfter(Object* self, float delaySeconds) { Object::Destroy(self, delaySeconds); }
}  // namespace

void BindEngineTypes() {
  BindClass<Object>("Object")
      .Method<&IsNullRef>("IsNull")
      .Method<&Object::GetInstanceID>("GetInstanceID")
      .Method<&Object::TypeName>("TypeName")
      .Property<&GetName, &SetName>("name")
      .Static<&DestroyObject, &DestroyObjectAfter>("Destroy")
      .Static<&InstantiateAt, &InstantiateUnder>("Instantiate");
  BindClass<engine::Component, Object>("Component").Property<&ComponentNode>("node");
  BindClass<engine::Behaviour, engine::Component>("Behaviour")
      .Property<&engine::Behaviour::enabled, &engine::Behaviour::SetEnabled>("enabled");
  BindClass<Scenode, Object>("Scenode")
      .Property<&NodeParent>("parent")
      .Property<&Scenode::childCount>("childCount")
      .Property<&Scenode::activeSelf>("activeSelf")
      .Property<&Scenode::localPosition, &Scenode::SetLocalPosition>("localPosition")
      .Property<&Scenode::localScale, &Scenode::SetLocalScale>("localScale")
      .Method<&GetChild>("GetChild")
      .Method<&FindChild>("FindChild")
      .Method<&Scenode::SetActive>("SetActive")
      .Method<&SetParent>("SetParent")
      .Static<&CreateNode>("Create")
      .Static<&FindNode>("Find");
  BindSharedHandle<engine::RoutineHandle>("RoutineHandle").Property<&RoutineIsDone>("IsDone");
}

}  // namespace vg::scripting
