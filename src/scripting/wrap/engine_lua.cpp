// Script-facing members of the engine's object model: Object, Scenode (with its transform and the
// component queries), Component, Behaviour, and the handle of a routine started for a script.
// Scripts name a component type by its script class name ("Camera", "Behaviour", ...); a query
// finds components of that class or of a class derived from it. Vectors are {x, y, z} tables.
#include <string>
#include <string_view>
#include <vector>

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

// Takes the Ref itself where the neighbouring wrappers take a raw pointer, because the question
// concerns the reference and not the object. Nothing is read from the object, so an empty Ref is a
// valid input and gives true.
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

// The components of `all` that are of the class `typeName`, in their order (none for a name that
// no object class carries).
std::vector<engine::Component*> OfClass(std::vector<engine::Component*> all,
                                        std::string_view typeName) {
  // The type name is resolved once, ahead of the loop, and each component is then tested against
  // the result. The vector arrives by value, so erasing from it edits only this function's copy,
  // and erase_if keeps the survivors in order.
  const ComponentType type = ComponentType::Named(typeName);
  std::erase_if(all, [&type](engine::Component* c) { return !type.Matches(*c); });
  return all;
}

// Builds a Lua list from the pointers: items 0 and 1 land at table indices 1 and 2, as Lua's
// length operator and ipairs expect. An empty vector gives an empty table and not nil, so scripts
// can loop over the result without a check.
template <class T>
LuaTable ListOf(lua_State* L, const std::vector<T*>& items) {
  // The size is a hint that reserves the array part once, which avoids regrowing the table while
  // it is filled.
  lua_createtable(L, static_cast<int>(items.size()), 0);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The object is pushed on top of the table, which moves the table to index -2. lua_rawseti
    // then stores the object and pops it, so each pass leaves the stack as it found it.
    PushObject(L, items[i]);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  // The reference must be taken while the table is still on the stack. After the pop it is what
  // keeps the table reachable for the garbage collector; the pop itself balances the slot that
  // lua_createtable used.
  LuaTable table(LuaRef(L, -1));
  lua_pop(L, 1);
  return table;
}

// Looks only at the components of this one node, active or not, as there is no flag to pass on.
// The node must not be null. The filter works on a copy, so the node's own list stays untouched.
std::vector<engine::Component*> Own(const Scenode* node, std::string_view typeName) {
  return OfClass(node->components(), typeName);
}
// The node's components of that class gathered by one of the node's list queries.
using Gather = void (Scenode::*)(bool, std::vector<engine::Component*>&) const;
// The class is known only by name at run time, so it cannot be the template argument of the
// engine's query. The query therefore gathers every engine::Component in its range, and OfClass
// narrows the list by name afterwards. The engine's order survives the filter.
template <Gather gather>
std::vector<engine::Component*> Gathered(const Scenode* node, std::string_view typeName,
                                         Opt<bool> includeInactive) {
  std::vector<engine::Component*> all;
  (node->*gather)(includeInactive.get(), all);
  // Moving hands the gathered buffer to OfClass instead of copying it; the local vector is not
  // used again.
  return OfClass(std::move(all), typeName);
}
// Naming the Gather type selects the form of the engine query that takes the flag and fills a
// vector, should the name be overloaded. Asking for engine::Component makes it collect components
// of every class.
constexpr Gather kInChildren = &Scenode::GetComponentsInChildren<engine::Component>;
constexpr Gather kInParent = &Scenode::GetComponentsInParent<engine::Component>;
// The queries for a single component build the full filtered list and take its head, so they agree
// with the first entry of the matching list query. Null stands for no match.
engine::Component* FirstOf(const std::vector<engine::Component*>& found) {
  return found.empty() ? nullptr : found.front();
}

// node:GetComponent(type), node:GetComponents(type) -> list, and the same in children (the node
// first, then depth first) and in parents (the node, then up to the root), inactive nodes only
// with includeInactive = true.
engine::Component* GetComponent(const Scenode* self, std::string_view typeName) {
  return FirstOf(Own(self, typeName));
}
// The list queries take the lua_State because they build a table on its stack. It is not an
// argument that scripts pass: they write node:GetComponents("Camera").
LuaTable GetComponents(lua_State* L, const Scenode* self, std::string_view typeName) {
  return ListOf(L, Own(self, typeName));
}
engine::Component* GetComponentInChildren(const Scenode* self, std::string_view typeName,
                                          Opt<bool> includeInactive) {
  return FirstOf(Gathered<kInChildren>(self, typeName, includeInactive));
}
LuaTable GetComponentsInChildren(lua_State* L, const Scenode* self, std::string_view typeName,
                                 Opt<bool> includeInactive) {
  return ListOf(L, Gathered<kInChildren>(self, typeName, includeInactive));
}
engine::Component* GetComponentInParent(const Scenode* self, std::string_view typeName,
                                        Opt<bool> includeInactive) {
  return FirstOf(Gathered<kInParent>(self, typeName, includeInactive));
}
LuaTable GetComponentsInParent(lua_State* L, const Scenode* self, std::string_view typeName,
                               Opt<bool> includeInactive) {
  return ListOf(L, Gathered<kInParent>(self, typeName, includeInactive));
}

// The same queries on a component ask its node.
template <auto Query>
struct OnNode;
// Turns a query on a node into one on a component by deducing the result and the remaining
// parameters from the function pointer. For GetComponent, A is just the type name, so
// Call(component, "Camera") runs GetComponent(component->node(), "Camera").
template <class R, class... A, R (*Query)(const Scenode*, A...)>
struct OnNode<Query> {
  static R Call(const engine::Component* self, A... args) { return Query(self->node(), args...); }
};
// Matches the queries that return lists, whose first parameter is the lua_State. L has to stay in
// front, so only the second argument is swapped from the component to its node.
template <class R, class... A, R (*Query)(lua_State*, const Scenode*, A...)>
struct OnNode<Query> {
  static R Call(lua_State* L, const engine::Component* self, A... args) {
    return Query(L, self->node(), args...);
  }
};

engine::Ref<Scenode> FindWithTag(std::string_view tag) { return Scenode::FindWithTag(tag); }
LuaTable FindNodesWithTag(lua_State* L, std::string_view tag) {
  return ListOf(L, Scenode::FindNodesWithTag(tag));
}
std::string GetTag(const Scenode* self) { return self->tag(); }
void SetTag(Scenode* self, const std::string& tag) { self->SetTag(tag); }

// Space.World and Space.Self, the spaces a rotation is given in.
struct SpaceNames {};
// This text and the one for Self must equal the strings that SpaceOf compares with. Space.World is
// an ordinary string for scripts, so passing "World" directly has the same effect.
std::string WorldSpaceName() { return "World"; }
std::string SelfSpaceName() { return "Self"; }
engine::Space SpaceOf(const Opt<std::string>& space) {
  // An omitted space and "Self" take the same path. The comparison is exact, so "world" in lower
  // case falls through to the error.
  if (!space.value || *space.value == "Self") return engine::Space::Self;
  if (*space.value == "World") return engine::Space::World;
  // The message quotes at most 32 characters of the argument: a name of 40 characters is cut to
  // its first 32, and a shorter one appears whole.
  throw LuaArgumentError("bad argument (Space.Self or Space.World expected, got '" +
                         space.value->substr(0, 32) + "')");
}
// node:Rotate(axis, angle[, space]) and node:Rotate(euler[, space]), local space by default.
void RotateAxis(Scenode* self, engine::Vector3 axis, float angle, Opt<std::string> space) {
  self->Rotate(axis, angle, SpaceOf(space));
}
void RotateEuler(Scenode* self, engine::Vector3 euler, Opt<std::string> space) {
  self->Rotate(euler, SpaceOf(space));
}
// node:LookAt(point or node[, worldUp]).
void LookAtPoint(Scenode* self, engine::Vector3 point, Opt<engine::Vector3> up) {
  // The world up axis is used only when the script leaves the third value out; a given vector is
  // passed on unchanged.
  self->LookAt(point, up.value.value_or(engine::Vector3::up));
}
void LookAtNode(Scenode* self, Scenode* target, Opt<engine::Vector3> up) {
  // The check has to come first, because the engine call takes a node by reference and the next
  // line dereferences the pointer. The text mentions both forms, as LookAtPoint and LookAtNode
  // share one script name.
  if (target == nullptr) throw LuaArgumentError("bad argument #1 (a point or a node expected)");
  self->LookAt(*target, up.value.value_or(engine::Vector3::up));
}
void RotateAround(Scenode* self, engine::Vector3 point, engine::Vector3 axis, float angle) {
  self->RotateAround(point, axis, angle);
}
engine::Vector3 Forward(const Scenode* self) { return self->forward(); }
engine::Vector3 Up(const Scenode* self) { return self->up(); }
engine::Vector3 Right(const Scenode* self) { return self->right(); }
engine::Vector3 TransformPoint(const Scenode* self, engine::Vector3 p) { return self->TransformPoint(p); }
engine::Vector3 InverseTransformPoint(const Scenode* self, engine::Vector3 p) {
  return self->InverseTransformPoint(p);
}
engine::Vector3 TransformDirection(const Scenode* self, engine::Vector3 d) {
  return self->TransformDirection(d);
}
engine::Vector3 InverseTransformDirection(const Scenode* self, engine::Vector3 d) {
  return self->InverseTransformDirection(d);
}

// A routine started for a script: done once it has run to its end (or was stopped).
bool RoutineIsDone(const std::shared_ptr<engine::RoutineHandle>& self) { return !self->IsRunning(); }
}  // namespace

// ---- Object.Instantiate and the delayed Object.Destroy ----
namespace {
// Object.Instantiate(original [, parent [, worldPositionStays]]): under a parent the local
// values stay unless worldPositionStays; without one the copy is where the original is.
engine::Ref<Object> InstantiateUnder(const Object* original, Opt<Scenode*> parent,
                                     Opt<bool> worldPositionStays) {
  // The parent is set first because the flag is worked out from it. Without a parent the flag is
  // true whatever the script passed; with one, the script's own value decides. Position and
  // rotation stay at their defaults here, in contrast to InstantiateAt.
  engine::InstantiatePlacement where;
  where.parent = parent.get();
  where.worldPositionStays = where.parent == nullptr || worldPositionStays.get();
  return Object::InstantiateObject(original, where);
}
// Object.Instantiate(original, position, rotation [, parent]); the rotation is a table
// {x, y, z, w} (w defaults to 1).
engine::Ref<Object> InstantiateAt(const Object* original, const engine::Vector3& position,
                                  const LuaTable& rotation, Opt<Scenode*> parent) {
  // Each component falls back separately, so an empty table gives (0, 0, 0, 1), the identity
  // rotation, and {y = 1, w = 0} gives (0, 1, 0, 0), a half turn about the y axis.
  const engine::Quaternion q(rotation.Get<float>("x").value_or(0.0f),
                             rotation.Get<float>("y").value_or(0.0f),
                             rotation.Get<float>("z").value_or(0.0f),
                             rotation.Get<float>("w").value_or(1.0f));
  // The placement holds addresses of the position parameter and of the local quaternion. Both live
  // until this function returns, which covers the call below; the placement must not be kept
  // beyond it.
  engine::InstantiatePlacement where;
  where.parent = parent.get();
  where.position = &position;
  where.rotation = &q;
  return Object::InstantiateObject(original, where);
}
void DestroyObjectAfter(Object* self, float delaySeconds) { Object::Destroy(self, delaySeconds); }
}  // namespace

void BindEngineTypes() {
  // Destroy and Instantiate each put two functions behind one script name, told apart by their
  // arguments: a delay for Destroy, and a position with a rotation table for Instantiate. A new
  // overload must differ from the present ones in the arguments it takes.
  BindClass<Object>("Object")
      .Method<&IsNullRef>("IsNull")
      .Method<&Object::GetInstanceID>("GetInstanceID")
      .Method<&Object::TypeName>("TypeName")
      .Property<&GetName, &SetName>("name")
      .Static<&DestroyObject, &DestroyObjectAfter>("Destroy")
      .Static<&InstantiateAt, &InstantiateUnder>("Instantiate");
  // The queries carry the same names as on Scenode and run the same functions through OnNode, so
  // component:GetComponent("Camera") and component.node:GetComponent("Camera") give the same
  // result. A query added to one class needs its counterpart on the other to keep them alike.
  BindClass<engine::Component, Object>("Component")
      .Property<&ComponentNode>("node")
      .Method<&OnNode<&GetComponent>::Call>("GetComponent")
      .Method<&OnNode<&GetComponents>::Call>("GetComponents")
      .Method<&OnNode<&GetComponentInChildren>::Call>("GetComponentInChildren")
      .Method<&OnNode<&GetComponentsInChildren>::Call>("GetComponentsInChildren")
      .Method<&OnNode<&GetComponentInParent>::Call>("GetComponentInParent")
      .Method<&OnNode<&GetComponentsInParent>::Call>("GetComponentsInParent");
  BindClass<engine::Behaviour, engine::Component>("Behaviour")
      .Property<&engine::Behaviour::enabled, &engine::Behaviour::SetEnabled>("enabled");
  // Members bound with a getter alone, such as parent, activeSelf and childCount, are changed
  // through methods: SetParent moves the node and SetActive switches it. Create and the Find
  // functions are static and are called with a dot, as in Scenode.Find("MapCamera").
  BindClass<Scenode, Object>("Scenode")
      .Property<&NodeParent>("parent")
      .Property<&Scenode::childCount>("childCount")
      .Property<&Scenode::activeSelf>("activeSelf")
      .Property<&Scenode::localPosition, &Scenode::SetLocalPosition>("localPosition")
      .Property<&Scenode::localScale, &Scenode::SetLocalScale>("localScale")
      .Property<&Scenode::localEulerAngles, &Scenode::SetLocalEulerAngles>("localEulerAngles")
      .Property<&Scenode::position, &Scenode::SetPosition>("position")
      .Property<&Scenode::eulerAngles, &Scenode::SetEulerAngles>("eulerAngles")
      .Property<&Forward>("forward")
      .Property<&Up>("up")
      .Property<&Right>("right")
      .Property<&Scenode::hasChanged, &Scenode::SetHasChanged>("hasChanged")
      .Property<&Scenode::layer, &Scenode::SetLayer>("layer")
      .Property<&GetTag, &SetTag>("tag")
      .Method<&Scenode::SetLayerRecursively>("SetLayerRecursively")
      .Method<&LookAtPoint, &LookAtNode>("LookAt")
      .Method<&RotateAxis, &RotateEuler>("Rotate")
      .Method<&RotateAround>("RotateAround")
      .Method<&TransformPoint>("TransformPoint")
      .Method<&InverseTransformPoint>("InverseTransformPoint")
      .Method<&TransformDirection>("TransformDirection")
      .Method<&InverseTransformDirection>("InverseTransformDirection")
      .Method<&Scenode::GetSiblingIndex>("GetSiblingIndex")
      .Method<&Scenode::SetSiblingIndex>("SetSiblingIndex")
      .Method<&Scenode::SetAsFirstSibling>("SetAsFirstSibling")
      .Method<&Scenode::SetAsLastSibling>("SetAsLastSibling")
      .Method<&GetComponent>("GetComponent")
      .Method<&GetComponents>("GetComponents")
      .Method<&GetComponentInChildren>("GetComponentInChildren")
      .Method<&GetComponentsInChildren>("GetComponentsInChildren")
      .Method<&GetComponentInParent>("GetComponentInParent")
      .Method<&GetComponentsInParent>("GetComponentsInParent")
      .Method<&GetChild>("GetChild")
      .Method<&FindChild>("FindChild")
      .Method<&Scenode::SetActive>("SetActive")
      .Method<&SetParent>("SetParent")
      .Static<&CreateNode>("Create")
      .Static<&FindNode>("Find")
      .Static<&FindWithTag>("FindWithTag")
      .Static<&FindNodesWithTag>("FindNodesWithTag");
  // SpaceNames is an empty type that serves only to carry the two names; no instance of it is
  // created here.
  BindClass<SpaceNames>("Space")
      .StaticProperty<&WorldSpaceName>("World")
      .StaticProperty<&SelfSpaceName>("Self");
  // Scripts can only ask this handle whether the routine is done; no member for stopping it is
  // bound here.
  BindSharedHandle<engine::RoutineHandle>("RoutineHandle").Property<&RoutineIsDone>("IsDone");
}

}  // namespace vg::scripting
