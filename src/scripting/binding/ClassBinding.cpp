/*
 * Turns C++ class descriptions into Lua tables and metatables. ClassRegistry holds one ClassDef
 * per type for the whole process; each Lua state builds its own tables from it when the class is
 * first opened, bases first. A class counts as opened once its metatable sits in a per-state table
 * under def.id, and PushClassMetatable opens a class on demand by that rule. Shared handle
 * metamethods keep raw ClassDef pointers as upvalues, so a definition must outlive the states that
 * opened it.
 */
#include "scripting/binding/ClassBinding.h"

#include <algorithm>

#include "scripting/binding/SharedHandle.h"
#include "scripting/binding/StackGuard.h"

namespace vg::scripting {

namespace {
// Only its address matters: it is a registry key that no other code can hit by chance.
const char kClassTablesKey = 0;


int ObjectToString(lua_State* L) {
  const engine::Ref<engine::Object>* handle = ToObjectHandle(L, 1);
  if (handle == nullptr) return 0;
  const char* className = lua_tostring(L, lua_upvalueindex(1));
  // A destroyed object has no name to ask for, so the other branch prints just the id kept in the
  // handle.
  if (engine::Object* object = handle->Get()) {
    lua_pushfstring(L, "%s: %s (%d)", className, object->GetName().c_str(), object->GetInstanceID());
  } else {
    lua_pushfstring(L, "%s: null (destroyed, %d)", className, handle->GetInstanceID());
  }
  return 1;
}

// Leaves the state's table of metatables, indexed by def.id, on the stack, and creates it on first
// use.
void PushClassTables(lua_State* L) {
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kClassTablesKey) == LUA_TTABLE) return;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushvalue(L, -1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kClassTablesKey);
}

// Expects the table to fill on top of the stack and leaves it there. A member replaces an earlier
// one of the same name, which is how derived classes override inherited members in
// OpenInstanceMetatable.
void FillMembers(lua_State* L, const std::vector<ClassDef::Member>& members, const std::string& owner) {
  for (const ClassDef::Member& member : members) {
    PushBoundFunction(L, member.fn, owner + "." + member.name);
    lua_setfield(L, -2, member.name.c_str());
  }
}

const ClassDef& UpvalueClass(lua_State* L) {
  return *static_cast<const ClassDef*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int CollectShared(lua_State* L) {
  const ClassDef& def = UpvalueClass(L);
  if (void* slot = ToSharedHandle(L, 1, def)) {
    def.destroyShared(slot);
    // Without its metatable the userdata no longer passes ToSharedHandle, so a second __gc call or
    // a late use finds no handle instead of a destroyed slot.
    lua_pushnil(L);
    lua_setmetatable(L, 1);
  }
  return 0;
}

// Two userdata are equal when they share one target. Both must be of exactly this class; if either
// is not, the result is false.
int SharedEqual(lua_State* L) {
  const ClassDef& def = UpvalueClass(L);
  const void* a = ToSharedHandle(L, 1, def);
  const void* b = ToSharedHandle(L, 2, def);
  lua_pushboolean(L, a != nullptr && b != nullptr && def.sharedTarget(a) == def.sharedTarget(b));
  return 1;
}

int SharedToString(lua_State* L) {
  const ClassDef& def = UpvalueClass(L);
  const void* slot = ToSharedHandle(L, 1, def);
  lua_pushfstring(L, "%s: %p", def.name.c_str(), slot ? def.sharedTarget(slot) : nullptr);
  return 1;
}

// Cls.name for static properties: (table, key) with the upvalue (getters).
int IndexStatic(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TNIL) return 1;
  // A static property has no self, so its getter is called without arguments.
  lua_call(L, 0, 1);
  return 1;
}

// Cls.name = value: (table, key, value) with the upvalues (setters, getters, class name). A
// read-only property refuses; other names are stored in the table, as on any table.
int NewIndexStatic(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TNIL) {
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL) {
      return luaL_error(L, "%s.%s is read-only", lua_tostring(L, lua_upvalueindex(3)),
                        luaL_tolstring(L, 2, nullptr));
    }
    lua_pop(L, 1);
    // With the nil popped, the stack is table, key, value again, as lua_rawset needs. The raw
    // store does not trigger __newindex again, and once the name exists Lua writes it directly
    // without coming here.
    lua_rawset(L, 1);
    return 0;
  }
  lua_pushvalue(L, 3);
  lua_call(L, 1, 0);
  return 0;
}

// Cls(args...): (class table, args...) with the upvalue (the bound constructor).
int CallConstructor(lua_State* L) {
  // Lua passes the called table first, but the constructor must see only its own arguments. For
  // Cls(a, b) the stack goes from Cls, a, b to constructor, a, b, and the top of 3 less 1 gives 2
  // arguments. Afterwards only results are left, so the top is their count.
  lua_remove(L, 1);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// A shared type with nothing static gets no global table; classes that are not shared get one even
// when it is empty.
bool HasStaticTable(const ClassDef& def) {
  return !def.isShared || !def.statics.empty() || !def.events.empty() || !def.constants.empty() ||
         !def.staticGetters.empty() || def.constructor != nullptr;
}

// The class's global table (created when absent; an existing table is reused).
void PushStaticTable(lua_State* L, const ClassDef& def) {
  lua_pushglobaltable(L);
  // A global of this name that is not a table is replaced.
  if (lua_getfield(L, -1, def.name.c_str()) != LUA_TTABLE) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, def.name.c_str());
  }
  lua_remove(L, -2);
}
}  // namespace

// The two halves of OpenClass: the global table and the instance metatable.
void OpenStaticTable(lua_State* L, const ClassDef& def);
void OpenInstanceMetatable(lua_State* L, const ClassDef& def);

// The upvalues are the getters and the methods, already merged over the base classes, so one
// lookup in each is enough. A getter wins over a method of the same name, and an unknown name
// reads as nil.
int IndexObject(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) {
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    return 1;
  }
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(2));
  return 1;
}

// Stricter than reading: a read-only property and an unknown name both raise an error, as a handle
// has no table of its own to store values in.
int NewIndexObject(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TNIL) {
    return luaL_error(L, "%s has no writable member '%s'", lua_tostring(L, lua_upvalueindex(2)),
                      luaL_tolstring(L, 2, nullptr));
  }
  lua_pushvalue(L, 1);
  lua_pushvalue(L, 3);
  lua_call(L, 2, 0);
  return 0;
}

ClassRegistry& ClassRegistry::Instance() {
  static ClassRegistry registry;
  return registry;
}

ClassDef* ClassRegistry::Add(std::string name, std::type_index type, std::type_index base) {
  // Type and name must both be new; a duplicate of either gives nullptr and changes nothing.
  if (Find(type) != nullptr || FindByName(name) != nullptr) return nullptr;
  auto def = std::make_unique<ClassDef>();
  def->name = std::move(name);
  def->type = type;
  // void means no base. A base that has not been added yet also ends as null, so bases must be
  // added first.
  def->base = base == std::type_index(typeid(void)) ? nullptr : Find(base);
  def->depth = def->base ? def->base->depth + 1 : 0;
  def->id = Count();
  m_Classes.push_back(std::move(def));
  // The new class may fit an already cached type better than the stored answer does.
  m_BestCache.clear();
  return m_Classes.back().get();
}

const ClassDef* ClassRegistry::Find(std::type_index type) const {
  for (const auto& def : m_Classes) {
    if (def->type == type) return def.get();
  }
  return nullptr;
}

const ClassDef* ClassRegistry::FindByName(std::string_view name) const {
  for (const auto& def : m_Classes) {
    if (def->name == name) return def.get();
  }
  return nullptr;
}

std::string ScriptClassName(const std::type_info& type) {
  if (const ClassDef* def = ClassRegistry::Instance().Find(type)) return def->name;
  return engine::DemangledName(type);
}

ComponentType ComponentType::Named(std::string_view name) {
  const ClassDef* def = ClassRegistry::Instance().FindByName(name);
  // An unknown name, or a class without an instance test, gives an empty ComponentType, not an
  // error.
  return ComponentType{def != nullptr && def->isInstance != nullptr ? def : nullptr};
}

ComponentType LuaType<ComponentType>::Check(lua_State* L, int i) {
  // A number is refused too; lua_tolstring would otherwise turn it into a string in place.
  if (lua_type(L, i) != LUA_TSTRING) ThrowArgumentError(L, i, "component type name");
  std::size_t size = 0;
  const char* name = lua_tolstring(L, i, &size);
  return ComponentType::Named(std::string_view(name, size));
}

// Picks the deepest bound class that the object is an instance of and caches it by dynamic type.
// If classes of depth 0, 1 and 2 form a chain and the object's own type is an unbound subclass of
// the middle one, the tests pass for 0 and 1, and 1 wins. At equal depth the class added first
// stays.
const ClassDef* ClassRegistry::BestFor(const engine::Object& object) {
  const std::type_index type = typeid(object);
  for (const auto& [cached, def] : m_BestCache) {
    if (cached == type) return def;
  }
  const ClassDef* best = nullptr;
  for (const auto& def : m_Classes) {
    if (!def->isObject || !def->isInstance(object)) continue;
    if (best == nullptr || def->depth > best->depth) best = def.get();
  }
  if (best == nullptr) best = Find(typeid(engine::Object));
  m_BestCache.emplace_back(type, best);
  return best;
}

int OpenClass(lua_State* L, const ClassDef& def) {
  StackGuard guard(L);
  PushClassTables(L);
  const bool opened = lua_rawgeti(L, -1, def.id) != LUA_TNIL;
  lua_pop(L, 2);
  // Members added to a definition after this point do not reach a state that has already opened
  // the class.
  if (opened) return def.id;
  if (def.base != nullptr) OpenClass(L, *def.base);

  if (HasStaticTable(def)) OpenStaticTable(L, def);
  OpenInstanceMetatable(L, def);
  return def.id;
}

void OpenStaticTable(lua_State* L, const ClassDef& def) {
  PushStaticTable(L, def);
  FillMembers(L, def.statics, def.name);
  for (const ClassDef::EventDef& event : def.events) {
    lua_createtable(L, 0, 2);
    PushBoundFunction(L, event.add, def.name + "." + event.name + ":Add");
    lua_setfield(L, -2, "Add");
    PushBoundFunction(L, event.remove, def.name + "." + event.name + ":Remove");
    lua_setfield(L, -2, "Remove");
    // Stores the small Add and Remove table under the event's name; the pushes above left it on
    // top of the class table.
    lua_setfield(L, -2, event.name.c_str());
  }
  for (const auto& [name, value] : def.constants) {
    lua_pushinteger(L, value);
    lua_setfield(L, -2, name.c_str());
  }
  // Functions and constants are plain entries, but properties must run code on access and so need
  // a metatable. Lua consults it only for absent keys, so a plain entry would hide a property of
  // the same name.
  const bool hasProperties = !def.staticGetters.empty() || !def.staticSetters.empty();
  if (hasProperties || def.constructor != nullptr) {
    lua_createtable(L, 0, 3);
    if (hasProperties) {
      lua_newtable(L);
      FillMembers(L, def.staticGetters, def.name);
      lua_pushcclosure(L, &IndexStatic, 1);
      lua_setfield(L, -2, "__index");
      lua_newtable(L);
      FillMembers(L, def.staticSetters, def.name);
      // NewIndexStatic needs the getters to recognise read-only names. They now live only inside
      // the __index closure, so they are fetched back as its first upvalue. With the closure
      // removed and the name pushed, the stack holds setters, getters and name, the upvalue order
      // that function reads.
      lua_getfield(L, -2, "__index");
      lua_getupvalue(L, -1, 1);  // the getters
      lua_remove(L, -2);
      lua_pushstring(L, def.name.c_str());
      lua_pushcclosure(L, &NewIndexStatic, 3);
      lua_setfield(L, -2, "__newindex");
    }
    if (def.constructor != nullptr) {
      PushBoundFunction(L, def.constructor, def.name);
      lua_pushcclosure(L, &CallConstructor, 1);
      lua_setfield(L, -2, "__call");
    }
    lua_setmetatable(L, -2);
  }
  lua_pop(L, 1);
}

void OpenInstanceMetatable(lua_State* L, const ClassDef& def) {
  lua_newtable(L);  // metatable (also for static classes, so every class has its entry)
  if (def.isObject || def.isShared) {
    std::vector<const ClassDef*> chain;
    for (const ClassDef* c = &def; c != nullptr; c = c->base) chain.push_back(c);
    // Root first, so that a derived class's member is written after the inherited one and replaces
    // it.
    std::reverse(chain.begin(), chain.end());
    lua_newtable(L);  // getters
    lua_newtable(L);  // methods
    lua_newtable(L);  // setters
    for (const ClassDef* c : chain) {
      // FillMembers works on the top table, so a copy of the wanted one is pushed and popped each
      // time. From the top down the order is setters, methods, getters.
      lua_pushvalue(L, -3);
      FillMembers(L, c->getters, def.name);
      lua_pop(L, 1);
      lua_pushvalue(L, -2);
      FillMembers(L, c->methods, def.name);
      lua_pop(L, 1);
      lua_pushvalue(L, -1);
      FillMembers(L, c->setters, def.name);
      lua_pop(L, 1);
    }
    lua_pushstring(L, def.name.c_str());
    lua_pushcclosure(L, &NewIndexObject, 2);  // setters, name
    // The closure took the setters and the name off the stack, which leaves the metatable at -4,
    // under getters, methods and the closure itself.
    lua_setfield(L, -4, "__newindex");
    lua_pushcclosure(L, &IndexObject, 2);  // getters, methods
    lua_setfield(L, -2, "__index");
    lua_pushstring(L, def.name.c_str());
    lua_setfield(L, -2, "__name");
    if (def.isObject) {
      lua_pushcfunction(L, &DestroyObjectHandle);
      lua_setfield(L, -2, "__gc");
      lua_pushstring(L, def.name.c_str());
      lua_pushcclosure(L, &ObjectToString, 1);
      lua_setfield(L, -2, "__tostring");
      lua_pushboolean(L, 1);
      // Set for object classes only; shared handles are recognised by comparing metatables in
      // ToSharedHandle.
      lua_rawsetp(L, -2, &kObjectHandleMarker);
    } else {
      // The cast is there because Lua takes a non-const pointer; UpvalueClass reads it back as
      // const.
      void* self = const_cast<ClassDef*>(&def);
      lua_pushlightuserdata(L, self);
      lua_pushcclosure(L, &CollectShared, 1);
      lua_setfield(L, -2, "__gc");
      lua_pushlightuserdata(L, self);
      lua_pushcclosure(L, &SharedEqual, 1);
      lua_setfield(L, -2, "__eq");
      lua_pushlightuserdata(L, self);
      lua_pushcclosure(L, &SharedToString, 1);
      lua_setfield(L, -2, "__tostring");
    }
    // Runs after the defaults, so an operator named __tostring or __eq would replace the one set
    // above. Only the class's own operators are added; those of its bases are not.
    FillMembers(L, def.operators, def.name);
  }
  PushClassTables(L);
  lua_insert(L, -2);
  // This store marks the class as opened and comes last, when the metatable is complete.
  lua_rawseti(L, -2, def.id);
  lua_pop(L, 1);
}

// Accepts only a full userdata whose metatable is the very one of this class in this state, and
// gives nullptr for anything else, including a handle of a derived shared class.
void* ToSharedHandle(lua_State* L, int index, const ClassDef& def) {
  void* memory = lua_touserdata(L, index);
  if (memory == nullptr || lua_islightuserdata(L, index) || !def.isShared) return nullptr;
  if (!lua_getmetatable(L, index)) return nullptr;
  PushClassMetatable(L, def);
  const bool ours = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return ours ? memory : nullptr;
}

void PushClassMetatable(lua_State* L, const ClassDef& def) {
  PushClassTables(L);
  if (lua_rawgeti(L, -1, def.id) == LUA_TNIL) {
    // Drops the nil and the table, so that after opening the class the lookup starts again from an
    // even stack.
    lua_pop(L, 2);
    OpenClass(L, def);
    PushClassTables(L);
    lua_rawgeti(L, -1, def.id);
  }
  lua_remove(L, -2);
}

// Never returns a missing class: an unbound type, or one bound as something other than a shared
// handle, raises a LuaError.
const ClassDef& SharedHandleClass(const std::type_info& type) {
  const ClassDef* def = ClassRegistry::Instance().Find(type);
  if (def == nullptr || !def->isShared) {
    throw LuaError("the handle type " + engine::DemangledName(type) + " is not bound to Lua");
  }
  return *def;
}

}  // namespace vg::scripting
