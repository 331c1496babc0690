#pragma once
// Registration of C++ classes with the binding layer, process-wide; every LuaState opens them.
//
//   BindClass<Scenode, Object>("Scenode")
//       .Method<&Scenode::GetChild>("GetChild")
//       .Method<&Pick, &PickByName>("Pick")          // overloads, chosen by argument types
//       .Method<&LuaExtensions::SetScale>("SetScale") // extension: free function, self first
//       .Property<&Scenode::activeSelf, &Scenode::SetActive>("activeSelf")
//       .Field<&UIExpansion::_luaBindPath>("_luaBindPath")
//       .Static<&Scenode::Find>("Find")
//       .StaticEvent<&GameManager::onApplicationFocus>("onApplicationFocus")
//       .StaticProperty<&GLog::ImmediateWriteLog, &GLog::SetImmediateWriteLog>("immediateWriteLog");
//   BindSharedHandle<DownloadProgressInfo>("DownloadProgressInfo")   // values: SharedHandle.h
//       .Constructor<&MakeProgress>()                 // DownloadProgressInfo(1, 2, 0.5)
//       .Field<&DownloadProgressInfo::Speed>("Speed")
//       .Operator<&AddProgress>("__add");
//
// In Lua a class is a global table holding its static functions, constants, static properties
// (`Cls.value`, `Cls.value = v`) and static events (`Cls.event:Add(fn)` /
// `Cls.event:Remove(fn)`). Engine objects are userdata whose members are looked up as
// properties first, then methods; values that are no engine object travel as shared handles
// (SharedHandle.h) with the same kinds of members. Registering a class twice keeps the first.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "scripting/binding/LuaCall.h"
#include "scripting/binding/LuaEventBinding.h"

namespace vg::scripting {

struct ClassDef {
  struct Member {
    std::string name;
    lua_CFunction fn;
  };
  struct EventDef {
    std::string name;
    lua_CFunction add;
    lua_CFunction remove;
  };

  std::string name;
  std::type_index type = typeid(void);
  const ClassDef* base = nullptr;
  int id = -1;
  int depth = 0;
  bool isObject = false;
  bool (*isInstance)(const engine::Object&) = nullptr;
  // Shared handles: the userdata holds a std::shared_ptr of the class.
  bool isShared = false;
  void (*destroyShared)(void* slot) = nullptr;
  const void* (*sharedTarget)(const void* slot) = nullptr;
  std::vector<Member> statics, methods, getters, setters, staticGetters, staticSetters;
  // Metamethods of instances other than the built-in ones ("__add", ...).
  std::vector<Member> operators;
  // Called as `Cls(args...)`; null for classes that scripts cannot construct.
  lua_CFunction constructor = nullptr;
  std::vector<EventDef> events;
  std::vector<std::pair<std::string, lua_Integer>> constants;
};

class ClassRegistry {
 public:
  static ClassRegistry& Instance();

  // Null when the type (or the name) is registered already.
  ClassDef* Add(std::string name, std::type_index type, std::type_index base);
  const ClassDef* Find(std::type_index type) const;
  const ClassDef* FindByName(std::string_view name) const;
  // The most derived registered class of the object (engine::Object's at least).
  const ClassDef* BestFor(const engine::Object& object);
  int Count() const { return static_cast<int>(m_Classes.size()); }
  const ClassDef& At(int id) const { return *m_Classes[static_cast<std::size_t>(id)]; }

 private:
  std::vector<std::unique_ptr<ClassDef>> m_Classes;
  std::vector<std::pair<std::type_index, const ClassDef*>> m_BestCache;
};

// A component type as scripts name it, by its script class name ("Animation"), as
// `Scenode:GetComponent` takes it. A name that no object class carries matches nothing.
struct ComponentType {
  const ClassDef* def = nullptr;
  static ComponentType Named(std::string_view name);
  bool Matches(const engine::Object& object) const { return def != nullptr && def->isInstance(object); }
};

template <>
struct LuaType<ComponentType> {
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
  static ComponentType Check(lua_State* L, int i);
};

// Opens the class in L (its global table and, for objects, its metatable); returns its id.
int OpenClass(lua_State* L, const ClassDef& def);

// The __index and __newindex closures of object userdata. __index: (object, key) with the
// upvalues (getters, methods): a getter is called with the object, else the method is returned.
// __newindex: (object, key, value) with the upvalues (setters, class name): a setter is called,
// else a Lua error names the class. Raw C functions, so a Lua error from a getter unwinds no C++
// frame that owns resources.
int IndexObject(lua_State* L);
int NewIndexObject(lua_State* L);
// Pushes the instance metatable of the class (opening it when needed).
void PushClassMetatable(lua_State* L, const ClassDef& def);
// The slot of the shared handle of class `def` at `index`, or nullptr for any other value.
void* ToSharedHandle(lua_State* L, int index, const ClassDef& def);

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassDef* def) : m_Def(def) {}

  template <auto... Fns>
  ClassBuilder& Method(std::string name) { return Add(&ClassDef::methods, std::move(name), BindFunction<Fns...>()); }
  template <auto... Fns>
  ClassBuilder& Static(std::string name) { return Add(&ClassDef::statics, std::move(name), BindFunction<Fns...>()); }
  template <auto Getter, auto Setter = nullptr>
  ClassBuilder& Property(std::string name) {
    if constexpr (!std::is_null_pointer_v<decltype(Setter)>) {
      Add(&ClassDef::setters, name, BindFunction<Setter>());
    }
    return Add(&ClassDef::getters, std::move(name), BindFunction<Getter>());
  }
  // A property of the class table itself, read (and written, with a setter) as `Cls.name`.
  template <auto Getter, auto Setter = nullptr>
  ClassBuilder& StaticProperty(std::string name) {
    if constexpr (!std::is_null_pointer_v<decltype(Setter)>) {
      Add(&ClassDef::staticSetters, name, BindFunction<Setter>());
    }
    return Add(&ClassDef::staticGetters, std::move(name), BindFunction<Getter>());
  }
  // A property whose getter is written by hand (wrapped in Protect here) and whose setter, when
  // given, is a bound function.
  template <int (*Get)(lua_State*), lua_CFunction Set = nullptr>
  ClassBuilder& CustomProperty(std::string name) {
    if constexpr (Set != nullptr) Add(&ClassDef::setters, name, Set);
    return Add(&ClassDef::getters, std::move(name), &Protect<Get>);
  }
  template <auto Member>
  ClassBuilder& Field(std::string name) {
    Add(&ClassDef::setters, name, &Protect<&detail::SetField<Member>>);
    return Add(&ClassDef::getters, std::move(name), &Protect<&detail::GetField<Member>>);
  }
  template <auto Member>
  ClassBuilder& ReadOnlyField(std::string name) {
    return Add(&ClassDef::getters, std::move(name), &Protect<&detail::GetField<Member>>);
  }
  template <auto Accessor>
  ClassBuilder& StaticEvent(std::string name) {
    if (m_Def) {
      m_Def->events.push_back({std::move(name), &Protect<&detail::EventAdd<Accessor>>,
                               &Protect<&detail::EventRemove<Accessor>>});
    }
    return *this;
  }
  // A static event whose Add and Remove are written by hand (`Cls.name:Add(fn)`); both are
  // wrapped in Protect here.
  template <int (*Add)(lua_State*), int (*Remove)(lua_State*)>
  ClassBuilder& CustomStaticEvent(std::string name) {
    if (m_Def) m_Def->events.push_back({std::move(name), &Protect<Add>, &Protect<Remove>});
    return *this;
  }
  // A metamethod of the instances, such as "__add" (a function taking both operands).
  template <auto Fn>
  ClassBuilder& Operator(std::string name) { return Add(&ClassDef::operators, std::move(name), BindFunction<Fn>()); }
  // `Cls(args...)` calls Fn with the arguments (the class table itself is not passed).
  template <auto... Fns>
  ClassBuilder& Constructor() {
    if (m_Def) m_Def->constructor = BindFunction<Fns...>();
    return *this;
  }
  ClassBuilder& Constant(std::string name, lua_Integer value) {
    if (m_Def) m_Def->constants.emplace_back(std::move(name), value);
    return *this;
  }

 private:
  ClassBuilder& Add(std::vector<ClassDef::Member> ClassDef::*list, std::string name, lua_CFunction fn) {
    if (m_Def) (m_Def->*list).push_back({std::move(name), fn});
    return *this;
  }
  ClassDef* m_Def;
};

// Base is the registered base class (engine::Object for object classes without another one);
// void for static classes (GLog, TimeUtility, ...).
template <class T, class Base = void>
ClassBuilder<T> BindClass(std::string name) {
  ClassDef* def = ClassRegistry::Instance().Add(std::move(name), typeid(T), typeid(Base));
  if (def != nullptr && std::is_base_of_v<engine::Object, T>) {
    def->isObject = true;
    def->isInstance = [](const engine::Object& object) {
      if constexpr (std::is_same_v<engine::Object, T>) {
        return true;
      } else if constexpr (std::is_base_of_v<engine::Object, T>) {
        return dynamic_cast<const T*>(&object) != nullptr;
      } else {
        return false;
      }
    };
  }
  return ClassBuilder<T>(def);
}

// Adds members to a class registered elsewhere (extension methods); nothing when it is unknown.
template <class T>
ClassBuilder<T> ExtendClass() {
  return ClassBuilder<T>(const_cast<ClassDef*>(ClassRegistry::Instance().Find(typeid(T))));
}

// An enum as a table of integer constants.
template <class E>
void BindEnum(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
  ClassBuilder<E> builder(ClassRegistry::Instance().Add(std::move(name), typeid(E), typeid(void)));
  for (const auto& [key, value] : values) builder.Constant(key, static_cast<lua_Integer>(value));
}

}  // namespace vg::scripting
