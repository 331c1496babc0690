#pragma once
// Values that are no engine object (load handles, operations, tokens, list entries) reach Lua as
// userdata holding a std::shared_ptr<T>, never a raw pointer: the value lives as long as Lua or
// C++ holds it. Their classes are declared with the same builder as every other class:
//
//   BindSharedHandle<PoolAssetHandleBase>("PoolAssetHandle")
//       .Property<&PoolResult>("Result")          // free functions taking the handle first
//       .Method<&Recycle>("Recycle");
//   BindSharedHandle<DownloaderConfig>("DownloaderConfig")
//       .Constructor<&std::make_shared<DownloaderConfig>>()   // DownloaderConfig()
//       .Field<&DownloaderConfig::Timeout>("Timeout")         // members and data members too
//       .Method<&DownloaderConfig::Reset>("Reset");
//
// A value the script constructs (`Cls(args...)`) lives in a shared_ptr from the start; an
// operator such as "__add" is a function taking both operands.
// Two userdata are == when they hold the same object. A class without statics has no global
// table. std::shared_ptr<T> of a class not bound this way is refused with a clear error.

#include <memory>
#include <new>
#include <string>

#include "scripting/binding/ClassBinding.h"

namespace vg::scripting {

template <class T>
ClassBuilder<T> BindSharedHandle(std::string name) {
  using Ptr = std::shared_ptr<T>;
  ClassDef* def = ClassRegistry::Instance().Add(std::move(name), typeid(T), typeid(void));
  if (def != nullptr) {
    def->isShared = true;
    def->destroyShared = [](void* slot) { static_cast<Ptr*>(slot)->~Ptr(); };
    def->sharedTarget = [](const void* slot) -> const void* {
      return static_cast<const Ptr*>(slot)->get();
    };
  }
  return ClassBuilder<T>(def);
}

// The bound class of T; throws when T was not bound with BindSharedHandle.
const ClassDef& SharedHandleClass(const std::type_info& type);

template <class T>
struct LuaType<std::shared_ptr<T>> {
  using Ptr = std::shared_ptr<T>;
  static const ClassDef& Def() {
    static const ClassDef* s_Def = nullptr;
    if (s_Def == nullptr) s_Def = &SharedHandleClass(typeid(T));
    return *s_Def;
  }
  static void Push(lua_State* L, const Ptr& value) {
    if (!value) {
      lua_pushnil(L);
      return;
    }
    const ClassDef& def = Def();
    void* memory = lua_newuserdatauv(L, sizeof(Ptr), 0);
    new (memory) Ptr(value);
    PushClassMetatable(L, def);
    lua_setmetatable(L, -2);
  }
  static Ptr* To(lua_State* L, int index) { return static_cast<Ptr*>(ToSharedHandle(L, index, Def())); }
  static bool Is(lua_State* L, int index) { return lua_isnil(L, index) || To(L, index) != nullptr; }
  static Ptr Check(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return nullptr;
    Ptr* slot = To(L, index);
    if (slot == nullptr) ThrowArgumentError(L, index, Def().name.c_str());
    return *slot;
  }
};

// The object a shared handle holds, for member functions and data members of the class: self
// must be a shared handle of the bound class (nil gives null).
template <class T>
struct LuaType<T*, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<engine::Object, T> &&
                                    !std::is_same_v<std::remove_const_t<T>, lua_State>>> {
  using Handle = LuaType<std::shared_ptr<std::remove_const_t<T>>>;
  static bool Is(lua_State* L, int index) { return Handle::Is(L, index); }
  static T* Check(lua_State* L, int index) { return Handle::Check(L, index).get(); }
};

}  // namespace vg::scripting
