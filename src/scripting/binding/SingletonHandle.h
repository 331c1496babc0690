#pragma once
// What the scripts get for a singleton's `Instance` (core::Singleton): a handle that stands for
// the instance and reaches T::Instance() at every call, so a handle kept across an UnInitialize
// reaches the new instance, never the old one. Its members are free functions taking the handle
// first:
//
//   void Clear(SingletonInstance<LoginManager>*) { LoginManager::Instance().Clear(); }
//   BindSharedHandle<SingletonInstance<LoginManager>>("LoginManager.Instance")
//       .Method<&Clear>("Clear");
//   BindClass<LoginManager>("LoginManager")
//       .StaticProperty<&InstanceHandle<LoginManager>>("Instance");   -- LoginManager.Instance:Clear()

#include <memory>

namespace vg::scripting {

template <class T>
struct SingletonInstance {};

// Makes the instance on first access, as T::Instance() does.
template <class T>
std::shared_ptr<SingletonInstance<T>> InstanceHandle() {
  T::Instance();
  return std::make_shared<SingletonInstance<T>>();
}

}  // namespace vg::scripting
